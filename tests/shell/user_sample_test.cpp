// tools/run opens the user's copy of the sample chart, made once in the user's data folder by
// tools/user-sample; the tree's own sample file is never handed to the program.
#include "app/chart_index.h"
#include "support/temp_dir.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// The shipped files are the reference that every copy is compared with; the tests only read them.
const QString kShippedSample = QStringLiteral(MAREVO_SOURCE_DIR "/data/samples/synthetic-lake.mvd");
const QString kIndex = QStringLiteral("synthetic-lake.mvi");
// A base path without an extension: the header is this path plus ".DAT", and the channel files lie
// in a folder of exactly this name.
const QString kShippedRecording =
    QStringLiteral(MAREVO_SOURCE_DIR "/data/samples/synthetic-lake-sonar");
const char* const kChannels[] = {"B001.SON", "B002.SON", "B003.SON"};

struct SampleRun {
    // Stays -1 when the script does not start, runs out of time or crashes, so a check for 0 fails
    // in all three cases.
    int exitCode = -1;
    QString path;   //!< what the script printed, without the line end
    QString errors; //!< its standard error
};

// Runs the script to its end in the inherited environment, with only the two folder variables
// changed. A null xdgDataHome removes that variable, while an empty string that is not null would
// set it to an empty value.
SampleRun RunUserSample(const QString& home, const QString& xdgDataHome) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    // Leaving the variable alone would let the value from the developer's own session reach the
    // script, and the case would no longer test an unset one.
    if (xdgDataHome.isNull())
        env.remove(QStringLiteral("XDG_DATA_HOME"));
    else
        env.insert(QStringLiteral("XDG_DATA_HOME"), xdgDataHome);
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(MAREVO_SOURCE_DIR "/tools/user-sample"), {});
    SampleRun run;
    // This also returns false when the process could not be started; both strings are then still
    // empty.
    if (!process.waitForFinished(30000)) return run;
    // QProcess gives a meaningful exit code only after a normal exit, so a crash is mapped to -1
    // here.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.path = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// An unreadable file gives an empty array, while a readable file of zero bytes still gives a
// 32-byte digest. Two missing files would therefore compare equal, which is why the shipped chart,
// header and channels are first checked for an empty digest.
QByteArray Digest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

