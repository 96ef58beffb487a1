// The two files of a card folder the chart-card writer reads before it writes: the custom
// coverage file ("mvccova.bin") and the folder's grid definitions ("mvgrddef.bin"), the first
// two parts of the input. Both are read on their own, then a custom-coverage store runs over
// them from a tile folder of the test builder, registered once; the third part's first byte
// picks the mode (check, add, or whole area without coverage) and the blank flag.
// The scene before any Qt header: Qt's "slots" keyword would clash with its cache.
#include "scenovar/scene/BRVScene.h"

#include "fuzz_files.h"
#include "fuzz_target.h"
#include "scenovar/data/chart_card_store.h"
#include "scenovar/data/chart_folder.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "support/tile_folder_builder.h"

#include <QDir>
#include <cstdlib>

namespace {

struct CoverageSource {
    fuzz::TempFolder temp;
    testsupport::BuiltTileFolder built =
        testsupport::BuildTileFolder(QString::fromStdString(temp.Folder("source")));
    std::vector<uint8_t> setup = fuzz::TempFolder::Read(built.path + "/setup.bin");
    std::string card = temp.Path("card");
    // 30 m around a point of the builder's tiles of levels 8 and 9: a few tiles a level, as
    // every tile the store writes costs the encoder's full work.
    double north = 0, west = 0, south = 0, east = 0;
    CoverageSource() {
        double sw[2] = {testsupport::kBuilderOriginX + 2970.0, testsupport::kBuilderOriginY + 2970.0};
        double ne[2] = {testsupport::kBuilderOriginX + 3030.0, testsupport::kBuilderOriginY + 3030.0};
        scenovar::BaseToGeoInPlace(testsupport::kBuilderZone, 1, sw);
        scenovar::BaseToGeoInPlace(testsupport::kBuilderZone, 1, ne);
        north = ne[1], west = sw[0], south = sw[1], east = ne[0];
        // The source the store reads, registered once: its files never change.
        scenovar::Sources() = scenovar::DataSourceTable{};
        if (scenovar::AddChartSource(built.path.c_str(), 1) != scenovar::kAddOk) std::abort();
        scene.currentSource = 0;
        scene.baseZone = testsupport::kBuilderZone;
        scene.hemisphere = 1;
    }
    BRVScene scene;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CoverageSource source;
    const auto parts = fuzz::SplitParts(data, size, 3);
    const std::span<const uint8_t> none;
    const std::span<const uint8_t> coverageBytes = parts[0];
    const std::span<const uint8_t> gridBytes = parts.size() > 1 ? parts[1] : none;
    const uint8_t control = parts.size() > 2 && !parts[2].empty() ? parts[2][0] : 1;

    // A fresh card folder: its setup (so it counts as prepared) and the two files.
    QDir(QString::fromStdString(source.card)).removeRecursively();
    const std::string card = source.temp.Folder("card");
    fuzz::TempFolder::Write(card + "/setup.bin", source.setup);
    const std::string coveragePath = card + "/" + scenovar::kCoverageFileName;
    fuzz::TempFolder::Write(coveragePath, coverageBytes);
    fuzz::TempFolder::Write(card + "/mvgrddef.bin", gridBytes);

    scenovar::CoverageFile coverage;
    const bool coverageRead = scenovar::ReadCoverageFile(coveragePath, &coverage);
    if (coverageRead &&
        coverageBytes.size() != size_t(scenovar::kCoverageHeaderBytes + scenovar::kCoverageBoxBytes) +
                                    coverage.areas.size() * scenovar::kCoverageBoxBytes)
        std::abort();
    scenovar::BRVGridDef levels[scenovar::kMaxGridLevels];
    int count = -1;
    if (scenovar::ReadGridDefinitionFile(card + "/mvgrddef.bin", levels, &count) &&
        (count < 0 || count > scenovar::kMaxGridLevels))
        std::abort();

    const int mode = control % 3 == 0 ? 0 : control % 3 == 1 ? 1 : 10;
    const int result = scenovar::AddCustomCoverage(&source.scene, source.north, source.west,
                                                   source.south, source.east, mode, card.c_str(),
                                                   nullptr, 0, (control & 4) != 0);
    switch (result) {
    case scenovar::kCoverageAdded: {
        if (mode == 0) std::abort();
        if (mode == 10) break;
        // The area was appended to the file as read.
        scenovar::CoverageFile after;
        if (!coverageRead || !scenovar::ReadCoverageFile(coveragePath, &after) ||
            after.areas.size() != coverage.areas.size() + 1)
            std::abort();
        break;
    }
    case scenovar::kStoreDone:
    case scenovar::kCoverageCovered:
    case scenovar::kCoverageCanAdd:
    case scenovar::kCoverageOutside:
    case scenovar::kStoreNoGridDefs:
    case scenovar::kStoreFailed:
        // Nothing was added: a coverage file that was read stays as it was.
        if (mode != 10 && fuzz::TempFolder::Read(coveragePath) !=
                              std::vector<uint8_t>(coverageBytes.begin(), coverageBytes.end()))
            std::abort();
        break;
    default:
        std::abort();
    }
    return 0;
}
