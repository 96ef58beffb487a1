// The EGL handle: an off-screen GLES 2 context on Mesa's surfaceless platform that draws into a
// framebuffer object (RGBA8 colour, 24-bit depth) of the target's size, grown when a scene's
// viewport is larger.
#pragma once

#include "scenovar/scene/scenovar.h"

#include <EGL/egl.h>

namespace scenovar {

//! The block behind an EGL handle. The first three words are the display, the context and the
//! surface (always EGL_NO_SURFACE), as callers and scenes read them.
struct EglHandle {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLConfig config = nullptr;
    unsigned framebuffer = 0, colourBuffer = 0, depthBuffer = 0;
    int width = 0, height = 0; // the framebuffer's size
};

constexpr int kDefaultTargetWidth = 1920;
constexpr int kDefaultTargetHeight = 1080;

//! Steps of the handle's creation, for tests that make one fail.
enum EglStep {
    kEglStepNone = 0,
    kEglStepDisplay,
    kEglStepInitialize,
    kEglStepConfig,
    kEglStepContext,
    kEglStepMakeCurrent,
    kEglStepFramebuffer
};
//! Makes the given creation step fail (kEglStepNone: none); a test hook.
void SetEglFailureStep(EglStep step);

void* CreateEglContext(const BRVTarget* target);
void ReleaseEglContext(void* handle);
//! The live handle behind the pointer, or null when it is not one this library created.
EglHandle* FindEglHandle(void* handle);
//! Releases the scene's context from the calling thread.
void ReleaseSceneCurrent(BRVScene* scene);

//! BRV3dlibDisplayScene and BRV3dlibDisplayScene2Hbmp.
int DisplayScene(BRVScene* scene);
int DisplaySceneToImage(BRVScene* scene, BRVImage* image);

} // namespace scenovar
