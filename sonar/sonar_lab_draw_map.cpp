// The sonar lab's mini map (background map, waypoints around the track, the track) and the
// waypoint markers above its echogram. Colours are COLORREF values (0x00BBGGRR).
#include "sonar/sonar_lab.h"

#include "layers/bkg_map.h"
#include "platform/dc.h"
#include "platform/ui_text.h"
#include "sonar/side_scan_math.h"
#include "sonar/sonar_lab_draw_parts.h"
#include "waypoints/waypoints.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr COLORREF kOffTrack = RGB(255, 128, 0);  // orange
constexpr COLORREF kOnTrack = RGB(128, 128, 255); // light blue
constexpr COLORREF kVisibleRun = RGB(0, 0, 255);  // blue
constexpr COLORREF kFirstSquare = RGB(255, 0, 0);
constexpr COLORREF kLastSquare = RGB(0, 255, 0);
//! Consecutive pings without a position that the track still joins over.
constexpr int kLongestJoinedGap = 30;

//! A stored double as int, truncated; values no int holds (and NaN) give 0.
int TruncToInt(double v) {
    if (!(v > -2.0e9 && v < 2.0e9)) return 0;
    return static_cast<int>(v);
}

IntPoint MiniPixel(const CSonarLab& lab, const CKvrData& p) {
    const IntPoint d = sidescan::LatLonToLocal(p, lab.m_mapCentre, lab.m_miniScale);
    return {lab.m_miniCentreX + d.x, lab.m_miniCentreY + d.y};
}

void Circles(const CSonarLab& lab, CDC& dc, int from, int to, COLORREF colour) {
    CBrush brush(colour);
    CBrush* old = dc.SelectObject(&brush);
    for (int e = from; e < to; ++e) {
        const IntPoint p = MiniPixel(lab, lab.m_trackWaypoints[e]);
        dc.Ellipse(p.x - 5, p.y - 5, p.x + 6, p.y + 6);
    }
    dc.SelectObject(old);
}

//! The background map of the mini map, or the report of its error (shown after the paint).
void DrawBackground(CSonarLab& lab, CDC& dc, int width, int height) {
    CBkgMap* map = lab.m_bkgMap;
    if (!map || !map->m_loaded) return;
    QImage image(160, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return;
    image.fill(0xFFFFFFFFu);
    CDC back(image);
    QString message;
    if (map->m_loadError) {
        map->m_loadError = 0;
        message = uilang::Text("Map load error: Please check internet\r\nconnection and "
                               "firewall settings (%1)")
                      .arg(map->m_loadErrorCode.load());
    } else if (map->m_drawError) {
        map->m_drawError = 0;
        message = uilang::Text("Drawing error: %1").arg(map->m_drawErrorCode);
    }
    if (!message.isEmpty()) {
        // Shown once: the background goes off and the mini map is drawn on white.
        lab.m_paintMessage = message;
        map->m_loaded = 0;
        map->m_layerSwitchedOff = 1;
        map->m_errorShown = 1;
    } else {
        const double scale = lab.m_miniScale;
        const CKvrData northWest =
            sidescan::LocalToLatLon(lab.m_mapCentre, -80, -(height / 2), scale);
        const CKvrData southEast = sidescan::LocalToLatLon(lab.m_mapCentre, 80, height / 2, scale);
        const int range = TruncToInt(120.0 / scale + 0.5);
        map->DrawNorthUp(back, northWest, southEast, 160, height, 0, range, 1);
    }
    dc.BitBlt(width - 160, 0, 160, height, image, 0, 0);
}

//! The positioned pings in file order; the visible ones with the blue pen, the others with the
//! surface's default pen; a gap of more than 30 unpositioned pings lifts the pen.
void DrawTrack(const CSonarLab& lab, CDC& dc) {
    CPen visible(PS_SOLID, 3, kVisibleRun);
    CPen* const plain = dc.StockBlackPen();
    CPen* const old = dc.GetCurrentPen();
    const int firstVisible = lab.m_firstPing, endVisible = lab.m_firstPing + lab.m_visibleCount;
    // Joined points go out as one polyline per pen and piece of line.
    std::vector<IntPoint> run;
    CPen* runPen = plain;
    const auto flush = [&] {
        if (run.size() >= 2) {
            dc.SelectObject(runPen);
            dc.Polyline(run.data(), static_cast<int>(run.size()));
        }
        run.clear();
    };
    bool started = false;
    int gap = 0;
    IntPoint last{};
    for (int i = 0; i < lab.m_pingCount; ++i) {
        const CKvrData& ping = lab.m_pings[i];
        if (ping.lat == CSonarLab::kNoPosition) {
            ++gap;
            continue;
        }
        const IntPoint p = MiniPixel(lab, ping);
        CPen* const pen = i >= firstVisible && i < endVisible ? &visible : plain;
        if (!started || gap > kLongestJoinedGap) {
            flush();
            run.push_back(p);
            runPen = pen;
            if (!started) dc.FillSolidRect(p.x - 5, p.y - 5, 10, 10, kFirstSquare);
            started = true;
        } else {
            if (pen != runPen) {
                // The line goes on from the last point with the other pen.
                const IntPoint from = run.back();
                flush();
                run.push_back(from);
                runPen = pen;
            }
            run.push_back(p);
        }
        gap = 0;
        last = p;
    }
    flush();
    dc.SelectObject(old);
    if (started) dc.FillSolidRect(last.x - 5, last.y - 5, 10, 10, kLastSquare);
}

void Flag(CDC& dc, int x, int y) {
    static constexpr IntPoint kFlag[] = {{-1, 0}, {1, 0},   {0, 2},    {-2, 0},   {0, -2}, {2, 0},
                                         {0, 2},  {0, -20}, {10, -20}, {10, -10}, {0, -10}};
    IntPoint points[std::size(kFlag)];
    for (size_t i = 0; i < std::size(kFlag); ++i) points[i] = {x + kFlag[i].x, y + kFlag[i].y};
    dc.Polyline(points, static_cast<int>(std::size(points)));
}

void Cross(CDC& dc, int x, int y) {
    for (int d = -1; d <= 1; ++d) {
        dc.MoveTo(x + d, y - 5);
        dc.LineTo(x + d, y + 6);
    }
    for (int d = -1; d <= 1; ++d) {
        dc.MoveTo(x - 5, y + d);
        dc.LineTo(x + 6, y + d);
    }
}

void Diamond(CDC& dc, int x, int y) {
    for (const int r : {8, 6}) {
        const IntPoint points[] = {{x - r, y}, {x, y - r}, {x + r, y}, {x, y + r}, {x - r, y}};
        dc.Polyline(points, 5);
    }
}

} // namespace

