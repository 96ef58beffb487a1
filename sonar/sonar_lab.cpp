/*
 * Keeps the state of the window over a channel's pings and changes it from mouse, zoom and sync
 * input. Image column x stands for ping m_firstPing + x and row y for depth m_topDepth + y *
 * m_metresPerPixel; the pointer methods convert through these two formulas. InitAfterOpen needs
 * the pings loaded, and SetAreaWidth and OnHeightChanged supply the sizes the hit tests compare
 * with. A press stores the starting state, moves work from it, and the release ends the gesture or
 * acts as a click. Depth edits change aux1 of a ping and call NoteDepthsChanged.
 */
#include "sonar/sonar_lab.h"

#include "platform/archive.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "sonar/side_scan_math.h"
#include "sonar/sonar_lab_parts.h"
#include "waypoints/waypoints.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Profile section of the three settings. Another text here would make stored values unreachable,
// and the defaults 50, 50 and 1 would be read instead.
const QString kSection = QStringLiteral("Version 1.0");

} // namespace

CSonarLab::CSonarLab(platform::Profile* profile, platform::Clock* clock)
    : m_profile(profile ? profile : &platform::Profile::App()),
      m_clock(clock ? clock : &platform::Clock::System()) {
    // Needs m_profile, which the initialiser list has set by now.
    LoadSaveSettings(true);
}

CSonarLab::~CSonarLab() = default;

void CSonarLab::LoadSaveSettings(bool load) {
    const QString sensitivity = QStringLiteral("SonarLabSensitivity");
    const QString contrast = QStringLiteral("SonarLabContrast");
    const QString miniMap = QStringLiteral("SonarLabShowMiniMap");
    if (load) {
        m_sensitivity = m_profile->GetProfileInt(kSection, sensitivity, 50);
        m_contrast = m_profile->GetProfileInt(kSection, contrast, 50);
        const int shown = m_profile->GetProfileInt(kSection, miniMap, 1);
        // Only a stored 1 switches the mini map on; 0, 2 or another number counts as off and is
        // noted below as 0.
        m_miniMapAtOpen = shown == 1;
        // As read, so that a save writes only what this copy changed since (another running
        // copy keeps its own changes of the others).
        m_profile->NoteLoaded(kSection, sensitivity, m_sensitivity);
        m_profile->NoteLoaded(kSection, contrast, m_contrast);
        m_profile->NoteLoaded(kSection, miniMap, m_miniMapAtOpen ? 1 : 0);
    } else {
        m_profile->WriteIfChanged(kSection, sensitivity, m_sensitivity);
        m_profile->WriteIfChanged(kSection, contrast, m_contrast);
        m_profile->WriteIfChanged(kSection, miniMap, m_miniMapAtOpen ? 1 : 0);
    }
}

// The search starts at index 1, so the text at the very start of the path does not count; a miss
// gives -1.
bool CSonarLab::IsChannel004() const { return m_path.indexOf(QStringLiteral("004."), 1) > 0; }

void CSonarLab::InitAfterOpen(const CColorScale* palette, CWaypoints* store) {
    m_palette = palette;
    m_lowFrequency = m_frequencyKHz <= 250;
    m_waypoints = store;
    m_autoScale = 1;
    m_playing = m_drawing = m_dragging = m_manualDraw = m_edited = m_hasTrack = 0;
    m_showOriginal = m_showUpdated = 1;

    // The bounds start inside out, so the first positioned ping replaces all four.
    double maxLat = -90.0, minLat = 90.0, maxLon = -180.0, minLon = 180.0;
    int positioned = 0;
    for (const CKvrData& p : m_pings) {
        if (p.lat == kNoPosition) continue;
        ++positioned;
        maxLat = std::max(maxLat, p.lat);
        minLat = std::min(minLat, p.lat);
        maxLon = std::max(maxLon, p.lon);
        minLon = std::min(minLon, p.lon);
    }
    // One position spans no track: m_hasTrack stays 0 and no waypoints are collected.
    if (positioned < 2) return;
    m_hasTrack = 1;
    // For the measurement the centre is temporarily the north-west corner, so the local
    // coordinates of the south-east corner are the track's extent. The height is kept in attr and
    // the width in quality.
    m_mapCentre = CKvrData();
    m_mapCentre.lat = maxLat;
    m_mapCentre.lon = minLon;
    CKvrData southEast = m_mapCentre;
    southEast.lat = minLat;
    southEast.lon = maxLon;
    const IntPoint extent = sidescan::LatLonToLocal(southEast, m_mapCentre, 1.0);
    m_mapCentre.attr = std::abs(extent.y);
    m_mapCentre.quality = std::abs(extent.x);
    // The longer side is fitted to 140 pixels: a track of 700 by 300 metres gets 140 / 700 = 0.2
    // pixels per metre.
    const int larger = std::max(m_mapCentre.attr, m_mapCentre.quality);
    // A track without extent (all pings at one place) gets one pixel per metre.
    m_miniScale = larger > 0 ? 140.0 / larger : 1.0;
    // The true centre may replace the corner only now that the extent has been measured from it.
    // CollectTrackWaypoints needs both the centre and the scale.
    m_mapCentre.lat = (maxLat + minLat) / 2.0;
    m_mapCentre.lon = (maxLon + minLon) / 2.0;
    CollectTrackWaypoints();
}

