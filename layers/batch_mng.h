// The tiles of a batch chart-card update: square map tiles over an area (an outline, or a cloud
// of sounding points from a delimiter file), each taken only where the area reaches it.
//
// A box here is a CKvrData with latitude = north, longitude = west, first auxiliary value =
// east and second auxiliary value = south.
#pragma once

#include "app/records.h"

#include <functional>

class CBatchMng {
public:
    CKvrDataArray m_tiles;   //!< tile centres
    CKvrDataArray m_corners; //!< the area outline, or the delimiter's points
    int m_tileSize = -1;     //!< metres: the chart view's nominal map size
    int m_isOutline = 0;     //!< m_corners is a closed outline (0: a cloud of points)

    //! The outline becomes the box's corners, closed; returns 1.
    int SetCornerArea(const CKvrData& box);
    //! Fills the area from `load` (the delimiter-file reader); 0 when it failed or the area has
    //! 3 points or fewer, else 1. Fewer than 10 points with a depth above 0.1 (and not all of
    //! them) make an outline, closed when open; else the points are soundings.
    int LoadDelimiterArea(const std::function<bool(CKvrDataArray&)>& load);
    //! The area's extent as a box.
    void BoundingBox(CKvrData& box) const;
    //! Builds m_tiles; their count (0 for a tile size below 100 m).
    int MakeTiles();

    //! `origin` moved x metres east and y metres north (other fields kept).
    static CKvrData OffsetPosition(const CKvrData& origin, double x, double y);
    //! Winding-angle test over m_corners, skipping vertices too close to the last used one.
    bool PointInArea(double lat, double lon) const;
    //! Whether an outline edge crosses a side of the box.
    bool EdgesCrossBox(double south, double north, double west, double east) const;
    //! Whether segments P1P2 and P3P4 ((latitude, longitude) pairs) meet; each segment's
    //! ranges are widened by 0.1 degree.
    static bool SegmentsIntersect(double lat1, double lon1, double lat2, double lon2, double lat3,
                                  double lon3, double lat4, double lon4);
};
