/*
 * Fills the table of renderer functions with the library's own exports and hands out that one
 * table to its callers.
 */
#include "layers/scenovar_api.h"

const ScenovarApi& ScenovarApi::Library() {
    // Built on the first call and kept until the program ends, so the reference stays valid. The
    // entries are matched to the struct's members by position alone: a new member needs its entry
    // at the same place here, or those after it shift.
    static const ScenovarApi api{
        &BRV3dlibinitializeEGL,
        &BRV3dlibterminateEGL,
        &BRV3dlibAddDataSource,
        &BRV3dlibRemoveDataSource,
        &BRV3dlibGetMetricEncodedFlag,
        &BRV3dlibClearTileCache,
        &BRV3dlibGetMinScale,
        &BRV3dlibCreateScene,
        &BRV3dlibInitScene,
        &BRV3dlibDeleteScene,
        &BRV3dlibSceneWidth,
        &BRV3dlibSceneHeight,
        &BRV3dlibSetSceneHeightWidth,
        &BRV3dlibRefreshScene,
        &BRV3dlibDrawScene2Buf,
        &BRV3dlibSetCameraPosition,
        &BRV3dlibSetSwitchToLegacyScale,
        &BRV3dlibSetScaleUTMCorr,
        &BRV3dlibSetRotationUTMCorr,
        &BRV3dlibSetDepthColorFactor,
        &BRV3dlibSaveShorelineInit,
        &BRV3dlibPrepareSLTiling,
        &BRV3dlibExtractSLDataFromTile,
        &BRV3dlibGetShoreSegmentFromTile,
        &BRV3dlibFree,
        &BRV3dlibCheckAddCustomCoverage,
        &BRV3dlibStoreNewGridData,
        &BRV3dlibStoreNewBTGridData,
        &BRV3dlibStoreNewFVGridData,
        &BRV3dlibStoreNewCTextData,
        &BRV3dlibStoreNewImgData,
    };
    return api;
}
