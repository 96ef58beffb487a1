/*
 * Chooses and caches the map tiles that a frame draws. Store tiles are decoded on demand through
 * PrepareStoreTile, which the 2D viewport search, the 3D march and the depth grid look-up share,
 * so one per-scene cache serves them all. That cache belongs to the scene, is tied to one lake
 * folder and gives up its least recently used tile when full. Callers get plain pointers into it,
 * which hold only until the tile is replaced, the lake changes or the cache is freed. Legacy 2D
 * scenes bypass the cache, and their tiles are converted to draw entries by PrepareFrameTiles.
 */
#include "scenovar/data/chart_store.h"

// Before any Qt header: the scene has a member named like a Qt keyword.
#include "scenovar/scene/BRVScene.h"

#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/frame_tiles.h"
#include "scenovar/scene/BRV3dCreateScene.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace scenovar {

std::atomic<uint64_t> g_storeTilesDecoded{0};

std::string CurrentStoreLakeFolder() {
    const DataSourceTable& table = Sources();
    const int store = table.currentChartStore;
    // The index can be out of range when no store is current, so it is tested before the table is
    // read. Each failed test gives the same empty string, which PrepareStoreTile takes as nothing
    // to read.
    if (store < 0 || store >= kMaxDataSources) return {};
    const BRVDataSource& s = table.sources[store];
    if (s.path[0] == '\0' || s.kind != kSourceChartStore) return {};
    const char* lake = Globals().lakeId;
    if (lake[0] == '\0') return {};
    return std::string(s.path) + "/" + lake;
}

namespace {

// The cache is made at the first request and then belongs to the scene until FreeStoreTiles. The
// allocation does not throw, so the result can be null even for a store scene and callers must
// test it.
StoreTileCache* CacheOf(BRVScene* scene) {
    // Only the scenes of the store modes have the store buffers (made with the mode).
    if (!scene || !scene->storeTiles) return nullptr;
    if (!scene->storeCache) scene->storeCache = new (std::nothrow) StoreTileCache();
    return scene->storeCache;
}

// Fills a tile whose level, column and row are already set. Each early return leaves `present`
// false with empty data, which is how an absent or unreadable tile is remembered.
void ReadStoreTile(BRVScene* scene, const std::string& lake, StoreTile* t) {
    t->present = false;
    t->data = StoreTileData{};
    // Counted before the index is read, so a tile that the store does not hold counts as well.
    ++g_storeTilesDecoded;
    // The index takes the row before the column, the reverse of PrepareStoreTile's order. A
    // negative offset means there is no record.
    const int64_t offset = ReadStoreIndex(lake + "/index.bin", t->level, t->row, t->column);
    if (offset < 0) return;
    std::vector<uint8_t> decoded;
    if (!ReadStoreRecord(lake + "/data.bin", offset, kStoreDecodeBytes, &decoded)) return;
    const int source = Sources().currentChartStore;
    // The source index is captured by value, so one decode resolves all its area codes against the
    // same source.
    const AreaDepthLookup depthOf = [source](uint32_t code, int* kind) {
        return AreaCodeDepth(source, code, kind);
    };
    const bool mesh = scene->mode == kMode2d || scene->mode == kMode3d;
    t->present = DecodeStoreTile(decoded.data(), decoded.size(), depthOf, mesh,
                                 scene->mode == kMode3d, &t->data);
}

} // namespace

