// Writes the synthetic survey's recording into a scratch folder, imports it with the default
// settings and copies the chart data file to the path given: the bundled sample chart. Beside it
// go the lake's and the island's shore lines as shore-line chart data files (<name>-shore.mvd,
// <name>-island.mvd) and a chart file index of the two (<name>.mvi) that lists them by file
// name; tools/user-sample writes the index of the user's copy with full paths. Beside them goes
// the sample recording of the sonar channels (<name>-sonar.DAT with its folder of channel
// files). With a second path, also writes the survey's demo log there (the shipped demo replay).
// A chart data file that differs from the one it replaces only in its header's two times (of
// creation and of the last save) keeps its old bytes, so making the samples again changes no
// tracked file unless its content changed.
#include "app/chart_data_file.h"
#include "app/chart_index.h"
#include "platform/archive.h"
#include "platform/prompts.h"
#include "sample_import.h"
#include "sample_recording.h"
#include "synthetic_survey.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

//! A closed shore line: counter-clockwise points, `code` on the first one.
CKvrDataArray ShoreLine(const synthetic::SyntheticLake& lake,
                        const std::vector<synthetic::LocalPoint>& shore, int code) {
    CKvrDataArray points;
    for (const synthetic::LocalPoint& p : shore) {
        CKvrData r;
        lake.FromLocal(p.east, p.north, &r.lat, &r.lon);
        r.depth = 0.0;
        r.quality = points.IsEmpty() ? code : 0;
        r.attr = 0;
        points.Add(r);
    }
    return points;
}

bool WriteShores(const QString& chart, QString* error) {
    const QFileInfo info(chart);
    const QDir folder = info.absoluteDir();
    const QString base = info.completeBaseName();
    const QString shoreName = base + QStringLiteral("-shore.mvd");
    const QString islandName = base + QStringLiteral("-island.mvd");
    const QString indexName = base + QStringLiteral(".mvi");
    const synthetic::SyntheticLake lake = synthetic::LakeFor(synthetic::SampleSurvey());
    // The lake's water lies left of its counter-clockwise shore; the island's land does.
    if (!WriteLineFile(folder.filePath(shoreName), ShoreLine(lake, lake.Shore(), 1003), error) ||
        !WriteLineFile(folder.filePath(islandName), ShoreLine(lake, lake.IslandShore(), 1004),
                       error))
        return false;
    // The index lists the files by name, read from the folder they are in.
    QFile::remove(folder.filePath(indexName));
    const QString previous = QDir::currentPath();
    if (!QDir::setCurrent(folder.path())) {
        *error = QStringLiteral("cannot enter ") + folder.path();
        return false;
    }
    platform::ScriptedPrompts prompts;
    CDataBase index;
    index.SetPrompts(&prompts);
    const bool added = index.AddFileToIndex(indexName, shoreName) &&
                       index.AddFileToIndex(indexName, islandName) && QFileInfo::exists(indexName);
    QDir::setCurrent(previous);
    if (!added) *error = QStringLiteral("cannot write ") + folder.filePath(indexName);
    return added;
}

std::vector<uint8_t> ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

//! `made` with the creation and save times of `old`'s header, or empty when either is not a
//! chart data file.
std::vector<uint8_t> WithTimesOf(const std::vector<uint8_t>& made, const std::vector<uint8_t>& old) {
    if (made.size() < CBvDataHeader::kSize || old.size() < CBvDataHeader::kSize) return {};
    CBvDataHeader madeHeader;
    CBvDataHeader oldHeader;
    try {
        CArchive madeIn(made.data(), CBvDataHeader::kSize);
        CArchive oldIn(old.data(), CBvDataHeader::kSize);
        if (!madeHeader.Serialize(madeIn) || !oldHeader.Serialize(oldIn)) return {};
    } catch (const CArchiveException&) {
        return {};
    }
    madeHeader.createTime = oldHeader.createTime;
    madeHeader.modifyTime = oldHeader.modifyTime;
    std::vector<uint8_t> result;
    {
        CArchive out(result, CArchive::store);
        madeHeader.Serialize(out);
        out.Close();
    }
    result.insert(result.end(), made.begin() + CBvDataHeader::kSize, made.end());
    return result;
}

//! The chart data files that making the sample writes, with the bytes each had before.
struct Previous {
    QString path;
    std::vector<uint8_t> bytes;
};

std::vector<Previous> ReadPrevious(const QString& chart) {
    const QFileInfo info(chart);
    const QDir folder = info.absoluteDir();
    const QString base = info.completeBaseName();
    std::vector<Previous> previous;
    for (const QString& path : {chart, folder.filePath(base + QStringLiteral("-shore.mvd")),
                                folder.filePath(base + QStringLiteral("-island.mvd"))})
        previous.push_back({path, ReadBytes(path)});
    return previous;
}

//! Puts a file's old bytes back where the new ones differ from them only in the two times.
bool KeepUnchanged(const std::vector<Previous>& previous, QString* error) {
    for (const Previous& before : previous) {
        if (before.bytes.empty()) continue;
        const std::vector<uint8_t> made = ReadBytes(before.path);
        if (made == before.bytes || WithTimesOf(made, before.bytes) != before.bytes) continue;
        QFile file(before.path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(before.bytes.data()),
                       static_cast<qint64>(before.bytes.size())) !=
                static_cast<qint64>(before.bytes.size()) ||
            !file.flush()) {
            *error = QStringLiteral("cannot write ") + before.path;
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make_sample <output.mvd> [<demo.add>]\n");
        return 2;
    }
    QTemporaryDir scratch;
    QString error;
    if (!scratch.isValid() || !synthetic::WriteRecording(scratch.path(), QStringLiteral("R00001"),
                                                         synthetic::SampleSurvey(), &error)) {
        std::fprintf(stderr, "make_sample: %s\n", qPrintable(error));
        return 1;
    }
    QStringList messages;
    synthetic::ImportWithDefaults({scratch.filePath(QStringLiteral("R00001.DAT"))}, 1,
                                  scratch.filePath(QStringLiteral("profile.ini")), &messages);
    const QString made = scratch.filePath(QStringLiteral("R00001.mvd"));
    const QString target = QString::fromLocal8Bit(argv[1]);
    const std::vector<Previous> previous = ReadPrevious(target);
    QFile::remove(target);
    if (!QFile::copy(made, target)) {
        std::fprintf(stderr, "make_sample: no chart written (%s)\n",
                     qPrintable(messages.join(QStringLiteral("; "))));
        return 1;
    }
    std::printf("%s\n", qPrintable(target));
    if (!WriteShores(target, &error) || !KeepUnchanged(previous, &error)) {
        std::fprintf(stderr, "make_sample: %s\n", qPrintable(error));
        return 1;
    }
    const QFileInfo chart(target);
    const QString recording =
        chart.absoluteDir().filePath(chart.completeBaseName() + QStringLiteral("-sonar.DAT"));
    if (!synthetic::WriteSampleRecording(recording, &error)) {
        std::fprintf(stderr, "make_sample: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%s\n", qPrintable(recording));
    if (argc == 3) {
        const QString demo = QString::fromLocal8Bit(argv[2]);
        if (!synthetic::WriteDemoLog(demo, synthetic::SampleSurvey(), &error)) {
            std::fprintf(stderr, "make_sample: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("%s\n", qPrintable(demo));
    }
    return 0;
}
