// The raw waterfall's pane under the pointer: resizing, panning with paused scrolling, zoom,
// the measuring reference and its read-out, waypoints marked on targets, their marks and the
// Waypoint Manager opened on them.
#include "platform/dc.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "sonar/raw_side_scan.h"
#include "sonar/side_scan_math.h"
#include "support/temp_dir.h"
#include "waypoints/manager_host.h"
#include "waypoints/waypoints.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kWidth = 400;
constexpr int kPaneTop = 100;
constexpr int kPaneBottom = 300;
constexpr int kImageTop = kPaneTop + 3;

class RawPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        const QString data = m_dir.file(QStringLiteral("data")) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(data));
        platform::SetDataFolder(data);
        platform::Prompts::SetDefault(&m_host.m_prompts);
        m_store.m_storePath = data + QStringLiteral("kvrwptv2.kwp");
        m_raw.m_freeMemory = [] { return uint64_t{1} << 40; };
        m_raw.m_sensitivity = &m_level;
        m_raw.m_contrast = &m_level;
        m_raw.m_waypoints = &m_store;
        m_raw.Reset();
        m_raw.m_shown = 1;
        m_raw.m_paneTop = kPaneTop;
        m_raw.m_paneHeight = kPaneBottom - kPaneTop;
    }
    void TearDown() override { platform::Prompts::SetDefault(nullptr); }

    //! A dual ping of 112 + 112 samples (100 kept per side over 20 m), its index and time i.
    void AddPing(int i, bool withPosition = true) {
        std::vector<uint8_t> port(112, 90), stbd(112, 150);
        CKvrData p;
        p.lat = withPosition ? 57.0 : 1000.0;
        p.lon = 11.0;
        p.aux1 = 0.0; // heading north
        p.aux2 = 20.0 * 112 / 100;
        p.depth = 5.0;
        m_raw.AddPing(2, p, i, i, port.data(), 112, false, stbd.data(), 112, false);
    }
    void AddPings(int first, int count) {
        for (int i = first; i < first + count; ++i) AddPing(i);
    }
    //! Paints the pane with the pointer at `mouse` (far away: no measurement).
    void Paint(IntPoint mouse = {-1, -1}) {
        CDC dc(m_image);
        m_raw.Draw(dc, IntRect{0, kPaneTop, kWidth, kPaneBottom}, mouse);
    }
    //! The ping index in image row `row`, -1 when the row is empty.
    int IndexAtRow(int row) {
        const int o = m_raw.RecordAtRow(row);
        return o < 0 ? -1 : m_raw.ReadRecord(o).index;
    }
    //! Metres at client pixel x.
    double At(int x) const { return x * m_raw.m_scale + m_raw.m_offset; }

    testsupport::TempDir m_dir;
    ScriptedManagerHost m_host{m_dir.file(QStringLiteral("profile.ini"))};
    CWaypoints m_store;
    CRawSideScan m_raw;
    int m_level = 50;
    QImage m_image{kWidth, kPaneBottom, QImage::Format_ARGB32_Premultiplied};
};

TEST_F(RawPaneTest, TheBarResizesThePaneWithinAQuarterAndThreeQuarters) {
    platform::Profile profile(m_dir.file(QStringLiteral("settings.ini")));
    const QString section = QString::fromLatin1(platform::kProgramSection);
    struct Case {
        int y;
        double ratio;
        int stored;
    };
    // The view is 300 px high, the pane 200 px of it: dragged from its top edge.
    for (const Case& c :
         {Case{40, 260.0 / 300, 7500}, Case{-50, 350.0 / 300, 7500}, Case{150, 0.5, 5000},
          Case{290, 10.0 / 300, 1000}, Case{170, 130.0 / 300, 4333}}) {
        ASSERT_TRUE(m_raw.BeginDrag(10, kPaneTop));
        ASSERT_EQ(m_raw.m_resizeDrag, 1);
        EXPECT_FALSE(m_raw.DragTo(10, c.y));
        m_raw.LoadSaveSettings(profile, false);
        EXPECT_DOUBLE_EQ(m_raw.m_heightRatio, std::clamp(c.ratio, 0.1, 0.75)) << c.y;
        EXPECT_EQ(profile.GetProfileInt(section, QStringLiteral("RawSSHeight"), 0), c.stored)
            << c.y;
        m_raw.EndDrag();
        EXPECT_EQ(m_raw.m_resizeDrag, 0);
    }
    EXPECT_FALSE(m_raw.BeginDrag(10, kPaneTop - 1)); // above the pane
}

