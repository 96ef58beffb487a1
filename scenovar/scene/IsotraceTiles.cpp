// The autopilot on a tile folder: finding the contour through the depth near the start, walking
// its raster cells both ways across tile borders, and the marks painted into decoded tiles.
#include "scenovar/scene/Isotrace.h"

// Before any Qt header: the scene has a member named like a Qt keyword.
#include "scenovar/scene/BRVScene.h"

#include "scenovar/data/chart_points.h"
#include "scenovar/data/chart_texts.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/frame_tiles.h"
#include "scenovar/data/label_settings.h"
#include "scenovar/data/legacy_labels.h"
#include "scenovar/data/tile_cache.h"
#include "scenovar/data/tile_file.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace scenovar {

namespace {

// Finds a depth contour in decoded raster tiles and follows it cell by cell.
// ExtractContoursFromTiles drives this as a state machine: FindContourLabel fixes a start cell and
// the contour's colour, then ContourWalker walks from that cell in both senses, for the selection
// lines or to choose a direction, and in state 3 in the chosen sense to collect the contour.
// Walked cells are overwritten with a reserved palette index, so the order of walks and the
// dropping of decoded tiles between them matter. NAVORINSTRUCT carries the results from step to
// step. PaintIsotraceMarks works separately, drawing the finished lines into one tile.
constexpr double kPiD = 3.14159265358979323846;
// A walk never takes more steps than this (a damaged tile cannot keep it going).
constexpr int kMaxWalkSteps = 4 * 1024 * 1024;
constexpr int kClosedWithin = 9;
constexpr int64_t kTraceWindowMargin = 200000;
// The text window of the depth search takes items of this kind (no point file of its own).
constexpr int kDepthSearchKind = 33;

double SignedAngle(double a) {
    a = std::fmod(a, 2.0 * kPiD);
    if (a > kPiD) a -= 2.0 * kPiD;
    if (a < -kPiD) a += 2.0 * kPiD;
    return a;
}

// Gives the cell's corner on the x0, y0 side, not its middle. In a tile from 1000 to 3000 with 200
// cells, cell 50 starts at 1500.
void CellBase(const uint8_t* tile, int x, int y, double* bx, double* by) {
    const DecodedTileHeader* h = TileHeader(tile);
    const int w = h->width > 0 ? h->width : kTileCellsAcross;
    const int ht = h->height > 0 ? h->height : kTileCellsAcross;
    *bx = h->x0 + double(h->x1 - h->x0) * x / w;
    *by = h->y0 + double(h->y1 - h->y0) * y / ht;
}

// Does no range check: the cells must exist and x and y must lie inside the tile. The reference
// allows writing, which changes the decoded tile itself.
uint8_t& Cell(uint8_t* tile, int x, int y) {
    DecodedTileHeader* h = TileHeader(tile);
    return h->cells[size_t(y) * size_t(h->width) + size_t(x)];
}

// The marks of a walk live in the decoded tiles; every step starts and ends on fresh copies.
void DropDecodedTiles(BRVScene* scene) {
    ClearChartTileCache(scene);
    if (TileStores* st = scene->tileCache.stores) {
        for (uint8_t*& n : st->neighbours) {
            FreeDecodedTile(n);
            // Cleared so that the freed tile is neither used nor freed again through this slot.
            n = nullptr;
        }
    }
}

// Count and capacity are in points, two doubles each. A missing or full array is left alone and
// reported as false.
bool AppendPoint(double* points, int32_t* count, int32_t capacity, double x, double y) {
    if (!points || *count >= capacity) return false;
    points[2 * *count] = x;
    points[2 * *count + 1] = y;
    ++*count;
    return true;
}

double DistanceToLast(const double* points, int32_t count, double x, double y) {
    // An empty line counts as endlessly far away, so its first point passes whatever spacing test
    // follows.
    if (!points || count <= 0) return 1e300;
    return std::hypot(x - points[2 * count - 2], y - points[2 * count - 1]);
}

// Called whenever the line behind the copy changes, since the converted points would no longer
// match it.
void DropGeo(ISR_POINT*& copy) {
    std::free(copy);
    copy = nullptr;
}

// What one walk collects, by state.
struct WalkPlan {
    int sense = 0;            // 0 or 1: which first cells and selection line
    int marker = 0;           // reserved palette index 0 or 1
    bool recordFirst = false; // the first 8 cells
    bool stopAfterFirst = false;
    int stopAfter = -1;     // steps, -1: no limit
    bool selection = false; // fill the selection line of the sense
    bool collect = false;   // state 3: contour points and highlight
    // The three steps are numbers of cells to pass after a kept point before the distance to it is
    // tested at all.
    int selectionStep = 0;
    int contourStep = 0;
    int highlightStep = 0;
    bool replay = false; // follow the recorded first cells of `sense`
};

struct WalkResult {
    int steps = 0;
    int endX = 0, endY = 0; // the last cell, in the label tile's cell frame
    int halfwayX = 0, halfwayY = 0;
    bool reachedEnd = false; // the collection is full
};

// One walker serves several walks of a step. The trace context stays between them, while its
// replay flag and stored cells are set anew by each walk.
class ContourWalker {
public:
    ContourWalker(BRVScene* scene, NAVORINSTRUCT* nav, const int64_t window[4])
        : m_scene(scene), m_nav(nav) {
        m_ctx.viewMode = true;
        std::copy(window, window + 4, m_ctx.window);
        m_ctx.pointCapacity = 1u << 20;
    }

