/*
 * Checks how CSADirRead turns a start folder into a list of folders and then into a list of
 * entries, on real folders under a temporary directory. ScanFolders builds the folder list that
 * CollectFiles walks, so the scan has to come first. The folder list outlives a scan and has to be
 * reset by the caller.
 */
#include "acquire/sa_dir_read.h"
#include "support/byte_helpers.h"
#include "support/temp_dir.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testsupport::Bytes;
using testsupport::TempDir;

TEST(CSADirRead, StripsTrailingWhiteSpaceAndSeparators) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"/a/b/", "/a/b"},
        {"/a/b//  ", "/a/b"},
        {"C:\\Data\\", "C:\\Data"},
        {"C:\\Data/x/", "C:\\Data/x/"}, // the last "\" is not the last character: kept
        {"/a/b", "/a/b"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSADirRead::StripTrailingSeparators(QString::fromUtf8(c.in)),
                  QString::fromUtf8(c.out))
            << c.in;
}

TEST(CSADirRead, ScansDepthFirstWithTheRootLastAndAppendsOnEveryScan) {
    TempDir tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkpath("Data/A/B"));
    const QString data = tmp.path() + "/Data";
    CSADirRead dir;
    EXPECT_TRUE(dir.ScanFolders(data + "/", true));
    EXPECT_EQ(dir.Root(), data);
    const QStringList once{data + "/A/B", data + "/A", data};
    EXPECT_EQ(dir.Folders(), once);
    // A second scan without a reset doubles the list to six entries. The trailing slash is
    // stripped before scanning, so the paths contain no double separator.
    dir.ScanFolders(data + "/", true);
    EXPECT_EQ(dir.Folders(), once + once);
    dir.ResetFolderList();
    dir.ScanFolders(data, false);
    EXPECT_EQ(dir.Folders(), QStringList{data});
}

TEST(CSADirRead, CollectsMatchingFilesOfEveryFolderWithFullPaths) {
    TempDir tmp;
    // x.dat is a folder whose name matches the pattern, so it separates the two flags: the
    // files-only pass must skip it and the folders-only pass must return nothing else.
    ASSERT_TRUE(QDir(tmp.path()).mkpath("Data/A/x.dat"));
    const QString data = tmp.path() + "/Data";
    testsupport::WriteBytes(data + "/one.dat", Bytes(3, 0));
    testsupport::WriteBytes(data + "/two.DAT", Bytes(3, 0));
    testsupport::WriteBytes(data + "/other.son", Bytes(3, 0));
    testsupport::WriteBytes(data + "/A/three.Dat", Bytes(9, 0));
    CSADirRead dir;
    dir.ScanFolders(data, true);
    ASSERT_TRUE(dir.CollectFiles("*.dat", true, false));
    QStringList paths;
    for (const CSAFileEntry& f : dir.Files()) {
        paths.append(f.path);
        EXPECT_EQ(f.isFolder, 0);
    }
    // Sorting makes the check independent of listing order. It is case-sensitive, so "A/three.Dat"
    // comes before "one.dat".
    paths.sort();
    EXPECT_EQ(paths, (QStringList{data + "/A/three.Dat", data + "/one.dat", data + "/two.DAT"}));

    dir.ResetFileList();
    ASSERT_TRUE(dir.CollectFiles("*.dat", false, true));
    ASSERT_EQ(dir.Files().size(), 1u);
    EXPECT_EQ(dir.Files()[0].path, data + "/A/x.dat");
    EXPECT_EQ(dir.Files()[0].isFolder, 1);
    EXPECT_EQ(dir.Files()[0].attributes, 0x10u);

    CSADirRead gone;
    gone.ScanFolders(data + "/missing", false);
    EXPECT_FALSE(gone.CollectFiles("*.*", true, true));
}

} // namespace
