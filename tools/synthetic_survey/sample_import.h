// Runs Import/Convert over files with the program's default settings and no one to answer:
// the way the bundled sample chart is made and checked.
#pragma once

#include <QString>
#include <QStringList>

namespace synthetic {

//! Imports `paths` as if chosen with filter `filterIndex` (1 = recordings) and default settings;
//! the messages shown go to `messages`. The profile lives in `profilePath` (a scratch file).
void ImportWithDefaults(const QStringList& paths, int filterIndex, const QString& profilePath,
                        QStringList* messages = nullptr);

} // namespace synthetic
