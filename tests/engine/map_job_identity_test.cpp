// The whole gridding job, end to end, on two synthetic lakes: its depth grid, bottom-type grids,
// active window, depth labels, painted image and the contour and shoreline lines traced from
// the result must come out the same to the bit as they always have. The speed work on the
// kernels, conversions and sweeps may change how a value is computed, never the value.
//
// The expected digests below were made by running this test's own generator through the job as
// it stood before that work (plain per-column rebuilds of the neighbourhood sums, the extended
// precision cosine on every conversion, unbounded walks in AddExtraPoints, the linear scan of
// the bottom-type rows) and printing Digest(): a 64-bit FNV-1a over the bytes listed in
// JobDigest. The generator uses only exact arithmetic and square roots, so it gives the same
// soundings on any machine. If a change makes a digest differ, the change is wrong, not the
// digest.
#include "engine/contour_tracing.h"
#include "engine/map_image.h"
#include "engine/map_job.h"
#include "engine/smoothing_weights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>

namespace {

class Fnv {
public:
    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            m_h ^= b[i];
            m_h *= 1099511628211ull;
        }
    }
    template <class T>
    void Value(const T& v) {
        Bytes(&v, sizeof v);
    }
    uint64_t Get() const { return m_h; }

private:
    uint64_t m_h = 1469598103934665603ull;
};

void AddGrid(Fnv& f, const CMapGrid* g) {
    ASSERT_NE(g, nullptr);
    for (int i = 0; i < g->Size(); ++i)
        f.Bytes((*g)[i], sizeof(int32_t) * static_cast<std::size_t>(g->Size()));
}

void AddRecords(Fnv& f, const CKvrDataArray& a) {
    f.Value(a.GetSize());
    for (const CKvrData& r : a) {
        f.Value(r.lat);
        f.Value(r.lon);
        f.Value(r.depth);
        f.Value(r.aux1);
        f.Value(r.aux2);
        f.Value(r.attr);
        f.Value(r.quality);
    }
}

void AddLines(Fnv& f, const CContourLineSet& s) {
    AddRecords(f, s.points);
    for (int c : s.pointCounts) f.Value(c);
    for (int c : s.levelCodes) f.Value(c);
}

// A lake of radius `radius` metres: north-south tracks `spacing` metres apart with a sounding
// every `step` metres, the depth a bowl with ripples and a hard patch, a shore loop 8 m outside
// the tracks and, optionally, an island loop with water outside it. Positions use a plain
// degrees-per-metre scale around the origin; only +, -, *, / and sqrt are used.
struct LakeSpec {
    double lat0, lon0;
    double radius;
    double spacing;
    double step;
    bool island;
    bool documentHalf; // the first half of the soundings comes as the open document
};

constexpr double kMetresPerDegLat = 111200.0;

double Ripple(double t) { // a periodic bump in [-1, 1], period 64
    const double u = t / 64.0 - std::floor(t / 64.0);
    return 16.0 * u * (1.0 - u) * (1.0 - 2.0 * u) * 2.5;
}

struct SyntheticJob {
    MapJobSnapshot snap;
    QImage image;
    std::atomic<double> progress{0.0};
    int n;