TEST_F(RawPaneTest, APanMovesTheOffsetAndARiseOfMoreThanTenPixelsPausesTheScrolling) {
    AddPings(0, 40);
    Paint();
    ASSERT_EQ(IndexAtRow(0), 39);
    const double scale = m_raw.m_scale, offset = m_raw.m_offset;
    ASSERT_TRUE(m_raw.BeginDrag(200, 200));
    ASSERT_EQ(m_raw.m_panDrag, 1);
    // Sideways: the picture follows the pointer.
    EXPECT_FALSE(m_raw.DragTo(230, 200));
    EXPECT_DOUBLE_EQ(m_raw.m_offset, offset - 30 * scale);
    // Ten pixels up still scroll; eleven pause, the rows following the pointer.
    EXPECT_FALSE(m_raw.DragTo(230, 190));
    EXPECT_EQ(m_raw.m_paused, 0);
    EXPECT_TRUE(m_raw.DragTo(230, 189));
    EXPECT_EQ(m_raw.m_paused, 1);
    EXPECT_EQ(IndexAtRow(0), 39 - 11);
    // New pings do not move a paused picture; the end of the drag keeps it.
    AddPings(40, 5);
    m_raw.EndDrag();
    EXPECT_EQ(IndexAtRow(0), 28);
    EXPECT_EQ(IndexAtRow(1), 27);
    // Up past the oldest ping the oldest stays on top.
    ASSERT_TRUE(m_raw.BeginDrag(200, 280));
    EXPECT_TRUE(m_raw.DragTo(200, 150));
    EXPECT_EQ(IndexAtRow(0), 0);
    EXPECT_EQ(IndexAtRow(1), -1);
    m_raw.EndDrag();
    // Once paused the rows follow at once, down towards the newer pings; down to the newest
    // the scrolling resumes.
    ASSERT_TRUE(m_raw.BeginDrag(200, 200));
    EXPECT_TRUE(m_raw.DragTo(200, 203));
    EXPECT_EQ(IndexAtRow(0), 3);
    EXPECT_FALSE(m_raw.DragTo(200, 260));
    EXPECT_EQ(m_raw.m_paused, 0);
    EXPECT_EQ(IndexAtRow(0), 44);
    m_raw.EndDrag();

    // Without "Set to 'paused' when panning" the pause is the pane's own.
    m_raw.m_forcePause = 0;
    ASSERT_TRUE(m_raw.BeginDrag(200, 200));
    EXPECT_FALSE(m_raw.DragTo(200, 180));
    EXPECT_EQ(m_raw.m_paused, 1);
    m_raw.EndDrag();
    // A reset empties the ring and ends the pause.
    m_raw.Reset();
    EXPECT_EQ(m_raw.m_paused, 0);
    EXPECT_EQ(IndexAtRow(0), -1);
}

TEST_F(RawPaneTest, ZoomKeepsTheDistanceUnderThePointerAndActsOnlyBelowTheBar) {
    AddPings(0, 3);
    Paint();
    const double scale = m_raw.m_scale;
    const double under = At(120);
    m_raw.ZoomAt(true, 120, kPaneTop + 30);
    EXPECT_DOUBLE_EQ(m_raw.m_scale, scale / 1.25);
    EXPECT_NEAR(At(120), under, 1e-9);
    m_raw.ZoomAt(false, 300, kPaneTop + 30);
    m_raw.ZoomAt(false, 300, kPaneTop + 30);
    EXPECT_DOUBLE_EQ(m_raw.m_scale, scale * 1.25);
    const double before = m_raw.m_scale;
    m_raw.ZoomAt(true, 120, kPaneTop + 10); // on the bar
    EXPECT_DOUBLE_EQ(m_raw.m_scale, before);
}

