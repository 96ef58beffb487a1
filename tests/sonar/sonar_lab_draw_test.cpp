// The sonar lab's painting over channel files built record by record: the layout and the scroll
// bar, the colour classes, the echogram against a reference drawn pixel by pixel from the
// sample bytes, the ruler, the announcement, the read-out, playback, the mini map with its
// track and background map, and the waypoint markers.
#include "sonar/sonar_lab.h"

#include "app/registered_messages.h"
#include "layers/bkg_map.h"
#include "platform/clock.h"
#include "platform/dc.h"
#include "platform/profile.h"
#include "render/color_scale.h"
#include "sonar/side_scan_math.h"
#include "waypoints/waypoints.h"

#include "byte_writers.h"
#include "support/message_recorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace {

using synthetic::SonPing;

constexpr QRgb kWhite = 0xFFFFFFFFu;

//! A palette whose 21 entries all differ and whose red and blue differ in every entry.
CColorScale TestPalette() {
    CColorScale p;
    for (int u = 0; u < CColorScale::kEntries; ++u) {
        p.m_red[size_t(u)] = uint8_t(20 + 11 * u);
        p.m_green[size_t(u)] = uint8_t(240 - 9 * u);
        p.m_blue[size_t(u)] = uint8_t(3 * u);
    }
    return p;
}

//! The colour the echogram gives a sample, worked out from the formula on its own.
QRgb ReferenceColour(int s, int sensitivity, int contrast, bool lowFrequency,
                     const CColorScale& p) {
    const double k = 202 - 2 * sensitivity;
    const double g = std::exp((contrast - 50) / 25.0) * 10 / k;
    int u = int(std::trunc(10 + g * (s - k)));
    u = std::clamp(u, 0, 20);
    if (lowFrequency && u <= 4) return kWhite;
    return qRgb(p.m_red[size_t(u)], p.m_green[size_t(u)], p.m_blue[size_t(u)]);
}

class SonarLabDrawTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<platform::Profile> profile =
        std::make_unique<platform::Profile>(dir.filePath(QStringLiteral("p.ini")));
    platform::ManualClock clock;
    CColorScale palette = TestPalette();

    //! Ping i: samples from `value(i, k)`, positioned on a line north unless told otherwise.
    template <class Value>
    static SonPing Ping(int i, int samples, Value value, int frequency = 455000,
                        bool positioned = true) {
        SonPing p;
        p.timeMs = 100 * i;
        p.easting = positioned ? 1300000 : 0;
        p.northing = positioned ? 7800000 + 2 * i : 0;
        p.depthDm = 40 + i % 7;
        p.frequency = frequency;
        p.samples.resize(size_t(samples));
        for (int k = 0; k < samples; ++k) p.samples[size_t(k)] = uint8_t(value(i, k));
        return p;
    }
    static int Pattern(int i, int k) { return (3 * k + 7 * i) % 256; }
    static std::vector<SonPing> Pings(int n, int samples = 400, int frequency = 455000) {
        std::vector<SonPing> v;
        for (int i = 0; i < n; ++i) v.push_back(Ping(i, samples, Pattern, frequency));
        return v;
    }
    QString Write(const std::vector<SonPing>& pings,
                  const QString& name = QStringLiteral("R1/B001.SON")) {
        const synthetic::Bytes bytes = synthetic::SonFile(synthetic::kSon67, pings);
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return path;
    }
    std::unique_ptr<CSonarLab> Open(const std::vector<SonPing>& pings, bool miniMap = false,
                                    CWaypoints* store = nullptr) {
        auto lab = std::make_unique<CSonarLab>(profile.get(), &clock);
        EXPECT_TRUE(lab->OpenSonarFile(Write(pings), miniMap));
        lab->InitAfterOpen(&palette, store);
        return lab;
    }

    struct Painted {
        QImage image;
        bool playing = false;
        QRgb At(int x, int y) const { return image.pixel(x, y); }
    };
    static Painted Paint(CSonarLab& lab, int width, int height, const QImage* skin = nullptr,
                         int skinSize = 0, bool hovering = false, int mx = 0, int my = 0,
                         bool metric = true) {
        Painted out;
        out.image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        out.image.fill(kWhite);
        CDC dc(out.image);
        out.playing =
            lab.Draw(dc, IntRect{0, 0, width, height}, metric, hovering, mx, my, skin, skinSize);
        return out;
    }
    //! Fixed scale and top, so that the test knows the rows.
    static void FixScale(CSonarLab& lab, double scale, double top) {
        lab.m_autoScale = 0;
        lab.m_metresPerPixel = scale;
        lab.m_topDepth = top;
    }
    //! A control skin of 5 cells of n pixels: play squares red (playing) and green (stopped),
    //! a blue thumb in the middle of its cell, a grey track; white elsewhere.
    static QImage Skin(int n) {
        QImage skin(5 * n, n, QImage::Format_ARGB32_Premultiplied);
        skin.fill(kWhite);
        const auto fill = [&](int x, int y, int w, int h, QRgb c) {
            for (int j = y; j < y + h; ++j)
                for (int i = x; i < x + w; ++i) skin.setPixel(i, j, c);
        };
        fill(n + 4, 4, n - 8, n - 8, qRgb(200, 0, 0));
        fill(2 * n + 4, 4, n - 8, n - 8, qRgb(0, 160, 0));
        const int k = (n - 24) / 2;
        fill(3 * n + k + 2, k + 2, 20, 20, qRgb(0, 0, 220));
        fill(4 * n, (n - 12) / 2 + 2, 28, 8, qRgb(90, 90, 90));
        return skin;
    }
};

