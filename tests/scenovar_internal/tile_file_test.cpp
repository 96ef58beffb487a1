// Chart tile files: keys, the index tree, merging, the byte-run code with LZO, and damaged
// files, which must read as absent tiles and never be replaced by a failed merge.
#include "scenovar/data/tile_file.h"

#include "scenovar/data/data_sources.h"
#include "scenovar/data/tile_codec.h"
#include "scenovar/scene/BRVScene.h"

#include "support/byte_helpers.h"
#include "support/chart_folder_writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <cstdlib>
#include <random>

using namespace scenovar;
using namespace testsupport;

namespace {

// Builds chart tile files by merging streams of keyed payloads, then reads them back to check
// keys, index depth, search, merge rules and the handling of broken input. Records are serialized
// into a stream file, MergeTilesIntoFile folds that stream into a tile file, and a TileFileReader
// goes from footer to index to payload. The fixture ties these steps together and points TMPDIR at
// a folder of its own, so leftovers can be seen. TileFileIo is shared global state holding read
// counts and a write limit, so it is reset around the tests. The key arithmetic is tested
// separately and touches no files.
struct StreamRecord {
    int32_t levelKey;
    int32_t key;
    Bytes payload;
};

// The stream has no header or separators: level key, key and payload length as three 32-bit
// integers, then the payload. The first record's length therefore sits at byte 8, which the
// damaged-stream check at the end relies on.
Bytes StreamBytes(const std::vector<StreamRecord>& records) {
    return Stored([&](CArchive& ar) {
        for (const StreamRecord& r : records) {
            ar.WriteInt32(r.levelKey);
            ar.WriteInt32(r.key);
            ar.WriteInt32(static_cast<int32_t>(r.payload.size()));
            ar.Write(r.payload.data(), r.payload.size());
        }
    });
}

// The length varies with the key so that records start at uneven offsets, and a payload read from
// the wrong place shows up. Key 10 with tag 1 gives 10 % 7 + 1 = 4 bytes: 10, 1, 1, 1. When the
// key is a multiple of 7 the single byte is the key's, and the tag does not appear. Keys must not
// be negative, or the size and the write to p[0] go wrong.
Bytes PayloadFor(int32_t key, uint8_t tag) {
    Bytes p(static_cast<size_t>(key % 7 + 1), tag);
    p[0] = static_cast<uint8_t>(key);
    return p;
}

class TileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_tmp.isValid());
        const char* old = std::getenv("TMPDIR");
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        m_oldTmp = old ? old : "";
        // Kept apart from the text so that TearDown can tell an unset variable from an empty one.
        m_hadTmp = old != nullptr;
        setenv("TMPDIR", m_tmp.path().toLocal8Bit().constData(), 1);
        TileFileIo() = TileFileIoStats{};
    }
    void TearDown() override {
        // Clears a write limit that a test has set; otherwise it would carry over into later tests
        // in the same process.
        TileFileIo() = TileFileIoStats{};
        if (m_hadTmp)
            setenv("TMPDIR", m_oldTmp.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

    std::string Path(const char* name) const { return m_dir.fileStd(name); }

    //! Merges the records (level 20) into `file` through a stream file.
    bool Merge(const std::string& file, const std::vector<StreamRecord>& records, bool keepExisting,
               TileFooterKind kind = TileFooterKind::grid) {
        const std::string stream = Path("stream.bin");
        WriteBytes(QString::fromStdString(stream), StreamBytes(records));
        // The count passed is that of all stream entries, including those of another level, not
        // the number expected to land in the file. The stream is written anew per call because a
        // merge removes it.
        return MergeTilesIntoFile(file, stream, 20, static_cast<int>(records.size()), keepExisting,
                                  kind);
    }
    std::vector<StreamRecord> Keys(int first, int count, uint8_t tag) const {
        std::vector<StreamRecord> r;
        for (int k = first; k < first + count; ++k) r.push_back({20, k, PayloadFor(k, tag)});
        return r;
    }

    //! The record's payload, or nullopt.
    std::optional<Bytes> Find(const std::string& file, int32_t key,
                              TileFooterKind kind = TileFooterKind::grid) {
        // A fresh reader per call, so nothing read for one key can help the next. A file that does
        // not open, a rejected footer and a missing key all come back as nullopt.
        TileFileReader r;
        TileFileFooter f;
        if (!r.Open(file) || !r.ReadFooter(kind, &f)) return std::nullopt;
        Bytes payload;
        // The file size serves as the bound on the payload, since no intact record can be longer
        // than its file.
        if (!r.FindRecord(f, key, &payload, static_cast<size_t>(r.Size()))) return std::nullopt;
        return payload;
    }

    TempDir m_dir;
    TempDir m_tmp;
    std::string m_oldTmp;
    bool m_hadTmp = false;
};

// Four columns by three rows of 100 x 50 tiles, covering x 1000 to 1399 and y 2000 to 2149.
CurrentGridLevel Utm() {
    CurrentGridLevel l;
    l.levelKey = 20;
    l.originX = 1000;
    l.originY = 2000;
    l.tileWidth = 100;
    l.tileHeight = 50;
    l.tileColumns = 4;
    l.tileRows = 3;
    return l;
}

// 4096 tiles of 65,536 pixels span 2^28 pixels, one whole world, so a column past either edge
// wraps round. The origin keeps its default.
CurrentGridLevel Mercator() {
    CurrentGridLevel l;
    l.levelKey = -13; // d = 2 << 7 = 256: tiles of 65,536 level-20 pixels
    l.tileWidth = l.tileHeight = 65536;
    l.tileColumns = l.tileRows = 4096;
    return l;
}

// A key is row x columns + column, or -1 outside the level. In x a Mercator level repeats: the
// point 3 worlds + 65,536 is column 1 with wrap 3, while y has no wrap and is rejected beyond
// either edge. UTM levels reject both directions.
TEST(TileKeys, UtmAndMercatorKeysAndBounds) {
    const struct {
        CurrentGridLevel level;
        int64_t x, y;
        int key, wrap;
    } cases[] = {
        {Utm(), 1000, 2000, 0, 0},
        {Utm(), 999, 2000, 0, 0}, // truncation toward zero keeps x0 - 1 in column 0
        {Utm(), 900, 2000, -1, 0},
        {Utm(), 1399, 2149, 2 * 4 + 3, 0},
        {Utm(), 1400, 2000, -1, 0},
        {Utm(), 1000, 2150, -1, 0},
        {Mercator(), -1, 0, 4095, -1},
        {Mercator(), kMercatorWorld, 65536, 4096, 1},
        {Mercator(), 3 * kMercatorWorld + 65536, 0, 1, 3},
        {Mercator(), 0, kMercatorWorld, -1, 0},
        {Mercator(), 0, -1, -1, 0},
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, so a call that leaves wrap unset is noticed. Rejected
        // points must set it to 0 as well.
        int wrap = 99;
        EXPECT_EQ(TileKeyAtPoint(c.level, c.x, c.y, &wrap), c.key) << c.x << "," << c.y;
        EXPECT_EQ(wrap, c.wrap) << c.x << "," << c.y;
    }
    // Level keys below -20 still shift by 0..31 bits.
    CurrentGridLevel deep = Mercator();
    deep.levelKey = -45; // (-25 mod 32) = 7, as for -13
    // The wrap pointer may be null when the caller does not need it.
    EXPECT_EQ(TileKeyAtPoint(deep, 65536 * 5, 65536 * 2, nullptr), 2 * 4096 + 5);

    int64_t box[4];
    // The inverse of the key: 11 is row 2, column 3, so x starts at 1000 + 3 x 100 and y at 2000 +
    // 2 x 50. The upper bounds are exclusive, being the start of the next tile.
    ASSERT_TRUE(TileBounds(Utm(), 2 * 4 + 3, 0, box));
    EXPECT_EQ(box[0], 1300);
    EXPECT_EQ(box[1], 2100);
    EXPECT_EQ(box[2], 1400);
    EXPECT_EQ(box[3], 2150);
    ASSERT_TRUE(TileBounds(Mercator(), 4095, -1, box));
    // This comes to -65,536: the last column moved one world west, the tile that holds x = -1 in
    // the table above.
    EXPECT_EQ(box[0], 4095 * 65536 - kMercatorWorld);
    CurrentGridLevel none = Utm();
    // Without columns a key cannot be split into row and column, so the call must refuse.
    none.tileColumns = 0;
    EXPECT_FALSE(TileBounds(none, 0, 0, box));
}

// The counts sit at the edges of the index shape with 32 entries to a node: 32 fill one leaf, 33
// need a second level, and 1025 need 33 leaves and thus a third level.
TEST_F(TileFiles, IndexDepthAndSearch) {
    for (int count : {1, 32, 33, 1025, 1057}) {
        const std::string file = Path("t.bin");
        // Removes the previous count's file, so the merge builds from the stream alone instead of
        // adding to existing records.
        QFile::remove(QString::fromStdString(file));
        // Keys 10, 20, 30 ... so that absent keys lie between present ones.
        std::vector<StreamRecord> records;
        // Records go in with descending keys, so the merge has to sort them; the check below that
        // key 10 comes first in the data area depends on it.
        for (int i = count - 1; i >= 0; --i)
            records.push_back({20, 10 * (i + 1), PayloadFor(i, 1)});
        ASSERT_TRUE(Merge(file, records, false));
        const Bytes bytes = FileBytes(QString::fromStdString(file));
        const size_t n = bytes.size();
        const int depth = count <= 32 ? 1 : count <= 1024 ? 2 : 3;
        // Footer fields are addressed back from the end of the file. The root node's offset is at
        // n - 8, between depth and count.
        EXPECT_EQ(At<int32_t>(bytes, n - 24), 256);
        EXPECT_EQ(At<int32_t>(bytes, n - 16), 32);
        EXPECT_EQ(At<int32_t>(bytes, n - 12), depth) << count;
        EXPECT_EQ(At<int32_t>(bytes, n - 4), count);
        // The data area starts with a separator, then the first key.
        EXPECT_EQ(At<int32_t>(bytes, 0), 0);
        EXPECT_EQ(At<int32_t>(bytes, 4), -1);
        EXPECT_EQ(At<int32_t>(bytes, 8), 10);
        // Reset after the merge so that only the look-ups below count.
        TileFileIo().reads = 0;
        for (int i = 0; i < count; ++i) {
            const auto p = Find(file, 10 * (i + 1));
            ASSERT_TRUE(p) << count << " key " << 10 * (i + 1);
            EXPECT_EQ(*p, PayloadFor(i, 1));
        }
        // Footer, depth node reads, the leaf head and the payload.
        EXPECT_EQ(TileFileIo().reads, long(count) * (depth + 3));
        EXPECT_FALSE(Find(file, 5));              // below the root's first key
        EXPECT_FALSE(Find(file, 15));             // between two keys
        EXPECT_FALSE(Find(file, 10 * count + 1)); // past the last
        EXPECT_FALSE(Find(file, -1));
    }
}

TEST_F(TileFiles, OneReaderServesManySearchesAndPiecesAsTheFileHoldsThem) {
    const std::string file = Path("t.bin");
    std::vector<StreamRecord> records;
    for (int i = 0; i < 1057; ++i) records.push_back({20, 10 * (i + 1), PayloadFor(i, 1)});
    ASSERT_TRUE(Merge(file, records, false));
    const Bytes bytes = FileBytes(QString::fromStdString(file));
    const int64_t n = static_cast<int64_t>(bytes.size());
    // Keeps the longest piece below, bytes 100 to 9099, wholly inside the file.
    ASSERT_GT(n, 3 * 4096);

    TileFileReader r;
    TileFileFooter f;
    ASSERT_TRUE(r.Open(file));
    ASSERT_TRUE(r.ReadFooter(TileFooterKind::grid, &f));
    // Searches in an order that keeps revisiting nodes and blocks read long before.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 1057; i += 1 + round * 7) {
            // The first round visits all keys upward; the second goes down from the last in steps
            // of 8, coming back to nodes read long before.
            const int j = round == 0 ? i : 1056 - i;
            Bytes payload;
            ASSERT_TRUE(r.FindRecord(f, 10 * (j + 1), &payload, bytes.size())) << j;
            EXPECT_EQ(payload, PayloadFor(j, 1));
            // A miss right after a hit, on the same reader. For j = 1056 the key 10,575 lies past
            // the last one; the others fall between two keys.
            EXPECT_FALSE(r.FindRecord(f, 10 * (j + 1) + 5, &payload, bytes.size()));
        }
    // Pieces across block edges, short at the end, past the end, and one larger than a block.
    const struct {
        int64_t offset;
        size_t length;
    } pieces[] = {{0, 8}, {4090, 12}, {8191, 2}, {4096, 4096}, {n - 5, 10}, {n, 4}, {100, 9000}};
    for (const auto& p : pieces) {
        Bytes got(p.length, 0xAA);
        // A read near the end returns what is there: 5 bytes for the piece at n - 5 and 0 for the
        // one at n. Only that many bytes are compared.
        const size_t want = static_cast<size_t>(std::clamp<int64_t>(n - p.offset, 0, p.length));
        ASSERT_EQ(r.ReadAt(p.offset, got.data(), p.length), want) << p.offset;
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(want),
                               bytes.begin() + p.offset))
            << p.offset;
    }
    // Opening another file forgets what the first one held.
    const std::string other = Path("u.bin");
    // Key 10 exists in both files with different payloads, one byte in the first and four here, so
    // data kept from the first file would be caught.
    ASSERT_TRUE(Merge(other, {{20, 10, PayloadFor(500, 1)}}, false));
    ASSERT_TRUE(r.Open(other));
    // The footer must be read again after Open, as f still describes the first file.
    ASSERT_TRUE(r.ReadFooter(TileFooterKind::grid, &f));
    Bytes payload;
    ASSERT_TRUE(r.FindRecord(f, 10, &payload, bytes.size()));
    EXPECT_EQ(payload, PayloadFor(500, 1));
}