// Rebuilds m_trackWaypoints in two runs: first the m_offTrackCount entries away from the track
// (quality 1), then those on it (quality 0, attr the index of the nearest ping). Other methods
// rely on this order to tell them apart.
void CSonarLab::CollectTrackWaypoints() {
    m_trackWaypoints.RemoveAll();
    m_offTrackCount = 0;
    if (!m_waypoints) return;
    // The search radius is 80 mini-map pixels turned into metres, at 0.2 pixels per metre 400. A
    // scale above 80 truncates it to 0, and the list stays empty.
    const int range = static_cast<int>(80.0 / m_miniScale);
    if (range <= 0) return;
    m_waypoints->CollectAround(m_mapCentre, range);
    for (int index : m_waypoints->m_visible)
        if (index >= 0 && index < m_waypoints->m_positions.GetSize())
            m_trackWaypoints.Add(m_waypoints->m_positions[index]);

    CKvrDataArray off, on;
    for (CKvrData w : m_trackWaypoints) {
        int64_t best = 20000;
        int bestPing = -1;
        for (int i = 0; i < m_pingCount; ++i) {
            if (m_pings[i].lat == kNoPosition) continue;
            // Scale 10 gives tenths of a metre. A waypoint is on the track when its nearest
            // accepted ping is at most 25 units away: (15, 20) gives 225 + 400 = 625, below 626.
            // Pings more than 20 units off in x are skipped first, and of equally near pings the
            // earliest wins.
            const IntPoint d = sidescan::LatLonToLocal(m_pings[i], w, 10.0);
            if (std::abs(d.x) > 20) continue;
            const int64_t r = int64_t(d.x) * d.x + int64_t(d.y) * d.y;
            if (r < best) {
                best = r;
                bestPing = i;
            }
        }
        if (bestPing >= 0 && best < 626) {
            w.attr = bestPing;
            w.quality = 0;
            on.Add(w);
        } else {
            w.quality = 1;
            off.Add(w);
        }
    }
    // Taken before the on-track entries are appended, since it marks where they begin.
    m_offTrackCount = off.GetSize();
    m_trackWaypoints = off;
    for (const CKvrData& w : on) m_trackWaypoints.Add(w);
}

void CSonarLab::ClampTop() {
    if (m_topDepth < 0.0) m_topDepth = 0.0;
}

// The lower limit must come last: with 300 pings in a width of 500 the upper limit is -200, and 0
// has to win.
void CSonarLab::ClampFirstPing() {
    m_firstPing = std::min(m_firstPing, m_pingCount - m_areaWidth);
    m_firstPing = std::max(m_firstPing, 0);
}

void CSonarLab::SetAreaWidth(int width) {
    m_areaWidth = std::max(0, width);
    m_allFit = m_pingCount <= m_areaWidth;
    // Near the end fewer pings than columns remain: 1000 pings from ping 900 on fill 100 columns
    // of a 300 wide area.
    m_visibleCount = std::max(0, std::min(m_areaWidth, m_pingCount - m_firstPing));
}

// Returns true when the press starts a gesture. The position is stored even for a press not taken,
// because OnLButtonUp compares the release with it to recognise a click.
bool CSonarLab::OnLButtonDown(int x, int y, bool ctrl) {
    if (!HasData()) return false;
    m_pressX = x;
    m_pressY = y;
    const int stripTop = m_imageHeight - m_scrollBarHeight;
    if (!m_allFit && y > stripTop && std::abs(x - m_thumbX) < 10) {
        m_thumbDragging = 1;
    } else if (y < stripTop && x < m_visibleCount) {
        // Ctrl drags the image even in drawing mode. A stroke returns early, so it neither stores
        // the window position nor stops playback.
        if (m_manualDraw && !ctrl) {
            m_drawing = 1;
            m_lastX = x;
            m_lastY = y;
            return true;
        }
        m_dragging = 1;
    } else {
        return false;
    }
    m_pressFirstPing = m_firstPing;
    m_pressTopDepth = m_topDepth;
    m_pressThumbX = m_thumbX;
    m_playing = 0;
    return true;
}