TEST_F(RawPaneTest, TheReadOutMeasuresFromTheCentreOrTheReferenceAndEstimatesHeights) {
    AddPings(0, 3);
    Paint();
    // 0.1 m a pixel with the centre at x 200: x 300 is 10 m to starboard, 400 would be 20 m.
    m_raw.m_scale = 0.1;
    m_raw.m_offset = -20.0;
    const int row = kImageTop + 1, empty = kImageTop + 50;
    struct Case {
        bool reference;
        int metric;
        int x, y;
        const char* text;
    };
    const Case cases[] = {
        {false, 1, 350, row, "15.00m from center"},
        {false, 1, 50, row, "-15.00m from center"},
        {false, 0, 350, row, "49.21ft from center"},
        // Reference at 10 m starboard; the pointer 5 m further out over 5 m of water.
        {true, 1, 350, row, "Distance to reference: 5.00m   Height: 1.67m"},
        {true, 0, 350, row, "Distance to reference: 16.40ft   Height: 5.47ft"},
        {true, 1, 250, row, "Distance to center: -5.00m"},  // inside the reference
        {true, 1, 150, row, "Distance to center: -15.00m"}, // the other side
        {true, 1, 350, empty, "Distance to center: 5.00m"}, // no ping in that row
    };
    for (const Case& c : cases) {
        m_raw.m_referenceSet = 0;
        if (c.reference) m_raw.ToggleReference(300);
        EXPECT_EQ(m_raw.m_referenceSet, c.reference ? 1 : 0);
        m_raw.m_metric = c.metric;
        m_image.fill(Qt::white);
        Paint({c.x, c.y});
        EXPECT_EQ(m_raw.m_readout, QString::fromLatin1(c.text)) << c.text;
        // The box 10 px right of and above the pointer, filled near-white.
        EXPECT_EQ(m_image.pixel(c.x + 12, c.y - 12), qRgb(254, 254, 254)) << c.text;
        if (c.reference) {
            EXPECT_EQ(m_image.pixel(300, kImageTop + 80), qRgb(255, 0, 255));
        }
    }
    EXPECT_DOUBLE_EQ(m_raw.m_referenceDistance, 10.0);
    m_raw.ToggleReference(100); // set: cleared
    EXPECT_EQ(m_raw.m_referenceSet, 0);
    Paint({50, kPaneTop + 1}); // over the bar: no read-out
    EXPECT_TRUE(m_raw.m_readout.isEmpty());
}

TEST_F(RawPaneTest, AMarkLiesBesideTheTrackAtTheSlantCorrectedDistance) {
    AddPing(0, false); // no position yet
    AddPings(1, 3);
    Paint();
    m_raw.m_scale = 0.1;
    m_raw.m_offset = -20.0;
    CKvrData ping;
    ping.lat = 57.0;
    ping.lon = 11.0;
    struct Case {
        int slantCorr;
        int x;
        double distance; // from the track, signed: east positive
    };
    for (const Case& c :
         {Case{1, 400 - 1, 19.36}, Case{1, 0, -19.36}, Case{0, 0, -20.0}, Case{1, 230, 0.0}}) {
        m_raw.m_wptSlantCorr = c.slantCorr;
        const int before = m_store.m_positions.GetSize();
        const double slant = At(c.x);
        ASSERT_TRUE(m_raw.MarkWaypointAt(c.x, kImageTop)) << c.x;
        ASSERT_EQ(m_store.m_positions.GetSize(), before + 1);
        const CKvrData& w = m_store.m_positions[before];
        const double expected =
            c.slantCorr && c.x == 399 ? std::sqrt(slant * slant - 25.0) : c.distance;
        EXPECT_NEAR(sidescan::Distance(ping, w), std::abs(expected), 0.01) << c.x;
        EXPECT_NEAR(w.lat, 57.0, 1e-6); // heading north: straight east or west
        EXPECT_EQ(w.lon > 11.0, expected > 0) << c.x;
        EXPECT_DOUBLE_EQ(w.depth, 5.0);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}_\\d\\d:\\d\\d:\\d\\d$"))
                        .match(m_store.Name(before))
                        .hasMatch())
            << m_store.Name(before).toStdString();
        EXPECT_EQ(m_raw.m_marks.back().record, m_raw.RecordAtRow(0));
    }
    // A target at 20 m slant over 5 m of water.
    EXPECT_NEAR(CRawSideScan::GroundDistance(20.0, 5.0, true), 19.36, 0.01);
    // The row of the ping without a position, an empty row and the bar make nothing.
    const int marks = static_cast<int>(m_raw.m_marks.size());
    EXPECT_FALSE(m_raw.MarkWaypointAt(300, kImageTop + 3));
    EXPECT_FALSE(m_raw.MarkWaypointAt(300, kImageTop + 20));
    EXPECT_FALSE(m_raw.MarkWaypointAt(300, kPaneTop));
    EXPECT_EQ(static_cast<int>(m_raw.m_marks.size()), marks);
    EXPECT_EQ(m_store.m_positions.GetSize(), marks);
}

