// The chart store reader: a store folder holds one subfolder per lake with "index.bin", a
// two-level index of Web-Mercator tiles, and "data.bin", the LZO-compressed vector tiles. A tile
// decodes into depth polygons, a water mask, an optional 257 x 257 depth grid and its terrain
// mesh. Every size, offset and reference read from the files is checked before it is used: a
// tile that fails any check stays empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace scenovar {

constexpr int kStoreGridSide = 257;
constexpr int kStoreGridCells = kStoreGridSide * kStoreGridSide;
constexpr int kStoreIndexMaxEntries = 64;
constexpr int kStoreIndexEntryBytes = 16;
constexpr int kStoreIndexTopOffset = 10;
constexpr int kStoreTileHeaderBytes = 24;
constexpr int kStoreMaxLevel = 100;
constexpr int32_t kStoreGridInt16Base = -99999;
constexpr int kStoreBorderMark = 4096;
constexpr int kStoreNoBorder = 32767;  // distance of a point off the tile border
constexpr int kStoreBorderLoop = 1020; // once around the tile border
constexpr int kStoreTileUnits = 4096;  // a tile's far edge in vertex units

// Area flags.
constexpr uint16_t kAreaNothingMore = 0x8000;
constexpr uint16_t kAreaWideCount = 0x1000;
constexpr uint16_t kAreaWideReferences = 0x6000;
constexpr uint16_t kAreaFormMask = 0x0C00;
constexpr uint16_t kAreaFormClosed = 0x0000;
constexpr uint16_t kAreaFormEach = 0x0400;
constexpr uint16_t kAreaGroupMask = 0x03FF;

struct StorePoint {
    int x = 0, y = 0;
    bool operator==(const StorePoint&) const = default;
};

//! One index entry (16 bytes in the file).
struct StoreIndexEntry {
    int16_t level = 0;
    uint32_t row = 0, column = 0;
    uint32_t value = 0;
};

struct StoreVertex {
    int16_t x, y, z; // packed tile units, z = -value (eighths of the depth unit)
};

struct StorePolygon {
    uint32_t code = 0;
    int group = 0; // the low 10 bits of the area's flags
    int value = 0; // eight times the depth (AreaCodeDepth), -1 for a code outside the list
    int first = 0; // first vertex in StoreTileData::vertices
    int count = 0;
};

//! A water-mask quad in vertex units.
struct StoreQuad {
    int16_t x0, y0, x1, y1;
};

//! What a decoded tile holds.
struct StoreTileData {
    std::vector<StorePolygon> polygons;
    std::vector<StoreVertex> vertices;
    int maxDepth = 0;   // largest polygon value / 8
    int waterMark = -2; // -2 no polygon, -1 only non-zero values, 0 a polygon of value 0
    std::vector<StoreQuad> water;
    std::vector<int16_t> grid;  // 257 x 257, row = y; empty without a depth grid
    std::vector<uint32_t> mesh; // triangle corners as grid cell numbers (row * 257 + column)
    std::vector<uint8_t> extra; // the bytes between the areas and the chains, as stored
    std::vector<std::vector<StorePoint>> closedRings; // form-0 areas, joined and closed
};

//! Eight times the depth of an area code, and its kind (1 single depth, 2 depth band, 0 none).
using AreaDepthLookup = std::function<int(uint32_t code, int* kind)>;
//! AreaCodeDepth over a source's symbol list.
int AreaCodeDepth(int source, uint32_t code, int* kind);

// -- helpers of the decoder, public for their tests --------------------------------------------

//! Appends stock run 1..15 to `points`, each step from the last point. False for another run.
bool AppendStockRun(int run, std::vector<StorePoint>* points);
//! Edge code of a border point (1 x = 0, 3 x = 255, 2 y = 0, 4 y = 255), 0 off the border.
int BorderEdgeCode(StorePoint p);
//! Distance along the border from a to b in the direction of rising edge codes; 32767 when
//! either is off the border.
int AreaRingDistance(StorePoint a, StorePoint b);
//! Closes a gap of a ring whose last point lies on the border (see the decoder): true when the
//! ring is closed (its start appended, or the last point is the start already).
bool CloseAreaAlongBorder(std::vector<StorePoint>* ring, StorePoint nextStart,
                          StorePoint ringStart);
//! Orders chains (by reference) so each starts nearest along the border to the previous end.
std::vector<int> OrderAreaChains(const std::vector<int>& references,
                                 const std::vector<std::vector<StorePoint>>& chains);
//! round(16 (u - 0.5 + u / 256)), halves away from zero.
int16_t PackStoreCoordinate(int u);

//! Builds the water mask from the mark and the grid.
void BuildStoreWaterMask(StoreTileData* tile);
//! Builds the terrain mesh from the grid.
void BuildStoreTerrainMesh(StoreTileData* tile);

// -- files --------------------------------------------------------------------------------------

//! The data.bin offset of a tile found through "index.bin" at `indexPath`, or -1.
int64_t ReadStoreIndex(const std::string& indexPath, int level, uint32_t row, uint32_t column);
//! The same over the file's bytes.
int64_t FindStoreOffset(const uint8_t* bytes, size_t size, int level, uint32_t row,
                        uint32_t column);

//! LZO1X into `dst` of `capacity` bytes: the decoded length, 0 on failure.
size_t DecompressStoreRecord(uint8_t* dst, size_t capacity, const uint8_t* src, size_t length);

//! Reads the record at `offset` of "data.bin" at `dataPath` and decodes it into `decoded`
//! (at most `capacity` bytes). False when the record is cut short, too large or damaged.
bool ReadStoreRecord(const std::string& dataPath, int64_t offset, size_t capacity,
                     std::vector<uint8_t>* decoded);
//! The same over the file's bytes.
bool ReadStoreRecordBytes(const uint8_t* bytes, size_t size, int64_t offset, size_t capacity,
                          std::vector<uint8_t>* decoded);

//! Decodes a decoded tile buffer. `mesh` builds the terrain mesh, `writeGrid` lets polygon
//! vertices write 2 x value into the grid. False (and `out` empty) when anything is out of
//! bounds.
bool DecodeStoreTile(const uint8_t* bytes, size_t size, const AreaDepthLookup& depthOf, bool mesh,
                     bool writeGrid, StoreTileData* out);

} // namespace scenovar
