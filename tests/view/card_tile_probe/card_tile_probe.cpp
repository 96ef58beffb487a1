// Reads one cell of a chart folder's depth tiles back through the renderer's own tile readers,
// in a process of its own: the chart-content test's program reaches the renderer only through
// its shared library, whose readers are not exported.
//
//   card_tile_probe <folder> <level index> <n> <centre latitude> <centre longitude> <i> <j>
//
// prints the symbol of the cell under point (i, j) of an n x n grid of 1-metre cells centred
// on the position (i eastward, j southward, as the stores place a grid) as "<from> <to>" from
// the folder's symbol list, "value <hex>" for a cell without a symbol, or "none" when the
// folder or the tile cannot be read.
#include "scenovar/data/chart_card_store.h"
#include "scenovar/data/chart_texts.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/tile_encoders.h"
#include "scenovar/data/tile_file.h"
#include "scenovar/scene/BRVScene.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace scenovar;

int main(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr, "usage: card_tile_probe folder level n lat lon i j\n");
        return 2;
    }
    const int level = std::atoi(argv[2]), n = std::atoi(argv[3]);
    const double latC = std::atof(argv[4]), lonC = std::atof(argv[5]);
    const double i = std::atof(argv[6]), j = std::atof(argv[7]);
    if (AddChartSource(argv[1], 1) != kAddOk) {
        std::puts("none");
        return 0;
    }
    BRVScene scene;
    scene.currentSource = 0;
    scene.baseZone = Sources().sources[0].zone;
    scene.hemisphere = Sources().sources[0].hemisphere;
    double p[2] = {0, 0};
    GridPointToGeo(n, 1.0, latC, lonC, i, j, &p[1], &p[0]);
    LatLonToSceneBase(scene.baseZone, scene.hemisphere, p);
    SelectGridLevel(&scene, level);
    const int key = TileKeyAtPoint(scene.level, int64_t(p[0]), int64_t(p[1]), nullptr);
    int64_t box[4];
    int status = -1;
    std::vector<uint8_t> record;
    if (key < 0 || !TileBounds(scene.level, key, 0, box) ||
        !ReadChartTile(&scene, level, key, &status, &record)) {
        std::puts("none");
        return 0;
    }
    const double step = double(box[2] - box[0]) / 256;
    const int col = int((p[0] - box[0]) / step), row = int((p[1] - box[1]) / step);
    const uint32_t value = RecordCellValue(record.data(), col, row);
    int from = 0, to = 0;
    const int code = static_cast<int>(value) - static_cast<int>(kSymbolCodeBase);
    if (value >= kSymbolCodeBase && LookupSymbol(0, code, &from, &to))
        std::printf("%d %d\n", from, to);
    else
        std::printf("value %06x\n", value);
    return 0;
}