const StoreTile* PrepareStoreTile(BRVScene* scene, int level, uint32_t column, uint32_t row) {
    if (level < 0 || level > kStoreMaxLevel) return nullptr;
    StoreTileCache* cache = CacheOf(scene);
    if (!cache) return nullptr;
    const std::string lake = CurrentStoreLakeFolder();
    // Tiles are keyed by level, column and row only, so tiles of another lake would match wrongly.
    // The whole cache is dropped when the folder changes, and pointers handed out earlier die with
    // it.
    if (lake != cache->lake) {
        cache->tiles.clear();
        cache->lake = lake;
    }
    StoreTile* found = nullptr;
    for (auto& t : cache->tiles)
        if (t->level == level && t->column == column && t->row == row) {
            found = t.get();
            break;
        }
    if (!found) {
        auto tile = std::make_unique<StoreTile>();
        tile->level = level;
        tile->column = column;
        tile->row = row;
        tile->quadkey = TileXYToQuadKey(level, static_cast<int>(column), static_cast<int>(row));
        // Pixels of the tile's own level: column 3 gives 768, whatever the level.
        tile->originX = column * 256.0;
        tile->originY = row * 256.0;
        if (level <= 30) { // the origin's position; finer levels have no pixel of an int
            const int64_t last = (int64_t(256) << level) - 1;
            MercatorPixelToLatLon(level,
                                  static_cast<int>(std::min<int64_t>(column * int64_t(256), last)),
                                  static_cast<int>(std::min<int64_t>(row * int64_t(256), last)),
                                  &tile->latitude, &tile->longitude);
        }
        // Must follow the position step, because the ground resolution depends on the tile's
        // latitude.
        tile->resolution = MercatorGroundResolution(level, tile->latitude);
        // With no lake, or after a failed read, the tile is still cached with `present` false.
        // This spares a new file access in every frame until the tile is replaced or the lake
        // changes.
        if (!lake.empty()) ReadStoreTile(scene, lake, tile.get());
        // The vector holds owning pointers, so its growth moves no StoreTile and pointers given
        // out earlier stay valid.
        if (cache->tiles.size() < kStoreCacheTiles) {
            cache->tiles.push_back(std::move(tile));
            found = cache->tiles.back().get();
        } else {
            // The lowest stamp marks the tile unused for longest. Assigning over its slot frees
            // it, so a caller must not keep tile pointers across many later requests.
            auto oldest =
                std::min_element(cache->tiles.begin(), cache->tiles.end(),
                                 [](const auto& a, const auto& b) { return a->stamp < b->stamp; });
            *oldest = std::move(tile);
            found = oldest->get();
        }
    }
    // Hits are stamped as well as new tiles; without that the cache would drop the oldest loaded
    // tile instead of the least recently used.
    found->stamp = cache->counter++;
    return found;
}

int StoreLevelForView(double unitsPerPixel, int resolution) {
    // For 10 units per pixel, 10 exceeds 4 at level 18 and 8 at level 17 but not 16 at level 16,
    // so the loop stops at 16 and the next step raises it to 17. A resolution of 2 then gives 16.
    // At 3 units per pixel the level stays 18 and is not raised.
    int level = 18;
    while (level > 1 && unitsPerPixel > std::ldexp(1.0, 20 - level)) --level;
    if (level < 18) ++level;
    return std::clamp(level - (resolution - 1), 0, 20);
}

namespace {

// True when segments p0-p1 and q0-q1 cross.
bool SegmentsCross(const double p0[2], const double p1[2], const double q0[2], const double q1[2]) {
    // The sign of the cross product tells on which side of the line a-b the point c lies, with 0
    // for a point on the line.
    auto side = [](const double a[2], const double b[2], const double c[2]) {
        const double v = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
        return (v > 0) - (v < 0);
    };
    // Each segment must have its ends strictly on opposite sides of the other. For (0,0)-(2,2) and
    // (0,2)-(2,0) both products are -1, so they cross; segments that only touch, or lie on one
    // line, give 0 and do not.
    return side(p0, p1, q0) * side(p0, p1, q1) < 0 && side(q0, q1, p0) * side(q0, q1, p1) < 0;
}

} // namespace

