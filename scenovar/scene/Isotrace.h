// The contour-following autopilot state of a scene. Its tracks are built with the autopilot;
// until then a state holds nothing, and nothing creates one.
#pragma once

#include "scenovar/scene/scenovar.h"

struct NAVORINSTRUCT {
    int displayMode = 0;
    int followedContourValue = -1; // depth value of the store contour followed, -1 none
};

struct BRVScene;

namespace scenovar {

void FreeNavorin(NAVORINSTRUCT* state);

//! Width and colour of a store contour line of the given depth value: black at contour width x 4
//! / view scale, or red at 20 / view scale for the contour the autopilot follows while the
//! scene's highlight flag is set. The colour goes to the vertex-colour attribute's constant.
void SetIsotraceLineStyle(BRVScene* scene, int depthValue, double viewScale);
//! The width and colour SetIsotraceLineStyle applies (red true for the followed contour).
float IsotraceLineWidth(const BRVScene* scene, int depthValue, double viewScale, bool* red);

} // namespace scenovar
