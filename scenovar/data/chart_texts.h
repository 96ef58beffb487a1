// The vocabulary of a tile folder: the symbol list (which depth or depth band a chart code
// stands for) and the text settings file, the depth-range label of a tile cell, the recolouring
// of a tile's palette for drawing, the depth colours, the placement of a label in its box, and
// the smallest useful scale at a position.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct BRVScene;

namespace scenovar {

constexpr int kMaxSymbolEntries = 4096;

//! A source's symbol list; count 0: the source has no codes.
struct SymbolList {
    int minCode = 0, maxCode = -1;
    int count = 0;
    int entryBytes = 0; // 4 or 2, as read
    int16_t from[kMaxSymbolEntries] = {};
    int16_t to[kMaxSymbolEntries] = {};
};
const SymbolList& SourceSymbols(int source);

//! Reads folder + prefix + "symls2.bin", else "symlst.bin" (8-bit entries widened), else
//! "symlist.bin". A count (maxCode - minCode + 1) outside 1..4,096 or a list cut short leaves
//! the source without codes.
void ReadSymbolList(int source, const char* folder, const char* prefix);
//! One entry of a symbol list: (from, 0) a single depth, (from, to) the band from .. to.
using SymbolPair = std::pair<int16_t, int16_t>;
//! The bytes of a "symls2.bin" list as ReadSymbolList reads it: minCode, maxCode (minCode +
//! entries - 1), then from and to of each entry, int16 little-endian.
std::vector<uint8_t> SymbolListBytes(int minCode, const std::vector<SymbolPair>& entries);
//! Writes those bytes to `path` through a temporary file renamed over it. False, and nothing
//! written, for a list the reader would refuse (no entries, more than 4,096, or codes beyond
//! int16) or when the file cannot be written.
bool WriteSymbolList(const std::string& path, int minCode, const std::vector<SymbolPair>& entries);
//! Reads folder + "QVParm.txt" into the source's label settings and the library's packed
//! colours; a missing file keeps every value.
void ReadTextSettings(int source, const char* folder);
//! Both, for the source's folder and prefix (run when the source is opened).
void ReadSourceTextSettings(int source);
void ReadSourceSymbolList(int source);

//! The symbol code of a palette entry (blue, green, red, flag), or -1 when it holds none.
int PaletteEntryCode(const uint8_t entry[4]);
//! The entry of a code in the source's list; false outside minCode .. maxCode.
bool LookupSymbol(int source, int code, int* from, int* to);

//! 2 for a single depth (or the shore entry), 1 for a depth band, 0 otherwise; `text` gets the
//! label ("12 feet ", "3 to 5 feet "), `value` the cell's palette entry as a cell value.
int FormatDepthRangeLabel(BRVScene* scene, const uint8_t* tile, int cellX, int cellY,
                          uint32_t* value, std::string* text);
//! Recolours a decoded tile's palette copy for drawing.
void ColourTilePalette(BRVScene* scene, uint8_t (*palette)[4], int count);
//! Packed colours 0x00RRGGBB.
int32_t DepthColour(BRVScene* scene, double depth);
int32_t DepthBandColour(BRVScene* scene, int from, int to);

//! (x0 + (x1 - x0) * a / 10,000, y0 + (y1 - y0) * (10,000 - b) / 10,000), rounded half away.
void PositionInBox(double x0, double y0, double x1, double y1, int a, int b, int64_t* x,
                   int64_t* y);

//! The scale of the finest level (down to level 1) whose tile index holds the position's view
//! window; 0 when none does.
float ComputeMinScale(BRVScene* scene, double latitude, double longitude);

} // namespace scenovar