    SyntheticJob(const LakeSpec& lake, int nominal, int smoothFast, int interpLimit)
        : n(nominal + 60) {
        const double metresPerDegLon = kMetresPerDegLat * 0.53;
        auto place = [&](double east, double north, double* lat, double* lon) {
            *lat = lake.lat0 + north / kMetresPerDegLat;
            *lon = lake.lon0 + east / metresPerDegLon;
        };
        const double r = lake.radius;
        const double islandX = 0.3 * r, islandY = -0.2 * r, islandR = 0.12 * r;
        auto depthAt = [&](double x, double y) {
            const double d2 = (x * x + y * y) / (r * r);
            double d = 0.4 + 14.0 * (1.0 - d2) + 0.35 * Ripple(x + 0.5 * y) * Ripple(y - 7.0);
            if (lake.island) {
                const double ix = x - islandX, iy = y - islandY;
                const double id = std::sqrt(ix * ix + iy * iy) / islandR;
                if (id < 2.0) d *= 0.25 + 0.375 * id;
            }
            return d;
        };

        CBvDataResArray area;
        CBvDataArray document;
        int k = 0;
        for (double x = -r + lake.spacing; x < r; x += lake.spacing) {
            const double half = std::sqrt(r * r - x * x) - 3.0;
            if (half < 2.0) continue;
            const bool down = static_cast<int>((x + r) / lake.spacing) % 2 == 0;
            for (double t = -half; t <= half; t += lake.step) {
                const double y = down ? t : -t;
                const double px = x + 0.04 * (y + half);
                if (lake.island) {
                    const double ix = px - islandX, iy = y - islandY;
                    if (ix * ix + iy * iy < islandR * islandR) continue;
                }
                double lat, lon;
                place(px, y, &lat, &lon);
                const float depth = static_cast<float>(depthAt(px, y));
                const float hard = static_cast<float>(1.0 + 0.002 * (px + r) + (py(px, y) ? 2 : 0));
                const float veg = (k % 3 == 0) ? NO_VALUE : static_cast<float>(0.1 * (depth / 3.0));
                if (lake.documentHalf && x < 0) {
                    CBvData d;
                    d.lat = lat;
                    d.lon = lon;
                    d.depth = depth;
                    d.hardness = hard;
                    d.vegetation = veg;
                    document.push_back(d);
                } else {
                    CBvDataRes d;
                    d.lat = lat;
                    d.lon = lon;
                    d.depth = depth;
                    d.hardness = hard;
                    d.vegetation = veg;
                    area.push_back(d);
                }
                ++k;
            }
        }

        CBvDataLev1Array lines;
        CArray<int> starts;
        auto loop = [&](double cx, double cy, double radius, bool clockwise) {
            starts.Add(lines.GetSize());
            const int count = static_cast<int>(2.0 * 3.14159 * radius / 9.0);
            for (int i = 0; i <= count; ++i) {
                // A polygon through exact points of the unit circle's rational parametrisation.
                const double u = (clockwise ? -1.0 : 1.0) * (4.0 * i / count - 2.0);
                const double cs = (1.0 - u * u) / (1.0 + u * u);
                const double sn = 2.0 * u / (1.0 + u * u);
                double lat, lon;
                place(cx + radius * cs, cy + radius * sn, &lat, &lon);
                CBvDataLev1 rec;
                rec.lat = lat;
                rec.lon = lon;
                rec.depth = 0.0f;
                rec.quality = i == 0 ? 1004 : 0;
                lines.push_back(rec);
            }
        };
        loop(0.0, 0.0, r + 8.0, false);
        if (lake.island) loop(islandX, islandY, islandR, true);
        starts.Add(lines.GetSize());

        CKvrData origin;
        origin.lat = lake.lat0;
        origin.lon = lake.lon0;
        snap.mode = MAPJOB_CREATE;
        snap.depthGrid = std::make_unique<CMapGrid>(n);
        snap.workGrid = std::make_unique<CMapGrid>(n);
        snap.hardnessGrid = std::make_unique<CMapGrid>(n);
        snap.vegetationGrid = std::make_unique<CMapGrid>(n);
        snap.document = document;
        snap.areaSoundings.Edit() = area;
        snap.lineRecords = lines;
        snap.lineStarts = starts;
        snap.gather.origin = origin;
        snap.gather.gridSize = n;
        snap.gather.coneAngle = 15;
        snap.gather.maxDepth = 30;
        snap.gather.minDepth = 0;
        snap.gather.metricDepth = 1;
        snap.pipeline.smoothRadius = filterkernels::BuildSmoothingWeights(smoothFast, snap.weights);
        snap.pipeline.smoothFast = smoothFast;
        snap.pipeline.interpLimit = interpLimit;
        snap.view.gridSize = n;
        snap.view.origin = origin;
        snap.view.maxDepth = 30;
        snap.view.contourIntervalSetting = 3;
        snap.currentPos = origin;
        snap.paint.origin = origin;
        snap.paint.isoLines2D = 1;
        snap.paint.blackIsoLines = 1;
        snap.paint.showDepthLabels = 1;
        snap.progress = &progress;
        mapimage::EnsureMapBitmap(image, n);
        snap.hiddenImage = mapimage::TargetOf(image);
    }

    static bool py(double x, double y) { // the hard patch
        return (x - 20.0) * (x - 20.0) + (y + 35.0) * (y + 35.0) < 45.0 * 45.0;
    }