// ---- Layout and scroll bar ----

TEST_F(SonarLabDrawTest, AreaLayoutDecidesColumnsAndScrollBar) {
    const QImage skin = Skin(32);
    struct Case {
        int pings, width;
        bool fit;
        int columns;
    } cases[] = {{500, 740, true, 500}, {700, 740, true, 700}, {701, 740, false, 700}};
    for (const Case& c : cases) {
        auto lab = Open(Pings(c.pings, 200));
        FixScale(*lab, 0.01, 0.5);
        const Painted p = Paint(*lab, c.width, 120, &skin, 32);
        EXPECT_EQ(lab->m_areaWidth, 700) << c.pings;
        EXPECT_EQ(lab->m_visibleCount, c.columns) << c.pings;
        EXPECT_EQ(lab->m_allFit, c.fit ? 1 : 0) << c.pings;
        EXPECT_EQ(lab->m_scrollBarHeight, c.fit ? 0 : 32) << c.pings;
        EXPECT_EQ(lab->m_imageHeight, 120);
        // The echogram ends at its last column; the ping area beyond it stays white.
        const int y = 60;
        const double t = std::trunc((y * 0.01 + 0.5) * 200 / (200 * 0.0195) + 0.5);
        const int last = lab->m_firstPing + c.columns - 1;
        EXPECT_EQ(p.At(c.columns - 1, y),
                  ReferenceColour(Pattern(last, int(t)), 50, 50, false, palette))
            << c.pings;
        if (c.columns < 700) {
            EXPECT_EQ(p.At(c.columns + 20, y), kWhite);
        }
        // The bottom rows: the echogram itself, or faded under the bar.
        const int yb = 120 - 2;
        const double tb = std::trunc((yb * 0.01 + 0.5) * 200 / (200 * 0.0195) + 0.5);
        const QRgb under = ReferenceColour(Pattern(10, int(tb)), 50, 50, false, palette);
        if (c.fit) {
            EXPECT_EQ(p.At(10, yb), under);
        } else {
            const QRgb faded = p.At(10, yb);
            for (auto [got, was] :
                 {std::pair{qRed(faded), qRed(under)}, std::pair{qGreen(faded), qGreen(under)},
                  std::pair{qBlue(faded), qBlue(under)}})
                EXPECT_NEAR(got, (was * 150 + 255 * 105) / 255.0, 1.5);
        }
    }
}

TEST_F(SonarLabDrawTest, ScrollBarTakesTheSkinCellsAndPlacesTheThumb) {
    const int N = 32, W = 700, H = 150;
    const QImage skin = Skin(N);
    auto lab = Open(Pings(1700, 100));
    FixScale(*lab, 0.01, 0.0);
    lab->m_firstPing = 500;
    Painted p = Paint(*lab, W + 40, H, &skin, N);
    EXPECT_EQ(lab->m_thumbX, (W - N - 40) * 500 / (1700 - W) + 20);
    const int mid = H - N / 2;
    EXPECT_EQ(p.At(W - N / 2, mid), qRgb(0, 160, 0)); // stopped
    EXPECT_EQ(p.At(lab->m_thumbX, mid), qRgb(0, 0, 220));
    EXPECT_EQ(p.At(lab->m_thumbX - 60, mid), qRgb(90, 90, 90)); // the track left of the thumb
    EXPECT_EQ(p.At(lab->m_thumbX + 60, mid), qRgb(90, 90, 90));
    EXPECT_EQ(p.At(18, mid), qRgb(90, 90, 90)); // the left cap
    lab->m_playing = 1;
    p = Paint(*lab, W + 40, H, &skin, N);
    EXPECT_TRUE(p.playing);
    EXPECT_EQ(p.At(W - N / 2, mid), qRgb(200, 0, 0)); // playing
    EXPECT_EQ(lab->m_firstPing, 500 + W / 20);
}

TEST_F(SonarLabDrawTest, WindowUnderTwoPixelsPaintsNothing) {
    auto lab = Open(Pings(50));
    for (const auto& [w, h] : {std::pair{1, 300}, std::pair{300, 1}, std::pair{0, 0}}) {
        lab->m_playing = 1;
        const Painted p = Paint(*lab, std::max(w, 1), std::max(h, 1));
        EXPECT_FALSE(p.playing);
        EXPECT_EQ(lab->m_areaWidth, 0);
        EXPECT_EQ(lab->m_autoScale, 1);
        EXPECT_EQ(lab->m_firstPing, 0);
        for (int y = 0; y < p.image.height(); ++y)
            for (int x = 0; x < p.image.width(); ++x) ASSERT_EQ(p.At(x, y), kWhite);
    }
    // Two pixels is enough to lay the window out.
    Paint(*lab, 2, 2);
    EXPECT_EQ(lab->m_imageHeight, 2);
    EXPECT_EQ(lab->m_autoScale, 0);
}

// ---- Colours ----

