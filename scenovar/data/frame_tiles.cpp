/*
 * Finds, decodes and keeps the tiles of a tile folder that a rotated view needs. PrepareViewTiles
 * compares the request with the previous one and, on a change, lets UpdateTileSet pick a grid
 * level; LoadViewTiles then walks that level's files, and ReadViewTile yields one tile per call. A
 * tile comes from the frame set, the decoded cache or the file, in that order. The scene's
 * TileStores holds the walk position, the open file and the frame set, so a scene has one walk at
 * a time: OpenViewWalk, ReadViewTile until false, CloseViewWalk.
 */
#include "scenovar/data/frame_tiles.h"

// Before any Qt header: the scene has a member named like a Qt keyword.
#include "scenovar/scene/BRVScene.h"

#include "platform/archive.h"
#include "scenovar/data/chart_texts.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/label_settings.h"
#include "scenovar/data/tile_codec.h"
#include "scenovar/data/tile_index.h"
#include "scenovar/scene/BRV3dCreateScene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace scenovar {

// One table for the whole program, built on the first call. Hooks are tested before use, so an
// unset one just skips its step.
TileTextureHooks& TextureHooks() {
    static TileTextureHooks hooks;
    return hooks;
}

FrameTileHooks& TileHooks() {
    static FrameTileHooks hooks;
    return hooks;
}

// The counters are shared by all scenes.
FrameTileStats& FrameStats() {
    static FrameTileStats stats;
    return stats;
}

// ---------------------------------------------------------------------------------------------
// View frame

void ViewFrame::SetRotation(double degrees) {
    cosR = std::cos(degrees * kPi / 180.0);
    sinR = std::sin(degrees * kPi / 180.0);
}

// Rotates the offset from the centre, then flips y, because base y grows upwards and view y
// downwards. At 90 degrees and 1 unit per pixel, a point 10 units above the centre lands 10 pixels
// to its right. unitsPerPixel must not be 0.
void ViewFrame::ToView(double x, double y, double* px, double* py) const {
    const double dx = x - centreX, dy = y - centreY;
    const double rx = dx * cosR + dy * sinR;
    const double ry = -dx * sinR + dy * cosR;
    *px = width / 2.0 + rx / unitsPerPixel;
    *py = height / 2.0 - ry / unitsPerPixel;
}

// Computes the upright box around the rotated view, as minimum x, minimum y, maximum x, maximum y.
// A 200 by 100 view at 1 unit per pixel has half extents 100 and 50; turned by 90 degrees they
// become about 50 and 100. Rounding goes outwards, so no edge is cut off.
void ViewFrame::Window(int64_t window[4], int64_t margin) const {
    const double hx = width / 2.0 * unitsPerPixel, hy = height / 2.0 * unitsPerPixel;
    const double ex = std::fabs(hx * cosR) + std::fabs(hy * sinR);
    const double ey = std::fabs(hx * sinR) + std::fabs(hy * cosR);
    window[0] = static_cast<int64_t>(std::floor(centreX - ex)) - margin;
    window[1] = static_cast<int64_t>(std::floor(centreY - ey)) - margin;
    window[2] = static_cast<int64_t>(std::ceil(centreX + ex)) + margin;
    window[3] = static_cast<int64_t>(std::ceil(centreY + ey)) + margin;
}

namespace {

// Null for a source number outside the table and for an entry that is not a tile folder; callers
// then load nothing.
const BRVDataSource* FrameSource(BRVScene* scene) {
    if (scene->currentSource < 0 || scene->currentSource >= kMaxDataSources) return nullptr;
    const BRVDataSource& s = Sources().sources[scene->currentSource];
    return s.kind == kSourceTileFolder ? &s : nullptr;
}

// Keeps the letter loop in range: an entry without a letter still gives file A, and the last
// letter stays within the number of index records.
char LastSourceLetter(const BRVDataSource& s) {
    if (s.lastLetter < 'A') return 'A';
    return std::min<char>(s.lastLetter, 'A' + kMaxTileIndexRecords - 1);
}

// Edges count as part of the box, so boxes that only touch overlap.
bool Overlaps(const int64_t a[4], const int64_t b[4]) {
    return a[0] <= b[2] && a[2] >= b[0] && a[1] <= b[3] && a[3] >= b[1];
}

// The level is stored plus one, so callers pass levelIndex + 1. The pointer leads into the frame
// set and must not be held across FreeTileMeshes.
FrameTile* FindFrameTile(TileStores& st, int levelPlusOne, int key, int wrap) {
    for (FrameTile& e : st.frameTiles)
        if (e.levelPlusOne == levelPlusOne && e.key == key && e.wrap == wrap) return &e;
    return nullptr;
}

} // namespace

