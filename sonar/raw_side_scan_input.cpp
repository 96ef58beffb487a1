// The raw waterfall's pointer work: resizing and panning the pane, paused scrolling, zoom, the
// measuring reference, and waypoints made on sonar targets and opened from their marks.
#include "sonar/raw_side_scan.h"

#include "sonar/side_scan_math.h"
#include "waypoints/manager_host.h"
#include "waypoints/waypoints.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kZoomStep = 1.25;
constexpr int kPauseRise = 10; // px upwards before a pan pauses the scrolling
constexpr int kMarkReach = 16; // px around a mark that a double click finds it
constexpr double kNoRefPosition = 1000.0;
// Degrees: the nearest waypoint this near a mark is its waypoint (the manager's texts keep
// positions to a ten-thousandth of a minute, the store file to 1e-6 degrees).
constexpr double kSamePlace = 1e-5;
constexpr double kRadPerDeg = 3.14159265358979323846 / 180.0;

} // namespace

// The caller must hold m_ringLock. Once the paused record has left the ring the newest one stands
// in, though m_paused stays set. The result may be no live record, so callers test it before
// reading.
int CRawSideScan::TopRecord() const {
    return m_paused && IsLiveRecord(m_pausedTop) ? m_pausedTop : m_newest;
}

// Follows the link to the previous record once per row, so row 3 is the ping three before the top
// one and the cost grows with the row. The caller holds the lock.
int CRawSideScan::RecordAtRowLocked(int row) const {
    if (m_count == 0 || row < 0) return -1;
    int o = TopRecord();
    if (!IsLiveRecord(o)) return -1;
    for (int i = 0; i < row; ++i) {
        // The picture ends at the oldest ping; rows below it show no record, and its own link is
        // not followed.
        if (o == m_oldest) return -1;
        const int prev = ReadInt(o);
        if (!IsLiveRecord(prev)) return -1;
        o = prev;
    }
    return o;
}

// For callers without the lock. Code already holding it must use RecordAtRowLocked, because
// std::mutex cannot be locked twice by one thread.
int CRawSideScan::RecordAtRow(int row) const {
    std::lock_guard<std::mutex> lock(m_ringLock);
    return RecordAtRowLocked(row);
}

CKvrData CRawSideScan::OffsetToPosition(const CKvrData& origin, double east, double north) {
    return sidescan::LocalToLatLon(origin, east, north, 0.0);
}

// Keeps the state at the press, using the geometry of the last painting. DragTo works out each
// move from this state and not from the move before, so rounding and clamping do not add up.
bool CRawSideScan::BeginDrag(int x, int y) {
    if (!m_shown || m_paneHeight <= 0) return false;
    m_press = {x, y};
    m_pressHeight = m_paneHeight;
    m_pressTop = m_paneTop;
    if (y >= m_paneTop && y < m_paneTop + kBarThickness) {
        m_resizeDrag = 1;
        return true;
    }
    if (y >= m_paneTop + kBarThickness && y < m_paneTop + m_paneHeight) {
        m_panDrag = 1;
        m_pressOffset = m_offset;
        std::lock_guard<std::mutex> lock(m_ringLock);
        m_pressPaused = m_paused;
        m_pressRecord = TopRecord();
        return true;
    }
    return false;
}

