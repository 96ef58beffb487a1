// What painting publishes and uses: the drawing surfaces, fonts, the frame image and the
// geometry of the last paint (centre, course-up rotation, client size). Mouse, keyboard and
// timer code convert pixels with this geometry and never recompute it.
//
// Threads: written by painting on the user-interface thread. The map bitmap pair (m_mapDC,
// m_drawDC) is also written by the map worker and the 3D render, under m_viewLock;
// m_imageInDrawDC, which tells which half holds the finished image, is an atomic.
#pragma once

#include "app/records.h"
#include "platform/gdi_objects.h"
#include "render/paint_frame.h"

#include <QImage>
#include <QString>
#include <atomic>
#include <functional>

struct ViewPaintState {
    CFont m_fontLarge;     //!< Arial 30, bold
    CFont m_fontMedium;    //!< Arial 20, bold
    CFont m_fontMediumAlt; //!< Helvetica 20, bold
    CFont m_fontSmall;     //!< Arial 15, normal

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

    // Geometry of the last paint and the state of the drawing surfaces.
    double m_drawScale = 0.0;   //!< s: pixels per metre
    int m_chartWidth = 0;       //!< W: width of the drawing area
    int m_chartHeight = 0;      //!< H: height of the drawing area
    CKvrData m_referencePos;    //!< the position at pixel (0, 0) of the drawing area
    int m_rotation = 0;         //!< course-up angle in whole degrees
    double m_rasterExtentX = 0; //!< raster window in metres (cells across and down)
    double m_rasterExtentY = 0;
    //! 0 when the map bitmap pair could not be allocated: painting leaves the pair out and the
    //! map jobs that draw into it are refused (MapBitmapsUsable). Written under m_viewLock.
    std::atomic<int> m_mapBitmapsOk{1};
    //! Allocates one half of the map bitmap pair (n x n); render::AllocateMapBitmap unless a
    //! test puts its own here.
    std::function<bool(QImage&, int)> m_mapBitmapAllocator;
    QString m_paintMessage; //!< a message raised by the last paint, shown after it
    int m_barHeight = 0;    //!< height of the full-screen bottom bar
    int m_mouseX = 0;       //!< last pointer position in the client area
    int m_mouseY = 0;
    // The overlays' pens (made with the view, used from the boat step to the end of the
    // overlays; the thin black one is then the default pen), the distance grid's status text
    // (kept for the full-screen bar) and the Clear Area tool's choice of clearing inside.
    CPen m_overlayPenThick{PS_SOLID, 3, RGB(0, 0, 0)};
    CPen m_overlayPenThin{PS_SOLID, 1, RGB(0, 0, 0)};
    CPen m_overlayPenGrey{PS_SOLID, 1, 0x787878};
    QString m_gridText;
    int m_clearWithinArea = 0;
    //! Surfaces of the last paint that the next one of the same size reuses.
    render::PaintSurfaces m_paintSurfaces;

    // Status icons, sounder panel and legends (render/view_status_panel.cpp, view_legends.cpp).
    // The slider and legend geometry they publish sits in ViewInputState with the mouse code.
    COLORREF m_panelColour = RGB(0, 0, 0);           //!< the application look's panel colour
    COLORREF m_panelTextColour = RGB(255, 255, 255); //!< and its text colour
    int m_fvIndexActive = 0; //!< a Flankview file index is active (its status icon)
    QImage m_bottomPattern;  //!< the sounder panel's bottom pattern (bitmap 316), made once
    // The full-screen bar's bitmaps, loaded at its first painting (render/view_button_bar.cpp).
    QImage m_barLogo;    //!< the brand logo (bitmap 719)
    QImage m_barLatches; //!< the modifier latches and the keyboard button (bitmap 234)

    //! Whether the map bitmap pair exists for the map jobs that draw into it.
    bool MapBitmapsUsable() const { return m_mapBitmapsOk.load() != 0; }
};
