/*
 * Checks that text archived into an ExportFile reaches its target only through a successful
 * commit, and that the path and XML helpers return exact strings and bytes. The file tests open,
 * write, then commit, discard or drop the object, and compare both the target's bytes and the
 * folder's listing, so a leftover file would show. The text tests feed in paths with several dots,
 * dotted folders or no name at all.
 */
#include "export/export_file.h"
#include "export/export_text.h"

#include "support/byte_helpers.h"
#include "support/temp_dir.h"
#include "waypoints/waypoints.h"

#include <QDir>
#include <gtest/gtest.h>

using testsupport::Bytes;
using testsupport::FileBytes;
using testsupport::WriteBytes;

TEST(ExportFile, CommitReplacesTheTargetAndDiscardKeepsIt) {
    testsupport::TempDir dir;
    const QString target = dir.file("out.txt");
    WriteBytes(target, {'o', 'l', 'd'});

    {
        ExportFile file(target);
        ASSERT_TRUE(file.Open());
        CWaypoints::ArchiveLine(QStringLiteral("new"), file.Archive());
        file.Discard();
        // Once discarded, the file refuses a commit; the bytes compared after the block show that
        // the target was not touched either.
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(FileBytes(target), (Bytes{'o', 'l', 'd'}));
    {
        ExportFile file(target);
        ASSERT_TRUE(file.Open());
        CWaypoints::ArchiveLine(QStringLiteral("new"), file.Archive());
        // Dropped without a commit: the target stays.
    }
    EXPECT_EQ(FileBytes(target), (Bytes{'o', 'l', 'd'}));

    ExportFile file(target);
    ASSERT_TRUE(file.Open());
    CWaypoints::ArchiveLine(QStringLiteral("new"), file.Archive());
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(FileBytes(target), (Bytes{'n', 'e', 'w', '\r', '\n'}));
    // Neither the two abandoned attempts nor the commit may leave a second file beside the target,
    // even while the object still exists.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.txt"});
}

TEST(ExportFile, AnUnwritableTargetFailsWithItsName) {
    testsupport::TempDir dir;
    // The folder "missing" is never created, so Open itself has to fail.
    const QString target = dir.file("missing/out.gpx");
    ExportFile file(target);
    EXPECT_FALSE(file.Open());
    EXPECT_TRUE(file.ErrorText().contains(target));

    // A folder in the target's place cannot be replaced: the commit fails and leaves it.
    const QString folder = dir.file("taken.gpx");
    ASSERT_TRUE(QDir().mkdir(folder));
    ExportFile blocked(folder);
    ASSERT_TRUE(blocked.Open());
    CWaypoints::ArchiveLine(QStringLiteral("x"), blocked.Archive());
    EXPECT_FALSE(blocked.Commit());
    EXPECT_TRUE(blocked.ErrorText().contains(folder));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // QDir::Files leaves out the folder taken.gpx, so an empty list means the failed commit left
    // nothing behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST(ExportText, TitlesAndExtensions) {
    struct Case {
        QString path, title, extension;
    };
    // Only the last dot after the last slash splits a name: "Lake.map.gpx" gives "Lake.map" and
    // "gpx", while "/a.dir/lake" has no extension.
    for (const Case& c :
         {Case{"/a/b/Lake.map.gpx", "Lake.map", "gpx"}, Case{"/a.dir/lake", "lake", ""},
          Case{"lake.", "lake", ""}, Case{"/x/.st", "", "st"}, Case{"", "", ""}}) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(exporting::FileTitle(c.path), c.title);
        EXPECT_EQ(exporting::FileExtension(c.path), c.extension);
    }
    EXPECT_EQ(exporting::FileTitleCapitalised("/a/lake north.kml"), "Lake north");
    EXPECT_EQ(exporting::FileTitleCapitalised("/a/.kml"), "");

    EXPECT_TRUE(exporting::HasExtension("/a/Lake.GPX", "gpx"));
    EXPECT_TRUE(exporting::HasExtension("/a/Lake.gpx", ".Gpx"));
    EXPECT_FALSE(exporting::HasExtension("/a/Lake.gpx.bak", "gpx"));
    EXPECT_FALSE(exporting::HasExtension("/a.gpx/Lake", "gpx"));

    EXPECT_EQ(exporting::ReplaceExtension("/a/Lake.map.st", "swr"), "/a/Lake.map.swr");
    EXPECT_EQ(exporting::ReplaceExtension("/a.b/Lake", ".kml"), "/a.b/Lake.kml");
}

TEST(ExportText, XmlEscapesAllFiveAndWritesUtf8) {
    EXPECT_EQ(exporting::XmlEscape(u"a&b <c> \"d\" 'e'"),
              "a&amp;b &lt;c&gt; &quot;d&quot; &apos;e&apos;");
    const Bytes bytes = testsupport::Stored([](CArchive& ar) {
        exporting::WriteUtf8(ar, exporting::XmlEscape(QStringLiteral("\u00E9<")));
    });
    EXPECT_EQ(bytes, (Bytes{0xC3, 0xA9, '&', 'l', 't', ';'}));
}
