/*
 * Turns a square window of the depth grid into a tilted, rotated surface image. SetUpScene samples
 * the window into four blocks of the shared work grid, projects each vertex to the screen and
 * moves vertices onto shore lines. PaintScene reads those same blocks, so it must follow
 * SetUpScene with the same inputs and with the work grid untouched in between. It then classifies
 * the cells and paints them from far to near, so that nearer ones cover those behind.
 * PaintShoreLines goes last, which keeps its lines visible over the whole mesh.
 */
#include "render/render3d.h"

#include "engine/coordinates.h"
#include "platform/recursive_lock.h"
#include "platform/ui_text.h"
#include "platform/unit_symbols.h"
#include "sonar/st_screen_buffer.h"
#include "waypoints/waypoints.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace render3d {

namespace {

// Because this is short of pi, 90 degrees gives a cosine of about 0.0008 instead of 0. Results are
// therefore tested after truncation to whole pixels, or the tilt itself is compared with 90.
constexpr double kRender3dPi314 = 3.14; // the 3D view's angles use 3.14

// Holds the lock, when there is one, for its scope.
class OptionalLock {
public:
    explicit OptionalLock(platform::RecursiveLock* lock) : m_lock(lock) {
        if (m_lock) m_lock->lock();
    }
    ~OptionalLock() {
        if (m_lock) m_lock->unlock();
    }
    // A copy would release the same lock a second time.
    OptionalLock(const OptionalLock&) = delete;
    OptionalLock& operator=(const OptionalLock&) = delete;

private:
    // Borrowed, and null when the caller needs no locking; it must outlive this object.
    platform::RecursiveLock* m_lock;
};

// The four S x S blocks of the work grid.
struct Blocks {
    CMapGrid* g;
    // Offset between the blocks. S must not exceed it, or the blocks would overlap: N = 1001 gives
    // half = 500 and S = 201.
    int half;
    int32_t& X(int a, int i) { return (*g)[a][i]; }
    int32_t& Y(int a, int i) { return (*g)[a][half + i]; }
    int32_t& H(int a, int i) { return (*g)[half + a][i]; }
    int32_t& C(int a, int i) { return (*g)[half + a][half + i]; }
};

// Division rounding toward zero of a possibly negative numerator, as the integer "div".
int Div(int64_t a, int64_t b) {
    // Truncation equals rounding down only for a numerator that is not negative. Callers that need
    // the floor of a negative value first add a multiple of the divisor and subtract the quotient
    // again afterwards.
    return static_cast<int>(a / b);
}

IntPoint ToLocal(double lat, double lon, const CKvrData& o, double s) {
    return coords::LatLonToLocal(lat, lon, o.lat, o.lon, s);
}

// A point in tenths of a sample step, projected at depth d with the "- 0.5" rounding of the
// line points and snapped vertices; relative to the image centre.
struct TenthsProjection {
    const Scene& sc;
    int n;
    // One sample step covers 5 pixels; u and w are tenths of a step from the window centre, hence
    // the division by 10.
    double X(double u, double w) const { return 5.0 * (u * sc.cr / 10.0 - w * sc.sr / 10.0); }
    double Y(double u, double w, double heightAboveMid) const {
        return 5.0 *
               ((w * sc.cr / 10.0 + u * sc.sr / 10.0) * sc.st - heightAboveMid * sc.ct * sc.vs);
    }
};

// Moves the one vertex nearest to (qx, qy) onto that point by overwriting its depth and screen
// position. It has to run after the projection, which would otherwise replace the moved position.
void SnapPoint(Blocks& bl, const Scene& sc, int n, int qx, int qy, int depth) {
    const int S = sc.z.s, W = sc.z.w;
    // Rounds tenths to the nearest sample, also below zero: with n = 1001, qx = -6 gives 10009 /
    // 10 = 1000, so a = -1 and the point is rejected, while qx = -3 gives sample 0.
    const int a = Div(int64_t{qx} + 10 * int64_t{n} + 5, 10) - n;
    const int i = Div(int64_t{qy} + 10 * int64_t{n} + 5, 10) - n;
    if (a < 0 || a >= S || i < 0 || i >= S) return;
    const TenthsProjection pr{sc, n};
    const double u = qx - 10.0 * W, w = qy - 10.0 * W;
    bl.H(a, i) = depth;
    bl.X(a, i) = static_cast<int>(pr.X(u, w) + n - 0.5) - n;
    bl.Y(a, i) = static_cast<int>(pr.Y(u, w, sc.mid - depth) + n - 0.5) - n;
}

// Moves the vertices nearest to the segment onto it, with the segment's depths (cm).
void SnapSegment(Blocks& bl, const Scene& sc, int n, IntPoint qa, int da, IntPoint qz, int dz,
                 bool consecutive) {
    const int S = sc.z.s, W = sc.z.w;
    const int dxs = qz.x - qa.x, dys = qz.y - qa.y;
    int dA = da;
    if (dxs != 0 || dys != 0) {
        // Stepping along the longer axis moves at most one vertex per grid line, and it keeps the
        // divisor below from being zero, since the two points differ.
        const bool alongX = std::abs(dxs) > std::abs(dys);
        auto major = [&](IntPoint p) { return alongX ? p.x : p.y; };
        auto minor = [&](IntPoint p) { return alongX ? p.y : p.x; };
        IntPoint A = qa, Z = qz;
        int dZ = dz;
        if (major(qz) < major(qa)) {
            std::swap(A, Z);
            dA = dz;
            dZ = da;
        }
        const double m = double(minor(Z) - minor(A)) / double(major(Z) - major(A));
        const double b = minor(A) - m * major(A);
        // Depth change per grid line crossed, which is 10 tenths along the major axis. The first
        // line crossed takes the depth of A itself.
        const double inc = 10.0 * (dZ - dA) / std::abs(major(Z) - major(A));
        // First grid line at or after A, rounded up: major(A) = 23 gives s = 3.
        int s = Div(int64_t{major(A)} + 10 * int64_t{n} + 9, 10) - n;
        int visited = 0;
        const TenthsProjection pr{sc, n};
        while (10 * int64_t{s} < major(Z)) {
            const int t10 = static_cast<int>(m * 10.0 * s + b + 0.5);
            const int t = Div(int64_t{t10} + 10 * int64_t{n} + 5, 10) - n;
            if (s >= 0 && s < S && t >= 0 && t < S) {
                const int d = static_cast<int>(dA + visited * inc);
                const int a = alongX ? s : t, i = alongX ? t : s;
                const double u = (alongX ? 10.0 * s : t10) - 10.0 * W;
                const double w = (alongX ? t10 : 10.0 * s) - 10.0 * W;
                bl.H(a, i) = d;
                bl.X(a, i) = static_cast<int>(pr.X(u, w) + n - 0.5) - n;
                bl.Y(a, i) = static_cast<int>(pr.Y(u, w, sc.mid - d) + n - 0.5) - n;
            }
            ++s;
            // Counted for lines outside the window too, so the depth is still in step when a
            // segment enters from outside.
            ++visited;
        }
        if (visited != 0) return;
    }
    // Nothing crossed: the first point alone, for a segment between consecutive records.
    if (consecutive) SnapPoint(bl, sc, n, qa.x, qa.y, dA);
}

} // namespace

