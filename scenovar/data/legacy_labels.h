// The pure parts of the legacy 2D label overlay: the coarse collision grid of the depth labels,
// the frame label table that keeps texts and names from overlapping, the depth labels gathered
// from a contour-text record, their number texts, the name filter's figures, and the tile cell
// look-ups that follow one colour cell by cell across tile borders. The depth text near a
// point, which the autopilot and the shoreline read, is here too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct BRVScene;

namespace scenovar {

struct TextItem;

// ---------------------------------------------------------------------------------------------
// Collision grid

//! 16-bit cells over a window: a non-zero cell holds the depth of the label placed in it.
struct LabelCollisionGrid {
    int64_t west = 0, south = 0;
    int64_t edge = 1; // cell edge in base units, at least 1
    int64_t columns = 0, rows = 0;
    std::vector<uint16_t> cells;
    uint16_t& At(int64_t column, int64_t row) {
        return cells[static_cast<size_t>(row * columns + column)];
    }
};

//! The grid over window (west, south, east, north) for the stored density: the edge is the
//! window's width / (84 / d) with d clamped to 1..84 and the edge kept at 1 or more.
LabelCollisionGrid MakeCollisionGrid(const int64_t window[4], int density);

//! 1 when a label of `value` may not go to (x, y) in `pass`; otherwise the cell takes the value
//! and the result is 0. Passes 0 to 2 also look at the 8 cells around (any label blocks) and the
//! 16 beyond them (a label of the same value blocks); pass 3 looks at the cell alone.
int IsLabelCellBlocked(LabelCollisionGrid& grid, const int64_t window[4], int value, int64_t x,
                       int64_t y, int pass);

//! Ring r (1..5) of cells at Chebyshev distance r, in the order the look-ups try them.
const std::vector<std::pair<int, int>>& NeighbourRing(int r);

// ---------------------------------------------------------------------------------------------
// Frame label table

constexpr int kLabelTextBytes = 68;

struct LabelRecord {
    int64_t box[4] = {}; // west, south, east, north in base coordinates
    int priority = 0;
    int size = 0;
    int32_t colour = 0;       // 0xRRGGBB
    int32_t shadowColour = 0; // 0xRRGGBB
    int font = 0;
    int kind = 0;     // 0 plain text, else the road shield's symbol
    std::string text; // at most 67 characters; empty: a free record
};

struct FrameLabelTable {
    std::vector<LabelRecord> records;
    size_t capacity = 0;
    int64_t tolerance = 0; // the distance within which an equal text is not repeated
};

//! Room for trunc(width x height / 2500) labels.
FrameLabelTable MakeFrameLabelTable(int width, int height, int64_t tolerance);

//! Enters a label: it replaces the overlapping labels of lower priority, gives way to an
//! overlapping one of equal or higher priority, and is not repeated near an equal text of the
//! same kind. True when it was stored.
bool AddFrameLabel(FrameLabelTable& table, const int64_t box[4], const char* text, int length,
                   int kind, int priority, int size, int32_t colour, int32_t shadowColour,
                   int font);

// ---------------------------------------------------------------------------------------------
// Depth labels of a contour-text record

constexpr int kContourItemBytes = 12;
constexpr int kMaxGatheredCharacters = 4;

//! One depth label gathered from a record's items.
struct GatheredContourLabel {
    char text[8] = {};
    int count = 0;
    int64_t x = 0, y = 0; // base coordinates
    int angle = 0;
    bool forced = false;
};

//! The labels of one record over its tile box (west, south, east, north). Only whole 12-byte
//! items are read. An item with start flag 0 begins a new label; "!" forces the label when it
//! follows its last character; a fifth character discards the label being gathered.
std::vector<GatheredContourLabel> GatherContourLabels(const uint8_t* record, size_t bytes,
                                                      const int64_t box[4]);

//! Whether a label of pass 1 waits for the later pass: whole-unit depths that are not a
//! multiple of 5 (offset included), quarter-unit texts whose number is not a multiple of 20.
bool HoldsBackContourLabel(int valueWithOffset, int textNumber, bool quarterUnits);

//! The label's text: "%i" of whole units; quarter units as "%i" of value / 4, or "%.1f" /
//! "%.2f" of value / 4 in the C locale.
std::string FormatContourValue(int value, bool quarterUnits);

// ---------------------------------------------------------------------------------------------
// Name filter and names

//! 1 + 2048 x W x H / (width x height x scale^2), truncated (W x H the level's tile extent).
int NameRankStep(double levelTileWidth, double levelTileHeight, int width, int height,
                 double scale);
//! The smallest lake area shown: scale^2 x 10.76386736111111 x 512 square feet, in acres when
//! the source counts them so.
double LakeMinimumArea(double scale, bool areaInAcres);
//! The smallest city size shown: min(s^2 / 15, 1000000) with s = max(0, trunc(scale - 10)).
double CityMinimumSize(double scale);
//! UTF-8 to US-ASCII: every character outside it (and every undecodable byte) becomes "?".
std::string ToUsAscii(const std::string& utf8);

//! The depth of a run of depth-text items: a single depth sets it (the last one counts); the
//! first band ends the search with the middle of "A to B", or its number. 0 when none.
double DepthFromTextItems(const std::vector<TextItem>& items);
//! The depth written near the point (base coordinates) on the level nearest scale 1.0, or
//! nearest the scene's scale; 0 when no depth text is found.
double FindDepthTextAt(BRVScene* scene, const double point[2]);
double FindDepthTextNearScale(BRVScene* scene, const double point[2]);

// ---------------------------------------------------------------------------------------------
// Cell look-ups over decoded tiles (tile_cache.h)

struct CellPosition {
    int x = 0, y = 0;
};

//! The state of one contour being followed.
struct ContourTraceContext {
    bool replay = false;   // hand out the stored cells
    bool viewMode = false; // cells beyond a border must lie in the window
    int64_t window[4] = {};
    struct Stored {
        int key = -1;
        int levelIndex = 0;
        CellPosition position;
        int colourIndex = 0;
    };
    std::vector<Stored> stored;
    std::vector<double> points; // x, y pairs in base coordinates
    size_t pointCapacity = 0;   // points the list may hold
};

//! The palette index of 0xRRGGBB in the tile (first three palette bytes blue, green, red), or -1.
int FindPaletteIndex(const uint8_t* tile, int32_t rgb);
//! 1 when the cell's base position lies inside the window, edges included.
int IsCellInView(const uint8_t* tile, const int64_t window[4], int x, int y);
//! Carries a position beyond the tile's edge into the neighbouring tile of the same level (one
//! step across one border); 1 when the neighbour was found and replaced the tile.
int StepToNeighbourTile(BRVScene* scene, uint8_t** tile, CellPosition* position,
                        ContourTraceContext* context);
//! 1 when the candidate holds the followed colour: in the tile, or across a border in the
//! neighbouring tile under its own palette index (the point list gains both border cells).
int MatchTileCell(BRVScene* scene, ContourTraceContext* context, uint8_t** tile,
                  CellPosition* position, CellPosition candidate, int* colourIndex,
                  bool crossTiles);
//! The next cell of the followed colour within rings 1 to 5, or the stored one in replay.
int FindNextContourCell(BRVScene* scene, ContourTraceContext* context, uint8_t** tile,
                        CellPosition* position, int* colourIndex, bool crossTiles, int entry);

} // namespace scenovar
