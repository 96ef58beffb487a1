/*
 * Holds the logic behind the automatic-save settings: a table ties each stored key to its member,
 * and empty fields get defaults under one data folder. The two choosers collect the answer in a
 * local string and write to the caller's only after the user confirms. MakeFreeFile finds a name
 * by trying to create each candidate in turn.
 */
#include "app/auto_save.h"

#include "platform/prompts.h"
#include "platform/ui_text.h"

#include <QFile>
#include <QFileInfo>

const settings::Table<CAutoSave>& CAutoSave::Table() {
    using namespace settings;
    static const settings::Table<CAutoSave> table{
        Flag("AutoAddDB", &CAutoSave::m_autoAddDB, 0),
        Flag("AutoAddToDB", &CAutoSave::m_autoAddToDB, 0),
        Flag("AutoSave", &CAutoSave::m_autoSaveOn, 0),
        Text("AAddDBPathFile", &CAutoSave::m_aAddDBPathFile),
        Text("ASDirectory", &CAutoSave::m_asDirectory),
        Text("ASFilename", &CAutoSave::m_asFilename, "mvdata"),
        Flag("ImportAddToDB", &CAutoSave::m_importAddToDB, 0),
    };
    return table;
}

void CAutoSave::FillEmptyFields(const QString& dataFolder) {
    const QString dataDirectory = dataFolder + QStringLiteral("MarevoData");
    if (m_asDirectory.isEmpty()) m_asDirectory = dataDirectory;
    if (m_asFilename.isEmpty()) m_asFilename = QStringLiteral("mv_data");
    // An empty index file also replaces a directory that was already set: with "/charts" and no
    // index file, the directory still becomes the MarevoData folder.
    if (m_aAddDBPathFile.isEmpty()) {
        m_aAddDBPathFile = dataDirectory + QStringLiteral("/ChartFileIndex.mvi");
        m_asDirectory = dataDirectory;
    }
}

bool CAutoSave::BrowseDirectory(platform::Prompts& prompts, QString* directory) {
    QString chosen;
    if (!prompts.PickFolder(&chosen, QString(), *directory)) return false;
    *directory = chosen;
    return true;
}

bool CAutoSave::BrowseIndexFile(platform::Prompts& prompts, QString* indexFile) {
    QString chosen;
    // Start where the current index lies.
    const QString start = indexFile->isEmpty() ? QString() : QFileInfo(*indexFile).absolutePath();
    if (!prompts.OpenFile(&chosen, uilang::Text("Select Chart File Index"),
                          uilang::Text("Marevo Index (*.mvi)"), start))
        return false;
    // Only a name with no extension at all is completed: "lakes" becomes "lakes.mvi", while
    // "lakes.txt" stays as chosen.
    if (QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".mvi");
    *indexFile = chosen;
    return true;
}

QString CAutoSave::MakeFreeFile(const QString& folder, const QString& stem, QString* error) {
    const QString base = folder + QLatin1Char('/') + stem;
    for (int n = 1; n < 10000; ++n) {
        const QString path =
            n == 1 ? base + QStringLiteral(".mvd") : base + QStringLiteral("_%1.mvd").arg(n);
        QFile file(path);
        // NewOnly makes the test for the name and its creation a single step. The QFile closes
        // when it leaves the loop body, so the caller receives the path of a closed file and has
        // to open it again.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return path;
        // Taken: the next number. Any other failure would fail for every name.
        if (!QFileInfo::exists(path)) {
            if (error) *error = file.errorString();
            return QString();
        }
    }
    // Reached only when every candidate up to number 9999 is taken.
    if (error) *error = uilang::Text("no free file name");
    return QString();
}