TEST_F(SonarLabDrawTest, ColourClassesFollowSensitivityAndContrast) {
    EXPECT_EQ(CSonarLab::ColourClass(102, 50, 50), 10);
    EXPECT_EQ(CSonarLab::ColourClass(0, 50, 50), 0);
    EXPECT_EQ(CSonarLab::ColourClass(255, 50, 50), 20); // 25 limited
    EXPECT_EQ(CSonarLab::ColourClass(153, 50, 50), 15); // 10 + 51 * 10 / 102
    // Full sensitivity moves the middle class down to sample 2; higher contrast steepens.
    EXPECT_EQ(CSonarLab::ColourClass(2, 100, 50), 10);
    EXPECT_EQ(CSonarLab::ColourClass(2 + 1, 100, 50), 15);
    EXPECT_EQ(CSonarLab::ColourClass(112, 50, 75), 12); // 10 + e * 100 / 102 = 12.66
    EXPECT_EQ(CSonarLab::ColourClass(92, 50, 25), 9);   // 10 - 100 / (e * 102) = 9.64
    EXPECT_EQ(CSonarLab::ColourClass(101, 50, 50), 9);  // 9.90 truncates
}

TEST_F(SonarLabDrawTest, LowFrequencyLeavesWeakEchoesWhite) {
    // Samples 0, 41, 51 and 102 give classes 0, 4, 5 and 10.
    const auto value = [](int, int k) { return std::array{0, 41, 51, 102}[size_t(k / 50 % 4)]; };
    for (const int frequency : {200000, 455000}) {
        std::vector<SonPing> pings;
        for (int i = 0; i < 20; ++i) pings.push_back(Ping(i, 400, value, frequency));
        auto lab = Open(pings);
        EXPECT_EQ(lab->m_lowFrequency, frequency == 200000 ? 1 : 0);
        lab->m_showOriginal = lab->m_showUpdated = 0;
        // One row a sample: rows 1..199 show samples 1..199.
        FixScale(*lab, 0.0195, 0.0);
        const Painted p = Paint(*lab, 60, 300);
        for (const auto& [row, cls] :
             {std::pair{25, 0}, std::pair{75, 4}, std::pair{125, 5}, std::pair{175, 10}}) {
            const QRgb want = frequency == 200000 && cls <= 4
                                  ? kWhite
                                  : qRgb(palette.m_red[size_t(cls)], palette.m_green[size_t(cls)],
                                         palette.m_blue[size_t(cls)]);
            EXPECT_EQ(p.At(5, row), want) << frequency << " class " << cls;
        }
    }
}

TEST_F(SonarLabDrawTest, FirstRowIsWhiteOnlyWithTheTopAtZero) {
    auto lab = Open(Pings(30, 400));
    lab->m_showOriginal = lab->m_showUpdated = 0;
    FixScale(*lab, 0.05, 0.0);
    Painted p = Paint(*lab, 60, 100);
    for (int x = 0; x < lab->m_visibleCount; ++x) ASSERT_EQ(p.At(x, 0), kWhite) << x;
    EXPECT_NE(p.At(3, 1), kWhite);
    // One row or more below the surface, row 0 is drawn too.
    FixScale(*lab, 0.05, 0.05);
    p = Paint(*lab, 60, 100);
    const int t = int(std::trunc(0.05 * 400 / (400 * 0.0195) + 0.5));
    EXPECT_EQ(p.At(3, 0), ReferenceColour(Pattern(3, t), 50, 50, false, palette));
}

TEST_F(SonarLabDrawTest, CorrectedDepthTrailerIsNeverDrawn) {
    std::vector<SonPing> pings;
    for (int i = 0; i < 20; ++i) {
        pings.push_back(Ping(i, 100, [](int, int) { return 200; }));
        synthetic::PutTrailer(pings.back().samples, 4.5f);
    }
    auto lab = Open(pings);
    lab->m_showOriginal = lab->m_showUpdated = 0;
    FixScale(*lab, 0.0195, 0.0); // row y shows sample y
    const Painted p = Paint(*lab, 60, 150);
    const QRgb strong = ReferenceColour(200, 50, 50, false, palette);
    EXPECT_EQ(p.At(3, 87), strong);
    for (int y = 88; y < 150; ++y) EXPECT_EQ(p.At(3, y), kWhite) << y;
}

TEST_F(SonarLabDrawTest, FirstPaintScalesToTwiceTheFirstDepth) {
    std::vector<SonPing> pings = Pings(10);
    pings[0].depthDm = 0;
    pings[1].depthDm = 0;
    pings[2].depthDm = 60;
    auto lab = Open(pings);
    EXPECT_EQ(lab->m_autoScale, 1);
    lab->m_topDepth = 3.0;
    Paint(*lab, 100, 240);
    EXPECT_DOUBLE_EQ(lab->m_metresPerPixel, 2 * 6.0 / 240);
    EXPECT_EQ(lab->m_topDepth, 0.0);
    EXPECT_EQ(lab->m_autoScale, 0);
    // No depth at all: the slant range of the first ping fills the height.
    for (SonPing& p : pings) p.depthDm = 0;
    auto flat = Open(pings);
    Paint(*flat, 100, 240);
    EXPECT_DOUBLE_EQ(flat->m_metresPerPixel, 400 * 0.0195 / 240);
}

