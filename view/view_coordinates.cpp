// The chart view's coordinate conversions: each passes the view's own state (course-up
// rotation, active window, grid) to the map engine's pure conversions.
#include "view/kelvor_view.h"

#include "engine/active_window.h"
#include "engine/coordinates.h"

// The plain forms pass no rotation arguments, so they ignore m_courseUp even when it is set.
// Anything drawn together must use the same form, plain or rotated, or its parts will not line up
// in course up.
IntPoint CKelvorPCView::LatLonToLocal(CKvrData p, CKvrData o, double s) const {
    return coords::LatLonToLocal(p.lat, p.lon, o.lat, o.lon, s);
}

// The engine receives `fx` and `fy` as they are given.
IntPoint CKelvorPCView::LatLonToLocalFrac(CKvrData p, CKvrData o, double s, double* fx,
                                          double* fy) const {
    return coords::LatLonToLocalFrac(p.lat, p.lon, o.lat, o.lon, s, fx, fy);
}

// The rotated forms read the view's state at the time of the call: m_courseUp switches the
// rotation, and m_headingCos and m_headingSin must belong to the same angle. Points converted
// before and after a heading change do not fit together.
IntPoint CKelvorPCView::LatLonToLocalRotated(CKvrData p, CKvrData o, double s) const {
    return coords::LatLonToLocal(p.lat, p.lon, o.lat, o.lon, s, m_courseUp != 0, m_headingCos,
                                 m_headingSin);
}

// The variants for the other record types differ only in their parameter types; they too use
// nothing but latitude and longitude.
IntPoint CKelvorPCView::BvDataToLocal(CBvData p, CKvrData o, double s) const {
    return coords::LatLonToLocal(p.lat, p.lon, o.lat, o.lon, s);
}

IntPoint CKelvorPCView::BvDataToLocalRotated(CBvData p, CKvrData o, double s) const {
    return coords::LatLonToLocal(p.lat, p.lon, o.lat, o.lon, s, m_courseUp != 0, m_headingCos,
                                 m_headingSin);
}

IntPoint CKelvorPCView::BvDataResToLocal(CBvDataRes p, CKvrData o, double s) const {
    return coords::LatLonToLocal(p.lat, p.lon, o.lat, o.lon, s);
}

IntPoint CKelvorPCView::BvDataResToLocalRotated(CBvDataRes p, CKvrData o, double s) const {
    return coords::LatLonToLocal(p.lat, p.lon, o.lat, o.lon, s, m_courseUp != 0, m_headingCos,
                                 m_headingSin);
}

IntPoint CKelvorPCView::BvDataLev1ToLocal(CBvDataLev1 p, CKvrData o, double s) const {
    return coords::LatLonToLocal(p.lat, p.lon, o.lat, o.lon, s);
}

IntPoint CKelvorPCView::BvDataLev1ToLocalRotated(CBvDataLev1 p, CKvrData o, double s) const {
    return coords::LatLonToLocal(p.lat, p.lon, o.lat, o.lon, s, m_courseUp != 0, m_headingCos,
                                 m_headingSin);
}

// Here the reference point is itself a data record, so the caller need not build a CKvrData for
// it.
IntPoint CKelvorPCView::BvDataToLocalBv(CBvData p, CBvData o, double s) const {
    return coords::LatLonToLocal(p.lat, p.lon, o.lat, o.lon, s);
}

IntPoint CKelvorPCView::BvDataResToLocalResRotated(CBvDataRes p, CBvDataRes o, double s) const {
    return coords::LatLonToLocal(p.lat, p.lon, o.lat, o.lon, s, m_courseUp != 0, m_headingCos,
                                 m_headingSin);
}

IntPoint CKelvorPCView::BvDataLev1ToLocalLev1(CBvDataLev1 p, CBvDataLev1 o, double s) const {
    return coords::LatLonToLocal(p.lat, p.lon, o.lat, o.lon, s);
}

// Always rotates, by the caller's angle, whatever m_courseUp says. The cosine comes before the
// sine; 1 and 0 mean no turn.
IntPoint CKelvorPCView::LatLonToLocalAngle(double cosA, double sinA, CKvrData p, CKvrData o,
                                           double s) const {
    return coords::LatLonToLocal(p.lat, p.lon, o.lat, o.lon, s, true, cosA, sinA);
}

// Only latitude and longitude are filled in; the other fields keep what the default constructor
// gives them. The view's rotation is not considered, so offsets from a rotated form do not lead
// back to the same position.
CKvrData CKelvorPCView::LocalToLatLon(CKvrData o, double x, double y, double s) const {
    CKvrData result;
    coords::LocalToLatLon(o.lat, o.lon, x, y, s, &result.lat, &result.lon);
    return result;
}

CBvData CKelvorPCView::LocalToBvData(CKvrData o, double x, double y, double s) const {
    CBvData result;
    coords::LocalToLatLon(o.lat, o.lon, x, y, s, &result.lat, &result.lon);
    return result;
}

bool CKelvorPCView::IsWithinDistance(CKvrData a, CKvrData b, double radius) const {
    return coords::IsWithinDistance(a.lat, a.lon, b.lat, b.lon, radius);
}

bool CKelvorPCView::IsLineClockwise(const CKvrDataArray& line, int start, int end) const {
    return coords::IsLineClockwise(line, start, end);
}

bool CKelvorPCView::IsLev1LineClockwise(const CBvDataLev1Array& line, int start, int end) const {
    return coords::IsLev1LineClockwise(line, start, end);
}

// The engine works on an array with latitude first and longitude second. Both values are copied
// back in either direction and without looking at the result, which is returned for the caller to
// check. Other fields of `pos` stay as they are.
int CKelvorPCView::ConvertMercator(CKvrData* pos, int* northing, int* easting, int toLatLon) const {
    double latLon[2] = {pos->lat, pos->lon};
    const int ok = coords::ConvertMercatorLatLon(latLon, northing, easting, toLatLon);
    pos->lat = latLon[0];
    pos->lon = latLon[1];
    return ok;
}

// `latLon` must point to two values, latitude and then longitude, as ConvertMercator sets them up.
int CKelvorPCView::ConvertMercatorLatLon(double* latLon, int* northing, int* easting,
                                         int toLatLon) const {
    return coords::ConvertMercatorLatLon(latLon, northing, easting, toLatLon);
}

int CKelvorPCView::ConvertMercatorLatLonTrunc(double* latLon, int* northing, int* easting,
                                              int toLatLon) const {
    return coords::ConvertMercatorLatLonTrunc(latLon, northing, easting, toLatLon);
}

// The outcome is found in m_activeWindow, as nothing is returned. The grid margin and size must be
// current before the call.
void CKelvorPCView::ClampActiveWindow() {
    activewindow::Clamp(m_activeWindow, m_gridMargin, m_gridSize);
}

// m_depthGrid is dereferenced without a test, so the grid must exist before this is called.
void CKelvorPCView::FitActiveWindowToData() {
    activewindow::FitToData(m_activeWindow, *m_depthGrid);
}
