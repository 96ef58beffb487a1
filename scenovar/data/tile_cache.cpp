#include "scenovar/data/tile_cache.h"

#include "scenovar/scene/BRVScene.h"

#include <cstdlib>
#include <cstring>

namespace scenovar {

ChartTileCache::~ChartTileCache() {
    std::free(slots);
}

void FreeChartTileCache(ChartTileCache& cache) {
    std::free(cache.slots);
    cache.slots = nullptr;
    cache.slotCount = 0;
}

void ClearChartTileCache(BRVScene* scene) {
    ChartTileCache& cache = scene->tileCache;
    for (int i = 0; i < cache.slotCount; ++i)
        std::memset(cache.Slot(i), 0, kDecodedTileHeaderBytes);
}

bool ResizeChartTileCache(BRVScene* scene, int slotCount) {
    ChartTileCache& cache = scene->tileCache;
    if (slotCount == cache.slotCount && (cache.slots || slotCount <= 0)) return true;
    FreeChartTileCache(cache);
    if (slotCount <= 0) return true;
    cache.slots =
        static_cast<uint8_t*>(std::calloc(static_cast<size_t>(slotCount), kDecodedTileBytes));
    if (!cache.slots) return false;
    cache.slotCount = slotCount;
    return true;
}

} // namespace scenovar