TEST_F(TileFiles, MergeKeepsOrReplacesAndCountsEachKeyOnce) {
    for (bool keep : {true, false}) {
        const std::string file = Path(keep ? "keep.bin" : "new.bin");
        ASSERT_TRUE(Merge(file, Keys(0, 40, 1), false));
        // Overlapping keys 30..59, plus an entry of another level that must be ignored.
        std::vector<StreamRecord> fresh = Keys(30, 30, 2);
        // It is counted in the number of records given to the merge, yet must not reach the file.
        fresh.push_back({-20, 100, PayloadFor(100, 3)});
        ASSERT_TRUE(Merge(file, fresh, keep));
        const Bytes bytes = FileBytes(QString::fromStdString(file));
        // Old keys 0 to 39 and new keys 30 to 59 share ten, so 40 + 30 - 10 = 60 remain in either
        // mode.
        EXPECT_EQ(At<int32_t>(bytes, bytes.size() - 4), 60);
        EXPECT_EQ(*Find(file, 10), PayloadFor(10, 1));
        EXPECT_EQ(*Find(file, 35), PayloadFor(35, keep ? 1 : 2));
        EXPECT_EQ(*Find(file, 59), PayloadFor(59, 2));
        EXPECT_FALSE(Find(file, 100));
        EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("stream.bin"))));
    }
    // The short footer of contour-text and point files carries the positive level id.
    const std::string text = Path("ctextA.bin");
    ASSERT_TRUE(Merge(text, Keys(0, 3, 1), false, TileFooterKind::records));
    const Bytes bytes = FileBytes(QString::fromStdString(text));
    EXPECT_EQ(At<int32_t>(bytes, bytes.size() - 20), 20);
    EXPECT_EQ(*Find(text, 2, TileFooterKind::records), PayloadFor(2, 1));

    std::vector<TileIndexEntry> table;
    EXPECT_TRUE(InsertIndexEntry(table, {5, 0, 100, 1}));
    EXPECT_TRUE(InsertIndexEntry(table, {3, 0, 200, 1}));
    // The table stays sorted by key, and the first entry for a key wins: this second key 5 is
    // refused and offset 100 survives, as the last check shows.
    EXPECT_FALSE(InsertIndexEntry(table, {5, 1, 300, 1}));
    EXPECT_TRUE(InsertIndexEntry(table, {4, 0, 400, 1}));
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].key, 3);
    EXPECT_EQ(table[1].key, 4);
    EXPECT_EQ(table[2].offset, 100);
}

