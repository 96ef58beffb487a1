// The chart view's track log commands and the waypoint from the document's mean position.
#include "app/view_document.h"
#include "engine/map_tools.h"
#include "view/kelvor_view.h"

void CKelvorPCView::OnClearTrackLog() {
    if (m_trackLog.GetSize() < 2) return;
    // Copied out before RemoveAll empties the log; a reference into it would not survive.
    const CKvrData last = m_trackLog[static_cast<std::size_t>(m_trackLog.GetSize() - 1)];
    m_trackLog.RemoveAll();
    m_trackLog.Add(last);
    m_trackAnchor = 0;
    m_services.Invalidate();
}

void CKelvorPCView::OnRecreateTrackLog() {
    const CKelvorPCDoc* doc = GetDocument();
    // Checked before the log is emptied: RebuildTrackLog returns without adding anything when
    // there are fewer than three soundings, which would leave no log at all.
    if (!doc || doc->m_soundings.GetSize() < 4) return;
    m_trackLog.RemoveAll();
    RebuildTrackLog();
    m_services.Invalidate();
}

void CKelvorPCView::RebuildTrackLog() {
    const CKelvorPCDoc* doc = GetDocument();
    if (!doc || doc->m_soundings.GetSize() < 3) return;
    m_trackAnchor = maptools::RebuildTrackLog(doc->m_soundings, m_trackLog);
}

void CKelvorPCView::OnWptFromAverage() {
    const CKelvorPCDoc* doc = GetDocument();
    // An empty document stops here, which also keeps the divisor n below from being zero.
    if (!doc || doc->m_soundings.IsEmpty()) return;
    long double lat = 0, lon = 0;
    for (const CBvData& r : doc->m_soundings) {
        lat += r.lat;
        lon += r.lon;
    }
    const long double n = doc->m_soundings.GetSize();
    CKvrData p;
    p.lat = static_cast<double>(lat / n);
    p.lon = static_cast<double>(lon / n);
    // The position must be set first, as WaypointDepthAt is given p to look up.
    p.depth = WaypointDepthAt(p); // as a marked waypoint: the map there, a sounding, or none
    m_context.m_waypoints.AddWaypoint(p);
    m_services.Invalidate();
}
