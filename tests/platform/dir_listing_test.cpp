/*
 * Checks folder listing against real files in a temporary folder, then the archive's skip by
 * seeking against a large file and a memory buffer. Listings are turned into maps by name, so the
 * tests do not depend on the order in which entries arrive. The archive tests read a byte after
 * each skip and compare it with the source bytes, which shows where the skip landed.
 */
#include "platform/archive.h"
#include "platform/dir_listing.h"
#include "platform/file_handle.h"
#include "support/byte_helpers.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>

namespace {

using testsupport::Bytes;
using testsupport::TempDir;

// Looking up an absent name with [] inserts an empty entry, so the tests use count for names that
// may be missing. Equal names would collapse into one.
std::map<QString, platform::DirEntry> ByName(const std::vector<platform::DirEntry>& entries) {
    std::map<QString, platform::DirEntry> m;
    for (const auto& e : entries) m[e.name] = e;
    return m;
}

TEST(DirListing, FileTimesCountFrom1601InHundredsOfNanoseconds) {
    // The constant is the number of 100 ns steps from 1601 to 1970. One second adds 10,000,000,
    // and 250 ns add 2, the rest being cut off.
    EXPECT_EQ(platform::UnixToFileTime(0, 0), 116444736000000000ull);
    EXPECT_EQ(platform::UnixToFileTime(1, 250), 116444736000000000ull + 10000000ull + 2ull);
}

TEST(DirListing, ListsAttributesSizesAndTimesAndMatchesAnyCase) {
    TempDir tmp;
    const QString dir = tmp.path();
    testsupport::WriteBytes(dir + "/a.DAT", Bytes(5, 1));
    testsupport::WriteBytes(dir + "/b.dat", Bytes(7, 1));
    testsupport::WriteBytes(dir + "/c.txt", Bytes(1, 1));
    testsupport::WriteBytes(dir + "/.hidden.dat", Bytes(2, 1));
    testsupport::WriteBytes(dir + "/ro.dat", Bytes(3, 1));
    ASSERT_EQ(::chmod(QFile::encodeName(dir + "/ro.dat").constData(), 0444), 0);
    ASSERT_TRUE(QDir(dir).mkdir("sub.dat"));

    std::vector<platform::DirEntry> all;
    ASSERT_TRUE(platform::ListFolder(dir, "*.*", &all));
    auto m = ByName(all);
    ASSERT_EQ(m.size(), 6u); // "." and ".." are left out; "*.*" takes names without a dot too
    // Compared whole, not bit by bit: the normal flag stands alone, and a hidden or read-only file
    // does not carry it.
    EXPECT_EQ(m["a.DAT"].attributes, platform::kAttrNormal);
    EXPECT_EQ(m["a.DAT"].size, 5u);
    EXPECT_FALSE(m["a.DAT"].isFolder);
    EXPECT_EQ(m[".hidden.dat"].attributes, platform::kAttrHidden);
    EXPECT_EQ(m["ro.dat"].attributes, platform::kAttrReadOnly);
    EXPECT_TRUE(m["sub.dat"].isFolder);
    EXPECT_EQ(m["sub.dat"].attributes, platform::kAttrDirectory);
    EXPECT_EQ(m["sub.dat"].size, 0u);

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir + "/b.dat").constData(), &st), 0);
    // Both sides start from the file's own stat time, so the check does not depend on the clock
    // and covers the nanosecond part.
    EXPECT_EQ(
        m["b.dat"].written,
        platform::UnixToFileTime(st.st_mtim.tv_sec, static_cast<uint32_t>(st.st_mtim.tv_nsec)));
    EXPECT_GT(m["b.dat"].created, platform::UnixToFileTime(0, 0));

    std::vector<platform::DirEntry> dat;
    ASSERT_TRUE(platform::ListFolder(dir, "*.dat", &dat));
    auto d = ByName(dat);
    // Everything but c.txt: the pattern ignores case, and it takes the hidden file and the folder
    // as well.
    EXPECT_EQ(d.size(), 5u);
    EXPECT_EQ(d.count("c.txt"), 0u);
    EXPECT_EQ(d.count("a.DAT"), 1u);
}

TEST(DirListing, LeavesOutLinksToFoldersAndRefusesAMissingFolder) {
    TempDir tmp;
    const QString dir = tmp.path();
    ASSERT_TRUE(QDir(dir).mkdir("real"));
    testsupport::WriteBytes(dir + "/file", Bytes(4, 1));
    // The first argument is the target, the second the link. A followed link to a folder could
    // lead a recursive walk round in circles.
    ASSERT_TRUE(QFile::link(dir + "/real", dir + "/loop"));
    ASSERT_TRUE(QFile::link(dir + "/file", dir + "/filelink"));
    std::vector<platform::DirEntry> all;
    ASSERT_TRUE(platform::ListFolder(dir, "*", &all));
    auto m = ByName(all);
    EXPECT_EQ(m.count("loop"), 0u);
    ASSERT_EQ(m.count("filelink"), 1u);
    // The size of the target's contents, not the length of the path that the link itself holds.
    EXPECT_EQ(m["filelink"].size, 4u);

    std::vector<platform::DirEntry> none;
    EXPECT_FALSE(platform::ListFolder(dir + "/missing", "*", &none));
    EXPECT_TRUE(none.empty());
}

// The seeking skip passes over a stretch larger than any buffer and lands where a read would.
TEST(ArchiveSkipBySeeking, LandsOnTheByteAfterTheStretchAndRefusesBeyondTheEnd) {
    TempDir tmp;
    Bytes file(3 * 1024 * 1024);
    // The values repeat every 256 bytes and neighbours differ, so a small error in landing shows
    // in the next byte read.
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 7);
    testsupport::WriteBytes(tmp.file("big"), file);
    platform::FileHandle h = platform::FileHandle::OpenForReading(tmp.file("big"));
    ASSERT_TRUE(h.IsOpen());
    CArchive ar(h.Fd(), CArchive::load);
    EXPECT_EQ(ar.ReadUInt8(), file[0]);
    ar.SkipBySeeking(10); // within the buffer
    EXPECT_EQ(ar.ReadUInt8(), file[11]);
    ar.SkipBySeeking(2 * 1024 * 1024); // beyond it
    // One byte read, ten skipped, one more read, then the long stretch. 2 MiB is a multiple of
    // 256, so file[at] equals file[12], and it is the position that proves the move.
    const std::size_t at = 12 + 2 * 1024 * 1024;
    EXPECT_EQ(ar.Position(), at);
    EXPECT_EQ(ar.ReadUInt8(), file[at]);
    EXPECT_EQ(ar.BytesLeft(), file.size() - at - 1);
    EXPECT_EQ(testsupport::CauseOf([&] { ar.SkipBySeeking(ar.BytesLeft() + 1); }),
              CArchiveException::endOfFile);
    EXPECT_EQ(ar.ReadUInt8(), file[at + 1]); // a refused skip moved nothing

    Bytes mem{1, 2, 3, 4};
    CArchive m(mem, CArchive::load);
    m.SkipBySeeking(3);
    EXPECT_EQ(m.ReadUInt8(), 4);
    // All four bytes are used up, so even a skip of one must be refused.
    EXPECT_EQ(testsupport::CauseOf([&] { m.SkipBySeeking(1); }), CArchiveException::endOfFile);
}

} // namespace