namespace sonarlabdraw {

void DrawMiniMap(CSonarLab& lab, CDC& dc, int width, int height) {
    lab.m_miniCentreX = width - 80;
    lab.m_miniCentreY = height / 2;
    // The track fits 140 pixels wide and 20 pixels less than the height; an axis without
    // extent does not limit the scale, and a track without any keeps the one it has.
    const double eastWest = static_cast<uint32_t>(lab.m_mapCentre.quality);
    const double northSouth = static_cast<uint32_t>(lab.m_mapCentre.attr);
    double scale = std::numeric_limits<double>::infinity();
    if (eastWest > 0) scale = 140.0 / eastWest;
    if (northSouth > 0 && height > 20) scale = std::min(scale, (height - 20) / northSouth);
    if (std::isfinite(scale) && scale > 0) lab.m_miniScale = scale;

    DrawBackground(lab, dc, width, height);
    Circles(lab, dc, 0, lab.m_offTrackCount, kOffTrack);
    DrawTrack(lab, dc);
    Circles(lab, dc, lab.m_offTrackCount, lab.m_trackWaypoints.GetSize(), kOnTrack);
}

void DrawWaypointMarkers(CSonarLab& lab, CDC& dc) {
    CWaypoints* store = lab.m_waypoints;
    if (!store) return;
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    for (int e = lab.m_offTrackCount; e < lab.m_trackWaypoints.GetSize(); ++e) {
        const CKvrData& entry = lab.m_trackWaypoints[e];
        const int x = entry.attr - lab.m_firstPing, y = 16;
        if (x < -15 || x >= lab.m_visibleCount + 16) continue;
        // A waypoint no longer in the store has no marker.
        if (!store->HitTest(entry, 1)) continue;
        const int index = store->m_pickedIndex;
        const CKvrData& record = store->m_positions[static_cast<size_t>(index)];
        const int style = record.attr;
        const int iconSet = TruncToInt(record.aux1), icon = TruncToInt(record.aux2);
        const QString name = store->Name(index);
        if (style == 2) {
            const IntSize extent = dc.GetTextExtent(name);
            IntRect box{x - extent.cx / 2 - 2, y - extent.cy / 2 - 2, x + extent.cx / 2 + 2,
                        y + extent.cy / 2 + 2};
            dc.DrawText(name, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            continue;
        }
        IntRect nameBox{x + 10, y, x + 300, y + 20};
        if (iconSet != 0) {
            store->DrawIcon(dc, IntPoint{x, y}, iconSet, icon);
            nameBox = IntRect{x + 15, y + 5, x + 300, y + 25};
        } else if (icon == 0) {
            Flag(dc, x, y);
            nameBox = IntRect{x + 4, y, x + 300, y + 20};
        } else if (icon == 1) {
            Cross(dc, x, y);
        } else if (icon == 2) {
            Diamond(dc, x, y);
        }
        if (style == 0) dc.DrawText(name, nameBox, DT_LEFT | DT_SINGLELINE);
    }
    dc.SetBkMode(oldMode);
}

} // namespace sonarlabdraw
