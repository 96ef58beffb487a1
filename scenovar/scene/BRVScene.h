// The scene behind a scene handle: one view of the chart data with its mode, viewport, camera,
// scale and rotation, colours and depth palette, and the per-scene caches and buffers.
#pragma once

#include "scenovar/data/grid_level.h"
#include "scenovar/data/tile_cache.h"
#include "scenovar/scene/geometry.h"
#include "scenovar/scene/scenovar.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace scenovar {

struct TextResources; // fonts, text batch and bitmap symbols (LoadBRVTileData.h)
struct StoreTileCache; // decoded chart store tiles (chart_store.h)

enum SceneMode { kMode2d = 0, kMode3d = 1, kModeNone = 2, kModeProfile = 3, kModeLegacy2d = 4 };

constexpr int kPaletteSize = 64;
constexpr int kMaxUserObjects = 32;
constexpr int kLabelCacheSlots = 256;
constexpr int kBitmapSymbols = 128;
constexpr int kLegacyOptionCount = 7;

//! One user object: a box marker (kind 1), a vessel symbol (2) or a polyline (3).
struct UserObject {
    int id = 0;
    int kind = 0;
    float heading = 0.0f;
    float size = 0.0f; // marker size or line width
    CLR colour{};
    BRVLLEPoint position{};
    int pointCount = 0;
    BRVLLEPoint* points = nullptr; // malloc copy of a polyline's points
};

//! One depth label kept from frame to frame by the legacy label overlay.
struct CachedContourLabel {
    int32_t x, y;
    int16_t angle;
    int16_t characters;
    char text[8];
};

struct ContourLabelSlot {
    int record = -1; // contour-label tile record held, -1 when free
    uint8_t usedThisFrame = 0;
    int count = 0;
    CachedContourLabel* labels = nullptr; // malloc'd array, absent while the slot is free
};

//! A heap byte buffer that stays absent when its allocation fails.
struct ByteBuffer {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
    bool Allocate(size_t bytes);
    void Release() {
        data.reset();
        size = 0;
    }
    explicit operator bool() const { return data != nullptr; }
};

// Buffer sizes: record counts times the records' sizes.
constexpr size_t kFrameTileEntries = 256;
constexpr size_t kFrameTileEntryBytes = 208;
constexpr size_t kFrameWorkBytes = kFrameTileEntries * kFrameTileEntryBytes;
constexpr size_t kStoreTileBytes = 106496;
constexpr size_t kStoreDecodeBytes = 198148;
constexpr size_t kLegacyFrameTileBytes = 34816; // the in-use frame tiles
constexpr size_t kLegacyStagingBytes = 131072;  // 256 x 256 16-bit texels
constexpr size_t kLegacyTileSetEntries = 256;
constexpr size_t kLegacyTileSetEntryBytes = 136;
constexpr size_t kLegacyTileSetBytes = kLegacyTileSetEntries * kLegacyTileSetEntryBytes;
constexpr int kLegacyCacheBaseSize = 256;

//! The scene's shader programs (by ProgramIndex), their shaders and the location fields of the
//! program selected last (-1 where the selection looked nothing up). GL names, 0 when absent.
enum ProgramIndex {
    kProgramColour = 0,
    kProgramTexture = 1,
    kProgramText = 2,
    kProgramDepth = 3,
    kProgramTransparent = 4,
    kProgramLine = 5,
    kProgramCount = 6
};
struct ShaderLocations {
    int position = -1, texCoord = -1, shadowColour = -1, vertexColour = -1, vector = -1;
    int mvp = -1, texture = -1, textColour = -1, useStaticColor = -1, useTextColor = -1;
    int transparency = -1;
    int depthFactor = -1, triangleDepthFactor = -1, depthColors = -1, numDepthColors = -1;
    int highlightColor = -1, highlightMin = -1, highlightMax = -1, hazardColor = -1;
    int shoreColor = -1, hazardDepth = -1, depthOffset = -1, maxLakeDepth = -1;
};
struct ShaderSet {
    unsigned programs[kProgramCount] = {};
    unsigned vertexShaders[kProgramCount] = {};
    unsigned fragmentShaders[kProgramCount] = {};
    unsigned current = 0; // the program the last selection chose
    ShaderLocations loc;
};

} // namespace scenovar