    uint64_t Digest() {
        const std::atomic<int> stop{0};
        MapJobResults out = mapjob::GridMap(snap, stop);
        Fnv f;
        AddGrid(f, out.depthGrid.get());
        AddGrid(f, out.hardnessGrid.get());
        AddGrid(f, out.vegetationGrid.get());
        EXPECT_TRUE(out.activeWindow.has_value());
        EXPECT_EQ(out.hardnessValid.value_or(-1), 1);
        EXPECT_EQ(out.vegetationValid.value_or(-1), 1);
        const ActiveWindow w = out.activeWindow.value_or(ActiveWindow{});
        f.Value(w.firstRow);
        f.Value(w.rowEnd);
        f.Value(w.firstCol);
        f.Value(w.colEnd);
        EXPECT_TRUE(out.depthLabels.has_value() && out.contentLabels.has_value());
        EXPECT_GT(out.depthLabels.value_or(CKvrDataArray{}).GetSize(), 0);
        AddRecords(f, out.depthLabels.value_or(CKvrDataArray{}));
        AddRecords(f, out.contentLabels.value_or(CKvrDataArray{}));
        for (int y = 0; y < image.height(); ++y)
            f.Bytes(image.constScanLine(y), static_cast<std::size_t>(image.bytesPerLine()));

        // The contour lines and the shoreline of the new map, as the view traces them.
        CMapGrid work(n);
        const contours::TraceFrame frame{w, snap.gather.origin, 0};
        const contours::LevelScale levels = contours::TraceLevels(true, 3, true, 30, 0);
        CContourLineSet contourLines, shoreLines, bottomLines;
        contours::TraceGrid(*out.depthGrid, work, frame, levels, true, false, contourLines);
        contours::TraceGrid(*out.depthGrid, work, frame, levels, true, true, shoreLines);
        contours::TraceGridInPasses(*out.hardnessGrid, work, frame,
                                    contours::TraceLevels(false, 0, true, 5, 1), false, false,
                                    bottomLines);
        EXPECT_GT(contourLines.GetLineCount(), 3);
        EXPECT_GT(shoreLines.GetLineCount(), 0);
        AddLines(f, contourLines);
        AddLines(f, shoreLines);
        AddLines(f, bottomLines);
        return f.Get();
    }
};

constexpr LakeSpec kRoundLake{58.25, 11.95, 230.0, 7.0, 0.4, false, false};
constexpr LakeSpec kIslandLake{61.5, 24.2, 240.0, 11.0, 0.6, true, true};

TEST(MapJobIdentity, TheWholeJobGivesTheSameGridsImageLabelsAndLines) {
    struct Case {
        const LakeSpec* lake;
        int smoothFast;
        int interpLimit;
        uint64_t digest;
    };
    const Case cases[] = {
        {&kRoundLake, 1, 0, 0x72565683e48dfb07ull},
        {&kRoundLake, 0, 2, 0x35f3e498b88fb06cull},
        {&kIslandLake, 1, 0, 0xf174f319d2166ae7ull},
        {&kIslandLake, 0, 4, 0xa6632ac8142ee3eaull},
    };
    // Jobs hand their lists on to the next job: run forwards, each job takes the lists of a
    // smaller or equal one; backwards, of a larger one, which still hold its points. The
    // backward run puts each job on a fresh thread, as the view runs them.
    for (const bool backwards : {false, true})
        for (const bool freshThread : {backwards})
            for (std::size_t k = 0; k < std::size(cases); ++k) {
                const Case& c = cases[backwards ? std::size(cases) - 1 - k : k];
                SyntheticJob job(*c.lake, 501, c.smoothFast, c.interpLimit);
                uint64_t d = 0;
                if (freshThread)
                    std::thread([&] { d = job.Digest(); }).join();
                else
                    d = job.Digest();
                EXPECT_EQ(d, c.digest) << std::hex << "0x" << d << " smoothFast " << c.smoothFast
                                       << " interpLimit " << c.interpLimit << " backwards "
                                       << backwards << " fresh thread " << freshThread;
            }
}

TEST(MapJobIdentity, AJobTakesTheScratchTheLastOneHandedBack) {
    std::unique_ptr<mapjob::JobScratch> first = mapjob::TakeJobScratch();
    first->points.Add({1, 2}, 3.0);
    mapjob::JobScratch* const kept = first.get();
    mapjob::ReturnJobScratch(std::move(first));
    // A second one handed back while one is kept is dropped, not swapped in.
    mapjob::ReturnJobScratch(std::make_unique<mapjob::JobScratch>());
    std::unique_ptr<mapjob::JobScratch> again = mapjob::TakeJobScratch();
    EXPECT_EQ(again.get(), kept);
    // With that one taken, the next job gets one of its own.
    std::unique_ptr<mapjob::JobScratch> other = mapjob::TakeJobScratch();
    EXPECT_NE(other.get(), kept);
    mapjob::ReturnJobScratch(std::move(again));
    mapjob::ReturnJobScratch(std::move(other));
}

} // namespace
