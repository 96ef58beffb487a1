/*
 * Creates, configures and destroys chart scenes, which sit in one fixed-size list beside settings
 * shared by the whole library. CreateScene applies the shared defaults, allocates the buffers of
 * the mode and lists the scene; InitScene then takes over the EGL handle and runs the GL hook, and
 * DestroyScene undoes both. The setters store values in the scene: those that affect contour
 * labels drop the label cache, and several colour and depth setters mark a legacy 2D scene stale.
 * InitScene, DestroyScene and SetCameraPosition accept a null scene; the other functions that
 * change a scene need a real one.
 */
#include "scenovar/scene/BRV3dCreateScene.h"

#include "scenovar/data/chart_store.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/label_settings.h"
#include "scenovar/data/shoreline.h"
#include "scenovar/scene/Isotrace.h"
#include "scenovar/scene/LoadBRVTileData.h"
#include "scenovar/scene/diagnostics.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>

namespace scenovar {

// A buffer that already has the requested size is kept with its contents; otherwise the new one
// starts zeroed. If allocation fails the old buffer is gone too and size is 0, so the two fields
// stay in agreement.
bool ByteBuffer::Allocate(size_t bytes) {
    if (data && size == bytes) return true;
    data.reset(new (std::nothrow) uint8_t[bytes]());
    size = data ? bytes : 0;
    return data != nullptr;
}

LibraryGlobals& Globals() {
    static LibraryGlobals globals;
    return globals;
}

SceneList& Scenes() {
    static SceneList list;
    return list;
}

// Compares addresses only and never looks inside the scene, so null or an address no longer in use
// simply gives false.
bool IsListedScene(const BRVScene* scene) {
    const SceneList& list = Scenes();
    for (int i = 0; i < list.count; ++i)
        if (list.scenes[i] == scene) return true;
    return false;
}

// Number of SceneBusyScope objects alive across all scenes.
std::atomic<int> g_scenesDrawing{0};

// The scene must outlive the scope, whose destructor writes to it. The flag is a plain 0 or 1
// rather than a count, so scopes on one scene must not nest.
SceneBusyScope::SceneBusyScope(BRVScene* scene) : m_scene(scene) {
    m_scene->busy.store(1);
    g_scenesDrawing.fetch_add(1);
}

SceneBusyScope::~SceneBusyScope() {
    g_scenesDrawing.fetch_sub(1);
    m_scene->busy.store(0);
}

SceneGlHooks& GlHooks() {
    static SceneGlHooks hooks;
    return hooks;
}

namespace {
bool g_defaultsApplied = false;

// The packed colour table's defaults (0x00RRGGBB).
constexpr int32_t kDefaultPackedColours[kPackedColourCount] = {
    0x08F300, 0xEC0005, 0xB2A563, 0x00F0F0, 0x0080FB, 0x6AC4E5, 0x0080FF, 0xB4B4FF};
} // namespace

// Only the first call does anything. It overwrites the whole of the shared settings, so a value
// that must survive has to be stored after it; SetLakeId calls this first for that reason.
void InitGlobalDefaults() {
    if (g_defaultsApplied) return;
    g_defaultsApplied = true;
    LibraryGlobals& g = Globals();
    g = LibraryGlobals{};
    g.waterOffset = 0;
    g.waterOffsetColour = CLR{0.698039f, 0.647059f, 0.388235f};
    g.highlightColour = CLR{0, 0, 0};
    g.highlightFrom = -1;
    g.highlightTo = -1;
    std::memcpy(g.packedColours, kDefaultPackedColours, sizeof g.packedColours);
    g.hazardColour = CLR{0, 0, 0};
    g.hazardDepth = 0;
    g.depthUnits = 0;
    g.distanceUnits = 0;
    g.lakeId[0] = '\0';
    g.lakeElevation = 0.0f;
    g.isrSelectSpacing = 1.0;
    g.isrMaxSelectionTrack = 256;
    g.isrMaxSelectedContour = 1024;
    SetDefaultLabelSettings();
}

namespace {

// Allocates what a scene of the mode needs and does not have yet.
bool AllocateModeBuffers(BRVScene* s, int mode) {
    if (!s->frameWork.Allocate(kFrameWorkBytes)) return false;
    if (mode == kModeLegacy2d) {
        // Zero stands for a cache not set up yet. A base size or slots already there are kept, so
        // calling this again for the same scene does not resize its cache.
        if (s->tileCache.baseSize == 0) s->tileCache.baseSize = kLegacyCacheBaseSize;
        if (s->tileCache.slotCount == 0 && !ResizeChartTileCache(s, s->tileCache.baseSize))
            return false;
        return s->legacyFrameTiles.Allocate(kLegacyFrameTileBytes);
    }
    if (!s->storeDecode.Allocate(kStoreDecodeBytes)) return false;
    // The modes not named here get by with the decode buffer alone.
    if (mode == kMode2d || mode == kMode3d || mode == kModeProfile)
        return s->storeTiles.Allocate(kStoreTileBytes);
    return true;
}

// Serves both the failed creation and DestroyScene, so it has to cope with a scene that is only
// partly filled. The points of each user object are freed before the array that holds their
// pointers.
void FreeSceneMemory(BRVScene* s) {
    DropLabelCache(s);
    ReleaseTextResources(s, false); // a no-op once the GL side released them
    if (s->userObjects) {
        for (int i = 0; i < s->userObjectCount; ++i) std::free(s->userObjects[i].points);
        std::free(s->userObjects);
        s->userObjects = nullptr;
        s->userObjectCount = 0;
    }
    FreeChartTileCache(s->tileCache);
    FreeStoreTiles(s);
    FreeNavorin(s->navorin);
    s->navorin = nullptr;
    s->hasViewTransforms = false;
}

} // namespace

// Spreads the third HSL value evenly from 100 upwards in steps of 120 / count. With 64 colours,
// lightFirst runs from 220 down to 101, and the other order from 100 up to 218. A count of 0
// leaves the palette untouched.
void GeneratePalette(BRVScene* s, int hue, int saturation, bool lightFirst) {
    const int count = s->paletteCount;
    for (int i = 0; i < count; ++i) {
        const double step = (lightFirst ? count - i : i) * 120.0 / count;
        s->palette[i] = HslToRgb240(hue, saturation, static_cast<int>(step + 100.0));
    }
}

// Returns null when the list is full or memory runs out. The scene enters the list only after its
// buffers exist, so the failure path has nothing to take out of it.
BRVScene* CreateScene(int mode) {
    SceneList& list = Scenes();
    if (list.count >= kMaxScenes) return nullptr;
    InitGlobalDefaults();
    BRVScene* s = new (std::nothrow) BRVScene();
    if (!s) return nullptr;
    s->mode = mode;
    if (mode == kModeProfile) s->scale = 1.0f;
    s->paletteCount = mode == kModeLegacy2d ? 0 : kPaletteSize;
    if (!AllocateModeBuffers(s, mode)) {
        FreeSceneMemory(s);
        delete s;
        return nullptr;
    }
    GeneratePalette(s, s->paletteHue, s->paletteSaturation, true);
    list.scenes[list.count++] = s;
    return s;
}

// Without a handle the EGL fields and the GL hook are skipped and the result is 0. Otherwise the
// hook's result is returned, unless a legacy 2D scene fails to get its buffers, which gives
// kInitFailed instead.
int InitScene(BRVScene* s, void* eglHandle) {
    if (!s) return 0;
    if (eglHandle) {
        // The handle is three words: display, context, surface.
        void* const* words = static_cast<void* const*>(eglHandle);
        s->eglDisplay = words[0];
        s->eglContext = words[1];
        s->eglSurface = words[2];
        s->eglHandle = eglHandle;
    }
    int result = 0;
    if (eglHandle && GlHooks().initObjects) result = GlHooks().initObjects(s);
    if (s->mode == kModeLegacy2d) {
        OpenSceneSource(s); // the scene's base zone and hemisphere come from its source
        if (!s->legacyStaging.Allocate(kLegacyStagingBytes) ||
            !s->legacyTileSet.Allocate(kLegacyTileSetBytes))
            return kInitFailed;
    }
    return result;
}

// The order matters: GL objects go first, while the scene's context is current and its memory
// still exists, then the memory, the list entry and finally the scene itself.
int DestroyScene(BRVScene* s) {
    if (!s) return kNullSceneResult;
    ClearShorelineCollection();
    // GL objects exist only where a display was taken over; they are deleted only when the
    // scene's context can be made current. Everything else is freed in any case.
    bool glCurrent = false;
    if (s->eglDisplay) {
        const SceneGlHooks& gl = GlHooks();
        // With no makeCurrent hook installed the context is taken as current.
        const int rc = gl.makeCurrent ? gl.makeCurrent(s) : kEglSuccess;
        if (rc == kEglSuccess)
            glCurrent = true;
        else
            SCENOVAR_EGL_ERROR(rc);
    }
    if (glCurrent && GlHooks().releaseObjects) GlHooks().releaseObjects(s);
    FreeSceneMemory(s);
    SceneList& list = Scenes();
    for (int i = 0; i < list.count; ++i) {
        if (list.scenes[i] != s) continue;
        // Closes the gap so that the first count entries stay filled and in creation order:
        // removing the first of three moves the others to slots 0 and 1 and clears slot 2.
        for (int j = i + 1; j < list.count; ++j) list.scenes[j - 1] = list.scenes[j];
        list.scenes[--list.count] = nullptr;
        break;
    }
    delete s;
    return 0;
}

int ChangeMode(BRVScene* s, int mode) {
    // The buffers of the new mode are allocated first, so a failed change leaves the scene as
    // it was.
    if (!AllocateModeBuffers(s, mode)) return 0;
    // Buffers that only the former mode needed are not released here, so switching back finds them
    // at the right size and reuses them.
    s->mode = mode;
    return 1;
}

// Frees the labels of every filled slot and sets its record to -1, so the slot no longer matches a
// record. Slots without labels are skipped, which makes repeated calls harmless.
void DropLabelCache(BRVScene* s) {
    for (ContourLabelSlot& slot : s->labelCache) {
        if (!slot.labels) continue;
        std::free(slot.labels);
        slot.labels = nullptr;
        slot.count = 0;
        slot.record = -1;
    }
}

// The mark is -1 in legacyOptions[0]. It is set only for a legacy 2D scene that is in the list;
// for other scenes the call does nothing.
void MarkStale(BRVScene* s) {
    if (s->mode == kModeLegacy2d && IsListedScene(s)) s->legacyOptions[0] = -1;
}

int SetCameraPosition(BRVScene* s, const BRVLLEPoint& at) {
    if (!s) return 0;
    // Ground distance per base pixel at this latitude; dividing by it turns heights into base
    // units.
    const double r = MercatorGroundResolution(kBaseLevel, at.latitude);
    s->cameraLat = at.latitude;
    s->cameraLon = at.longitude;
    s->cameraHeight = static_cast<float>(at.height);
    // Longitude comes first because p is x, y. Both branches below replace the degrees in place
    // with base coordinates. SetScale stores the scale negated, hence the absolute value.
    double p[2] = {at.longitude, at.latitude};
    if (s->mode == kMode2d || s->mode == kModeLegacy2d)
        SelectSourceForView(s, p, std::fabs(s->scale));
    else
        MercatorLatLonToPixel(kBaseLevel, at.latitude, at.longitude, &p[0], &p[1]);
    s->baseX = p[0];
    s->baseY = p[1];
    // Here the height is taken relative to the depth found below the camera, and a negative result
    // is stretched by the depth multiplier. In 3D, height 2 over depth 10 with multiplier 3 gives
    // -8, then -24, before the division by r. Outside 3D the depth counts as 0.
    if (at.followBottom == 1) {
        const double b = s->mode == kMode3d ? DepthAtLatLon(s, at.latitude, at.longitude) : 0.0;
        const double h = std::fmax(at.height, -100.0);
        double d = h - b;
        if (d < 0) d *= s->depthMultiplier;
        s->baseHeight = d / r;
    } else {
        s->baseHeight = at.height / r;
    }
    // Remembers the first position set; both values being 0 means none has been stored yet.
    if (s->firstBaseX == 0.0 && s->firstBaseY == 0.0) {
        s->firstBaseX = s->baseX;
        s->firstBaseY = s->baseY;
    }
    // In direction mode the target moves with the camera: it is placed 1000 base pixels away along
    // the look angle and raised by the tilt. With a tilt of 45 degrees and r = 0.5 it lies 500
    // above the camera height. A target fixed by SetLookAtPosition is left alone.
    if (s->lookAtMode == 0) {
        int px = 0, py = 0;
        MercatorLatLonToPixelInt(kBaseLevel, at.latitude, at.longitude, &px, &py);
        const double v = std::tan(s->tilt * kPi / 180.0) * 1000.0 * r;
        const double a = NormalizeAngle(s->lookAngle);
        const double qx = px + 1000.0 * std::cos(a), qy = py + 1000.0 * std::sin(a);
        MercatorBaseToLatLon(qx, qy, &s->lookAtLat, &s->lookAtLon);
        s->lookAtHeight = static_cast<float>(v + at.height);
        MercatorLatLonToPixelInt(kBaseLevel, s->lookAtLat, s->lookAtLon, &s->lookAtBaseX,
                                 &s->lookAtBaseY);
        s->lookAtBaseHeight = RoundHalfAway(s->lookAtHeight / r);
    }
    return 1;
}

void SetLookAtPosition(BRVScene* s, double lat, double lon, float height) {
    s->lookAtLat = lat;
    s->lookAtLon = lon;
    s->lookAtHeight = height;
    MercatorLatLonToPixelInt(kBaseLevel, lat, lon, &s->lookAtBaseX, &s->lookAtBaseY);
    s->lookAtMode = 1;
}

// Only records the direction; the target point itself is worked out by the next SetCameraPosition,
// which mode 0 allows to replace it.
void SetLookAtDirection(BRVScene* s, float heading, float tilt) {
    s->lookAtMode = 0;
    s->lookAngle = static_cast<float>(HeadingToAzimuth(heading));
    if (s->mode == kMode3d) s->rotation = heading;
    s->tilt = tilt;
}

// In the 2D modes orientation 1 turns the chart against the heading, so 90 gives -90, and
// orientation 2 resets the rotation to 0. Any other orientation, and the profile mode, keeps the
// rotation it had.
void SetHeadingAndSpeed(BRVScene* s, float heading, float speed) {
    s->heading = heading;
    s->speed = speed;
    if (s->mode == kMode3d) {
        s->rotation = heading;
    } else if (s->mode != kModeProfile) {
        if (s->orientation == 1)
            s->rotation = -heading;
        else if (s->orientation == 2)
            s->rotation = 0.0f;
    }
}

// The scene holds the scale negated while lastScale keeps it as given. Cached labels survive a
// change of up to about 0.01, such as from 2.0 to 2.005.
void SetScale(BRVScene* s, float scale) {
    s->scale = -scale;
    if (std::fabs(scale - s->lastScale) > 0.01) DropLabelCache(s);
    s->lastScale = scale;
}

namespace {
// The position converted into the scene's UTM zone: (easting, northing).
void ToSceneUtm(const BRVScene* s, double lat, double lon, double* e, double* n) {
    UtmFromLatLon(lat, lon, s->baseZone, s->hemisphere, e, n);
}
} // namespace

// Measures how much the UTM grid stretches distances at this position and multiplies the scale by
// it. At latitude 0, or without a UTM zone, the scale is used unchanged.
void SetScaleUtmCorrected(BRVScene* s, float scale, double lat, double lon) {
    if (lat != 0.0 && s->baseZone > 0) {
        const double c = std::cos(lat * 3.1416 / 180.0);
        // Half a minute of arc, widened by the cosine so that it covers the same ground east to
        // west as half a minute of latitude. The two points then lie one nautical mile (1852 m)
        // apart in each direction, which makes the true diagonal 1852 times the square root of 2.
        const double e = 0.5 / (60.0 * c);
        double ax, ay, bx, by;
        ToSceneUtm(s, lat + 1.0 / 120.0, lon + e, &ax, &ay);
        ToSceneUtm(s, lat - 1.0 / 120.0, lon - e, &bx, &by);
        const double factor = std::hypot(ax - bx, ay - by) / (1852.0 * std::sqrt(2.0));
        scale = static_cast<float>(scale * factor);
    }
    SetScale(s, scale);
}

// Adds the angle between true east and grid east, taken from the slope in UTM of a short line
// along the parallel. A rise of 100 m over 10,000 m adds about 0.57 degrees.
void SetRotationUtmCorrected(BRVScene* s, float degrees, double lat, double lon) {
    if (lat != 0.0 && s->baseZone > 0) {
        double ax, ay, bx, by;
        ToSceneUtm(s, lat, lon - 0.17, &ax, &ay);
        ToSceneUtm(s, lat, lon + 0.17, &bx, &by);
        const double convergence = std::atan((by - ay) / (bx - ax)) * 180.0 / 3.1416;
        s->rotation = static_cast<float>(degrees + convergence);
    } else {
        s->rotation = degrees;
    }
}

// Any change empties the tile cache of a legacy 2D scene. Orientation 1 then gets one and a half
// times the base size, 150 for a base of 100, and orientation 2 the base size; other values keep
// the present size.
void SetOrientation(BRVScene* s, int orientation) {
    if (orientation == s->orientation) return;
    s->orientation = orientation;
    if (s->mode != kModeLegacy2d) return;
    ClearChartTileCache(s);
    if (orientation == 2)
        ResizeChartTileCache(s, s->tileCache.baseSize);
    else if (orientation == 1)
        ResizeChartTileCache(s, static_cast<int>(s->tileCache.baseSize * 1.5));
}

// Returns 1 only when the level really changes; a level outside 1 to 5 or equal to the present one
// gives 0 and keeps the cached labels.
int SetResolution(BRVScene* s, int level) {
    if (level < 1 || level > 5 || level == s->resolution) return 0;
    s->resolution = level;
    DropLabelCache(s);
    return 1;
}

// With null colours only the count changes and the stored colours stay.
void SetDepthPalette(BRVScene* s, int count, const CLR* colours) {
    // The palette holds 64 colours.
    if (count < 0) count = 0;
    if (count > kPaletteSize) count = kPaletteSize;
    s->paletteCount = count;
    if (colours)
        for (int i = 0; i < count; ++i) s->palette[i] = colours[i];
    MarkStale(s);
}

// Builds the palette dark to light, the reverse of CreateScene: a count of 4 gives the lightness
// values 100, 130, 160 and 190.
void SetDepthHueAndSaturation(BRVScene* s, int count, int hue, int saturation) {
    if (count < 0) count = 0;
    if (count > kPaletteSize) count = kPaletteSize;
    s->paletteCount = count;
    s->paletteHue = hue;
    s->paletteSaturation = saturation;
    GeneratePalette(s, hue, saturation, false);
    MarkStale(s);
}

// A negative depth switches to automatic and leaves paletteDepth as it was. Otherwise the palette
// spans the given depth, with 0 standing for 256.
void SetMaxLakeDepth(BRVScene* s, int depth) {
    if (depth < 0) {
        s->automaticDepth = 1;
    } else {
        s->automaticDepth = 0;
        s->paletteDepth = depth == 0 ? 256.0f : static_cast<float>(depth);
    }
    s->minLakeDepth = 0;
    s->maxLakeDepth = depth;
    MarkStale(s);
}

void SetMinMaxLakeDepth(BRVScene* s, int minDepth, int maxDepth) {
    s->minLakeDepth = minDepth;
    s->maxLakeDepth = maxDepth;
    s->automaticDepth = 0;
    MarkStale(s);
}

// The density is stored doubled, so 3 is kept as 6 and the comparison doubles its argument as
// well.
void SetContourTextDensity(BRVScene* s, int density) {
    if (2 * density == s->contourTextDensity) return;
    s->contourTextDensity = 2 * density;
    DropLabelCache(s);
}

// Labels are dropped only on a real change, but the scene is marked stale on every call.
void SetDepthContourVisibility(BRVScene* s, int visibility) {
    if (visibility != s->depthContourVisibility) {
        s->depthContourVisibility = visibility;
        DropLabelCache(s);
    }
    MarkStale(s);
}

void SetDepthColorFactor(BRVScene* s, float factor) {
    s->depthColorFactor = factor;
    s->depthColorFactorInt = static_cast<int>(factor);
    MarkStale(s);
}

// The colour is stored twice, as floats and packed in the colour table, and both must change
// together. The limits lose their fraction: 10.9 becomes 10.
void SetHighlightDepth(float from, float to, CLR colour) {
    LibraryGlobals& g = Globals();
    g.highlightColour = colour;
    g.packedColours[kColourHighlight] = PackRgbFloat(colour.red, colour.green, colour.blue);
    g.highlightFrom = static_cast<int>(from);
    g.highlightTo = static_cast<int>(to);
}

// Case is ignored in the comparison, but the id is stored as the caller spelt it. A null or
// different id is refused before anything is changed.
int SetLakeId(const char* id, float elevation) {
    if (!id || strcasecmp(id, kAcceptedLakeId) != 0) return kLakeIdRefused;
    InitGlobalDefaults(); // a later first scene must not clear the id
    LibraryGlobals& g = Globals();
    std::memcpy(g.lakeId, id, 8);
    g.lakeId[8] = '\0';
    g.lakeElevation = elevation;
    return 0;
}

} // namespace scenovar