struct BRVScene {
    // state
    int mode = 0;
    std::atomic<int> busy{0};
    int meshesShown = 1;
    int contoursShown = 1;
    int selectedContourHighlight = 1;
    // EGL objects taken from the handle
    void* eglDisplay = nullptr;
    void* eglContext = nullptr;
    void* eglSurface = nullptr;
    void* eglHandle = nullptr; // the handle the three came from (its framebuffer is drawn into)
    scenovar::ShaderSet shaders;
    // viewport
    int width = 0, height = 0;
    int frameWidth = 0, frameHeight = 0;
    // source
    int baseZone = 0;
    int hemisphere = 0;
    int currentSource = 0;
    scenovar::CurrentGridLevel level; // the grid level tile operations work on
    // colours
    CLR background{0, 0, 0};
    CLR palette[scenovar::kPaletteSize] = {};
    double groundResolution = 0.0;
    float depthMultiplier = 1.0f;
    int depthMultiplierExtra = 0;
    float meshDepthScale = 16.0f;
    float depthColorFactor = 4.0f;
    int depthColorFactorInt = 4;
    int paletteCount = 64;
    int paletteHue = 150, paletteSaturation = 208;
    int minLakeDepth = 0;
    int maxLakeDepth = 60;
    float contourWidth = 1.0f;
    float contourTextFactor = 1.0f;
    int depthContourVisibility = 1;
    int contourTextDensity = 1; // twice the density given to the setter
    int automaticDepth = 0;
    float waterOpacity = 0.65f;
    float paletteDepth = 60.0f;
    float fieldOfView = 0.7853982f;
    // camera
    double cameraLat = 0.0, cameraLon = 0.0;
    float cameraHeight = 0.0f;
    double lookAtLat = 0.0, lookAtLon = 0.0;
    float lookAtHeight = 0.0f;
    int lookAtMode = 0; // 1 look at a point, 0 look in a direction
    float lookAngle = 0.0f;
    float tilt = 0.0f;
    double frameTextScale = 0.0;
    double lastScale = 0.0;
    double baseUnitsPerPixel = 0.0;
    float scale = 0.0f; // stored negated by the setters until the view is recomputed for it
    float heading = 0.0f;
    float rotation = 0.0f;
    int minScaleAdjust = 11;
    double switchToLegacyScale = 40.0;
    int orientation = 2; // 0 free, 1 heading up, 2 north up
    double baseX = 0.0, baseY = 0.0;
    double baseHeight = 0.0;
    int lookAtBaseX = 0, lookAtBaseY = 0;
    int lookAtBaseHeight = 0;
    float up[3] = {0.0f, 0.0f, -1.0f};
    double firstBaseX = 0.0, firstBaseY = 0.0;
    int resolution = 1;
    float profileView[3] = {};
    float speed = 0.0f;
    scenovar::Mat4 projection{};
    scenovar::Mat4 viewProjection{};
    bool hasViewTransforms = false;
    scenovar::AffineTransform screenToBase;
    scenovar::AffineTransform baseToScreen;
    // user objects
    int userObjectCount = 0;
    scenovar::UserObject* userObjects = nullptr; // kMaxUserObjects records once the first is added
    int lastUserObjectId = 0;
    int labelMargin = 400;
    // legacy labels
    scenovar::ContourLabelSlot labelCache[scenovar::kLabelCacheSlots];
    unsigned bitmapSymbols[scenovar::kBitmapSymbols] = {};
    NAVORINSTRUCT* navorin = nullptr;
    int legacyOptions[scenovar::kLegacyOptionCount] = {};
    scenovar::ChartTileCache tileCache;
    // buffers
    scenovar::ByteBuffer frameWork;
    scenovar::ByteBuffer storeTiles;
    scenovar::ByteBuffer storeDecode;
    scenovar::StoreTileCache* storeCache = nullptr; // made at the first store tile request
    scenovar::ByteBuffer legacyFrameTiles;
    scenovar::ByteBuffer legacyStaging;
    scenovar::ByteBuffer legacyTileSet;
    unsigned legacyQuad = 0; // the legacy frame's shared unit quad (GL buffer), 0 until made
    // The 3D view: sky faces and water texture (GL names, 0 when absent), each looked for once.
    unsigned skyTextures[5] = {};
    unsigned waterTexture = 0;
    bool skyTexturesTried = false, waterTextureTried = false;
    scenovar::Mat4 viewMatrix{};
    scenovar::TextResources* text = nullptr; // made with the fonts, freed with the scene
};