// Derives all sizes from n and the resolution setting. For n = 1001 and res3D = 2: m = 1000, half
// = 500, w = 100, s = 201, k = 5 and b = 500. Any res3D other than 1 or 2 samples each grid cell.
Sizes SizesOf(int n, int res3D) {
    Sizes z;
    z.m = n - 1;
    z.half = z.m / 2;
    z.w = z.m / 10;
    z.s = 2 * z.w + 1;
    z.k = res3D == 1 ? 2 : res3D == 2 ? 5 : 1;
    z.b = z.k * z.w;
    return z;
}

// Nearest sample index of an offset d from the window centre, where w is the centre sample. The n
// * k term keeps the value positive so that the cast rounds down: d = -7, k = 5, n = 1001, w = 100
// gives 1000 - 1001 + 100 = 99.
int SampleOf(double d, int n, int k, int w) {
    return static_cast<int>((d + double(n) * k + 0.5 * k) / k) - n + w;
}

// Turns the map against the heading and folds the result back into the range VisitOrder handles:
// 270 becomes -270 and then 90, while 180 stays at -180.
int CourseUpRotation(int heading) {
    int r = -heading;
    if (r < -180) r += 360;
    return r;
}

// Picks the loop order in PaintScene that goes from far to near. At rotation 0 the screen row
// grows with i, so order 1 runs i upwards; at -90 it falls as a grows, so order 0 runs a
// downwards. The final return takes what is left, -180 to -91.
int VisitOrder(int rotation) {
    if (rotation >= -90 && rotation <= -10) return 0;
    if (rotation >= -9 && rotation <= 89) return 1;
    if (rotation >= 90 && rotation <= 180) return 2;
    return 3;
}

QString StatusText(int k, int extentEast, int extentSouth, int metricLengths) {
    const auto inUnit = [metricLengths](int metres) {
        return metricLengths ? metres : static_cast<int>(metres * 3.28084 + 0.5);
    };
    const uilang::LengthUnit unit =
        metricLengths ? uilang::LengthUnit::Metres : uilang::LengthUnit::Feet;
    return uilang::Text("R%1-%2x%3", "3D status: resolution, width x height")
        .arg(inUnit(k))
        .arg(uilang::DisplayNumber(inUnit(extentEast), 0),
             uilang::LengthText(inUnit(extentSouth), 0, unit));
}

