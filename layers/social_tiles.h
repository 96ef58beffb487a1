// Community tile store: the community depth data cached on disk. So far only the state the chart
// view reads and the cache scan it starts; the community service comes with the map layers.
#pragma once

#include "layers/area_sources.h"

class CDC;

class CSocialTiles : public CommunitySoundingSource {
public:
    int m_state = 0;           //!< synchronisation state; 3 = failed
    int m_refresh = 0;         //!< the cached tiles changed and the view should redraw
    int m_connectionState = 2; //!< 0 connecting, 1 online, other offline
    int m_downloading = 0;     //!< tiles are being fetched (never, without the service)

    //! Rebuilds the maps of the tile cache. Nothing is cached yet, so there is nothing to scan.
    void ScanCache() {}

    //! Brings the cached tiles of the area up to date with the community service: 0 while it
    //! must be asked again, else done (m_state tells how). There is no service yet, so every
    //! sync fails at once (state 3).
    int SyncArea(const CKvrData& area) {
        (void)area;
        m_state = 3;
        return 1;
    }

    //! Appends the cached community soundings of the area. Without the community service
    //! nothing is cached, so nothing is appended.
    void LoadArea(CBvDataResArray& soundings, int n, CKvrData centre) override {
        (void)soundings;
        (void)n;
        (void)centre;
    }

    //! Draws the cached community tracks of the box between the two corners into `dc` with its
    //! selected pen, relative to the top-left corner at `scale` pixels per metre. Nothing is
    //! cached without the community service, so nothing is drawn.
    void DrawTiles(CDC& dc, const CKvrData& topLeft, const CKvrData& bottomRight, double scale) {
        (void)dc;
        (void)topLeft;
        (void)bottomRight;
        (void)scale;
    }

    //! Chooses the tile level of the start page's map area. Without the community service
    //! there are no tiles to choose from.
    void SetViewArea(const CKvrData& area) { (void)area; }
    //! Draws the outlines of the cached tiles of the area set last; none are cached, so
    //! nothing is drawn.
    void DrawOutlines(CDC& dc) { (void)dc; }
};