bool CRawSideScan::DragTo(int x, int y, bool /*replayPaused*/) {
    if (m_resizeDrag) {
        // The share of the view below the pointer, as it moved from the press.
        const int view = m_pressHeight + m_pressTop;
        // With the pane at 400 and 400 high, a press at 410 moved to 310 gives (410 + 400 - 310) /
        // 800 = 0.625.
        if (view > 0)
            m_heightRatio = std::clamp(double(m_press.y + m_pressHeight - y) / view, 0.1, 0.75);
        m_heightStored = static_cast<int>(std::lround(m_heightRatio * 10000.0));
        return false;
    }
    if (!m_panDrag) return false;
    // Moving right lowers the offset, so the picture follows the pointer: 50 pixels at 0.1 m each
    // take 5 m off.
    m_offset = m_pressOffset - (x - m_press.x) * m_scale;
    const int rise = m_press.y - y; // rows the picture moved up
    std::lock_guard<std::mutex> lock(m_ringLock);
    // The threshold only matters while scrolling runs, so that a sideways pan with a little jitter
    // does not pause it. Once paused, each move in either direction shifts the rows.
    if (m_pressPaused || m_paused || rise > kPauseRise) {
        // The rows follow the pointer: up shows older pings, down newer ones.
        int o = IsLiveRecord(m_pressRecord) ? m_pressRecord : TopRecord();
        if (IsLiveRecord(o)) {
            bool reachedNewest = false;
            for (int i = 0; i < rise && o != m_oldest; ++i) {
                const int prev = ReadInt(o);
                if (!IsLiveRecord(prev)) break;
                o = prev;
            }
            for (int i = 0; i < -rise; ++i) {
                if (o == m_newest) {
                    reachedNewest = true;
                    break;
                }
                const int next = ReadInt(o + 4);
                // The next link is 0 at the end of the chain, but 0 is also a valid record offset.
                // Only a record that links back to this one is accepted as its successor.
                if (!IsLiveRecord(next) || ReadInt(next) != o) break;
                o = next;
            }
            // The second test catches a drag that ends exactly on the newest ping: from 5 pings
            // behind it, 5 pixels down use up the loop before reachedNewest can be set.
            if (reachedNewest || (rise < 0 && o == m_newest)) {
                m_paused = 0; // dragged down to the newest ping: scrolling resumes
                m_pausedTop = -1;
            } else {
                m_paused = 1;
                m_pausedTop = o;
            }
        }
    }
    return m_paused && m_forcePause == 1;
}

// Leaves m_paused and m_pausedTop alone, so a paused picture stays where the drag left it.
void CRawSideScan::EndDrag() {
    m_panDrag = 0;
    m_resizeDrag = 0;
    m_pressRecord = -1;
}

void CRawSideScan::ZoomAt(bool zoomIn, int x, int y) {
    if (y < m_paneTop + kBarThickness || !(m_scale > 0)) return;
    const int col = x - m_imageLeft;
    // Column 100 at 0.1 m per pixel and offset -20 shows -10 m. Zooming in makes the scale 0.08
    // and the offset -10 - 8 = -18, which puts -10 m at column 100 again.
    const double at = col * m_scale + m_offset;
    m_scale = zoomIn ? m_scale / kZoomStep : m_scale * kZoomStep;
    m_offset = at - col * m_scale;
}

void CRawSideScan::ToggleReference(int x) {
    if (m_referenceSet) {
        m_referenceSet = 0;
        return;
    }
    m_referenceSet = 1;
    // Kept in metres and not as a pixel, so the reference stays on its target through panning and
    // zooming.
    m_referenceDistance = (x - m_imageLeft) * m_scale + m_offset;
}

bool CRawSideScan::MarkWaypointAt(int x, int y) {
    const int row = y - m_imageTop, col = x - m_imageLeft;
    if (!m_waypoints || row < 0 || row >= m_imageHeight || col < 0 || col >= m_imageWidth)
        return false;
    int record;
    RecordView r;
    {
        std::lock_guard<std::mutex> lock(m_ringLock);
        record = RecordAtRowLocked(row);
        if (record < 0) return false;
        // Copied under the lock, because the ring may reuse the record's bytes as soon as the lock
        // is released.
        r = ReadRecord(record);
    }
    if (r.lat == kNoRefPosition) return false;
    const double slant = col * m_scale + m_offset;
    const double ground = GroundDistance(slant, r.depth, m_wptSlantCorr == 1);
    // The side lies in the bearing alone, hence the absolute distances below. With correction on,
    // slant -30 over depth 18 gives ground -24; at heading 0 the bearing is -90, so the target
    // lies 24 m west.
    const double bearing = (slant > 0 ? r.heading + 90.0 : r.heading - 90.0) * kRadPerDeg;
    CKvrData ping;
    ping.lat = r.lat;
    ping.lon = r.lon;
    CKvrData target = OffsetToPosition(ping, std::abs(ground) * std::sin(bearing),
                                       std::abs(ground) * std::cos(bearing));
    target.depth = r.depth;
    {
        std::lock_guard<std::mutex> lock(m_ringLock);
        // The mark keeps the slant distance, not the ground distance, since the image columns are
        // slant distances.
        m_marks.push_back({target, slant, record, r.time});
    }
    m_waypoints->AddWaypoint(target); // saves the store: outside the lock
    return true;
}

