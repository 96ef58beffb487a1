// The layout of a depth profile frame (mode 3): the plot rectangle, the two axis tables with
// their tick positions and labels, the class of a sample and its screen point. The drawing pass
// that uses them is built on top of these.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

struct BRVScene;

namespace scenovar {

//! The plot rectangle in pixels, y growing upward; the top edge is the water line.
struct ProfilePlot {
    double left = 0, right = 0, bottom = 0, top = 0;
};
//! From the viewport: W = 2 trunc(w / 2), H = 2 trunc(h / 2); L 0.04 W, R 0.96 W, B 0.15 H, T 0.92 H.
ProfilePlot ProfilePlotRect(int width, int height);

//! One row of an axis table: the axis maximum and the ticks including both ends.
struct ProfileAxisRow {
    int maximum = 0, ticks = 0;
};
//! The first row whose maximum reaches the value, else the last.
ProfileAxisRow ProfileDistanceRow(double length);
ProfileAxisRow ProfileDepthRow(double depth);

//! A tick: its position along the axis (x for distance, y for depth) and its label value.
struct ProfileTick {
    int position = 0;
    int label = 0;
};
//! Ticks of the distance axis along the bottom edge: x = trunc(L + j (R - L) / (ticks - 1)).
std::vector<ProfileTick> ProfileDistanceTicks(const ProfilePlot& plot, double length);
//! Ticks of the depth axes: y = trunc(T - j (T - B) / (ticks - 1)), 0 at the water line.
std::vector<ProfileTick> ProfileDepthTicks(const ProfilePlot& plot, double depth);

//! 2 for land (negative depth) and water outside the other classes, 0 at or above the hazard
//! depth, 1 inside the highlight range.
int ProfileSampleClass(double depth, double hazardDepth, double highlightFrom, double highlightTo);

//! The screen point of a sample (distance d, depth z) of a profile of `length` whose depth axis
//! shows `depth`: x = L + d (R - L) / length, y = max(B, T - z k), k = (T - B) / axis maximum.
void ProfileSamplePoint(const ProfilePlot& plot, double length, double depth, double d, double z,
                        double* x, double* y);

// -- the drawing ----------------------------------------------------------------------------------

//! Profile frames drawn since the process started; the water line's phase (one for the library).
extern std::atomic<uint32_t> g_profileFrames;

//! Draws one profile frame when the profile is set (axis depth above 0, length not 0) and
//! finishes it; the frame drawing's busy scope clears the busy flag.
void DrawProfile(BRVScene* scene);
//! Fills samples [first, first + count) of the screen points (x, y pairs) down to the bottom
//! edge in the class colour.
void DrawProfileRun(BRVScene* scene, const float* points, int first, int count, int sampleClass,
                    double bottom);
void DrawProfileDistanceAxis(BRVScene* scene, const ProfilePlot& plot);
//! Without a plot only the depth axis maximum for the scene's axis depth; with one the two
//! depth axes are drawn and 0 returned.
int DrawProfileDepthAxis(BRVScene* scene, const ProfilePlot* plot);
void DrawProfileBoat(BRVScene* scene, bool filled, const ProfilePlot& plot);

//! The runs a profile's sample classes make: first sample, count (widened by the sample before
//! a run that does not start the profile) and class, in drawing order.
struct ProfileRun {
    int first = 0, count = 0, sampleClass = 0;
};
std::vector<ProfileRun> ProfileRuns(const std::vector<int>& classes);

} // namespace scenovar