// Foreshortens the waypoint flag with the tilt: 24 and 12 pixels at tilt 0, 12 and 6 at 60, and 0
// at 90, where the flag shrinks to a flat line.
void FlagSize(int tilt, int* l, int* l2) {
    const double ct = std::cos(tilt * kRender3dPi314 / 180.0);
    *l = static_cast<int>(24.0 * ct);
    *l2 = static_cast<int>(12.0 * ct);
}

// Fills the scene and the X, Y and H blocks that PaintScene needs. The scene should be a fresh
// one, because its shore lines are only appended to.
void SetUpScene(const RenderInputs& in, Scene* scene) {
    Scene& sc = *scene;
    const int N = in.n;
    // 2. Centre and rotation.
    sc.camera = in.browseMode ? in.camera : in.currentPos;
    // Course-up applies only while the view follows the boat; browsing keeps the rotation the user
    // set.
    sc.rotation = in.courseUp3D && !in.browseMode ? CourseUpRotation(in.heading) : in.rotation;
    sc.tilt = in.tilt;
    // 3. Offsets.
    const IntPoint c0 = ToLocal(sc.camera.lat, sc.camera.lon, in.origin, 1.0);
    const IntPoint d = ToLocal(in.currentPos.lat, in.currentPos.lon, sc.camera, 1.0);
    sc.x0 = c0.x;
    sc.y0 = c0.y;
    // 4. Sizes.
    sc.z = SizesOf(N, in.res3D);
    const Sizes& z = sc.z;
    const int k = z.k, W = z.w, S = z.s, B = z.b, half = z.half;
    sc.mosaicMeshStep = in.raster.mosaicFactor * k;
    // 5. Boat sample.
    sc.boatInside = std::abs(d.x) < B && std::abs(d.y) < B;
    // The boat sample is valid only when boatInside is set, so readers must test that first.
    if (sc.boatInside) {
        sc.bx = SampleOf(d.x, N, k, W);
        sc.by = SampleOf(d.y, N, k, W);
    }
    // 6. The window in the grid.
    sc.r0u = sc.x0 - B + half;
    sc.c0u = sc.y0 - B + half;
    Blocks bl{in.workGrid, half};
    // 7. The scratch blocks.
    for (int a = 0; a < S; ++a)
        for (int i = 0; i < S; ++i) bl.X(a, i) = bl.Y(a, i) = bl.H(a, i) = bl.C(a, i) = -1;
    // 8. Sampling.
    int mn = 50000, mx = 0, minR = N, maxR = 0, minC = N, maxC = 0;
    {
        // Held only while the depth grid is copied, so the projection below runs without it.
        OptionalLock lock(in.lock);
        const CMapGrid& depth = *in.depthGrid;
        const int rEnd = std::min(sc.x0 + B + half, z.m);
        const int cEnd = std::min(sc.y0 + B + half, z.m);
        // Starts at the grid's edge when the window begins outside it; with r0u = -20 and k = 5
        // the first row read is 0, stored as sample a = 4.
        for (int r = std::max(0, sc.r0u); r <= rEnd; r += k) {
            const int32_t* column = depth[r];
            const int a = Div(r - sc.r0u, k);
            for (int c = std::max(0, sc.c0u); c <= cEnd; c += k) {
                const int32_t v = column[c];
                // A negative value means no data. The vertex keeps its -1, which later keeps its
                // cells from being full.
                if (v < 0) continue;
                const int i = Div(c - sc.c0u, k);
                if (a >= 0 && a < S && i >= 0 && i < S) bl.H(a, i) = v;
                mn = std::min(mn, v);
                mx = std::max(mx, v);
                minR = std::min(minR, r);
                maxR = std::max(maxR, r);
                minC = std::min(minC, c);
                maxC = std::max(maxC, c);
            }
        }
    }
    // 9. Derived values. A window without a sample gets no status text and a flat range.
    sc.anySample = mn <= mx;
    // With no sample mn is still 50000 and mx 0, so this must come after anySample is taken and
    // before the values are used.
    if (!sc.anySample) mn = mx = 0;
    sc.minDepth = mn;
    sc.maxDepth = mx;
    sc.mid = (mx + mn) / 2;
    sc.label = sc.anySample ? StatusText(k, maxR - minR, maxC - minC, in.metricLengths) : QString();
    // At least 1, so that a flat bottom does not divide by zero below.
    const double span = std::max(mx - mn, 1);
    if (in.trueAR3D) {
        // True proportions: a depth in centimetres becomes sample steps of k metres. With k = 2, a
        // difference of 400 cm is 2 steps, or 10 pixels before the tilt.
        sc.vs = 1.0 / (100.0 * k);
        sc.hs = 1.0;
    } else {
        // The control works as an exponent: 50 gives p = 1, 90 gives 3 and 10 gives a third. At p
        // = 1 the full depth range spans 5 * 50 / 1.6, about 156 pixels, whatever the depths are.
        const double p = std::pow(3.0, (in.arCtrl - 50) / 40.0);
        sc.vs = 50.0 / (span * 1.6 * p);
        sc.hs = (k == 5 ? 20000.0 : 10000.0) / (span * 1.6 * p);
    }
    const double ra = sc.rotation * kRender3dPi314 / 180.0;
    const double ta = sc.tilt * kRender3dPi314 / 180.0;
    sc.cr = std::cos(ra);
    sc.sr = std::sin(ra);
    sc.ct = std::cos(ta);
    sc.st = std::sin(ta);
    // From here the camera record also carries view values in fields that otherwise describe a
    // position: sine of the tilt, half-width of the window, and cosine and sine of the rotation.
    sc.camera.depth = sc.st;
    sc.camera.quality = B;
    sc.camera.aux1 = sc.cr;
    sc.camera.aux2 = sc.sr;
    // Height in pixels of the middle depth above the shallowest one, plus one, before the tilt is
    // applied.
    sc.camera.attr = static_cast<int32_t>(5.0 * (sc.mid - mn) * sc.vs + 1.0);
    sc.midDepth = sc.mid;
    sc.midAboveMin = sc.mid - mn;
    // 10. Projection.
    for (int a = 0; a < S; ++a) {
        const double u = a - W;
        for (int i = 0; i < S; ++i) {
            const double w = i - W;
            const double h = bl.H(a, i);
            const double x = 5.0 * (u * sc.cr - w * sc.sr);
            // Deeper points get a larger y and so appear lower. The tilt shares y between the
            // ground position (sine) and the depth (cosine): from straight above, depth hardly
            // moves a vertex.
            const double y = 5.0 * ((w * sc.cr + u * sc.sr) * sc.st - (sc.mid - h) * sc.ct * sc.vs);
            bl.X(a, i) = static_cast<int>(x + N + 0.5) - N;
            bl.Y(a, i) = static_cast<int>(y + N + 0.5) - N;
        }
    }
    // 11. Line points, and 12. the shore lines snapped into the surface.
    if (!(in.useShoreLine || in.showShoreLine) || !in.lineRecords || !in.lineStarts) return;
    // Kept to the end of the function, since the snapping below still reads the records.
    OptionalLock lock(in.lock);
    const CBvDataLev1Array& records = *in.lineRecords;
    const CArray<int>& starts = *in.lineStarts;
    const int count = records.GetSize();
    sc.lineScreen.resize(static_cast<std::size_t>(count));
    sc.lineSample.resize(static_cast<std::size_t>(count));
    sc.lineInside.resize(static_cast<std::size_t>(count));
    const TenthsProjection pr{sc, N};
    for (int j = 0; j < count; ++j) {
        const CBvDataLev1& rec = records[static_cast<std::size_t>(j)];
        const IntPoint e = ToLocal(rec.lat, rec.lon, in.origin, 10.0);
        // Converts tenths of a grid cell from the origin to tenths of a sample step from sample 0.
        // With half = 500, r0u = 0 and k = 5, an e.x of 125 gives 5125 / 5 = 1025, which is sample
        // 102.5.
        const int qx = Div(int64_t{e.x} + 10 * int64_t{half - sc.r0u}, k);
        const int qy = Div(int64_t{e.y} + 10 * int64_t{half - sc.c0u}, k);
        const double u = qx - 10.0 * W, w = qy - 10.0 * W;
        const auto ju = static_cast<std::size_t>(j);
        sc.lineSample[ju] = {qx, qy};
        // Passing mid as the height above mid places the line at depth 0, so it is drawn at the
        // water surface and not on the bottom. These are already image coordinates, unlike the
        // centre-relative X and Y blocks.
        sc.lineScreen[ju] = {static_cast<int>(pr.X(u, w) + N - 0.5) - half - 1,
                             static_cast<int>(pr.Y(u, w, sc.mid) + N - 0.5) - half - 1};
        sc.lineInside[ju] = qx >= 0 && qx < 10 * S && qy >= 0 && qy < 10 * S ? 1 : 0;
    }
    // Each line runs up to the start of the next one, so the list needs a closing entry after the
    // last line. Empty or out-of-range lines are dropped here, which lets later loops index the
    // records unchecked.
    for (int j = 0; j + 1 < starts.GetSize(); ++j) {
        ShoreLine line;
        line.start = starts[static_cast<std::size_t>(j)];
        line.end = starts[static_cast<std::size_t>(j + 1)];
        if (line.start < 0 || line.end > count || line.start >= line.end) continue;
        const CBvDataLev1& first = records[static_cast<std::size_t>(line.start)];
        line.type = first.quality;
        line.style = first.attr;
        sc.lines.push_back(line);
    }
    if (!in.useShoreLine) return;
    auto usable = [&](int p) {
        // A depth of -1 or less marks a record without a usable depth; it must not be written into
        // the surface.
        return sc.lineInside[static_cast<std::size_t>(p)] == 1 &&
               records[static_cast<std::size_t>(p)].depth > -1.0f;
    };
    auto cm = [&](int p) {
        return static_cast<int>(records[static_cast<std::size_t>(p)].depth * 100.0);
    };
    auto q = [&](int p) { return sc.lineSample[static_cast<std::size_t>(p)]; };
    for (const ShoreLine& line : sc.lines) {
        // Only these lines shape the surface; PaintShoreLines may still draw the types skipped
        // here.
        if (line.type >= 1005 || line.style != 0) continue;
        for (int p = line.start + 1; p < line.end; ++p)
            if (usable(p - 1) && usable(p))
                SnapSegment(bl, sc, N, q(p - 1), cm(p - 1), q(p), cm(p), true);
        // These types are closed, so the last point is joined to the first. Passing false means
        // that a closing segment which crosses no grid line moves no vertex.
        if ((line.type == 1003 || line.type == 1004) && usable(line.end - 1) && usable(line.start))
            SnapSegment(bl, sc, N, q(line.end - 1), cm(line.end - 1), q(line.start), cm(line.start),
                        false);
    }
}