// The echogram against a reference worked out pixel by pixel from the file's bytes: pings of
// three sample counts, a top below the surface, a first ping inside the file.
TEST_F(SonarLabDrawTest, SmallEchogramMatchesItsReference) {
    std::vector<SonPing> pings;
    const int counts[] = {300, 420, 1000};
    for (int i = 0; i < 40; ++i) pings.push_back(Ping(i, counts[i % 3], Pattern));
    auto lab = Open(pings);
    lab->m_showOriginal = lab->m_showUpdated = 0;
    lab->m_sensitivity = 60;
    lab->m_contrast = 70;
    const double scale = 0.2, top = 0.9;
    FixScale(*lab, scale, top);
    lab->m_firstPing = 10;
    const int W = 24, H = 40; // the frequency label lies above the image at this height
    const Painted p = Paint(*lab, W + 40, H);
    ASSERT_EQ(lab->m_visibleCount, W);
    const int firstRow = std::max(0, 1 - int(std::trunc(top / scale)));
    QImage reference(W, H, QImage::Format_ARGB32_Premultiplied);
    reference.fill(kWhite);
    for (int c = 0; c < W; ++c) {
        const SonPing& ping = pings[size_t(10 + c)];
        const int S = int(ping.samples.size());
        const double r = S * 0.0195;
        for (int y = firstRow; y < H; ++y) {
            const int t = int(std::trunc((y * scale + top) * S / r + 0.5));
            if (t >= S - 12) break;
            reference.setPixel(c, y,
                               ReferenceColour(ping.samples[size_t(t)], 60, 70, false, palette));
        }
    }
    int drawn = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            ASSERT_EQ(p.At(x, y), reference.pixel(x, y)) << x << "," << y;
            drawn += reference.pixel(x, y) != kWhite;
        }
    EXPECT_GT(drawn, W * H / 2); // the reference is no blank image
    // The 300-sample pings end before the image does: the trailer rows stay white.
    const int end300 = int(std::ceil((288 - 0.5) * 0.0195 - top) / scale);
    EXPECT_EQ(p.At(2, std::min(H - 1, end300 + 1)), kWhite); // column 2 is ping 12, 300 samples
}

TEST_F(SonarLabDrawTest, UnreadablePingsLeaveTheirColumnsWhite) {
    auto lab = Open(Pings(30, 400));
    lab->m_showOriginal = lab->m_showUpdated = 0;
    FixScale(*lab, 0.05, 0.0);
    // The file loses its end in the middle of ping 12's samples.
    QFile cut(lab->m_path);
    ASSERT_TRUE(cut.resize(12 * (67 + 400) + 67 + 200));
    const Painted p = Paint(*lab, 70, 100);
    EXPECT_EQ(lab->m_visibleCount, 30);
    EXPECT_NE(p.At(11, 50), kWhite);
    for (int x = 12; x < 30; ++x) EXPECT_EQ(p.At(x, 50), kWhite) << x;
}

// ---- Depth lines, marker, announcement ----

TEST_F(SonarLabDrawTest, DepthLinesAreBrokenWhereAPingHasNoDepth) {
    const auto blank = [](int, int) { return 0; }; // weak samples: white echogram on 200 kHz
    auto white = Open([&] {
        std::vector<SonPing> v;
        for (int i = 0; i < 40; ++i) v.push_back(Ping(i, 100, blank, 200000));
        return v;
    }());
    FixScale(*white, 0.1, 0.0);
    for (int i = 0; i < 40; ++i) {
        white->m_pings[i].depth = 2.0; // row 20
        white->m_pings[i].aux1 = 5.0;  // row 50
    }
    for (int i = 15; i < 18; ++i) white->m_pings[i].aux1 = CSonarLab::kNoDepth;
    const Painted p = Paint(*white, 80, 100);
    EXPECT_EQ(p.At(5, 20), qRgb(0, 0, 0));
    EXPECT_EQ(p.At(5, 50), qRgb(255, 0, 255));
    EXPECT_EQ(p.At(25, 50), qRgb(255, 0, 255));
    EXPECT_EQ(p.At(16, 50), kWhite); // the gap
    white->m_showOriginal = 0;
    EXPECT_EQ(Paint(*white, 80, 100).At(5, 20), kWhite);
}

TEST_F(SonarLabDrawTest, MovedWindowAnnouncesItsPositionOnce) {
    testsupport::MessageRecorder frame;
    auto lab = Open(Pings(1000, 50));
    lab->m_mainFrame = &frame;
    FixScale(*lab, 0.01, 0.0);
    Paint(*lab, 340, 100); // W = 300, the first ping has not moved
    lab->m_firstPing = 200;
    Paint(*lab, 340, 100);
    Paint(*lab, 340, 100); // no move since
    testsupport::ProcessEventsFor(50);
    ASSERT_EQ(frame.Count(UWM_KVR_SLAB_DRAW_SYNC), 1);
    EXPECT_EQ(uint32_t(frame.received[0].wParam), std::bit_cast<uint32_t>(500.0f / 1000.0f));
    EXPECT_EQ(uint32_t(frame.received[0].lParam), lab->m_syncId);
    // A position taken over from another window is not announced back, and its marker shows.
    EXPECT_TRUE(lab->OnSyncMessage(std::bit_cast<uint32_t>(0.1f), lab->m_syncId ^ 1u));
    EXPECT_EQ(lab->m_syncMarker, 100);
    const Painted p = Paint(*lab, 340, 100);
    EXPECT_EQ(lab->m_syncPending, 0);
    EXPECT_EQ(lab->m_lastSyncMarker, 100);
    EXPECT_EQ(p.At(100, 5), qRgb(0, 0, 255));
    EXPECT_NE(p.At(103, 5), qRgb(0, 0, 255));
    // All pings fitting, nothing is announced either.
    lab->m_firstPing = 0;
    Paint(*lab, 1100, 100);
    testsupport::ProcessEventsFor(50);
    EXPECT_EQ(frame.Count(UWM_KVR_SLAB_DRAW_SYNC), 1);
}

