#include "platform/profile.h"

#include "env_guard.h"
#include "platform/settings_table.h"
#include "platform/file_handle.h"
#include "support/file_size_limit.h"
#include "support/read_only_folder.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

using platform::kProgramSection;
using platform::Profile;

namespace {

// Puts the application profile back on its default path when a test ends.
struct DefaultPathGuard {
    ~DefaultPathGuard() { Profile::SetDefaultPath(QString()); }
};

} // namespace

TEST(Profile, ValuesSurviveReopeningTheFile) {
    testsupport::TempDir dir;
    const QString path = dir.file("sub/Marevo.ini"); // the folder does not exist yet
    {
        Profile profile(path);
        EXPECT_TRUE(profile.WriteProfileInt(kProgramSection, "InternalMapSizeCBox", 3001));
        EXPECT_TRUE(profile.WriteProfileInt(kProgramSection, "Tilt", -507));
        EXPECT_TRUE(profile.WriteProfileString(kProgramSection, "LastFolder", " C:/a, b;c=d "));
        EXPECT_TRUE(profile.WriteProfileString(kProgramSection, "Units", "feet"));
        EXPECT_TRUE(profile.WriteProfileString(kProgramSection, "Offset", "12abc"));
        EXPECT_TRUE(profile.WriteProfileInt("Recent File List", "Tilt", 5));
    }
    ASSERT_TRUE(QFile::exists(path));

    const Profile profile(path);
    EXPECT_EQ(profile.GetProfileInt(kProgramSection, "InternalMapSizeCBox", 2001), 3001);
    EXPECT_EQ(profile.GetProfileInt(kProgramSection, "Tilt", 0), -507);
    EXPECT_EQ(profile.GetProfileString(kProgramSection, "LastFolder", ""), " C:/a, b;c=d ");
    // Sections are kept apart: the same key elsewhere is another value.
    EXPECT_EQ(profile.GetProfileInt("Recent File List", "Tilt", 0), 5);
    // Missing keys and values that are not integers give the caller's default.
    EXPECT_EQ(profile.GetProfileInt(kProgramSection, "ContourMode", 3), 3);
    EXPECT_EQ(profile.GetProfileString(kProgramSection, "Missing", "def"), "def");
    EXPECT_EQ(profile.GetProfileInt(kProgramSection, "Units", 1), 1);
    EXPECT_EQ(profile.GetProfileInt(kProgramSection, "Offset", 7), 7);
    // The section's name comes back as written, space and dot included.
    EXPECT_EQ(profile.GetProfileInt("Version 1.0", "InternalMapSizeCBox", 0), 3001);
    EXPECT_EQ(profile.GetProfileInt("Version 10", "InternalMapSizeCBox", 0), 0);
}

TEST(Profile, HandEditedIntegersWithSpacesAreRead) {
    testsupport::TempDir dir;
    const QString path = dir.file("Marevo.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Settings]\nUnits =  0 \nSpeed=1.5\nBig=99999999999\n");
    file.close();

    const Profile profile(path);
    EXPECT_EQ(profile.GetProfileInt("Settings", "Units", 1), 0);
    EXPECT_EQ(profile.GetProfileInt("Settings", "Speed", 4), 4);
    EXPECT_EQ(profile.GetProfileInt("Settings", "Big", 4), 4);
}

