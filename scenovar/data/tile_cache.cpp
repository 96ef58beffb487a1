/*
 * Builds decoded tile buffers and keeps them in the caches of a scene. TileFromRecord turns a raw
 * record into a buffer, fills its header, points `cells` into it and picks the reserved palette
 * indexes. ReadDecodedTile keeps such buffers in the neighbour cache, while StoreCachedTile copies
 * a tile into one of the fixed slots; both evict by stamps drawn from the one counter in
 * ChartTileCache. The record arena is a separate block that is filled front to back and wiped when
 * the next record does not fit.
 */
#include "scenovar/data/tile_cache.h"

// Before any Qt header: the scene has a member named like a Qt keyword.
#include "scenovar/scene/BRVScene.h"

#include "scenovar/data/frame_tiles.h"
#include "scenovar/data/tile_codec.h"
#include "scenovar/data/tile_file.h"
#include "scenovar/scene/geometry.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace scenovar {

// Only the header is initialised: the record bytes behind it are whatever malloc returned, and
// `cells` stays null until the caller sets it.
uint8_t* NewDecodedTile() {
    auto* tile = static_cast<uint8_t*>(std::malloc(kDecodedTileBytes));
    if (!tile) return nullptr;
    std::memset(tile, 0, kDecodedTileHeaderBytes);
    TileHeader(tile)->key = -1;
    return tile;
}

void FreeDecodedTile(uint8_t* tile) {
    std::free(tile);
}

void CopyDecodedTile(uint8_t* to, const uint8_t* from) {
    std::memcpy(to, from, kDecodedTileBytes);
    // The memcpy brought over a pointer into `from`, which would dangle once that buffer is freed
    // or reused.
    TileHeader(to)->cells = TileRecord(to) + kTileRecordCellsOffset;
}

TileStores::~TileStores() {
    for (uint8_t*& n : neighbours) {
        FreeDecodedTile(n);
        n = nullptr;
    }
    for (FrameTile& e : frameTiles)
        for (void*& b : e.buffers) std::free(b);
}

ChartTileCache::~ChartTileCache() {
    std::free(slotMemory);
    delete stores;
}

TileStores* Stores(BRVScene* scene) {
    ChartTileCache& cache = scene->tileCache;
    if (!cache.stores) cache.stores = new (std::nothrow) TileStores;
    return cache.stores;
}

void FreeChartTileCache(ChartTileCache& cache) {
    std::free(cache.slotMemory);
    cache.slotMemory = nullptr;
    cache.slotCount = 0;
}

void ClearChartTileCache(BRVScene* scene) {
    ChartTileCache& cache = scene->tileCache;
    // Zeroing a header sets its level index to 0, and that is what marks the slot free. The cells
    // behind it keep their old bytes, and the neighbour tiles are not touched.
    for (int i = 0; i < cache.slotCount; ++i)
        std::memset(cache.Slot(i), 0, kDecodedTileHeaderBytes);
    // StoreArenaRecord would create the stores, so it is called only when they exist.
    if (cache.stores) StoreArenaRecord(scene, nullptr, -1);
}

