#include "scenovar/data/chart_store.h"

// Before any Qt header: the scene has a member named like a Qt keyword.
#include "scenovar/scene/BRVScene.h"

#include "scenovar/data/frame_tiles.h"
#include "scenovar/scene/BRV3dCreateScene.h"

#include <cmath>

namespace scenovar {

const short* StoreDepthGrid(BRVScene*, int, int, double*, double*) {
    // No chart store is open before the store reader exists.
    return nullptr;
}

int PrepareFrameTiles(BRVScene* scene, std::vector<LegacyDrawEntry>* list, bool textures) {
    list->clear();
    if (!scene || scene->mode != kModeLegacy2d) return 0;
    const LibraryGlobals& g = Globals();
    FrameRequest r;
    r.width = scene->width;
    r.height = scene->height;
    r.scale = std::fabs(scene->scale);
    r.levelOffset = scene->resolution - 1;
    r.options.paletteCount = scene->paletteCount;
    r.options.contourStep = scene->contoursShown ? scene->depthContourVisibility : 0;
    r.options.highlightFrom = g.highlightFrom;
    r.options.highlightTo = g.highlightTo;
    r.options.highlightColour = g.packedColours[kColourHighlight];
    r.options.hazardDepth = g.hazardDepth;
    r.options.waterOffset = g.waterOffset;
    r.cameraLat = scene->cameraLat;
    r.cameraLon = scene->cameraLon;
    r.textures = textures;
    std::vector<FrameTile> tiles;
    const int count = PrepareViewTiles(scene, r, &tiles);
    if (count < 0) return -1;
    list->reserve(tiles.size());
    for (const FrameTile& t : tiles) {
        LegacyDrawEntry e;
        e.level = t.levelPlusOne - 1 + 100;
        e.waterMark = -2;
        e.key = t.key;
        e.x0 = t.x0;
        e.y0 = t.y0;
        e.cellSize = t.cellSize;
        const int64_t side = static_cast<int64_t>(std::llround(t.cellSize * kTileCellsAcross));
        e.x1 = t.x0 + side;
        e.y1 = t.y0 + side;
        e.texture = t.texture;
        list->push_back(e);
    }
    return static_cast<int>(list->size());
}

} // namespace scenovar
