// The file choosers of the export commands: a save dialog that opens on the filter entry the
// profile remembers and remembers the entry of the name chosen. The platform's save dialog hands
// back the name only, so the entry chosen is the one whose pattern matches the name's extension.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace platform {
class Profile;
class Prompts;
} // namespace platform

namespace exporting {

//! The entries of a filter in Qt form ("A (*.a);;B (*.b)").
QStringList FilterEntries(const QString& filter);
//! The entries joined in Qt form with entry `index` (1-based) first, so that the dialog opens
//! on it; an index out of range keeps the order.
QString FiltersOpeningOn(const QStringList& entries, int index);
//! The 1-based entry whose "*.ext" pattern has the path's extension (without regard to case);
//! 0 when none has.
int FilterIndexOfPath(const QStringList& entries, const QString& path);

struct SaveChoice {
    QString title;
    QString filter;     //!< in Qt form; entry 1 is the first
    int initialIndex{}; //!< the entry the dialog opens on
};

//! Asks for a file to write. The chosen name's filter entry, when it has one, is stored under
//! `key` in the program section; a cancel stores nothing. Nothing when cancelled.
std::optional<QString> AskSavePath(platform::Prompts& prompts, platform::Profile& profile,
                                   const char* key, const SaveChoice& choice);

} // namespace exporting
