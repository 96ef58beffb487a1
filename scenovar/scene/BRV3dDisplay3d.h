// The 3D view of a chart store (mode 1): the lake bottom in perspective from the camera towards
// its look-at point under the sky box, with the 2D view's contours and labels on the terrain.
#pragma once

#include "scenovar/scene/BRVScene.h"

namespace scenovar {

//! Draws one 3D frame into the current surface: the count of vertices drawn.
int Draw3D(BRVScene* scene);
//! The heading of a camera looking from (cx, cy) to (tx, ty), base coordinates: degrees,
//! 90 along rising x, 180 along rising y; 90 when the two points coincide.
double CameraHeading(double cx, double cy, double tx, double ty);
//! The 3D view's perspective: the negative aspect mirrors x; near 0.1, far 20.
Mat4 Perspective3d(float fieldOfView, int width, int height);

} // namespace scenovar
