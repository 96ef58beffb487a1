// The renderer library's functions the chart-card layer calls, as one table of pointers. The
// program uses the library's own exports (Library()); tests hand the layer a table of recording
// fakes, so every call the layer makes can be checked without a renderer.
#pragma once

#include "scenovar/scene/scenovar.h"

struct ScenovarApi {
    decltype(&BRV3dlibinitializeEGL) initializeEGL;
    decltype(&BRV3dlibterminateEGL) terminateEGL;
    decltype(&BRV3dlibAddDataSource) addDataSource;
    decltype(&BRV3dlibRemoveDataSource) removeDataSource;
    decltype(&BRV3dlibGetMetricEncodedFlag) getMetricEncodedFlag;
    decltype(&BRV3dlibClearTileCache) clearTileCache;
    decltype(&BRV3dlibGetMinScale) getMinScale;
    decltype(&BRV3dlibCreateScene) createScene;
    decltype(&BRV3dlibInitScene) initScene;
    decltype(&BRV3dlibDeleteScene) deleteScene;
    decltype(&BRV3dlibSceneWidth) sceneWidth;
    decltype(&BRV3dlibSceneHeight) sceneHeight;
    decltype(&BRV3dlibSetSceneHeightWidth) setSceneHeightWidth;
    decltype(&BRV3dlibRefreshScene) refreshScene;
    decltype(&BRV3dlibDrawScene2Buf) drawScene2Buf;
    decltype(&BRV3dlibSetCameraPosition) setCameraPosition;
    decltype(&BRV3dlibSetSwitchToLegacyScale) setSwitchToLegacyScale;
    decltype(&BRV3dlibSetScaleUTMCorr) setScaleUTMCorr;
    decltype(&BRV3dlibSetRotationUTMCorr) setRotationUTMCorr;
    decltype(&BRV3dlibSetDepthColorFactor) setDepthColorFactor;
    decltype(&BRV3dlibSaveShorelineInit) saveShorelineInit;
    decltype(&BRV3dlibPrepareSLTiling) prepareSLTiling;
    decltype(&BRV3dlibExtractSLDataFromTile) extractSLDataFromTile;
    decltype(&BRV3dlibGetShoreSegmentFromTile) getShoreSegmentFromTile;
    decltype(&BRV3dlibFree) free;
    decltype(&BRV3dlibCheckAddCustomCoverage) checkAddCustomCoverage;
    decltype(&BRV3dlibStoreNewGridData) storeNewGridData;
    decltype(&BRV3dlibStoreNewBTGridData) storeNewBTGridData;
    decltype(&BRV3dlibStoreNewFVGridData) storeNewFVGridData;
    decltype(&BRV3dlibStoreNewCTextData) storeNewCTextData;
    decltype(&BRV3dlibStoreNewImgData) storeNewImgData;

    //! The library's exports.
    static const ScenovarApi& Library();
};
