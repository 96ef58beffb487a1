#include "platform/folders.h"

#include "env_guard.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

void Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

struct FolderGuard {
    ~FolderGuard() {
        platform::SetDataFolder(QString());
        platform::SetProgramFolder(QString());
    }
};

} // namespace

TEST(Folders, FindFileNoCasePrefersTheExactNameThenIgnoresCase) {
    testsupport::TempDir dir;
    Touch(dir.file("Rec0001.DAT"));
    Touch(dir.file("Rec0001/B000.SON"));
    Touch(dir.file("Rec0001/b000.son"));
    Touch(dir.file("Rec0001/B002.son"));

    struct Case {
        QString name;
        QString expected; // relative to the folder; empty: none
    };
    const Case cases[] = {
        {"Rec0001.DAT", "Rec0001.DAT"},
        {"rec0001.dat", "Rec0001.DAT"},
        {"Rec0001/B000.SON", "Rec0001/B000.SON"},
        {"Rec0001/b000.son", "Rec0001/b000.son"},
        {"REC0001/B002.SON", "Rec0001/B002.son"},
        {"Rec0001/B003.SON", ""},
        {"Rec0002/B002.SON", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const QString expected = c.expected.isEmpty() ? QString() : dir.file(c.expected);
        EXPECT_EQ(platform::FindFileNoCase(dir.path(), c.name), expected) << c.name.toStdString();
    }
    // Two names that differ only in case and neither exact: one of them, and always the same.
    const QString either = platform::FindFileNoCase(dir.file("Rec0001"), "B000.son");
    EXPECT_TRUE(either == dir.file("Rec0001/B000.SON") || either == dir.file("Rec0001/b000.son"));
    EXPECT_EQ(platform::FindFileNoCase(dir.file("Rec0001"), "B000.son"), either);
    EXPECT_EQ(platform::FindFileNoCase(dir.file("missing"), "B000.SON"), QString());
}

TEST(Folders, DataFolderIsCreatedWhereverItPoints) {
    FolderGuard restore;
    testsupport::TempDir dir;
    {
        testsupport::EnvGuard data("XDG_DATA_HOME", dir.fileStd("share"));
        const QString folder = platform::DataFolder();
        EXPECT_EQ(folder, dir.file("share/Marevo/UserData/"));
        EXPECT_TRUE(QFileInfo(folder).isDir());
    }
    platform::SetDataFolder(dir.file("a/b"));
    EXPECT_EQ(platform::DataFolder(), dir.file("a/b/"));
    EXPECT_TRUE(QFileInfo(dir.file("a/b")).isDir());
}

TEST(Folders, ProgramFolderAndShippedFiles) {
    FolderGuard restore;
    EXPECT_EQ(platform::ProgramFolder(), QCoreApplication::applicationDirPath() + "/");
    platform::SetProgramFolder("/opt/marevo");
    EXPECT_EQ(platform::ProgramFolder(), "/opt/marevo/");
    EXPECT_EQ(platform::ShippedFile("mvcolors1.txt"), "/opt/marevo/data/mvcolors1.txt");
}

TEST(CreateDirectoryTree, CreatesMissingParentsAndAcceptsAnExistingFolder) {
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString deep = dir.file(QStringLiteral("a/b/c"));
    EXPECT_TRUE(platform::CreateDirectoryTree(deep));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_TRUE(platform::CreateDirectoryTree(deep)); // exists already
    EXPECT_TRUE(platform::CreateDirectoryTree(deep + QLatin1Char('/')));

    // A file where a folder should be: no folder at the end.
    QFile file(dir.file(QStringLiteral("plain")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(platform::CreateDirectoryTree(dir.file(QStringLiteral("plain"))));
    EXPECT_FALSE(platform::CreateDirectoryTree(dir.file(QStringLiteral("plain/sub"))));
    EXPECT_FALSE(platform::CreateDirectoryTree(QString()));
}

TEST(CreateDirectoryTree, MakesAtMostTenCreateCalls) {
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each missing level costs two calls (the failed one and the one that makes it), the last
    // one: five missing levels take nine calls, six would take eleven.
    struct Case {
        const char* path;
        bool made;
    };
    for (const Case& c : {Case{"one/a", true}, Case{"two/a/b/c/d", true},
                          Case{"three/a/b/c/d/e", false}}) {
        const QString path = dir.file(QString::fromLatin1(c.path));
        EXPECT_EQ(platform::CreateDirectoryTree(path), c.made) << c.path;
        EXPECT_EQ(QFileInfo(path).isDir(), c.made) << c.path;
    }
    // Some levels of the refused path were made on the way; a second try finishes it.
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("three/a/b/c/d"))).isDir());
    EXPECT_TRUE(platform::CreateDirectoryTree(dir.file(QStringLiteral("three/a/b/c/d/e"))));
    // Paths of 260 bytes or more are not created.
    QString longPath = dir.path() + QLatin1Char('/');
    while (longPath.size() < 260) longPath += QLatin1Char('x');
    EXPECT_FALSE(platform::CreateDirectoryTree(longPath));
    EXPECT_FALSE(QFileInfo::exists(longPath));
}