    // Walks from the label cell. False when the label tile cannot be read.
    bool Walk(const WalkPlan& plan, WalkResult* result) {
        int status = 0;
        uint8_t* tile = ReadDecodedTile(m_scene, m_nav->level, m_nav->tileKey, &status, true);
        if (!tile || !TileHeader(tile)->cells) return false;
        const int labelKey = m_nav->tileKey;
        CellPosition pos{m_nav->labelCell[0], m_nav->labelCell[1]};
        const DecodedTileHeader* h0 = TileHeader(tile);
        if (pos.x < 0 || pos.y < 0 || pos.x >= h0->width || pos.y >= h0->height) return false;
        int colour = FindPaletteIndex(tile, m_nav->colourKey);
        if (colour < 0) colour = 255;
        const int perRow = std::max(1, m_scene->level.tileColumns);
        m_ctx.replay = plan.replay;
        m_ctx.stored.clear();
        if (plan.replay) {
            // The clamp keeps a bad count from reading past the eight recorded entries.
            const int n = std::clamp(m_nav->firstCounts[plan.sense], 0, kFirstCells);
            for (int i = 0; i < n; ++i) {
                ContourTraceContext::Stored s;
                s.key = m_nav->firstTiles[plan.sense][i];
                s.levelIndex = m_nav->level;
                s.position = {m_nav->firstCells[plan.sense][i][0],
                              m_nav->firstCells[plan.sense][i][1]};
                s.colourIndex = m_nav->firstColours[plan.sense][i];
                m_ctx.stored.push_back(s);
            }
        }
        Mark(tile, pos, plan.marker);
        int sinceSelection = 0, sinceContour = 0, sinceHighlight = 0;
        const int s = plan.sense;
        for (int steps = 0; steps < kMaxWalkSteps; ++steps) {
            uint8_t* previousTile = tile;
            const CellPosition previous = pos;
            // Moves tile, position and colour on in place, which is why the previous ones were
            // saved. Finding no next cell is the normal end of a walk, and Walk still returns
            // true.
            if (!FindNextContourCell(m_scene, &m_ctx, &tile, &pos, &colour, true, steps)) break;
            const int step = steps + 1;
            result->steps = step;
            TileHeader(tile)->stamp = m_scene->tileCache.stamp++;
            TileHeader(previousTile)->stamp = m_scene->tileCache.stamp++;
            Mark(tile, pos, plan.marker);
            // Clears what is left of the contour's colour around the cell just left. This must
            // come after the search, or it would recolour the cell the search is looking for.
            ReplaceNeighbourCells(m_scene, previousTile, previous.x, previous.y, m_nav->colourKey,
                                  plan.marker);
            // The position relative to the label tile's cells.
            const int key = TileHeader(tile)->key;
            // A key is row * perRow + column. With 100 tiles per row, label tile 205 and current
            // tile 306 are one column and one row apart, so one tile width and one height are
            // added.
            result->endX = pos.x + (key % perRow - labelKey % perRow) * TileHeader(tile)->width;
            result->endY = pos.y + (key / perRow - labelKey / perRow) * TileHeader(tile)->height;
            double bx = 0.0, by = 0.0;
            CellBase(tile, pos.x, pos.y, &bx, &by);
            // A full raw trace only stops the recording; the walk goes on.
            if (m_nav->raw && m_nav->rawCount < m_nav->rawCapacity) {
                m_nav->raw[2 * m_nav->rawCount] = RoundHalfAway(bx);
                m_nav->raw[2 * m_nav->rawCount + 1] = RoundHalfAway(by);
                ++m_nav->rawCount;
            }
            if (plan.recordFirst && step <= kFirstCells) {
                m_nav->firstCells[s][step - 1][0] = pos.x;
                m_nav->firstCells[s][step - 1][1] = pos.y;
                m_nav->firstTiles[s][step - 1] = TileHeader(tile)->key;
                m_nav->firstColours[s][step - 1] = static_cast<uint8_t>(colour);
                m_nav->firstCounts[s] = step;
                // The eighth cell gives the point from which the direction of this sense is
                // judged. A shorter walk leaves the earlier value in place.
                if (step == kFirstCells) {
                    m_nav->ahead[s][0] = bx;
                    m_nav->ahead[s][1] = by;
                }
            }
            if (plan.stopAfter >= 0 && step == plan.stopAfter) {
                // These are cells of the tile the walk is in now, unlike endX and endY, which
                // count from the label tile.
                result->halfwayX = pos.x;
                result->halfwayY = pos.y;
            }
            if (plan.selection && m_nav->selection[s]) {
                // The counter is reset only when the distance test passes, so once enough cells
                // are behind, every further cell is tested until one is far enough away.
                if (++sinceSelection > plan.selectionStep &&
                    DistanceToLast(m_nav->selection[s], m_nav->selectionCount[s], bx, by) >=
                        Globals().isrSelectSpacing) {
                    AppendPoint(m_nav->selection[s], &m_nav->selectionCount[s],
                                m_nav->selectionCapacity[s], bx, by);
                    DropGeo(m_nav->selectionGeo[s]);
                    sinceSelection = 0;
                }
                // A full selection line ends the walk, so the step count is then not the length of
                // the whole contour.
                if (m_nav->selectionCount[s] >= m_nav->selectionCapacity[s]) break;
            }
            if (plan.collect) {
                if (m_nav->highlight && ++sinceHighlight > plan.highlightStep &&
                    DistanceToLast(m_nav->highlight, m_nav->highlightCount, bx, by) >=
                        Globals().isrSelectSpacing &&
                    AppendPoint(m_nav->highlight, &m_nav->highlightCount, m_nav->highlightCapacity,
                                bx, by)) {
                    DropGeo(m_nav->highlightGeo);
                    sinceHighlight = 0;
                }
                if (++sinceContour > plan.contourStep &&
                    DistanceToLast(m_nav->contour, m_nav->contourCount, bx, by) >= m_nav->spacing &&
                    AppendPoint(m_nav->contour, &m_nav->contourCount, m_nav->contourCapacity, bx,
                                by)) {
                    sinceContour = 0;
                }
                // Only the contour points end the collection; a full highlight just stops growing.
                if (m_nav->contourCount >= m_nav->maxContourPoints) {
                    result->reachedEnd = true;
                    break;
                }
            }
            if (plan.stopAfterFirst && step >= kFirstCells) break;
            if (plan.stopAfter >= 0 && step >= plan.stopAfter) break;
        }
        return true;
    }

private:
    void Mark(uint8_t* tile, CellPosition pos, int marker) {
        Cell(tile, pos.x, pos.y) = TileHeader(tile)->reservedIndex[marker & 1];
    }