TEST(UserSample, TheFirstStartCopiesTheSampleIntoTheDataFolderOnceAndOpensTheCopy) {
    testsupport::TempDir dir;
    // Taken before the first run, so that the last check of the test can tell whether any run
    // changed the shipped chart.
    const QByteArray shipped = Digest(kShippedSample);
    ASSERT_FALSE(shipped.isEmpty()) << kShippedSample.toStdString();

    struct Case {
        const char* name;
        QString xdgDataHome; // null: unset
        QString dataHome;    // where the copy belongs
    };
    const Case cases[] = {
        {"XDG_DATA_HOME unset", QString(), dir.file("home/.local/share")},
        {"XDG_DATA_HOME relative, as Qt ignores it", QStringLiteral("relative/share"),
         dir.file("home/.local/share")},
        {"XDG_DATA_HOME set", dir.file("xdg"), dir.file("xdg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString copy = c.dataHome + QStringLiteral("/Marevo/UserData/synthetic-lake.mvd");
        const QString recording = c.dataHome + QStringLiteral("/Marevo/UserData/synthetic-lake-sonar");
        // The first two cases share home/.local/share. Without this clearing, the second would
        // find the chart and channel that the first one had edited, and their digests would not
        // match the shipped ones.
        QFile::remove(copy);
        QFile::remove(recording + QStringLiteral(".DAT"));
        QDir(recording).removeRecursively();

        const SampleRun first = RunUserSample(dir.file("home"), c.xdgDataHome);
        ASSERT_EQ(first.exitCode, 0) << first.errors.toStdString();
        EXPECT_EQ(first.path, copy);
        EXPECT_EQ(Digest(copy), shipped);
        // The shore lines come along, and the copied index names the copies by full path with
        // the shipped boxes.
        CDataBase shippedIndex, copiedIndex;
        // ReadIndexFile takes no argument, so each object needs its path set before the call.
        shippedIndex.m_activePath = QStringLiteral(MAREVO_SOURCE_DIR "/data/samples/") + kIndex;
        copiedIndex.m_activePath = c.dataHome + QStringLiteral("/Marevo/UserData/") + kIndex;
        ASSERT_TRUE(shippedIndex.ReadIndexFile());
        ASSERT_TRUE(copiedIndex.ReadIndexFile());
        // The loop below uses one index for both objects, so the counts must agree before it
        // starts.
        ASSERT_EQ(copiedIndex.m_activeCount, shippedIndex.m_activeCount);
        // With no entries the loop would check nothing and still pass.
        ASSERT_GT(copiedIndex.m_activeCount, 0);
        for (int i = 0; i < copiedIndex.m_activeCount; ++i) {
            // The shipped index holds names relative to its folder, so the name is joined to the
            // samples folder for one side and to the user's folder for the other.
            const QString name = shippedIndex.m_activePaths[i];
            EXPECT_EQ(copiedIndex.m_activePaths[i],
                      c.dataHome + QStringLiteral("/Marevo/UserData/") + name);
            EXPECT_EQ(Digest(copiedIndex.m_activePaths[i]),
                      Digest(QStringLiteral(MAREVO_SOURCE_DIR "/data/samples/") + name));
            const CKvrData& a = copiedIndex.m_activeExtents[i];
            const CKvrData& b = shippedIndex.m_activeExtents[i];
            // Compared without a tolerance: rewriting the paths must leave the numbers of each box
            // exactly as they were.
            EXPECT_TRUE(a.lat == b.lat && a.lon == b.lon && a.aux1 == b.aux1 && a.aux2 == b.aux2);
        }

        // The sample recording comes along: its header and its channel files as shipped.
        ASSERT_FALSE(Digest(kShippedRecording + QStringLiteral(".DAT")).isEmpty());
        EXPECT_EQ(Digest(recording + QStringLiteral(".DAT")),
                  Digest(kShippedRecording + QStringLiteral(".DAT")));
        for (const char* name : kChannels) {
            const QString channel = QStringLiteral("/") + QLatin1String(name);
            ASSERT_FALSE(Digest(kShippedRecording + channel).isEmpty()) << name;
            EXPECT_EQ(Digest(recording + channel), Digest(kShippedRecording + channel)) << name;
        }

        // The copies are the user's now: a later start opens the chart as it is and leaves the
        // recording as the sonar lab wrote it.
        const QString channel = recording + QStringLiteral("/B001.SON");
        // Appending makes both files differ from the shipped ones, so a second copy over them
        // would show. Each QFile closes at the end of its pass, which writes the bytes out before
        // the digests are taken.
        for (const QString& path : {copy, channel}) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::Append));
            file.write("edited");
        }
        const QByteArray edited = Digest(copy), editedChannel = Digest(channel);
        const SampleRun again = RunUserSample(dir.file("home"), c.xdgDataHome);
        ASSERT_EQ(again.exitCode, 0) << again.errors.toStdString();
        EXPECT_EQ(again.path, copy);
        EXPECT_EQ(Digest(copy), edited);
        EXPECT_EQ(Digest(channel), editedChannel);
        // No temporary copy left behind.
        EXPECT_TRUE(
            QDir(c.dataHome + QStringLiteral("/Marevo/UserData"))
                .entryList({QStringLiteral(".synthetic-lake.*")}, QDir::Files | QDir::Hidden)
                .isEmpty());
    }
    // The edits and the repeated runs of all three cases must have reached the copies alone.
    EXPECT_EQ(Digest(kShippedSample), shipped);
}

TEST(UserSample, AFolderThatCannotBeMadeIsReportedAndNothingIsOpened) {
    testsupport::TempDir dir;
    QFile blocker(dir.file("xdg"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the data folder should be
    blocker.close();
    // No folder can be created beneath a regular file, whatever rights the test runs with, so the
    // failure does not depend on permissions.
    const SampleRun run = RunUserSample(dir.file("home"), dir.file("xdg"));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.path.isEmpty()) << run.path.toStdString();
    // A script that never started would also give a non-zero code and no path; text on standard
    // error shows that it ran and reported the problem.
    EXPECT_FALSE(run.errors.isEmpty());
}

TEST(UserSample, AnEarlierCopyOfTheChartGetsNoShoreLinesThatMayNotFitItButTheRecording) {
    testsupport::TempDir dir;
    const QString folder = dir.file("xdg/Marevo/UserData");
    // The folder and chart are made by hand, to look like the state left by an earlier start that
    // had copied the chart alone.
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile earlier(folder + QStringLiteral("/synthetic-lake.mvd"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an older sample");
    earlier.close();
    const SampleRun run = RunUserSample(dir.file("home"), dir.file("xdg"));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.path, folder + QStringLiteral("/synthetic-lake.mvd"));
    // The whole list is compared, so an index or a hidden temporary file would fail it. The
    // channel folder is not listed, as QDir::Files leaves folders out. Names come sorted, and "-"
    // sorts before ".", which puts the header first.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("synthetic-lake-sonar.DAT"),
                           QStringLiteral("synthetic-lake.mvd")}));
}
