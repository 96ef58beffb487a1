// The waypoints of a plan as the chart and the sounding editor draw them: icons, symbols and
// names by each waypoint's label mode, at the pixels the caller's projection gives.
#pragma once

#include "app/records.h"
#include "platform/dc.h"
#include "platform/types.h"

#include <functional>
#include <vector>

class CWaypoints;

namespace overlay {

//! Draws the waypoints `indexes` of `store` with the DC's current pen and font, texts on a
//! transparent background: label mode 2 the name alone, centred on the point; other modes the
//! icon (sets 1 to 5) or symbol (set 0: flag, bold cross, double diamond), and for mode 0 the
//! name beside it. Indexes outside the store are passed over.
void DrawWaypointMarks(CDC& dc, const CWaypoints& store, const std::vector<int>& indexes,
                       const std::function<IntPoint(const CKvrData&)>& pixelOf);

} // namespace overlay