// ---- Read-out, ruler, frequency ----

TEST_F(SonarLabDrawTest, ReadoutBoxFitsTheDepthText) {
    std::vector<SonPing> pings;
    for (int i = 0; i < 40; ++i)
        pings.push_back(Ping(
            i, 100, [](int, int) { return 0; }, 200000));
    auto lab = Open(pings);
    lab->m_showOriginal = lab->m_showUpdated = 0;
    FixScale(*lab, 0.05, 1.0);
    const int x = 5, y = 80; // depth 1.0 + 80 * 0.05 = 5 m
    for (const bool metric : {true, false}) {
        QImage probe(10, 10, QImage::Format_ARGB32_Premultiplied);
        CDC measure(probe);
        const IntSize e = measure.GetTextExtent(metric ? QStringLiteral("Dpt: 5.00m")
                                                       : QStringLiteral("Dpt: 16.40ft"));
        const Painted p = Paint(*lab, 300, 200, nullptr, 0, true, x, y, metric);
        EXPECT_EQ(p.At(x + 10, y - 20), qRgb(0, 0, 0)) << metric;        // left edge
        EXPECT_EQ(p.At(x + e.cx + 19, y - 20), qRgb(0, 0, 0)) << metric; // right edge
        EXPECT_EQ(p.At(x + e.cx + 20, y - 20), kWhite) << metric;
        EXPECT_EQ(p.At(x + 11, y - 11), qRgb(254, 254, 254)) << metric; // inside
        EXPECT_EQ(p.At(x + 5, y - 5), qRgb(0, 0, 0)) << metric;         // the pointer line
    }
    // Not hovering, or right of the pings: no box.
    EXPECT_EQ(Paint(*lab, 300, 200, nullptr, 0, false, x, y).At(x + 10, y - 20), kWhite);
    EXPECT_EQ(Paint(*lab, 300, 200, nullptr, 0, true, 45, y).At(55, y - 20), kWhite);
}

TEST_F(SonarLabDrawTest, RulerLadderInMetresAndFeet) {
    const auto labelled = [](const std::vector<CSonarLab::RulerTick>& ticks) {
        std::map<int, QString> m;
        for (const auto& t : ticks)
            if (!t.label.isEmpty()) m[t.row] = t.label;
        return m;
    };
    const auto plain = [](const std::vector<CSonarLab::RulerTick>& ticks) {
        std::set<int> s;
        for (const auto& t : ticks)
            if (t.label.isEmpty()) s.insert(t.row);
        return s;
    };
    const auto metres = CSonarLab::RulerLadder(600, 0.05, 0.0, true);
    EXPECT_EQ(labelled(metres), (std::map<int, QString>{{160, "8m"}, {320, "16m"}, {480, "24m"}}));
    EXPECT_EQ(plain(metres), (std::set<int>{80, 240, 400, 560}));
    const auto feet = CSonarLab::RulerLadder(600, 0.05, 0.0, false);
    EXPECT_EQ(labelled(feet),
              (std::map<int, QString>{{122, "20ft"}, {244, "40ft"}, {366, "60ft"}, {488, "80ft"}}));
    EXPECT_EQ(plain(feet), (std::set<int>{61, 183, 305, 427, 549}));
    // One metre below the surface: depth 0 is row -20; the labels still count from it.
    const auto deeper = CSonarLab::RulerLadder(600, 0.05, 1.0, true);
    EXPECT_EQ(labelled(deeper), (std::map<int, QString>{{140, "8m"}, {300, "16m"}, {460, "24m"}}));
    EXPECT_EQ(plain(deeper), (std::set<int>{60, 220, 380, 540}));
    const auto far = CSonarLab::RulerLadder(600, 0.05, 30.0, true);
    EXPECT_EQ(labelled(far).begin()->second, "32m");
    EXPECT_EQ(labelled(far).begin()->first, -600 + 4 * 160);
    // The step's rounding: quarter height times scale.
    struct Case {
        int height;
        double scale;
        int step;
    } cases[] = {{400, 0.001, 1}, {400, 0.17, 15},  {400, 0.12, 10}, {400, 0.088, 10},
                 {400, 0.27, 20}, {400, 1.99, 100}, {400, 0.05, 5}};
    for (const Case& c : cases) {
        const auto m = labelled(CSonarLab::RulerLadder(c.height, c.scale, 0.0, true));
        const int rows = int(std::trunc(c.step / c.scale + 0.5));
        if (rows >= c.height) {
            EXPECT_TRUE(m.empty()) << c.scale;
            continue;
        }
        ASSERT_FALSE(m.empty()) << c.scale;
        EXPECT_EQ(m.begin()->first, rows) << c.scale;
        EXPECT_EQ(m.begin()->second, QString::number(c.step) + "m") << c.scale;
    }
}

