/*
 * Finds, unpacks and decodes the tiles of a chart store. A two-level index turns level, row and
 * column into a record offset; the record at that offset is decompressed, and its bytes are
 * decoded into a StoreTileData. Decoding runs in a fixed order: grid, then chains, then the areas
 * that refer to chains by signed number, then the water mask and mesh derived from them. Areas
 * become either polygons or rings closed along the tile border. Nothing is kept between calls, and
 * damaged input ends as -1 or false because archive exceptions are caught in the public functions.
 */
#include "scenovar/data/store_reader.h"

#include "platform/archive.h"
#include "platform/random_access_file.h"
#include "scenovar/data/chart_texts.h"
#include "scenovar/data/tile_codec.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cmath>
#include <tuple>

namespace scenovar {

namespace {

// Largest tile coordinate, as chain points are stored in single bytes; a point with x or y at 0 or
// 255 lies on the border.
constexpr int kTileMaxUnit = 255;

// The chains of the stock runs 1 to 15: up to three steps each.
struct StockRun {
    int count;
    StorePoint steps[3];
};
// Indexed by run - 1. The order of steps matters: runs 7 and 8 end at the same point but pass
// through different ones.
constexpr StockRun kStockRuns[15] = {
    {2, {{1, 0}, {1, 0}}},
    {2, {{-1, 0}, {-1, 0}}},
    {2, {{0, -1}, {0, -1}}},
    {2, {{0, 1}, {0, 1}}},
    {3, {{1, 0}, {1, 0}, {1, 0}}},
    {3, {{-1, 0}, {-1, 0}, {-1, 0}}},
    {2, {{0, 1}, {-1, 0}}},
    {2, {{-1, 0}, {0, 1}}},
    {2, {{0, -1}, {1, 0}}},
    {2, {{1, 0}, {0, -1}}},
    {3, {{0, -1}, {0, -1}, {0, -1}}},
    {2, {{0, 1}, {1, 0}}},
    {3, {{0, 1}, {0, 1}, {0, 1}}},
    {2, {{1, 0}, {0, 1}}},
    {2, {{-1, 0}, {0, -1}}},
};

// Throws the same exception type that DecodeStoreTile catches, so a failed check at any depth
// gives up the whole tile.
[[noreturn]] void Damaged() {
    throw CArchiveException(CArchiveException::badFormat, "store tile");
}

// Maps 0..7 to itself and 8..15 to -8..-1, so 15 becomes -1.
int SignedNibble(int v) {
    return v >= 8 ? v - 16 : v;
}

// Position of a border point along its own edge, in the edge's direction.
int AlongEdge(int code, StorePoint p) {
    // The four directions join into one loop: (0, 255) to (0, 0), on to (255, 0), (255, 255) and
    // back to (0, 255). Ring distances and corner insertion both depend on this direction.
    switch (code) {
    case 1:
        return kTileMaxUnit - p.y; // x = 0, falling y
    case 2:
        return p.x; // y = 0, rising x
    case 3:
        return p.y; // x = 255, rising y
    case 4:
        return kTileMaxUnit - p.x; // y = 255, falling x
    default:
        return 0;
    }
}

// The corner where the given edge ends in the loop's direction, which is also where the next edge
// begins.
StorePoint EdgeCorner(int code) {
    switch (code) {
    case 1:
        return {0, 0};
    case 2:
        return {255, 0};
    case 3:
        return {255, 255};
    default:
        return {0, 255};
    }
}

int NextCode(int code) {
    return code == 4 ? 1 : code + 1;
}

// Compared by level first, then row, then column; the search in the top block relies on entries
// stored in ascending order of this key.
struct IndexKey {
    int level;
    uint32_t row, column;
    auto Tie() const { return std::tie(level, row, column); }
};

// The fields are read in stored order, 16 bytes in all including the two skipped ones.
StoreIndexEntry ReadIndexEntry(CArchive& ar) {
    StoreIndexEntry e;
    e.level = ar.ReadInt16();
    e.row = ar.ReadUInt32();
    e.column = ar.ReadUInt32();
    ar.Skip(2);
    e.value = ar.ReadUInt32();
    return e;
}

// Reads a count (int16) and up to 64 entries; false for a count outside 0..64 or a short block.
bool ReadIndexBlock(CArchive& ar, std::vector<StoreIndexEntry>* entries) {
    const int n = ar.ReadInt16();
    if (n < 0 || n > kStoreIndexMaxEntries) return false;
    // The whole block must be present before the old entries are cleared, so a failed read leaves
    // the caller's list as it was.
    if (ar.BytesLeft() < static_cast<uint64_t>(n) * kStoreIndexEntryBytes) return false;
    entries->clear();
    for (int i = 0; i < n; ++i) entries->push_back(ReadIndexEntry(ar));
    return true;
}

// The top entry whose block may hold the key (the one before the first greater key), or -1.
int TopEntryFor(const std::vector<StoreIndexEntry>& top, const IndexKey& want) {
    // With top keys A, B, C and a wanted key from B up to just before C, C is the first greater
    // one and 1 is returned. A key below A gives -1. The last entry only bounds the one before it;
    // its own block is not selected.
    for (size_t i = 0; i < top.size(); ++i) {
        const IndexKey k{top[i].level, top[i].row, top[i].column};
        if (k.Tie() > want.Tie()) return static_cast<int>(i) - 1;
    }
    return -1; // no greater key: the tile is absent
}

// The value is widened to 64 bits, so a large unsigned offset cannot be mistaken for the -1 that
// means absent.
int64_t MatchIn(const std::vector<StoreIndexEntry>& block, const IndexKey& want) {
    for (const StoreIndexEntry& e : block) {
        const IndexKey k{e.level, e.row, e.column};
        if (k.Tie() == want.Tie()) return e.value;
    }
    return -1;
}

// Sizes of the largest possible top part and block; reading this much at once covers any valid
// entry count.
constexpr size_t kTopBytes = kStoreIndexTopOffset + kStoreIndexMaxEntries * kStoreIndexEntryBytes;
constexpr size_t kBlockBytes = 2 + kStoreIndexMaxEntries * kStoreIndexEntryBytes;

bool ReadTop(const uint8_t* bytes, size_t size, std::vector<StoreIndexEntry>* top) {
    CArchive ar(bytes, size);
    ar.Skip(8); // header word and two values, not interpreted
    return ReadIndexBlock(ar, top);
}

} // namespace

// The result is in eighths of the symbol's depth unit. A single depth of 5 gives 40 with kind 1; a
// range of 5 to 10 gives 4 * 15 = 60, eight times its mean, with kind 2. An unknown code gives -1
// with kind 0.
int AreaCodeDepth(int source, uint32_t code, int* kind) {
    *kind = 0;
    int from = 0, to = 0;
    // The range check comes first because the code is narrowed to int for the lookup.
    if (code > static_cast<uint32_t>(INT_MAX) ||
        !LookupSymbol(source, static_cast<int>(code), &from, &to))
        return -1;
    if (to == 0) {
        *kind = 1;
        return from < 0 ? 0 : 8 * from;
    }
    *kind = 2;
    return to < 0 ? 4 * from : 4 * (from + to);
}

// Continues from the last point, each step adding to the previous one; an empty list has no point
// to start from and is refused unchanged, as is a run outside 1..15.
bool AppendStockRun(int run, std::vector<StorePoint>* points) {
    if (run < 1 || run > 15 || points->empty()) return false;
    const StockRun& r = kStockRuns[run - 1];
    StorePoint p = points->back();
    for (int i = 0; i < r.count; ++i) {
        const StorePoint s = r.steps[i];
        p.x += s.x;
        p.y += s.y;
        points->push_back(p);
    }
    return true;
}

// The x tests come first, so corners belong to edge 1 or 3: (0, 0) and (0, 255) give 1, (255, 0)
// and (255, 255) give 3. Zero means an inner point.
int BorderEdgeCode(StorePoint p) {
    if (p.x == 0) return 1;
    if (p.x == kTileMaxUnit) return 3;
    if (p.y == 0) return 2;
    if (p.y == kTileMaxUnit) return 4;
    return 0;
}

// Distance from a to b in the loop's direction only, so swapping the arguments generally changes
// it. From (0, 100) to (50, 0): 100 remain on edge 1 and 50 are walked on edge 2, giving 150.
int AreaRingDistance(StorePoint a, StorePoint b) {
    const int ca = BorderEdgeCode(a), cb = BorderEdgeCode(b);
    if (ca == 0 || cb == 0) return kStoreNoBorder;
    if (ca == cb) {
        // On a shared edge, a target behind the start is reached only after a full loop, so the
        // loop length is added.
        const int d = AlongEdge(cb, b) - AlongEdge(ca, a);
        return d < 0 ? d + kStoreBorderLoop : d;
    }
    int d = kTileMaxUnit - AlongEdge(ca, a);
    // Each edge passed completely between the two adds its full length.
    for (int c = NextCode(ca); c != cb; c = NextCode(c)) d += kTileMaxUnit;
    return d + AlongEdge(cb, b);
}

// Extends the ring from its last point along the border to whichever comes first, its own start or
// the next chain's. True means the ring is closed. False means the caller should go on with the
// next chain, or that the ring is empty or ends inside the tile and was left unchanged.
bool CloseAreaAlongBorder(std::vector<StorePoint>* ring, StorePoint nextStart,
                          StorePoint ringStart) {
    if (ring->empty()) return false;
    const StorePoint last = ring->back();
    const int lastCode = BorderEdgeCode(last);
    if (lastCode == 0) return false;
    // The start is already the last point, so it is not added again.
    if (last == ringStart) return true;
    const bool toStart = AreaRingDistance(last, ringStart) < AreaRingDistance(last, nextStart) ||
                         nextStart == ringStart;
    const StorePoint target = toStart ? ringStart : nextStart;
    const int targetCode = BorderEdgeCode(target);
    // An inner target has code 0, which NextCode does not produce, so the walk below would not
    // end.
    if (targetCode != 0) {
        for (int c = lastCode; c != targetCode; c = NextCode(c)) {
            const StorePoint corner = EdgeCorner(c);
            // From (0, 100) to (255, 30) this adds (0, 0) and (255, 0). A corner equal to either
            // end is left out to avoid a repeated point.
            if (corner != last && corner != target) ring->push_back(corner);
        }
    }
    // The corners stay in the ring; the caller appends the next chain right after them.
    if (!toStart) return false;
    ring->push_back(ringStart);
    return true;
}

namespace {

// A chain as a reference names it: walked backwards for a negative reference.
std::vector<StorePoint> Oriented(int reference,
                                 const std::vector<std::vector<StorePoint>>& chains) {
    // References count from 1 and their sign gives the direction, so zero is not valid;
    // DecodeStoreTile rejects it, and numbers beyond the chain list, beforehand. The chain is
    // copied, as several areas may use it in different directions.
    std::vector<StorePoint> pts = chains[static_cast<size_t>(std::abs(reference) - 1)];
    if (reference < 0) std::reverse(pts.begin(), pts.end());
    return pts;
}

// The last point in the reference's direction, found without copying the chain. The chain must not
// be empty.
StorePoint EndOf(int reference, const std::vector<std::vector<StorePoint>>& chains) {
    const auto& c = chains[static_cast<size_t>(std::abs(reference) - 1)];
    return reference < 0 ? c.front() : c.back();
}

StorePoint StartOf(int reference, const std::vector<std::vector<StorePoint>>& chains) {
    const auto& c = chains[static_cast<size_t>(std::abs(reference) - 1)];
    return reference < 0 ? c.back() : c.front();
}

} // namespace

// Greedy ordering: the first non-empty chain stays first, then the chain whose start comes soonest
// along the border after the current end is taken each time. On equal distances the earlier
// reference wins, so the result depends on the stored order.
std::vector<int> OrderAreaChains(const std::vector<int>& references,
                                 const std::vector<std::vector<StorePoint>>& chains) {
    std::vector<int> order;
    // Empty chains cannot be joined; they are left out.
    std::vector<int> left;
    for (int r : references)
        if (!chains[static_cast<size_t>(std::abs(r) - 1)].empty()) left.push_back(r);
    if (left.empty()) return order;
    order.push_back(left.front());
    left.erase(left.begin());
    while (!left.empty()) {
        const StorePoint end = EndOf(order.back(), chains);
        size_t best = 0;
        int bestDistance = INT_MAX;
        for (size_t i = 0; i < left.size(); ++i) {
            const int d = AreaRingDistance(end, StartOf(left[i], chains));
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        order.push_back(left[best]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(best));
    }
    return order;
}

// Spreads 0..255 over the tile's sixteenth-cell units: 0 gives -8, 128 gives 2048 and 255 gives
// 4087.94, rounded to 4088. The clamp keeps the cast to 16 bits in range for other input.
int16_t PackStoreCoordinate(int u) {
    const double v = 16.0 * (u - 0.5 + u / 256.0);
    return static_cast<int16_t>(std::clamp(std::round(v), -32768.0, 32767.0));
}

// Uses the mark left by PolygonStore::Add, so it must run after the areas are stored: -1 means
// areas without any zero value and fills the whole tile, -2 gives no water, and otherwise the
// positive grid cells decide.
void BuildStoreWaterMask(StoreTileData* t) {
    t->water.clear();
    if (t->waterMark == -1) {
        t->water.push_back({0, 0, kStoreTileUnits, kStoreTileUnits});
        return;
    }
    if (t->waterMark == -2 || t->grid.empty()) return;
    // A cell reaches 8 units to each side of its centre at 16 * c; the upper limit is cut at the
    // tile size.
    auto edge = [](int c, int side) {
        return static_cast<int16_t>(std::min(16 * c + side, kStoreTileUnits));
    };
    for (int r = 0; r < kStoreGridSide; ++r) {
        const int16_t* row = &t->grid[static_cast<size_t>(r) * kStoreGridSide];
        for (int c = 0; c < kStoreGridSide;) {
            if (row[c] <= 0) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < kStoreGridSide && row[c] > 0) ++c;
            // One rectangle per unbroken run in a row. Columns 3 to 5 of row 2 give 40, 24, 88,
            // 40.
            t->water.push_back({edge(start, -8), edge(r, -8), edge(c - 1, 8), edge(r, 8)});
        }
    }
}

// Writes two triangles per grid square as indices into the grid, row by row. An empty grid leaves
// an empty mesh.
void BuildStoreTerrainMesh(StoreTileData* t) {
    t->mesh.clear();
    if (t->grid.empty()) return;
    const int16_t* g = t->grid.data();
    t->mesh.reserve(static_cast<size_t>(256) * 256 * 6);
    for (int j = 0; j < kStoreGridSide - 1; ++j) {
        const int16_t* row = g + j * kStoreGridSide;
        const int16_t* next = row + kStoreGridSide;
        for (int i = 0; i < kStoreGridSide - 1; ++i) {
            if (row[i] < -999) break; // the row ends at its first cell without ground
            // A missing value at another corner skips only this square, while one at the square's
            // first corner ends the row above.
            if (row[i + 1] <= -1000 || next[i] <= -1000 || next[i + 1] <= -1000) continue;
            const uint32_t a = static_cast<uint32_t>(j * kStoreGridSide + i);
            const uint32_t b = a + 1, c = a + kStoreGridSide, d = c + 1;
            // Both triangles share the diagonal from b to c and turn the same way.
            t->mesh.insert(t->mesh.end(), {a, b, c, b, d, c});
        }
    }
}

// -- files --------------------------------------------------------------------------------------

int64_t FindStoreOffset(const uint8_t* bytes, size_t size, int level, uint32_t row,
                        uint32_t column) {
    // Looks up an index held in memory: the top block narrows the key to one block, which is then
    // searched for an exact match. Each failure, including a short block, gives -1.
    const IndexKey want{level, row, column};
    try {
        std::vector<StoreIndexEntry> top, block;
        if (!ReadTop(bytes, size, &top)) return -1;
        const int at = TopEntryFor(top, want);
        if (at < 0) return -1;
        const uint32_t offset = top[static_cast<size_t>(at)].value;
        // Checked before the offset is used for pointer arithmetic and for the remaining size.
        if (offset >= size) return -1;
        CArchive ar(bytes + offset, size - offset);
        if (!ReadIndexBlock(ar, &block)) return -1;
        return MatchIn(block, want);
    } catch (const CArchiveException&) {
        return -1;
    }
}

// The same search as FindStoreOffset, but reading only the top part and one block from the file
// instead of the whole index.
int64_t ReadStoreIndex(const std::string& indexPath, int level, uint32_t row, uint32_t column) {
    platform::RandomAccessFile file;
    if (!file.Open(indexPath)) return -1;
    const IndexKey want{level, row, column};
    try {
        std::vector<uint8_t> head(kTopBytes);
        // Shrunk to the bytes really read, so that a short file fails the length checks instead of
        // being parsed as zeros.
        head.resize(file.ReadAt(0, head.data(), head.size()));
        std::vector<StoreIndexEntry> top, block;
        if (!ReadTop(head.data(), head.size(), &top)) return -1;
        const int at = TopEntryFor(top, want);
        if (at < 0) return -1;
        const int64_t offset = top[static_cast<size_t>(at)].value;
        if (offset >= file.Size()) return -1;
        std::vector<uint8_t> bytes(kBlockBytes);
        bytes.resize(file.ReadAt(offset, bytes.data(), bytes.size()));
        CArchive ar(bytes.data(), bytes.size());
        if (!ReadIndexBlock(ar, &block)) return -1;
        return MatchIn(block, want);
    } catch (const CArchiveException&) {
        return -1;
    }
}

// Returns the decoded size, or 0 for a missing or empty buffer; ReadRecord compares it with the
// length stored in the record.
size_t DecompressStoreRecord(uint8_t* dst, size_t capacity, const uint8_t* src, size_t length) {
    if (!dst || !src || length == 0 || capacity == 0) return 0;
    return LzoDecompressChecked(src, length, dst, capacity);
}

namespace {

// The record at `offset` of a data file of `fileSize` bytes, read through `readAt`.
template <typename ReadAt>
bool ReadRecord(int64_t fileSize, const ReadAt& readAt, int64_t offset, size_t capacity,
                std::vector<uint8_t>* decoded) {
    decoded->clear();
    // Written as a subtraction so that a large offset cannot overflow; a file under 8 bytes makes
    // the limit negative and is refused too.
    if (offset < 0 || offset > fileSize - 8) return false;
    uint8_t head[8];
    if (readAt(offset, head, sizeof head) != sizeof head) return false;
    CArchive ar(head, sizeof head);
    const uint32_t packed = ar.ReadUInt32();
    const uint32_t length = ar.ReadUInt32();
    // Both sizes are checked before they are used for allocation: the decoded length must cover a
    // tile header and stay within the capacity, and the packed data must fit in the rest of the
    // file.
    if (length < static_cast<uint32_t>(kStoreTileHeaderBytes) || length > capacity) return false;
    if (packed == 0 || packed > static_cast<uint64_t>(fileSize - offset - 8)) return false;
    std::vector<uint8_t> src(packed);
    if (readAt(offset + 8, src.data(), packed) != packed) return false;
    decoded->resize(length);
    // A record that decodes to fewer bytes than it declares is rejected whole.
    if (DecompressStoreRecord(decoded->data(), length, src.data(), packed) != length) {
        decoded->clear();
        return false;
    }
    return true;
}

} // namespace

bool ReadStoreRecord(const std::string& dataPath, int64_t offset, size_t capacity,
                     std::vector<uint8_t>* decoded) {
    decoded->clear();
    platform::RandomAccessFile file;
    if (!file.Open(dataPath)) return false;
    return ReadRecord(
        file.Size(), [&](int64_t at, void* dst, size_t n) { return file.ReadAt(at, dst, n); },
        offset, capacity, decoded);
}

bool ReadStoreRecordBytes(const uint8_t* bytes, size_t size, int64_t offset, size_t capacity,
                          std::vector<uint8_t>* decoded) {
    return ReadRecord(
        static_cast<int64_t>(size),
        [&](int64_t at, void* dst, size_t n) {
            // Mimics a file read: near the end it copies what is left and returns the shorter
            // count, which ReadRecord treats as failure.
            const size_t room = static_cast<size_t>(at) < size ? size - static_cast<size_t>(at) : 0;
            const size_t k = std::min(n, room);
            if (k) std::memcpy(dst, bytes + at, k);
            return k;
        },
        offset, capacity, decoded);
}

namespace {

// Offsets count from the end of the header. Areas fill the data up to areasEnd, extra bytes follow
// up to chainsStart, and the chains begin there.
struct StoredTileHeader {
    uint16_t areasEnd, chainsStart, gridOffset, chainCount, polygonCapacity, meshCount;
    uint32_t vertexCapacity, gridSize;
};

// Reads one chain from its body of `bytes` bytes.
void ReadChain(CArchive& ar, int n, std::vector<StorePoint>* pts) {
    // A positive n means that many absolute points, a negative one a first point followed by step
    // bytes until the body ends, and zero an empty chain. Steps may leave the tile; the caller
    // checks the coordinates afterwards.
    auto point = [&] {
        StorePoint p;
        p.x = ar.ReadUInt8();
        p.y = ar.ReadUInt8();
        return p;
    };
    if (n == 0) return;
    if (n > 0) {
        if (ar.BytesLeft() < static_cast<uint64_t>(n) * 2) Damaged();
        for (int i = 0; i < n; ++i) pts->push_back(point());
        return;
    }
    pts->push_back(point());
    while (ar.BytesLeft() > 0) {
        const uint8_t step = ar.ReadUInt8();
        // The low half is x and the high half y: 0x1F moves by (-1, +1).
        const int dx = SignedNibble(step & 15), dy = SignedNibble(step >> 4);
        // An x step of -8 is an escape. 0x88 is followed by a new absolute point; with any other
        // high half it names a stock run, where dy from 7 down to -7 selects runs 1 to 15. 0x38
        // has dy 3 and so run 5, three steps to the right.
        if (dx == -8 && dy == -8) {
            pts->push_back(point());
        } else if (dx == -8) {
            AppendStockRun(8 - dy, pts);
        } else {
            pts->push_back({pts->back().x + dx, pts->back().y + dy});
        }
    }
}

// Appends polygons to the tile within the capacities its header declares, and keeps the tile's
// water mark, greatest depth and optionally its grid up to date. The depth lookup is held by
// reference and must outlive the store.
class PolygonStore {
public:
    PolygonStore(StoreTileData* tile, const StoredTileHeader& h, const AreaDepthLookup& depthOf,
                 bool writeGrid)
        : m_tile(tile), m_h(h), m_depthOf(depthOf), m_writeGrid(writeGrid) {}

