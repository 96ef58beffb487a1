// Chart texts: a lake-name file through the name filter. The tile folder and its registration as
// source 0 are made once; each input only replaces the name file, which every window opens
// anew. The window is the view a map of the file's own level shows (a few of its tiles around
// the middle of tile 1 of level 9), so that a file naming a fine level is read over the tiles a
// view of that level holds, not over tens of thousands of empty ones.
// The scene before any Qt header: Qt's "slots" keyword would clash with its cache.
#include "scenovar/scene/BRVScene.h"

#include "fuzz_files.h"
#include "fuzz_target.h"
#include "scenovar/data/chart_points.h"
#include "scenovar/data/chart_texts.h"
#include "scenovar/data/data_sources.h"
#include "support/chart_text_fixtures.h"
#include "support/tile_folder_builder.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct NameFileFolder {
    fuzz::TempFolder temp;
    std::string path = temp.Folder("Brevantix");
    std::string file = testsupport::ChartTextPath(path + "/", testsupport::ChartTextFile::names);
    BRVScene scene;
    NameFileFolder() {
        fuzz::TempFolder::Write(path + "/setup.bin",
                                testsupport::SetupBytes(testsupport::kBuilderZone, {}, "mv", 3, 'A'));
        fuzz::TempFolder::Write(path + "/mvgrddef.bin",
                                testsupport::GridDefBytes(testsupport::BuilderLevels(), {}));
        scenovar::Sources() = scenovar::DataSourceTable{};
        if (scenovar::AddChartSource(path.c_str(), 1) != scenovar::kAddOk) std::abort();
        scene.currentSource = 0;
        scene.baseZone = testsupport::kBuilderZone;
        scene.hemisphere = 1;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static NameFileFolder folder;
    fuzz::TempFolder::Write(folder.file, std::span<const uint8_t>(data, size));
    // The middle of tile 1 of level 9 (3,200 m tiles from the builder's origin).
    const double x = testsupport::kBuilderOriginX + 4800, y = testsupport::kBuilderOriginY + 1600;
    BRVScene& scene = folder.scene;
    // The level the file names, from a window of one point.
    auto probe = scenovar::OpenPointFiles(&scene, x, y, scenovar::kKindLake, 1.0, 0.0);
    if (!probe) return 0;
    const int64_t tile = std::max<int64_t>(probe->level.tileWidth, probe->level.tileHeight);
    probe.reset();
    // Three tiles each way, at most the 10 km each way of a whole lake's view.
    const double half = static_cast<double>(std::clamp<int64_t>(3 * tile, 1, 10000));
    auto w = scenovar::OpenPointFiles(&scene, x, y, scenovar::kKindLake, 1.0, half);
    int out = 0;
    if (w) {
        scenovar::TextItem item;
        while (out < 100000 && scenovar::NextCityOrLakeItem(*w, &item)) ++out;
    }
    // Every item takes its own bytes of the file and is handed out once.
    if (static_cast<size_t>(out) > size / 84) std::abort();
    return 0;
}
