// Tile index files: which lettered tile file of a level covers which area. Up to 32 records of
// 16 bytes, one per letter from "A": xmin, ymin, xmax, ymax in base coordinates.
#pragma once

#include <cstdint>
#include <string>

namespace scenovar {

struct TileIndexRect {
    int32_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

constexpr int kMaxTileIndexRecords = 32;
constexpr int kTileIndexRecordBytes = 16;
constexpr int kTileIndexFileBytes = kMaxTileIndexRecords * kTileIndexRecordBytes;

//! Reads the file with one read of at most 512 bytes: the number of whole records read (bytes
//! / 16), 0 when the file cannot be opened.
int ReadTileIndexRecords(const std::string& path, TileIndexRect out[kMaxTileIndexRecords]);

//! The tile index file of a grid level: folder + prefix + levelId + "X.bin".
std::string TileIndexFileName(const char* folder, const char* prefix, int levelId);
//! The tile index file of the contour texts: folder + prefix + "ctextX.bin".
std::string ContourTextIndexFileName(const char* folder, const char* prefix);

} // namespace scenovar
