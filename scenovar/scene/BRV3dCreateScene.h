// Scene creation, initialisation and destruction, the scene list, the library-wide settings and
// every setter that only stores or derives scene or library state.
#pragma once

#include "scenovar/scene/BRVScene.h"

#include <atomic>
#include <cstdint>

namespace scenovar {

constexpr int kMaxScenes = 32;
//! The one lake identifier BRV3dlibSetLakeID accepts.
constexpr char kAcceptedLakeId[] = BRV3D_ACCEPTED_LAKE_ID;
constexpr int kLakeIdRefused = 20;
constexpr int kInitFailed = 14;
constexpr int kNullSceneResult = 3;
constexpr int kEglSuccess = 0x3000;

//! Packed colour table entries (0x00RRGGBB).
enum PackedColour {
    kColourHighlight = 0,
    kColourDepthLabels = 1,
    kColourAboveWater = 2,
    kColourReplace1 = 3,
    kColourReplace2 = 4,
    kColourReplacement1 = 5,
    kColourReplacement2 = 6,
    kColourExtra = 7,
    kPackedColourCount = 8
};

//! Process-wide settings every scene reads. Plain values: calls never overlap.
struct LibraryGlobals {
    int waterOffset = 0;
    CLR waterOffsetColour{};
    CLR highlightColour{};
    int highlightFrom = 0, highlightTo = 0;
    int32_t packedColours[kPackedColourCount] = {};
    CLR hazardColour{};
    int hazardDepth = 0;
    int depthUnits = 0;
    int distanceUnits = 0;
    char lakeId[9] = {};
    float lakeElevation = 0.0f;
    // Autopilot selection settings: 0 until the defaults are first applied.
    double isrSelectSpacing = 0.0;
    int isrMaxSelectionTrack = 0;
    int isrMaxSelectedContour = 0;
};
LibraryGlobals& Globals();

//! The live scenes in creation order. Touched only by create and destroy.
struct SceneList {
    BRVScene* scenes[kMaxScenes] = {};
    int count = 0;
};
SceneList& Scenes();
bool IsListedScene(const BRVScene* scene);

//! Number of scenes inside a draw call; the only state BRV3dlibHaveActiveScene reads.
extern std::atomic<int> g_scenesDrawing;

//! Marks a scene busy for the lifetime of a draw call.
class SceneBusyScope {
public:
    explicit SceneBusyScope(BRVScene* scene);
    ~SceneBusyScope();
    SceneBusyScope(const SceneBusyScope&) = delete;
    SceneBusyScope& operator=(const SceneBusyScope&) = delete;

private:
    BRVScene* m_scene;
};

//! Sets the library globals to their defaults, once per process.
void InitGlobalDefaults();

//! The GL side of a scene (egl_context.cpp): makes the scene's context current on the calling
//! thread and binds its framebuffer (kEglSuccess or the EGL error).
int MakeSceneCurrent(BRVScene* scene);
//! Deletes the scene's programs and shaders, then releases the context from the thread.
void ReleaseSceneGlObjects(BRVScene* scene);
//! Binds the API and builds the scene's programs; 0, or kInitFailed (EGL failure, or a legacy
//! scene without its texture program).
int InitSceneGl(BRVScene* scene);

//! GL side of a scene; tests may replace a hook and restore the defaults with SceneGlHooks{}.
struct SceneGlHooks {
    int (*makeCurrent)(BRVScene* scene) = &MakeSceneCurrent;
    void (*releaseObjects)(BRVScene* scene) = &ReleaseSceneGlObjects;
    int (*initObjects)(BRVScene* scene) = &InitSceneGl;
};
SceneGlHooks& GlHooks();

BRVScene* CreateScene(int mode);
int InitScene(BRVScene* scene, void* eglHandle);
int DestroyScene(BRVScene* scene);
int ChangeMode(BRVScene* scene, int mode);

void DropLabelCache(BRVScene* scene);
void MarkStale(BRVScene* scene);
void GeneratePalette(BRVScene* scene, int hue, int saturation, bool lightFirst);

int SetCameraPosition(BRVScene* scene, const BRVLLEPoint& at);
void SetLookAtPosition(BRVScene* scene, double lat, double lon, float height);
void SetLookAtDirection(BRVScene* scene, float heading, float tilt);
void SetHeadingAndSpeed(BRVScene* scene, float heading, float speed);
void SetScale(BRVScene* scene, float scale);
void SetScaleUtmCorrected(BRVScene* scene, float scale, double lat, double lon);
void SetRotationUtmCorrected(BRVScene* scene, float degrees, double lat, double lon);
void SetOrientation(BRVScene* scene, int orientation);
int SetResolution(BRVScene* scene, int level);
void SetDepthPalette(BRVScene* scene, int count, const CLR* colours);
void SetDepthHueAndSaturation(BRVScene* scene, int count, int hue, int saturation);
void SetMaxLakeDepth(BRVScene* scene, int depth);
void SetMinMaxLakeDepth(BRVScene* scene, int minDepth, int maxDepth);
void SetContourTextDensity(BRVScene* scene, int density);
void SetDepthContourVisibility(BRVScene* scene, int visibility);
void SetDepthColorFactor(BRVScene* scene, float factor);
void SetHighlightDepth(float from, float to, CLR colour);
int SetLakeId(const char* id, float elevation);

} // namespace scenovar