// Descends the key index to the record of `key`. Returns 1 with the payload, or 0 with the
// smallest larger key met on the way in `next`, -1 if there was none. ReadViewTile uses that key
// to leap over gaps.
int FindRecordOrNext(TileFileReader& file, const TileFileFooter& footer, int32_t key,
                     std::vector<uint8_t>* payload, size_t maxLength, int32_t* next) {
    *next = -1;
    // The read below takes fanOut * 8 + 8 bytes, so footer.fanOut must not exceed kIndexFanOut.
    uint8_t node[(kIndexFanOut + 1) * 8];
    int64_t pos = footer.rootOffset;
    for (int level = 0; level < footer.depth; ++level) {
        const size_t got = file.ReadAt(pos, node, static_cast<size_t>(footer.fanOut) * 8 + 8);
        const int pairs = std::min<int>(static_cast<int>(got / 8), footer.fanOut);
        CArchive ar(node, got);
        int64_t remembered = -1;
        // Follows the last pair whose key is not above the wanted one. With keys 10, 20 and 30 and
        // a search for 25, the offset of 20 is followed and 30 becomes the candidate; a 27 in the
        // node below then replaces it.
        for (int i = 0; i < pairs; ++i) {
            const int32_t k = ar.ReadInt32();
            const int32_t offset = ar.ReadInt32();
            // A negative offset ends the used pairs of a node.
            if (offset < 0) break;
            if (k > key) {
                *next = k; // a deeper level's candidate is the closer one
                break;
            }
            remembered = offset;
        }
        // The wanted key lies before the first pair, or the node is empty; `next` already holds
        // that first key if there is one.
        if (remembered < 0) return 0;
        pos = remembered;
    }
    // A record is its key, its payload length and then the payload.
    uint8_t head[8];
    if (file.ReadAt(pos, head, 8) != 8) return 0;
    CArchive ar(head, 8);
    const int32_t k = ar.ReadInt32();
    const int32_t length = ar.ReadInt32();
    if (length < 0 || k != key) {
        // The record reached may itself lie beyond the wanted key and be nearer than the index
        // candidate.
        if (k > key && (*next < 0 || k < *next)) *next = k;
        return 0;
    }
    // A length over the caller's limit or past the end of the file counts as an absent record;
    // `next` stays valid, so a walk can go on behind it.
    if (static_cast<uint64_t>(length) > maxLength ||
        static_cast<int64_t>(length) > file.Size() - pos - 8)
        return 0;
    payload->resize(static_cast<size_t>(length));
    return file.ReadAt(pos + 8, payload->data(), payload->size()) == payload->size() ? 1 : 0;
}

// Moves one tile to the right, or to the start of the next row when that tile misses the window.
// False when the new row's first tile misses it too, which ends the walk. On success key, wrap and
// box describe the tile at x, y.
bool StepWalk(const CurrentGridLevel& L, const int64_t window[4], int64_t* x, int64_t* y, int* key,
              int* wrap, int64_t box[4]) {
    *x += L.tileWidth;
    *key = TileKeyAtPoint(L, *x, *y, wrap);
    if (*key >= 0 && TileBounds(L, *key, *wrap, box) && Overlaps(box, window)) return true;
    *x = window[0];
    *y += L.tileHeight;
    // A window may begin before the level's first tile; starting the row at the origin keeps it
    // from beginning at a point without a tile.
    if (L.levelKey >= 0) {
        *x = std::max<int64_t>(*x, L.originX);
        *y = std::max<int64_t>(*y, L.originY);
    }
    *key = TileKeyAtPoint(L, *x, *y, wrap);
    return *key >= 0 && TileBounds(L, *key, *wrap, box) && Overlaps(box, window);
}

// Sets the position so that the following StepWalk lands on tile `next`, or on the window's edge
// if that tile lies left of or below the window. StepWalk adds a tile width first, so one is taken
// off here: for a tile at 2048 with width 256, x becomes 1792. A tile to the right or above needs
// no case, since StepWalk then changes row or ends.
void JumpToKey(const CurrentGridLevel& L, const int64_t window[4], int32_t next, int wrap,
               int64_t* x, int64_t* y) {
    int64_t nb[4] = {};
    TileBounds(L, next, wrap, nb);
    if (nb[2] < window[0]) {
        *x = window[0];
        *y = nb[1];
    } else if (nb[3] < window[1]) {
        *x = window[0];
        *y = window[1];
    } else {
        *x = nb[0];
        *y = nb[1];
    }
    *x -= L.tileWidth;
}