TEST_F(SonarLabDrawTest, RulerTicksAreDrawnRightOfTheEchogram) {
    std::vector<SonPing> pings;
    for (int i = 0; i < 100; ++i)
        pings.push_back(Ping(
            i, 100, [](int, int) { return 0; }, 200000));
    auto lab = Open(pings);
    lab->m_showOriginal = lab->m_showUpdated = 0;
    FixScale(*lab, 0.05, 0.0);
    const Painted p = Paint(*lab, 340, 600);
    const int V = lab->m_visibleCount;
    ASSERT_EQ(V, 100);
    for (const int row : {80, 160, 240, 320, 400, 480, 560}) {
        EXPECT_EQ(p.At(V, row), qRgb(0, 0, 0)) << row;
        EXPECT_EQ(p.At(V + 4, row), qRgb(0, 0, 0)) << row;
        EXPECT_EQ(p.At(V + 5, row), kWhite) << row;
    }
    EXPECT_EQ(p.At(V + 2, 120), kWhite);
    // The labels beside the labelled ticks only.
    const auto inked = [&](int row) {
        for (int y = row - 10; y < row + 10; ++y)
            for (int x = V + 10; x < V + 70; ++x)
                if (p.At(x, y) != kWhite) return true;
        return false;
    };
    EXPECT_TRUE(inked(160));
    EXPECT_FALSE(inked(80));
}

// ---- Playback ----

TEST_F(SonarLabDrawTest, PlaybackAdvancesATwentiethAndStopsAtTheEnd) {
    auto lab = Open(Pings(1000, 50));
    FixScale(*lab, 0.01, 0.0);
    lab->m_playing = 1;
    EXPECT_TRUE(Paint(*lab, 440, 100).playing); // W = 400
    EXPECT_EQ(lab->m_firstPing, 20);
    lab->m_firstPing = 590;
    EXPECT_TRUE(Paint(*lab, 440, 100).playing);
    EXPECT_EQ(lab->m_firstPing, 600);
    EXPECT_EQ(lab->m_playing, 0);
    EXPECT_FALSE(Paint(*lab, 440, 100).playing);
    EXPECT_EQ(lab->m_firstPing, 600);
    // A window too narrow for any ping column never moves backwards.
    lab->m_playing = 1;
    Paint(*lab, 30, 100);
    EXPECT_EQ(lab->m_firstPing, 600);
}

// ---- Mini map ----

class SonarLabMiniMapTest : public SonarLabDrawTest {
protected:
    //! 20 positioned pings, `gap` without position, 20 positioned: a line north.
    std::unique_ptr<CSonarLab> Track(int gap, CWaypoints* store = nullptr) {
        std::vector<SonPing> pings;
        for (int i = 0; i < 40 + gap; ++i)
            pings.push_back(Ping(
                i, 60, [](int, int) { return 0; }, 200000, i < 20 || i >= 20 + gap));
        auto lab = Open(pings, true, store);
        FixScale(*lab, 0.05, 0.0);
        return lab;
    }
    static IntPoint Pixel(const CSonarLab& lab, int ping) {
        const IntPoint d =
            sidescan::LatLonToLocal(lab.m_pings[ping], lab.m_mapCentre, lab.m_miniScale);
        return {lab.m_miniCentreX + d.x, lab.m_miniCentreY + d.y};
    }
};

TEST_F(SonarLabMiniMapTest, LongGapBreaksTheTrackAndEndsAreMarked) {
    for (const int gap : {30, 31}) {
        auto lab = Track(gap);
        ASSERT_EQ(lab->m_hasTrack, 1);
        const int R = 200 + 20, H = 300; // W = 20: pings 0..19 visible
        const Painted p = Paint(*lab, R, H);
        EXPECT_EQ(lab->m_areaWidth, 20);
        EXPECT_EQ(lab->m_miniCentreX, R - 80);
        EXPECT_EQ(lab->m_miniCentreY, H / 2);
        EXPECT_DOUBLE_EQ(lab->m_miniScale, (H - 20) / double(lab->m_mapCentre.attr));
        const IntPoint before = Pixel(*lab, 19), after = Pixel(*lab, 20 + gap);
        ASSERT_EQ(before.x, after.x);
        ASSERT_GT(before.y - after.y, 40);
        const int midY = (before.y + after.y) / 2;
        if (gap == 30)
            EXPECT_EQ(p.At(before.x, midY), qRgb(0, 0, 0)) << "joined across 30";
        else
            EXPECT_EQ(p.At(before.x, midY), kWhite) << "broken after 31";
        // The visible pings' run in blue, 3 pixels wide.
        const IntPoint v0 = Pixel(*lab, 5), v1 = Pixel(*lab, 10);
        EXPECT_EQ(p.At(v0.x, (v0.y + v1.y) / 2), qRgb(0, 0, 255));
        EXPECT_EQ(p.At(v0.x + 1, (v0.y + v1.y) / 2), qRgb(0, 0, 255));
        // Red square at the first point (below it no line passes), green at the last.
        const IntPoint first = Pixel(*lab, 0), last = Pixel(*lab, 39 + gap);
        EXPECT_EQ(p.At(first.x - 4, first.y + 4), qRgb(255, 0, 0));
        EXPECT_EQ(p.At(last.x, last.y), qRgb(0, 255, 0));
        EXPECT_EQ(p.At(last.x + 4, last.y - 5), qRgb(0, 255, 0));
        EXPECT_EQ(p.At(last.x + 5, last.y - 5), kWhite);
    }
}