TEST_F(TileFiles, FailedWriteLeavesTheOriginalAndNoTemporaryFile) {
    const std::string file = Path("t.bin");
    ASSERT_TRUE(Merge(file, Keys(0, 200, 1), false));
    const Bytes before = FileBytes(QString::fromStdString(file));
    // The first merge has already added to this counter, so it is cleared before the limit is set.
    // Half the old file's size makes the larger merged file fail partway through.
    TileFileIo().bytesWritten = 0;
    TileFileIo().failWritesAfter = static_cast<int64_t>(before.size() / 2);
    EXPECT_FALSE(Merge(file, Keys(100, 200, 2), false));
    EXPECT_EQ(FileBytes(QString::fromStdString(file)), before);
    // Rules out both a half-written neighbour of the target and the stream file, which goes even
    // when the merge fails.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"t.bin"});
    EXPECT_TRUE(QDir(m_tmp.path()).isEmpty());

    // A private work folder lives under $TMPDIR and leaves nothing behind.
    {
        TileWorkFolder work;
        ASSERT_TRUE(work.IsValid());
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(work.Path().rfind(m_tmp.path().toStdString(), 0), 0u);
        // Leaves a file in the folder, so its destructor has to remove a folder that is not empty.
        WriteBytes(QString::fromStdString(work.NewFile("s")), Bytes(10, 1));
    }
    EXPECT_TRUE(QDir(m_tmp.path()).isEmpty());
}