namespace {

// The anchor is the corner x0, y1, the upper left one in an unrotated view. Width and height are
// the tile's own side lengths in pixels, not the extent of its rotated outline.
void PlaceInView(const TileStores& st, DecodedTileHeader* h) {
    double left, top, right, bottom;
    st.view.ToView(h->x0, h->y1, &left, &top);
    st.view.ToView(h->x1, h->y0, &right, &bottom);
    h->viewLeft = static_cast<int32_t>(std::lround(left));
    h->viewTop = static_cast<int32_t>(std::lround(top));
    h->viewWidth = static_cast<int32_t>(std::lround((h->x1 - h->x0) / st.view.unitsPerPixel));
    h->viewHeight = static_cast<int32_t>(std::lround((h->y1 - h->y0) / st.view.unitsPerPixel));
}

// Tile bounds are computed in 64 bits but the header keeps 32; values beyond that range stick at
// its ends instead of wrapping round.
int32_t Clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// View pixels a box of cells covers.
int CoverageOfBox(const ViewFrame& v, double x0, double y0, double x1, double y1, int w, int h) {
    if (w <= 0 || h <= 0) return 0;
    // The view is a rectangle, so four corners inside it mean the whole box is inside and no
    // sampling is needed.
    const double cx[4] = {x0, x1, x0, x1}, cy[4] = {y0, y0, y1, y1};
    bool allInside = true;
    for (int i = 0; i < 4 && allInside; ++i) {
        double px, py;
        v.ToView(cx[i], cy[i], &px, &py);
        allInside = px >= 0 && px <= v.width && py >= 0 && py <= v.height;
    }
    double cells = 0.0;
    if (allInside) {
        cells = double(w) * h;
    } else {
        const double sx = (x1 - x0) / w, sy = (y1 - y0) / h;
        for (int row = 0; row < h; ++row) {
            // Tests every fourth cell of a row and counts four cells for each hit, trading
            // accuracy for speed.
            for (int col = 0; col < w; col += 4) {
                double px, py;
                v.ToView(x0 + col * sx, y0 + row * sy, &px, &py);
                if (px >= 0 && px <= v.width + 1 && py >= 0 && py <= v.height + 1) cells += 4;
            }
        }
    }
    double ax, ay, bx, by;
    v.ToView(x0, y1, &ax, &ay);
    v.ToView(x1, y1, &bx, &by);
    const double edge = std::hypot(bx - ax, by - ay);
    // Converts cells to pixels through the drawn length of the top edge. A tile of 200 by 200
    // cells whose edge spans 400 pixels has ratio 0.5, so 40000 cells become 160000 pixels. The
    // added 1 makes even a tile without a hit count as some coverage.
    const double ratio = edge > 0.0 ? w / edge : 1.0;
    return static_cast<int>(cells / (ratio * ratio)) + 1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The walk

bool OpenViewWalk(BRVScene* scene, int levelIndex, char letter, const ViewFrame& view) {
    // Starts a walk over one letter's file of a level. False when the source or level is unusable
    // or the file cannot be opened or has no valid footer; no walk is open then.
    TileStores* st = Stores(scene);
    const BRVDataSource* s = FrameSource(scene);
    if (!st || !s || levelIndex < 0 || levelIndex >= kMaxGridLevels) return false;
    CloseViewWalk(scene);
    // The walk reads its tile sizes and columns from scene->level, so the level has to be selected
    // before the first step.
    SelectGridLevel(scene, levelIndex);
    st->view = view;
    view.Window(st->window, 1);
    st->letter = letter;
    st->walkLevel = levelIndex;
    st->walkSteps = 0;
    auto file = std::make_unique<TileFileReader>();
    TileFileFooter footer;
    if (!file->Open(TileFileName(s->folder, s->prefix, s->levels[levelIndex].levelId, letter)) ||
        !file->ReadFooter(TileFooterKind::grid, &footer)) {
        scene->level.tileColumns = 0; // later reads of this level fail quietly
        return false;
    }
    st->file = std::move(file);
    st->footer = footer;
    st->fileOpen = true;
    // Starts one tile before the window in both directions, because StepWalk advances before it
    // looks. With tile size 256 and a window from 1000, the first step probes y 744, misses the
    // window and drops to 1000.
    st->x = st->window[0] - scene->level.tileWidth;
    st->y = st->window[1] - scene->level.tileHeight;
    return true;
}

// May be called with no walk open. Cached and kept tiles stay.
void CloseViewWalk(BRVScene* scene) {
    TileStores* st = scene->tileCache.stores;
    if (!st) return;
    st->file.reset();
    st->fileOpen = false;
}

// Yields the next tile of the open walk. True comes with either `kept`, an entry still owned by
// the frame set, or `tile`, a buffer the caller must pass to FreeDecodedTile. False means the walk
// is over; `error` is set only if a tile failed to decompress.
bool ReadViewTile(BRVScene* scene, bool* error, uint8_t** tile, FrameTile** kept) {
    *tile = nullptr;
    *kept = nullptr;
    TileStores* st = scene->tileCache.stores;
    if (!st || !st->fileOpen) return false;
    const CurrentGridLevel& L = scene->level;
    const int64_t tw = L.tileWidth, th = L.tileHeight;
    if (tw <= 0 || th <= 0 || L.tileColumns <= 0) return false;
    // Every step moves forward in the key order; this bounds a walk over a damaged index.
    const int64_t across = (st->window[2] - st->window[0]) / tw + 3;
    const int64_t down = (st->window[3] - st->window[1]) / th + 3;
    // For a window of 1000 by 600 units and tiles of 256, across is 6 and down is 5, which allows
    // 184 steps. The count runs over the whole walk, since only OpenViewWalk resets it.
    const int64_t maxSteps = 4 * across * down + 64;
    const size_t capacity = kDecodedRecordCapacity;
    // Packed data can be longer than what it unpacks to, so the limit lies above the capacity:
    // 1600 bytes would allow 1767. FindRecordOrNext treats anything longer as absent.
    const size_t maxPayload = capacity + capacity / 16 + 67;
    while (++st->walkSteps <= maxSteps) {
        int wrap = 0, key = -1;
        int64_t box[4];
        if (!StepWalk(L, st->window, &st->x, &st->y, &key, &wrap, box)) return false;
        // The tile is already in the frame set from an earlier frame or pass, so marking it as
        // used replaces decoding and upload.
        if (FrameTile* e = FindFrameTile(*st, st->walkLevel + 1, key, wrap)) {
            e->inUse = true;
            *kept = e;
            ++FrameStats().kept;
            return true;
        }
        if (uint8_t* hit = FindCachedTile(scene, st->letter, st->walkLevel, key, wrap)) {
            uint8_t* t = NewDecodedTile();
            if (!t) continue; // no memory: the tile is skipped
            TileHeader(hit)->stamp = scene->tileCache.stamp++;
            // The caller recolours the palette and frees its tile, so it gets a copy and the
            // cached one stays untouched. Walk position and view placement are set anew because
            // the view may have changed since caching.
            CopyDecodedTile(t, hit);
            TileHeader(t)->walkX = st->x;
            TileHeader(t)->walkY = st->y;
            PlaceInView(*st, TileHeader(t));
            ++FrameStats().cacheHits;
            *tile = t;
            return true;
        }
        std::vector<uint8_t> payload;
        int32_t next = -1;
        if (FindRecordOrNext(*st->file, st->footer, key, &payload, maxPayload, &next) != 1) {
            // No larger key means that nothing follows in this file. Otherwise the walk leaps:
            // with only keys 5 and 40 stored, a miss at 6 goes on at 40 instead of probing each
            // tile between.
            if (next < 0) return false;
            JumpToKey(L, st->window, next, wrap, &st->x, &st->y);
            continue;
        }
        uint8_t* t = NewDecodedTile();
        if (!t) continue;
        const size_t n = DecompressTile(payload.data(), payload.size(), TileRecord(t), capacity);
        if (n == 0) {
            ReportTileMessage("Param", "Decompress Tile 3017 failed ");
            *error = true;
            FreeDecodedTile(t);
            return false;
        }
        // A record shorter than the buffer leaves old memory behind it; zeroing makes the palette
        // and cells read below well defined.
        std::memset(TileRecord(t) + n, 0, capacity - n);
        DecodedTileHeader* h = TileHeader(t);
        h->width = st->footer.cellsAcross;
        h->height = st->footer.cellsDown;
        h->key = key;
        h->levelIndex = st->walkLevel;
        h->letter = st->letter;
        h->wrap = static_cast<int8_t>(wrap);
        h->x0 = Clamp32(box[0]);
        h->y0 = Clamp32(box[1]);
        h->x1 = Clamp32(box[2]);
        h->y1 = Clamp32(box[3]);
        h->walkX = st->x;
        h->walkY = st->y;
        std::memcpy(h->palette, TileRecord(t) + kTileRecordPaletteOffset, sizeof h->palette);
        // Points into this tile's own buffer, so it is valid only as long as the tile.
        h->cells = TileRecord(t) + kTileRecordCellsOffset;
        ReserveTilePaletteIndexes(t);
        if (TileHooks().paintIsotraceMarks && scene->navorin)
            TileHooks().paintIsotraceMarks(scene, t);
        PlaceInView(*st, h);
        // Comes after the header and the marks are complete, so a later cache hit needs only a new
        // position and placement.
        StoreCachedTile(scene, t);
        ++FrameStats().decoded;
        *tile = t;
        return true;
    }
    return false;
}

// Returns the pixels the tile covers and, unless noShoreline is set, also passes the tile to the
// gathering hook. Kept frame tiles do not come through here; PrepareViewTiles empties the frame
// set while gathering is active, so tiles are read again and reach the hook.
int TileCoverage(BRVScene* scene, const uint8_t* tile, bool noShoreline) {
    TileStores* st = Stores(scene);
    if (!st) return 0;
    const DecodedTileHeader* h = TileHeader(tile);
    const int pixels = CoverageOfBox(st->view, h->x0, h->y0, h->x1, h->y1, h->width, h->height);
    const FrameTileHooks& hooks = TileHooks();
    if (!noShoreline && hooks.gatherTile && hooks.gatheringActive && hooks.gatheringActive())
        hooks.gatherTile(scene, tile);
    return pixels;
}

// ---------------------------------------------------------------------------------------------
// Frame tile set

namespace {

// Clears each handle after releasing it, so a second call on the same entry does nothing. The
// buffers must come from malloc, as they go to std::free.
void ReleaseEntry(BRVScene* scene, FrameTile& e) {
    if (e.texture && TextureHooks().destroy) TextureHooks().destroy(scene, e);
    e.texture = 0;
    for (void*& b : e.buffers) {
        std::free(b);
        b = nullptr;
    }
}

} // namespace

// Returns the frame set entry for a decoded tile, creating it if needed. A tile already present is
// only marked as used and not uploaded again.
FrameTile* UploadTileTexture(BRVScene* scene, const uint8_t* tile) {
    TileStores* st = Stores(scene);
    if (!st) return nullptr;
    const DecodedTileHeader* h = TileHeader(tile);
    if (FrameTile* e = FindFrameTile(*st, h->levelIndex + 1, h->key, h->wrap)) {
        e->inUse = true;
        e->stamp = ++st->useCounter;
        return e;
    }
    FrameTile* e = nullptr;
    if (st->frameTiles.size() < static_cast<size_t>(kMaxFrameTiles)) {
        st->frameTiles.emplace_back();
        e = &st->frameTiles.back();
    } else {
        // The set is full: the entry with the lowest stamp, the one least recently uploaded or
        // found here, gives up its place. It is released before being overwritten, or its texture
        // and buffers would be lost.
        e = &st->frameTiles[0];
        for (FrameTile& c : st->frameTiles)
            if (c.stamp < e->stamp) e = &c;
        ReleaseEntry(scene, *e);
        *e = FrameTile{};
    }
    e->levelPlusOne = h->levelIndex + 1;
    e->key = h->key;
    e->wrap = h->wrap;
    // A failed OpenViewWalk sets tileColumns to 0, hence the fallback before dividing. With 10
    // columns, key 25 is row 2, column 5.
    const int columns = scene->level.tileColumns > 0 ? scene->level.tileColumns : 1;
    e->row = h->key / columns;
    e->column = h->key % columns;
    e->inUse = true;
    e->stamp = ++st->useCounter;
    e->x0 = h->x0;
    e->y0 = h->y0;
    // Converting to double first avoids integer overflow when the two edges lie far apart.
    e->cellSize = (double(h->x1) - h->x0) / kTileCellsAcross;
    e->cellCount = h->width * h->height;
    e->paletteCount = h->paletteCount;
    // The 5-6-5 texels go into the legacy scene's staging buffer for the texture.
    if (scene->legacyStaging && scene->legacyStaging.size >= kTileCells * 2 &&
        TextureHooks().create) {
        uint16_t colours[kTilePaletteEntries];
        for (int i = 0; i < kTilePaletteEntries; ++i) {
            const uint8_t* p = h->palette[i]; // blue, green, red, flag
            // Keeps the upper 5, 6 and 5 bits of red, green and blue. Red 255, green 128, blue 0
            // gives 63488 + 1024 + 0 = 64512.
            colours[i] = static_cast<uint16_t>((p[2] & 0xF8) << 8 | (p[1] & 0xFC) << 3 | p[0] >> 3);
        }
        auto* texels = reinterpret_cast<uint16_t*>(scene->legacyStaging.data.get());
        for (size_t i = 0; i < kTileCells; ++i) texels[i] = colours[h->cells[i]];
        TextureHooks().create(scene, *e, texels);
    }
    return e;
}

void FreeTileMeshes(BRVScene* scene, bool all) {
    TileStores* st = scene->tileCache.stores;
    if (!st) return;
    if (all) {
        for (FrameTile& e : st->frameTiles) ReleaseEntry(scene, e);
        st->frameTiles.clear();
        return;
    }
    // Releases before erasing, because removing an entry from the list does not destroy its
    // texture.
    for (FrameTile& e : st->frameTiles)
        if (!e.inUse) ReleaseEntry(scene, e);
    std::erase_if(st->frameTiles, [](const FrameTile& e) { return !e.inUse; });
}

// ---------------------------------------------------------------------------------------------
// Loading

bool LoadViewTiles(BRVScene* scene, const ViewFrame& view, int levelIndex, bool textures,
                   int autopilotRequest, long* covered, bool* error) {
    // Loads the tiles of one level from every letter file that may touch the view and adds their
    // pixels to `covered`, which the caller initialises. False means no usable source or level, or
    // a removal in progress; a file that cannot be opened is just passed over.
    TileStores* st = Stores(scene);
    const BRVDataSource* s = FrameSource(scene);
    if (!st || !s || levelIndex < 0 || levelIndex >= kMaxGridLevels) return false;
    st->view = view;
    int64_t window[4];
    view.Window(window, 1);
    // Tiles cached under another autopilot request are not reused.
    if (autopilotRequest != st->lastAutopilotRequest) {
        ClearChartTileCache(scene);
        st->lastAutopilotRequest = autopilotRequest;
    }
    if (autopilotRequest && TileHooks().extractContours &&
        TileHooks().extractContours(scene, window))
        return true;
    SelectGridLevel(scene, levelIndex);
    if (st->indexSource != scene->currentSource) {
        st->indexSource = scene->currentSource;
        // -100 is no level index, so a table read for the previous source is not taken for the
        // same level of this one.
        st->levelIndexRead = -100;
    }
    const int indexed =
        LoadLevelTileIndex(scene, levelIndex, &st->levelIndexTable, &st->levelIndexRead);
    const bool utm = s->zone > 0;
    st->loaded = 0;
    for (char letter = 'A'; letter <= LastSourceLetter(*s); ++letter) {
        const int i = letter - 'A';
        if (indexed > 0) {
            // Each index record holds the box of one letter's file, in letter order; files whose
            // box misses the window are never opened. Without an index a UTM source loads nothing,
            // while a Web-Mercator source tries each letter.
            if (i >= indexed) break;
            const int32_t* r = &st->levelIndexTable[static_cast<size_t>(i) * 4];
            const int64_t box[4] = {r[0], r[1], r[2], r[3]};
            if (!Overlaps(box, window)) continue;
        } else if (utm) {
            break;
        }
        if (!OpenViewWalk(scene, levelIndex, letter, view)) continue;
        for (;;) {
            // Checked before each tile, so a waiting removal is held up by one tile at most.
            // loadFailed makes PrepareViewTiles report -1 and forget the view.
            if (g_sourcesBeingRemoved.load()) {
                CloseViewWalk(scene);
                ClearChartTileCache(scene);
                st->loadFailed = true;
                return false;
            }
            uint8_t* tile = nullptr;
            FrameTile* kept = nullptr;
            // Ends this letter only; the next letter is still tried, even after a decompression
            // error.
            if (!ReadViewTile(scene, error, &tile, &kept)) break;
            if (kept) {
                // A tile kept from an earlier frame covers its part of the view as well.
                const double side = kept->cellSize * kTileCellsAcross;
                *covered +=
                    CoverageOfBox(st->view, double(kept->x0), double(kept->y0), kept->x0 + side,
                                  kept->y0 + side, kTileCellsAcross, kTileCellsAcross);
                ++st->loaded;
                continue;
            }
            if (!tile) continue;
            if (TileHeader(tile)->key >= 0) {
                *covered += TileCoverage(scene, tile, false);
                ++st->loaded;
                if (textures) {
                    DecodedTileHeader* h = TileHeader(tile);
                    // Recolours the caller's own tile before the upload turns its palette into
                    // texels.
                    ColourTilePalette(scene, h->palette, kTilePaletteEntries);
                    UploadTileTexture(scene, tile);
                }
            }
            FreeDecodedTile(tile);
        }
        CloseViewWalk(scene);
    }
    return true;
}

// Places the camera in the source's base coordinates. For a UTM source the scale is already base
// units per pixel; for Web-Mercator it is divided by the ground resolution at the camera's
// latitude, so scale 10 at resolution 2 gives 5 units per pixel.
ViewFrame ViewForRequest(BRVScene* scene, const FrameRequest& r, double scale) {
    ViewFrame v;
    v.width = r.width;
    v.height = r.height;
    const BRVDataSource* s = FrameSource(scene);
    double x = 0.0, y = 0.0;
    if (s && s->zone > 0) {
        UtmFromLatLon(r.cameraLat, r.cameraLon, s->zone, s->hemisphere, &x, &y);
        v.unitsPerPixel = scale;
    } else {
        MercatorLatLonToPixel(kBaseLevel, r.cameraLat, r.cameraLon, &x, &y);
        v.unitsPerPixel = scale / MercatorGroundResolution(kBaseLevel, r.cameraLat);
    }
    // Written as a negated test so that NaN is caught along with zero and negative values; ToView
    // divides by this number.
    if (!(v.unitsPerPixel > 0.0) || !std::isfinite(v.unitsPerPixel)) v.unitsPerPixel = 1.0;
    v.centreX = std::round(x);
    v.centreY = std::round(y);
    v.SetRotation(scene->rotation);
    return v;
}

// Fills the frame set for one view. Returns the number of tiles, 0 when nothing could be loaded,
// or -1 when the caller must build a new view and try again because the scale or the source
// changed.
int UpdateTileSet(BRVScene* scene, const FrameRequest& request, const ViewFrame& view,
                  double* scale, int autopilotRequest, bool* error) {
    TileStores* st = Stores(scene);
    const BRVDataSource* s = FrameSource(scene);
    if (!st || !s) return 0;
    const int si = scene->currentSource;
    const SourceLabelSettings& labels = LabelSettings();
    int interval = request.textures ? request.options.contourStep : 0;
    // With a limit of 10, scale 8 keeps the requested step, scale 15 uses 5 because 7.5 is within
    // the limit, and scale 25 turns contours off.
    if (interval != 0 && labels.contourIntervalScaleLimit[si] < *scale)
        interval = *scale / 2.0 <= labels.contourIntervalScaleLimit[si] ? 5 : 0;
    const int labelFlag = (labels.contourLabelScaleLimit[si] < *scale || interval == 0) ? 0 : 1;
    // Kept tiles belong to the old contour settings, so none of them may be reused.
    if (interval != st->lastInterval || labelFlag != st->lastLabelFlag) {
        FreeTileMeshes(scene, true);
        st->lastInterval = interval;
        st->lastLabelFlag = labelFlag;
    }
    st->contourInterval = interval;
    st->contourLabels = labelFlag;

    int level = GridLevelForScale(si, *scale);
    // Lower indexes are coarser levels. Level 5 with an offset of 2 becomes 3; levels 0 and 1 stay
    // as they are.
    if (level > 1) level = std::max(0, level - request.levelOffset);
    const bool utm = s->zone > 0;
    // The pixels that must be covered before the level search stops: 801 by 601 gives 480000. Fine
    // textured UTM levels settle for a twentieth, here 24000.
    long budget = long(std::max(request.width - 1, 0)) * std::max(request.height - 1, 0);
    if (request.textures && utm && level > 5) budget /= 20;
    const FrameTileHooks& hooks = TileHooks();
    const bool gathering = hooks.gatheringActive && hooks.gatheringActive();
    long covered = 0;
    bool first = true;
    do {
        if (!first)
            for (FrameTile& e : st->frameTiles) e.inUse = false;
        first = false;
        // Gathering without textures starts with the full budget, so a single level is loaded and
        // no coarser one follows.
        covered = gathering && !request.textures ? budget : 0;
        if (!LoadViewTiles(scene, view, level, request.textures, autopilotRequest, &covered, error))
            return 0;
        --level;
        if (level < 0) {
            // Past its coarsest level a source other than 0 gives way to a new selection at the
            // camera, longitude first; source 0 accepts the coverage it has.
            if (si != 0) {
                double p[2] = {request.cameraLon, request.cameraLat};
                SelectSourceForView(scene, p, *scale);
                return -1;
            }
            break;
        }
        if (!utm) {
            // Web-Mercator restarts with a view at the coarser level's scale, whereas UTM loads
            // the coarser level into the same view.
            if (level > scene->minScaleAdjust && covered < budget) {
                *scale = s->levels[level].scale;
                return -1;
            }
        } else if (covered > 0 && covered < budget && hooks.resetGathering) {
            // The next, coarser pass gathers over the same view again, so the points of this
            // incomplete pass are dropped first.
            hooks.resetGathering();
        }
    } while (covered < budget);
    // Without textures nothing enters the frame set, so the tiles read in the last pass are
    // counted instead.
    if (!request.textures) return static_cast<int>(st->loaded);
    return static_cast<int>(std::count_if(st->frameTiles.begin(), st->frameTiles.end(),
                                          [](const FrameTile& e) { return e.inUse; }));
}

// Entry point for a frame: fills `out` with the tiles to draw and returns their number, or -1 for
// an empty view, a scene without stores or a removal in progress. An unchanged request loads
// nothing and returns the previous set.
int PrepareViewTiles(BRVScene* scene, const FrameRequest& request, std::vector<FrameTile>* out) {
    out->clear();
    TileStores* st = Stores(scene);
    if (!st || request.width <= 0 || request.height <= 0) return -1;
    FrameRequest r = request;
    if (!r.textures) r.options.contourStep = 0;
    const FrameOptions& o = r.options;
    const int options[kFrameOptionCount] = {o.paletteCount, o.contourStep,     o.highlightFrom,
                                            o.highlightTo,  o.highlightColour, o.hazardDepth,
                                            o.waterOffset};
    static_assert(kFrameOptionCount == kLegacyOptionCount);
    const FrameTileHooks& hooks = TileHooks();
    const bool gathering = hooks.gatheringActive && hooks.gatheringActive();
    // Each frame gathers its own shoreline points, in its own view pixels.
    if (gathering && hooks.resetGathering) hooks.resetGathering();
    bool optionsChanged = !st->havePrevious || gathering;
    for (int i = 0; i < kFrameOptionCount; ++i)
        if (scene->legacyOptions[i] != options[i]) optionsChanged = true;
    // The kept textures were made with the old options, so all are dropped and rebuilt.
    if (optionsChanged) {
        FreeTileMeshes(scene, true);
        std::copy(options, options + kFrameOptionCount, scene->legacyOptions);
    }
    // A retry may have raised the scene's scale, so a request with the applied scale is no change
    // either: after asking for 10 and getting 11, both 10 and 11 count as the same.
    const bool sameScale = r.scale == st->lastScale || r.scale == st->lastAppliedScale;
    const bool moved = !st->havePrevious || st->forceReload || r.cameraLat != st->lastLat ||
                       r.cameraLon != st->lastLon || !sameScale;
    int result = 0;
    if (optionsChanged || moved) {
        st->havePrevious = true;
        st->forceReload = false;
        st->loadFailed = false;
        st->lastLat = r.cameraLat;
        st->lastLon = r.cameraLon;
        st->lastScale = r.scale;
        double scale = r.scale;
        bool error = false;
        // Each retry is at a coarser scale (or another source); a bounded number of them.
        for (int round = 0; round < 200; ++round) {
            const ViewFrame view = ViewForRequest(scene, r, scale);
            // Only the flags are cleared; the entries stay, so ReadViewTile can find and mark them
            // again.
            for (FrameTile& e : st->frameTiles) e.inUse = false;
            result = UpdateTileSet(scene, r, view, &scale, 0, &error);
            if (result != -1) break;
            FreeTileMeshes(scene, true);
            // The step keeps the retry above the level scale just set: from 20 it goes to 22,
            // which selects that level or a coarser one, not a finer one.
            scale *= 1.1;
            SetScale(scene, static_cast<float>(scale));
            scene->scale = static_cast<float>(scale);
        }
        st->lastAppliedScale = scale;
        if (st->loadFailed) {
            // Forgetting the previous view makes the next call load again even if the request is
            // the same.
            st->havePrevious = false;
            return -1;
        }
    }
    // The textures still belong to the frame set, and a later call may destroy them, so the list
    // has to be used before then.
    for (const FrameTile& e : st->frameTiles)
        if (e.inUse) out->push_back(e);
    return static_cast<int>(out->size());
}

} // namespace scenovar