TEST_F(SonarLabMiniMapTest, WaypointsAroundTheTrackAreCircled) {
    auto lab = Track(0);
    CKvrData off = sidescan::LocalToLatLon(lab->m_pings[10], 10.0, 0.0, 0.0); // 10 m east
    off.quality = 1;
    CKvrData on = lab->m_pings[30];
    on.attr = 30;
    on.quality = 0;
    lab->m_trackWaypoints.RemoveAll();
    lab->m_trackWaypoints.Add(off);
    lab->m_trackWaypoints.Add(on);
    lab->m_offTrackCount = 1;
    const Painted p = Paint(*lab, 220, 300);
    const IntPoint a = [&] {
        const IntPoint d = sidescan::LatLonToLocal(off, lab->m_mapCentre, lab->m_miniScale);
        return IntPoint{lab->m_miniCentreX + d.x, lab->m_miniCentreY + d.y};
    }();
    const IntPoint b = Pixel(*lab, 30);
    EXPECT_EQ(p.At(a.x, a.y), qRgb(255, 128, 0));
    EXPECT_EQ(p.At(b.x, b.y), qRgb(128, 128, 255)); // over the track
    EXPECT_EQ(p.At(a.x - 5, a.y), qRgb(0, 0, 0));   // the outline
}

TEST_F(SonarLabMiniMapTest, SwitchAndHeightDecideWhetherTheMapIsShown) {
    auto lab = Track(0);
    CBkgMap map;
    lab->m_bkgMap = &map;
    Paint(*lab, 400, 300);
    EXPECT_EQ(lab->m_areaWidth, 360); // the background map's switch is off
    map.m_sonarPaneMM = 1;
    Paint(*lab, 400, 300);
    EXPECT_EQ(lab->m_areaWidth, 200);
    lab->m_hasTrack = 0;
    Paint(*lab, 400, 300);
    EXPECT_EQ(lab->m_areaWidth, 360);
}

TEST_F(SonarLabMiniMapTest, BackgroundMapIsDrawnAndItsErrorsReportedOnce) {
    auto lab = Track(0);
    CBkgMap map;
    map.m_sonarPaneMM = 1;
    lab->m_bkgMap = &map;
    // A custom map over the whole area, one colour.
    map.m_source = map.m_prevSource = 2;
    map.m_mapImage = QImage(64, 64, QImage::Format_RGB32);
    map.m_mapImage.fill(qRgb(240, 220, 120));
    map.m_mapExtent.lat = lab->m_mapCentre.lat + 0.01;
    map.m_mapExtent.lon = lab->m_mapCentre.lon - 0.01;
    map.m_mapExtent.aux1 = lab->m_mapCentre.lon + 0.01;
    map.m_mapExtent.aux2 = lab->m_mapCentre.lat - 0.01;
    map.m_loaded = 1;
    Painted p = Paint(*lab, 400, 300);
    EXPECT_EQ(p.At(400 - 155, 5), qRgb(240, 220, 120));
    EXPECT_EQ(p.At(400 - 165, 5), kWhite);
    EXPECT_TRUE(lab->TakePaintMessage().isEmpty());

    struct Case {
        bool load;
        int code;
        QString message;
    } cases[] = {{true, 7,
                  QStringLiteral("Map load error: Please check internet\r\nconnection and "
                                 "firewall settings (7)")},
                 {false, 3, QStringLiteral("Drawing error: 3")}};
    for (const Case& c : cases) {
        map.m_loaded = 1;
        map.m_layerSwitchedOff = 0;
        if (c.load) {
            map.m_loadError = 1;
            map.m_loadErrorCode = c.code;
        } else {
            map.m_drawError = 1;
            map.m_drawErrorCode = c.code;
        }
        p = Paint(*lab, 400, 300);
        EXPECT_EQ(lab->TakePaintMessage(), c.message);
        EXPECT_TRUE(lab->TakePaintMessage().isEmpty());
        EXPECT_EQ(p.At(400 - 155, 5), kWhite); // the mini map on white
        EXPECT_EQ(map.m_loaded.load(), 0);
        EXPECT_EQ(map.m_layerSwitchedOff, 1);
        EXPECT_EQ(map.m_loadError.load(), 0);
        EXPECT_EQ(map.m_drawError, 0);
        Paint(*lab, 400, 300);
        EXPECT_TRUE(lab->TakePaintMessage().isEmpty()) << "shown once";
    }
}

// ---- Waypoint markers ----

class SonarLabMarkerTest : public SonarLabDrawTest {
protected:
    CWaypoints store;