// Draws from the previous pointer position to this one. Returns true when the pointer has left the
// visible pings on the right, which ends the stroke.
bool CSonarLab::DrawTo(int x, int y) {
    if (x > m_visibleCount) {
        m_drawing = 0;
        return true;
    }
    int p1 = m_firstPing + m_lastX;
    double d1 = m_topDepth + m_lastY * m_metresPerPixel;
    int p2 = m_firstPing + x;
    double d2 = m_topDepth + y * m_metresPerPixel;
    // A stroke to the left is turned round, each depth moving with its ping, so that the loop can
    // run upwards.
    if (p1 > p2) {
        std::swap(p1, p2);
        std::swap(d1, d2);
    }
    p2 = std::min(p2, m_pingCount - 1);
    if (p1 >= 0 && p1 <= p2) {
        if (p1 == p2) {
            m_pings[p1].aux1 = d1;
        } else {
            // Fills the pings a fast pointer skipped by linear interpolation: from ping 10 at 2.0
            // m to ping 14 at 4.0 m they get 2.0, 2.5, 3.0, 3.5 and 4.0. Equal ends are handled
            // above, as they would divide by zero.
            for (int k = 0; k <= p2 - p1; ++k)
                m_pings[p1 + k].aux1 = d1 + (d2 - d1) * k / (p2 - p1);
        }
        m_edited = 1;
        NoteDepthsChanged();
    }
    m_lastX = x;
    m_lastY = y;
    return false;
}

// Works from the state stored at the press, not from the previous move, so rounding does not add
// up during a drag.
void CSonarLab::DragTo(int x, int y) {
    if (m_thumbDragging) {
        const int divisor = m_areaWidth - m_scrollBarHeight - 40;
        if (divisor <= 0) return;
        // Scales thumb travel to pings, in 64 bits so that the product cannot overflow. With an
        // area of 1000, a bar of 16 and 5000 pings, 236 pixels move 236 * 4000 / 944 = 1000 pings.
        m_firstPing = m_pressFirstPing + static_cast<int>(int64_t(x - m_pressX) *
                                                          (m_pingCount - m_areaWidth) / divisor);
    } else if (m_dragging) {
        // The image follows the pointer: dragging down lowers the top depth, dragging right shows
        // earlier pings.
        m_topDepth = m_pressTopDepth - (y - m_pressY) * m_metresPerPixel;
        ClampTop();
        if (!m_allFit) m_firstPing = m_pressFirstPing + m_pressX - x;
    } else {
        return;
    }
    ClampFirstPing();
}

// Ends the gesture; a release that ended none and lies within 10 pixels of the press counts as a
// click on the scroll bar strip. The square at its right end toggles playback, and a click on
// either side of the thumb pages, but not during playback.
bool CSonarLab::OnLButtonUp(int x, int y) {
    const bool wasDrag = m_thumbDragging || m_dragging || m_drawing;
    m_thumbDragging = m_dragging = m_drawing = 0;
    if (wasDrag) return false;
    if (std::abs(x - m_pressX) > 10 || std::abs(y - m_pressY) > 10) return false;
    if (y <= m_imageHeight - m_scrollBarHeight) return false;
    const int square = m_areaWidth - m_scrollBarHeight;
    if (x > square && x < m_areaWidth) {
        m_playing = !m_playing;
    } else if (!m_playing) {
        if (x < m_thumbX)
            PageScroll(false);
        else if (x > m_thumbX && x <= square)
            PageScroll(true);
    }
    return false;
}

void CSonarLab::Zoom(bool in) {
    m_metresPerPixel = in ? m_metresPerPixel / 1.25 : m_metresPerPixel * 1.25;
}

void CSonarLab::ZoomAt(bool in, int x, int y) {
    if (x >= m_visibleCount) return;
    const double old = m_metresPerPixel;
    Zoom(in);
    // Keeps the depth under row y in place. At 0.05 m a row and top 0, row 200 shows 10 m; zoomed
    // in to 0.04 the top becomes 10 - 8 = 2 m. Where the clamp to 0 applies, the depth does move.
    m_topDepth = old * y + m_topDepth - y * m_metresPerPixel;
    ClampTop();
}

void CSonarLab::ZoomToPoint(int x, int y) {
    if (x >= m_visibleCount || y <= 0) return;
    // Moves the top to 0 and leaves the depth under y on its row: row 100 at 0.05 m with top 5
    // shows 10 m, so the scale becomes 0.1.
    m_metresPerPixel = (y * m_metresPerPixel + m_topDepth) / y;
    m_topDepth = 0.0;
}

