// Preparing a chart folder for the chart-card writer: the grid definitions of a window of tiles
// around a centre, the custom coverage file, the setup copy and the fonts and bitmaps of the
// labels (custom coverage), or plain copies of the source's support files (whole-grid writers).
#pragma once

#include "scenovar/data/data_sources.h"

#include <string>
#include <vector>

struct BRVScene;

namespace scenovar {

// The custom coverage file folder + "/mvccova.bin": version, count, two reserved words, the
// chart box and the added areas, each west, south, east, north in degrees.
constexpr uint32_t kCoverageVersion = 1;
constexpr int kCoverageHeaderBytes = 16;
constexpr int kCoverageBoxBytes = 32;
constexpr const char* kCoverageFileName = "mvccova.bin";

//! More level-3 tiles than this give a folder a window instead of the whole chart.
constexpr int kWholeChartTiles = 128;

struct CoverageBox {
    double west = 0, south = 0, east = 0, north = 0;
};

struct CoverageFile {
    CoverageBox chart;
    std::vector<CoverageBox> areas;
};

//! Reads the coverage file; false when it is missing, short, or its count does not match its
//! length exactly (48 + 32 x count bytes).
bool ReadCoverageFile(const std::string& path, CoverageFile* out);
//! Writes the whole file (version 1) through a safe writer.
bool WriteCoverageFile(const std::string& path, const CoverageFile& file);

//! A window of level-3 tiles: columns c0 .. c1 and rows r0 .. r1, ends exclusive.
struct FolderWindow {
    bool wholeChart = false;
    int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
};
//! The window around tile (cx, cy) of a level of `columns` x `rows` tiles.
FolderWindow ChooseFolderWindow(int columns, int rows, int cx, int cy);

//! Prepares `folder` from the scene's data source around the centre (degrees): grid
//! definitions for the window, the coverage file with the window's chart box, the setup copy,
//! fonts and bitmaps. False when a step fails (what was written before stays).
bool WriteChartFolderFiles(BRVScene* scene, bool metric, double latitude, double longitude,
                           const char* folder, const char* prefix);
//! Copies the source's setup, fonts, symbol list, grid definitions and bitmaps into `folder`.
void CopyChartSupportFiles(BRVScene* scene, const char* folder);

//! Reads a grid definition file (count, then 44-byte records); false when it cannot be opened
//! or its count does not fit the table or the file.
bool ReadGridDefinitionFile(const std::string& path, BRVGridDef levels[kMaxGridLevels], int* count);

//! Writes `bytes` over `path` through a safe writer: the old file stays on any failure.
bool WriteFileSafely(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace scenovar