TEST(Profile, WriteReportsAFileThatCannotBeWritten) {
    testsupport::TempDir dir;
    QFile blocker(dir.file("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    Profile profile(dir.file("blocker/Marevo.ini")); // its folder is a plain file
    EXPECT_FALSE(profile.WriteProfileInt(kProgramSection, "Units", 0));
}

// A value that does not reach the file is said once a run, through the report the program
// installs: the first failed write names the file and the system's reason, whichever kind of
// write it was, and the later ones stay quiet (each still returns false). A profile whose writes
// reach the file says nothing.
TEST(Profile, AFailedWriteIsToldOnceWithTheFileAndWhy) {
    testsupport::TempDir dir;
    QFile blocker(dir.file("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(QDir().mkpath(dir.file("locked")));
    {
        Profile seed(dir.file("locked/Marevo.ini"));
        ASSERT_TRUE(seed.WriteProfileInt(kProgramSection, "Units", 1));
    }
    QStringList told;
    Profile::SetWriteFailureReport([&told](const QString& message) { told << message; });
    struct ReportGuard {
        ~ReportGuard() { Profile::SetWriteFailureReport(nullptr); }
    } restoreReport;

    const QString notADirectory = platform::ErrnoString(ENOTDIR);
    const struct {
        const char* name;
        QString reason; // empty: the system's, whatever it says of a folder it refuses
    } cases[] = {
        {"blocker/Marevo.ini", notADirectory},     // its folder is a plain file
        {"blocker/sub/Marevo.ini", notADirectory}, // a folder to make under a plain file
        {"locked/Marevo.ini", QString()},          // a folder in which no file can be made
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(c.name);
        testsupport::ReadOnlyFolder locked(dir.file("locked"));
        if (c.reason.isEmpty() && !locked.IsSet()) continue; // no way to lock a folder here
        told.clear();
        Profile profile(path);
        {
            platform::HeldProfileWrites held;
            EXPECT_TRUE(profile.WriteProfileInt(kProgramSection, "Held", 1));
            EXPECT_TRUE(told.empty()); // held: nothing written yet
            held.Keep();
        }
        EXPECT_EQ(told.size(), 1);
        EXPECT_FALSE(profile.WriteProfileInt(kProgramSection, "Units", 0));
        EXPECT_FALSE(profile.WriteProfileString(kProgramSection, "LastFolder", "/tmp"));
        EXPECT_FALSE(profile.WriteIfChanged(kProgramSection, "Tilt", QVariant(3)));
        EXPECT_FALSE(profile.RemoveProfileValue(kProgramSection, "Units"));
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(path)) << told[0].toStdString();
        const QString why = told[0].mid(told[0].indexOf(path) + path.size());
        if (!c.reason.isEmpty())
            EXPECT_TRUE(why.contains(c.reason)) << told[0].toStdString();
        else
            EXPECT_GT(why.trimmed().size(), 1) << told[0].toStdString();
    }

    told.clear();
    Profile writable(dir.file("Marevo.ini"));
    EXPECT_TRUE(writable.WriteProfileInt(kProgramSection, "Units", 0));
    EXPECT_TRUE(writable.RemoveProfileValue(kProgramSection, "Units"));
    EXPECT_TRUE(told.empty());
}

// A write the disk refuses (full: here a limit on the size of the files this process writes,
// which the system refuses as it refuses a full disk's, with its own reason) is told with that
// reason, once, whichever value is written; the file keeps what it held, nothing is left beside
// it, and what the program asked about the folder to find the reason leaves no trace.
TEST(Profile, AWriteTheDiskRefusesIsToldWithTheSystemsReason) {
    testsupport::TempDir dir;
    const QString path = dir.file("Marevo.ini");
    {
        Profile seed(path);
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(seed.WriteProfileString(kProgramSection, QStringLiteral("Folder%1").arg(i),
                                                QStringLiteral("/home/user/surveys/lake %1").arg(i)));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    QStringList told;
    Profile::SetWriteFailureReport([&told](const QString& message) { told << message; });
    struct ReportGuard {
        ~ReportGuard() { Profile::SetWriteFailureReport(nullptr); }
    } restoreReport;

    Profile profile(path);
    {
        testsupport::FileSizeLimit full(64);
        ASSERT_TRUE(full.IsSet());
        EXPECT_FALSE(profile.WriteProfileInt(kProgramSection, "Units", 1));
        EXPECT_FALSE(profile.RemoveProfileValue(kProgramSection, "Folder3"));
    }
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(path)) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QString::fromStdString(testsupport::FileSizeLimit::Reason())))
        << told[0].toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Marevo.ini")});
}

TEST(Profile, AppFollowsTheDefaultPath) {
    DefaultPathGuard restore;
    testsupport::TempDir dir;
    {
        // Without an override the profile sits in the user's configuration folder.
        testsupport::EnvGuard config("XDG_CONFIG_HOME", dir.fileStd("config"));
        EXPECT_EQ(Profile::DefaultPath(), dir.file("config/Orvantis Inc/Marevo.ini"));
    }

    Profile::SetDefaultPath(dir.file("a.ini"));
    Profile& first = Profile::App();
    EXPECT_EQ(first.FilePath(), dir.file("a.ini"));
    ASSERT_TRUE(first.WriteProfileInt(kProgramSection, "Units", 0));

    Profile::SetDefaultPath(dir.file("b.ini"));
    Profile& second = Profile::App();
    EXPECT_EQ(&second, &first); // references callers keep stay valid
    EXPECT_EQ(second.FilePath(), dir.file("b.ini"));
    EXPECT_EQ(second.GetProfileInt(kProgramSection, "Units", 1), 1);

    Profile::SetDefaultPath(dir.file("a.ini"));
    EXPECT_EQ(Profile::App().GetProfileInt(kProgramSection, "Units", 1), 0);
}

namespace {

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

struct Depths {
    int maxDepth = 0;
    int minDepth = 0;
    int nightMode = 0;
    QString units;
    double alpha = 0;
};

const settings::Table<Depths>& DepthTable() {
    using namespace settings;
    static const Table<Depths> table{
        Integer("MaxDepth", &Depths::maxDepth, 30),
        Integer("MinDepth", &Depths::minDepth, 0),
        Flag("NightMode", &Depths::nightMode, 0),
        Text("Units", &Depths::units, "feet"),
        Thousandths("Alpha", &Depths::alpha, 750),
    };
    return table;
}

} // namespace

TEST(Profile, TwoCopiesOverOneFileKeepEachOthersChangedSettings) {
    testsupport::TempDir dir;
    const QString path = dir.file("Marevo.ini");
    {
        Profile seed(path);
        seed.WriteProfileInt(kProgramSection, "MaxDepth", 30);
        seed.WriteProfileInt(kProgramSection, "NightMode", 2); // loads as off
    }
    Profile a(path), b(path);
    Depths inA, inB;
    DepthTable().Load(inA, a);
    DepthTable().Load(inB, b);
    const QByteArray loaded = FileBytes(path);

    // Saving what was loaded writes nothing, not even the defaults of missing keys.
    DepthTable().Save(inB, b);
    EXPECT_EQ(FileBytes(path), loaded);

    // Each copy changes one value of every kind in turn; the other copy's save keeps it.
    const struct {
        const char* key;
        std::function<void(Depths&)> change;
        QVariant stored;
    } changes[] = {
        {"MaxDepth", [](Depths& d) { d.maxDepth = 29; }, 29},
        {"MinDepth", [](Depths& d) { d.minDepth = 1; }, 1},
        {"NightMode", [](Depths& d) { d.nightMode = 1; }, 1},
        {"Units", [](Depths& d) { d.units = "metres"; }, "metres"},
        {"Alpha", [](Depths& d) { d.alpha = 0.5; }, 500},
    };
    bool inCopyA = true;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.key);
        Depths& mine = inCopyA ? inA : inB;
        Profile& writer = inCopyA ? a : b;
        c.change(mine);
        DepthTable().Save(mine, writer);
        inCopyA = !inCopyA;
    }
    const Profile after(path);
    for (const auto& c : changes)
        EXPECT_EQ(after.GetProfileString(kProgramSection, c.key, "<none>"), c.stored.toString())
            << c.key;

    // A value written back to what was loaded is written.
    inA.maxDepth = 30;
    DepthTable().Save(inA, a);
    EXPECT_EQ(Profile(path).GetProfileInt(kProgramSection, "MaxDepth", -1), 30);
}
