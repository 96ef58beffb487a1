// The per-scene cache of decoded chart tiles: a number of slots, each one decoded-tile buffer.
// A slot whose header is zero (level index 0) counts as free.
#pragma once

#include <cstddef>
#include <cstdint>

struct BRVScene;

namespace scenovar {

constexpr size_t kTileCells = 256 * 256;
//! One decoded tile: header, then the decoded record, in W x H + 2,218 bytes.
constexpr size_t kDecodedTileBytes = kTileCells + 2218;
//! The header in front of the decoded record.
constexpr size_t kDecodedTileHeaderBytes = 1136;

struct ChartTileCache {
    int baseSize = 0;
    int slotCount = 0;
    uint8_t* slots = nullptr; // slotCount x kDecodedTileBytes, zeroed at allocation
    unsigned stamp = 0;
    ChartTileCache() = default;
    ChartTileCache(const ChartTileCache&) = delete;
    ChartTileCache& operator=(const ChartTileCache&) = delete;
    ~ChartTileCache();
    uint8_t* Slot(int i) const { return slots + static_cast<size_t>(i) * kDecodedTileBytes; }
};

//! Marks every slot free.
void ClearChartTileCache(BRVScene* scene);
//! When the count changes the slots are freed; new zeroed slots are allocated for a positive
//! count. A failed allocation leaves a count of 0 and returns false.
bool ResizeChartTileCache(BRVScene* scene, int slotCount);
void FreeChartTileCache(ChartTileCache& cache);

} // namespace scenovar
