// The scene object: its list, creation, destruction and setters.
#include "scenovar/data/coordinates.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

using namespace scenovar;

namespace {

// Puts a label array into a cache slot, as the legacy overlay does.
void FillLabelSlot(BRVScene* s, int slot) {
    // The slot takes ownership of the calloc'd array. The scene frees it when the cache is dropped
    // or the scene is destroyed, so a test must not free it itself.
    s->labelCache[slot].record = 12;
    s->labelCache[slot].count = 1;
    s->labelCache[slot].labels =
        static_cast<CachedContourLabel*>(std::calloc(256, sizeof(CachedContourLabel)));
}

// The array pointer alone tells whether a slot is in use, since dropping the cache sets it back to
// null.
bool LabelSlotHeld(const BRVScene* s, int slot) {
    return s->labelCache[slot].labels != nullptr;
}

// Destroys its scene at the end of the scope, so a failed ASSERT that returns early leaves nothing
// in the global scene list. It must not be copied, as both copies would destroy the same scene.
struct SceneOwner {
    BRVScene* s;
    explicit SceneOwner(int mode) : s(CreateScene(mode)) {}
    ~SceneOwner() { DestroyScene(s); }
};

} // namespace

TEST(ScenovarScene, DeletingTheMiddleSceneKeepsTheOrder) {
    // The scene list is shared by the whole process, so positions and counts are taken relative to
    // what is already in it.
    const int before = Scenes().count;
    BRVScene* a = CreateScene(0);
    BRVScene* b = CreateScene(1);
    BRVScene* c = CreateScene(4);
    ASSERT_TRUE(a && b && c);
    ASSERT_EQ(Scenes().count, before + 3);
    EXPECT_EQ(DestroyScene(b), 0);
    ASSERT_EQ(Scenes().count, before + 2);
    EXPECT_EQ(Scenes().scenes[before], a);
    // The scene after the deleted one moves down a place, from before + 2 to before + 1, so the
    // list has no hole.
    EXPECT_EQ(Scenes().scenes[before + 1], c);
    EXPECT_FALSE(IsListedScene(b));
    DestroyScene(a);
    DestroyScene(c);
    EXPECT_EQ(Scenes().count, before);
}

TEST(ScenovarScene, DefaultsAndPaletteByMode) {
    SceneOwner twoD(kMode2d), legacy(kModeLegacy2d), profile(kModeProfile);
    ASSERT_TRUE(twoD.s && legacy.s && profile.s);
    EXPECT_EQ(twoD.s->paletteCount, 64);
    EXPECT_EQ(legacy.s->paletteCount, 0);
    EXPECT_EQ(profile.s->scale, 1.0f);
    // Light to dark blue: entry 0 at luminance 220.
    const CLR first = HslToRgb240(150, 208, 220);
    EXPECT_EQ(twoD.s->palette[0].blue, first.blue);
    EXPECT_EQ(twoD.s->palette[0].red, first.red);
    // Blue and green together must fall from the first entry to the last, which proves the
    // direction of the ramp without fixing its end colour.
    EXPECT_LT(twoD.s->palette[63].blue + twoD.s->palette[63].green,
              twoD.s->palette[0].blue + twoD.s->palette[0].green);
    // Buffers by mode.
    EXPECT_TRUE(twoD.s->storeTiles && twoD.s->storeDecode && twoD.s->frameWork);
    EXPECT_FALSE(twoD.s->legacyFrameTiles);
    EXPECT_EQ(legacy.s->tileCache.slotCount, 256);
    EXPECT_TRUE(legacy.s->legacyFrameTiles);
    EXPECT_FALSE(legacy.s->storeDecode);
    EXPECT_EQ(Globals().isrMaxSelectionTrack, 256);
    EXPECT_EQ(Globals().isrMaxSelectedContour, 1024);
    EXPECT_EQ(Globals().isrSelectSpacing, 1.0);
    EXPECT_EQ(Globals().packedColours[kColourAboveWater], 0xB2A563);
    EXPECT_EQ(Globals().highlightFrom, -1);
    // Initialisation keeps the handle's three EGL words; a legacy scene gets its tile set.
    void* handle[3] = {reinterpret_cast<void*>(1), reinterpret_cast<void*>(2),
                       reinterpret_cast<void*>(3)};
    // No EGL stands behind the fake handle, so the GL part of the initialisation fails.
    EXPECT_EQ(InitScene(legacy.s, handle), kInitFailed);
    EXPECT_EQ(legacy.s->eglDisplay, handle[0]);
    EXPECT_EQ(legacy.s->eglContext, handle[1]);
    EXPECT_EQ(legacy.s->eglSurface, handle[2]);
    EXPECT_TRUE(legacy.s->legacyStaging && legacy.s->legacyTileSet);
    // The owner destroys this scene at the end of the scope. With a null display, destruction
    // takes the path of a scene that was never initialised and does not try to make the fake
    // context current.
    legacy.s->eglDisplay = nullptr; // no GL behind the fake handle
}