TEST_F(RawPaneTest, MarksShowTheirWaypointsIconOrAFlagWhileTheirPingIsShown) {
    // Icon 1 of the user set: an 8-pixel green square (the set's key colour is white).
    QImage icons(16, 8, QImage::Format_ARGB32_Premultiplied);
    icons.fill(qRgb(0, 160, 0));
    icons.setPixel(0, 0, qRgb(255, 255, 255));
    m_store.m_iconDC[5] = icons;
    m_store.m_iconSets[5] = {8, 2, 2, 1, 16, 8};
    AddPings(0, 50);
    Paint();
    m_raw.m_scale = 0.1;
    m_raw.m_offset = -20.0;
    m_store.m_iconSet = 5;
    m_store.m_iconSelection = 1;
    ASSERT_TRUE(m_raw.MarkWaypointAt(310, kImageTop + 40)); // ping 9
    m_store.m_iconSet = 0;
    ASSERT_TRUE(m_raw.MarkWaypointAt(90, kImageTop + 44)); // ping 5: set 0 has no icon here
    Paint();
    std::vector<CRawSideScan::ShownMark> shown = m_raw.ShownMarks();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].at, (IntPoint{310, kImageTop + 40}));
    EXPECT_EQ(shown[1].at, (IntPoint{90, kImageTop + 44}));
    EXPECT_EQ(m_image.pixel(310, kImageTop + 40), qRgb(0, 160, 0));
    EXPECT_EQ(m_image.pixel(90, kImageTop + 44 - 10), qRgb(0, 0, 0)); // the flag's pole
    EXPECT_NE(m_image.pixel(310, kImageTop + 40 - 10), qRgb(0, 0, 0));

    // Newer pings push them down; past the image's last row (196) they are hidden.
    AddPings(50, 150);
    Paint();
    shown = m_raw.ShownMarks();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].at.y, kImageTop + 190);
    AddPings(200, 5);
    Paint();
    shown = m_raw.ShownMarks();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].at.y, kImageTop + 195);
    AddPings(205, 5);
    Paint();
    EXPECT_TRUE(m_raw.ShownMarks().empty());
    EXPECT_EQ(m_raw.m_marks.size(), 2u); // hidden, not dropped
}

TEST_F(RawPaneTest, ADoubleClickOnAMarkOpensTheManagerAndADeletedWaypointLosesItsMark) {
    AddPings(0, 5);
    Paint();
    m_raw.m_scale = 0.1;
    m_raw.m_offset = -20.0;
    ASSERT_TRUE(m_raw.MarkWaypointAt(300, kImageTop + 2));
    ASSERT_TRUE(m_raw.MarkWaypointAt(100, kImageTop + 3));
    Paint();
    int runs = 0;
    bool deleteIt = false;
    int opened = -1;
    m_store.m_managerRunner = [&](CWaypoints& store, WaypointManagerHost&) {
        ++runs;
        opened = store.m_pickedIndex;
        store.OnInitDialog(96); // opens on the picked waypoint
        EXPECT_EQ(store.m_editIndex, opened);
        EXPECT_EQ(store.m_distanceMode, 2);
        if (deleteIt) {
            store.OnDelete();
        } else {
            // Renamed and saved: its position goes through the texts and stays the mark's.
            store.m_nameText = QStringLiteral("Wreck");
            EXPECT_TRUE(store.OnSave());
        }
    };
    EXPECT_FALSE(m_raw.EditMarkAt(300 + 17, kImageTop + 2, m_host)); // beyond 16 px
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(m_raw.EditMarkAt(300 + 16, kImageTop + 2 - 16, m_host));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(m_store.Name(0), QStringLiteral("Wreck"));
    EXPECT_EQ(m_raw.m_marks.size(), 2u);
    EXPECT_EQ(m_store.m_openOnPicked, 0);

    deleteIt = true;
    m_host.m_prompts.QueueAnswer(platform::IDYES);
    EXPECT_TRUE(m_raw.EditMarkAt(98, kImageTop + 5, m_host));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(m_store.m_positions.GetSize(), 1);
    ASSERT_EQ(m_raw.m_marks.size(), 1u);
    EXPECT_EQ(m_raw.ShownMarks().front().at, (IntPoint{300, kImageTop + 2}));
    // A waypoint deleted elsewhere: its mark goes at the double click, no manager opens.
    m_store.m_lines.removeAt(0);
    m_store.m_positions.RemoveAt(0);
    EXPECT_TRUE(m_raw.EditMarkAt(300, kImageTop + 2, m_host));
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(m_raw.m_marks.empty());
}

} // namespace
