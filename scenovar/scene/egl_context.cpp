// The EGL context and the presentation of frames.
#include "scenovar/scene/BRV3dCreateScene.h"

// Stand-ins until the EGL context exists: no handle is created and nothing is presented.
extern "C" {

SCENOVAR_API void* BRV3dlibinitializeEGL(HWND) {
    return nullptr;
}
SCENOVAR_API void BRV3dlibterminateEGL(void*) {}
SCENOVAR_API int BRV3dlibDisplayScene(void* scene, void*) {
    return scene ? 0 : scenovar::kNullSceneResult;
}
SCENOVAR_API int BRV3dlibDisplayScene2Hbmp(void* scene, HBITMAP) {
    return scene ? 0 : scenovar::kNullSceneResult;
}

} // extern "C"
