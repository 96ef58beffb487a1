#include "platform/profile.h"

#include "env_guard.h"
#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>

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
