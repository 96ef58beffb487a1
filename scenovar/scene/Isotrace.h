// The contour-following autopilot state of a scene. Its tracks are built with the autopilot;
// until then a state holds nothing, and nothing creates one.
#pragma once

#include "scenovar/scene/scenovar.h"

struct NAVORINSTRUCT {
    int displayMode = 0;
};

namespace scenovar {

void FreeNavorin(NAVORINSTRUCT* state);

} // namespace scenovar
