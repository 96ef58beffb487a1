// The exported functions of the library that work on scenes, the library globals and
// coordinates. Each is thin: it tests its handle, then stores a setting or forwards to the
// operation that does the work.
#include "scenovar/data/coordinates.h"
#include "scenovar/data/tile_cache.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/exports_guard.h"
#include "scenovar/scene/scenovar.h"
#include "scenovar/scene/view_transforms.h"

#include <cmath>
#include <cstdlib>

using namespace scenovar;

namespace {

// The cast takes the handle at its word: null stays null, and any other value must point to a live
// BRVScene, since nothing here can tell a stale or foreign pointer apart.
BRVScene* AsScene(void* handle) {
    return static_cast<BRVScene*>(handle);
}

// A setter: 0 for a null scene, else the body runs and the result is 1.
template <class F>
int SceneSetter(void* handle, F&& body) noexcept {
    // The null test comes before the body runs, so the lambdas passed in can use the scene pointer
    // without testing it again.
    BRVScene* s = AsScene(handle);
    if (!s) return 0;
    // A body's own result is dropped. The 1 is reached only when the body runs to its end, and an
    // unexpected failure gives the 0 instead. Functions that must pass on a result of their own
    // call Guarded directly.
    return Guarded(0, [&] {
        body(s);
        return 1;
    });
}

// Whatever is handed to callers for release must come from the malloc family, because std::free
// ends its life here. A null block is a no-op.
void FreeLibraryBlock(void* block) {
    std::free(block);
}

} // namespace

