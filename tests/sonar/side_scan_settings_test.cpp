// The side-scan engine's settings, the state it starts with, its drawn window, the live slider
// levels and the nearest-ping plane.
#include "platform/profile.h"
#include "sonar/side_scan.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

using platform::kProgramSection;

namespace {

// The tests compare the engine's settings table with a list written out here, send values through
// a profile file and back, and check the state an engine has before anything is loaded. The
// fixture gives each test its own temporary directory, and Profile() opens p.ini inside it, so
// stored values do not pass from one test to another. Tests of plain state, such as the drawn
// window, the nearest plane and the waterfall's buffer, work on objects in memory and do without
// the fixture.
class SideScanSettings : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no profile is opened in a
    // directory that was not created.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    platform::Profile Profile() const { return platform::Profile(m_dir.file(QStringLiteral("p.ini"))); }
    testsupport::TempDir m_dir;
};

} // namespace

TEST_F(SideScanSettings, TheTableHoldsEverySettingWithItsKeyKindAndDefault) {
    using settings::Kind;
    struct Expected {
        const char* key;
        Kind kind;
        int def;
        // A pointer to member ties each key to one field, so two settings whose members were
        // swapped in the table fail here even when their kinds and defaults agree.
        int CSideScan::*member;
    };
    const Expected rows[] = {
        {"ScanSensitivity", Kind::integer, 50, &CSideScan::m_scanSensitivity},
        {"ScanColorMap", Kind::integer, 0, &CSideScan::m_scanColorMap},
        {"ScanImRes", Kind::integer, 3, &CSideScan::m_resolution},
        {"ScanRelPosX", Kind::integer, 0, &CSideScan::m_scanRelPosX},
        {"ScanRelPosY", Kind::integer, 0, &CSideScan::m_scanRelPosY},
        {"ScanUseXYTLa", Kind::flag, 0, &CSideScan::m_scanUseXY},
        {"ScanContrast", Kind::integer, 50, &CSideScan::m_scanContrast},
        {"ScanTrkSmooting", Kind::flag, 0, &CSideScan::m_scanTrackSmoothing},
        {"ScanDrawingMode", Kind::integer, 0, &CSideScan::m_drawMode},
        {"ScanDptSmooting", Kind::flag, 0, &CSideScan::m_scanDepthSmoothing},
        {"ReplaySpeed", Kind::integer, 50, &CSideScan::m_replaySpeed},
        {"HeadingStab", Kind::flag, 1, &CSideScan::m_headingStab},
        {"GeoGainCorr", Kind::flag, 0, &CSideScan::m_geoGainCorr},
        {"RefineDepth", Kind::flag, 0, &CSideScan::m_refineDepth},
        {"IndexFiles", Kind::flag, 0, &CSideScan::m_indexFiles},
        {"3DFill", Kind::flag, 1, &CSideScan::m_fill3D},
        {"SlantCorr", Kind::flag, 1, &CSideScan::m_slantCorr},
        {"DrawPort", Kind::flag, 1, &CSideScan::m_drawPort},
        {"DrawStbd", Kind::flag, 1, &CSideScan::m_drawStbd},
        {"LimitDrawingRange", Kind::flag, 0, &CSideScan::m_limitDrawingRange},
        {"LimitDrawingRangeVal", Kind::integer, 30, &CSideScan::m_limitDrawingRangeVal},
        {"DirectReplay", Kind::flag, 1, &CSideScan::m_directReplay},
        {"ScreenResample", Kind::flag, 1, &CSideScan::m_screenResample},
        {"EnableRawSidescan", Kind::flag, 0, &CSideScan::m_enableRawSidescan},
        {"Scan2DLayering", Kind::flag, 1, &CSideScan::m_scan2DLayering},
        {"LimitDrawingRadius", Kind::flag, 0, &CSideScan::m_limitDrawingRadius},
        {"LimitRadiusVal", Kind::integer, 10, &CSideScan::m_limitRadiusVal},
    };
    const settings::Table<CSideScan>& table = CSideScan::SettingsTable();
    std::set<std::string> expectedKeys, tableKeys;
    for (const Expected& e : rows) {
        expectedKeys.insert(e.key);
        const settings::Row<CSideScan>& row = table[e.key];
        EXPECT_EQ(row.kind, e.kind) << e.key;
        EXPECT_EQ(row.defaultValue, e.def) << e.key;
        EXPECT_EQ(std::get<int CSideScan::*>(row.member), e.member) << e.key;
    }
    for (const auto& row : table.Rows()) tableKeys.insert(row.key);
    // The loop above finds missing or altered rows; comparing the key sets also finds a row that
    // the table has and this list lacks. A new setting therefore needs a row here too.
    EXPECT_EQ(tableKeys, expectedKeys);

    // The dialog's range checks.
    struct RangeCase {
        const char* key;
        double min, max;
    };
    const RangeCase ranges[] = {{"ScanSensitivity", 0, 100},
                                {"ScanContrast", 0, 100},
                                {"ReplaySpeed", 0, 100},
                                {"LimitDrawingRangeVal", 1, 10000},
                                {"LimitRadiusVal", 1, 200}};
    for (const RangeCase& r : ranges) {
        EXPECT_EQ(table.RangeOf(r.key).min, r.min) << r.key;
        EXPECT_EQ(table.RangeOf(r.key).max, r.max) << r.key;
    }
}

