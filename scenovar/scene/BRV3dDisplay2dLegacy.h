// Mode 4, the legacy 2D frame: the chart tiles of the view as 256 x 256 textures drawn on one
// shared quad, with the view settled first, and the same pass without drawing for the shoreline
// gathering. The frame tile set's GL textures are made and deleted here.
#pragma once

#include "scenovar/scene/BRVScene.h"

#include <cstdint>

namespace scenovar {

struct FrameTile;

//! Uploads 256 x 256 5-6-5 texels as the entry's texture (both filters linear). Without a display
//! nothing GL is touched. The scene's context must be current.
void CreateTileTexture(BRVScene* scene, FrameTile& entry, const uint16_t* texels);
//! Deletes the entry's texture (context current).
void DeleteTileTexture(BRVScene* scene, FrameTile& entry);

//! Frame text scale 1, a pending scale applied (base units per pixel and the camera's base from
//! the source chosen for it), the view transforms rebuilt and the Web-Mercator view kept inside
//! the world until nothing moves.
void SettleLegacyView(BRVScene* scene);

//! The legacy frame: settles the view, prepares the frame's tiles and draws every textured one;
//! returns the number drawn. The context must be current.
int DrawLegacy2D(BRVScene* scene);
//! Settles the view and prepares the frame's tiles without drawing (the shoreline gathering sees
//! them as they are decoded). Always 0.
int RunLegacyTilePass(BRVScene* scene);
//! The frame's entry for mode 4: draw 1 draws, 0 runs the pass without drawing.
int DrawLegacyFrame(BRVScene* scene, int draw);

//! Deletes the scene's unit quad buffer (context current).
void ReleaseLegacyQuad(BRVScene* scene);

} // namespace scenovar
