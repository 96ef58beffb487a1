// State of the software 3D view.
//
// Threads: m_view3D is read by the map worker, which renders the 3D view, so it is an atomic;
// m_camera3D, m_rotation3D, m_midDepth3D and m_midAboveMin3D are written by the render under
// m_viewLock and read by the pick and the mouse code; m_render3DBusy is cleared by the render.
#pragma once

#include "app/records.h"

#include <atomic>
#include <cstdint>

struct View3DState {
    std::atomic<int> m_view3D{0}; //!< 3D view mode on
    CKvrData m_camera3D;          //!< camera left by the last render
    int m_zoomBefore3D = 0;       //!< zoom step before the 3D view was entered
    int m_rotation3D = 0;               //!< rotation of the 3D view [deg]
    int m_tilt3D = 60;                  //!< elevation of the 3D view [deg]
    std::atomic<int> m_render3DBusy{0}; //!< a 3D render is requested
    int m_render3DPending = 0;          //!< a 3D re-render waits for the running job

    // What the 3D render leaves for the pick (engine/view_map_tools.cpp).
    int32_t m_midDepth3D = 0;     //!< depth of the view ray at its start cell [cm]
    int32_t m_midAboveMin3D = 0;  //!< depth span the ray covers over its march [cm]
    CKvrData m_pickPos;           //!< position and depth [m] picked in the 3D view
};