// Works in two passes: the viewport's bounding box in base coordinates gives candidate columns and
// rows, then an exact overlap test drops the candidates that a rotated view leaves outside.
int PrepareStoreFrameTiles(BRVScene* scene, std::vector<const StoreTile*>* list) {
    list->clear();
    if (!scene || !scene->hasViewTransforms || scene->width <= 0 || scene->height <= 0) return 0;
    const int level = StoreLevelForView(scene->baseUnitsPerPixel, scene->resolution);
    // A tile's side in base units: 2048 at level 17, 256 at level 20.
    const double span = 256.0 * std::ldexp(1.0, 20 - level);
    const double w = scene->width, h = scene->height;
    double view[4][2]; // the viewport's corners in base coordinates
    const double screen[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    for (int i = 0; i < 4; ++i) {
        ApplyTransform(scene->screenToBase, screen[i][0], screen[i][1], &view[i][0], &view[i][1]);
        minX = std::min(minX, view[i][0]);
        maxX = std::max(maxX, view[i][0]);
        minY = std::min(minY, view[i][1]);
        maxY = std::max(maxY, view[i][1]);
    }
    const double tilesAcross = std::ldexp(1.0, level);
    // Clamped to the map's tiles. A view wholly left of the map gives c0 = 0 and c1 = -1, the
    // empty range that the test below turns into no tiles.
    const double c0 = std::max(0.0, std::floor(minX / span)),
                 c1 = std::min(tilesAcross - 1, std::floor(maxX / span));
    const double r0 = std::max(0.0, std::floor(minY / span)),
                 r1 = std::min(tilesAcross - 1, std::floor(maxY / span));
    // More than 4096 candidates yields an empty list, not a partial one, which bounds the work of
    // the loops.
    if (!(c0 <= c1 && r0 <= r1) || (c1 - c0 + 1) * (r1 - r0 + 1) > 4096) return 0;
    for (double r = r0; r <= r1; ++r) {
        for (double c = c0; c <= c1; ++c) {
            const double x0 = c * span, y0 = r * span, x1 = x0 + span, y1 = y0 + span;
            const double tile[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            double onScreen[4][2];
            bool take = false;
            for (int i = 0; i < 4; ++i) {
                ApplyTransform(scene->baseToScreen, tile[i][0], tile[i][1], &onScreen[i][0],
                               &onScreen[i][1]);
                if (onScreen[i][0] > 0 && onScreen[i][0] < w && onScreen[i][1] > 0 &&
                    onScreen[i][1] < h)
                    take = true;
                // The reverse case: a tile larger than the viewport can have all its corners off
                // screen while a viewport corner lies inside it.
                if (view[i][0] > x0 && view[i][0] < x1 && view[i][1] > y0 && view[i][1] < y1)
                    take = true;
            }
            // Catches tiles that cross the viewport like a band, where neither shape has a corner
            // inside the other. It runs only when the cheaper corner tests failed.
            for (int i = 0; i < 4 && !take; ++i)
                for (int k = 0; k < 4 && !take; ++k)
                    take = SegmentsCross(tile[i], tile[(i + 1) % 4], view[k], view[(k + 1) % 4]);
            if (!take) continue;
            const StoreTile* t =
                PrepareStoreTile(scene, level, static_cast<uint32_t>(c), static_cast<uint32_t>(r));
            if (!t) continue;
            const bool listed = std::any_of(list->begin(), list->end(), [&](const StoreTile* o) {
                return o->quadkey == t->quadkey;
            });
            if (!listed) list->push_back(t);
            // Stopping here also keeps the listed tiles below the cache's capacity, so loading a
            // later tile of the frame cannot evict one already listed.
            if (list->size() >= kFrameTileEntries) return static_cast<int>(list->size());
        }
    }
    return static_cast<int>(list->size());
}

int PrepareStore3dFrameTiles(BRVScene* scene, double heading, std::vector<const StoreTile*>* list) {
    list->clear();
    if (!scene) return 0;
    constexpr int kDirections = 11;
    constexpr double kFarUnits = 20.0 * 1024.0; // the far plane in base units
    constexpr int kCoarsestLevel = 8;
    double cx = 0, cy = 0;
    MercatorLatLonToPixel(kBaseLevel, scene->cameraLat, scene->cameraLon, &cx, &cy);
    auto listed = [&](const StoreTile* t) {
        return std::find(list->begin(), list->end(), t) != list->end();
    };
    for (int k = 0; k < kDirections; ++k) {
        // Gives 0, +10, -10, +20, -20 and so on to -50. The middle direction goes first, so it
        // gets its tiles before the list can fill.
        const double offset = k == 0 ? 0.0 : ((k + 1) / 2) * 10.0 * (k % 2 ? 1 : -1);
        // A heading of 90 looks along rising x.
        const double angle = (heading - 90.0 + offset) * kPi / 180.0;
        const double dx = std::cos(angle), dy = std::sin(angle);
        int level = 18;
        double step = 256.0, distance = 0.0;
        // Without covered points a direction samples 0, 256, 512 and 768 at level 18, then 1024 to
        // 2560 in steps of 512 at level 17, and ends at level 14 with 19456, since the next point,
        // 23552, is past the far limit.
        for (int n = 0; distance <= kFarUnits && level >= kCoarsestLevel; ++n) {
            const double x = cx + dx * distance, y = cy + dy * distance;
            // A point off the map is skipped but the march goes on, as a camera outside the map
            // may look onto it.
            if (x >= 0 && y >= 0 && x < kBaseMapSize && y < kBaseMapSize) {
                int at = level;
                for (int tries = 0; tries < 2; ++tries) {
                    const double span = std::ldexp(256.0, kBaseLevel - at);
                    const uint32_t column = static_cast<uint32_t>(x / span);
                    const uint32_t row = static_cast<uint32_t>(y / span);
                    const std::string key =
                        TileXYToQuadKey(at, static_cast<int>(column), static_cast<int>(row));
                    // A coarser listed tile covers the point already: the direction strides
                    // on at twice its step. A finer one inside asks for the point one level
                    // finer.
                    bool covered = false, finer = false;
                    // A tile's quadkey begins with the keys of the tiles that contain it, so a
                    // prefix match means containment: 0231 lies inside 023.
                    for (const StoreTile* t : *list) {
                        if (t->level < at && key.compare(0, t->quadkey.size(), t->quadkey) == 0)
                            covered = true;
                        if (t->level > at && t->quadkey.compare(0, key.size(), key) == 0)
                            finer = true;
                    }
                    if (covered) {
                        step *= 2;
                        break;
                    }
                    // Only the first try may go finer. The second try takes its tile even if a
                    // still finer one is listed inside, which ends the loop.
                    if (finer && at < 20 && tries == 0) {
                        ++at;
                        continue;
                    }
                    const StoreTile* t = PrepareStoreTile(scene, at, column, row);
                    // Comparing pointers is enough, because the cache returns the same object for
                    // the same tile.
                    if (t && !listed(t)) list->push_back(t);
                    break;
                }
                if (list->size() >= kFrameTileEntries) return static_cast<int>(list->size());
            }
            distance += step;
            if (n % 4 == 3) {
                step *= 2;
                --level;
            }
        }
    }
    return static_cast<int>(list->size());
}

// Every tile pointer obtained from this scene is invalid afterwards. The pointer is nulled so that
// a later request builds a new cache instead of using the freed one.
void FreeStoreTiles(BRVScene* scene) {
    if (!scene || !scene->storeCache) return;
    delete scene->storeCache;
    scene->storeCache = nullptr;
}

const short* StoreDepthGrid(BRVScene* scene, int column, int row, double* originX,
                            double* originY) {
    // Negative values must be refused before the casts, which would turn -1 into 4294967295.
    if (column < 0 || row < 0) return nullptr;
    // May decode the tile and evict another. The returned grid lies inside the cached tile and
    // lives only as long as it does; on null the origin outputs are left unwritten.
    const StoreTile* t =
        PrepareStoreTile(scene, 17, static_cast<uint32_t>(column), static_cast<uint32_t>(row));
    if (!t || !t->present || t->data.grid.empty()) return nullptr;
    *originX = t->originX;
    *originY = t->originY;
    return t->data.grid.data();
}

int PrepareFrameTiles(BRVScene* scene, std::vector<LegacyDrawEntry>* list, bool textures) {
    list->clear();
    if (!scene || scene->mode != kModeLegacy2d) return 0;
    const LibraryGlobals& g = Globals();
    FrameRequest r;
    r.width = scene->width;
    r.height = scene->height;
    r.scale = std::fabs(scene->scale);
    r.levelOffset = scene->resolution - 1;
    r.options.paletteCount = scene->paletteCount;
    // A step of 0 stands for contours switched off.
    r.options.contourStep = scene->contoursShown ? scene->depthContourVisibility : 0;
    r.options.highlightFrom = g.highlightFrom;
    r.options.highlightTo = g.highlightTo;
    r.options.highlightColour = g.packedColours[kColourHighlight];
    r.options.hazardDepth = g.hazardDepth;
    r.options.waterOffset = g.waterOffset;
    r.cameraLat = scene->cameraLat;
    r.cameraLon = scene->cameraLon;
    r.textures = textures;
    std::vector<FrameTile> tiles;
    const int count = PrepareViewTiles(scene, r, &tiles);
    // The list was cleared at the start, so a failed preparation leaves it empty.
    if (count < 0) return -1;
    list->reserve(tiles.size());
    for (const FrameTile& t : tiles) {
        LegacyDrawEntry e;
        e.level = t.levelPlusOne - 1 + 100;
        e.waterMark = -2;
        e.key = t.key;
        e.x0 = t.x0;
        e.y0 = t.y0;
        e.cellSize = t.cellSize;
        // The side is rounded once and added to both origins, so each entry stays exactly square
        // in whole base units.
        const int64_t side = static_cast<int64_t>(std::llround(t.cellSize * kTileCellsAcross));
        e.x1 = t.x0 + side;
        e.y1 = t.y0 + side;
        e.texture = t.texture;
        list->push_back(e);
    }
    return static_cast<int>(list->size());
}

} // namespace scenovar