    // False when the tile's capacities are exceeded.
    bool Add(const std::vector<StorePoint>& pts, uint32_t code, uint16_t flags) {
        // An area without points is accepted but takes up no polygon.
        if (pts.empty()) return true;
        if (m_tile->polygons.size() >= m_h.polygonCapacity) return false;
        // 24 bytes of the vertex capacity hold four vertices.
        if (m_tile->vertices.size() + pts.size() > static_cast<uint64_t>(m_h.vertexCapacity) * 4)
            return false;
        int kind = 0;
        // Without a lookup the value is -1, the same as AreaCodeDepth gives for an unknown code.
        const int value = m_depthOf ? m_depthOf(code, &kind) : -1;
        StorePolygon poly;
        poly.code = code;
        poly.group = flags & kAreaGroupMask;
        poly.value = value;
        poly.first = static_cast<int>(m_tile->vertices.size());
        poly.count = static_cast<int>(pts.size());
        // Depth counts downward, so the value is negated for z while the grid takes it doubled: 60
        // gives z -60 and a cell of 120.
        const int16_t z = static_cast<int16_t>(std::clamp(-value, -32768, 32767));
        for (const StorePoint& p : pts) {
            m_tile->vertices.push_back({PackStoreCoordinate(p.x), PackStoreCoordinate(p.y), z});
            if (m_writeGrid && !m_tile->grid.empty()) {
                // Grid rows run northward like the chain's y: the cell under the point.
                int16_t& cell = m_tile->grid[static_cast<size_t>(p.y) * kStoreGridSide +
                                             static_cast<size_t>(p.x)];
                const int16_t v = static_cast<int16_t>(std::clamp(2 * value, -32768, 32767));
                if (cell != v) cell = v;
            }
        }
        m_tile->polygons.push_back(poly);
        // A zero value sets the mark to 0 for good; other values only move it from -2 to -1. The
        // order of the areas therefore does not affect the result.
        if (value == 0)
            m_tile->waterMark = 0;
        else if (m_tile->waterMark == -2)
            m_tile->waterMark = -1;
        // Whole units: a value of 60 counts as 7.
        m_tile->maxDepth = std::max(m_tile->maxDepth, value / 8);
        return true;
    }

private:
    StoreTileData* m_tile;
    StoredTileHeader m_h;
    const AreaDepthLookup& m_depthOf;
    bool m_writeGrid;
};

// Joins a closed area's chains into rings closed along the tile border.
void JoinClosedArea(const std::vector<int>& refs,
                    const std::vector<std::vector<StorePoint>>& chains, StoreTileData* tile) {
    // Before each further chain is added, the ring is tested for closing ahead of it; a closed
    // ring is stored and the chain starts a new one, so one area can give several rings. The
    // ordering drops empty chains, so taking the front point is valid.
    const std::vector<int> order = OrderAreaChains(refs, chains);
    std::vector<StorePoint> ring;
    StorePoint start;
    bool closed = false;
    for (int r : order) {
        const std::vector<StorePoint> pts = Oriented(r, chains);
        if (!ring.empty() && !closed) {
            closed = CloseAreaAlongBorder(&ring, pts.front(), start);
            if (closed) {
                tile->closedRings.push_back(std::move(ring));
                // Clearing gives the moved-from vector a definite empty state, which the next test
                // relies on.
                ring.clear();
            }
        }
        if (ring.empty()) {
            start = pts.front();
            closed = false;
        }
        ring.insert(ring.end(), pts.begin(), pts.end());
    }
    if (ring.empty()) return;
    // Passing the start as the next start too forces closing. Only a ring ending inside the tile
    // returns false here, and it is closed by a straight line to its start.
    if (!CloseAreaAlongBorder(&ring, start, start)) ring.push_back(start);
    tile->closedRings.push_back(std::move(ring));
}

} // namespace

// Decodes into a local tile and moves it to the output only on success, so a failure leaves an
// empty tile rather than a partial one.
bool DecodeStoreTile(const uint8_t* bytes, size_t size, const AreaDepthLookup& depthOf, bool mesh,
                     bool writeGrid, StoreTileData* out) {
    *out = StoreTileData{};
    if (!bytes || size < static_cast<size_t>(kStoreTileHeaderBytes)) return false;
    try {
        CArchive ar(bytes, kStoreTileHeaderBytes);
        ar.Skip(4); // header word 0, not interpreted
        StoredTileHeader h;
        h.areasEnd = ar.ReadUInt16();
        h.chainsStart = ar.ReadUInt16();
        h.gridOffset = ar.ReadUInt16();
        h.chainCount = ar.ReadUInt16();
        h.polygonCapacity = ar.ReadUInt16();
        h.meshCount = ar.ReadUInt16();
        h.vertexCapacity = ar.ReadUInt32();
        h.gridSize = ar.ReadUInt32();
        const uint8_t* data = bytes + kStoreTileHeaderBytes;
        const size_t dataBytes = size - kStoreTileHeaderBytes;
        // These checks make the later pointer ranges valid; the grid sum is taken in 64 bits so
        // that it cannot wrap.
        if (h.areasEnd > h.chainsStart || h.chainsStart > dataBytes) Damaged();
        if (h.gridSize != 0 && static_cast<uint64_t>(h.gridOffset) + h.gridSize > dataBytes)
            Damaged();

        StoreTileData tile;
        tile.extra.assign(data + h.areasEnd, data + h.chainsStart);

        if (h.gridSize != 0) {
            CArchive g(data + h.gridOffset, h.gridSize);
            const int32_t base = g.ReadInt32();
            // One special base value marks 16-bit cells. Otherwise each cell is a byte added to
            // the base, so base 100 and byte 20 give 120, while byte 255 stands for -1.
            const bool wide = base == kStoreGridInt16Base;
            if (g.BytesLeft() < static_cast<uint64_t>(kStoreGridCells) * (wide ? 2 : 1)) Damaged();
            tile.grid.resize(kStoreGridCells);
            for (int16_t& v : tile.grid) {
                if (wide) {
                    v = g.ReadInt16();
                } else {
                    const uint8_t b = g.ReadUInt8();
                    v = b == 255 ? int16_t(-1) : static_cast<int16_t>(base + b);
                }
            }
        }

        // Chains, numbered from 1.
        std::vector<std::vector<StorePoint>> chains;
        {
            CArchive c(data + h.chainsStart, dataBytes - h.chainsStart);
            // Each chain takes at least 4 bytes, so the reservation is bounded by the data and not
            // by the declared count alone.
            chains.reserve(std::min<uint64_t>(h.chainCount, c.BytesLeft() / 4));
            for (int i = 0; i < h.chainCount; ++i) {
                const int skip = c.ReadInt16();
                const int n = c.ReadInt16();
                if (skip < 0 || static_cast<uint64_t>(skip) > c.BytesLeft()) Damaged();
                const size_t at = static_cast<size_t>(c.Position());
                // The chain gets an archive limited to its own bytes, so it cannot run into the
                // next one; the outer archive then moves on by the declared length, however much
                // was read.
                CArchive body(data + h.chainsStart + at, static_cast<size_t>(skip));
                std::vector<StorePoint> pts;
                ReadChain(body, n, &pts);
                // Later steps use these coordinates as grid indices and border positions, so one
                // point outside 0..255 rejects the tile.
                for (const StorePoint& p : pts)
                    if (p.x < 0 || p.x > kTileMaxUnit || p.y < 0 || p.y > kTileMaxUnit) Damaged();
                chains.push_back(std::move(pts));
                c.Skip(static_cast<size_t>(skip));
            }
        }

        // Areas.
        PolygonStore store(&tile, h, depthOf, writeGrid);
        CArchive a(data, h.areasEnd);
        while (a.BytesLeft() > 0) {
            const uint16_t flags = a.ReadUInt16();
            const uint32_t code = a.ReadUInt32();
            // Such an area consists of flags and code only; no count or references follow.
            if (flags & kAreaNothingMore) continue;
            const int count = (flags & kAreaWideCount) ? a.ReadUInt16() : a.ReadUInt8();
            std::vector<int> joined, all;
            for (int k = 0; k < count; ++k) {
                int r = (flags & kAreaWideReferences) ? a.ReadInt16() : a.ReadInt8();
                bool border = false;
                // The mark is added to the chain number away from zero, so removing it keeps the
                // sign and thus the direction.
                if (r > kStoreBorderMark) {
                    r -= kStoreBorderMark;
                    border = true;
                } else if (r < -kStoreBorderMark) {
                    r += kStoreBorderMark;
                    border = true;
                }
                // Establishes what Oriented, EndOf and StartOf need to index the chains.
                if (r == 0 || static_cast<size_t>(std::abs(r)) > chains.size()) Damaged();
                all.push_back(r);
                if (!border) joined.push_back(r);
            }
            const uint16_t form = flags & kAreaFormMask;
            // A closed area yields rings only, without a polygon or depth.
            if (form == kAreaFormClosed) {
                JoinClosedArea(joined, chains, &tile);
            } else if (form == kAreaFormEach) {
                // Here each reference becomes a polygon of its own, including the border-marked
                // ones that the other forms leave out.
                for (int r : all)
                    if (!store.Add(Oriented(r, chains), code, flags)) Damaged();
            } else {
                std::vector<StorePoint> line;
                // The chains are put end to end in stored order, without sorting or closing, as a
                // single polygon.
                for (int r : joined) {
                    const std::vector<StorePoint> pts = Oriented(r, chains);
                    line.insert(line.end(), pts.begin(), pts.end());
                }
                if (!store.Add(line, code, flags)) Damaged();
            }
        }
        tile.vertices.shrink_to_fit();
        // Must follow the areas, since they set the water mark and may overwrite grid cells that
        // the mask and mesh read.
        BuildStoreWaterMask(&tile);
        if (mesh) BuildStoreTerrainMesh(&tile);
        *out = std::move(tile);
        return true;
    } catch (const CArchiveException&) {}
    *out = StoreTileData{};
    return false;
}

} // namespace scenovar