// Compares the larger of the latitude and longitude differences. An exact match ends the search;
// among equally near others the later one wins.
int CRawSideScan::WaypointOfMark(const Mark& mark) const {
    if (!m_waypoints) return -1;
    int best = -1;
    double bestOff = kSamePlace;
    const CKvrDataArray& positions = m_waypoints->m_positions;
    for (int i = 0; i < positions.GetSize(); ++i) {
        const double off = std::max(std::abs(positions[i].lat - mark.position.lat),
                                    std::abs(positions[i].lon - mark.position.lon));
        if (off <= bestOff) {
            bestOff = off;
            best = i;
            if (off == 0) break;
        }
    }
    return best;
}

std::vector<CRawSideScan::ShownMark> CRawSideScan::ShownMarks() const {
    std::vector<ShownMark> shown;
    std::lock_guard<std::mutex> lock(m_ringLock);
    if (m_marks.empty() || m_imageHeight <= 0 || !(m_scale > 0) || m_count == 0) return shown;
    int o = TopRecord();
    for (int row = 0; row < m_imageHeight && IsLiveRecord(o); ++row) {
        const int time = ReadInt(o + 56);
        for (std::size_t i = 0; i < m_marks.size(); ++i) {
            const Mark& m = m_marks[i];
            // A record offset is used again once the ring wraps, so the time must match as well.
            if (m.record != o || m.time != time) continue;
            // Inverts the column-to-distance formula: (-10 + 18) / 0.08 = column 100. The range is
            // tested before the conversion to int, which could not hold a far-off value.
            const double col = std::round((m.distance - m_offset) / m_scale);
            if (col < 0 || col >= m_imageWidth) continue;
            shown.push_back({i, {m_imageLeft + static_cast<int>(col), m_imageTop + row}});
        }
        if (o == m_oldest) break;
        o = ReadInt(o);
    }
    return shown;
}

bool CRawSideScan::EditMarkAt(int x, int y, WaypointManagerHost& host) {
    if (!m_waypoints) return false;
    Mark mark;
    bool found = false;
    // One more than the reach, so the first mark within reach is taken and later ones must be
    // strictly nearer.
    int nearest = kMarkReach + 1;
    for (const ShownMark& s : ShownMarks()) {
        const int off = std::max(std::abs(s.at.x - x), std::abs(s.at.y - y));
        if (off > kMarkReach || off >= nearest) continue;
        std::lock_guard<std::mutex> lock(m_ringLock);
        // ShownMarks has released the lock, and a reset may have emptied the marks since; the
        // index is therefore tested again and the mark copied.
        if (s.index >= m_marks.size()) continue;
        nearest = off;
        mark = m_marks[s.index];
        found = true;
    }
    if (!found) return false;
    auto dropMark = [this, &mark] {
        std::lock_guard<std::mutex> lock(m_ringLock);
        // Matched by content, as indexes may have shifted while the lock was free.
        std::erase_if(m_marks, [&mark](const Mark& m) {
            return m.record == mark.record && m.time == mark.time &&
                   m.position.lat == mark.position.lat && m.position.lon == mark.position.lon;
        });
    };
    CWaypoints& store = *m_waypoints;
    const int index = WaypointOfMark(mark);
    if (index < 0) {
        dropMark(); // its waypoint was deleted before
        return true;
    }
    // Opened on the picked waypoint without distance references; a go-to request made in it
    // has no chart position to serve here.
    store.m_pickedIndex = index;
    store.m_picked = store.m_positions[index];
    for (CKvrData& ref : store.m_distanceRefs) {
        ref = CKvrData();
        ref.lat = kNoRefPosition;
        ref.depth = kNoRefPosition;
    }
    store.m_gotoRequest = 0;
    store.m_metricDistance = m_metric ? 1 : 0;
    store.m_openOnPicked = 1;
    // Runs without m_ringLock, so pings can still be added meanwhile.
    store.RunManager(host);
    store.m_openOnPicked = 0;
    store.m_gotoRequest = 0;
    // Looked up again by position, since the manager may have changed the list. A waypoint moved
    // further than kSamePlace also counts as gone.
    if (WaypointOfMark(mark) < 0) dropMark();
    return true;
}
