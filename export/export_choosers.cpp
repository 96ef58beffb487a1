/*
 * Handles the file-type side of save dialogs: splitting a Qt filter string into entries, finding
 * the entry that fits a path, and asking for a path while remembering the chosen type. Filter
 * indexes count from 1 throughout, so 0 is free to mean no match.
 */
#include "export/export_choosers.h"

#include "export/export_text.h"
#include "platform/profile.h"
#include "platform/prompts.h"

namespace exporting {

QStringList FilterEntries(const QString& filter) {
    return filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
}

int FilterIndexOfPath(const QStringList& entries, const QString& path) {
    const QString ext = FileExtension(path).toLower();
    if (ext.isEmpty()) return 0;
    const QString pattern = QStringLiteral("*.") + ext;
    for (int i = 0; i < entries.size(); ++i) {
        const QString& entry = entries[i];
        // The last pair of parentheses holds the patterns, so a description may contain
        // parentheses of its own. For "GPS eXchange format (*.gpx)" as second entry, lake.GPX
        // gives 2.
        const qsizetype open = entry.lastIndexOf(QLatin1Char('('));
        const qsizetype close = entry.lastIndexOf(QLatin1Char(')'));
        if (open < 0 || close <= open) continue;
        const QStringList patterns = entry.mid(open + 1, close - open - 1)
                                         .toLower()
                                         .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (patterns.contains(pattern)) return i + 1;
    }
    return 0;
}

std::optional<QString> AskSavePath(platform::Prompts& prompts, platform::Profile& profile,
                                   const char* key, const SaveChoice& choice) {
    const QStringList entries = FilterEntries(choice.filter);
    int type = choice.initialIndex >= 1 && choice.initialIndex <= entries.size()
                   ? choice.initialIndex
                   : 1;
    QString path;
    if (!prompts.SaveFileOfType(&path, &type, choice.title, entries)) return std::nullopt;
    // The dialog may have changed type through the pointer; a cancel returns earlier and leaves
    // the stored value alone.
    profile.WriteProfileInt(QString::fromLatin1(platform::kProgramSection),
                            QString::fromLatin1(key), type);
    return path;
}

} // namespace exporting