    BRVScene* m_scene;
    NAVORINSTRUCT* m_nav;
    ContourTraceContext m_ctx;
};

// A third of the cells that fit into the spacing: spacing 100 at 4 units per cell gives 25 cells
// and a step of 8. The exact decision stays with the distance test. The cap at 1e9 keeps the
// conversion to int in range, and a scale that is zero, negative or not a number gives 0.
int SamplingStep(double spacing, double r) {
    if (!(r > 0.0)) return 0;
    const double cells = std::trunc(spacing / r);
    if (!std::isfinite(cells) || cells <= 0.0) return 0;
    return static_cast<int>(std::min(cells, 1e9)) / 3;
}

// The depth near the start: the last single depth the text window hands out.
bool FindContourLabel(BRVScene* scene, NAVORINSTRUCT* nav, double resolution) {
    // A target depth of 10 is held as 20, so at resolution 5 the size is 101. The added 1 keeps it
    // above zero for depth 0.
    const double size = double(nav->targetDepth2) * resolution + 1.0;
    auto window =
        OpenTextWindow(scene, double(RoundHalfAway(nav->start[0])),
                       double(RoundHalfAway(nav->start[1])), kDepthSearchKind, resolution, size);
    if (!window) return false;
    TextItem item, found;
    bool have = false;
    for (int guard = 0; guard < 65536 && NextTextItem(*window, &item, 1023); ++guard) {
        if (item.kind == kKindDepth) {
            found = item;
            have = true;
        }
    }
    // Closed before the test below, so that the window is released on both ways out.
    CloseTextWindow(window);
    if (!have) return false;
    StoreContourLabel(nav, found.text.c_str());
    const int level = GridLevelForScale(scene->currentSource, resolution);
    // TileBounds works on scene->level, so the found level must be selected before the box is
    // asked for.
    SelectGridLevel(scene, level);
    int64_t box[4] = {};
    if (found.key < 0 || !TileBounds(scene->level, found.key, 0, box)) return false;
    const double cellW = double(box[2] - box[0]) / kTileCellsAcross;
    const double cellH = double(box[3] - box[1]) / kTileCellsAcross;
    if (!(cellW > 0.0) || !(cellH > 0.0)) return false;
    nav->level = level;
    nav->tileKey = found.key;
    int status = 0;
    uint8_t* tile = ReadDecodedTile(scene, level, found.key, &status, true);
    if (!tile || !TileHeader(tile)->cells) return false;
    // The item lies at its cell's middle, rounded: that cell, or the one beside it that holds
    // the depth it names.
    const int column = static_cast<int>(std::floor((found.x - box[0]) / cellW - 0.5));
    // Subtracting half a cell turns a middle back into its index, but rounding can land one lower.
    // With cells 2.5 high, cell 2 has its middle at 6.25, rounded to 6, which gives 1.9 and so row
    // 1; the loop below then also tries row 2.
    const int row = static_cast<int>(std::floor((found.y - box[1]) / cellH - 0.5));
    nav->labelCell[0] = std::clamp(column, 0, kTileCellsAcross - 1);
    nav->labelCell[1] = std::clamp(row, 0, kTileCellsAcross - 1);
    for (int dy = 0; dy <= 1; ++dy)
        for (int dx = 0; dx <= 1; ++dx) {
            const int cx = std::clamp(column + dx, 0, kTileCellsAcross - 1);
            const int cy = std::clamp(row + dy, 0, kTileCellsAcross - 1);
            std::string text;
            // Moves only to a cell that names the found depth, and only while the present label
            // cell yields no single depth itself. The order of the tests matters: the last call
            // overwrites `text`, which must have been compared by then.
            if (FormatDepthRangeLabel(scene, tile, cx, cy, nullptr, &text) == 2 &&
                text == found.text && (dx || dy) &&
                FormatDepthRangeLabel(scene, tile, nav->labelCell[0], nav->labelCell[1], nullptr,
                                      &text) != 2) {
                nav->labelCell[0] = cx;
                nav->labelCell[1] = cy;
            }
        }
    const uint8_t index = Cell(tile, nav->labelCell[0], nav->labelCell[1]);
    const uint8_t* p = TileHeader(tile)->palette[index];
    // Palette bytes run blue, green, red, so hex 10, 20, 30 becomes 0x302010. The colour is kept
    // rather than the index because the index is looked up again in each tile's own palette.
    nav->colourKey = p[0] | p[1] << 8 | p[2] << 16;
    return true;
}

bool Within(const WalkResult& r, const NAVORINSTRUCT* nav) {
    // Columns and rows are added: 5 and 4 cells away still counts as back at the start, 5 and 5
    // does not.
    return std::abs(r.endX - nav->labelCell[0]) + std::abs(r.endY - nav->labelCell[1]) <=
           kClosedWithin;
}

// Deeper side and turn sign of one sense, from the depths either side of its 8-cell point.
void SenseSigns(BRVScene* scene, NAVORINSTRUCT* nav, int s) {
    const double bearing =
        BearingRadians(nav->start[0], nav->start[1], nav->ahead[s][0], nav->ahead[s][1]);
    nav->bearings[s] =
        BearingDegrees(nav->start[0], nav->start[1], nav->ahead[s][0], nav->ahead[s][1]);
    // stepStart is the position the step was asked for, while start has by now become the label
    // cell's corner.
    const double toStepStart =
        BearingRadians(nav->start[0], nav->start[1], nav->stepStart[0], nav->stepStart[1]);
    // A negative difference means the requested position lies to the right of the contour's
    // direction, which gives 1. With the contour running north and the position due east, the
    // difference is -90 degrees.
    nav->turnSigns[s] = SignedAngle(toStepStart - bearing) < 0.0 ? 1 : -1;
    const int source = std::clamp(scene->currentSource, 0, kMaxDataSources - 1);
    const double c = 2.0 * LabelSettings().contourLabelScaleLimit[source];
    const double theta = bearing - kPiD / 2.0;
    const double right[2] = {nav->ahead[s][0] + c * std::cos(theta),
                             nav->ahead[s][1] + c * std::sin(theta)};
    const double left[2] = {nav->ahead[s][0] - c * std::cos(theta),
                            nav->ahead[s][1] - c * std::sin(theta)};
    const double dr = FindDepthTextAt(scene, right);
    const double dl = FindDepthTextAt(scene, left);
    // 1 means the right side is at least as deep as the left, so equal depths also give 1.
    nav->deeperSide[s] = dl <= dr ? 1 : -1;
    // atoi reads the leading number of the label, 0 if there is none. At or below the lake limit
    // the turn sign follows the deeper side instead of the requested position.
    if (std::atoi(nav->label) <= scene->minLakeDepth) nav->turnSigns[s] = nav->deeperSide[s];
}

// Leaves the line with one point, the value of nav->start at the time of the call. That is the
// requested position before the label cell has replaced it, and the cell's corner afterwards.
void RestartSelection(NAVORINSTRUCT* nav, int s) {
    if (!nav->selection[s]) return;
    nav->selectionCount[s] = 0;
    AppendPoint(nav->selection[s], &nav->selectionCount[s], nav->selectionCapacity[s],
                nav->start[0], nav->start[1]);
    DropGeo(nav->selectionGeo[s]);
}

} // namespace

