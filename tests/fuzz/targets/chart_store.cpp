// A chart store lake as the renderer reads it through a scene of the 2D mode: the input is
// "index.bin" and "data.bin" (two parts); every tile its index names, and a few it does not,
// is requested through the scene's store tile cache, and the depth is sampled over them.
// The scene before any Qt header: Qt's "slots" keyword would clash with its cache.
#include "scenovar/scene/BRVScene.h"

#include "fuzz_files.h"
#include "fuzz_target.h"
#include "platform/archive.h"
#include "scenovar/data/chart_store.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/scene/BRV3dCreateScene.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <tuple>

namespace {

const uint8_t kMarker[] = {0x42, 0x56, 0x43, 0x48, 0x52, 0x54, 0, 0, 0, 0, 0, 0, 2, 0x40};

// The keys of the top block's entries and of the second-level blocks they point at.
std::set<std::tuple<int, uint32_t, uint32_t>> KeysIn(std::span<const uint8_t> index) {
    std::set<std::tuple<int, uint32_t, uint32_t>> keys = {{17, 0, 0}, {13, 5, 5}};
    auto entry = [&](size_t at) {
        int16_t level;
        uint32_t row, column, value;
        std::memcpy(&level, index.data() + at, 2);
        std::memcpy(&row, index.data() + at + 2, 4);
        std::memcpy(&column, index.data() + at + 6, 4);
        std::memcpy(&value, index.data() + at + 12, 4);
        keys.insert({level, row, column});
        return value;
    };
    for (size_t i = 0; i < 8 && 10 + (i + 1) * 16 <= index.size(); ++i) {
        const uint32_t block = entry(10 + i * 16);
        for (size_t k = 0;
             k < 8 && block < index.size() && block + 2 + (k + 1) * 16 <= index.size(); ++k)
            entry(block + 2 + k * 16);
    }
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::TempFolder folder;
    static const std::string store = folder.Folder("store");
    static const std::string lake =
        folder.Folder(std::string("store/") + scenovar::kAcceptedLakeId);
    static const bool written = [] {
        fuzz::TempFolder::Write(store + "/bvinit.bin", kMarker);
        return true;
    }();
    (void)written;
    const auto parts = fuzz::SplitParts(data, size, 2);
    const std::span<const uint8_t> index = parts[0];
    const std::span<const uint8_t> tiles = parts.size() > 1 ? parts[1] : std::span<const uint8_t>();
    fuzz::TempFolder::Write(lake + "/index.bin", index);
    fuzz::TempFolder::Write(lake + "/data.bin", tiles);

    scenovar::Sources() = scenovar::DataSourceTable{};
    if (scenovar::SetLakeId(scenovar::kAcceptedLakeId, 0.0f) != 0) std::abort();
    if (scenovar::AddChartSource(store.c_str(), 1) != scenovar::kAddOk) std::abort();
    for (int mode : {scenovar::kMode2d, scenovar::kMode3d}) {
        BRVScene* scene = scenovar::CreateScene(mode);
        if (!scene) std::abort();
        for (const auto& [level, row, column] : KeysIn(index)) {
            const scenovar::StoreTile* t = scenovar::PrepareStoreTile(scene, level, column, row);
            if (level < 0 || level > scenovar::kStoreMaxLevel) {
                if (t) std::abort();
                continue;
            }
            if (!t) std::abort();
            const scenovar::StoreTileData& d = t->data;
            if (!t->present && (!d.polygons.empty() || !d.vertices.empty() || !d.grid.empty()))
                std::abort();
            for (const scenovar::StorePolygon& p : d.polygons)
                if (p.first < 0 || p.count < 0 ||
                    size_t(p.first) + size_t(p.count) > d.vertices.size())
                    std::abort();
            for (uint32_t i : d.mesh)
                if (i >= d.grid.size()) std::abort();
            if (level == 17) {
                const double p[2] = {column * 256.0 + 100.5, row * 256.0 + 7.25};
                (void)scenovar::DepthAtBasePoint(scene, p);
            }
        }
        scenovar::DestroyScene(scene);
    }
    scenovar::Sources() = scenovar::DataSourceTable{};
    return 0;
}
