// Chart-card store operations: the user's grids, labels, images and points written into a chart
// folder in the tile format.
#include "scenovar/scene/scenovar.h"

namespace {
// Result of a store operation that could not write the chart folder.
constexpr int kStoreNotWritten = 13;
} // namespace

// Stand-ins until the chart-card writer is built: nothing is written, and each says so.
extern "C" {

SCENOVAR_API int BRV3dlibStoreGrid(void*, int, int**, double, double, int, int, int, int, int,
                                   float, char*, BRVProgressCallback) {
    return kStoreNotWritten;
}
SCENOVAR_API int BRV3dlibStoreRGBGrid(void*, int, int**, double, double, int, int, int, int, int,
                                      char*, BRVProgressCallback, int) {
    return kStoreNotWritten;
}
SCENOVAR_API int BRV3dlibCheckAddCustomCoverage(void*, double, double, double, double, int, char*,
                                                BRVProgressCallback, unsigned char*, int, bool) {
    return kStoreNotWritten;
}
SCENOVAR_API int BRV3dlibStoreNewGridData(void*, int, int**, double, double, int, int, int, int,
                                          int, float, char*, BRVProgressCallback, unsigned char*,
                                          int, int) {
    return kStoreNotWritten;
}
SCENOVAR_API int BRV3dlibStoreNewBTGridData(void*, int, int**, double, double, int, int, int, int,
                                            int, char*, BRVProgressCallback, int, int,
                                            unsigned char*, unsigned char*, int) {
    return kStoreNotWritten;
}
SCENOVAR_API int BRV3dlibStoreNewFVGridData(void*, int, int, unsigned char**, double, double, int,
                                            int, int, int, int, char*, BRVProgressCallback, int,
                                            double, double, unsigned char*, unsigned char*, int) {
    return kStoreNotWritten;
}
SCENOVAR_API int BRV3dlibStoreNewCTextData(void*, int, int**, double, double, int, int, int, int,
                                           float, char*, BRVProgressCallback, unsigned char*, int,
                                           double*) {
    return kStoreNotWritten;
}
SCENOVAR_API int BRV3dlibStorePOIData(void*, double, double, double, double, char*,
                                      BRVProgressCallback, unsigned char*, int, double*, double*,
                                      int*, char*) {
    return kStoreNotWritten;
}
SCENOVAR_API int BRV3dlibStoreCityData(void*, double, double, double, double, char*,
                                       BRVProgressCallback, unsigned char*, int, double*, double*,
                                       int*, char*) {
    return kStoreNotWritten;
}
SCENOVAR_API int BRV3dlibStoreNewColorRGBData(void*, int, float, int**, double, double, int, int,
                                              int, int, char*, BRVProgressCallback, unsigned char*,
                                              int) {
    return kStoreNotWritten;
}
SCENOVAR_API int BRV3dlibStoreNewImgData(void*, double, double, double, double, int, int, int,
                                         char*, BRVProgressCallback, BRVImageTileCallback,
                                         unsigned char*, int) {
    return kStoreNotWritten;
}

} // extern "C"