void CSonarLab::PageScroll(bool forward) {
    // A page is four fifths of the width, so a fifth of the old pings stays in view: 400 of 500
    // columns.
    const int step = 4 * m_areaWidth / 5;
    if (forward)
        m_firstPing = std::min(m_firstPing + step, std::max(0, m_pingCount - m_areaWidth));
    else
        m_firstPing = std::max(0, m_firstPing - step);
}

void CSonarLab::OnHeightChanged(int newHeight) {
    if (newHeight == 0) return;
    // Keeps the depth span shown: 400 rows at 0.05 m are 20 m, and 800 rows then get 0.025 m each.
    // The first height has no predecessor and leaves the scale alone; a height of 0 is ignored, so
    // the last real one remains for comparison.
    if (m_imageHeight > 0) m_metresPerPixel *= static_cast<double>(m_imageHeight) / newHeight;
    m_imageHeight = newHeight;
}

bool CSonarLab::AddWaypointAtColumn(CKvrData& out, int x) {
    const int p = m_firstPing + x;
    if (x < 0 || p >= m_pingCount || x >= m_visibleCount) return false;
    int found = -1;
    if (m_pings[p].lat != kNoPosition) found = p;
    // Widens the search one ping at a time on both sides; at equal distance the left one wins.
    // Without a position within 14 pings, `out` is left untouched.
    for (int d = 1; found < 0 && d <= 14; ++d) {
        if (p - d >= 0 && m_pings[p - d].lat != kNoPosition)
            found = p - d;
        else if (p + d < m_pingCount && m_pings[p + d].lat != kNoPosition)
            found = p + d;
    }
    if (found < 0) return false;
    const CKvrData& ping = m_pings[found];
    out = CKvrData();
    out.lat = ping.lat;
    out.lon = ping.lon;
    // The recorded depth is preferred; the current one stands in for a ping recorded without
    // depth.
    out.depth = ping.depth == kNoDepth ? ping.aux1 : ping.depth;
    out.attr = found;
    out.quality = 0;
    // Appending keeps the on-track entries behind the off-track ones, so m_offTrackCount stays
    // right.
    m_trackWaypoints.Add(out);
    return true;
}

// Needs m_waypoints set and a valid entry; OnLButtonDblClk checks both.
void CSonarLab::OpenManagerOn(int entry) {
    m_waypoints->m_openOnPicked = 1;
    m_waypoints->m_metricDistance = m_metric;
    m_waypoints->m_gotoRequest = 0;
    if (m_managerHost)
        m_waypoints->RunManager(*m_managerHost);
    else
        m_waypoints->RunManager(m_waypoints->Host());
    // The user may have changed the store in the manager, so the entry is looked up again and
    // dropped when it no longer matches. The count is lowered before the removal if the entry was
    // off the track, or the boundary would shift by one.
    if (!m_waypoints->HitTest(m_trackWaypoints[entry], 1)) {
        if (entry < m_offTrackCount) --m_offTrackCount;
        m_trackWaypoints.RemoveAt(entry);
    }
}

int CSonarLab::OnLButtonDblClk(int x, int y, bool alt) {
    if (!HasData()) return 0;
    if (x <= m_visibleCount) {
        if (y < 32 && m_waypoints && m_trackWaypoints.GetSize() > m_offTrackCount) {
            for (int e = m_offTrackCount; e < m_trackWaypoints.GetSize(); ++e) {
                // Only on-track entries have a ping in attr, hence a column: ping 1200 with first
                // ping 1000 is at 200. Only the first entry within 15 columns is tried; if the
                // store does not know it, the click zooms.
                if (std::abs(x - (m_trackWaypoints[e].attr - m_firstPing)) > 15) continue;
                if (m_waypoints->HitTest(m_trackWaypoints[e], 1)) {
                    OpenManagerOn(e);
                    return 1;
                }
                break;
            }
        }
        const double depth = m_topDepth + y * m_metresPerPixel;
        if (m_imageHeight > 0 && depth > 0.0) {
            m_metresPerPixel = depth / m_imageHeight;
            m_topDepth = 0.0;
        }
        return 0;
    }
    if (!m_waypoints || !m_hasTrack || !m_miniMapAtOpen || x <= m_miniCentreX - 70) return 0;
    int best = -1;
    // Squared distance in mini-map pixels: a waypoint must be less than 5 pixels from the click,
    // and the nearest one wins.
    int64_t bestD = 25;
    for (int e = 0; e < m_trackWaypoints.GetSize(); ++e) {
        const IntPoint d = sidescan::LatLonToLocal(m_trackWaypoints[e], m_mapCentre, m_miniScale);
        const int64_t dx = m_miniCentreX + d.x - x, dy = m_miniCentreY + d.y - y;
        if (dx * dx + dy * dy < bestD) {
            bestD = dx * dx + dy * dy;
            best = e;
        }
    }
    if (best < 0 || !m_waypoints->HitTest(m_trackWaypoints[best], 1)) return 0;
    if (alt) {
        // Off-track entries have no ping index in attr, so there is nothing to centre on.
        if (best >= m_offTrackCount)
            m_firstPing = std::max(0, m_trackWaypoints[best].attr - m_areaWidth / 2);
        return 0;
    }
    OpenManagerOn(best);
    return 1;
}