namespace {

// The contour's cells on the tile's north row and east column that go on in the tile above or
// to the right take the first reserved index.
void MarkContinuingEdges(BRVScene* scene, NAVORINSTRUCT* nav, uint8_t* tile) {
    DecodedTileHeader* h = TileHeader(tile);
    const int index = FindPaletteIndex(tile, nav->colourKey);
    if (index < 0) return;
    const int perRow = std::max(1, scene->level.tileColumns);
    const int keys[2] = {h->key + perRow, h->key + 1}; // above, right
    for (int side = 0; side < 2; ++side) {
        const int cells = side == 0 ? h->width : h->height;
        uint8_t* other = nullptr;
        int otherIndex = -1;
        for (int i = 0; i < cells; ++i) {
            const int x = side == 0 ? i : h->width - 1, y = side == 0 ? h->height - 1 : i;
            if (Cell(tile, x, y) != index) continue;
            // The neighbour is read only when the first contour cell turns up on this edge, so
            // edges without one cost no tile read. If it cannot be read or lacks the colour, the
            // whole side is skipped.
            if (!other) {
                int status = 0;
                other = ReadDecodedTile(scene, h->levelIndex, keys[side], &status, true);
                if (!other || !TileHeader(other)->cells) break;
                otherIndex = FindPaletteIndex(other, nav->colourKey);
                if (otherIndex < 0) break;
            }
            const DecodedTileHeader* o = TileHeader(other);
            // The cell across the border: same column in the upper tile's row 0, or same row in
            // the right tile's column 0.
            const int ox = side == 0 ? x : 0, oy = side == 0 ? 0 : y;
            if (ox < o->width && oy < o->height && Cell(other, ox, oy) == otherIndex)
                Cell(tile, x, y) = h->reservedIndex[0];
        }
    }
}

} // namespace

