// Shoreline extraction: the land cells of a source's chart tiles turned into chains of positions
// (shore segments), each with the side on which the water lies. Two variants share one
// library-wide state (one instance for all scenes; the callers serialise their calls):
// - tile by tile: the tiles of an area at a level chosen by a resolution, one tile traced per
//   call (PrepareShoreTiling, ExtractShoreFromTile, GetTileShoreSegment);
// - whole area: land cells collected while a scene loads its frame's tiles, then traced at once
//   (ShorelineControl, CollectShorePoints, TraceShoreSegments, GetShoreSegmentLatLon).
#pragma once

#include "scenovar/scene/scenovar.h"

#include <cstdint>
#include <string>

struct BRVScene;

namespace scenovar {

constexpr int kMaxShoreSegments = 255;
constexpr int kMaxCollectedShorePoints = 65535;
constexpr int kMaxPreparedShoreTiles = 2048;
//! The whole-area raster is refused above this many cells (nothing is traced).
constexpr int64_t kMaxShoreRasterCells = int64_t(64) << 20;
//! The resolution that writes the diagnostic dump instead of preparing tiles.
constexpr int kShoreDumpResolution = 318;

// Values of the tile raster.
constexpr uint8_t kShoreOther = 0;
constexpr uint8_t kShoreLand = 1;
constexpr uint8_t kShoreColour = 2;
constexpr uint8_t kShoreDone = 3;

//! Frees the collected shoreline raster and clears the shore segments (scene deletion).
void ClearShorelineCollection();

//! The land colour of a palette (256 entries of blue, green, red, flag) for the source: the
//! first entry holding a code of the source's range whose depth is 0 with no second depth; -1
//! when none.
int ShoreLandIndex(int source, const uint8_t* palette);
//! The first entry of the shoreline colour (bytes 251, 128, 0); -1 when none.
int ShoreColourIndex(const uint8_t* palette);

// ---- Tile by tile

//! Remembers the area and lists the tiles of the level the resolution chooses (12 for 20, 11
//! for 40, else 10) that meet the area's base box widened by 1: their number (at most 2,048).
//! Resolution 318 writes the diagnostic dump and prepares nothing (0).
int PrepareShoreTiling(BRVScene* scene, int resolution, double lat1, double lat2, double lon1,
                       double lon2);
//! Traces the next prepared tile: its number of segments; 0 when no tile is left, or when the
//! tile does not load or has no land colour (the cursor moves on either way).
int ExtractShoreFromTile(BRVScene* scene);
//! Segment `index` of the last traced tile as a new malloc array of latitude and longitude, its
//! water side (1 or -1) in `side`; null with count 0 for an index not below the count.
BRVLLPoint* GetTileShoreSegment(BRVScene* scene, int index, int* count, int* side);

//! One step of a tile segment from (x, y) over a 256 x 256 raster: the next cell (marked
//! done), or false when the segment ends. `n` is the segment's point count so far and (sx, sy)
//! its start.
bool FollowTileShoreStep(uint8_t* raster, int n, int sx, int sy, int* x, int* y);
//! The water side of a chain of tile cells over the raster: 1 or -1.
int TileShoreWaterSide(const uint8_t* raster, const int32_t* xy, int count);

//! The folder the last diagnostic dump went to (empty when none was written).
const std::string& ShoreDumpFolder();

// ---- Whole area

//! Op 0 forgets the points (1); op 1 starts the collection (-1 when the scene's source cannot
//! follow contours); op 2 frees the buffer and every segment (1); op 3 is 1 while a buffer
//! exists, else 0; any other op 1.
int ShorelineControl(BRVScene* scene, int op);
//! True while a point buffer exists.
bool ShoreGatheringActive();
//! Forgets the collected points.
void ResetShoreGathering();
//! Takes the land cells of a tile the scene loaded: each cell's position in the scene's frame
//! view pixels, kept when it lies within the tile's own view bounds (at most 65,535 points).
void CollectShorePoints(BRVScene* scene, const uint8_t* tile);
//! The number of points collected so far.
int CollectedShorePointCount();
//! Appends one collected point (view pixels); false when the buffer is absent or full.
bool AddShorePoint(int32_t x, int32_t y);
//! Traces the collected points into segments: their number. A raster above 64 Mi cells traces
//! nothing.
int TraceShoreSegments(BRVScene* scene);
//! Segment `index` as a new malloc array of positions (each point a screen pixel of the scene)
//! and its water side; null with count 0 when there is none.
BRVLLPoint* GetShoreSegmentLatLon(BRVScene* scene, int index, int* count, int* side);
//! The points of whole-area segment `index` (x, y pairs of view pixels); null when none.
const int32_t* ShoreSegmentPoints(int index, int* count);

} // namespace scenovar
