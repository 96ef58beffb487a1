// The relation between a scene's screen and its base coordinates, the coordinate conversions of
// the interface, the two point computations and the user objects.
//
// Screen pixels run x right and y down from the viewport's top-left corner; the transforms work
// with y up (y' = height - y). At rotation 0 the screen's right is increasing base x and its top
// is north, increasing base y.
#pragma once

#include "scenovar/scene/BRVScene.h"

namespace scenovar {

//! Rebuilds both affine transforms from the camera, scale (base units per pixel) and rotation.
void ComputeViewBounds(BRVScene* scene);
//! Applies a pending scale change (a negative scale field): makes it positive, sets base units
//! per pixel from the source chosen for it and places the camera in that source's base.
void ApplyPendingScale(BRVScene* scene);
//! Keeps a Web-Mercator legacy view inside the world; 1 when it moved or zoomed the view.
int UpdateLegacyView(BRVScene* scene);

BRVFPoint LatLonToScreen(BRVScene* scene, const BRVLLPoint& point);
BRVLLPoint BaseToLatLon(BRVScene* scene, double x, double y);
BRVLLPoint ScreenToLatLon(BRVScene* scene, int x, int y);
BRVIPoint ScreenToBase(BRVScene* scene, int x, int y);
BRVLLEPoint ComputePoint(BRVScene* scene, const BRVLLEPoint& from, double bearing, double distance);
BRVLLEPoint ComputePointFromEdge(BRVScene* scene, const BRVLLEPoint& from, double bearing,
                                 double factor);

//! Updates the object with the id, or appends one; returns its id, or 0 when all 32 records
//! are taken (or memory is short).
int AddUserObject(BRVScene* scene, const BRVLLEPoint& position, float heading, int kind, int id,
                  float size);
int AddUserPolyline(BRVScene* scene, int count, const BRVLLEPoint* points, int kind, int id,
                    float width, CLR colour);
int MoveUserObject(BRVScene* scene, int id, const BRVLLEPoint& position, float heading);

} // namespace scenovar
