// The sonar lab's painting passes kept in sonar_lab_draw_map.cpp: the mini map of the track and
// the waypoint markers above the echogram. Called by CSonarLab::Draw only.
#pragma once

class CDC;
class CSonarLab;

namespace sonarlabdraw {

//! The mini map in the rightmost 160 pixels of a client `width` x `height`: background map,
//! waypoints around the track, the track with its visible run and end squares.
void DrawMiniMap(CSonarLab& lab, CDC& dc, int width, int height);
//! The markers of the on-track waypoints whose ping lies near the shown columns.
void DrawWaypointMarkers(CSonarLab& lab, CDC& dc);

} // namespace sonarlabdraw
