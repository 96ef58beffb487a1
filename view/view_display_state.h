// Display state of the chart view: layers, modes, zoom and pan, opacities and read-out texts.
//
// Threads: user-interface thread, except m_showMap (set by the map worker when a map is made)
// and m_localUpdate (read by the worker), which are atomics, and m_readoutTexts[4], the 3D
// view's status text (m_label3D), which the 3D render writes on the map worker under
// m_viewLock: read it under the lock. No other field needs m_viewLock.
#pragma once

#include "app/records.h"
#include "platform/types.h"

#include <QString>
#include <array>
#include <atomic>

struct ViewDisplayState {
    int m_surfacesReady = 0; //!< the drawing surfaces exist
    int m_docHasData = 0;    //!< the document holds data worth saving

    int m_showTrack = 1;           //!< layer Track
    int m_showScale = 1;           //!< layer Scale
    int m_showGrid = 1;            //!< layer Grid
    int m_showWaypoints = 1;       //!< layer Waypoints
    int m_showShoreLine = 1;       //!< layer Shore Line
    int m_showSurveyGrid = 0;      //!< layer Survey Grid
    int m_showCfiTracks = 0;       //!< layer Add/CFI Tracks
    int m_showWaterTemp = 0;       //!< layer Water Temp
    int m_showDepthLabels = 0;     //!< layer Depth Labels
    std::atomic<int> m_showMap{0}; //!< layer Map (the chart raster)

    int m_browseMode = 0;              //!< panned away from the current point
    int m_sounderView = 0;             //!< Sounder View on
    std::atomic<int> m_localUpdate{0}; //!< Local Update mode on
    int m_cfiActive = 0;               //!< a chart file index is active
    int m_cfiLoading = 0;              //!< an index load runs
    int m_metricDepth = 0;             //!< depths shown in metres (0 feet)
    int m_metricLengths = 0;           //!< lengths shown in metres (0 feet)
    int m_scanHdFlag = 1;              //!< per-pixel (HD) raster; 0 per-cell ("nonhd.txt")

    int m_zoomStep = 60;   //!< metres per 120 pixels
    int m_panRotation = 0; //!< course-up angle kept while panned
    IntPoint m_panOffset;  //!< window centre from m_panRef, metres east and south
    CKvrData m_panRef;     //!< reference position of a panned window

    int m_chartAlpha = 255;                //!< opacity of the chart layer
    int m_layerAlpha = 255;                //!< opacity of the bottom-type or mosaic layer
    std::array<QString, 8> m_readoutTexts; //!< read-out texts of painting
};
