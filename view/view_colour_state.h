// Colour scales of the chart view.
//
// Threads: written on the user-interface thread only (construction and the settings commands);
// the map worker, painting and the 3D render read them without the lock.
#pragma once

#include "render/color_scale.h"

struct ViewColourState {
    CColorScale m_depthColors;     //!< depth scale, chosen by the ColorMap setting
    CColorScale m_waterTempColors; //!< water-temperature scale
    CColorScale m_scanColors;      //!< side-scan scale, chosen by ScanColorMap
};
