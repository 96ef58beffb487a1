// The tiles of a legacy 2D frame: deciding per frame whether anything must be loaded, choosing
// the grid level and falling back to coarser ones until the view is covered, walking a tile file
// over the view window, and the frame tile set that keeps every loaded tile for drawing (at most
// 256, the least recently used one replaced). The GL side of the frame tile set goes through
// TileTextureHooks; the autopilot and the shoreline gathering plug in through FrameTileHooks.
#pragma once

#include "scenovar/data/shoreline.h"
#include "scenovar/data/tile_cache.h"
#include "scenovar/data/tile_file.h"

#include <cstdint>
#include <memory>
#include <vector>

struct BRVScene;

namespace scenovar {

constexpr int kMaxFrameTiles = 256;
constexpr int kFrameOptionCount = 7;

//! One entry of the frame tile set.
struct FrameTile {
    int levelPlusOne = 0;
    int key = -1;
    int wrap = 0;
    int row = 0, column = 0;
    bool inUse = false;
    int64_t x0 = 0, y0 = 0; // origin in base coordinates
    double cellSize = 0.0;  // (x1 - x0) / 256
    unsigned stamp = 0;
    int cellCount = 0;
    int paletteCount = 0;
    unsigned texture = 0;  // GL texture name, 0 when none
    void* buffers[5] = {}; // mesh buffers (malloc), freed with the entry
};

// The GL steps of the legacy frame drawing (BRV3dDisplay2dLegacy.cpp); without a display they
// touch nothing.
void CreateTileTexture(BRVScene* scene, FrameTile& entry, const uint16_t* texels);
void DeleteTileTexture(BRVScene* scene, FrameTile& entry);

//! The GL steps of the frame tile set, the legacy frame drawing's by default. Null: nothing GL.
struct TileTextureHooks {
    //! Creates the entry's texture from 256 x 256 5-6-5 texels and stores its name in the entry.
    void (*create)(BRVScene* scene, FrameTile& entry, const uint16_t* texels) = &CreateTileTexture;
    //! Deletes the entry's texture (the entry's name is then set to 0 by the caller).
    void (*destroy)(BRVScene* scene, FrameTile& entry) = &DeleteTileTexture;
};
TileTextureHooks& TextureHooks();

//! Calls the frame preparation makes into the autopilot and the shoreline gathering (the
//! shoreline's by default). Null: the scene has no autopilot state and gathering is off.
struct FrameTileHooks {
    //! Paints the autopilot's marks into a freshly decoded tile.
    void (*paintIsotraceMarks)(BRVScene* scene, uint8_t* tile) = nullptr;
    //! The autopilot's contour extraction over the window; true when it succeeded.
    bool (*extractContours)(BRVScene* scene, const int64_t window[4]) = nullptr;
    //! True while the shoreline gathering collects.
    bool (*gatheringActive)() = &ShoreGatheringActive;
    //! Hands a tile to the shoreline gathering.
    void (*gatherTile)(BRVScene* scene, const uint8_t* tile) = &CollectShorePoints;
    //! Resets the gathering's point count.
    void (*resetGathering)() = &ResetShoreGathering;
};
FrameTileHooks& TileHooks();

//! Base coordinates to view pixels and back for one frame: the camera at the view's middle,
//! base units per pixel, rotation in degrees (counter-clockwise); view y runs down.
struct ViewFrame {
    double centreX = 0.0, centreY = 0.0;
    double unitsPerPixel = 1.0;
    int width = 0, height = 0;
    double cosR = 1.0, sinR = 0.0;
    void SetRotation(double degrees);
    void ToView(double x, double y, double* px, double* py) const;
    //! The bounding box of the view in base coordinates, widened by `margin` on every side.
    void Window(int64_t window[4], int64_t margin) const;
};

//! The drawing options that decide whether the frame tile set still holds.
struct FrameOptions {
    int paletteCount = 0;
    int contourStep = 0;
    int highlightFrom = 0, highlightTo = 0;
    int highlightColour = 0;
    int hazardDepth = 0;
    int waterOffset = 0;
};

//! One frame's request.
struct FrameRequest {
    int width = 0, height = 0; // view pixels
    double scale = 0.0;        // the view scale (base units per pixel on a UTM source)
    int levelOffset = 0;       // the scene's resolution - 1
    FrameOptions options;
    double cameraLat = 0.0, cameraLon = 0.0;
    bool textures = false;
};

// The scene's stores beside the tile cache.
struct TileStores {
    uint8_t* neighbours[kNeighbourSlots] = {};
    std::unique_ptr<uint8_t[]> arena; // kArenaBytes, made on first store
    size_t arenaFill = 0;
    std::vector<FrameTile> frameTiles; // at most kMaxFrameTiles
    unsigned useCounter = 0;
    // The frame's state kept between frames.
    bool havePrevious = false;
    FrameOptions lastOptions;
    double lastLat = 0.0, lastLon = 0.0, lastScale = 0.0;
    bool forceReload = false;
    int lastInterval = -1, lastLabelFlag = -1;
    int contourInterval = 0; // of the current frame
    int contourLabels = 0;
    int lastAutopilotRequest = 0;
    // The tile index of the level read last.
    std::vector<int32_t> levelIndexTable;
    int levelIndexRead = -100;
    int indexSource = -1;
    // The walk over the view.
    std::unique_ptr<TileFileReader> file;
    TileFileFooter footer;
    bool fileOpen = false;
    char letter = 'A';
    int walkLevel = 0;
    int64_t x = 0, y = 0;
    int64_t window[4] = {};
    ViewFrame view;
    int64_t walkSteps = 0;
    long loaded = 0; // tiles the last level pass took
    // The name filter of the label overlay: items handed out per record and the smallest value.
    int nameRankStep = 0x7FFFFFFF;
    int minNameValue = INT32_MIN;
    // The open contour-text file and its walk.
    std::unique_ptr<TileFileReader> textFile;
    TileFileFooter textFooter;
    char textLetter = 'A';
    int64_t textX = 0, textY = 0;
    int64_t textWindow[4] = {};
    int64_t textSteps = 0;
    bool loadFailed = false; // the last load was aborted
    double lastAppliedScale = 0.0;
    ~TileStores();
};

//! The next tile of the view from the open tile file; false when the walk is over. A tile the
//! frame tile set holds already comes back in `kept` (marked in use) with no buffer; otherwise
//! `tile` is a new buffer that belongs to the caller (FreeDecodedTile). `error` is raised on a
//! bad payload, which ends the walk.
bool ReadViewTile(BRVScene* scene, bool* error, uint8_t** tile, FrameTile** kept);
//! The index search of a record, which also names the next key the index holds after the wanted
//! one (`next`, -1 when none): 1 found (payload read), 0 absent.
int FindRecordOrNext(TileFileReader& file, const TileFileFooter& footer, int32_t key,
                     std::vector<uint8_t>* payload, size_t maxLength, int32_t* next);
//! Where a walk goes on after an absent key: just before the next key present (the window's
//! west edge on its row when that tile lies left of the window, the window's south-west corner
//! when it lies below).
void JumpToKey(const CurrentGridLevel& level, const int64_t window[4], int32_t next, int wrap,
               int64_t* x, int64_t* y);

//! One step of a walk over a window: one tile width east, else the start of the next row.
//! False when the walk has left the window.
bool StepWalk(const CurrentGridLevel& level, const int64_t window[4], int64_t* x, int64_t* y,
              int* key, int* wrap, int64_t box[4]);

//! Selects the level, opens the letter's tile file and places the walk one tile width left of
//! and one tile height below the window's south-west corner. False when the file is missing
//! (the level's tile columns are then 0) or damaged.
bool OpenViewWalk(BRVScene* scene, int levelIndex, char letter, const ViewFrame& view);
void CloseViewWalk(BRVScene* scene);

//! Number of view pixels the tile covers (every fourth cell of every row probed unless all its
//! corners lie in the view); unless `noShoreline`, the tile also goes to the gathering.
int TileCoverage(BRVScene* scene, const uint8_t* tile, bool noShoreline);

//! Enters a tile into the frame tile set: an entry present is marked in use and restamped;
//! otherwise a new entry, or the least recently used one replaced (its texture deleted). With
//! the scene's staging buffer the 5-6-5 texels are made and the create hook called.
FrameTile* UploadTileTexture(BRVScene* scene, const uint8_t* tile);
//! Frees the frame tile set's textures and buffers; `all` also empties it (else only the
//! entries not in use are dropped).
void FreeTileMeshes(BRVScene* scene, bool all);

//! Loads the tiles of one level for the view, letter by letter; adds the view pixels covered.
//! False when the walk was aborted by a source removal (the tile cache is then emptied) or the
//! source is unusable.
bool LoadViewTiles(BRVScene* scene, const ViewFrame& view, int levelIndex, bool textures,
                   int autopilotRequest, long* covered, bool* error);

//! Chooses and fills the level for the view: the count of in-use frame tiles (or of tiles
//! loaded without textures), 0 on failure, or -1 when the caller must retry at the scale
//! written into `scale` (a Web-Mercator level not covered) or at another source.
int UpdateTileSet(BRVScene* scene, const FrameRequest& request, const ViewFrame& view,
                  double* scale, int autopilotRequest, bool* error);

//! Once per legacy 2D frame: the in-use frame tiles (copied into `out`), or -1 when the
//! preparation failed. An unchanged camera, scale and options load nothing.
int PrepareViewTiles(BRVScene* scene, const FrameRequest& request, std::vector<FrameTile>* out);

//! The frame view of a request: the camera in the scene source's base coordinates and the base
//! units per pixel of the scale.
ViewFrame ViewForRequest(BRVScene* scene, const FrameRequest& request, double scale);

//! Tiles loaded by the last UpdateTileSet (decoded or taken from the cache), and cache hits.
struct FrameTileStats {
    long decoded = 0;
    long cacheHits = 0;
    long kept = 0; // found in the frame tile set
};
FrameTileStats& FrameStats();

} // namespace scenovar
