// What painting publishes and uses: the drawing surfaces, fonts, the frame image and the
// geometry of the last paint (centre, course-up rotation, client size). Mouse, keyboard and
// timer code convert pixels with this geometry and never recompute it.
//
// Threads: written by painting on the user-interface thread. The map bitmap pair (m_mapDC,
// m_drawDC) is also written by the map worker and the 3D render, under m_viewLock;
// m_imageInDrawDC, which tells which half holds the finished image, is an atomic.
#pragma once

#include "app/records.h"

#include <QFont>
#include <QImage>
#include <atomic>

struct ViewPaintState {
    QFont m_fontLarge;     //!< Arial 30, bold
    QFont m_fontMedium;    //!< Arial 20, bold
    QFont m_fontMediumAlt; //!< Helvetica 20, bold
    QFont m_fontSmall;     //!< Arial 15, normal

    QImage m_mapDC;                      //!< map bitmap, N x N, one pixel per cell
    QImage m_drawDC;                     //!< the other half of the map bitmap pair
    std::atomic<int> m_imageInDrawDC{0}; //!< m_drawDC holds the finished image
    QImage m_haloDC;                     //!< halo under the boat, 77 x 77
    QImage m_statusIconDC;               //!< status icons
    QImage m_iconDC;                     //!< marker icons
    QImage m_frameImage;                 //!< the finished frame the widget shows

    int m_clientWidth = 0; //!< client area in pixels
    int m_clientHeight = 0;
    CKvrData m_viewCentre;     //!< position of the window centre, refreshed by every paint
    int m_courseUp = 0;        //!< course-up rotation in force
    double m_headingCos = 0.0; //!< cosine of the rotation
    double m_headingSin = 0.0; //!< sine of the rotation
};
