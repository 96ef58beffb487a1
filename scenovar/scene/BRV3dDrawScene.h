// One frame of a scene: the clear, the drawing of its mode, the passes every mode shares (tile
// and object matrices, tile meshes, depth labels, user objects) and the read-back into a
// caller's buffer.
#pragma once

#include "scenovar/scene/BRVScene.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace scenovar {

//! The part of a chart-store tile the shared passes draw. Runs, positions, vectors and the
//! label stream come from files: every count is checked against what is there.
struct MeshTile {
    double scaleFactor = 1.0;         // t of the tile matrix
    int32_t originX = 0, originY = 0; // base origin
    double resolution = 1.0;          // the tile's resolution, for the label size
    int runCount = 0;
    const int16_t* runs = nullptr; // negative: a strip of -n vertices; positive: triangles
    int vertexCount = 0;
    const int16_t* positions = nullptr; // x, y, z a vertex
    const float* vectors = nullptr;     // optional: three floats a vertex
    const uint8_t* labels = nullptr;    // depth-label stream
    size_t labelBytes = 0;
};

//! One draw of merged runs: a strip or separate triangles from vertex first on.
struct MeshDraw {
    bool strip;
    int first;
    int count;
};
//! Merges the runs into draws (a strip run followed by strip or empty runs, a triangle run
//! followed by triangle or empty runs, or anything after an empty run) and appends them to out.
//! No draw reaches beyond vertexCount. Returns the length of the last merged run.
int PlanMeshRuns(const int16_t* runs, int runCount, int vertexCount, std::vector<MeshDraw>* out);

//! One depth label of a tile's label stream, ready for stroking.
struct DepthLabel {
    int depth;       // with the water offset
    int angle;       // 0..255, 256 steps to the circle, never upside down on the screen
    int x, y;        // the two position bytes
    int inclination; // degrees: byte - 128
    int heightByte;
    float z; // 3D: the label's height; 0 in 2D
    float size;
    CLR colour;
    std::string text;
};
//! The labels of a stream that the scene shows (density, visibility). A label cut short ends
//! the stream.
std::vector<DepthLabel> CollectDepthLabels(const BRVScene* scene, const uint8_t* stream,
                                           size_t bytes, double tileResolution);

//! Strokes a depth label with the vector font (LoadBRVTileData.cpp).
void StrokeDepthLabel(BRVScene* scene, const MeshTile& tile, const DepthLabel& label);

//! The legacy 2D frame (BRV3dDisplay2dLegacy.cpp): draw 1 draws the tiles, 0 only prepares them.
int DrawLegacyFrame(BRVScene* scene, int draw);

//! The chart store's 2D frame (BRV3dDisplay2d.cpp).
void Draw2DFrame(BRVScene* scene);
//! The vessel symbol (BRV3dDisplay2d.cpp).
void DrawVessel(BRVScene* scene, double baseX, double baseY, float angle, float size);

//! The chart store's 3D frame and its water surface (BRV3dDisplay3d.cpp).
void Draw3DFrame(BRVScene* scene);
void DrawWater(BRVScene* scene);
//! The depth profile frame (BRV3dDisplayProfile.cpp).
void DrawProfile(BRVScene* scene);

//! Drawings other units provide; each is skipped while absent.
struct FramePassHooks {
    void (*draw2d)(BRVScene*) = &Draw2DFrame;
    void (*draw3d)(BRVScene*) = &Draw3DFrame;
    void (*drawProfile)(BRVScene*) = &DrawProfile;
    int (*drawLegacy)(BRVScene*, int draw) = &DrawLegacyFrame; // tiles drawn
    void (*autopilotOverlay)(BRVScene*) = nullptr;
    void (*waterSurface)(BRVScene*) = &DrawWater;
    void (*vesselSymbol)(BRVScene*, double baseX, double baseY, float angle,
                         float size) = &DrawVessel;
    void (*strokeDepthLabel)(BRVScene*, const MeshTile&, const DepthLabel&) = &StrokeDepthLabel;
};
FramePassHooks& FrameHooks();

int DrawFrame(BRVScene* scene);
int DrawToBuffer(BRVScene* scene, void* buffer);
int GatherShoreline(BRVScene* scene);

//! Model matrices (without the view-projection).
Mat4 TileModelMatrix(const BRVScene* scene, const MeshTile* tile, int p, float q);
Mat4 ObjectModelMatrix(const BRVScene* scene, double x, double y, float k, float angle, int flag);

void SetupViewMatrices(BRVScene* scene, const MeshTile* tile, int location, int p, float q);
void SetObjectMatrix(BRVScene* scene, double x, double y, int location, float k, float angle,
                     int flag);
void SetSkyMatrix(BRVScene* scene, int location);
int DrawTileMesh(BRVScene* scene, const MeshTile& tile);
//! The depth labels of the tile's label stream: the count stroked. Scenes without a text program
//! (modes 0 and 1) stroke them with the program in use, the label's grey as constant colour.
int DrawDepthLabels(BRVScene* scene, const MeshTile& tile);
void DrawUserObjects(BRVScene* scene);
void DrawBoxMarker(BRVScene* scene, const UserObject& object, float heading, float size);

//! The GL state every frame leaves: no array buffer, no 2D texture, the position and colour
//! arrays off, the scene's current program in use.
void LeaveFrameState(BRVScene* scene);

} // namespace scenovar