bool ResizeChartTileCache(BRVScene* scene, int slotCount) {
    ChartTileCache& cache = scene->tileCache;
    // An unchanged count keeps the slots and their tiles. A changed count drops them all, since
    // nothing is carried over.
    if (slotCount == cache.slotCount && (cache.slotMemory || slotCount <= 0)) return true;
    FreeChartTileCache(cache);
    if (slotCount <= 0) return true;
    cache.slotMemory =
        static_cast<uint8_t*>(std::calloc(static_cast<size_t>(slotCount), kTileSlotStride));
    if (!cache.slotMemory) return false;
    cache.slotCount = slotCount;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Tile cache

int StoreCachedTile(BRVScene* scene, const uint8_t* tile) {
    ChartTileCache& cache = scene->tileCache;
    if (cache.slotCount <= 0 || TileHeader(tile)->levelIndex == 0) return -1;
    int chosen = -1;
    for (int i = 0; i < cache.slotCount && chosen < 0; ++i)
        if (TileHeader(cache.Slot(i))->levelIndex == 0) chosen = i;
    // With no free slot the lowest stamp gives way. FindCachedTile leaves stamps alone, so tiles
    // age by when they were stored, not by when they were last found.
    if (chosen < 0) {
        chosen = 0;
        for (int i = 1; i < cache.slotCount; ++i)
            if (TileHeader(cache.Slot(i))->stamp < TileHeader(cache.Slot(chosen))->stamp)
                chosen = i;
    }
    uint8_t* slot = cache.Slot(chosen);
    CopyDecodedTile(slot, tile);
    TileHeader(slot)->stamp = cache.stamp++;
    return chosen;
}

uint8_t* FindCachedTile(BRVScene* scene, char letter, int levelIndex, int key, int wrap) {
    ChartTileCache& cache = scene->tileCache;
    if (levelIndex == 0) return nullptr; // such a slot reads as free
    for (int i = 0; i < cache.slotCount; ++i) {
        const DecodedTileHeader* h = TileHeader(cache.Slot(i));
        if (h->levelIndex == levelIndex && h->letter == letter && h->key == key && h->wrap == wrap)
            return cache.Slot(i);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Neighbour cache

namespace {

// A decoded record into a new tile buffer with its header filled for the scene's current level.
uint8_t* TileFromRecord(BRVScene* scene, int levelIndex, int key, int wrap,
                        const std::vector<uint8_t>& record) {
    uint8_t* tile = NewDecodedTile();
    if (!tile) return nullptr;
    // The capacity is 66,618 bytes, so a full record of 66,614 leaves 4 to clear. NewDecodedTile
    // does not zero this part, and after a short record the stray bytes would be taken for cells.
    const size_t n = std::min(record.size(), kDecodedRecordCapacity);
    std::memcpy(TileRecord(tile), record.data(), n);
    std::memset(TileRecord(tile) + n, 0, kDecodedRecordCapacity - n);
    DecodedTileHeader* h = TileHeader(tile);
    h->width = h->height = kTileCellsAcross;
    h->key = key;
    h->levelIndex = levelIndex;
    h->wrap = static_cast<int8_t>(wrap);
    int64_t box[4] = {};
    TileBounds(scene->level, key, wrap, box);
    h->x0 = static_cast<int32_t>(box[0]);
    h->y0 = static_cast<int32_t>(box[1]);
    h->x1 = static_cast<int32_t>(box[2]);
    h->y1 = static_cast<int32_t>(box[3]);
    std::memcpy(h->palette, TileRecord(tile) + kTileRecordPaletteOffset, sizeof h->palette);
    h->cells = TileRecord(tile) + kTileRecordCellsOffset;
    ReserveTilePaletteIndexes(tile);
    return tile;
}

} // namespace

// A pointer returned with `useCache` lasts only until a later cached read evicts its slot, so it
// must not be held across such reads. A hit gets a new stamp and so moves to the back of the
// eviction order.
uint8_t* ReadDecodedTile(BRVScene* scene, int levelIndex, int key, int* status, bool useCache) {
    TileStores* st = useCache ? Stores(scene) : nullptr;
    if (useCache && !st) return nullptr;
    if (st) {
        for (uint8_t* n : st->neighbours) {
            if (n && TileHeader(n)->levelIndex == levelIndex && TileHeader(n)->key == key) {
                TileHeader(n)->stamp = scene->tileCache.stamp++;
                if (status) *status = 0;
                return n;
            }
        }
    }
    std::vector<uint8_t> record;
    if (!ReadChartTile(scene, levelIndex, key, status, &record)) return nullptr;
    uint8_t* tile = TileFromRecord(scene, levelIndex, key, 0, record);
    if (!tile || !st) return tile;
    TileHeader(tile)->stamp = scene->tileCache.stamp++;
    int slot = -1;
    // Empty slots are filled first, beginning with slot 0. When all five are taken, slots 1 to 4
    // compete: with stamps 7, 3, 9 and 5 slot 2 is freed and reused.
    for (int i = st->neighbours[0] ? 1 : 0; i < kNeighbourSlots && slot < 0; ++i)
        if (!st->neighbours[i]) slot = i;
    if (slot < 0) {
        slot = 1;
        for (int i = 2; i < kNeighbourSlots; ++i)
            if (TileHeader(st->neighbours[i])->stamp < TileHeader(st->neighbours[slot])->stamp)
                slot = i;
        FreeDecodedTile(st->neighbours[slot]);
    }
    st->neighbours[slot] = tile;
    return tile;
}

// ---------------------------------------------------------------------------------------------
// Record arena

namespace {
uint32_t ReadLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
} // namespace

bool StoreArenaRecord(BRVScene* scene, const uint8_t* bytes, int n) {
    TileStores* st = Stores(scene);
    if (!st) return false;
    if (n < 0) {
        if (st->arena) std::memset(st->arena.get(), 0, kArenaBytes);
        st->arenaFill = 0;
        return true;
    }
    // Five bytes round up to 8 and take 12 with the length word. The rounded length is the one
    // stored, so that FindArenaRecord can step by it; its copy therefore includes the zero
    // padding.
    const size_t rounded = (static_cast<size_t>(n) + 3) & ~size_t(3);
    // A record the whole arena cannot hold is refused rather than written past its end.
    if (rounded + 4 > kArenaBytes) return false;
    if (!st->arena) {
        st->arena.reset(new (std::nothrow) uint8_t[kArenaBytes]());
        if (!st->arena) return false;
        st->arenaFill = 0;
    }
    // Resetting the fill position alone would not do: FindArenaRecord does not look at it but
    // walks until a zero length, and would run on into old records.
    if (st->arenaFill + 4 + rounded > kArenaBytes) {
        std::memset(st->arena.get(), 0, kArenaBytes);
        st->arenaFill = 0;
    }
    uint8_t* at = st->arena.get() + st->arenaFill;
    const uint32_t length = static_cast<uint32_t>(rounded);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(length >> (8 * i)); // little-endian
    if (n > 0) std::memcpy(at + 4, bytes, static_cast<size_t>(n));
    std::memset(at + 4 + n, 0, rounded - static_cast<size_t>(n));
    st->arenaFill += 4 + rounded;
    return true;
}

bool FindArenaRecord(BRVScene* scene, int32_t key, char letter, std::vector<uint8_t>* out) {
    TileStores* st = Stores(scene);
    if (!st || !st->arena) return false;
    const uint8_t* a = st->arena.get();
    size_t pos = 0;
    while (pos + 4 <= kArenaBytes) {
        const uint32_t length = ReadLe32(a + pos);
        if (length == 0 || pos + 4 + length > kArenaBytes) break;
        // Key and letter take 5 bytes, so a record stored with length 4 is stepped over.
        if (length >= 5) {
            const int32_t k = static_cast<int32_t>(ReadLe32(a + pos + 4));
            const char l = static_cast<char>(a[pos + 8]);
            if (k == key && l == letter) {
                out->assign(a + pos + 4, a + pos + 4 + length);
                return true;
            }
        }
        pos += 4 + length;
    }
    return false;
}

size_t ArenaFill(BRVScene* scene) {
    TileStores* st = Stores(scene);
    return st ? st->arenaFill : 0;
}

// ---------------------------------------------------------------------------------------------
// Cells and palette

void CellToBase64(const uint8_t* tile, int column, int row, int64_t* x, int64_t* y) {
    const DecodedTileHeader* h = TileHeader(tile);
    // Doubles keep the products clear of 32-bit overflow. With x0 = 1000, x1 = 1512 and a width of
    // 256, column 1 gives 64000 + 32768 / 256 = 64128. Column 256 gives the far edge.
    const double x0 = h->x0 * 64.0, x1 = h->x1 * 64.0, y0 = h->y0 * 64.0, y1 = h->y1 * 64.0;
    const double w = h->width > 0 ? h->width : kTileCellsAcross;
    const double hh = h->height > 0 ? h->height : kTileCellsAcross;
    *x = static_cast<int64_t>(std::llround(x0 + (x1 - x0) * column / w));
    *y = static_cast<int64_t>(std::llround(y0 + (y1 - y0) * row / hh));
}

// The cells are only counted, never rewritten, so in a tile with a full palette a reserved index
// may still be in use by some cells.
void ReserveTilePaletteIndexes(uint8_t* tile) {
    DecodedTileHeader* h = TileHeader(tile);
    uint32_t counts[kTilePaletteEntries] = {};
    const uint8_t* cells = h->cells ? h->cells : TileRecord(tile) + kTileRecordCellsOffset;
    const size_t n = static_cast<size_t>(kTileCellsAcross) * kTileCellsAcross;
    for (size_t i = 0; i < n; ++i) ++counts[cells[i]];
    int highest = 0;
    for (int i = kTilePaletteEntries - 1; i > 0; --i) {
        if (counts[i]) {
            highest = i;
            break;
        }
    }
    h->paletteCount = highest + 1;
    // A highest index of 253 reserves 254 and 255; from 254 on the second one would no longer fit
    // a byte.
    if (highest < 254) {
        h->reservedIndex[0] = static_cast<uint8_t>(highest + 1);
        h->reservedIndex[1] = static_cast<uint8_t>(highest + 2);
        return;
    }
    // One pass keeps counts[a] <= counts[b], the two smallest so far. The comparisons are strict,
    // so on a tie the index already held stays.
    int a = 0, b = 1;
    if (counts[b] < counts[a]) std::swap(a, b);
    for (int i = 2; i < kTilePaletteEntries; ++i) {
        if (counts[i] < counts[a]) {
            b = a;
            a = i;
        } else if (counts[i] < counts[b]) {
            b = i;
        }
    }
    h->reservedIndex[0] = static_cast<uint8_t>(a);
    h->reservedIndex[1] = static_cast<uint8_t>(b);
}

} // namespace scenovar