// The damaged forms: every one must read as absent and make a merge fail.
TEST_F(TileFiles, DamagedFilesReadAbsentAndAreNeverReplaced) {
    const std::string good = Path("good.bin");
    ASSERT_TRUE(Merge(good, Keys(0, 40, 1), false));
    const Bytes original = FileBytes(QString::fromStdString(good));
    const size_t n = original.size();
    const int32_t root = At<int32_t>(original, n - 8);

    // The reader needs the footer and the index, the merge the footer and the data area: a
    // damaged count leaves the tile readable, a damaged index node leaves the merge possible
    // (it rebuilds the index from the records).
    struct Damaged {
        const char* what;
        Bytes bytes;
        bool readable, mergeable;
    };
    std::vector<Damaged> damaged;
    // Changes one 32-bit field of an otherwise intact file, so a wrong result points to that
    // field. By default a case is expected to be neither readable nor mergeable.
    auto with = [&](const char* what, size_t offset, int32_t value, bool readable = false,
                    bool mergeable = false) {
        Bytes b = original;
        Put(b, offset, value);
        damaged.push_back({what, b, readable, mergeable});
    };
    with("fanOut 0", n - 16, 0);
    with("fanOut 33", n - 16, 33);
    with("512 cells", n - 24, 512);
    with("depth 0", n - 12, 0);
    with("depth 17", n - 12, 17);
    with("root outside", n - 8, static_cast<int32_t>(n));
    with("root negative", n - 8, -8);
    with("count huge", n - 4, 0x7FFFFFFF, true);
    with("count negative", n - 4, -1);
    // Byte 12 is the first record's length, after the 8-byte separator and the 4-byte key. The
    // search for key 0 and the merge's pass over the data area both meet it.
    with("length huge", 12, 0x7FFFFFFF);
    with("root node offset huge", static_cast<size_t>(root) + 4, 0x7FFFFFF0, false, true);

    for (const auto& [what, bytes, readable, mergeable] : damaged) {
        const std::string file = Path("bad.bin");
        WriteBytes(QString::fromStdString(file), bytes);
        // The first key's record, whose length field one of the cases breaks.
        TileFileReader r;
        TileFileFooter f;
        Bytes payload;
        const bool found = r.Open(file) && r.ReadFooter(TileFooterKind::grid, &f) &&
                           r.FindRecord(f, 0, &payload, static_cast<size_t>(r.Size()));
        EXPECT_EQ(found, readable) << what;
        // A merge that can succeed would rewrite the file, so the unchanged-bytes check does not
        // apply.
        if (mergeable) continue;
        EXPECT_FALSE(Merge(file, Keys(5, 3, 2), true)) << what;
        EXPECT_EQ(FileBytes(QString::fromStdString(file)), bytes) << what;
    }

    // Every truncation and a few hundred seeded mutations: no crash, no partial replacement.
    std::mt19937 rng(39);
    // Steps byte by byte through the first 64 and the last 400 or so bytes, where the first record
    // and the footer lie, and by 37 between to keep the run short.
    for (size_t cut = 0; cut < n; cut += (cut < 64 || n - cut < 400) ? 1 : 37) {
        const Bytes bytes(original.begin(), original.begin() + static_cast<long>(cut));
        const std::string file = Path("cut.bin");
        WriteBytes(QString::fromStdString(file), bytes);
        // The result is ignored because a cut file may or may not yield a record; the calls only
        // have to return.
        for (int k : {0, 7, 39}) (void)Find(file, k);
        // A merge may succeed here; only a failed one is held to leaving the file as it was.
        if (!Merge(file, Keys(5, 2, 2), true)) {
            EXPECT_EQ(FileBytes(QString::fromStdString(file)), bytes) << cut;
        }
    }
    for (int round = 0; round < 300; ++round) {
        Bytes bytes = original;
        const int edits = 1 + static_cast<int>(rng() % 4);
        // The fixed seed makes the edits the same on each run, so the round number printed on
        // failure is enough to find the case again.
        for (int e = 0; e < edits; ++e) bytes[rng() % n] = static_cast<uint8_t>(rng());
        const std::string file = Path("mut.bin");
        WriteBytes(QString::fromStdString(file), bytes);
        for (int k = 0; k < 40; k += 3) {
            const auto p = Find(file, k);
            if (p) {
                // A changed payload byte cannot be recognized, so the contents are not compared,
                // only that the length stays within the file.
                EXPECT_LE(p->size(), n);
            }
        }
        if (!Merge(file, Keys(5, 2, 2), round % 2 == 0)) {
            EXPECT_EQ(FileBytes(QString::fromStdString(file)), bytes) << round;
        }
    }
    // A damaged stream fails the merge too.
    Bytes stream = StreamBytes(Keys(0, 3, 1));
    Put<int32_t>(stream, 8, 0x7FFFFFFF);
    WriteBytes(QString::fromStdString(Path("s.bin")), stream);
    // Called directly because the Merge helper would write an intact stream of its own. The target
    // is the good file, so the failure can come only from the stream's first length.
    EXPECT_FALSE(MergeTilesIntoFile(good, Path("s.bin"), 20, 3, false, TileFooterKind::grid));
    EXPECT_EQ(FileBytes(QString::fromStdString(good)), original);
    EXPECT_TRUE(QDir(m_tmp.path()).isEmpty());
}

} // namespace