void StoreContourLabel(NAVORINSTRUCT* nav, const char* text) {
    // strncpy adds no terminator when the text fills the room, so the zeroed last byte provides
    // it. A null text leaves the label empty.
    std::memset(nav->label, 0, sizeof nav->label);
    if (text) std::strncpy(nav->label, text, sizeof nav->label - 1);
}

int ReplaceNeighbourCells(BRVScene* scene, uint8_t* tile, int x, int y, int32_t rgb, int marker) {
    if (!scene || !tile || !TileHeader(tile)->cells) return 0;
    int replaced = 0;
    const DecodedTileHeader* h = TileHeader(tile);
    const int index = FindPaletteIndex(tile, rgb);
    const int key = h->key, level = h->levelIndex, width = h->width, height = h->height;
    const int perRow = std::max(1, scene->level.tileColumns);
    for (const auto& [dx, dy] : NeighbourRing(1)) {
        int cx = x + dx, cy = y + dy;
        if (cx >= 0 && cy >= 0 && cx < width && cy < height) {
            if (index >= 0 && Cell(tile, cx, cy) == index) {
                Cell(tile, cx, cy) = TileHeader(tile)->reservedIndex[marker & 1];
                ++replaced;
            }
            continue;
        }
        // A corner cell can cross both borders. With 200 x 200 cells and 100 tiles per row, the
        // lower left neighbour of cell (0, 0) in tile 305 is cell (199, 199) of tile 204.
        int k = key;
        if (cx < 0)
            cx += width, k -= 1;
        else if (cx >= width)
            cx -= width, k += 1;
        if (cy < 0)
            cy += height, k -= perRow;
        else if (cy >= height)
            cy -= height, k += perRow;
        if (k < 0) continue;
        int status = 0;
        // A cached copy is preferred, so that the change lands in the tile already in use.
        uint8_t* other = FindCachedTile(scene, h->letter, level, k, h->wrap);
        if (!other) other = ReadDecodedTile(scene, level, k, &status, true);
        if (!other || !TileHeader(other)->cells || TileHeader(other)->levelIndex != level) continue;
        const int j = FindPaletteIndex(other, rgb);
        if (j >= 0 && Cell(other, cx, cy) == j) {
            Cell(other, cx, cy) = TileHeader(other)->reservedIndex[marker & 1];
            ++replaced;
        }
    }
    return replaced;
}