// Paints the prepared scene. Returns false only when the image cannot be created; a window without
// data succeeds and leaves the image white.
bool PaintScene(const RenderInputs& in, Scene* scene, CSTScreenBuffer& image) {
    Scene& sc = *scene;
    const int N = in.n;
    const Sizes& z = sc.z;
    const int k = z.k, W = z.w, S = z.s, B = z.b, half = z.half;
    Blocks bl{in.workGrid, half};
    // 1. Full cells.
    for (int a = 0; a + 1 < S; ++a)
        for (int i = 0; i + 1 < S; ++i)
            if (bl.H(a, i) >= 0 && bl.H(a + 1, i) >= 0 && bl.H(a, i + 1) >= 0 &&
                bl.H(a + 1, i + 1) >= 0)
                bl.C(a, i) = CELL_FULL;
    // 2. Light.
    const double az = (sc.rotation - 20) * kRender3dPi314 / 180.0;
    // The light rises with the tilt: 9 degrees at tilt 0, 45 at 45 and 81 at 90. Its azimuth turns
    // with the view, so the shading comes from the same side of the screen at any rotation.
    const double el = (45 + (80 * sc.tilt - 3600) / 100) * kRender3dPi314 / 180.0;
    ShadeLight light;
    light.weightQ = std::sin(az) * std::cos(el) * sc.hs * k;
    light.weightP = std::cos(az) * std::cos(el) * sc.hs * k;
    light.weightUp = std::sin(el) * 100.0 * k * k;
    light.upSquared = 10000.0 * k * k * k * k;
    light.slopeScaleSquared = sc.hs * sc.hs * k * k;
    // These two invert the vertical projection without tilt or ground offset: a row maps to mid +
    // (row - half) / (5 * vs), so row half gives the middle depth.
    light.rowGradient = 1.0 / (5.0 * sc.vs);
    light.rowBase = sc.mid - half / (5.0 * sc.vs);
    // 3. Boat.
    bool pole = false;
    int poleLength = 0;
    sc.boatCells = 0;
    if (in.haveFix && sc.boatInside && sc.bx + half > 0 && sc.bx + half < N && sc.by > 0 &&
        sc.by + half < N) {
        auto cut = [&](int a, int i) {
            // Only a full cell can become a boat cell, so the boat is never painted over a gap.
            // The count decides below whether a pole is considered at all.
            if (a < 0 || a >= S || i < 0 || i >= S || bl.C(a, i) != CELL_FULL) return;
            bl.C(a, i) = CELL_BOAT;
            ++sc.boatCells;
        };
        cut(sc.bx, sc.by);
        if (sc.bx > 0) cut(sc.bx - 1, sc.by);
        cut(sc.bx, sc.by - 1);
        if (sc.bx > 0) cut(sc.bx - 1, sc.by - 1);
        if (sc.boatCells > 0) {
            // Back from sample to grid index, the reverse of the sampling, to read the depth under
            // the boat.
            const int r = (sc.bx - W) * k + sc.x0 + half;
            const int c = (sc.by - W) * k + sc.y0 + half;
            int32_t d = -1;
            if (r >= 0 && r < N && c >= 0 && c < N) {
                OptionalLock lock(in.lock);
                d = (*in.depthGrid)[r][c];
            }
            if (d >= 0) {
                // Screen offsets of the bottom at the boat and of the shallowest depth. Their
                // difference plus 20 lifts the pole top above the highest ground; offsets of 50
                // and -100 at tilt 45 give 170 * 0.707, or 120 pixels.
                const int e1 = static_cast<int>(5.0 * (d - sc.mid) * sc.vs + 500.5) - 500;
                const int e2 = static_cast<int>(5.0 * (sc.minDepth - sc.mid) * sc.vs + 500.5) - 500;
                poleLength = static_cast<int>((e1 - e2 + 20) * sc.ct);
                pole = true;
            }
        }
    }
    // 4. Waypoints: the store is asked into a list of our own.
    sc.waypointMarks = 0;
    if (in.showWaypoints && in.waypoints) {
        const CKvrData se = coords::LocalToLatLon(sc.camera, B, B, 1.0);
        const CKvrData nw = coords::LocalToLatLon(sc.camera, -B, -B, 1.0);
        std::vector<int> visible;
        in.waypoints->CollectInArea(nw, se, visible);
        const CKvrDataArray& positions = in.waypoints->m_positions;
        for (const int index : visible) {
            if (index < 0 || index >= positions.GetSize()) continue;
            const CKvrData& wp = positions[static_cast<std::size_t>(index)];
            if (wp.attr != 0 && wp.attr != 1) continue;
            const IntPoint o = ToLocal(wp.lat, wp.lon, sc.camera, 1.0);
            const int sx = SampleOf(o.x, N, k, W);
            const int sy = SampleOf(o.y, N, k, W);
            // Every one of the four cells around the sample must exist, hence the strict lower
            // limits for the sx - 1 and sy - 1 accesses.
            if (!(sx > 0 && sy > 0 && sx + half < N && sy + half < N && sx < S && sy < S)) continue;
            // Boat cells and cells of an earlier waypoint are no longer full, so on overlap the
            // first mark stays and the later waypoint is left out.
            if (bl.C(sx, sy) != CELL_FULL || bl.C(sx - 1, sy) != CELL_FULL ||
                bl.C(sx, sy - 1) != CELL_FULL || bl.C(sx - 1, sy - 1) != CELL_FULL)
                continue;
            const int mark = wp.attr == 0 ? CELL_WPT_ICON_TEXT : CELL_WPT_ICON_ONLY;
            bl.C(sx, sy) = bl.C(sx - 1, sy) = bl.C(sx, sy - 1) = bl.C(sx - 1, sy - 1) = mark;
            // The flag goes on the cell whose corner 0 is the waypoint's own sample, because
            // paintCell draws it from that corner.
            if (wp.attr == 0) bl.C(sx, sy) = CELL_WPT_FLAG;
            ++sc.waypointMarks;
        }
    }
    // 5. Flag size; no pole seen straight from above.
    int flagL = 0, flagL2 = 0;
    FlagSize(sc.tilt, &flagL, &flagL2);
    if (sc.tilt == 90) pole = false;
    sc.poleLength = pole ? poleLength : -1;
    // 6. Colours.
    const bool night = in.nightMode != 0;
    const int meshGrey = night ? 190 : 65;
    const int iconRed = night ? 50 : 0;
    const int flagGrey = night ? 50 : 0;
    // 7. Half-triangles along the edge of the data.
    auto filled = [&](int a, int i) { return bl.C(a, i) >= 0; };
    for (int a = 1; a + 1 < S; ++a)
        for (int i = 1; i + 1 < S; ++i) {
            if (bl.C(a, i) != CELL_EMPTY) continue;
            // The filled neighbours vouch for three corners: the cells at a - 1 and i - 1 share
            // corners 0, 3 and 1 with this one, so only corner 2 is in doubt. The first match wins
            // when several fit.
            if (filled(a - 1, i - 1) && filled(a, i - 1) && filled(a - 1, i))
                bl.C(a, i) = CELL_TRI_NO_C2;
            else if (filled(a, i - 1) && filled(a + 1, i - 1) && filled(a + 1, i))
                bl.C(a, i) = CELL_TRI_NO_C3;
            else if (filled(a + 1, i) && filled(a + 1, i + 1) && filled(a, i + 1))
                bl.C(a, i) = CELL_TRI_NO_C0;
            else if (filled(a - 1, i) && filled(a - 1, i + 1) && filled(a, i + 1))
                bl.C(a, i) = CELL_TRI_NO_C1;
        }
    // 8. The image.
    if (!image.Create(N, N, 0xFFFFFF)) return false;
    if (!sc.anySample) return true;
    // 9. and 10. The cells, far ones first.
    Raster3DContext rc = in.raster;
    rc.mosaicMeshStep = sc.mosaicMeshStep;
    const int mode = sc.tilt;
    const bool variantGrid = in.variant != kDepthVariant;
    // For the bottom and mosaic fills, starts at the first sample whose grid index is above 0: r0u
    // = -23 with k = 5 gives 5, and -23 + 25 = 2. A window that starts inside the grid gives 0.
    const int firstA = variantGrid ? std::max(0, static_cast<int>(1.0 - double(sc.r0u) / k)) : 0;
    const int firstI = variantGrid ? std::max(0, static_cast<int>(1.0 - double(sc.c0u) / k)) : 0;
    auto px = [&](int a, int i) { return IntPoint{bl.X(a, i) + half, bl.Y(a, i) + half}; };
    auto line = [&](int a0, int i0, int a1, int i1) {
        const IntPoint p0 = px(a0, i0), p1 = px(a1, i1);
        DrawLine(rc, image, p0.x, p0.y, p1.x, p1.y, meshGrey, meshGrey, meshGrey);
    };
    // Corners: 0 (a, i), 1 (a+1, i), 2 (a+1, i+1), 3 (a, i+1); turned: 1, 2, 3, 0.
    static constexpr int kCornerA[4] = {0, 1, 1, 0};
    static constexpr int kCornerI[4] = {0, 0, 1, 1};
    // Paints one half of a cell with the fill of the current variant. Unturned, the diagonal joins
    // corners 0 and 2; turned, it joins 1 and 3. Together they can leave out any single corner:
    // turned with second uses 1, 3 and 0, which is what CELL_TRI_NO_C2 needs.
    auto shade = [&](Twin twin, int a, int i, bool turned, bool second) {
        int ca[4], ci[4];
        Quad q;
        for (int j = 0; j < 4; ++j) {
            const int src = turned ? (j + 1) % 4 : j;
            ca[j] = a + kCornerA[src];
            ci[j] = i + kCornerI[src];
            q.p[static_cast<std::size_t>(j)] = px(ca[j], ci[j]);
        }
        const int v0 = 0, v1 = second ? 2 : 1, v2 = second ? 3 : 2;
        const int z0 = bl.H(ca[v0], ci[v0]), z1 = bl.H(ca[v1], ci[v1]), z2 = bl.H(ca[v2], ci[v2]);
        auto gr = [&](int v) { return sc.r0u + ca[v] * k; };
        auto gc = [&](int v) { return sc.c0u + ci[v] * k; };
        switch (in.variant) {
        case kBottomVariant: {
            const CMapGrid& g = *in.activeGrid;
            // The window may reach past the grid, so corners outside it are passed as -1 instead
            // of being read.
            auto bv = [&](int v) {
                const int r = gr(v), c = gc(v);
                return r >= 0 && r < N && c >= 0 && c < N ? g[r][c] : -1;
            };
            ShadeBottomTriangle(twin, rc, image, q, second, z0, z1, z2, mode, light, bv(v0), bv(v1),
                                bv(v2));
            break;
        }
        case kMosaicVariant:
            ShadeMosaicTriangle(twin, rc, image, q, second, z0, z1, z2, light, gr(v0), gc(v0),
                                gr(v1), gc(v1), gr(v2), gc(v2));
            break;
        default:
            ShadeDepthTriangle(twin, rc, image, q, second, z0, z1, z2, mode, light);
        }
    };
    // Fills a whole cell in one colour. Here z0 and z1 are not depths: paintCell passes a negative
    // colour class and a colour level.
    auto flat = [&](int a, int i, int z0, int z1) {
        Quad q;
        for (int j = 0; j < 4; ++j)
            q.p[static_cast<std::size_t>(j)] = px(a + kCornerA[j], i + kCornerI[j]);
        FillTriangle(rc, image, q, false, z0, z1, 0, mode, light.rowGradient, light.rowBase);
        FillTriangle(rc, image, q, true, z0, z1, 0, mode, light.rowGradient, light.rowBase);
    };
    // Without an active grid the bottom variant skips its shaded cells, since shade would
    // dereference null; marks and mesh lines are still drawn.
    const bool gridReady = in.variant != kBottomVariant || in.activeGrid;
    auto paintCell = [&](int a, int i) {
        const int cls = bl.C(a, i);
        switch (cls) {
        case CELL_BOAT:
            flat(a, i, -2, 103);
            break;
        case CELL_WPT_ICON_TEXT:
        case CELL_WPT_FLAG:
            flat(a, i, -3, meshGrey);
            break;
        case CELL_WPT_ICON_ONLY:
            flat(a, i, -2, iconRed);
            break;
        case CELL_FULL:
            if (gridReady) {
                shade(Twin::A, a, i, false, false);
                shade(Twin::A, a, i, false, true);
            }
            break;
        case CELL_TRI_NO_C2:
            if (gridReady) shade(Twin::B, a, i, true, true);
            // Only the two outer edges that belong to the triangle are drawn, not the diagonal.
            if (in.mesh3D) {
                line(a, i + 1, a, i);
                line(a, i, a + 1, i);
            }
            break;
        case CELL_TRI_NO_C3:
            if (gridReady) shade(Twin::A, a, i, false, false);
            if (in.mesh3D) {
                line(a, i, a + 1, i);
                line(a + 1, i, a + 1, i + 1);
            }
            break;
        case CELL_TRI_NO_C0:
            if (gridReady) shade(Twin::B, a, i, true, false);
            if (in.mesh3D) {
                line(a + 1, i, a + 1, i + 1);
                line(a + 1, i + 1, a, i + 1);
            }
            break;
        case CELL_TRI_NO_C1:
            if (gridReady) shade(Twin::A, a, i, false, true);
            if (in.mesh3D) {
                line(a + 1, i + 1, a, i + 1);
                line(a, i + 1, a, i);
            }
            break;
        default:
            break;
        }
        // Drawn after the fill, which would otherwise cover the lines.
        if (cls >= 0 && in.mesh3D) {
            line(a, i, a + 1, i);
            line(a + 1, i, a + 1, i + 1);
            line(a + 1, i + 1, a, i + 1);
            line(a, i + 1, a, i);
        }
        if (cls == CELL_WPT_FLAG) {
            const IntPoint p = px(a, i);
            const int X = p.x, Y = p.y;
            // A staff of flagL pixels with a box 12 pixels wide at its top. It is drawn in the
            // cell's own turn, so nearer cells painted later can hide its foot.
            DrawLine(rc, image, X, Y, X, Y - flagL, flagGrey, flagGrey, flagGrey);
            DrawLine(rc, image, X, Y - flagL, X + 12, Y - flagL, flagGrey, flagGrey, flagGrey);
            DrawLine(rc, image, X + 12, Y - flagL, X + 12, Y - flagL2, flagGrey, flagGrey,
                     flagGrey);
            DrawLine(rc, image, X + 12, Y - flagL2, X, Y - flagL2, flagGrey, flagGrey, flagGrey);
        }
        // The boat's mast, two pixels wide, with the top 10 pixels widened to six. Like the flag
        // it is drawn with its cell, so nearer ground can cover it.
        if (pole && a == sc.bx && i == sc.by) {
            const IntPoint p = px(sc.bx, sc.by);
            const int X = p.x, Y = p.y, P = poleLength;
            DrawLine(rc, image, X - 1, Y, X - 1, Y - P, 103, 0, 0);
            DrawLine(rc, image, X, Y, X, Y - P, 103, 0, 0);
            for (const int dx : {-3, -2, 1, 2})
                DrawLine(rc, image, X + dx, Y - P + 10, X + dx, Y - P, 103, 0, 0);
        }
    };
    // A cell also uses the vertices at a + 1 and i + 1, so the last one starts at S - 2.
    const int last = S - 2;
    switch (VisitOrder(sc.rotation)) {
    case 0:
        for (int a = last; a >= firstA; --a) {
            // Taken anew for each strip, so another thread waits for one strip at most and not for
            // the whole image.
            OptionalLock lock(in.lock);
            for (int i = firstI; i <= last; ++i) paintCell(a, i);
        }
        break;
    case 1:
        for (int i = firstI; i <= last; ++i) {
            OptionalLock lock(in.lock);
            for (int a = firstA; a <= last; ++a) paintCell(a, i);
        }
        break;
    case 2:
        for (int a = firstA; a <= last; ++a) {
            OptionalLock lock(in.lock);
            for (int i = last; i >= firstI; --i) paintCell(a, i);
        }
        break;
    default:
        for (int i = last; i >= firstI; --i) {
            OptionalLock lock(in.lock);
            for (int a = last; a >= firstA; --a) paintCell(a, i);
        }
    }
    // 11. Shore lines over the finished mesh, without the lock.
    PaintShoreLines(in, sc, image);
    return true;
}

