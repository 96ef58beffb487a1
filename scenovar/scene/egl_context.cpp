// The EGL context and the presentation of frames.
//
// There is no window: the display is Mesa's surfaceless platform, the handle's surface word is
// EGL_NO_SURFACE and every make-current binds the handle's framebuffer object, which is what
// scenes draw into and read back from. Every call that touches GL makes the context current on
// its own thread and releases it before it returns, so the next call may come from another one.
#include "scenovar/scene/egl_context.h"

#include "scenovar/data/frame_tiles.h"
#include "scenovar/scene/BRV3dDisplay2dLegacy.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/BRV3dShaders.h"
#include "scenovar/scene/LoadBRVTileData.h"
#include "scenovar/scene/SkyBox.h"
#include "scenovar/scene/diagnostics.h"
#include "scenovar/scene/exports_guard.h"

#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <new>
#include <vector>

namespace scenovar {

namespace {

// Matching configurations of the last creation (process-wide, reset at every creation).
EGLint g_configCount = 0;
EglStep g_failStep = kEglStepNone;
// Handles created and not yet released. The surfaceless display is one per process, so it is
// terminated only when the last handle goes.
std::vector<EglHandle*>& LiveHandles() {
    static std::vector<EglHandle*> handles;
    return handles;
}

bool Fails(EglStep step) {
    return g_failStep == step;
}

constexpr EGLint kConfigAttributes[] = {EGL_SAMPLES,
                                        0,
                                        EGL_RED_SIZE,
                                        8,
                                        EGL_GREEN_SIZE,
                                        8,
                                        EGL_BLUE_SIZE,
                                        8,
                                        EGL_ALPHA_SIZE,
                                        0,
                                        EGL_BUFFER_SIZE,
                                        32,
                                        EGL_DEPTH_SIZE,
                                        24,
                                        EGL_STENCIL_SIZE,
                                        0,
                                        EGL_SURFACE_TYPE,
                                        EGL_PBUFFER_BIT,
                                        EGL_RENDERABLE_TYPE,
                                        EGL_OPENGL_ES2_BIT,
                                        EGL_NONE};
// The same without the sample count, whose default is the same 0: Mesa 22's surfaceless
// platform matches no configuration for the full list, but does for this one.
constexpr const EGLint* kConfigAttributesWithoutSamples = kConfigAttributes + 2;
constexpr EGLint kContextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE, EGL_NONE};

// Sizes the framebuffer's two buffers; the framebuffer must be bound. False when incomplete.
bool SizeFramebuffer(EglHandle* h, int width, int height) {
    glBindRenderbuffer(GL_RENDERBUFFER, h->colourBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, h->depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24_OES, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    h->width = width;
    h->height = height;
    return true;
}

bool ChooseConfig(EGLDisplay display, EGLConfig* config) {
    EGLint chosen = 0;
    if (eglChooseConfig(display, kConfigAttributes, config, 1, &chosen) && chosen >= 1) return true;
    chosen = 0;
    return eglChooseConfig(display, kConfigAttributesWithoutSamples, config, 1, &chosen) &&
           chosen >= 1;
}

bool CreateFramebuffer(EglHandle* h, int width, int height) {
    if (Fails(kEglStepFramebuffer)) return false;
    glGenFramebuffers(1, &h->framebuffer);
    glGenRenderbuffers(1, &h->colourBuffer);
    glGenRenderbuffers(1, &h->depthBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, h->framebuffer);
    // A renderbuffer name becomes an object when it is first bound: storage, then attachment.
    glBindRenderbuffer(GL_RENDERBUFFER, h->colourBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, h->depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24_OES, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              h->colourBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, h->depthBuffer);
    const bool ok = glGetError() == GL_NO_ERROR && SizeFramebuffer(h, width, height);
    while (glGetError() != GL_NO_ERROR) {}
    return ok;
}

// Frees what a creation or a release leaves: GL objects (only with the context current), the
// context, the display when no other handle uses it, and the block.
void DestroyHandle(EglHandle* h, bool glCurrent) {
    if (glCurrent) {
        if (h->framebuffer) glDeleteFramebuffers(1, &h->framebuffer);
        if (h->colourBuffer) glDeleteRenderbuffers(1, &h->colourBuffer);
        if (h->depthBuffer) glDeleteRenderbuffers(1, &h->depthBuffer);
    }
    if (h->display != EGL_NO_DISPLAY) {
        eglMakeCurrent(h->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (h->context != EGL_NO_CONTEXT) eglDestroyContext(h->display, h->context);
        std::vector<EglHandle*>& live = LiveHandles();
        live.erase(std::remove(live.begin(), live.end(), h), live.end());
        const bool shared = std::any_of(live.begin(), live.end(),
                                        [&](EglHandle* o) { return o->display == h->display; });
        if (!shared) eglTerminate(h->display);
    }
    delete h;
}

} // namespace

void SetEglFailureStep(EglStep step) {
    g_failStep = step;
}

EglHandle* FindEglHandle(void* handle) {
    if (!handle) return nullptr;
    for (EglHandle* h : LiveHandles())
        if (h == handle) return h;
    return nullptr;
}

void* CreateEglContext(const BRVTarget* target) {
    g_configCount = 0;
    const int width = target ? target->width : kDefaultTargetWidth;
    const int height = target ? target->height : kDefaultTargetHeight;
    if (width <= 0 || height <= 0) return nullptr;
    EglHandle* h = new (std::nothrow) EglHandle();
    if (!h) return nullptr;

    if (!Fails(kEglStepDisplay))
        h->display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA,
                                           reinterpret_cast<void*>(EGL_DEFAULT_DISPLAY), nullptr);
    if (h->display == EGL_NO_DISPLAY) {
        delete h;
        return nullptr;
    }
    EGLint major = 0, minor = 0;
    if (Fails(kEglStepInitialize) || !eglInitialize(h->display, &major, &minor)) {
        h->display = EGL_NO_DISPLAY; // never initialised here: nothing to terminate
        delete h;
        return nullptr;
    }
    LiveHandles().push_back(h);
    if (Fails(kEglStepConfig) || !eglGetConfigs(h->display, nullptr, 0, &g_configCount) ||
        !ChooseConfig(h->display, &h->config)) {
        DestroyHandle(h, false);
        return nullptr;
    }
    if (Fails(kEglStepContext) || !eglBindAPI(EGL_OPENGL_ES_API) ||
        (h->context = eglCreateContext(h->display, h->config, EGL_NO_CONTEXT,
                                       kContextAttributes)) == EGL_NO_CONTEXT) {
        DestroyHandle(h, false);
        return nullptr;
    }
    if (Fails(kEglStepMakeCurrent) ||
        !eglMakeCurrent(h->display, EGL_NO_SURFACE, EGL_NO_SURFACE, h->context)) {
        DestroyHandle(h, false);
        return nullptr;
    }
    if (!CreateFramebuffer(h, width, height)) {
        DestroyHandle(h, true);
        return nullptr;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    eglMakeCurrent(h->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    return h;
}

void ReleaseEglContext(void* handle) {
    EglHandle* h = FindEglHandle(handle);
    if (!h) return;
    const bool current =
        eglMakeCurrent(h->display, EGL_NO_SURFACE, EGL_NO_SURFACE, h->context) == EGL_TRUE;
    DestroyHandle(h, current);
}

int MakeSceneCurrent(BRVScene* s) {
    EglHandle* h = FindEglHandle(s->eglHandle);
    if (!h) return EGL_BAD_DISPLAY;
    if (!eglMakeCurrent(s->eglDisplay, s->eglSurface, s->eglSurface, s->eglContext))
        return eglGetError();
    glBindFramebuffer(GL_FRAMEBUFFER, h->framebuffer);
    // A viewport larger than the framebuffer enlarges it.
    if (s->width > h->width || s->height > h->height) {
        if (!SizeFramebuffer(h, std::max(s->width, h->width), std::max(s->height, h->height)))
            SizeFramebuffer(h, h->width, h->height);
    }
    if (s->width > 0 && s->height > 0)
        glViewport(0, 0, s->width, s->height);
    else
        glViewport(0, 0, h->width, h->height);
    return kEglSuccess;
}

void ReleaseSceneCurrent(BRVScene* s) {
    if (s->eglDisplay)
        eglMakeCurrent(s->eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void ReleaseSceneGlObjects(BRVScene* s) {
    // The frame tile set's textures and the legacy quad go while the context is current.
    FreeTileMeshes(s, true);
    ReleaseLegacyQuad(s);
    ReleaseSkyAndWater(s);
    ReleaseTextResources(s, true);
    DeleteShaderPrograms(s);
    ReleaseSceneCurrent(s);
}

int InitSceneGl(BRVScene* s) {
    if (!FindEglHandle(s->eglHandle)) return kInitFailed;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        SCENOVAR_EGL_ERROR(eglGetError());
        return kInitFailed;
    }
    const int rc = MakeSceneCurrent(s);
    if (rc != kEglSuccess) {
        SCENOVAR_EGL_ERROR(rc);
        return kInitFailed;
    }
    BuildShaderPrograms(s); // a failed build leaves programs missing; the passes then draw less
    LoadFonts(s);           // from the first source's "fonts" folder; missing fonts draw no text
    int result = 0;
    if (s->mode == kModeLegacy2d && GetShaderLocations(s, kSelectTexture) != 1)
        result = kInitFailed;
    ReleaseSceneCurrent(s);
    return result;
}

int DisplayScene(BRVScene* s) {
    // Nothing to swap: the frame is finished and stays in the framebuffer.
    if (MakeSceneCurrent(s) != kEglSuccess) return EGL_FALSE;
    glFinish();
    ReleaseSceneCurrent(s);
    return EGL_TRUE;
}

int DisplaySceneToImage(BRVScene* s, BRVImage* image) {
    if (!image || !image->pixels) return EGL_BAD_PARAMETER;
    if (image->width != s->width || image->height != s->height || s->width <= 0 || s->height <= 0)
        return EGL_BAD_MATCH;
    const int rc = MakeSceneCurrent(s);
    if (rc != kEglSuccess) return rc;
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, s->width, s->height, GL_RGBA, GL_UNSIGNED_BYTE, image->pixels);
    const int result = eglGetError();
    ReleaseSceneCurrent(s);
    return result;
}

} // namespace scenovar

using namespace scenovar;

extern "C" {

SCENOVAR_API void* BRV3dlibinitializeEGL(HWND window) {
    return Guarded<void*>(nullptr, [&] { return CreateEglContext(window); });
}

SCENOVAR_API void BRV3dlibterminateEGL(void* egl) {
    GuardedVoid([&] { ReleaseEglContext(egl); });
}

SCENOVAR_API int BRV3dlibDisplayScene(void* scene, void*) {
    if (!scene) return kNullSceneResult;
    return Guarded(EGL_FALSE, [&] { return DisplayScene(static_cast<BRVScene*>(scene)); });
}

SCENOVAR_API int BRV3dlibDisplayScene2Hbmp(void* scene, HBITMAP bitmap) {
    if (!scene) return kNullSceneResult;
    return Guarded(static_cast<int>(EGL_BAD_ALLOC),
                   [&] { return DisplaySceneToImage(static_cast<BRVScene*>(scene), bitmap); });
}

} // extern "C"
