// The file choosers of the export commands: the program's save chooser of a type
// (Prompts::SaveFileOfType), opening on the filter entry the profile remembers and remembering
// the entry written.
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
//! The 1-based entry whose "*.ext" pattern has the path's extension (without regard to case);
//! 0 when none has.
int FilterIndexOfPath(const QStringList& entries, const QString& path);

struct SaveChoice {
    QString title;
    QString filter;     //!< in Qt form; entry 1 is the first
    int initialIndex{}; //!< the entry the dialog opens on
};

//! Asks for a file to write: the name written, with the extension of the entry written, which
//! is stored under `key` in the program section; a cancel stores nothing. Nothing when
//! cancelled.
std::optional<QString> AskSavePath(platform::Prompts& prompts, platform::Profile& profile,
                                   const char* key, const SaveChoice& choice);

} // namespace exporting