// Draws the lines from the screen points SetUpScene stored. Points outside the window have
// positions as well, so a segment with just one end inside is drawn and the primitive clips it.
void PaintShoreLines(const RenderInputs& in, const Scene& sc, CSTScreenBuffer& image) {
    if (!in.showShoreLine) return;
    Raster3DContext rc = in.raster;
    auto inside = [&](int p) { return sc.lineInside[static_cast<std::size_t>(p)] == 1; };
    auto pt = [&](int p) { return sc.lineScreen[static_cast<std::size_t>(p)]; };
    for (const ShoreLine& line : sc.lines) {
        if (line.style != 0) continue;
        for (int p = line.start + 1; p < line.end; ++p)
            if (inside(p) || inside(p - 1))
                DrawThickLine(rc, image, pt(p - 1).x, pt(p - 1).y, pt(p).x, pt(p).y, 0, 0, 0);
        // Closes the outline. Type 1006 is closed here too, although SetUpScene does not snap it
        // into the surface.
        if ((line.type == 1003 || line.type == 1004 || line.type == 1006) &&
            (inside(line.end - 1) || inside(line.start)))
            DrawThickLine(rc, image, pt(line.end - 1).x, pt(line.end - 1).y, pt(line.start).x,
                          pt(line.start).y, 0, 0, 0);
    }
}

} // namespace render3d