extern "C" {

// ---- Library globals ----

SCENOVAR_API int BRV3dlibHaveActiveScene(void) {
    // This may run on any thread while another one draws, so it reads just the atomic counter.
    // Touching the scene list here would break that promise.
    return g_scenesDrawing.load() > 0 ? 1 : 0;
}

SCENOVAR_API int BRV3dlibSetWaterOffset(int offset, CLR colour) {
    Globals().waterOffset = offset;
    Globals().waterOffsetColour = colour;
    return 1;
}

SCENOVAR_API int BRV3dlibSetHighlightDepth(float from, float to, CLR colour) {
    SetHighlightDepth(from, to, colour);
    return 1;
}

SCENOVAR_API int BRV3dlibSetHazardDepth(float depth, CLR colour) {
    // The cast cuts the fraction off toward zero, so 12.9 is stored as 12. The depth must fit an
    // int.
    Globals().hazardDepth = static_cast<int>(depth);
    Globals().hazardColour = colour;
    return 1;
}

SCENOVAR_API int BRV3dlibSetDepthUnits(int units) {
    Globals().depthUnits = units;
    return 1;
}

// The unit is stored once for the whole library. The scene is only a gate: a null handle leaves
// the unit unchanged and gives 0, while any valid scene changes it for all scenes.
SCENOVAR_API int BRV3dlibSetDistanceUnits(void* scene, int units) {
    return SceneSetter(scene, [&](BRVScene*) { Globals().distanceUnits = units; });
}

SCENOVAR_API int BRV3dlibSetLakeID(char* id, float elevation) {
    return SetLakeId(id, elevation);
}

// All four arguments are ignored: the answer is the one library-wide lake elevation, the same for
// each scene and position.
SCENOVAR_API float BRV3dlibGetElevation(void*, double, double, int) {
    return Globals().lakeElevation;
}

// ---- Scene lifecycle ----

SCENOVAR_API void* BRV3dlibCreateScene(int mode) {
    // The explicit void* is needed because a bare nullptr would make the deduced result type
    // nullptr_t, which cannot hold a scene pointer.
    return Guarded<void*>(nullptr, [&]() -> void* { return CreateScene(mode); });
}

SCENOVAR_API int BRV3dlibInitScene(void* scene, void* egl) {
    // The handle goes on without a null test here, so InitScene meets a null scene itself. An
    // unexpected failure is reported as kInitFailed, not as the usual 0.
    return Guarded(kInitFailed, [&] { return InitScene(AsScene(scene), egl); });
}

SCENOVAR_API int BRV3dlibDeleteScene(void* scene) {
    // A null scene has its own result, which lets callers tell it from the 0 of an unexpected
    // failure.
    if (!scene) return kNullSceneResult;
    return Guarded(0, [&] { return DestroyScene(AsScene(scene)); });
}

SCENOVAR_API int BRV3dlibChangeMode(void* scene, int mode) {
    if (!scene) return 0;
    // The result of ChangeMode goes back to the caller, which SceneSetter would have replaced with
    // 1.
    return Guarded(0, [&] { return ChangeMode(AsScene(scene), mode); });
}

SCENOVAR_API int BRV3dlibSceneWidth(void* scene) {
    return scene ? AsScene(scene)->width : 0;
}

SCENOVAR_API int BRV3dlibSceneHeight(void* scene) {
    return scene ? AsScene(scene)->height : 0;
}

SCENOVAR_API int BRV3dlibSetSceneHeightWidth(void* scene, int width, int height) {
    // The GL viewport follows the stored size whenever the scene's context is made current.
    return SceneSetter(scene, [&](BRVScene* s) {
        s->width = width;
        s->height = height;
    });
}

// The sky value is accepted and dropped. The result only tells whether the handle was null.
SCENOVAR_API int BRV3dlibSetSky(void* scene, int) {
    return SceneSetter(scene, [](BRVScene*) {});
}

SCENOVAR_API void BRV3dlibRefreshScene(void* scene) {
    if (!scene) return;
    GuardedVoid([&] { MarkStale(AsScene(scene)); });
}

// ---- Camera and view ----

SCENOVAR_API int BRV3dlibSetCameraPosition(void* scene, BRVLLEPoint* at) {
    if (!scene || !at) return 0;
    return Guarded(0, [&] { return SetCameraPosition(AsScene(scene), *at); });
}

SCENOVAR_API int BRV3dlibGetCameraPosition(void* scene, BRVLLEPoint* out) {
    // The output is tested first, so a null one gives 0 even for a valid scene. On success three
    // fields are written and followBottom keeps the caller's value.
    if (!out) return 0;
    return SceneSetter(scene, [&](BRVScene* s) {
        out->latitude = s->cameraLat;
        out->longitude = s->cameraLon;
        out->height = s->cameraHeight;
    });
}

SCENOVAR_API int BRV3dlibSetLookAtPosition(void* scene, double lat, double lon, float height) {
    return SceneSetter(scene, [&](BRVScene* s) { SetLookAtPosition(s, lat, lon, height); });
}

SCENOVAR_API int BRV3dlibSetLookAtDirection(void* scene, float heading, float tilt) {
    return SceneSetter(scene, [&](BRVScene* s) { SetLookAtDirection(s, heading, tilt); });
}

// The two unnamed doubles play no part. Either output may be null and the other is still filled,
// and the result is 1 even when both are null.
SCENOVAR_API int BRV3dlibGetLookAtDirection(void* scene, double, double, float* angle,
                                            float* tilt) {
    return SceneSetter(scene, [&](BRVScene* s) {
        if (angle) *angle = s->lookAngle;
        if (tilt) *tilt = s->tilt;
    });
}

SCENOVAR_API int BRV3dlibSetHeadingAndSpeed(void* scene, float heading, float speed) {
    return SceneSetter(scene, [&](BRVScene* s) { SetHeadingAndSpeed(s, heading, speed); });
}

SCENOVAR_API int BRV3dlibSetSwitchToLegacyScale(void* scene, double scale) {
    return SceneSetter(scene, [&](BRVScene* s) { s->switchToLegacyScale = scale; });
}

SCENOVAR_API int BRV3dlibSetScale(void* scene, float scale) {
    return SceneSetter(scene, [&](BRVScene* s) { SetScale(s, scale); });
}

SCENOVAR_API int BRV3dlibSetScaleUTMCorr(void* scene, float scale, double lat, double lon) {
    return SceneSetter(scene, [&](BRVScene* s) { SetScaleUtmCorrected(s, scale, lat, lon); });
}

SCENOVAR_API float BRV3dlibGetScale(void* scene) {
    // The stored scale can carry a sign, which callers do not see: a field of -2.5 reads as 2.5. A
    // null scene gives 0.
    return scene ? std::fabs(AsScene(scene)->scale) : 0.0f;
}

SCENOVAR_API void BRV3dlibSetMinScaleAdjust(void* scene, int adjust) {
    if (scene) AsScene(scene)->minScaleAdjust = adjust;
}

SCENOVAR_API int BRV3dlibSetRotation(void* scene, float degrees) {
    // The angle is stored as given, without wrapping: 370 stays 370.
    return SceneSetter(scene, [&](BRVScene* s) { s->rotation = degrees; });
}

SCENOVAR_API int BRV3dlibSetRotationUTMCorr(void* scene, float degrees, double lat, double lon) {
    return SceneSetter(scene, [&](BRVScene* s) { SetRotationUtmCorrected(s, degrees, lat, lon); });
}

SCENOVAR_API int BRV3dlibSetOrientation(void* scene, int orientation) {
    return SceneSetter(scene, [&](BRVScene* s) { SetOrientation(s, orientation); });
}

SCENOVAR_API int BRV3dlibSetBackgroundColor(void* scene, CLR colour) {
    return SceneSetter(scene, [&](BRVScene* s) { s->background = colour; });
}

SCENOVAR_API int BRV3dlibSetProfileView(void* scene, double axisDepth, double length, float extra) {
    return SceneSetter(scene, [&](BRVScene* s) {
        // The slot order is fixed: axis depth, length, extra. The two doubles are narrowed to
        // float, which keeps about seven significant digits.
        s->profileView[0] = static_cast<float>(axisDepth);
        s->profileView[1] = static_cast<float>(length);
        s->profileView[2] = extra;
    });
}

SCENOVAR_API int BRV3dlibTopOfWater(void* scene, int percent) {
    // The float divisor matters: 40 gives 0.4, where an integer division would give 0 for
    // everything below 100. Nothing is clamped, so 150 gives 1.5.
    return SceneSetter(scene, [&](BRVScene* s) { s->waterOpacity = percent / 100.0f; });
}

SCENOVAR_API int BRV3dlibSetResolution(void* scene, int level) {
    if (!scene) return 0;
    return Guarded(0, [&] { return SetResolution(AsScene(scene), level); });
}

// ---- Depth colouring and contours ----

SCENOVAR_API int BRV3dlibSetDepthMultiplier(void* scene, float factor, int extra) {
    return SceneSetter(scene, [&](BRVScene* s) {
        s->depthMultiplier = factor;
        s->depthMultiplierExtra = extra;
    });
}

SCENOVAR_API int BRV3dlibSetDepthColorFactor(void* scene, float factor) {
    return SceneSetter(scene, [&](BRVScene* s) { SetDepthColorFactor(s, factor); });
}

SCENOVAR_API int BRV3dlibSetDepthPallet(void* scene, int count, CLR* colours) {
    // The count and the colour pointer are passed on untested, and the 1 returned says nothing
    // about whether they were usable.
    return SceneSetter(scene, [&](BRVScene* s) { SetDepthPalette(s, count, colours); });
}

SCENOVAR_API int BRV3dlibSetDepthHueAndSaturation(void* scene, int count, int hue, int saturation) {
    return SceneSetter(scene,
                       [&](BRVScene* s) { SetDepthHueAndSaturation(s, count, hue, saturation); });
}

SCENOVAR_API int BRV3dlibSetMaxLakeDepth(void* scene, int depth) {
    return SceneSetter(scene, [&](BRVScene* s) { SetMaxLakeDepth(s, depth); });
}

SCENOVAR_API int BRV3dlibSetMinMaxLakeDepth(void* scene, int minDepth, int maxDepth) {
    return SceneSetter(scene, [&](BRVScene* s) { SetMinMaxLakeDepth(s, minDepth, maxDepth); });
}

SCENOVAR_API int BRV3dlibSetContourWidth(void* scene, float width) {
    return SceneSetter(scene, [&](BRVScene* s) { s->contourWidth = width; });
}

SCENOVAR_API int BRV3dlibSetContourTextFactor(void* scene, float factor) {
    return SceneSetter(scene, [&](BRVScene* s) { s->contourTextFactor = factor; });
}

SCENOVAR_API int BRV3dlibSetContourTextDensity(void* scene, int density) {
    return SceneSetter(scene, [&](BRVScene* s) { SetContourTextDensity(s, density); });
}

SCENOVAR_API int BRV3dlibSetDepthContourVisibility(void* scene, int visibility) {
    return SceneSetter(scene, [&](BRVScene* s) { SetDepthContourVisibility(s, visibility); });
}

// ---- Coordinates ----

SCENOVAR_API BRVLLPoint BRV3dlibBaseToLatLon(void* scene, double x, double y) {
    // The zero point is also a real position, so callers cannot recognise a null scene or a
    // failure from the result alone.
    if (!scene) return BRVLLPoint{0, 0};
    return Guarded(BRVLLPoint{0, 0}, [&] { return BaseToLatLon(AsScene(scene), x, y); });
}

SCENOVAR_API BRVLLPoint BRV3dlibScreenToLatLon(void* scene, BRVIPoint pixel) {
    if (!scene) return BRVLLPoint{0, 0};
    return Guarded(BRVLLPoint{0, 0},
                   [&] { return ScreenToLatLon(AsScene(scene), pixel.x, pixel.y); });
}

SCENOVAR_API BRVFPoint BRV3dlibLatLonToScreen(void* scene, BRVLLPoint* point) {
    if (!scene || !point) return BRVFPoint{0, 0};
    return Guarded(BRVFPoint{0, 0}, [&] { return LatLonToScreen(AsScene(scene), *point); });
}

SCENOVAR_API BRVIPoint BRV3dlibScreenToBase(void* scene, BRVIPoint pixel) {
    if (!scene) return BRVIPoint{0, 0};
    return Guarded(BRVIPoint{0, 0}, [&] { return ScreenToBase(AsScene(scene), pixel.x, pixel.y); });
}

SCENOVAR_API BRVLLEPoint BRV3dlibComputePoint(void* scene, BRVLLEPoint* from, float bearing,
                                              float distance) {
    // Only the start point is tested, as it is dereferenced here; a null scene is passed on to
    // ComputePoint. An unexpected failure returns the start point unmoved.
    if (!from) return BRVLLEPoint{0, 0, 0, 0};
    return Guarded(*from, [&] { return ComputePoint(AsScene(scene), *from, bearing, distance); });
}

SCENOVAR_API BRVLLEPoint BRV3dlibComputePointFromEdge(void* scene, BRVLLEPoint* from, float bearing,
                                                      float factor) {
    if (!from) return BRVLLEPoint{0, 0, 0, 0};
    return Guarded(*from,
                   [&] { return ComputePointFromEdge(AsScene(scene), *from, bearing, factor); });
}

SCENOVAR_API double BRV3dlibHeadingToAzimuth(double heading) {
    return HeadingToAzimuth(heading);
}

SCENOVAR_API dvec2 BRV3dlibPointOnEllipseAtAngle(double a, double b, double angle) {
    return PointOnEllipse(a, b, angle);
}

SCENOVAR_API dvec2 BRV3dlibdnewpt(dvec2* from, double angle, double distance) {
    if (!from) return dvec2{0, 0};
    return NewPointAtAngle(*from, angle, distance);
}

SCENOVAR_API double BRV3dlibdistpd(dvec2* a, dvec2* b) {
    // The 0 for a null argument looks the same as the distance between two equal points.
    if (!a || !b) return 0.0;
    return DistancePoints(*a, *b);
}

SCENOVAR_API double BRV3dlibBaseResolution(double lat) {
    // This uses the same level as BRV3dlibLatLongToBaseXY, so the value applies to the pixels that
    // function counts.
    return MercatorGroundResolution(kBaseLevel, lat);
}

SCENOVAR_API void BRV3dlibBaseXYToLatLong(double x, double y, double* lat, double* lon) {
    // The map joins up east to west, so x is shifted by one map width: -10 becomes kBaseMapSize -
    // 10, and kBaseMapSize itself becomes 0. Only one shift is made, so x must lie less than one
    // width outside the map. The y value is not wrapped, because the map does not join at the
    // poles.
    if (x < 0.0)
        x += kBaseMapSize;
    else if (x >= kBaseMapSize)
        x -= kBaseMapSize;
    // Locals take the result so that the caller may pass null for either output.
    double la = 0, lo = 0;
    MercatorBaseToLatLon(x, y, &la, &lo);
    if (lat) *lat = la;
    if (lon) *lon = lo;
}

SCENOVAR_API void BRV3dlibLatLongToBaseXY(double lat, double lon, double* x, double* y) {
    double px = 0, py = 0;
    MercatorLatLonToPixel(kBaseLevel, lat, lon, &px, &py);
    if (x) *x = px;
    if (y) *y = py;
}

// ---- User objects ----

SCENOVAR_API int BRV3dlibDrawObject(void* scene, BRVLLEPoint* at, float heading, float, float,
                                    int kind, int id, float size, CLR*) {
    // The position is dereferenced in the call below, so it must be tested first. The colour
    // argument and the two unnamed floats are ignored.
    if (!scene || !at) return 0;
    return Guarded(0, [&] { return AddUserObject(AsScene(scene), *at, heading, kind, id, size); });
}

SCENOVAR_API int BRV3dlibDrawPolyline(void* scene, int count, BRVLLEPoint* points, int kind, int id,
                                      float width, CLR colour) {
    if (!scene) return 0;
    // The count and points go on untested, so an empty or null array is left to AddUserPolyline.
    return Guarded(
        0, [&] { return AddUserPolyline(AsScene(scene), count, points, kind, id, width, colour); });
}

SCENOVAR_API int BRV3dlibMoveObject(void* scene, int id, BRVLLEPoint* at, float heading, float,
                                    float) {
    if (!scene || !at) return 0;
    return Guarded(0, [&] { return MoveUserObject(AsScene(scene), id, *at, heading); });
}

// ---- Tile cache and library blocks ----

SCENOVAR_API void BRV3dlibClearTileCache(void* scene) {
    if (!scene) return;
    GuardedVoid([&] { ClearChartTileCache(AsScene(scene)); });
}

SCENOVAR_API void BRV3dlibFree(void* block) {
    FreeLibraryBlock(block);
}

SCENOVAR_API void BRV3dlibDeleteLakeInfo(void* list) {
    // The list is released with a single free, so it must be one allocation that owns no further
    // blocks.
    FreeLibraryBlock(list);
}

} // extern "C"
