/*
 * Draws the listed waypoints by projecting them with the caller's pixelOf, fetching their names
 * from the store and letting attr, aux1 and aux2 choose between text, icon and line symbol, whose
 * shapes come from helpers such as FlagPath.
 */
#include "render/waypoint_marks.h"

#include "render/chart_overlays.h"
#include "waypoints/waypoints.h"

namespace overlay {

void DrawWaypointMarks(CDC& dc, const CWaypoints& store, const std::vector<int>& indexes,
                       const std::function<IntPoint(const CKvrData&)>& pixelOf) {
    const int previousMode = dc.SetBkMode(TRANSPARENT);
    for (const int index : indexes) {
        // Checked before the cast, since a negative index would become a huge std::size_t.
        if (index < 0 || index >= store.m_positions.GetSize()) continue;
        const CKvrData& w = store.m_positions[static_cast<std::size_t>(index)];
        const IntPoint p = pixelOf(w);
        const QString name = store.Name(index);
        if (w.attr == 2) {
            IntRect box = NameOnlyBox(p, dc.GetTextExtent(name));
            dc.DrawText(name, box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
            continue;
        }
        // Pairs outside the branches below, such as set 0 with number 3 or set 6, draw no mark,
        // yet the name is still written when attr is 0.
        const int set = static_cast<int>(w.aux1);
        const int number = static_cast<int>(w.aux2);
        if (set >= 1 && set <= 5) {
            store.DrawIcon(dc, p, set, number);
        } else if (set == 0 && number == 0) {
            const std::vector<IntPoint> flag = FlagPath(p);
            dc.Polyline(flag.data(), static_cast<int>(flag.size()));
        } else if (set == 0 && number == 1) {
            for (const Segment& seg : BoldCross(p)) {
                dc.MoveTo(seg.from.x, seg.from.y);
                dc.LineTo(seg.to.x, seg.to.y);
            }
        } else if (set == 0 && number == 2) {
            for (const auto& diamond : DoubleDiamond(p))
                dc.Polyline(diamond.data(), static_cast<int>(diamond.size()));
        }
        if (w.attr == 0) {
            IntRect box = NameBesideMark(p, set, number);
            dc.DrawText(name, box, DT_SINGLELINE | DT_LEFT);
        }
    }
    dc.SetBkMode(previousMode);
}

} // namespace overlay