TEST_F(SideScanSettings, EverySettingSurvivesASaveAndLoad) {
    platform::Profile profile = Profile();
    auto saved = std::make_unique<CSideScan>();
    int n = 0;
    for (const auto& row : CSideScan::SettingsTable().Rows()) {
        int& value = (*saved).*std::get<int CSideScan::*>(row.member);
        // Each value has to differ from its default, or a setting that was never saved could pass.
        // Flags flip between 0 and 1, since other stored values load as off. Integers grow by a
        // running count: with ten integer rows, a default of 50 becomes 60 at most, still inside
        // its 0 to 100 range.
        value = row.kind == settings::Kind::flag ? 1 - row.defaultValue : row.defaultValue + ++n;
    }
    saved->LoadSaveSettings(profile, false);
    auto loaded = std::make_unique<CSideScan>();
    loaded->LoadSaveSettings(profile, true);
    for (const auto& row : CSideScan::SettingsTable().Rows()) {
        const auto member = std::get<int CSideScan::*>(row.member);
        EXPECT_EQ((*loaded).*member, (*saved).*member) << row.key;
        // Reading the profile directly shows that the value lies under the row's own key; -99 is a
        // fallback that none of the saved values equals, so a missing key cannot pass.
        EXPECT_EQ(profile.GetProfileInt(kProgramSection, row.key, -99), (*saved).*member)
            << row.key;
    }
}

TEST_F(SideScanSettings, AFlagLoadsAsOnOnlyWhenStoredAsOne) {
    platform::Profile profile = Profile();
    for (const auto& row : CSideScan::SettingsTable().Rows()) {
        if (row.kind != settings::Kind::flag) continue;
        const auto member = std::get<int CSideScan::*>(row.member);
        // A stored 2 or -1 gives 0 even for flags whose default is 1, such as HeadingStab: an odd
        // value means off and does not bring the default back.
        for (int stored : {2, -1, 1, 0}) {
            profile.WriteProfileInt(kProgramSection, row.key, stored);
            auto scan = std::make_unique<CSideScan>();
            scan->LoadSaveSettings(profile, true);
            EXPECT_EQ((*scan).*member, stored == 1 ? 1 : 0) << row.key << " stored " << stored;
        }
    }
}

// Construction does not apply the table's defaults: HeadingStab defaults to 1 but reads 0 here. An
// engine needs LoadSaveSettings or the table's SetDefaults before its settings mean anything.
TEST(SideScanState, StartsWithNothingDrawnAndEveryValueUnloaded) {
    auto scan = std::make_unique<CSideScan>();
    EXPECT_EQ(scan->m_mosaicFactor, 1); // until the canvas is made
    EXPECT_EQ(scan->m_mosaicShown, 0);
    EXPECT_EQ(scan->m_metricDistance, 1);
    EXPECT_EQ(scan->m_mosaicExists, 0);
    EXPECT_TRUE(scan->DrawnWindowEmpty());
    for (const auto& row : CSideScan::SettingsTable().Rows())
        EXPECT_EQ((*scan).*std::get<int CSideScan::*>(row.member), 0) << row.key;
}

