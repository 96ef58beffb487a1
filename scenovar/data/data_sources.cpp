#include "scenovar/data/data_sources.h"

#include "scenovar/scene/BRV3dCreateScene.h"

namespace scenovar {

DataSourceTable& Sources() {
    static DataSourceTable table;
    return table;
}

std::atomic<int> g_sourcesBeingRemoved{0};

int IsInSourceBounds(int source, const double point[2]) {
    if (source < 0 || source >= kMaxDataSources) return 0;
    const BRVDataSource& s = Sources().sources[source];
    if (s.kind != kSourceTileFolder) return 0;
    const double lon = point[0], lat = point[1];
    return lat > s.coverage[0] && lat < s.coverage[1] && lon > s.coverage[2] && lon < s.coverage[3]
               ? 1
               : 0;
}

int ValidateChartStore(int /*source*/) {
    // No chart store can be opened before sources are registered.
    return 0;
}

} // namespace scenovar

using namespace scenovar;

// Stand-ins until sources can be registered: nothing can be opened, so an add reports an
// unusable folder and the flags of a scene's source are 0.
extern "C" {

SCENOVAR_API int BRV3dlibAddDataSource(char*, int) {
    // Registering a source applies the library's defaults even before any scene exists.
    InitGlobalDefaults();
    return 2;
}
SCENOVAR_API int BRV3dlibRemoveDataSource(int) {
    return 1;
}
SCENOVAR_API int BRV3dlibGetMetricEncodedFlag(void*) {
    return 0;
}
SCENOVAR_API int BRV3dlibIsISRCompatible(void*) {
    return 0;
}
SCENOVAR_API int BRV3dlibIsChipISRCompatible(char*) {
    return 0;
}
SCENOVAR_API double BRV3dlibLegacyGetNearestScale(void*, double) {
    return 0.0;
}

} // extern "C"
