// The decoded tile record and the encoders that build one record for one tile from the user's
// grids: depth (bands and contour lines), bottom type, Flankview, image, colour and custom
// coverage. Each samples or computes 256 x 256 cell values, keeps the existing tile where the
// new data has nothing, builds a palette of at most 256 values and packs and compresses the
// record.
//
// Cell values V are blue << 16 | green << 8 | red | flag << 24; palette entries hold blue,
// green, red, flag. Row 0 of a tile is its south edge.
#pragma once

#include "scenovar/scene/scenovar.h"

#include <cstdint>
#include <vector>

struct BRVScene;

namespace scenovar {

constexpr uint32_t kLandValue = 0x0196EFF1;
constexpr uint32_t kEmptyMark = 0x01000000;
constexpr uint32_t kSymbolCodeBase = 0xFF8000;
constexpr int kNoContourSymbol = -1;
constexpr int kNoBandSymbol = 9999;
constexpr int kSampleSide = 258; // one ring of points around the 256 x 256 cells
constexpr int kWidthTableSize = 41;

//! The code value of symbol i.
constexpr uint32_t SymbolCode(int i) {
    return kSymbolCodeBase + static_cast<uint32_t>(i);
}

struct SymbolEntry {
    int32_t first = 0, second = 0;
};

struct SymbolLayout {
    int mode = 0;       // 0 search the list; 1 and 2 direct
    int lastFirst = 0;  // F, the first value of the last entry
    int lastSecond = 0; // S
    int widthTable[2][kWidthTableSize] = {};
};

//! The state the store operations fill before they call an encoder (one per process).
struct GridWriteContext {
    const int32_t* const* rows = nullptr;     // depth, bottom type and colour grids
    const uint8_t* const* byteRows = nullptr; // the Flankview grid
    int colStart = 0, rowStart = 0;           // window: first index, second index
    int width = 0, height = 0;
    int noData = 0;
    float depthScale = 0.0328083f; // grid units to feet
    int metricEncoded = 0;         // depths in quarter metres
    int contourSpacingMode = 0;
    bool hasTransform = false;
    double transform[8] = {}; // base to grid: t1 .. t8
    std::vector<SymbolEntry> symbols;
    int symbolFirstIndex = 0;
    SymbolLayout layout;
    // One-entry cache of the palette look-up.
    uint32_t cachedValue = 0;
    int cachedIndex = -1;
};

GridWriteContext& GridWrite();

//! Derives the layout of the context's symbol list (mode and width tables).
void SetSymbolLayout(GridWriteContext& ctx);

//! Base (x, y) to grid (a, b).
void BaseToGrid(const GridWriteContext& ctx, double x, double y, double* a, double* b);
float GridDepthAt(const GridWriteContext& ctx, int a, int b);
int GridValueAt(const GridWriteContext& ctx, int a, int b);
float SampleDepth(const GridWriteContext& ctx, double x, double y);
int FindContourSymbol(const GridWriteContext& ctx, int depth);
int FindBandSymbol(const GridWriteContext& ctx, int a, int b);
//! The band width and, on levels 9 and above, the contour interval for depth s.
int BandWidth(float s, int levelIndex, int mode, bool metric);
int ContourInterval(float s, int levelIndex, int mode, bool metric, int band);

//! The index of `value` in the palette, appended when new. A full palette (256 entries) takes
//! the nearest entry by red, green and blue instead: a cell index is one byte.
int PaletteIndexOf(GridWriteContext& ctx, std::vector<uint32_t>& palette, uint32_t value);
//! Builds the record (kTileRecordBytes) from 256 x 256 cell values, rows from the south.
void BuildTileRecord(GridWriteContext& ctx, const uint32_t* cells, uint8_t* record);
//! The value of a decoded record's cell: its palette entry read back.
uint32_t RecordCellValue(const uint8_t* record, int column, int row);

// Encoders: the payload length (0: no record) with the payload in `payload`. `box` is the
// tile's x0, y0, x1, y1 in base coordinates.
int EncodeDepthTile(BRVScene* scene, int levelIndex, int key, const int64_t box[4],
                    std::vector<uint8_t>* payload);
int EncodeBTTile(BRVScene* scene, int levelIndex, int key, const int64_t box[4],
                 std::vector<uint8_t>* payload, double lowest, double highest,
                 const uint8_t colorScale[63]);
int EncodeFVTile(BRVScene* scene, int levelIndex, int key, const int64_t box[4],
                 std::vector<uint8_t>* payload, double cellsPerUnit, int lowestByte, double offset,
                 double factor, const uint8_t colorScale[63]);
int EncodeImageTile(BRVScene* scene, int levelIndex, int key, const int64_t box[4],
                    std::vector<uint8_t>* payload, BRVImageTileCallback callback);
int EncodeColorTile(BRVScene* scene, int levelIndex, int key, const int64_t box[4],
                    std::vector<uint8_t>* payload);
int EncodeCoverageTile(BRVScene* scene, int levelIndex, int key, std::vector<uint8_t>* payload,
                       bool blank);

} // namespace scenovar