TEST(SideScanState, TheDrawnWindowReadsAsAnActiveWindowWithExclusiveEnds) {
    CSideScan scan;
    // The order is first row, end row, first column, end column, so this covers rows 4 to 8 and
    // column 2 alone.
    scan.SetDrawnWindow({4, 9, 2, 3});
    EXPECT_EQ(scan.m_drawnMinRow, 4); // rows: the first index, x
    EXPECT_EQ(scan.m_drawnMaxRow, 9);
    EXPECT_EQ(scan.m_drawnMinCol, 2);
    EXPECT_EQ(scan.m_drawnMaxCol, 3);
    EXPECT_FALSE(scan.DrawnWindowEmpty()); // one column of cells
    // The empty window has its minimum at the size and its maximum at 0, so growing it by min and
    // max needs no special first case: a cell at row 7 would give 7 and 8.
    scan.EmptyDrawnWindow(41);
    EXPECT_EQ(scan.DrawnWindow(), (ActiveWindow{41, 0, 41, 0}));
    EXPECT_TRUE(scan.DrawnWindowEmpty());
    // One axis without extent is enough: rows 4 to 4 hold nothing, although the columns span 0 to
    // 41.
    scan.SetDrawnWindow({4, 4, 0, 41});
    EXPECT_TRUE(scan.DrawnWindowEmpty());
}

TEST_F(SideScanSettings, SliderLevelsActOnlyWhileTheMosaicHasContent) {
    struct Case {
        int mosaic;
        bool contrast;
        int position;
        bool taken;
    };
    // The cases run in order on one engine and depend on each other: the third is refused only
    // because the second left the sensitivity at 70.
    const Case cases[] = {
        {0, false, 70, false}, // nothing drawn yet: nothing changes
        {1, false, 70, true},
        {1, false, 70, false}, // the same position again
        {1, true, 20, true},
        {0, true, 90, false},
    };
    CSideScan scan;
    scan.m_scanSensitivity = 50;
    scan.m_scanContrast = 50;
    for (const Case& c : cases) {
        scan.m_mosaicExists = c.mosaic;
        const int sensitivity = scan.m_scanSensitivity, contrast = scan.m_scanContrast;
        EXPECT_EQ(scan.TakeSliderLevel(c.contrast, c.position), c.taken)
            << c.mosaic << " " << c.contrast << " " << c.position;
        const int want = c.taken ? c.position : (c.contrast ? contrast : sensitivity);
        EXPECT_EQ(c.contrast ? scan.m_scanContrast : scan.m_scanSensitivity, want);
        // The slider that was not moved must keep its level, whether or not the other one was
        // taken.
        EXPECT_EQ(c.contrast ? scan.m_scanSensitivity : scan.m_scanContrast,
                  c.contrast ? sensitivity : contrast);
    }
}

TEST(SideScanState, ClearingTheNearestPlaneZeroesItAndKeepsIt) {
    CSideScan scan;
    scan.ClearNearestPlane(); // none yet: nothing happens
    EXPECT_TRUE(scan.m_nearestPlane.empty());
    // Five rows are made, each padded to a multiple of four cells, so their length is 8. Clearing
    // must keep that shape and leave m_secondPlane at 1.
    ASSERT_TRUE(scan.AllocNearestPlane(5));
    scan.m_nearestPlane[3][2] = 9;
    scan.m_nearestPlane[0][0] = 1;
    scan.ClearNearestPlane();
    ASSERT_EQ(scan.m_nearestPlane.size(), 5u);
    EXPECT_EQ(scan.m_secondPlane, 1);
    for (const auto& row : scan.m_nearestPlane) {
        EXPECT_EQ(row.size(), 8u);
        for (uint8_t cell : row) EXPECT_EQ(cell, 0);
    }
}

TEST(SideScanState, TheWaterfallSettingsAskForANewRingWhenTheBufferSizeChanged) {
    CRawSideScan raw;
    raw.Reset();
    ASSERT_EQ(raw.m_bufferAllocated, 1);
    EXPECT_FALSE(raw.EditSettings()); // no dialog yet: Cancel

    struct Case {
        bool ok;
        int newSize;
        int allocatedAfter;
    };
    // Cancel keeps the ring even with a changed size, and so does OK with the old size 0. Only OK
    // with a different size resets m_bufferAllocated to 0, which asks for a new ring.
    for (const Case& c : {Case{false, 2, 1}, Case{true, 0, 1}, Case{true, 1, 0}}) {
        // The last case clears m_bufferAllocated, so each round starts from Reset, which sets it
        // to 1 again, and from size 0, against which newSize is compared.
        raw.Reset();
        raw.m_bufferSize = 0;
        // The case is captured by value because the hook stays in raw after the loop variable has
        // gone.
        raw.m_settingsHook = [c](CRawSideScan& r) {
            r.m_bufferSize = c.newSize;
            return c.ok;
        };
        EXPECT_EQ(raw.EditSettings(), c.ok);
        EXPECT_EQ(raw.m_bufferAllocated, c.allocatedAfter) << c.ok << " " << c.newSize;
    }
}