int ExtractContoursFromTiles(BRVScene* scene, NAVORINSTRUCT* nav, double resolution,
                             const int64_t window[4]) {
    if (!scene || !nav || !window) return 0;
    // Selecting the contour's level changes scene->level for the whole scene, so `finish` puts the
    // old one back on each later return.
    const CurrentGridLevel savedLevel = scene->level;
    if (nav->state != nav->lastExtractState) ClearChartTileCache(scene);
    nav->lastExtractState = nav->state;
    DropDecodedTiles(scene);
    if (nav->state == 5 || nav->state == 6) {
        nav->start[0] = nav->lastTrackPoint[0];
        nav->start[1] = nav->lastTrackPoint[1];
        nav->rawCount = 0;
        // Travel reverses in state 6, which swaps left and right; flipping the sign keeps the
        // track on the same side of the contour.
        if (nav->state == 6) nav->offset = -nav->offset;
    }
    // Saved before the label cell takes over start, because SenseSigns needs the original
    // position.
    nav->stepStart[0] = nav->start[0];
    nav->stepStart[1] = nav->start[1];
    auto finish = [&](int result) {
        DropDecodedTiles(scene);
        scene->level = savedLevel;
        return result;
    };
    // States 1 and 3 finish in the first round. States 5 to 8 use it to choose a direction, switch
    // to state 3 and trace in the second.
    for (int round = 0; round < 2; ++round) {
        const int state = nav->state;
        if (state == 1 || (state >= 5 && state <= 8)) {
            resolution = NearestGridScale(scene->currentSource, resolution);
            // Set ahead of the search, so a failure leaves it at 1 for the caller.
            nav->notFound = 1;
            if (!FindContourLabel(scene, nav, resolution)) return finish(0);
            nav->notFound = 0;
        } else if (state != 3) {
            return finish(0);
        }
        SelectGridLevel(scene, nav->level);
        const CurrentGridLevel& L = scene->level;
        int64_t search[4];
        if (state == 3) {
            for (int i = 0; i < 4; ++i)
                search[i] = window[i] + (i < 2 ? -kTraceWindowMargin : kTraceWindowMargin);
        } else if (state >= 5) {
            // States 5 to 8 walk only eight cells each way here, so one tile around the start is
            // enough.
            search[0] = int64_t(std::floor(nav->start[0])) - 1 - L.tileWidth;
            search[1] = int64_t(std::floor(nav->start[1])) - 1 - L.tileHeight;
            search[2] = int64_t(std::ceil(nav->start[0])) + 1 + L.tileWidth;
            search[3] = int64_t(std::ceil(nav->start[1])) + 1 + L.tileHeight;
        } else {
            search[0] = window[0] - L.tileWidth;
            search[1] = window[1] - L.tileHeight;
            search[2] = window[2] + L.tileWidth;
            search[3] = window[3] + L.tileHeight;
        }
        const int source = std::clamp(scene->currentSource, 0, kMaxDataSources - 1);
        const double r = Sources().sources[source].levels[nav->level].scale;
        WalkPlan plan;
        if (state == 3) {
            plan.contourStep = SamplingStep(nav->spacing, r);
            plan.highlightStep = SamplingStep(Globals().isrSelectSpacing, r);
            // Added while start still holds the point before the move to the label cell, so the
            // contour begins there.
            AppendPoint(nav->contour, &nav->contourCount, nav->contourCapacity, nav->start[0],
                        nav->start[1]);
            if (AppendPoint(nav->highlight, &nav->highlightCount, nav->highlightCapacity,
                            nav->start[0], nav->start[1]))
                DropGeo(nav->highlightGeo);
        } else {
            plan.selectionStep = SamplingStep(Globals().isrSelectSpacing, r);
            RestartSelection(nav, 0);
            RestartSelection(nav, 1);
        }
        // The label cell becomes the start.
        int status = 0;
        uint8_t* tile = ReadDecodedTile(scene, nav->level, nav->tileKey, &status, true);
        if (!tile || !TileHeader(tile)->cells) return finish(0);
        CellBase(tile, nav->labelCell[0], nav->labelCell[1], &nav->start[0], &nav->start[1]);
        ContourWalker walker(scene, nav, search);

        // First walk, sense 1 (state 3: the chosen sense, steered by its first cells).
        WalkPlan first = plan;
        first.marker = 0;
        if (state == 3) {
            const int s = nav->sense == 2 ? 1 : 0;
            first.sense = s;
            // Replaying the recorded first cells sends the trace off in the sense that was chosen.
            first.replay = true;
            first.collect = true;
        } else {
            first.sense = 0;
            first.recordFirst = true;
            first.stopAfterFirst = state >= 5;
            first.selection = state == 1;
        }
        WalkResult one;
        if (!walker.Walk(first, &one)) return finish(0);

        if (state == 3) {
            const int n = nav->contourCount;
            // With more than two points, the last two are kept as the anchor and comparison point
            // from which states 5 and 6 go on.
            if (n > 2) {
                nav->lastTrackPoint[0] = nav->contour[2 * n - 2];
                nav->lastTrackPoint[1] = nav->contour[2 * n - 1];
                nav->comparePoint[0] = nav->contour[2 * n - 4];
                nav->comparePoint[1] = nav->contour[2 * n - 3];
                if (std::hypot(nav->lastTrackPoint[0] - nav->comparePoint[0],
                               nav->lastTrackPoint[1] - nav->comparePoint[1]) < 2.0 * nav->spacing)
                    nav->continuous = 1;
            }
            nav->state = 4;
            return finish(1);
        }

        // At least two steps are needed so that half of them is not zero.
        if (state == 1 && one.steps >= 2 && Within(one, nav)) {
            // A closed contour: each sense takes half of it.
            DropDecodedTiles(scene);
            // The repeat must not meet the marks of the full walk, and its raw trace starts over.
            nav->rawCount = 0;
            RestartSelection(nav, 0);
            WalkPlan again = first;
            // An odd length is cut down: 1001 steps give 500 for this sense, and the second walk
            // covers the remainder.
            again.stopAfter = one.steps / 2;
            WalkResult half;
            if (!walker.Walk(again, &half)) return finish(0);
            nav->halfwayCell[0] = half.halfwayX;
            nav->halfwayCell[1] = half.halfwayY;
            if (nav->raw && nav->rawCount > 0) {
                // Of 1000 steps this picks raw entry 250, half-way along the half just walked. The
                // clamp holds it inside what was recorded, as the raw trace may have filled up
                // earlier.
                const int quarter = std::clamp(one.steps / 4, 0, nav->rawCount - 1);
                int32_t* raw = nav->raw;
                // The quarter point and the first point are added together or not at all.
                if (nav->rawCount + 2 <= nav->rawCapacity) {
                    raw[2 * nav->rawCount] = raw[2 * quarter];
                    raw[2 * nav->rawCount + 1] = raw[2 * quarter + 1];
                    ++nav->rawCount;
                    raw[2 * nav->rawCount] = raw[0];
                    raw[2 * nav->rawCount + 1] = raw[1];
                    ++nav->rawCount;
                }
            }
        }

        // Runs on tiles that still carry the first walk's marks; they are deliberately not dropped
        // here, since both walks set out from the same label cell.
        WalkPlan second = plan;
        second.sense = 1;
        second.marker = 1;
        second.recordFirst = true;
        second.stopAfterFirst = state >= 5;
        second.selection = state == 1;
        WalkResult two;
        if (!walker.Walk(second, &two)) return finish(0);

        if (state == 1) {
            // Needs the eighth cells of both walks, so the signs come last.
            SenseSigns(scene, nav, 0);
            SenseSigns(scene, nav, 1);
            nav->state = 2;
            return finish(1);
        }
        // States 5 to 8: choose the sense from the comparison point, then trace.
        const double d1 = std::hypot(nav->ahead[0][0] - nav->comparePoint[0],
                                     nav->ahead[0][1] - nav->comparePoint[1]);
        const double d2 = std::hypot(nav->ahead[1][0] - nav->comparePoint[0],
                                     nav->ahead[1][1] - nav->comparePoint[1]);
        // Sense 1 unless the distances say otherwise, also when they are equal. States 5 and 8
        // head away from the comparison point, 6 and 7 towards it: with d1 60 and d2 140, state 5
        // takes sense 2 and state 6 keeps 1.
        nav->sense = 1;
        if ((state == 5 || state == 8) && d1 < d2) nav->sense = 2;
        if ((state == 6 || state == 7) && d2 < d1) nav->sense = 2;
        nav->state = 3;
        // The state changes inside the call, after the check at its top has run, so the record is
        // updated by hand.
        nav->lastExtractState = 3;
        DropDecodedTiles(scene);
    }
    return finish(0);
}