void CSonarLab::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The undo snapshot of a large channel, taken after each depth tool: room for it at
        // once and the depths put in place a block at a time, not value by value.
        const int n = m_pings.GetSize();
        ar.WriteValue<int32_t>(n);
        constexpr int kPerRoom = static_cast<int>(CArchive::kRoomLimit / sizeof(double));
        ar.ReserveAhead(static_cast<std::size_t>(n) * sizeof(double));
        for (int i = 0; i < n;) {
            const int m = std::min(kPerRoom, n - i);
            uint8_t* at = ar.WriteRoom(static_cast<std::size_t>(m) * sizeof(double));
            for (int k = 0; k < m; ++k, at += sizeof(double))
                CArchive::PutValue<double>(at, m_pings[i + k].aux1);
            i += m;
        }
    } else {
        const int32_t count = ar.ReadInt32();
        // The snapshot's count is limited to the pings present, so a negative or larger count
        // cannot index outside the array.
        const int n = std::min<int>(std::max<int32_t>(count, 0), m_pings.GetSize());
        // A depth this window showed as read, which a save has since replaced by the file's
        // (TakeDepthsOnDisk), comes back as the file's: only this window's own edits are taken
        // back or done again.
        auto taken = m_takenFromDisk.begin();
        for (int i = 0; i < n; ++i) {
            double depth = ar.ReadValue<double>();
            bool replaced = false;
            // Both lists run in ping order, so one iterator passes through once. It consumes all
            // entries of ping i, but only the first match counts. With 3.0 shown and 3.5 on disk,
            // a snapshot's 3.0 becomes 3.5, while an edit to 4.0 stays.
            for (; taken != m_takenFromDisk.end() && taken->ping <= i; ++taken)
                if (!replaced && taken->ping == i && sonarlab::SameBits(taken->shown, depth)) {
                    depth = taken->disk;
                    replaced = true;
                }
            m_pings[i].aux1 = depth;
        }
        NoteDepthsChanged();
    }
}

// The position is the window's right edge as a fraction of the channel, so it also fits a window
// with another ping count: (400 + 100) / 1000 = 0.5. The float travels as its raw bits, which
// OnSyncMessage copies back.
uint32_t CSonarLab::SyncPosition() const {
    const float f = m_pingCount > 0
                        ? static_cast<float>(m_firstPing + m_visibleCount) / m_pingCount
                        : 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

bool CSonarLab::OnSyncMessage(uint32_t wParam, uint32_t lParam) {
    // Ignores this window's own announcement and ids whose upper 16 bits differ from its own.
    if (lParam == m_syncId || (lParam >> 16) != (m_syncId >> 16) || !HasData()) return false;
    float f;
    std::memcpy(&f, &wParam, sizeof f);
    if (!std::isfinite(f)) return false;
    const double scaled = std::trunc(static_cast<double>(m_pingCount) * f);
    // Limited before the conversion, because casting a double outside the range of int is
    // undefined.
    const int a = static_cast<int>(std::clamp(scaled, -1e9, 1e9));
    const int oldFirst = m_firstPing, oldMarker = m_syncMarker;
    // The received position is the right edge: 0.5 of 2000 pings is 1000, and with 300 visible the
    // first ping is 700. An edge at 100 would need first ping -200, so the window stays at 0 and
    // m_syncMarker keeps the 100; otherwise the marker is -1.
    m_firstPing = std::min(a - m_visibleCount, m_pingCount);
    if (m_firstPing < 0) {
        m_firstPing = 0;
        m_syncMarker = a;
    } else {
        m_syncMarker = -1;
    }
    if (m_firstPing == oldFirst && m_syncMarker == oldMarker) return false;
    m_syncPending = 1;
    return true;
}

platform::Prompts& CSonarLab::Prompts() {
    return m_prompts ? *m_prompts : platform::Prompts::Default();
}
