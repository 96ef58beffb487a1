// The 3D view's sky: five textured faces of a cube around the frame origin.
#pragma once

#include "scenovar/scene/BRVScene.h"

#include <string>

namespace scenovar {

//! The folder of the scene's sky and water images ("<source folder>/Textures/").
std::string SceneTextureFolder(const BRVScene* scene);
//! Draws the sky box (loading its five faces on the first call of the scene). A face whose
//! image is missing is left out; a texture program without its sampler or texture coordinates
//! prints the error line and draws no sky for the frame.
void DrawSkyBox(BRVScene* scene);
//! Frees the sky and water textures (the scene's context current).
void ReleaseSkyAndWater(BRVScene* scene);

} // namespace scenovar