void PaintIsotraceMarks(BRVScene* scene, uint8_t* tile) {
    if (!scene || !tile || !scene->navorin || !TileHeader(tile)->cells) return;
    NAVORINSTRUCT* nav = scene->navorin;
    DecodedTileHeader* h = TileHeader(tile);
    const ISR_RGBQUAD colours[2] = {nav->trackColour, nav->selectionColour1};
    for (int i = 0; i < 2; ++i) {
        // Marked cells hold only the reserved index, so setting these two entries colours all of
        // them, including those marked earlier.
        uint8_t* p = h->palette[h->reservedIndex[i]];
        p[0] = colours[i].blue;
        p[1] = colours[i].green;
        p[2] = colours[i].red;
    }
    const double w = double(h->x1 - h->x0), ht = double(h->y1 - h->y0);
    // A tile without extent would make the conversion to cells divide by zero.
    if (!(w > 0.0) || !(ht > 0.0) || h->width <= 0 || h->height <= 0) return;
    if (nav->state == 1 || nav->state == 3) MarkContinuingEdges(scene, nav, tile);
    // Rounds down rather than towards zero, so points just left of or below the tile get negative
    // cells instead of falling into cell 0.
    auto toCell = [&](double x, double y, int* cx, int* cy) {
        *cx = static_cast<int>(std::floor((x - h->x0) / w * h->width));
        *cy = static_cast<int>(std::floor((y - h->y0) / ht * h->height));
    };
    auto mark = [&](int cx, int cy, int slot, bool wide) {
        // Marks a square of 3 x 3 cells, or 5 x 5 for a wide line, cut off at the tile's border.
        const int reach = wide ? 2 : 1;
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const int x = cx + dx, y = cy + dy;
                if (x >= 0 && y >= 0 && x < h->width && y < h->height)
                    Cell(tile, x, y) = h->reservedIndex[slot];
            }
    };
    // A line from cell to cell, every cell with its neighbours.
    auto line = [&](const double* points, int count, int slot, bool wide) {
        if (!points || count <= 0) return;
        int px = 0, py = 0;
        toCell(points[0], points[1], &px, &py);
        mark(px, py, slot, wide);
        for (int i = 1; i < count; ++i) {
            int qx = 0, qy = 0;
            toCell(points[2 * i], points[2 * i + 1], &qx, &qy);
            // The longer of the two cell distances, so up to the cap no step moves more than one
            // cell along either axis.
            const int steps = std::min(std::max(std::abs(qx - px), std::abs(qy - py)), 4096);
            // Segments far outside the tile are skipped.
            const bool near = !((px < -2 && qx < -2) || (py < -2 && qy < -2) ||
                                (px > h->width + 1 && qx > h->width + 1) ||
                                (py > h->height + 1 && qy > h->height + 1));
            // Starts at 1 because the segment's first cell is already marked. The test allows two
            // cells outside the tile, as far as a wide mark still reaches in.
            for (int k = 1; near && k <= steps; ++k)
                mark(px + (qx - px) * k / steps, py + (qy - py) * k / steps, slot, wide);
            px = qx, py = qy;
        }
    };
    // The track goes first, so where both lines share cells the selection line shows.
    line(nav->offsetPath, nav->offsetCount, 0, nav->trackWidth > 1);
    line(nav->selection[0], nav->selectionCount[0], 1, false);
}

} // namespace scenovar