TEST(ScenovarScene, DestroyWithoutAContextFreesTheRest) {
    // Never initialised: no display, nothing to make current.
    BRVScene* plain = CreateScene(kModeLegacy2d);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(DestroyScene(plain), 0);

    // Static, so that the hook's lambda can set it without a capture.
    static bool released = false;
    // Stands in for a context that cannot be made current. The code 0x3002 is 12290 in decimal,
    // and the message checked below shows both forms.
    GlHooks().makeCurrent = [](BRVScene*) { return 0x3002; };
    GlHooks().releaseObjects = [](BRVScene*) { released = true; };
    BRVScene* s = CreateScene(kMode2d);
    ASSERT_NE(s, nullptr);
    // A display that is not null is enough to make destruction call the makeCurrent hook.
    void* handle[3] = {reinterpret_cast<void*>(1), nullptr, nullptr};
    InitScene(s, handle);
    // Memory the scene owns is freed even when its GL objects cannot be deleted (ASan's leak
    // check holds it to that).
    s->userObjects = static_cast<UserObject*>(std::calloc(kMaxUserObjects, sizeof(UserObject)));
    // The count makes destruction visit object 0 and free its points as well as the object array.
    s->userObjectCount = 1;
    s->userObjects[0].points = static_cast<BRVLLEPoint*>(std::calloc(4, sizeof(BRVLLEPoint)));
    FillLabelSlot(s, 5);
    testing::internal::CaptureStderr();
    EXPECT_EQ(DestroyScene(s), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    // The match stops at the colon before the source line number, so edits to BRV3dCreateScene.cpp
    // do not break it.
    EXPECT_NE(err.find("eglGetError() = 12290 (0x00003002) at BRV3dCreateScene.cpp:"),
              std::string::npos)
        << err;
    // GL objects may only be deleted with their context current, so the release hook must be
    // skipped after the failure.
    EXPECT_FALSE(released);
    EXPECT_FALSE(IsListedScene(s));

    // The opposite case: once the context can be made current, destruction does reach the release
    // hook.
    GlHooks().makeCurrent = [](BRVScene*) { return kEglSuccess; };
    BRVScene* t = CreateScene(kMode2d);
    InitScene(t, handle);
    EXPECT_EQ(DestroyScene(t), 0);
    EXPECT_TRUE(released);
    // The hooks are global. Without this reset, later tests would run with these fakes.
    GlHooks() = SceneGlHooks{};
}

TEST(ScenovarScene, ScaleChangesDropTheLabelCacheBeyondOneHundredth) {
    SceneOwner o(kModeLegacy2d);
    BRVScene* s = o.s;
    SetScale(s, 2.0f);
    // The scale is stored negated, here and in the UTM-corrected setter.
    EXPECT_EQ(s->scale, -2.0f);
    FillLabelSlot(s, 7);
    SetScale(s, 2.005f);
    EXPECT_TRUE(LabelSlotHeld(s, 7));
    // 2.005 was only 0.005 away from 2.0 and kept the labels. This step of 0.02 is over the limit
    // of 0.01 and frees them.
    SetScale(s, 2.025f);
    EXPECT_FALSE(LabelSlotHeld(s, 7));
    EXPECT_EQ(s->labelCache[7].record, -1);
    EXPECT_EQ(s->labelCache[7].count, 0);
    // Resolution: only a change drops it.
    FillLabelSlot(s, 9);
    // A new scene already has resolution 1, so this call returns 0 for no change and leaves the
    // cache alone.
    EXPECT_EQ(SetResolution(s, 1), 0);
    EXPECT_TRUE(LabelSlotHeld(s, 9));
    EXPECT_EQ(SetResolution(s, 2), 1);
    EXPECT_FALSE(LabelSlotHeld(s, 9));
    FillLabelSlot(s, 3);
    SetContourTextDensity(s, 2);
    // The stored density is not the argument itself: 2 is kept as 4.
    EXPECT_EQ(s->contourTextDensity, 4);
    EXPECT_FALSE(LabelSlotHeld(s, 3));
}

TEST(ScenovarScene, HeadingTurnsTheMapByModeAndOrientation) {
    struct Case {
        int mode, orientation;
        float rotation;
    };
    // With heading 30, orientation 1 turns the 2D maps by -30 and orientation 2 sets them to 0.
    // Orientation 0 and the profile leave the rotation as it was, while 3D takes the heading with
    // its own sign.
    const Case cases[] = {
        {kMode2d, 1, -30.0f}, {kMode2d, 2, 0.0f},       {kMode2d, 0, 12.0f},
        {kMode3d, 2, 30.0f},  {kModeProfile, 1, 12.0f}, {kModeLegacy2d, 1, -30.0f},
    };
    for (const Case& c : cases) {
        SceneOwner o(c.mode);
        o.s->orientation = c.orientation;
        // A start value that is neither 0 nor 30 in size, so an untouched rotation can be told
        // from one that was set.
        o.s->rotation = 12.0f;
        SetHeadingAndSpeed(o.s, 30.0f, 4.0f);
        EXPECT_EQ(o.s->rotation, c.rotation) << c.mode << "/" << c.orientation;
        EXPECT_EQ(o.s->heading, 30.0f);
        EXPECT_EQ(o.s->speed, 4.0f);
    }
}

TEST(ScenovarScene, DepthPalettes) {
    SceneOwner o(kMode2d);
    BRVScene* s = o.s;
    // Luminance rises from 100 at entry 0 to 218 at entry 63, the reverse of the default palette's
    // direction.
    SetDepthHueAndSaturation(s, 100, 40, 200);
    EXPECT_EQ(s->paletteCount, 64);
    // Entry 0 is the darkest here.
    const CLR dark = HslToRgb240(40, 200, 100), light = HslToRgb240(40, 200, 218);
    EXPECT_EQ(s->palette[0].red, dark.red);
    EXPECT_EQ(s->palette[63].red, light.red);
    CLR many[100];
    for (int i = 0; i < 100; ++i) many[i] = CLR{i / 100.0f, 0, 0};
    // A longer list is cut, not resampled: entry 63 is many[63] with red 0.63, and the last 36
    // colours are ignored.
    SetDepthPalette(s, 100, many);
    EXPECT_EQ(s->paletteCount, 64);
    EXPECT_EQ(s->palette[63].red, many[63].red);
    // A negative count is taken as an empty palette.
    SetDepthPalette(s, -5, many);
    EXPECT_EQ(s->paletteCount, 0);

    // Zero gives the default palette depth of 256 with automatic depth off, whereas -1 below gives
    // the same depth with it on.
    SetMaxLakeDepth(s, 0);
    EXPECT_EQ(s->paletteDepth, 256.0f);
    EXPECT_EQ(s->automaticDepth, 0);
    SetMaxLakeDepth(s, -1);
    EXPECT_EQ(s->automaticDepth, 1);
    EXPECT_EQ(s->paletteDepth, 256.0f);
    SetMaxLakeDepth(s, 35);
    EXPECT_EQ(s->paletteDepth, 35.0f);
    EXPECT_EQ(s->maxLakeDepth, 35);
    // Setting a minimum and maximum leaves the palette depth at the 35 from the previous call; the
    // maximum of 20 does not replace it.
    SetMinMaxLakeDepth(s, 3, 20);
    EXPECT_EQ(s->minLakeDepth, 3);
    EXPECT_EQ(s->paletteDepth, 35.0f);
}

TEST(ScenovarScene, LegacyScenesAreMarkedStale) {
    SceneOwner legacy(kModeLegacy2d), twoD(kMode2d);
    SetDepthColorFactor(legacy.s, 2.7f);
    // The -1 marks the legacy options as stale. The 2D scene below gets the same factor but keeps
    // its 0. The integer copy drops the fraction, so 2.7 becomes 2.
    EXPECT_EQ(legacy.s->legacyOptions[0], -1);
    EXPECT_EQ(legacy.s->depthColorFactorInt, 2);
    SetDepthColorFactor(twoD.s, 2.7f);
    EXPECT_EQ(twoD.s->legacyOptions[0], 0);
}

TEST(ScenovarScene, ModeChangesBringTheirBuffers) {
    SceneOwner o(kMode2d);
    EXPECT_EQ(ChangeMode(o.s, kModeLegacy2d), 1);
    EXPECT_EQ(o.s->mode, kModeLegacy2d);
    EXPECT_EQ(o.s->tileCache.slotCount, 256);
    EXPECT_TRUE(o.s->legacyFrameTiles);
    // The other direction: a scene created as legacy has no palette, and changing to 3D does not
    // build one.
    SceneOwner legacy(kModeLegacy2d);
    EXPECT_EQ(ChangeMode(legacy.s, kMode3d), 1);
    EXPECT_TRUE(legacy.s->storeDecode && legacy.s->storeTiles);
    EXPECT_EQ(legacy.s->paletteCount, 0); // only the mode and buffers change
}

TEST(ScenovarScene, OrientationResizesALegacyTileCache) {
    SceneOwner o(kModeLegacy2d);
    o.s->tileCache.Slot(3)[44] = 9; // a slot in use
    SetOrientation(o.s, 1);
    // Orientation 1 needs 384 slots. Orientation 0 keeps whatever size is there, and only
    // orientation 2 below shrinks the cache to 256 again.
    EXPECT_EQ(o.s->tileCache.slotCount, 384);
    SetOrientation(o.s, 0);
    EXPECT_EQ(o.s->tileCache.slotCount, 384);
    // Written again so that the zero read below can only come from ClearChartTileCache, not from
    // the resize before it.
    o.s->tileCache.Slot(3)[44] = 9;
    ClearChartTileCache(o.s);
    EXPECT_EQ(o.s->tileCache.Slot(3)[44], 0);
    SetOrientation(o.s, 2);
    EXPECT_EQ(o.s->tileCache.slotCount, 256);
}

TEST(ScenovarScene, UtmCorrectionsOfScaleAndRotation) {
    SceneOwner o(kModeLegacy2d);
    BRVScene* s = o.s;
    // Without a UTM base the values stand.
    SetScaleUtmCorrected(s, 5.0f, 57.0, 11.0);
    EXPECT_EQ(s->scale, -5.0f);
    SetRotationUtmCorrected(s, 10.0f, 57.0, 11.0);
    EXPECT_EQ(s->rotation, 10.0f);
    // Setting the base zone and hemisphere switches the corrections on. The central meridian of
    // zone 32 is 9 degrees east, so longitude 11 lies 2 degrees off it.
    s->baseZone = 32;
    s->hemisphere = 1;
    // Latitude 0 leaves the scale uncorrected even though a base is now set.
    SetScaleUtmCorrected(s, 5.0f, 0.0, 11.0);
    EXPECT_EQ(s->scale, -5.0f);
    SetScaleUtmCorrected(s, 5.0f, 57.0, 9.0);
    // On the central meridian the correction is small but not zero, so the test asks for a changed
    // value within one percent of 5.
    EXPECT_NE(s->scale, -5.0f);
    EXPECT_NEAR(-s->scale, 5.0f, 0.05f);
    // Grid convergence is about the longitude offset times sin(latitude).
    SetRotationUtmCorrected(s, 10.0f, 57.0, 11.0);
    // 2 degrees times sin(57) is about 1.68, so the rotation ends near 11.68.
    EXPECT_NEAR(s->rotation - 10.0f, 2.0 * std::sin(57.0 * kPi / 180.0), 0.02);
    // There is no convergence on the central meridian. The result is 10 again, not 11.68, because
    // each call starts from its argument and not from the stored rotation.
    SetRotationUtmCorrected(s, 10.0f, 57.0, 9.0);
    EXPECT_NEAR(s->rotation, 10.0f, 1e-4);
}

TEST(ScenovarScene, GlobalSetters) {
    // The globals outlive each test, so they are reset before they are checked.
    InitGlobalDefaults();
    SetHighlightDepth(3.9f, -7.9f, CLR{1.0f, 0.5f, 0.0f});
    // Depths are cut towards zero, so 3.9 becomes 3 and -7.9 becomes -7, not -8.
    EXPECT_EQ(Globals().highlightFrom, 3);
    EXPECT_EQ(Globals().highlightTo, -7);
    // Red is the high byte. Each channel is scaled by 255 and cut: 0.5 gives 127.5, stored as
    // 0x7F.
    EXPECT_EQ(Globals().packedColours[kColourHighlight], 0xFF7F00);
    EXPECT_EQ(SetLakeId("Mrvlake1", 12.5f), 0);
    EXPECT_STREQ(Globals().lakeId, "Mrvlake1");
    EXPECT_EQ(SetLakeId("MRVLAKE2", 3.0f), kLakeIdRefused);
    EXPECT_EQ(SetLakeId("MRVLAKE1X", 3.0f), kLakeIdRefused);
    // A refused id changes nothing: the earlier id stays, and so does its elevation of 12.5 rather
    // than the 3.0 of the refused calls.
    EXPECT_STREQ(Globals().lakeId, "Mrvlake1");
    EXPECT_EQ(Globals().lakeElevation, 12.5f);
}

TEST(ScenovarScene, CameraPlacesTheBaseAndTheLookAtPoint) {
    SceneOwner o(kMode3d);
    BRVScene* s = o.s;
    // The no-depth ramp is shared state that other tests may have advanced. The height check below
    // counts on it standing at 0.
    ResetNoDepthCounter();
    // Set before the position, because placing the camera also works out the look-at point from
    // the current direction.
    SetLookAtDirection(s, 90.0f, 0.0f); // east, level
    BRVLLEPoint at{57.0, 11.0, 20.0, 1};
    ASSERT_EQ(SetCameraPosition(s, at), 1);
    double x, y;
    MercatorLatLonToPixel(20, 57.0, 11.0, &x, &y);
    EXPECT_EQ(s->baseX, x);
    EXPECT_EQ(s->baseY, y);
    EXPECT_EQ(s->firstBaseX, x);
    const double r = MercatorGroundResolution(20, 57.0);
    // Follow-bottom in 3D over no chart depth: the height above the no-depth ramp's 0.
    EXPECT_NEAR(s->baseHeight, 20.0 / r, 1e-6);
    int px, py;
    MercatorLatLonToPixelInt(20, 57.0, 11.0, &px, &py);
    // Looking east puts the look-at point 1000 pixels along x with y unchanged. The tolerance of 1
    // allows for rounding to whole pixels.
    EXPECT_NEAR(s->lookAtBaseX, px + 1000, 1);
    EXPECT_NEAR(s->lookAtBaseY, py, 1);
    // A level view keeps the camera's own height, here still 20 and not converted to pixels.
    EXPECT_FLOAT_EQ(s->lookAtHeight, 20.0f);
    // A second position does not move the mesh origin.
    SetCameraPosition(s, BRVLLEPoint{57.1, 11.1, 0, 0});
    EXPECT_EQ(s->firstBaseX, x);
    SetLookAtPosition(s, 57.2, 11.2, 3.0f);
    // Giving an explicit look-at position switches the scene to look-at mode 1.
    EXPECT_EQ(s->lookAtMode, 1);
}
