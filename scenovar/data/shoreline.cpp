#include "scenovar/data/shoreline.h"

#include "scenovar/scene/scenovar.h"

namespace scenovar {

void ClearShorelineCollection() {
    // Nothing is collected before shoreline extraction exists.
}

} // namespace scenovar

// Stand-ins until shoreline extraction is built: no shoreline is ever collected.
extern "C" {

SCENOVAR_API int BRV3dlibSaveShorelineInit(void*, int) {
    return 0;
}
SCENOVAR_API int BRV3dlibGetNumShoreSegments(void*) {
    return 0;
}
SCENOVAR_API BRVLLPoint* BRV3dlibGetShoreSegment(void*, int, int* count, int*) {
    if (count) *count = 0;
    return nullptr;
}
SCENOVAR_API int BRV3dlibPrepareSLTiling(void*, int, double, double, double, double) {
    return 0;
}
SCENOVAR_API int BRV3dlibExtractSLDataFromTile(void*) {
    return 0;
}
SCENOVAR_API BRVLLPoint* BRV3dlibGetShoreSegmentFromTile(void*, int, int* count, int*) {
    if (count) *count = 0;
    return nullptr;
}

} // extern "C"
