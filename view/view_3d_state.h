// State of the software 3D view.
//
// Threads: m_view3D is read by the map worker, which renders the 3D view, so it is an atomic;
// m_camera3D is written by the render under m_viewLock and read by the pick code.
#pragma once

#include "app/records.h"

#include <atomic>

struct View3DState {
    std::atomic<int> m_view3D{0}; //!< 3D view mode on
    CKvrData m_camera3D;          //!< camera left by the last render
    int m_zoomBefore3D = 0;       //!< zoom step before the 3D view was entered
};