    //! A lab of 200 blank pings at 200 kHz with one on-track waypoint at `ping` in the store:
    //! style, icon set and icon as given, named "Harbour".
    std::unique_ptr<CSonarLab> WithWaypoint(int ping, int style, int iconSet, int icon) {
        std::vector<SonPing> pings;
        for (int i = 0; i < 200; ++i)
            pings.push_back(Ping(
                i, 60, [](int, int) { return 0; }, 200000));
        auto lab = Open(pings);
        lab->m_showOriginal = lab->m_showUpdated = 0;
        FixScale(*lab, 0.05, 0.0);
        CKvrData record = lab->m_pings[ping];
        record.attr = style;
        record.quality = 7;
        record.aux1 = iconSet;
        record.aux2 = icon;
        store.m_positions.RemoveAll();
        store.m_lines.clear();
        store.m_positions.Add(record);
        store.m_lines.append(QStringLiteral("Harbour, 0, 0, 0, 0, 0, 0"));
        CKvrData entry = lab->m_pings[ping];
        entry.attr = ping;
        entry.quality = 0;
        lab->m_waypoints = &store;
        lab->m_trackWaypoints.RemoveAll();
        lab->m_trackWaypoints.Add(entry);
        lab->m_offTrackCount = 0;
        return lab;
    }
    static bool Inked(const Painted& p, int x0, int x1, int y0, int y1) {
        for (int y = std::max(0, y0); y < y1; ++y)
            for (int x = std::max(0, x0); x < x1; ++x)
                if (p.At(x, y) != kWhite) return true;
        return false;
    }
};

TEST_F(SonarLabMarkerTest, MarkerReachesFifteenColumnsLeftOfTheImage) {
    for (const int left : {15, 16}) {
        auto lab = WithWaypoint(60 - left, 0, 0, 0);
        lab->m_firstPing = 60;
        const Painted p = Paint(*lab, 340, 200);
        // The flag's name begins 4 pixels right of the waypoint's column.
        EXPECT_EQ(Inked(p, 0, 120, 16, 36), left == 15) << left;
    }
    // A waypoint gone from the store has no marker.
    auto lab = WithWaypoint(40, 0, 0, 0);
    lab->m_firstPing = 30;
    store.m_positions[0].lat += 0.001;
    EXPECT_FALSE(Inked(Paint(*lab, 340, 200), 0, 160, 0, 40)); // the ruler starts at 170
}

TEST_F(SonarLabMarkerTest, BuiltInSymbolsAndNameBoxes) {
    const int x = 50;
    struct Case {
        int style, icon;
        std::vector<std::pair<int, int>> ink; // relative to (x, 16)
        std::vector<std::pair<int, int>> clear;
    } cases[] = {
        {1, 0, {{0, -15}, {10, -14}, {5, -10}, {1, 0}}, {{5, -14}, {20, 5}}},      // flag
        {1, 1, {{-1, -4}, {1, 4}, {-4, -1}, {4, 1}}, {{3, 3}, {-3, -3}, {20, 5}}}, // cross
        {1, 2, {{-8, 0}, {0, -8}, {6, 0}, {0, 6}}, {{0, 0}, {-7, 0}, {20, 5}}},    // diamond
        {1, 7, {}, {{0, 0}, {0, -5}, {20, 5}}},                                    // none
    };
    for (const Case& c : cases) {
        auto lab = WithWaypoint(x, c.style, 0, c.icon);
        const Painted p = Paint(*lab, 340, 200);
        for (auto [dx, dy] : c.ink)
            EXPECT_EQ(p.At(x + dx, 16 + dy), qRgb(0, 0, 0)) << c.icon << " " << dx << "," << dy;
        for (auto [dx, dy] : c.clear)
            EXPECT_EQ(p.At(x + dx, 16 + dy), kWhite) << c.icon << " " << dx << "," << dy;
        EXPECT_FALSE(Inked(p, x + 12, x + 120, 16, 36)) << "style 1 draws no name";
    }
    // Style 0 adds the name after the symbol; style 2 centres the name alone on the point.
    auto named = WithWaypoint(x, 0, 0, 1);
    Painted p = Paint(*named, 340, 200);
    EXPECT_TRUE(Inked(p, x + 10, x + 120, 16, 36));
    EXPECT_FALSE(Inked(p, x + 10, x + 120, 0, 10));
    auto text = WithWaypoint(x, 2, 0, 1);
    p = Paint(*text, 340, 200);
    EXPECT_TRUE(Inked(p, x - 20, x - 2, 6, 26)); // the name reaches left of the point
    EXPECT_FALSE(Inked(p, x + 60, x + 120, 16, 36));
}

TEST_F(SonarLabMarkerTest, IconOfASetWithItsNameBelowRight) {
    // Set 3's image: icon 0 a teal square in the middle of its cell, white (transparent) around.
    QImage icons(256, 288, QImage::Format_ARGB32_Premultiplied);
    icons.fill(kWhite);
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x) icons.setPixel(x, y, qRgb(0, 128, 128));
    store.m_iconDC[3] = icons;
    const int x = 50;
    for (const int style : {0, 1}) {
        auto lab = WithWaypoint(x, style, 3, 0);
        const Painted p = Paint(*lab, 340, 200);
        EXPECT_EQ(p.At(x, 16), qRgb(0, 128, 128)) << style;
        EXPECT_EQ(p.At(x - 8, 8), qRgb(0, 128, 128)) << style;
        EXPECT_EQ(p.At(x - 9, 16), kWhite) << style;
        EXPECT_EQ(Inked(p, x + 15, x + 120, 21, 41), style == 0) << style;
    }
    // An icon number beyond the set draws nothing; the name still follows.
    auto lab = WithWaypoint(x, 0, 3, 70);
    const Painted p = Paint(*lab, 340, 200);
    EXPECT_FALSE(Inked(p, x - 16, x + 8, 0, 32));
    EXPECT_TRUE(Inked(p, x + 15, x + 120, 21, 41));
}

} // namespace
