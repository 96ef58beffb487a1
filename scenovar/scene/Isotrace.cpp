#include "scenovar/scene/Isotrace.h"

#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/BRVScene.h"
#include "scenovar/scene/gl_check.h"

namespace scenovar {

float IsotraceLineWidth(const BRVScene* s, int depthValue, double viewScale, bool* red) {
    const double scale = viewScale > 0.0 ? viewScale : 1.0;
    *red = s->selectedContourHighlight && s->navorin &&
           s->navorin->followedContourValue == depthValue && depthValue >= 0;
    return static_cast<float>(*red ? 20.0 / scale : s->contourWidth * 4.0 / scale);
}

void SetIsotraceLineStyle(BRVScene* s, int depthValue, double viewScale) {
    bool red = false;
    const float width = IsotraceLineWidth(s, depthValue, viewScale, &red);
    // GL refuses widths of 0 or less.
    if (width > 0.0f) SCENOVAR_GL(glLineWidth(width));
    const int colour = s->shaders.loc.vertexColour;
    if (colour >= 0) SCENOVAR_GL(glVertexAttrib3f(colour, red ? 1.0f : 0.0f, 0.0f, 0.0f));
}

void FreeNavorin(NAVORINSTRUCT* state) {
    delete state;
}

} // namespace scenovar

using namespace scenovar;

// Stand-ins until the autopilot is built: no track exists, so every query gives none.
extern "C" {

SCENOVAR_API void BRV3dlibSetISRSelectSpacing(double) {}
SCENOVAR_API void BRV3dlibSetISRMaxSelectionTrack(int) {}
SCENOVAR_API void BRV3dlibSetISRMaxSelectedContour(int) {}

SCENOVAR_API int BRV3dlibNavorinInit(void*, double, double, double, int, double, char*, int*,
                                     int* const, int* const, int* const) {
    return 0;
}
SCENOVAR_API void* BRV3dlibNavorinInit_legacy(void*, double, double, double, int, double, char*,
                                              int*, int* const, int* const, int* const) {
    return nullptr;
}
SCENOVAR_API int BRV3dlibNavorinEnableSelectionImage(void*, ISR_RGBQUAD* const, int, int) {
    return 0;
}
SCENOVAR_API int BRV3dlibNavorinEnableSelectedContourHighlight(void*, ISR_RGBQUAD, int) {
    return 0;
}
SCENOVAR_API int BRV3dlibNavorinEnableTrackDisplay(void*, ISR_RGBQUAD, int) {
    return 0;
}
SCENOVAR_API int BRV3dlibNavorinRequestTrack(void*, int, double, double, double, double, double,
                                             int, int, int) {
    return 0;
}
SCENOVAR_API void BRV3dlibNavorinClear(void*) {}
SCENOVAR_API ISR_POINT* BRV3dlibGetISRTrack(void*, int* count) {
    if (count) *count = 0;
    return nullptr;
}
SCENOVAR_API int* BRV3dlibGetISRTrackDepths(void*, int* count) {
    if (count) *count = 0;
    return nullptr;
}
SCENOVAR_API int BRV3dlibIsISRTrackContinuous(void*) {
    return 0;
}
SCENOVAR_API ISR_POINT* BRV3dlibGetISRSelectionTrack(void*, int, int* count) {
    if (count) *count = 0;
    return nullptr;
}
SCENOVAR_API ISR_POINT* BRV3dlibGetISRSelectedContourTrack(void*, int* count) {
    if (count) *count = 0;
    return nullptr;
}
SCENOVAR_API void BRV3dlibClearISRSelectionContours(void*) {}
SCENOVAR_API NAVORINSTRUCT* BRV3dlibBRVGetSceneNavorin(void*) {
    return nullptr;
}
SCENOVAR_API NAVORINSTRUCT* BRV3dlibBRVCloneSceneNavorin(void*) {
    return nullptr;
}
SCENOVAR_API void BRV3dlibClearSceneNavorin(void*) {}
SCENOVAR_API NAVORINSTRUCT* BRV3dlibCloneNavorin(NAVORINSTRUCT*) {
    return nullptr;
}

} // extern "C"
