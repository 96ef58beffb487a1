// The pure parts of the legacy label overlay and the tile cell look-ups.
#include "scenovar/data/legacy_labels.h"

#include "scenovar/data/chart_points.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/tile_cache.h"
#include "scenovar/scene/BRVScene.h"

#include "platform/archive.h"
#include "platform/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace scenovar {

namespace {

// The density divides this count with whole-number division, so density 4 gives 21 cells across
// and density 5 gives 16.
constexpr int kGridCellsAcross = 84;
constexpr double kSquareFeetPerPixelFactor = 10.76386736111111 * 512.0;
constexpr double kAcresPerSquareFoot = 2.2956841138e-05;

// Halves move away from zero on both sides: 2.5 becomes 3 and -2.5 becomes -3. A plain floor(v +
// 0.5) would turn -2.5 into -2.
int64_t RoundHalfAwayL(double v) {
    return static_cast<int64_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

bool Inside(const int64_t w[4], int64_t x, int64_t y) {
    return x >= w[0] && x <= w[2] && y >= w[1] && y <= w[3];
}

// Both boxes grow by `widen` on every side, so boxes with a gap of up to twice `widen` still meet:
// with 10, a gap of 20 counts and 21 does not. Touching edges count as overlap even when `widen`
// is 0.
bool Overlap(const int64_t a[4], const int64_t b[4], int64_t widen) {
    return a[0] - widen <= b[2] + widen && b[0] - widen <= a[2] + widen &&
           a[1] - widen <= b[3] + widen && b[1] - widen <= a[3] + widen;
}

// The order decides which match a search finds first. Ring 1 tries the four straight neighbours
// before the diagonals; the larger rings walk the square's outline from (-r, 0) round to (-r, -1),
// 8 x r cells without repeats.
std::vector<std::pair<int, int>> BuildRing(int r) {
    std::vector<std::pair<int, int>> ring;
    if (r == 1) return {{-1, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    for (int y = 0; y <= r; ++y) ring.push_back({-r, y});
    for (int x = -r + 1; x <= r; ++x) ring.push_back({x, r});
    for (int y = r - 1; y >= -r; --y) ring.push_back({r, y});
    for (int x = r - 1; x >= -r; --x) ring.push_back({x, -r});
    for (int y = -r + 1; y <= -1; ++y) ring.push_back({-r, y});
    return ring;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Collision grid

LabelCollisionGrid MakeCollisionGrid(const int64_t window[4], int density) {
    LabelCollisionGrid g;
    // A density beyond 84 would leave no cells across, and a window narrower than the cells
    // across an edge of 0: both would divide by zero.
    const int d = std::clamp(density, 1, kGridCellsAcross);
    const int64_t across = kGridCellsAcross / d;
    // A reversed window is treated as having no extent, which leaves a grid of one column or one
    // row in that direction.
    const int64_t e = std::max<int64_t>(0, window[2] - window[0]);
    const int64_t h = std::max<int64_t>(0, window[3] - window[1]);
    g.west = window[0];
    g.south = window[1];
    g.edge = std::max<int64_t>(1, e / across);
    // The extra column takes the remainder and the inclusive east edge. A window 1000 wide at
    // density 4 has an edge of 1000 / 21 = 47, and x = 1000 falls in column 21, so 22 columns are
    // needed. Rows use the same edge, which keeps the cells square.
    g.columns = e / g.edge + 1;
    g.rows = h / g.edge + 1;
    g.cells.assign(static_cast<size_t>(g.columns * g.rows), 0);
    return g;
}

const std::vector<std::pair<int, int>>& NeighbourRing(int r) {
    // The rings are built once and handed out by reference, so a look-up per cell costs no
    // allocation.
    static const std::vector<std::pair<int, int>> rings[5] = {
        BuildRing(1), BuildRing(2), BuildRing(3), BuildRing(4), BuildRing(5)};
    return rings[std::clamp(r, 1, 5) - 1];
}

int IsLabelCellBlocked(LabelCollisionGrid& g, const int64_t window[4], int value, int64_t x,
                       int64_t y, int pass) {
    // A place outside the window reports the same 1 as an occupied one, so the caller cannot tell
    // the two apart.
    if (!Inside(window, x, y)) return 1;
    const int64_t cx = (x - g.west) / g.edge, cy = (y - g.south) / g.edge;
    // The window is passed separately from the grid, so the cell is checked against the grid's own
    // size before it is used as an index.
    if (cx < 0 || cy < 0 || cx >= g.columns || cy >= g.rows) return 1;
    if (g.At(cx, cy) != 0) return 1;
    const uint16_t v = static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF));
    if (pass != 3) {
        for (int r = 1; r <= 2; ++r) {
            for (const auto& [dx, dy] : NeighbourRing(r)) {
                const int64_t nx = cx + dx, ny = cy + dy;
                if (nx < 0 || ny < 0 || nx >= g.columns || ny >= g.rows) continue;
                const uint16_t c = g.At(nx, ny);
                // Next to the cell any label blocks; one ring further out only an equal value
                // does. A 20 is refused two cells from another 20 but accepted two cells from a
                // 25.
                if (r == 1 ? c != 0 : c == v) return 1;
            }
        }
    }
    // The cell is written only after every check has passed, so a refused call leaves the grid
    // unchanged. An accepted call claims the place at once, and asking again for the same spot is
    // then refused.
    g.At(cx, cy) = v;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Frame label table

FrameLabelTable MakeFrameLabelTable(int width, int height, int64_t tolerance) {
    FrameLabelTable t;
    // One record per 2500 pixels: 1000 x 800 gives room for 320. The product is formed in 64 bits
    // so that large sizes do not overflow an int.
    t.capacity = static_cast<size_t>(std::max<int64_t>(0, int64_t(width) * height / 2500));
    t.records.reserve(t.capacity);
    t.tolerance = tolerance;
    return t;
}

// One pass over the records settles both overlap and repetition. A record with an empty text is
// free, so removing a label means clearing its text; indices stay stable and the slot can be
// reused.
bool AddFrameLabel(FrameLabelTable& t, const int64_t box[4], const char* text, int length, int kind,
                   int priority, int size, int32_t colour, int32_t shadowColour, int font) {
    if (!text || length <= 0) return false;
    LabelRecord label;
    std::copy(box, box + 4, label.box);
    label.priority = priority;
    label.size = size;
    label.colour = colour;
    label.shadowColour = shadowColour;
    label.font = font;
    label.kind = kind;
    label.text.assign(text, static_cast<size_t>(std::min(length, kLabelTextBytes - 1)));
    label.text = label.text.c_str(); // up to an embedded NUL
    // An empty text would mark the record as free, so such a label cannot be stored.
    if (label.text.empty()) return false;

    // `taken` is the record the new label has already been written to during this pass;
    // `firstFree` is the first reusable slot, used only if nothing was replaced.
    int taken = -1, firstFree = -1;
    for (size_t i = 0; i < t.records.size(); ++i) {
        LabelRecord& r = t.records[i];
        if (r.text.empty()) {
            if (firstFree < 0) firstFree = static_cast<int>(i);
            continue;
        }
        if (Overlap(r.box, label.box, 0)) {
            if (priority <= r.priority) {
                // The new label may already sit in an earlier record when a later one of equal or
                // higher priority turns up, so it has to be withdrawn again before giving up.
                if (taken >= 0) t.records[size_t(taken)].text.clear();
                return false;
            }
            // The first weaker label is overwritten in place; further weaker ones are only
            // cleared, otherwise the new label would be stored more than once.
            if (taken < 0) {
                taken = static_cast<int>(i);
                r = label;
            } else {
                r.text.clear();
            }
            continue;
        }
        // Priority plays no part here: an equal text of the same kind that is already near wins
        // even over a more important newcomer.
        if (r.kind == kind && r.text == label.text && Overlap(r.box, label.box, t.tolerance)) {
            if (taken >= 0) t.records[size_t(taken)].text.clear();
            return false;
        }
    }
    if (taken >= 0) return true;
    // Free slots are used before the table grows, and it never grows past its capacity; a label
    // that finds neither is refused.
    if (firstFree >= 0) {
        t.records[size_t(firstFree)] = label;
        return true;
    }
    if (t.records.size() < t.capacity) {
        t.records.push_back(label);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Depth labels of a contour-text record

std::vector<GatheredContourLabel> GatherContourLabels(const uint8_t* record, size_t bytes,
                                                      const int64_t box[4]) {
    std::vector<GatheredContourLabel> out;
    if (!record) return out;
    struct Open {
        GatheredContourLabel label;
        double sumX = 0, sumY = 0, sumAngle = 0;
        int points = 0;
    } open;
    const double w = double(box[2] - box[0]), h = double(box[3] - box[1]);
    // Ends the label being gathered: its place and angle are the averages over its characters. The
    // reset runs even when nothing was gathered, so no sums or force mark leak into the next
    // label.
    auto close = [&]() {
        if (open.label.count > 0 && open.points > 0) {
            const double mx = open.sumX / open.points, my = open.sumY / open.points;
            open.label.x = box[0] + RoundHalfAwayL(w * mx / 10000.0);
            // Item positions run from 0 to 10000 across the box, with y counted down from the
            // north while base coordinates count up from the south. In a box 1000 high, an average
            // y of 2500 lands 750 above the south edge.
            open.label.y = box[1] + RoundHalfAwayL(h * (10000.0 - my) / 10000.0);
            open.label.angle = static_cast<int>(RoundHalfAwayL(open.sumAngle / open.points));
            out.push_back(open.label);
        }
        open = Open{};
    };
    // A record carries whole items only: a cut-off tail is no item.
    const size_t items = bytes / kContourItemBytes;
    for (size_t i = 0; i < items; ++i) {
        // Each item gets an archive of its own 12 bytes, read as six 16-bit values. The order of
        // the reads is the format, so even the unused size must be read to reach the angle.
        CArchive ar(record + i * kContourItemBytes, kContourItemBytes);
        const int16_t start = ar.ReadInt16();
        const char ch = static_cast<char>(ar.ReadInt16() & 0xFF);
        const int16_t x = ar.ReadInt16();
        const int16_t y = ar.ReadInt16();
        ar.ReadInt16(); // the size the writer stores
        const int16_t angle = ar.ReadInt16();
        // The previous label is closed before this item is handled, so the item's own character
        // belongs to the new label.
        if (start == 0) close();
        // The mark adds no character and no position, so it does not shift the label's average.
        if (ch == '!') {
            open.label.forced = true;
            continue;
        }
        if (open.label.count >= kMaxGatheredCharacters) {
            open = Open{}; // a fifth character: the label is dropped whole
            continue;
        }
        // At most four characters go into the eight zeroed bytes, so the text stays
        // NUL-terminated.
        open.label.text[open.label.count++] = ch;
        // A character after "!" takes the mark back, so only a trailing "!" forces the label.
        open.label.forced = false;
        open.sumX += x;
        open.sumY += y;
        open.sumAngle += angle;
        ++open.points;
    }
    // The last label has no following start item to close it.
    close();
    return out;
}

// Only one of the two numbers is used, depending on the units. In whole units 12 waits and 15 does
// not; in quarter units a text number of 45 waits and 40 does not.
bool HoldsBackContourLabel(int valueWithOffset, int textNumber, bool quarterUnits) {
    return quarterUnits ? textNumber % 20 != 0 : valueWithOffset % 5 != 0;
}

std::string FormatContourValue(int value, bool quarterUnits) {
    if (!quarterUnits) return std::to_string(value);
    // The remainder picks the fewest decimals that show the value exactly: 12 gives "3", 14 gives
    // "3.5" and 13 gives "3.25".
    switch (value % 4) {
    case 0:
        return std::to_string(value / 4);
    case 2:
        return platform::FormatDoubleC(value * 0.25, 1);
    default:
        return platform::FormatDoubleC(value * 0.25, 2);
    }
}

// ---------------------------------------------------------------------------------------------
// Name filter and names

int NameRankStep(double levelTileWidth, double levelTileHeight, int width, int height,
                 double scale) {
    const double denominator = double(width) * double(height) * scale * scale;
    // Written as a negated comparison so that NaN is caught together with a zero or negative size.
    if (!(denominator > 0.0)) return 1;
    const double step = 1.0 + 2048.0 * levelTileWidth * levelTileHeight / denominator;
    // The limit is tested before the cast, because converting a double beyond the int range is
    // undefined. For a 512 x 512 tile extent and a 1024 x 1024 view, scale 1 gives 513 and scale 2
    // gives 129.
    return step >= 2147483647.0 ? 2147483647 : static_cast<int>(step);
}

// The limit grows with the square of the scale: about 5511 square feet (0.127 acres) at scale 1,
// four times that at scale 2.
double LakeMinimumArea(double scale, bool areaInAcres) {
    const double feet = scale * scale * kSquareFeetPerPixelFactor;
    return areaInAcres ? feet * kAcresPerSquareFoot : feet;
}

double CityMinimumSize(double scale) {
    // Below scale 11 the limit is 0, so no size is filtered out. Scale 40.7 gives s = 30 and a
    // limit of 60.
    const double s = std::max(0.0, std::trunc(scale - 10.0));
    return std::min(s * s / 15.0, 1000000.0);
}

std::string ToUsAscii(const std::string& utf8) {
    std::string out;
    // Each character yields at most as many bytes as it had, so this room is enough.
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        // One "?" per character: a lead byte and the continuation bytes that follow it.
        // A byte that cannot begin a character stands for itself.
        int follow = c >= 0xF8 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        // The lead byte is always consumed, which guarantees progress; the loop after it stops at
        // the first byte that is not a continuation. A cut-off sequence therefore does not swallow
        // its neighbour: C3 41 becomes "?A".
        ++i;
        while (follow-- > 0 && i < n && (p[i] & 0xC0) == 0x80) ++i;
        out.push_back('?');
    }
    return out;
}

double DepthFromTextItems(const std::vector<TextItem>& items) {
    double result = 0.0;
    for (const TextItem& it : items) {
        if (it.kind == kKindDepth) {
            // No return here: a later depth replaces this one, and a later band overrides both.
            result = std::atof(it.text.c_str());
        } else if (it.kind == kKindBand) {
            const size_t to = it.text.find(" to ");
            if (to == std::string::npos) return std::atof(it.text.c_str());
            const double a = std::atof(it.text.substr(0, to).c_str());
            // The 4 skips " to " itself, so "10 to 20" gives 15.
            const double b = std::atof(it.text.c_str() + to + 4);
            return (a + b) / 2.0;
        }
    }
    return result;
}

namespace {

double FindDepthText(BRVScene* scene, const double point[2], double wantedScale) {
    if (!scene || !point) return 0.0;
    const double x = double(RoundHalfAwayL(point[0])), y = double(RoundHalfAwayL(point[1]));
    const double size = NearestGridScale(scene->currentSource, wantedScale);
    // The level is kept and put back after the search, so looking up a text at another scale does
    // not change the level the scene is working on.
    const CurrentGridLevel saved = scene->level;
    auto window = OpenTextWindow(scene, x, y, 33, size, size);
    std::vector<TextItem> items;
    if (window) {
        TextItem item;
        // The item limit bounds the search in dense areas. Stopping at the first band loses
        // nothing, since DepthFromTextItems returns at that item anyway.
        while (items.size() < 4096 && NextTextItem(*window, &item, 1023)) {
            items.push_back(item);
            if (item.kind == kKindBand) break;
        }
        CloseTextWindow(window);
    }
    scene->level = saved;
    return DepthFromTextItems(items);
}

} // namespace

double FindDepthTextAt(BRVScene* scene, const double point[2]) {
    return FindDepthText(scene, point, 1.0);
}

double FindDepthTextNearScale(BRVScene* scene, const double point[2]) {
    // The scene is tested here as well because its scale is read before FindDepthText can check
    // for null. The sign of the scale is ignored.
    return scene ? FindDepthText(scene, point, std::fabs(scene->scale)) : 0.0;
}

// ---------------------------------------------------------------------------------------------
// Cell look-ups

int FindPaletteIndex(const uint8_t* tile, int32_t rgb) {
    if (!tile) return -1;
    const DecodedTileHeader* h = TileHeader(tile);
    const uint8_t blue = rgb & 0xFF, green = (rgb >> 8) & 0xFF, red = (rgb >> 16) & 0xFF;
    // When the palette holds the same colour twice, the lowest index wins.
    for (int i = 0; i < kTilePaletteEntries; ++i)
        if (h->palette[i][0] == blue && h->palette[i][1] == green && h->palette[i][2] == red)
            return i;
    return -1;
}

int IsCellInView(const uint8_t* tile, const int64_t window[4], int x, int y) {
    if (!tile) return 0;
    const DecodedTileHeader* h = TileHeader(tile);
    if (h->width <= 0 || h->height <= 0) return 0;
    // The position is the cell's corner on the x0, y0 side, not its centre. Cells outside the tile
    // are extrapolated, which MatchTileCell relies on: with 256 cells over 0 to 2560, x = -1 gives
    // -10.
    const double bx = h->x0 + double(h->x1 - h->x0) * x / h->width;
    const double by = h->y0 + double(h->y1 - h->y0) * y / h->height;
    return bx >= double(window[0]) && bx <= double(window[2]) && by >= double(window[1]) &&
           by <= double(window[3]);
}

int StepToNeighbourTile(BRVScene* scene, uint8_t** tile, CellPosition* pos,
                        ContourTraceContext* /*context*/) {
    if (!scene || !tile || !*tile || !pos) return 0;
    const DecodedTileHeader* h = TileHeader(*tile);
    const int perRow = scene->level.tileColumns;
    int key = h->key;
    // The move is worked out on copies, and the caller's tile and position change only once the
    // neighbour is known to be usable.
    CellPosition p = *pos;
    // Only one axis is carried over. Tile keys run row by row, so a column step changes the key by
    // 1 and a row step by the number of columns. A position past a corner is still out of range on
    // y afterwards and is rejected below.
    if (p.x < 0) {
        p.x += h->width;
        key -= 1;
    } else if (p.x > h->width - 1) {
        p.x -= h->width;
        key += 1;
    } else if (p.y < 0) {
        p.y += h->height;
        key -= perRow;
    } else if (p.y > h->height - 1) {
        p.y -= h->height;
        key += perRow;
    }
    // An unchanged key means the position was inside the tile all along, so there is no border to
    // cross.
    if (key == h->key || key < 0) return 0;
    if (p.x < 0 || p.y < 0 || p.x >= h->width || p.y >= h->height) return 0; // one step only
    // The cache is asked first; the tile is read and decoded only when it is not there.
    uint8_t* next = FindCachedTile(scene, h->letter, h->levelIndex, key, h->wrap);
    if (!next) {
        int status = 0;
        next = ReadDecodedTile(scene, h->levelIndex, key, &status, true);
    }
    if (!next || TileHeader(next)->levelIndex != h->levelIndex || !TileHeader(next)->cells)
        return 0;
    *tile = next;
    *pos = p;
    return 1;
}

int MatchTileCell(BRVScene* scene, ContourTraceContext* ctx, uint8_t** tile, CellPosition* pos,
                  CellPosition cand, int* colourIndex, bool crossTiles) {
    if (!scene || !tile || !*tile || !pos || !colourIndex) return 0;
    DecodedTileHeader* h = TileHeader(*tile);
    if (!h->cells) return 0;
    if (cand.x >= 0 && cand.y >= 0 && cand.x < h->width && cand.y < h->height) {
        // Inside one tile, comparing palette indices is enough.
        if (h->cells[size_t(cand.y) * size_t(h->width) + size_t(cand.x)] != *colourIndex) return 0;
        h->stamp = ++scene->tileCache.stamp;
        *pos = cand;
        return 1;
    }
    if (!crossTiles || !ctx) return 0;
    if (ctx->viewMode && !IsCellInView(*tile, ctx->window, cand.x, cand.y)) return 0;
    if (*colourIndex < 0 || *colourIndex >= kTilePaletteEntries) return 0;
    // Each tile has its own palette, so the index means nothing in the neighbour. It is turned
    // into a colour here and looked up again there; a colour missing from the neighbour's palette
    // ends the match.
    const uint8_t* entry = h->palette[*colourIndex];
    const int32_t rgb = entry[0] | entry[1] << 8 | entry[2] << 16;
    uint8_t* next = *tile;
    CellPosition p = cand;
    if (!StepToNeighbourTile(scene, &next, &p, ctx)) return 0;
    const DecodedTileHeader* n = TileHeader(next);
    const int index = FindPaletteIndex(next, rgb);
    if (index < 0 || n->cells[size_t(p.y) * size_t(n->width) + size_t(p.x)] != index) return 0;
    // The list holds two doubles per point and both border cells must fit. With a capacity of 100,
    // 98 stored points still allow the crossing and 99 do not. The test comes before any output is
    // changed.
    if (ctx->points.size() / 2 + 2 > ctx->pointCapacity) return 0;
    int64_t x = 0, y = 0;
    // The cell being left is recorded first, then the one entered, so the points stay in tracing
    // order. This must happen while `tile` and `pos` still describe the old side. The positions
    // come in 64ths of a base unit.
    CellToBase64(*tile, pos->x, pos->y, &x, &y);
    ctx->points.push_back(double(x) / 64.0);
    ctx->points.push_back(double(y) / 64.0);
    CellToBase64(next, p.x, p.y, &x, &y);
    ctx->points.push_back(double(x) / 64.0);
    ctx->points.push_back(double(y) / 64.0);
    *tile = next;
    *pos = p;
    *colourIndex = index;
    return 1;
}

int FindNextContourCell(BRVScene* scene, ContourTraceContext* ctx, uint8_t** tile,
                        CellPosition* pos, int* colourIndex, bool crossTiles, int entry) {
    if (!scene || !tile || !*tile || !pos || !colourIndex) return 0;
    // In replay the stored cell is handed out without comparing colours. An entry outside the
    // stored list falls through to the normal search.
    if (ctx && ctx->replay && entry >= 0 && size_t(entry) < ctx->stored.size()) {
        const ContourTraceContext::Stored& s = ctx->stored[size_t(entry)];
        *pos = s.position;
        // Without permission to cross tiles, a stored cell of another tile ends the replay step.
        if (!crossTiles && s.key != TileHeader(*tile)->key) return 0;
        uint8_t* t = s.key == TileHeader(*tile)->key ? *tile : nullptr;
        if (!t) t = FindCachedTile(scene, TileHeader(*tile)->letter, s.levelIndex, s.key, 0);
        if (!t) {
            int status = 0;
            t = ReadDecodedTile(scene, s.levelIndex, s.key, &status, true);
        }
        if (!t) return 0;
        *tile = t;
        *colourIndex = s.colourIndex;
        return 1;
    }
    // Nearer rings come first, so a gap of up to four cells is bridged only when nothing closer
    // matches. A match moves `pos`, and the immediate return keeps the remaining offsets from
    // being applied to the moved position.
    for (int r = 1; r <= 5; ++r)
        for (const auto& [dx, dy] : NeighbourRing(r))
            if (MatchTileCell(scene, ctx, tile, pos, CellPosition{pos->x + dx, pos->y + dy},
                              colourIndex, crossTiles))
                return 1;
    return 0;
}

} // namespace scenovar
