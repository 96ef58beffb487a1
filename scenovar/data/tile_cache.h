// The per-scene stores of decoded chart data: the cache of decoded tiles (a number of slots, each
// one decoded-tile buffer; a slot whose level index is 0 counts as free), the neighbour cache of
// direct reads, the record arena of the contour-text reader and the frame tile set of the legacy
// 2D frames (frame_tiles.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct BRVScene;

namespace scenovar {

constexpr size_t kTileCells = 256 * 256;
//! One decoded tile: header, then the decoded record, in W x H + 2,218 bytes.
constexpr size_t kDecodedTileBytes = kTileCells + 2218;
//! The header in front of the decoded record.
constexpr size_t kDecodedTileHeaderBytes = 1136;
//! Room for the decoded record behind the header.
constexpr size_t kDecodedRecordCapacity = kDecodedTileBytes - kDecodedTileHeaderBytes;
constexpr int kTilePaletteEntries = 256;
//! Slots lie this far apart, so that every slot's header is aligned.
constexpr size_t kTileSlotStride = (kDecodedTileBytes + 15) & ~size_t(15);

//! The header of a decoded tile buffer (in memory only). The palette copy holds the record's
//! entries as they are stored: blue, green, red, flag.
struct DecodedTileHeader {
    int32_t width = 0, height = 0;                                    // cells
    int32_t viewLeft = 0, viewTop = 0, viewWidth = 0, viewHeight = 0; // view pixels
    int32_t key = -1;
    int32_t levelIndex = 0;
    char letter = 0;
    int8_t wrap = 0;
    uint8_t reservedIndex[2] = {};
    uint32_t stamp = 0;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0; // bounds in base coordinates
    int64_t walkX = 0, walkY = 0;           // the walk position the tile was found at
    int32_t paletteCount = 0;               // highest palette index in use + 1
    uint8_t palette[kTilePaletteEntries][4] = {};
    uint8_t* cells = nullptr; // inside this buffer, row after row from the south
};
static_assert(sizeof(DecodedTileHeader) <= kDecodedTileHeaderBytes);

inline DecodedTileHeader* TileHeader(uint8_t* tile) {
    return reinterpret_cast<DecodedTileHeader*>(tile);
}
inline const DecodedTileHeader* TileHeader(const uint8_t* tile) {
    return reinterpret_cast<const DecodedTileHeader*>(tile);
}
//! The decoded record inside a tile buffer.
inline uint8_t* TileRecord(uint8_t* tile) {
    return tile + kDecodedTileHeaderBytes;
}

//! A new decoded-tile buffer (malloc, header zeroed, key -1); null when memory is short.
uint8_t* NewDecodedTile();
void FreeDecodedTile(uint8_t* tile);
//! Copies a whole tile buffer and points the copy's cells into the copy.
void CopyDecodedTile(uint8_t* to, const uint8_t* from);

struct TileStores; // neighbour cache, arena, frame tile set, walk and frame state (frame_tiles.h)

struct ChartTileCache {
    int baseSize = 0;
    int slotCount = 0;
    uint8_t* slotMemory = nullptr; // slotCount x kTileSlotStride, zeroed at allocation
    unsigned stamp = 0;
    TileStores* stores = nullptr; // made on first use, freed with the cache
    ChartTileCache() = default;
    ChartTileCache(const ChartTileCache&) = delete;
    ChartTileCache& operator=(const ChartTileCache&) = delete;
    ~ChartTileCache();
    uint8_t* Slot(int i) const { return slotMemory + static_cast<size_t>(i) * kTileSlotStride; }
};

//! The scene's further stores, made when first asked for; null only when memory is short.
TileStores* Stores(BRVScene* scene);

//! Marks every slot free and empties the record arena.
void ClearChartTileCache(BRVScene* scene);
//! When the count changes the slots are freed; new zeroed slots are allocated for a positive
//! count. A failed allocation leaves a count of 0 and returns false.
bool ResizeChartTileCache(BRVScene* scene, int slotCount);
void FreeChartTileCache(ChartTileCache& cache);

//! Stores a copy of the tile: the first free slot, else the least recently stamped one; the
//! copy is stamped with the cache's counter. Tiles of level index 0 are not kept (their slot
//! would read as free). The slot used, or -1.
int StoreCachedTile(BRVScene* scene, const uint8_t* tile);
//! The first slot holding (letter, level index, key, wrap), or null.
uint8_t* FindCachedTile(BRVScene* scene, char letter, int levelIndex, int key, int wrap);

// Neighbour cache: five tiles read directly. Slot 0 is never evicted once it holds a tile.
constexpr int kNeighbourSlots = 5;
//! Reads the tile (level index, key) of the scene's source and decodes it into a tile buffer.
//! With `useCache` the tile is looked up among and kept in the neighbour cache (the cache owns
//! it); without, the caller owns it (FreeDecodedTile). Status as ReadChartTile.
uint8_t* ReadDecodedTile(BRVScene* scene, int levelIndex, int key, int* status, bool useCache);

// Record arena of the contour-text reader: 2 MB of records, each a 32-bit length and that many
// bytes (rounded up to 4); a record's first 32-bit value is its key, the byte after it its
// letter.
constexpr size_t kArenaBytes = 2097152;
//! Appends the record; a negative length empties the arena. The arena is emptied first when the
//! record would pass its end. A record with n + 4 above 2 MB is refused (false).
bool StoreArenaRecord(BRVScene* scene, const uint8_t* bytes, int n);
//! A copy of the first record with the key and letter.
bool FindArenaRecord(BRVScene* scene, int32_t key, char letter, std::vector<uint8_t>* out);
//! The arena's fill position (for tests and the benchmark).
size_t ArenaFill(BRVScene* scene);

//! A cell's position in 1/64 base units: x0*64 + (x1*64 - x0*64) * column / width, likewise for
//! the row, rounded half away from zero.
void CellToBase64(const uint8_t* tile, int column, int row, int64_t* x, int64_t* y);
//! Counts the cells of each palette index: when the highest index in use is below 254 the two
//! reserved indexes are the next two after it, otherwise the two least used ones. Sets the
//! palette count (highest index in use + 1).
void ReserveTilePaletteIndexes(uint8_t* tile);

} // namespace scenovar
