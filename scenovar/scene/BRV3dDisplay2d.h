// The 2D chart of a chart store (mode 0): depth-coloured tile meshes seen from straight above,
// black depth contours with their labels, the user objects, and the vessel symbol that the
// user-object pass draws in every mode.
#pragma once

#include "scenovar/scene/BRVScene.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace scenovar {

struct StoreTile;

//! Draws one 2D frame into the current surface: the count of vertices drawn.
int Draw2D(BRVScene* scene);
//! The vessel symbol at a base position, turned by angle degrees, size factor x the frame's
//! scale value x 40 base units across.
void DrawVesselSymbol(BRVScene* scene, double baseX, double baseY, float angle, float size);

//! Whether a contour line of the given depth value (eight times the depth, -1 for a code outside
//! the source's list) shows at contour visibility n and water offset o.
bool ContourLineVisible(int depthValue, int visibility, int waterOffset);
//! Selects the depth-colour program and sets its uniforms from the scene and the library.
void SetDepthColourUniforms(BRVScene* scene);
//! The mesh of a store tile drawn with the depth-colour program selected: vertices drawn.
int DrawStoreTileMesh(BRVScene* scene, const StoreTile& tile, float verticalDivisor);
//! The contour lines and depth labels of the tiles with the line program: vertices drawn.
int DrawStoreContours(BRVScene* scene, const std::vector<const StoreTile*>& tiles);
//! The part of a store tile's terrain mesh (triangle corners as grid cell numbers, row after
//! row) whose triangles lie in cell rows firstRow..lastRow: the first index and the index count.
void StoreMeshRowSpan(const std::vector<uint32_t>& mesh, int firstRow, int lastRow,
                      size_t* first, size_t* count);
//! Base units per cell of a store tile's level.
double StoreTileCellSize(const StoreTile& tile);

} // namespace scenovar
