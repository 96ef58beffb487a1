// The program's one "same file" rule: existing files by device and inode, so that a hard link,
// a symbolic link or ".." name the file they reach; a file that does not exist yet by its real
// path, the folder's links resolved.
#include "platform/prompts.h"
#include "platform/same_file.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

void Touch(const QString& path, const QByteArray& bytes = "x") {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(SameFile, FilesByIdentityAndNamesOfNoFileByTheirRealPath) {
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString lake = dir.file("lake.mvd");
    Touch(lake);
    Touch(dir.file("other.mvd"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    ASSERT_EQ(::link(QFile::encodeName(lake).constData(),
                     QFile::encodeName(dir.file("hard.mvd")).constData()),
              0);
    ASSERT_TRUE(QFile::link(lake, dir.file("soft.mvd")));
    ASSERT_TRUE(QFile::link(dir.file("sub"), dir.file("linked")));
    // A copy has the same bytes and is still another file.
    ASSERT_TRUE(QFile::copy(lake, dir.file("copy.mvd")));

    const struct {
        const char* name;
        QString a, b;
        bool same;
    } cases[] = {
        {"one path", lake, lake, true},
        {"through ..", lake, dir.file("sub/../lake.mvd"), true},
        {"a symbolic link", dir.file("soft.mvd"), lake, true},
        {"a hard link", dir.file("hard.mvd"), lake, true},
        {"a hard link and a symbolic link", dir.file("hard.mvd"), dir.file("soft.mvd"), true},
        {"a copy", dir.file("copy.mvd"), lake, false},
        {"another file", dir.file("other.mvd"), lake, false},
        {"no file yet, through ..", dir.file("new.mvd"), dir.file("sub/../new.mvd"), true},
        {"no file yet, through a linked folder", dir.file("sub/new.mvd"),
         dir.file("linked/new.mvd"), true},
        {"no file yet, in a folder that does not exist", dir.file("none/new.mvd"),
         dir.file("none/./new.mvd"), true},
        {"no file yet and another", dir.file("new.mvd"), dir.file("new2.mvd"), false},
        {"a file and a name of none", lake, dir.file("new.mvd"), false},
        {"an empty path", QString(), QString(), false},
        {"an empty path and a file", QString(), lake, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::SameFile(c.a, c.b), c.same);
        EXPECT_EQ(platform::SameFile(c.b, c.a), c.same);
    }
}

// A save chooser adds its default suffix as a file dialog does: only to a name without one, and
// after a trailing dot, which is the suffix's own.
TEST(SameFile, DefaultSuffixGoesOnlyOnANameWithoutOne) {
    const struct {
        const char* path;
        const char* suffix;
        const char* result;
    } cases[] = {
        {"/d/lake", "mvd", "/d/lake.mvd"},
        {"/d/lake.mvd", "mvd", "/d/lake.mvd"},
        {"/d/lake.st", "mvd", "/d/lake.st"},
        {"/d/lake.", "mvd", "/d/lake.mvd"},
        {"/d/lake.st.", "mvd", "/d/lake.st.mvd"},
        {"/d/..", "mvd", "/d/.."},
        {"/d.x/lake", "mvd", "/d.x/lake.mvd"},
        {"/d/.mvd", "mvd", "/d/.mvd"},
        {"/d/lake", "", "/d/lake"},
        {"", "mvd", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(platform::WithDefaultSuffix(c.path, c.suffix), c.result);
    }
}

// Without the program's dialogs a checked save chooser asks its check after the choice: a
// refused name is said and not taken, and the suffix is on the name the check sees.
TEST(SameFile, ACheckedSaveChooserRefusesANameItsCheckRefuses) {
    platform::ScriptedPrompts prompts;
    QStringList checked;
    const auto refuse = [&](const QString& path) {
        checked << path;
        return path.endsWith("held.mvd") ? QStringLiteral("held elsewhere") : QString();
    };
    prompts.QueuePath("/d/held");
    QString path = "unchanged";
    EXPECT_FALSE(prompts.SaveFileChecked(&path, "Save As", "Charts (*.mvd)", {}, "mvd", refuse));
    EXPECT_EQ(path, "unchanged");
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].text, "held elsewhere");

    prompts.QueuePath("/d/free");
    EXPECT_TRUE(prompts.SaveFileChecked(&path, "Save As", "Charts (*.mvd)", {}, "mvd", refuse));
    EXPECT_EQ(path, "/d/free.mvd");
    EXPECT_EQ(checked, (QStringList{"/d/held.mvd", "/d/free.mvd"}));
    EXPECT_EQ(prompts.Messages().size(), 1u);
}
