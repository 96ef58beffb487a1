/*
 * Links the land cells of chart tiles into shoreline segments and returns them as
 * latitude/longitude points with the side the water lies on. One route goes tile by tile:
 * PrepareShoreTiling lists the tiles of an area, each ExtractShoreFromTile call traces the next
 * one, and GetTileShoreSegment hands out its segments before the following extraction drops them.
 * The other route gathers land pixels of the view while a buffer is open; TraceShoreSegments then
 * links them for GetShoreSegmentLatLon. Both keep their results in one ShoreState shared by all
 * scenes.
 */
#include "scenovar/data/shoreline.h"

// Before any Qt header: the scene has a member named like a Qt keyword.
#include "scenovar/scene/BRVScene.h"

#include "platform/archive.h"
#include "platform/random_access_file.h"
#include "scenovar/data/chart_texts.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/frame_tiles.h"
#include "scenovar/data/legacy_labels.h"
#include "scenovar/data/tile_codec.h"
#include "scenovar/data/tile_file.h"
#include "scenovar/scene/exports_guard.h"
#include "scenovar/scene/geometry.h"
#include "scenovar/scene/view_transforms.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace scenovar {

namespace {

// Tile rasters are stored row after row, so cell (x, y) is at y * 256 + x; cell (3, 2) is index
// 515.
constexpr int kCells = kTileCellsAcross; // 256
constexpr int kMaxTilePoints = kCells * kCells;

struct Step {
    int dx, dy;
};
// The step tables are tried from first to last and the first match is taken, so their order
// decides the path where several land cells touch the current one.
constexpr Step kOrthogonal[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
constexpr Step kDiagonal[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
// Ring-2 steps bridge a gap of one cell. Straight steps come first, then knight's moves, then
// corners, which puts nearer cells first (distances 2, about 2.24 and about 2.83). kRing2Between
// is read with the same index, so the two tables must be reordered together.
constexpr Step kRing2[16] = {{2, 0},  {0, 2},  {-2, 0},  {0, -2},  {2, 1},  {1, 2},
                             {-1, 2}, {-2, 1}, {-2, -1}, {-1, -2}, {1, -2}, {2, -1},
                             {2, 2},  {-2, 2}, {-2, -2}, {2, -2}};
// The cell a ring-2 step passes over, in the same order.
constexpr Step kRing2Between[16] = {{1, 0}, {0, 1},  {-1, 0},  {0, -1}, {1, 0},  {0, 1},
                                    {0, 1}, {-1, 0}, {-1, 0},  {0, -1}, {0, -1}, {1, 0},
                                    {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

// Both fields count points, not integers: a span with start 3 begins at tilePoints[6].
struct SegmentSpan {
    int start = 0, count = 0;
};

// Everything the shoreline keeps: one instance for the library.
struct ShoreState {
    // Tile by tile.
    double lat1 = 0, lat2 = 0, lon1 = 0, lon2 = 0;
    int level = 0;
    std::vector<int32_t> tiles;
    // Index of the next tile to extract. It moves on before the tile is read, so one unreadable
    // tile does not hold up the rest.
    size_t cursor = 0;
    // Stays filled after extraction, because TileShoreWaterSide reads the cell classes again when
    // a segment is fetched.
    std::vector<uint8_t> raster = std::vector<uint8_t>(kMaxTilePoints);
    std::vector<int32_t> tilePoints; // x, y pairs of cells
    std::vector<SegmentSpan> tileSegments;
    bool haveMapping = false;
    AffineTransform mapping; // cell (x, y) to (longitude, latitude)
    std::string dumpFolder;
    // Whole area.
    bool haveBuffer = false;
    std::vector<int32_t> points; // x, y pairs of view pixels
    std::vector<std::vector<int32_t>> segments;
};

// A function-local static, so the state and its 65536-byte raster are built on first use.
ShoreState& Shore() {
    static ShoreState state;
    return state;
}

// Gives null for a null scene, a source number out of range or a source that is not a tile folder,
// so the tile route needs just this one check.
const BRVDataSource* TileSource(BRVScene* scene) {
    if (!scene || scene->currentSource < 0 || scene->currentSource >= kMaxDataSources)
        return nullptr;
    const BRVDataSource& s = Sources().sources[scene->currentSource];
    return s.kind == kSourceTileFolder ? &s : nullptr;
}

// Undoes the source's projection: a positive zone means UTM, otherwise Mercator. UtmToLatLon takes
// the northing first, hence y before x.
void BaseToPosition(const BRVDataSource& s, double x, double y, double* lat, double* lon) {
    if (s.zone > 0)
        UtmToLatLon(y, x, s.zone, s.hemisphere, lat, lon);
    else
        MercatorBaseToLatLon(x, y, lat, lon);
}

// The bounds are inclusive and must be in order: with lon1 greater than lon2 no position is
// inside.
bool InArea(const ShoreState& st, double lat, double lon) {
    return lat >= st.lat1 && lat <= st.lat2 && lon >= st.lon1 && lon <= st.lon2;
}

// Makes no range check. Callers test ShorelineInside first, since x = -1 would read the last cell
// of the row before.
uint8_t At(const uint8_t* raster, int x, int y) {
    return raster[y * kCells + x];
}

bool ShorelineInside(int x, int y) {
    return x >= 0 && x < kCells && y >= 0 && y < kCells;
}

// The base box of the area's four corners widened by 1 (x0, y0, x1, y1).
void AreaBox(const BRVDataSource& s, double lat1, double lat2, double lon1, double lon2,
             double box[4]) {
    // All four corners are needed: in UTM, parallels and meridians are curved, so the lowest x or
    // y need not belong to the south-west corner.
    const double corners[4][2] = {{lon1, lat2}, {lon2, lat2}, {lon2, lat1}, {lon1, lat1}};
    // Starting from infinities lets the first corner set all four values. A NaN loses each
    // comparison, so a box without one usable corner stays infinite and ShorelineListBoxTiles
    // turns it away.
    box[0] = box[1] = HUGE_VAL;
    box[2] = box[3] = -HUGE_VAL;
    for (const auto& c : corners) {
        double p[2] = {c[0], c[1]};
        LatLonToSceneBase(s.zone, s.hemisphere, p);
        box[0] = std::min(box[0], p[0]);
        box[1] = std::min(box[1], p[1]);
        box[2] = std::max(box[2], p[0]);
        box[3] = std::max(box[3], p[1]);
    }
    box[0] -= 1;
    box[1] -= 1;
    box[2] += 1;
    box[3] += 1;
}

// The tiles of the scene's current level that meet the box, in rows from the south.
void ShorelineListBoxTiles(const CurrentGridLevel& L, const double box[4],
                           std::vector<int32_t>* out) {
    out->clear();
    // The tile sizes are divisors and loop steps below, where 0 would divide by zero or never end.
    if (L.tileWidth <= 0 || L.tileHeight <= 0 || L.tileColumns <= 0) return;
    if (!(std::isfinite(box[0]) && std::isfinite(box[1]) && std::isfinite(box[2]) &&
          std::isfinite(box[3])))
        return;
    int64_t x0 = static_cast<int64_t>(std::floor(box[0]));
    int64_t y0 = static_cast<int64_t>(std::floor(box[1]));
    int64_t x1 = static_cast<int64_t>(std::ceil(box[2]));
    int64_t y1 = static_cast<int64_t>(std::ceil(box[3]));
    // Nothing lies outside the level's extent: the walk keeps within it.
    if (L.maxX > L.originX) {
        x0 = std::max<int64_t>(x0, L.originX);
        x1 = std::min<int64_t>(x1, L.maxX);
    }
    if (L.maxY > L.originY) {
        y0 = std::max<int64_t>(y0, L.originY);
        y1 = std::min<int64_t>(y1, L.maxY);
    }
    if (x0 > x1 || y0 > y1) return;
    const int64_t box64[4] = {x0, y0, x1, y1};
    // A Web-Mercator level may lie anywhere in the world: bound the walk by the tile count.
    const int64_t across = (x1 - x0) / L.tileWidth + 2, down = (y1 - y0) / L.tileHeight + 2;
    // The product bounds the number of probes. An area over the limit gives an empty list, not a
    // partial one.
    if (across * down > int64_t(4) * kMaxPreparedShoreTiles * kMaxPreparedShoreTiles) return;
    // Both loops run one tile past the box so that the tile holding the far edge is probed. With
    // width 100, x0 = 50 and x1 = 210 the probes are 50, 150 and 250; stopping at 210 would miss
    // the tile from 200 to 300.
    for (int64_t y = y0; y < y1 + L.tileHeight; y += L.tileHeight) {
        for (int64_t x = x0; x < x1 + L.tileWidth; x += L.tileWidth) {
            int wrap = 0;
            const int key = TileKeyAtPoint(L, x, y, &wrap);
            int64_t tb[4];
            if (key < 0 || !TileBounds(L, key, wrap, tb)) continue;
            // A probe past the far edge can land in a tile beyond the box, which is dropped here.
            // Tiles that just touch the box are kept.
            if (tb[0] > box64[2] || tb[2] < box64[0] || tb[1] > box64[3] || tb[3] < box64[1])
                continue;
            // A key met twice would have its tile traced twice.
            if (std::find(out->begin(), out->end(), key) != out->end()) continue;
            out->push_back(key);
            // A full list ends the walk, so a larger area is covered from its low x, low y corner
            // up to the limit.
            if (out->size() >= static_cast<size_t>(kMaxPreparedShoreTiles)) return;
        }
    }
}

// The diagnostic dump: the area, its extent and the codes of the level-13 tile at its first
// corner, into "grid.bin" of a new private folder.
void WriteShoreDump(BRVScene* scene, const BRVDataSource& s, double lat1, double lat2, double lon1,
                    double lon2) {
    std::vector<uint8_t> bytes;
    {
        // The inner scope closes and ends the archive before bytes is written to disk.
        CArchive ar(bytes, CArchive::store);
        for (double v : {lat1, lat2, lon1, lon2}) ar.WriteDouble(v);
        double a[2] = {lon1, lat1}, b[2] = {lon2, lat2};
        LatLonToSceneBase(s.zone, s.hemisphere, a);
        LatLonToSceneBase(s.zone, s.hemisphere, b);
        const double d = std::hypot(b[0] - a[0], b[1] - a[1]) * 2.56;
        // The clamp keeps the sum within int32_t: at most 2000000001 against a limit of
        // 2147483647.
        ar.WriteInt32(1 + static_cast<int32_t>(std::clamp(d, -2.0e9, 2.0e9)));
        constexpr int kDumpLevel = 13;
        // Levels count from 0, so level 13 needs at least 14 of them. Without it, or when the tile
        // cannot be read, the file ends after the extent.
        if (s.levelCount > kDumpLevel) {
            SelectGridLevel(scene, kDumpLevel);
            const int key = TileKeyAtPoint(scene->level, static_cast<int64_t>(std::floor(a[0])),
                                           static_cast<int64_t>(std::floor(a[1])), nullptr);
            std::vector<uint8_t> record;
            int status = 0;
            if (key >= 0 && ReadChartTile(scene, kDumpLevel, key, &status, &record) &&
                record.size() >= kTileRecordCellsOffset + kTileCells) {
                // -12 opens the tile part. Each cell then gives a pair: the from and to of its
                // symbol, -10 twice when its palette entry has no code, or -11 twice when the code
                // is not found for the source.
                ar.WriteInt32(-12);
                ar.WriteInt32(key);
                const uint8_t* palette = record.data() + kTileRecordPaletteOffset;
                const SymbolList& list = SourceSymbols(scene->currentSource);
                for (size_t i = 0; i < kTileCells; ++i) {
                    const uint8_t* e = palette + 4 * record[kTileRecordCellsOffset + i];
                    const int code = PaletteEntryCode(e);
                    int from = 0, to = 0;
                    if (code < 0) {
                        ar.WriteInt32(-10);
                        ar.WriteInt32(-10);
                    } else if (list.count <= 0 ||
                               !LookupSymbol(scene->currentSource, code, &from, &to)) {
                        ar.WriteInt32(-11);
                        ar.WriteInt32(-11);
                    } else {
                        ar.WriteInt32(from);
                        ar.WriteInt32(to);
                    }
                }
            }
        }
        ar.Close();
    }
    ShoreState& st = Shore();
    // An empty name means that the folder could not be made; it also replaces the name left by an
    // earlier dump.
    st.dumpFolder = platform::MakePrivateFolder("brvshore");
    if (st.dumpFolder.empty()) return;
    const std::string path = st.dumpFolder + "/grid.bin";
    if (platform::WriteNewFile(path, bytes.data(), bytes.size()))
        ReportTileMessage("Info", ("shoreline grid written to " + path).c_str());
}

// The raster is left as it is: without segments nothing reads it until the next extraction fills
// it again.
void ClearTileResult(ShoreState& st) {
    st.tilePoints.clear();
    st.tileSegments.clear();
    st.haveMapping = false;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Colours

int ShoreLandIndex(int source, const uint8_t* palette) {
    for (int i = 0; i < kTilePaletteEntries; ++i) {
        const uint8_t* e = palette + 4 * i;
        const int code = PaletteEntryCode(e);
        int from = 0, to = 0;
        // Land is the first entry whose symbol runs from 0 to 0. Both variables start at 0, so the
        // result of LookupSymbol must be tested before them, or a failed lookup would pass for
        // land.
        if (code >= 0 && LookupSymbol(source, code, &from, &to) && from == 0 && to == 0) return i;
    }
    return -1;
}

int ShoreColourIndex(const uint8_t* palette) {
    for (int i = 0; i < kTilePaletteEntries; ++i) {
        const uint8_t* e = palette + 4 * i;
        // The first three bytes must match exactly; the fourth is not looked at.
        if (e[0] == 251 && e[1] == 128 && e[2] == 0) return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Tile by tile

const std::string& ShoreDumpFolder() {
    return Shore().dumpFolder;
}

// Returns the number of tiles listed, which is the number of extraction calls to make. The old
// tiles and segments are cleared before the source is checked, so they are gone after a failed
// call too.
int PrepareShoreTiling(BRVScene* scene, int resolution, double lat1, double lat2, double lon1,
                       double lon2) {
    ShoreState& st = Shore();
    st.tiles.clear();
    st.cursor = 0;
    ClearTileResult(st);
    const BRVDataSource* s = TileSource(scene);
    if (!s) return 0;
    // This resolution writes the dump and lists no tiles, so its 0 does not mean that the area is
    // empty.
    if (resolution == kShoreDumpResolution) {
        WriteShoreDump(scene, *s, lat1, lat2, lon1, lon2);
        return 0;
    }
    st.lat1 = lat1, st.lat2 = lat2, st.lon1 = lon1, st.lon2 = lon2;
    double box[4];
    AreaBox(*s, lat1, lat2, lon1, lon2, box);
    // Values other than 20 and 40 are not refused but get level 10. Extraction reads records by
    // this stored level and bounds by scene->level, so both must name the same level until the
    // last tile is done.
    st.level = resolution == 20 ? 12 : resolution == 40 ? 11 : 10;
    SelectGridLevel(scene, st.level);
    ShorelineListBoxTiles(scene->level, box, &st.tiles);
    return static_cast<int>(st.tiles.size());
}

// Moves one step from (*x, *y) and marks the new cell kShoreDone, so no cell is visited twice and
// the walk must end. n counts the points so far and (sx, sy) is the segment's start. False means
// that the segment is complete; *x and *y are then unchanged.
bool FollowTileShoreStep(uint8_t* raster, int n, int sx, int sy, int* x, int* y) {
    const int cx = *x, cy = *y;
    auto near = [&](int r) { return std::abs(cx - sx) <= r && std::abs(cy - sy) <= r; };
    auto take = [&](int nx, int ny) {
        raster[ny * kCells + nx] = kShoreDone;
        *x = nx;
        *y = ny;
        return true;
    };
    auto holds = [&](int px, int py, uint8_t v) {
        return ShorelineInside(px, py) && At(raster, px, py) == v;
    };
    // From the sixth point on, being beside the start counts as a closed loop. Shorter walks are
    // let through, because their first points lie near the start anyway.
    if (n >= 6 && near(1)) return false;
    for (const Step& d : kOrthogonal)
        if (holds(cx + d.dx, cy + d.dy, kShoreLand)) return take(cx + d.dx, cy + d.dy);
    for (const Step& d : kDiagonal) {
        if (!holds(cx + d.dx, cy + d.dy, kShoreLand)) continue;
        // Two shore-coloured cells at the shared corner mean that the line runs between the
        // diagonal cells: from (5, 5) to (6, 6) the step is refused when (6, 5) and (5, 6) are
        // both kShoreColour.
        if (holds(cx + d.dx, cy, kShoreColour) && holds(cx, cy + d.dy, kShoreColour)) continue;
        return take(cx + d.dx, cy + d.dy);
    }
    // The loop test widens to two cells before gaps are bridged; otherwise a jump could carry a
    // nearly closed loop past its start.
    if (n >= 6 && near(2)) return false;
    for (int i = 0; i < 16; ++i) {
        const Step& d = kRing2[i];
        const Step& b = kRing2Between[i];
        if (!holds(cx + d.dx, cy + d.dy, kShoreLand)) continue;
        if (holds(cx + b.dx, cy + b.dy, kShoreColour)) continue;
        return take(cx + d.dx, cy + d.dy);
    }
    return false;
}

// Votes on the water side by looking two cells to either side of a step's first point. kShoreOther
// speaks for water on its own side, kShoreColour for water on the opposite one; land, done and
// off-tile cells do not vote. A tie, as with a one-point segment, gives -1.
int TileShoreWaterSide(const uint8_t* raster, const int32_t* xy, int count) {
    int forA = 0, forB = 0;
    for (int i = 0; i + 1 < count; ++i) {
        const int px = xy[2 * i], py = xy[2 * i + 1];
        const int dx = xy[2 * i + 2] - px, dy = xy[2 * i + 3] - py;
        // For a step from (10, 10) to (11, 10), side A is (10, 8) and side B is (10, 12).
        const int ax = px + 2 * dy, ay = py - 2 * dx; // side A: p + 2 (dy, -dx)
        const int bx = px - 2 * dy, by = py + 2 * dx; // side B: p - 2 (dy, -dx)
        const int a = ShorelineInside(ax, ay) ? At(raster, ax, ay) : -1;
        const int b = ShorelineInside(bx, by) ? At(raster, bx, by) : -1;
        if (a == kShoreColour || b == kShoreOther) ++forB;
        if (a == kShoreOther || b == kShoreColour) ++forA;
        // A lead of 4 settles the vote. When both sides show the same voting class both counters
        // rise and the lead stays.
        if (std::abs(forA - forB) > 3) break;
    }
    return forA > forB ? 1 : -1;
}

// Returns the number of segments in the next tile. 0 is no end mark: it also stands for a tile
// that cannot be read or has no land, so callers count their calls against the result of
// PrepareShoreTiling.
int ExtractShoreFromTile(BRVScene* scene) {
    ShoreState& st = Shore();
    ClearTileResult(st);
    if (st.cursor >= st.tiles.size()) return 0;
    const int key = st.tiles[st.cursor++];
    const BRVDataSource* s = TileSource(scene);
    if (!s) return 0;
    std::vector<uint8_t> record;
    int status = 0;
    if (!ReadChartTile(scene, st.level, key, &status, &record) ||
        record.size() < kTileRecordCellsOffset + kTileCells)
        return 0;
    const uint8_t* palette = record.data() + kTileRecordPaletteOffset;
    const int land = ShoreLandIndex(scene->currentSource, palette);
    if (land < 0) return 0;
    // May be -1; no cell value equals that, so the tile then has no kShoreColour cells.
    const int shore = ShoreColourIndex(palette);
    int64_t box[4];
    if (!TileBounds(scene->level, key, 0, box)) return 0;

    // Cell coordinates to positions, fitted to the tile's outer corners (-0.5 and 255.5).
    const double cx[4] = {-0.5, kCells - 0.5, kCells - 0.5, -0.5};
    const double cy[4] = {-0.5, -0.5, kCells - 0.5, kCells - 0.5};
    const double bx[4] = {double(box[0]), double(box[2]), double(box[2]), double(box[0])};
    const double by[4] = {double(box[1]), double(box[1]), double(box[3]), double(box[3])};
    double lon[4], lat[4];
    bool allInside = true;
    for (int i = 0; i < 4; ++i) {
        BaseToPosition(*s, bx[i], by[i], &lat[i], &lon[i]);
        allInside = allInside && InArea(st, lat[i], lon[i]);
    }
    double quality = 0.0;
    st.haveMapping = FitAffineTransform(cx, cy, lon, lat, &st.mapping, &quality);

    const uint8_t* cells = record.data() + kTileRecordCellsOffset;
    uint8_t* raster = st.raster.data();
    for (int y = 0; y < kCells; ++y) {
        for (int x = 0; x < kCells; ++x) {
            const int c = cells[y * kCells + x];
            uint8_t v = kShoreOther;
            if (c == land) {
                v = kShoreLand;
                // When all four corners lie in the area this test is skipped. Otherwise land
                // outside the area becomes kShoreDone, so it neither starts nor continues a
                // segment and has no vote on the water side.
                if (!allInside) {
                    double plon = x, plat = y;
                    if (st.haveMapping) ApplyTransform(st.mapping, x, y, &plon, &plat);
                    if (!InArea(st, plat, plon)) v = kShoreDone;
                }
            } else if (c == shore) {
                v = kShoreColour;
            }
            raster[y * kCells + x] = v;
        }
    }

    int scan = 0; // each segment's search goes on from the previous start
    const int end = kMaxTilePoints;
    // Tracing never turns a cell back into kShoreLand, so the cells behind scan need no second
    // look. At kMaxShoreSegments the tile's remaining land is left out.
    while (static_cast<int>(st.tileSegments.size()) < kMaxShoreSegments) {
        while (scan < end && raster[scan] != kShoreLand) ++scan;
        if (scan >= end) break;
        const int sx = scan % kCells, sy = scan / kCells;
        raster[scan] = kShoreDone;
        SegmentSpan seg;
        seg.start = static_cast<int>(st.tilePoints.size() / 2);
        st.tilePoints.push_back(sx);
        st.tilePoints.push_back(sy);
        int n = 1, x = sx, y = sy;
        while (FollowTileShoreStep(raster, n, sx, sy, &x, &y)) {
            st.tilePoints.push_back(x);
            st.tilePoints.push_back(y);
            ++n;
        }
        seg.count = n;
        const bool onEdge = sx == 0 || sy == 0 || sx == kCells - 1 || sy == kCells - 1;
        // A lone cell on the tile's border is dropped and its two integers taken back; a lone cell
        // further in is kept. The loop still advances, because the cell is already kShoreDone.
        if (n == 1 && onEdge) {
            st.tilePoints.resize(st.tilePoints.size() - 2);
            continue;
        }
        st.tileSegments.push_back(seg);
    }
    return static_cast<int>(st.tileSegments.size());
}

// The array comes from malloc and the caller must free it. Null with *count at 0 means a bad index
// or no memory, and *side is then not written. The scene is not used: the segments are those of
// the last extracted tile.
BRVLLPoint* GetTileShoreSegment(BRVScene*, int index, int* count, int* side) {
    if (count) *count = 0;
    ShoreState& st = Shore();
    if (index < 0 || index >= static_cast<int>(st.tileSegments.size())) return nullptr;
    const SegmentSpan& seg = st.tileSegments[index];
    auto* out = static_cast<BRVLLPoint*>(std::malloc(sizeof(BRVLLPoint) * seg.count));
    if (!out) return nullptr;
    const int32_t* xy = st.tilePoints.data() + 2 * static_cast<size_t>(seg.start);
    for (int i = 0; i < seg.count; ++i) {
        const double x = xy[2 * i], y = xy[2 * i + 1];
        // When the corner fit failed, the points go out as plain cell coordinates, x as longitude
        // and y as latitude.
        if (st.haveMapping) {
            ApplyTransform(st.mapping, x, y, &out[i].longitude, &out[i].latitude);
        } else {
            out[i].latitude = y;
            out[i].longitude = x;
        }
    }
    if (side) *side = TileShoreWaterSide(st.raster.data(), xy, seg.count);
    if (count) *count = seg.count;
    return out;
}

// ---------------------------------------------------------------------------------------------
// Whole area

void ClearShorelineCollection() {
    ShoreState& st = Shore();
    st.segments.clear();
    st.segments.shrink_to_fit();
    // haveBuffer is not touched, so gathering that was on goes on from an empty list.
    st.points.clear();
}

// Unknown op values change nothing and return 1, the same as success; -1 comes from op 1 when the
// scene or its source will not do.
int ShorelineControl(BRVScene* scene, int op) {
    ShoreState& st = Shore();
    switch (op) {
    // Ops 0 and 1 drop the gathered points but leave the segments already traced.
    case 0:
        st.points.clear();
        return 1;
    case 1: {
        if (!scene || scene->currentSource < 0 || scene->currentSource >= kMaxDataSources ||
            !Sources().sources[scene->currentSource].isotraceCapable)
            return -1;
        st.points.clear();
        // Reserved in full here, so adding points up to the limit does not reallocate.
        st.points.reserve(2 * static_cast<size_t>(kMaxCollectedShorePoints));
        st.haveBuffer = true;
        return 1;
    }
    case 2:
        st.haveBuffer = false;
        st.points = {};
        st.segments = {};
        return 1;
    case 3:
        return st.haveBuffer ? 1 : 0;
    default:
        return 1;
    }
}

bool ShoreGatheringActive() {
    return Shore().haveBuffer;
}

void ResetShoreGathering() {
    Shore().points.clear();
}

int CollectedShorePointCount() {
    return static_cast<int>(Shore().points.size() / 2);
}

// Refuses the point when gathering is off or the limit is reached. A point takes two integers,
// hence the factor 2.
bool AddShorePoint(int32_t x, int32_t y) {
    ShoreState& st = Shore();
    if (!st.haveBuffer || st.points.size() >= 2 * static_cast<size_t>(kMaxCollectedShorePoints))
        return false;
    st.points.push_back(x);
    st.points.push_back(y);
    return true;
}

// Adds a decoded tile's land cells to the gathering as view pixels. Several cells can round to one
// pixel; the repeats are stored and count towards the limit, and merge later in the raster of
// TraceShoreSegments.
void CollectShorePoints(BRVScene* scene, const uint8_t* tile) {
    ShoreState& st = Shore();
    TileStores* stores = scene ? Stores(scene) : nullptr;
    if (!st.haveBuffer || !stores || !tile) return;
    const DecodedTileHeader* h = TileHeader(tile);
    if (!h->cells || h->width <= 0 || h->height <= 0 || h->width > kCells || h->height > kCells)
        return;
    const int land = ShoreLandIndex(scene->currentSource, &h->palette[0][0]);
    if (land < 0) return;
    const ViewFrame& v = stores->view;
    // The tile's own bounds in view pixels.
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    const double corners[4][2] = {{double(h->x0), double(h->y0)},
                                  {double(h->x1), double(h->y0)},
                                  {double(h->x0), double(h->y1)},
                                  {double(h->x1), double(h->y1)}};
    // The view need not keep the corners' order, so the lowest and highest values are taken over
    // all four.
    for (const auto& c : corners) {
        double px, py;
        v.ToView(c[0], c[1], &px, &py);
        minX = std::min(minX, px), maxX = std::max(maxX, px);
        minY = std::min(minY, py), maxY = std::max(maxY, py);
    }
    // Base units per cell: a tile from 1000 to 1512 with 256 columns gives sx = 2, and the centre
    // of column 0 is at 1001.
    const double sx = (double(h->x1) - h->x0) / h->width;
    const double sy = (double(h->y1) - h->y0) / h->height;
    for (int row = 0; row < h->height; ++row) {
        for (int col = 0; col < h->width; ++col) {
            if (h->cells[row * h->width + col] != land) continue;
            double px, py;
            v.ToView(h->x0 + (col + 0.5) * sx, h->y0 + (row + 0.5) * sy, &px, &py);
            const int x = RoundHalfAway(px), y = RoundHalfAway(py);
            // Rounding can push a pixel out of its tile: with maxX = 99.6 a centre at 99.5 rounds
            // to 100 and is dropped.
            if (x < minX || x > maxX || y < minY || y > maxY) continue;
            if (!AddShorePoint(x, y)) return;
        }
    }
}

// Links the gathered pixels into segments and returns their number. The points themselves stay, so
// a second call traces the same input afresh.
int TraceShoreSegments(BRVScene*) {
    ShoreState& st = Shore();
    st.segments.clear();
    const size_t n = st.points.size() / 2;
    if (n == 0) return 0;
    // Kept in int64_t because the distance between two int32_t values can be too large for
    // int32_t.
    int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    for (size_t i = 0; i < n; ++i) {
        minX = std::min<int64_t>(minX, st.points[2 * i]);
        maxX = std::max<int64_t>(maxX, st.points[2 * i]);
        minY = std::min<int64_t>(minY, st.points[2 * i + 1]);
        maxY = std::max<int64_t>(maxY, st.points[2 * i + 1]);
    }
    int64_t w = maxX - minX + 1, h = maxY - minY + 1;
    // Odd sizes leave a single line or cell as the innermost ring: 6 by 9 becomes 7 by 9 with 4
    // rings, the last one a column of 3 cells.
    if (w % 2 == 0) ++w;
    if (h % 2 == 0) ++h;
    // Points spread far apart would need a raster too large to hold: nothing is traced.
    if (w > kMaxShoreRasterCells || h > kMaxShoreRasterCells || w * h > kMaxShoreRasterCells)
        return 0;
    std::vector<uint8_t> raster(static_cast<size_t>(w * h), 0);
    for (size_t i = 0; i < n; ++i)
        raster[static_cast<size_t>((st.points[2 * i + 1] - minY) * w + (st.points[2 * i] - minX))] =
            1;
    auto cell = [&](int64_t x, int64_t y) -> uint8_t& {
        return raster[static_cast<size_t>(y * w + x)];
    };
    const int64_t rings = (std::min(w, h) + 1) / 2;
    // Moves inwards and never back: tracing clears cells and sets none, so a ring found empty
    // stays empty. After a segment the same ring is searched again for further starts.
    int64_t ring = 0;
    // The first cell holding 1 on ring r: up the left column, along the top row to the right,
    // down the right column, along the bottom row to the left.
    auto findOnRing = [&](int64_t r, int64_t* fx, int64_t* fy) {
        const int64_t l = r, t = r, rt = w - 1 - r, b = h - 1 - r;
        for (int64_t y = b; y >= t; --y)
            if (cell(l, y)) return *fx = l, *fy = y, true;
        for (int64_t x = l; x <= rt; ++x)
            if (cell(x, t)) return *fx = x, *fy = t, true;
        for (int64_t y = t; y <= b; ++y)
            if (cell(rt, y)) return *fx = rt, *fy = y, true;
        for (int64_t x = rt; x >= l; --x)
            if (cell(x, b)) return *fx = x, *fy = b, true;
        return false;
    };
    while (static_cast<int>(st.segments.size()) < kMaxShoreSegments) {
        int64_t x = 0, y = 0;
        while (ring < rings && !findOnRing(ring, &x, &y)) ++ring;
        if (ring >= rings) break;
        std::vector<int32_t> seg;
        cell(x, y) = 0;
        // Adding minX and minY turns raster cells back into view pixels.
        seg.push_back(static_cast<int32_t>(x + minX));
        seg.push_back(static_cast<int32_t>(y + minY));
        // There is no loop test here, unlike in the tile walk: the segment goes on until no set
        // pixel is left within two cells. A single pixel is kept as a segment of its own.
        for (;;) {
            // Limits a round to one step. A successful tryStep has already moved x and y, so
            // trying on would step again from the new pixel.
            bool found = false;
            auto tryStep = [&](const Step& d) {
                const int64_t nx = x + d.dx, ny = y + d.dy;
                if (nx < 0 || ny < 0 || nx >= w || ny >= h || !cell(nx, ny)) return false;
                cell(nx, ny) = 0;
                x = nx, y = ny;
                seg.push_back(static_cast<int32_t>(x + minX));
                seg.push_back(static_cast<int32_t>(y + minY));
                return true;
            };
            for (const Step& d : kOrthogonal)
                if (!found) found = tryStep(d);
            for (const Step& d : kDiagonal)
                if (!found) found = tryStep(d);
            for (const Step& d : kRing2)
                if (!found) found = tryStep(d);
            if (!found) break;
        }
        st.segments.push_back(std::move(seg));
    }
    return static_cast<int>(st.segments.size());
}

// The pointer leads into the shared state and holds until the segments are traced again or
// cleared.
const int32_t* ShoreSegmentPoints(int index, int* count) {
    ShoreState& st = Shore();
    if (count) *count = 0;
    if (index < 0 || index >= static_cast<int>(st.segments.size())) return nullptr;
    if (count) *count = static_cast<int>(st.segments[index].size() / 2);
    return st.segments[index].data();
}

namespace {

// The probe point as a base position: through the scene's screen-to-base transform when it
// has one.
double DepthNear(BRVScene* scene, double px, double py) {
    double p[2] = {px, py};
    if (scene->hasViewTransforms) {
        const BRVIPoint b = ScreenToBase(scene, RoundHalfAway(px), RoundHalfAway(py));
        p[0] = b.x;
        p[1] = b.y;
    }
    return FindDepthTextNearScale(scene, p);
}

// The side of the water along a whole-area segment: at the middle of every step the depths
// written near two probes a right angle either side; the deeper side counts.
int ShoreWaterSide(BRVScene* scene, const int32_t* xy, int count) {
    const double distance = 2.0 * std::fabs(static_cast<double>(scene->scale));
    int first = 0, second = 0;
    for (int i = 0; i + 1 < count; ++i) {
        const double x0 = xy[2 * i], y0 = xy[2 * i + 1];
        const double x1 = xy[2 * i + 2], y1 = xy[2 * i + 3];
        const double mx = (x0 + x1) / 2.0, my = (y0 + y1) / 2.0;
        const double angle = std::atan2(y1 - y0, x1 - x0);
        // For a step from (0, 0) to (2, 0) and a scale of 5 the distance is 10, so the probes lie
        // at (1, -10) for a1 and (1, 10) for a2.
        const double a1 = angle - kPi / 2.0, a2 = angle + kPi / 2.0;
        const double d1 =
            DepthNear(scene, mx + distance * std::cos(a1), my + distance * std::sin(a1));
        const double d2 =
            DepthNear(scene, mx + distance * std::cos(a2), my + distance * std::sin(a2));
        if (d1 > d2)
            ++first;
        else if (d2 > d1)
            ++second;
        // Each step costs two depth searches, so a lead of 4 ends the vote. Equal depths count for
        // neither side.
        if (std::abs(first - second) >= 4) break;
    }
    // 1 stands for the side at angle + pi / 2; a tie gives -1.
    return second > first ? 1 : -1;
}

} // namespace

// TraceShoreSegments must have run first. Positions are worked out from the scene as it is now, so
// the view should still be the one the points were gathered in. The caller must free the array,
// which comes from malloc.
BRVLLPoint* GetShoreSegmentLatLon(BRVScene* scene, int index, int* count, int* side) {
    if (count) *count = 0;
    int n = 0;
    const int32_t* xy = ShoreSegmentPoints(index, &n);
    if (!scene || !xy || n <= 0) return nullptr;
    auto* out = static_cast<BRVLLPoint*>(std::malloc(sizeof(BRVLLPoint) * n));
    if (!out) return nullptr;
    for (int i = 0; i < n; ++i) out[i] = ScreenToLatLon(scene, xy[2 * i], xy[2 * i + 1]);
    if (side) *side = ShoreWaterSide(scene, xy, n);
    if (count) *count = n;
    return out;
}

} // namespace scenovar

using namespace scenovar;

extern "C" {

// A null scene gives 0, which is also the answer of op 3 when no buffer is open.
SCENOVAR_API int BRV3dlibSaveShorelineInit(void* scene, int op) {
    return Guarded(0, [&] {
        if (!scene) return 0;
        return ShorelineControl(static_cast<BRVScene*>(scene), op);
    });
}
// Does the tracing itself, so it must run before BRV3dlibGetShoreSegment; another call replaces
// the segments behind the indexes.
SCENOVAR_API int BRV3dlibGetNumShoreSegments(void* scene) {
    return Guarded(0, [&] {
        if (!scene) return 0;
        return TraceShoreSegments(static_cast<BRVScene*>(scene));
    });
}
SCENOVAR_API BRVLLPoint* BRV3dlibGetShoreSegment(void* scene, int i, int* count, int* flag) {
    // Set outside the guarded part, so that *count is 0 whenever the call below yields no segment.
    if (count) *count = 0;
    return Guarded(static_cast<BRVLLPoint*>(nullptr), [&] {
        return GetShoreSegmentLatLon(static_cast<BRVScene*>(scene), i, count, flag);
    });
}
SCENOVAR_API int BRV3dlibPrepareSLTiling(void* scene, int resolution, double lat1, double lat2,
                                         double lon1, double lon2) {
    return Guarded(0, [&] {
        if (!scene) return 0;
        return PrepareShoreTiling(static_cast<BRVScene*>(scene), resolution, lat1, lat2, lon1,
                                  lon2);
    });
}
SCENOVAR_API int BRV3dlibExtractSLDataFromTile(void* scene) {
    return Guarded(0, [&] {
        if (!scene) return 0;
        return ExtractShoreFromTile(static_cast<BRVScene*>(scene));
    });
}
SCENOVAR_API BRVLLPoint* BRV3dlibGetShoreSegmentFromTile(void* scene, int i, int* count,
                                                         int* flag) {
    if (count) *count = 0;
    return Guarded(static_cast<BRVLLPoint*>(nullptr), [&] {
        // The cast gives both returns the same type, which the lambda needs to deduce its own.
        // GetTileShoreSegment ignores its scene, so a null one is refused here.
        if (!scene) return static_cast<BRVLLPoint*>(nullptr);
        return GetTileShoreSegment(static_cast<BRVScene*>(scene), i, count, flag);
    });
}

} // extern "C"
