// The GDAL command-line tools and Python as independent readers and writers of map files, for
// cross-checks: each is used only when installed (the tests skip otherwise).
#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <vector>

namespace gdaltools {

inline bool Have(const char* program) {
    return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
}

//! Runs the program; its standard output, or an empty array when it failed.
inline QByteArray Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

struct Gcp {
    double pixel = 0, line = 0, x = 0, y = 0;
};

//! The ground control points gdalinfo lists for a file.
inline std::vector<Gcp> GcpsOf(const QString& path) {
    std::vector<Gcp> gcps;
    const QJsonDocument doc =
        QJsonDocument::fromJson(Run(QStringLiteral("gdalinfo"), {QStringLiteral("-json"), path}));
    const QJsonArray list = doc.object()[QStringLiteral("gcps")].toObject()[QStringLiteral(
                                                                                "gcpList")]
                                .toArray();
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        gcps.push_back({o[QStringLiteral("pixel")].toDouble(), o[QStringLiteral("line")].toDouble(),
                        o[QStringLiteral("x")].toDouble(), o[QStringLiteral("y")].toDouble()});
    }
    return gcps;
}

//! The folder of these tests, where their scripts are.
inline QString SourceFolder() {
    return QStringLiteral(MAREVO_LAYERS_TEST_DIR);
}

} // namespace gdaltools
