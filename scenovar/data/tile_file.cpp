/*
 * Reads and writes tile files: records in ascending key order, an index tree over them and a
 * fixed-size footer at the end. A read starts at the footer, goes down the tree to one record and
 * returns its payload, which stays compressed except in ReadChartTile. A merge gathers entries
 * from a stream of new records, and optionally from the old file, into one table sorted by key,
 * then writes data, index and footer to a new file and commits it. Throughout, a record's offset
 * is that of its key field, so the payload begins 8 bytes later. Level keys below 0 mark a world
 * grid that wraps in x.
 */
#include "scenovar/data/tile_file.h"

// Before any Qt header: the scene has a member named like a Qt keyword.
#include "scenovar/scene/BRVScene.h"

#include "platform/archive.h"
#include "platform/safe_file_writer.h"
#include "scenovar/data/tile_codec.h"
#include "scenovar/data/tile_index.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <span>

namespace scenovar {

// ---------------------------------------------------------------------------------------------
// Keys and bounds

int TileKeyAtPoint(const CurrentGridLevel& level, int64_t x, int64_t y, int* wrap) {
    // Cleared up front, so a caller never sees a stale value when the function returns -1 or the
    // level does not wrap.
    if (wrap) *wrap = 0;
    const int64_t columns = level.tileColumns;
    if (level.levelKey >= 0) {
        if (level.tileWidth <= 0 || level.tileHeight <= 0) return -1;
        // Division truncates toward zero: a point just west of the origin keys into column 0.
        const int64_t col = (x - level.originX) / level.tileWidth;
        const int64_t row = (y - level.originY) / level.tileHeight;
        if (col < 0 || row < 0 || col >= columns || row >= level.tileRows) return -1;
        const int64_t key = row * columns + col;
        // Keys are 32-bit in the files and in the callers, so a product that does not fit is
        // refused here instead of being cut short.
        return key > INT32_MAX ? -1 : static_cast<int>(key);
    }
    int64_t w = 0;
    if (x < 0 || x >= kMercatorWorld) {
        // Floor division for negative x, which plain division would round toward zero: x = -1
        // gives w = -1 and becomes kMercatorWorld - 1, while x = -kMercatorWorld also gives w = -1
        // and becomes 0.
        w = x >= 0 ? x / kMercatorWorld : -((-x - 1) / kMercatorWorld + 1);
        x -= w * kMercatorWorld;
    }
    if (wrap) *wrap = static_cast<int>(w);
    // Only x wraps round the world; a y outside the square has no tile. The wrap count has already
    // been stored by then.
    if (y < 0 || y >= kMercatorWorld) return -1;
    // The shift is the mathematical remainder, so a level key below -20 still shifts 0..31.
    const int shift = ((level.levelKey + 20) % 32 + 32) % 32;
    // d is the size of one cell in base units and a tile is 256 cells. Level key -20 gives shift
    // 0, d = 2 and tiles of 512 units; -19 gives d = 4 and tiles of 1024.
    const int64_t d = int64_t(2) << shift;
    const int64_t key = (y / d / 256) * columns + (x / d / 256);
    return key < 0 || key > INT32_MAX ? -1 : static_cast<int>(key);
}

// The inverse of TileKeyAtPoint: splits the key into row and column by the column count and
// returns west, south, east, north. The row is not compared with tileRows, so a key past the last
// row still yields a box.
bool TileBounds(const CurrentGridLevel& level, int key, int wrap, int64_t box[4]) {
    if (level.tileColumns <= 0 || key < 0) return false;
    const int64_t row = key / level.tileColumns, col = key % level.tileColumns;
    box[0] = level.originX + col * level.tileWidth;
    // Moves the box into the copy of the world the point came from, using the wrap count
    // TileKeyAtPoint gave. Levels with a key of 0 or more ignore wrap.
    if (level.levelKey < 0) box[0] += int64_t(wrap) * kMercatorWorld;
    box[2] = box[0] + level.tileWidth;
    box[1] = level.originY + row * level.tileHeight;
    box[3] = box[1] + level.tileHeight;
    return true;
}

// No separator is put between folder and prefix, so folder must already end in one: "t/", "p", 80
// and 'A' give "t/p80A.bin".
std::string TileFileName(const char* folder, const char* prefix, int levelId, char letter) {
    return std::string(folder) + prefix + std::to_string(levelId) + letter + ".bin";
}

std::string ContourTextFileName(const char* folder, const char* prefix, char letter) {
    return std::string(folder) + prefix + "ctext" + letter + ".bin";
}

CurrentGridLevel LevelFromDef(const BRVGridDef& def) {
    CurrentGridLevel c;
    c.levelKey = def.levelId;
    c.originX = def.originX;
    c.originY = def.originY;
    c.tileWidth = def.tileWidth;
    c.tileHeight = def.tileHeight;
    c.tileColumns = def.tileColumns;
    c.tileRows = def.tileRows;
    c.maxX = def.maxX;
    c.maxY = def.maxY;
    c.scale = def.scale;
    return c;
}

// ---------------------------------------------------------------------------------------------
// File layer

TileFileIoStats& TileFileIo() {
    // One set of counters for the whole process, shared by the readers, which count opens and
    // reads, and by the writer, which also takes its byte limit from here.
    static TileFileIoStats stats;
    return stats;
}

bool TileFileReader::Open(const std::string& path, bool* missing) {
    ++TileFileIo().opens;
    // Blocks are identified by their start offset alone, so those left from a previously opened
    // file would be served as data of the new one.
    m_blocks.clear();
    m_nextBlock = 0;
    return m_file.Open(path, missing);
}

// Returns the block beginning at start, reading it on a miss. Slots are reused in rotation, so the
// pointer holds only until the next call. A block at the end of the file has a length below
// kBlockBytes.
const TileFileReader::Block* TileFileReader::CachedBlock(int64_t start) {
    for (const Block& b : m_blocks)
        if (b.start == start) return &b;
    if (m_blocks.size() < kCachedBlocks) m_blocks.emplace_back();
    // While the cache is still filling, m_nextBlock equals the index of the slot just added; once
    // it is full, it points at the oldest one.
    Block& b = m_blocks[m_nextBlock];
    m_nextBlock = (m_nextBlock + 1) % kCachedBlocks;
    b.bytes.resize(static_cast<size_t>(kBlockBytes));
    b.length = m_file.ReadAt(start, b.bytes.data(), b.bytes.size());
    b.start = start;
    return &b;
}

size_t TileFileReader::ReadAt(int64_t offset, void* dst, size_t n) {
    ++TileFileIo().reads;
    // Pieces within two blocks come from the cache; payloads and larger reads go to the file.
    if (offset < 0 || n > static_cast<size_t>(kBlockBytes)) return m_file.ReadAt(offset, dst, n);
    auto* out = static_cast<uint8_t*>(dst);
    size_t done = 0;
    while (done < n) {
        const int64_t at = offset + static_cast<int64_t>(done);
        // Rounds down to a block boundary. As n is at most one block, the loop touches two blocks
        // at most.
        const int64_t start = at / kBlockBytes * kBlockBytes;
        const Block* b = CachedBlock(start);
        const size_t from = static_cast<size_t>(at - start);
        if (from >= b->length) break; // the end of the file
        const size_t take = std::min(n - done, b->length - from);
        std::memcpy(out + done, b->bytes.data() + from, take);
        done += take;
        // A short block is the last one, so asking for the next would only read past the end.
        if (b->length < static_cast<size_t>(kBlockBytes)) break;
    }
    return done;
}

// Decodes the footer from the last bytes of the file and fills *footer only when each check
// passes. The grid kind starts with the two cell counts, the records kind with a level id; the
// remaining four fields are the same.
bool TileFileReader::ReadFooter(TileFooterKind kind, TileFileFooter* footer) {
    const int bytes = FooterBytes(kind);
    if (Size() < bytes) return false;
    uint8_t raw[24];
    if (ReadAt(Size() - bytes, raw, bytes) != static_cast<size_t>(bytes)) return false;
    CArchive ar(raw, bytes);
    TileFileFooter f;
    if (kind == TileFooterKind::grid) {
        f.cellsAcross = ar.ReadInt32();
        f.cellsDown = ar.ReadInt32();
        // A stored 0 stands for the standard cell count; any other value has to equal it to pass
        // the check below.
        if (f.cellsAcross == 0) f.cellsAcross = kTileCellsAcross;
        if (f.cellsDown == 0) f.cellsDown = kTileCellsAcross;
    } else {
        f.levelId = ar.ReadInt32();
    }
    f.fanOut = ar.ReadInt32();
    f.depth = ar.ReadInt32();
    f.rootOffset = ar.ReadInt32();
    f.recordCount = ar.ReadInt32();
    // The tile buffers and node reads are sized by these: refuse what they cannot hold.
    if (f.cellsAcross != kTileCellsAcross || f.cellsDown != kTileCellsAcross) return false;
    if (f.fanOut < 1 || f.fanOut > kIndexFanOut) return false;
    if (f.depth < 1 || f.depth > kMaxIndexDepth) return false;
    // The root node has to start before the footer. Later code also uses rootOffset as the upper
    // limit of the record area.
    if (f.rootOffset < 0 || f.rootOffset >= Size() - bytes) return false;
    if (f.recordCount < 0) return false;
    *footer = f;
    return true;
}

// Goes down footer.depth index levels, at each taking the last entry whose key is not above the
// wanted one, then compares the key of the record reached. Returns false when the key is absent,
// the record is damaged or its payload is longer than maxLength.
bool TileFileReader::FindRecord(const TileFileFooter& footer, int32_t key,
                                std::vector<uint8_t>* payload, size_t maxLength) {
    // Sized for the largest fan-out plus one terminator pair; ReadFooter's limit on fanOut keeps
    // the read below within it.
    uint8_t node[(kIndexFanOut + 1) * 8];
    int64_t pos = footer.rootOffset;
    for (int level = 0; level < footer.depth; ++level) {
        // A node near the end of the data reads short; its terminator still ends it.
        const size_t got = ReadAt(pos, node, static_cast<size_t>(footer.fanOut) * 8 + 8);
        const int pairs = std::min<int>(static_cast<int>(got / 8), footer.fanOut);
        CArchive ar(node, got);
        int64_t remembered = -1;
        for (int i = 0; i < pairs; ++i) {
            const int32_t k = ar.ReadInt32();
            const int32_t offset = ar.ReadInt32();
            // With entries 10, 20 and 30, a search for 25 stops at 30 and follows the offset of
            // 20. A negative offset is the pair that ends a node.
            if (k > key || offset < 0) break;
            remembered = offset;
        }
        // The wanted key lies below the first key of the node, or the node is empty, as in a file
        // without records.
        if (remembered < 0) return false;
        // On upper levels this is the offset of a child node, on the last one that of a record's
        // key field.
        pos = remembered;
    }
    while (pos >= 0 && pos < Size()) {
        uint8_t head[8];
        if (ReadAt(pos, head, 8) != 8) return false;
        CArchive ar(head, 8);
        const int32_t k = ar.ReadInt32();
        const int32_t length = ar.ReadInt32();
        if (length < 0) return false;
        // Records are in ascending key order: past the wanted key it is not in the file. A
        // well-formed file ends the scan at the separator after the first record anyway; a
        // damaged one without separators would otherwise be walked to its end for every key.
        if (k > key) return false;
        if (k == key) {
            if (static_cast<uint64_t>(length) > maxLength ||
                static_cast<int64_t>(length) > Size() - pos - 8)
                return false;
            payload->resize(static_cast<size_t>(length));
            return ReadAt(pos + 8, payload->data(), payload->size()) == payload->size();
        }
        // Lands on the separator 0, -1 that follows a payload; read as key and length, its -1 ends
        // the search.
        pos += 8 + int64_t(length);
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Readers over a scene's source

namespace {

// The scene's current source, or null when the index is out of range or the source is not a folder
// of tiles. The callers treat null as nothing to read.
const BRVDataSource* SceneSource(BRVScene* scene) {
    if (!scene || scene->currentSource < 0 || scene->currentSource >= kMaxDataSources)
        return nullptr;
    const BRVDataSource& s = Sources().sources[scene->currentSource];
    return s.kind == kSourceTileFolder ? &s : nullptr;
}

// Limits the stored letter to the range 'A' to 'A' + kMaxTileIndexRecords - 1, so at least file A
// is tried even when the letter was never set.
char LastLetter(const BRVDataSource& s) {
    if (s.lastLetter < 'A') return 'A';
    return std::min<char>(s.lastLetter, 'A' + kMaxTileIndexRecords - 1);
}

// Finds the record in the level's lettered files; the payload and the footer it came with.
// Returns 0 found, -1 absent, 2 no tiles on the level.
int FindTilePayload(BRVScene* scene, int levelIndex, int key, std::vector<uint8_t>* payload) {
    const BRVDataSource* s = SceneSource(scene);
    if (!s || levelIndex < 0 || levelIndex >= kMaxGridLevels) return -1;
    // Has to come before the test of tileColumns, which reads the level that this call makes
    // current.
    SelectGridLevel(scene, levelIndex);
    if (scene->level.tileColumns == 0) return 2;
    const int levelId = s->levels[levelIndex].levelId;
    for (char letter = 'A'; letter <= LastLetter(*s); ++letter) {
        TileFileReader file;
        // A file that cannot be opened or has a bad footer is passed over and the next letter
        // tried, so the first readable file that holds the key supplies the tile.
        if (!file.Open(TileFileName(s->folder, s->prefix, levelId, letter))) continue;
        TileFileFooter footer;
        if (!file.ReadFooter(TileFooterKind::grid, &footer)) continue;
        // LZO's worst case for a record that fills the tile buffer bounds a payload.
        const size_t capacity = kTileCells + kTileRecordExtraBytes;
        if (file.FindRecord(footer, key, payload, capacity + capacity / 16 + 67)) return 0;
    }
    return -1;
}

} // namespace

// Finds the tile and decompresses it into record. Status is 0 when the tile was read or is simply
// absent, 1 when decompression failed and 2 when the level has no tiles, so false with status 0
// means no such tile.
bool ReadChartTile(BRVScene* scene, int levelIndex, int key, int* status,
                   std::vector<uint8_t>* record) {
    if (status) *status = 0;
    std::vector<uint8_t> payload;
    const int found = FindTilePayload(scene, levelIndex, key, &payload);
    if (found == 2 && status) *status = 2;
    if (found != 0) return false;
    const size_t capacity = kTileCells + kTileRecordExtraBytes;
    record->resize(capacity);
    const size_t n = DecompressTile(payload.data(), payload.size(), record->data(), capacity);
    if (n == 0) {
        ReportTileMessage("Param", "Decompress Tile 3172 failed ");
        if (status) *status = 1;
        record->clear();
        return false;
    }
    record->resize(n);
    return true;
}

// Like ReadChartTile, but hands over the payload still compressed and returns its length, 0 when
// there is none.
int ReadChartTileForMerge(BRVScene* scene, int levelIndex, int key, int* status,
                          std::vector<uint8_t>* payload) {
    if (status) *status = 0;
    payload->clear();
    const int found = FindTilePayload(scene, levelIndex, key, payload);
    if (found == 2 && status) *status = 2;
    if (found != 0) {
        payload->clear();
        return 0;
    }
    return static_cast<int>(payload->size());
}

// Contour texts live in a single file, letter A, with no level id in its name; levelIndex only
// selects the scene's level. Returns the payload length, or 0 with an empty payload.
int ReadContourTextRecord(BRVScene* scene, int levelIndex, int key, std::vector<uint8_t>* payload) {
    payload->clear();
    const BRVDataSource* s = SceneSource(scene);
    if (!s || levelIndex < 0 || levelIndex >= kMaxGridLevels) return 0;
    SelectGridLevel(scene, levelIndex);
    TileFileReader file;
    if (!file.Open(ContourTextFileName(s->folder, s->prefix, 'A'))) return 0;
    TileFileFooter footer;
    if (!file.ReadFooter(TileFooterKind::records, &footer)) return 0;
    if (!file.FindRecord(footer, key, payload, static_cast<size_t>(file.Size()))) {
        payload->clear();
        return 0;
    }
    return static_cast<int>(payload->size());
}

namespace {

// Walks the data area: separator, key, length, payload for each record. False when the area
// does not hold `count` records.
template <class Fn>
bool WalkRecords(TileFileReader& file, int64_t dataEnd, int32_t count, Fn&& fn) {
    int64_t pos = 0;
    for (int32_t i = 0; i < count; ++i) {
        uint8_t head[16];
        if (pos + 16 > dataEnd || file.ReadAt(pos, head, 16) != 16) return false;
        CArchive ar(head, 16);
        const int32_t sep0 = ar.ReadInt32(), sep1 = ar.ReadInt32();
        const int32_t key = ar.ReadInt32(), length = ar.ReadInt32();
        // The length is compared with what is left after the 16 header bytes, so a damaged value
        // cannot carry pos past dataEnd.
        if (sep0 != 0 || sep1 != -1 || length < 0 || length > dataEnd - pos - 16) return false;
        // Passes the offset of the key field, 8 bytes past the separator, which is the form
        // FindRecord and WriteMerged expect.
        fn(key, pos + 8, length);
        // The count ends the walk, not dataEnd: in a file with more than one index level, the
        // lower nodes also lie before the root.
        pos += 16 + int64_t(length);
    }
    return true;
}

} // namespace

// Unites the bounds of the tiles whose keys are in the file. The box starts inverted, minimum
// above maximum, and stays so when the file cannot be read or has no records.
bool ComputeTileFileExtent(const CurrentGridLevel& level, const std::string& path,
                           TileFooterKind kind, int32_t box[4]) {
    box[0] = box[1] = INT32_MAX;
    box[2] = box[3] = INT32_MIN;
    TileFileReader file;
    TileFileFooter footer;
    if (!file.Open(path) || !file.ReadFooter(kind, &footer)) return false;
    auto clamp32 = [](int64_t v) {
        // Bounds are 64-bit, but the index record stores 32-bit values, so they are limited, not
        // wrapped.
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    return WalkRecords(file, footer.rootOffset, footer.recordCount,
                       [&](int32_t key, int64_t, int32_t) {
                           int64_t b[4];
                           if (!TileBounds(level, key, 0, b)) return;
                           box[0] = std::min(box[0], clamp32(b[0]));
                           box[1] = std::min(box[1], clamp32(b[1]));
                           box[2] = std::max(box[2], clamp32(b[2]));
                           box[3] = std::max(box[3], clamp32(b[3]));
                       });
}

// Fills table with four values per rectangle, xmin, ymin, xmax, ymax, and returns the number of
// rectangles. Level index -2 selects the index of the contour texts.
int LoadLevelTileIndex(BRVScene* scene, int levelIndex, std::vector<int32_t>* table,
                       int* lastLevelRead) {
    const BRVDataSource* s = SceneSource(scene);
    if (!s) return 0;
    // Only the level index is compared, so the caller has to reset *lastLevelRead when the scene's
    // source changes.
    if (*lastLevelRead == levelIndex) return static_cast<int>(table->size() / 4);
    std::string path;
    if (levelIndex == -2) {
        path = ContourTextIndexFileName(s->folder, s->prefix);
    } else {
        if (levelIndex < 0 || levelIndex >= kMaxGridLevels) return 0;
        path = TileIndexFileName(s->folder, s->prefix, s->levels[levelIndex].levelId);
    }
    TileIndexRect rects[kMaxTileIndexRecords];
    const int count = ReadTileIndexRecords(path, rects);
    table->clear();
    for (int i = 0; i < count; ++i)
        table->insert(table->end(), {rects[i].xmin, rects[i].ymin, rects[i].xmax, rects[i].ymax});
    *lastLevelRead = levelIndex;
    return count;
}

// ---------------------------------------------------------------------------------------------
// Writers

bool InsertIndexEntry(std::vector<TileIndexEntry>& table, const TileIndexEntry& entry) {
    // Keys that arrive in ascending order, as those of an existing file do, are appended without a
    // search.
    if (table.empty() || table.back().key < entry.key) {
        table.push_back(entry);
        return true;
    }
    auto at = std::lower_bound(table.begin(), table.end(), entry.key,
                               [](const TileIndexEntry& e, int32_t k) { return e.key < k; });
    // The entry already in the table wins, so the order in which Merge enters its two sources
    // decides which one supplies a key found in both.
    if (at != table.end() && at->key == entry.key) return false;
    table.insert(at, entry);
    return true;
}

namespace {

// Buffered output of a new file through the safe writer: fields go through the archive into
// the buffer, which the file layer writes out.
class TileOutput {
public:
    explicit TileOutput(const std::string& path) : m_writer(QString::fromLocal8Bit(path.c_str())) {
        m_ok = m_writer.Open();
    }
    bool Ok() const { return m_ok; }
    // Counts the bytes handed in, including those still in the buffer, so it is the file offset of
    // the next byte and can be stored in the index before a flush.
    int64_t Position() const { return m_position; }

    void Ints(std::initializer_list<int32_t> values) {
        CArchive ar(m_buffer, CArchive::store);
        for (int32_t v : values) ar.WriteInt32(v);
        ar.Close();
        m_position += static_cast<int64_t>(values.size()) * 4;
        if (m_buffer.size() >= kChunk) Flush();
    }
    void Bytes(const uint8_t* data, size_t n) {
        m_buffer.insert(m_buffer.end(), data, data + n);
        m_position += static_cast<int64_t>(n);
        if (m_buffer.size() >= kChunk) Flush();
    }
    void Flush() {
        // After one failed write nothing more is written; the buffer is still emptied, and Commit
        // reports the failure at the end.
        if (m_ok) m_ok = WriteAll(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
    }
    bool Commit() {
        Flush();
        return m_ok && m_writer.Commit();
    }

private:
    static constexpr size_t kChunk = 1 << 20;

    bool WriteAll(const uint8_t* data, size_t n) {
        TileFileIoStats& io = TileFileIo();
        size_t part = n;
        // A limit of 0 or more makes writing fail after that many bytes in all. With a limit of
        // 100 and 80 bytes written, a request for 50 writes 20 and returns false.
        if (io.failWritesAfter >= 0)
            part = static_cast<size_t>(
                std::clamp<int64_t>(io.failWritesAfter - io.bytesWritten, 0, int64_t(n)));
        if (!platform::WriteAll(m_writer.Fd(), data, part)) return false;
        io.bytesWritten += static_cast<int64_t>(part);
        return part == n;
    }

    platform::SafeFileWriter m_writer;
    std::vector<uint8_t> m_buffer;
    int64_t m_position = 0;
    bool m_ok = false;
};

struct StreamEntry {
    int32_t key;
    int64_t offset; // of the key field
    int32_t length;
};

// Stream entries: levelKey, key, length, payload. False on a truncated or impossible entry.
bool ReadStream(TileFileReader& stream, int levelKey, std::vector<StreamEntry>* entries) {
    int64_t pos = 0;
    while (pos < stream.Size()) {
        uint8_t head[12];
        if (stream.ReadAt(pos, head, 12) != 12) return false;
        CArchive ar(head, 12);
        const int32_t level = ar.ReadInt32(), key = ar.ReadInt32(), length = ar.ReadInt32();
        if (length < 0 || length > stream.Size() - pos - 12) return false;
        // The stream may hold several levels; entries of the others are checked and skipped. pos +
        // 4 steps over the level field to the key, so stream entries have the same layout from
        // there on as records of a tile file.
        if (level == levelKey) entries->push_back({key, pos + 4, length});
        pos += 12 + int64_t(length);
    }
    return true;
}

// Deletes the stream file when Merge returns, whether it succeeded or not, so a failed merge
// cannot be repeated from the same stream.
class StreamRemover {
public:
    explicit StreamRemover(const std::string& path) : m_path(path) {}
    ~StreamRemover() {
        if (!m_path.empty()) platform::RemoveFile(m_path);
    }

private:
    std::string m_path;
};

// TileIndexEntry::source holds one of these and indexes the files array that Merge builds in the
// same order.
enum { kFromStream = 0, kFromExisting = 1 };

// Writes the records in table order, then the index from the bottom up, then the footer. The table
// must be sorted by key without duplicates, because FindRecord relies on that order. A false
// return leaves before Commit.
bool WriteMerged(const std::string& tilePath, const std::vector<TileIndexEntry>& table,
                 TileFileReader* files[2], int levelKey, TileFooterKind kind) {
    TileOutput out(tilePath);
    if (!out.Ok()) return false;
    std::vector<std::pair<int32_t, int64_t>> current, next;
    current.reserve(table.size());
    std::vector<uint8_t> payload;
    for (const TileIndexEntry& e : table) {
        out.Ints({0, -1});
        // Taken after the separator, so the index points at the key field.
        current.emplace_back(e.key, out.Position());
        out.Ints({e.key, e.length});
        payload.resize(static_cast<size_t>(e.length));
        // When the source is the old file, it is the one at tilePath, so it must stay readable
        // there until the output is committed.
        if (files[e.source]->ReadAt(e.offset + 8, payload.data(), payload.size()) != payload.size())
            return false;
        out.Bytes(payload.data(), payload.size());
    }
    out.Ints({0, -1});
    int depth = 0;
    int64_t root = 0;
    // Each pass writes one index level and collects the first key and offset of each node for the
    // level above. With a fan-out of 4, 10 records would give nodes of 4, 4 and 2, then a root of
    // 3 entries and depth 2. An empty table gives one node that is only a terminator.
    for (;;) {
        root = out.Position();
        next.clear();
        for (size_t i = 0; i < current.size(); ++i) {
            if (i % kIndexFanOut == 0) {
                if (i > 0) out.Ints({0, -1});
                next.emplace_back(current[i].first, out.Position());
            }
            // The cast may cut an offset beyond 32 bits, but the position check after the loop
            // then rejects the file before it is committed.
            out.Ints({current[i].first, static_cast<int32_t>(current[i].second)});
        }
        out.Ints({0, -1});
        ++depth;
        if (current.size() <= static_cast<size_t>(kIndexFanOut)) break;
        current.swap(next);
    }
    // Offsets are 32-bit in the file.
    if (out.Position() > INT32_MAX || depth > kMaxIndexDepth) return false;
    const int32_t count = static_cast<int32_t>(table.size());
    if (kind == TileFooterKind::grid)
        out.Ints({kTileCellsAcross, kTileCellsAcross, kIndexFanOut, depth,
                  static_cast<int32_t>(root), count});
    else
        out.Ints({std::abs(levelKey), kIndexFanOut, depth, static_cast<int32_t>(root), count});
    return out.Commit();
}

// Combines the stream's entries for levelKey with those of the old file if useExisting is set;
// without it the old file is not read and its records are dropped. keepExisting says which side
// wins for a key found in both.
bool Merge(const std::string& tilePath, const std::string& streamPath, int levelKey, int newRecords,
           bool useExisting, bool keepExisting, TileFooterKind kind) {
    // Declared before the readers, so it is destroyed after them and removes the file only when
    // they are gone.
    StreamRemover removeStream(streamPath);
    TileFileReader stream, existing;
    if (!stream.Open(streamPath)) return false;
    std::vector<StreamEntry> fresh;
    // newRecords is just a hint for the reservation, limited so that a wrong value cannot ask for
    // a huge block; the entries are counted by reading the stream.
    fresh.reserve(static_cast<size_t>(std::clamp(newRecords, 0, 1 << 20)));
    if (!ReadStream(stream, levelKey, &fresh)) return false;

    std::vector<TileIndexEntry> old;
    if (useExisting) {
        bool missing = false;
        if (existing.Open(tilePath, &missing)) {
            TileFileFooter footer;
            if (!existing.ReadFooter(kind, &footer)) return false;
            // Every record takes at least 16 bytes of the data area.
            if (footer.recordCount > footer.rootOffset / 16) return false;
            old.reserve(static_cast<size_t>(footer.recordCount));
            if (!WalkRecords(existing, footer.rootOffset, footer.recordCount,
                             [&](int32_t key, int64_t offset, int32_t length) {
                                 old.push_back({key, kFromExisting, offset, length});
                             }))
                return false;
        } else if (!missing) {
            // A file that is missing counts as empty, but one that exists and cannot be opened
            // stops the merge; going on would replace it and lose its records.
            return false;
        }
    }

    std::vector<TileIndexEntry> table;
    table.reserve(fresh.size() + old.size());
    auto enterFresh = [&] {
        for (const StreamEntry& e : fresh)
            InsertIndexEntry(table, {e.key, kFromStream, e.offset, e.length});
    };
    auto enterOld = [&] {
        for (const TileIndexEntry& e : old) InsertIndexEntry(table, e);
    };
    // The first entry for a key stays, so the side entered first wins. The same holds within the
    // stream: of two entries with one key, the earlier is used.
    if (keepExisting) {
        enterOld();
        enterFresh();
    } else {
        enterFresh();
        enterOld();
    }
    TileFileReader* files[2] = {&stream, &existing};
    return WriteMerged(tilePath, table, files, levelKey, kind);
}

} // namespace

bool MergeTilesIntoFile(const std::string& tilePath, const std::string& streamPath, int levelKey,
                        int newRecords, bool keepExisting, TileFooterKind kind) {
    return Merge(tilePath, streamPath, levelKey, newRecords, true, keepExisting, kind);
}

// Builds the file from the stream alone; whatever tilePath held before is replaced.
bool MergeGridTilesIntoFile(const std::string& tilePath, const std::string& streamPath,
                            int levelKey, int newRecords) {
    return Merge(tilePath, streamPath, levelKey, newRecords, false, false, TileFooterKind::grid);
}

// New records replace old ones with the same key, and the other old records are kept.
bool MergeRecordsIntoFile(const std::string& tilePath, const std::string& streamPath, int levelKey,
                          int newRecords) {
    return Merge(tilePath, streamPath, levelKey, newRecords, true, false, TileFooterKind::records);
}

namespace {

bool WriteIndexRecord(const std::string& path, const int32_t box[4]) {
    TileOutput out(path);
    if (!out.Ok()) return false;
    out.Ints({box[0], box[1], box[2], box[3]});
    return out.Commit();
}

const BRVGridDef* FindLevel(const BRVGridDef* levels, int count, int levelId) {
    for (int i = 0; i < count; ++i)
        if (levels[i].levelId == levelId) return &levels[i];
    return nullptr;
}

} // namespace

// Writes one extent record per level, halving the id from startId down to lowestId, and one for
// the contour texts if asked. A level without a definition ends the work with false, leaving the
// index files already written in place.
bool WriteTileIndexFiles(const char* folder, const char* prefix, const BRVGridDef* levels,
                         int levelCount, int startId, int lowestId, bool contourTexts) {
    // The file name functions join folder and prefix directly, so the separator is added here.
    const std::string base = std::string(folder) + "/";
    bool ok = true;
    for (int id = startId; id >= lowestId && id > 0; id /= 2) {
        const BRVGridDef* def = FindLevel(levels, levelCount, id);
        if (!def) return false;
        int32_t box[4];
        ComputeTileFileExtent(LevelFromDef(*def), TileFileName(base.c_str(), prefix, id, 'A'),
                              TileFooterKind::grid, box);
        // The write stands before ok in the expression, so later levels are still written after
        // one has failed.
        ok = WriteIndexRecord(TileIndexFileName(base.c_str(), prefix, id), box) && ok;
    }
    if (contourTexts) {
        // Contour text keys are turned into bounds with the grid of level 40, so that level has to
        // be defined.
        const BRVGridDef* def = FindLevel(levels, levelCount, 40);
        if (!def) return false;
        int32_t box[4];
        ComputeTileFileExtent(LevelFromDef(*def), ContourTextFileName(base.c_str(), prefix, 'A'),
                              TileFooterKind::records, box);
        ok = WriteIndexRecord(ContourTextIndexFileName(base.c_str(), prefix), box) && ok;
    }
    return ok;
}

bool WriteGridTileIndexFiles(const char* folder, const char* prefix, const BRVGridDef* levels,
                             int levelCount) {
    // Halving from 81920 reaches 5 after 14 steps, so 15 levels are written and each needs a
    // definition.
    return WriteTileIndexFiles(folder, prefix, levels, levelCount, 81920, 5, false);
}

} // namespace scenovar
