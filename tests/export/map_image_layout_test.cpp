// The map image's options and geometry without a window: stored values and the rows written
// back, the dialog's control rules, the data extent of the grid and of the mosaic, and the
// layout and memory test the options resolve to.
#include "export/map_image_layout.h"
#include "export/map_image_options.h"

#include "platform/profile.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace id = mapimageopts::id;

namespace {

// Differs from a plain MapImParas, whose flags are off: the table's defaults turn on the grid and
// the legend, among others. Tests that need everything off construct the struct directly.
MapImParas Defaults() {
    MapImParas p;
    MapImParas::Table().SetDefaults(p);
    return p;
}

// Takes a start and a count, while the extent holds inclusive ends: Extent(1000, 100, 900, 50)
// gives x 1000 to 1099 and y 900 to 949.
mapimagelayout::CellExtent Extent(int minX, int width, int minY, int height) {
    return {minX, minX + width - 1, minY, minY + height - 1};
}

// Sets of std::string compare the text and not the pointers, and make the order of the keys
// irrelevant.
std::set<std::string> Keys(const std::vector<const char*>& keys) {
    return std::set<std::string>(keys.begin(), keys.end());
}

} // namespace

// ---- Layout ------------------------------------------------------------------------------------

TEST(MapImageLayout, DefaultsOverAHundredByFiftyCells) {
    const MapImParas p = Defaults();
    // The figures below are worked out from these three defaults, so a changed default stops the
    // test here with a clear cause.
    ASSERT_EQ(p.m_resolution, 2);
    ASSERT_EQ(p.m_margin, 0);
    ASSERT_EQ(p.m_grid, 1);
    // The third argument is the mosaic's factor, 0 when there is none; the last one says that the
    // minor range is given in feet.
    const CMapImageLayout l = mapimagelayout::Compute(p, Extent(1000, 100, 900, 50), 0, false);
    EXPECT_EQ(l.b, 3);
    EXPECT_EQ(l.margin, 7); // 20 / 3 + 0.5, truncated
    // Cells are spanned from first to last, with the margin on both sides and one closing pixel: 3
    // * (99 + 2 * 7) + 1 = 340. The height follows the same way, 3 * (49 + 14) + 1 = 190.
    EXPECT_EQ(l.width, 340);
    EXPECT_EQ(l.mapHeight, 190);
    EXPECT_EQ(l.k, 1);
    // The legend adds 70 pixels below the 190 of the map; with the legend off, the height falls
    // back to the map's own.
    EXPECT_EQ(l.height, 260); // with the legend band
    EXPECT_EQ(l.contourPen, 3);
    EXPECT_EQ(l.shorePen, 3);
    // Without a chosen range the limits are wide open, 0 to 1,000,000 centimetres.
    EXPECT_EQ(l.minorLow, 0);
    EXPECT_EQ(l.minorHigh, 1000000);

    MapImParas noLegend = p;
    noLegend.m_legend = 0;
    EXPECT_EQ(mapimagelayout::Compute(noLegend, Extent(0, 100, 0, 50), 0, false).height, 190);
}

TEST(MapImageLayout, MarginFollowsTheGridRule) {
    MapImParas p = Defaults();
    // Runs one past the last resolution entry: 6 has no entry of its own and must still give a
    // usable layout.
    for (int resolution = 0; resolution <= 6; ++resolution) {
        p.m_resolution = resolution;
        p.m_grid = 0;
        EXPECT_EQ(mapimagelayout::Compute(p, Extent(0, 10, 0, 10), 0, false).margin, 5)
            << resolution;
    }
    // With the grid on: at least 20 pixels, then at least 5 metres.
    const int b[] = {1, 2, 3, 5, 10, 20};
    // Twenty pixels in metres, rounded, then raised to 5 where smaller. At 3 pixels per metre it
    // is 7.17, cut to 7; at 5 it is 4.5, cut to 4 and raised to 5.
    const int expected[] = {20, 10, 7, 5, 5, 5};
    p.m_grid = 1;
    for (int r = 0; r < 6; ++r) {
        p.m_resolution = r;
        const CMapImageLayout l = mapimagelayout::Compute(p, Extent(0, 10, 0, 10), 0, false);
        EXPECT_EQ(l.b, b[r]);
        EXPECT_EQ(l.margin, expected[r]) << r;
    }
    // Twenty pixels would be just 2 metres here, so the chosen 50 metres are already more than the
    // grid needs and stay unchanged.
    p.m_resolution = 4; // 10 pixels per metre
    p.m_margin = 3;     // 50 m
    EXPECT_EQ(mapimagelayout::Compute(p, Extent(0, 10, 0, 10), 0, false).margin, 50);
}

TEST(MapImageLayout, TheMosaicsFactorSetsThePixelsPerMetre) {
    MapImParas p = Defaults();
    // Entry 4 alone would mean 10 pixels per metre. The factor 8 passed to Compute must win over
    // it, in the margin and the width too.
    p.m_resolution = 4;
    const CMapImageLayout l = mapimagelayout::Compute(p, Extent(0, 100, 0, 50), 8, false);
    EXPECT_EQ(l.b, 8);
    EXPECT_EQ(l.margin, 5);
    EXPECT_EQ(l.width, 8 * (99 + 10) + 1);
    EXPECT_EQ(l.k, 1);
}

TEST(MapImageLayout, PensMarginsAndResolutionsByTheirEntries) {
    // Entries 2 and 3 both give 3 pixels. The second argument of PenWidth is what an index outside
    // the table returns; 7 is not in the table, so a wrongly used fallback would be noticed.
    const int pens[] = {1, 2, 3, 3, 5, 8, 10, 15, 20};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(mapimagelayout::PenWidth(i, 7), pens[i]);
    EXPECT_EQ(mapimagelayout::PenWidth(9, 3), 3);
    EXPECT_EQ(mapimagelayout::PenWidth(-1, 5), 5);
    const int margins[] = {5, 10, 20, 50, 100, 200, 500, 1000};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(mapimagelayout::MarginMetres(i), margins[i]);
    EXPECT_EQ(mapimagelayout::MarginMetres(8), 5);
    EXPECT_EQ(mapimagelayout::PixelsPerMetre(6), 5);
    EXPECT_EQ(mapimagelayout::PixelsPerMetre(-1), 5);

    MapImParas p = Defaults();
    // An index past the table's end makes the two fallbacks visible: 5 for the shoreline and 3 for
    // the contours. With the defaults both pens are 3 and could not be told apart.
    p.m_shoreWidth = 12;
    p.m_contourWidth = 12;
    const CMapImageLayout l = mapimagelayout::Compute(p, Extent(0, 10, 0, 10), 0, false);
    EXPECT_EQ(l.shorePen, 5);
    EXPECT_EQ(l.contourPen, 3);
}

TEST(MapImageLayout, TheMinorRangeInCentimetresAndFromFeet) {
    MapImParas p = Defaults();
    // The limits count only with this flag set; otherwise the range stays open as in the default
    // layout.
    p.m_minorsRange = 1;
    p.m_minorsFrom = 3;
    p.m_minorsTo = 7;
    CMapImageLayout l = mapimagelayout::Compute(p, Extent(0, 10, 0, 10), 0, false);
    EXPECT_EQ(l.minorLow, 300);
    EXPECT_EQ(l.minorHigh, 700);
    // With feet the same 3 and 7 are hundredths of a foot first, 300 and 700, and then become
    // centimetres.
    l = mapimagelayout::Compute(p, Extent(0, 10, 0, 10), 0, true);
    EXPECT_EQ(l.minorLow, 91);   // 300 x 0.3048 = 91.44
    EXPECT_EQ(l.minorHigh, 213); // 700 x 0.3048 = 213.36
}

TEST(MapImageLayout, TheDepthExtentIsTheBoxOfCellsWithData) {
    CMapGrid grid(40);
    grid.Fill(MAPGRID_EMPTY);
    mapimagelayout::CellExtent e = mapimagelayout::DepthExtent(grid);
    // With no data the ends stay crossed, the low one at the last index and the high one at 0.
    // Callers can recognise an empty map by min being greater than max.
    EXPECT_EQ(e.minX, 39);
    EXPECT_EQ(e.maxX, 0);
    EXPECT_EQ(e.minY, 39);
    EXPECT_EQ(e.maxY, 0);
    // An empty map gives no positive width unless the margin makes up for it.
    MapImParas p = Defaults();
    p.m_grid = 0;
    // With a margin of 5 the crossed extent gives 3 * (0 - 39 + 10) + 1 = -86 pixels, a width that
    // CanAllocate refuses.
    EXPECT_LE(mapimagelayout::Compute(p, e, 0, false).width, 0);

    // The first index is x and the second y. No single cell reaches all four ends, so the box has
    // to be gathered from all three: x from 5 and 20, y from 30 and 7.
    grid[5][30] = 0; // a depth of 0 is data
    grid[12][7] = 150;
    grid[20][9] = 3;
    e = mapimagelayout::DepthExtent(grid);
    EXPECT_EQ(e.minX, 5);
    EXPECT_EQ(e.maxX, 20);
    EXPECT_EQ(e.minY, 7);
    EXPECT_EQ(e.maxY, 30);
}

TEST(MapImageLayout, TheMosaicExtentInCellsOfItsFactor) {
    const int n = 10, f = 4;
    // Ten cells at factor 4 need (10 - 1) * 4 + 1 = 37 samples. The first index is x; the inner
    // rows are 40 bytes long, a little more than the 37 samples.
    std::vector<std::vector<uint8_t>> rows((n - 1) * f + 1, std::vector<uint8_t>(40, 0));
    mapimagelayout::CellExtent e = mapimagelayout::MosaicExtent(rows, n, f);
    EXPECT_EQ(e.minX, n - 1);
    EXPECT_EQ(e.maxX, 0);
    // Any value other than 0 counts as data. Low ends round down and high ends round up, so that
    // the cells enclose each sample: x 5 to 13 becomes 1 to 4.
    rows[5][9] = 1;
    rows[13][10] = 200;
    rows[7][17] = 3;
    e = mapimagelayout::MosaicExtent(rows, n, f);
    EXPECT_EQ(e.minX, 1); // 5 / 4, down
    EXPECT_EQ(e.maxX, 4); // 13 / 4, up
    EXPECT_EQ(e.minY, 2); // 9 / 4, down
    EXPECT_EQ(e.maxY, 5); // 17 / 4, up
    rows[36][39] = 9;     // the high ends stay within the grid
    e = mapimagelayout::MosaicExtent(rows, n, f);
    EXPECT_EQ(e.maxX, 9);
    EXPECT_EQ(e.maxY, 10);
}

TEST(MapImageLayout, AnImageTooLargeToHoldIsRefusedBeforeItIsMade) {
    // 2^40 bytes, so large that in the cases using it the side lengths alone decide.
    const uint64_t plenty = uint64_t{1} << 40;
    struct Case {
        int w, h;
        uint64_t available;
        bool ok;
    };
    // The largest side is itself still allowed. At 4 bytes per pixel, 100 x 100 needs 40,000
    // bytes, so exactly that much is enough and one byte less is not.
    const Case cases[] = {
        {340, 260, plenty, true},
        {0, 260, plenty, false},
        {-3, 260, plenty, false},
        {340, 0, plenty, false},
        {kMapImageMaxSide, 1, plenty, true},
        {kMapImageMaxSide + 1, 1, plenty, false},
        {1, kMapImageMaxSide + 1, plenty, false},
        {100, 100, 40000, true},
        {100, 100, 39999, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mapimagelayout::CanAllocate(c.w, c.h, c.available), c.ok) << c.w << " " << c.h;

    // A full default grid at 20 pixels per metre: over 40,000 pixels a side.
    MapImParas p = Defaults();
    // Entry 5 is 20 pixels per metre, so the width is 20 * (2060 + 10) + 1 = 41,401. The map would
    // take about 7 thousand million bytes, far less than 2^40, so it is the side limit that
    // refuses it.
    p.m_resolution = 5;
    const CMapImageLayout l = mapimagelayout::Compute(p, Extent(0, 2061, 0, 2061), 0, false);
    EXPECT_GT(l.width, 40000);
    EXPECT_FALSE(mapimagelayout::CanAllocate(l.width, l.height, plenty));
}

// ---- Stored options ----------------------------------------------------------------------------

TEST(MapImageOptions, StoredFlagsCountOnlyAtOne) {
    testsupport::TempDir dir;
    platform::Profile profile(dir.file("p.ini"));
    MapImParas p;
    // The profile file is still empty, so each value read here is the table's default.
    MapImParas::Table().Load(p, profile);
    EXPECT_EQ(p.m_resolution, 2);
    EXPECT_EQ(p.m_legend, 1);
    EXPECT_EQ(p.m_gridLat, 1);
    EXPECT_EQ(p.m_depthLabels, 1);
    EXPECT_EQ(p.m_labelDensity, 1);
    EXPECT_EQ(p.m_minorsTo, 10);
    EXPECT_EQ(p.m_lightAzimuth, 225);
    EXPECT_EQ(p.m_waypointSize, 6);

    // Loading again into the same struct must replace what it held. The stored 2 reads as 0 and
    // does not fall back to the legend's default of 1.
    profile.WriteProfileInt(platform::kProgramSection, QStringLiteral("MapImPLegend"), 2);
    profile.WriteProfileInt(platform::kProgramSection, QStringLiteral("MapImShading"), 1);
    MapImParas::Table().Load(p, profile);
    EXPECT_EQ(p.m_legend, 0);
    EXPECT_EQ(p.m_shading, 1);
}

TEST(MapImageOptions, WriteBackFollowsTheTable) {
    // Written whatever the flags say. The three sets after it join in only while the grid, the
    // labels or the minor contours are in use.
    const std::set<std::string> always = {
        "MapImPShoreLinePenW", "MapImPISOLinesW",    "MapImPBlackISO",    "MapImMarginSize",
        "MapImPLegend",        "MapImPGrid",         "MapImPWaypoints",   "MapImPLabels",
        "MapImPFugCalibFile",  "MapImPOziCalibFile", "MapImPGECalibFile", "MapImTracks",
        "MapImShading",        "MapImShadingLight",  "MapImMarkerLines",  "MapImMarkerLineWidth",
        "MapImBkgMap"};
    const std::set<std::string> grid = {"MapImPGridSeparation", "MapImPGridLat", "MapImPGridLong",
                                        "MapImPGridLabelSize"};
    const std::set<std::string> labels = {"MapImPLabelSize", "MapImPLabelStyle", "LabelsToShow",
                                          "LabelFormat", "LabelDensity"};
    const std::set<std::string> minors = {"MapImMinorsCnt", "MapImMinorsRange", "MapImMinorsMax",
                                          "MapImMinorsMin"};
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas capture nothing.
        void (*set)(MapImParas&);
        bool mosaic, lineMode;
        std::set<std::string> extra;
    };
    // Two rules to read off the rows: the resolution is stored only while no mosaic is shown, and
    // the minors flag only with contour lines on or in line mode, whether or not the flag itself
    // is set.
    const Case cases[] = {
        {"everything off", [](MapImParas&) {}, false, false, {"MapImPResolution"}},
        {"mosaic shown", [](MapImParas&) {}, true, false, {}},
        {"grid", [](MapImParas& p) { p.m_grid = 1; }, false, false, {"MapImPResolution"}},
        {"waypoints",
         [](MapImParas& p) { p.m_waypoints = 1; },
         true,
         false,
         {"MapImPWaypointSize"}},
        {"labels", [](MapImParas& p) { p.m_depthLabels = 1; }, true, false, {}},
        {"contour lines without minors",
         [](MapImParas& p) { p.m_contourLines = 1; },
         true,
         false,
         {"MapImMinors"}},
        {"line mode with minors",
         [](MapImParas& p) { p.m_minors = 1; },
         true,
         true,
         {"MapImMinors"}},
        {"minors alone", [](MapImParas& p) { p.m_minors = 1; }, true, false, {}},
    };
    for (const Case& c : cases) {
        MapImParas p; // every flag off
        c.set(p);
        std::set<std::string> expected = always;
        expected.insert(c.extra.begin(), c.extra.end());
        if (p.m_grid) expected.insert(grid.begin(), grid.end());
        if (p.m_depthLabels) expected.insert(labels.begin(), labels.end());
        // The detail keys need the flag and a contour display together, so "minors alone" adds
        // nothing to the common keys.
        if (p.m_minors && (p.m_contourLines || c.lineMode))
            expected.insert(minors.begin(), minors.end());
        EXPECT_EQ(Keys(mapimageopts::KeysToSave(p, c.mosaic, c.lineMode)), expected) << c.what;
    }
}

TEST(MapImageOptions, SavingWritesThePickedRowsFlagsAsOneOrZero) {
    testsupport::TempDir dir;
    platform::Profile profile(dir.file("p.ini"));
    MapImParas p;
    p.m_resolution = 4;
    p.m_legend = 7; // any set flag is stored as 1
    p.m_contourLines = 1;
    p.m_minors = 0;
    p.m_minorsCount = 4; // not stored: minors are off
    // The third argument says that the mosaic is shown and the fourth that line mode is off, as in
    // KeysToSave.
    mapimageopts::SaveAfterOk(p, profile, true, false);
    const QString s = QString::fromLatin1(platform::kProgramSection);
    // Reading with -1 as the default tells a key that was not written from one stored as 0.
    auto read = [&](const char* key) {
        return profile.GetProfileInt(s, QString::fromLatin1(key), -1);
    };
    EXPECT_EQ(read("MapImPResolution"), -1); // the mosaic's factor was used instead
    EXPECT_EQ(read("MapImPLegend"), 1);
    // Contour lines are on, so the flag is stored even though it is off, while its count is left
    // out.
    EXPECT_EQ(read("MapImMinors"), 0);
    EXPECT_EQ(read("MapImMinorsCnt"), -1);
    EXPECT_EQ(read("MapImPGridLat"), -1);
    EXPECT_EQ(read("MapImShadingLight"), 0);
}

// ---- The dialog's rules ------------------------------------------------------------------------

TEST(MapImageOptions, OpeningRulesForTheMosaicABottomLayerAndNoMap) {
    MapImParas p = Defaults();
    p.m_mapValid = 1;
    p.m_depthLayer = 1;
    p.m_fvResolution = 8;
    // The maps hold just the controls a rule has set. at() throws for a missing one, so the checks
    // below also prove that the rule was applied; count() of 0 means the control is left as it
    // was.
    mapimageopts::InitialControls c = mapimageopts::OnInitDialog(p);
    EXPECT_FALSE(c.visible.at(id::kResolution));
    EXPECT_TRUE(c.visible.at(id::kFvResolution));
    EXPECT_FALSE(c.enabled.at(id::kShading)); // no shading over the mosaic
    EXPECT_TRUE(c.focusMapName);

    // Starts again from the defaults, so the mosaic's settings do not leak into the bottom layer's
    // case.
    p = Defaults();
    p.m_mapValid = 1;
    p.m_bottomLayer = 1;
    p.m_allBlack = 1;
    c = mapimageopts::OnInitDialog(p);
    EXPECT_TRUE(c.visible.at(id::kAllBlack));
    EXPECT_TRUE(c.visible.at(id::kContourLines));
    EXPECT_EQ(c.allBlackText, QStringLiteral("Depth contours"));
    EXPECT_TRUE(c.enabled.at(id::kMinors)); // 1289 governs the minor contours here
    // For a bottom layer the two check boxes change roles: clicking the contour lines box switches
    // nothing, while the other one switches the eight minor contour controls.
    EXPECT_TRUE(mapimageopts::OnCheckClicked(id::kContourLines, true, p).empty());
    EXPECT_EQ(mapimageopts::OnCheckClicked(id::kAllBlack, false, p).size(), 8u);

    // Without a map every contour and label control is off; the rest stays usable.
    p = Defaults();
    p.m_mapValid = 0;
    p.m_depthLayer = 1;
    // Set on purpose: even with contour lines chosen, the missing map must keep their controls
    // off.
    p.m_contourLines = 1;
    c = mapimageopts::OnInitDialog(p);
    for (int off :
         {id::kContourLines,  id::kContourWidthLabel, id::kContourWidth,  id::kAllBlack,
          id::kDepthLabels,   id::kLabelSizeLabel,    id::kLabelSize,     id::kLabelStyleLabel,
          id::kLabelStyle,    id::kLabelDensityLabel, id::kLabelDensity,  id::kLabelsToShowLabel,
          id::kLabelsToShow,  id::kLabelFormatLabel,  id::kLabelFormat,   id::kMinors,
          id::kMinorsCount,   id::kMinorsEverywhere,  id::kMinorsInRange, id::kMinorsFrom,
          id::kMinorsToLabel, id::kMinorsTo,          id::kUnitText})
        EXPECT_FALSE(c.enabled.at(off)) << off;
    // These follow the grid flag, which is on by default, and do not depend on a map.
    for (int on : {id::kGridSeparation, id::kGridLat, id::kGridLabelSize})
        EXPECT_TRUE(c.enabled.at(on)) << on;
    for (int untouched :
         {id::kResolution, id::kMargin, id::kFugawi, id::kOzi, id::kKml, id::kWaypoints, id::kGrid})
        EXPECT_EQ(c.enabled.count(untouched), 0u) << untouched;
}

TEST(MapImageOptions, ContourLineModeShowsTheColourChoiceAndKeepsShadingOff) {
    MapImParas p = Defaults();
    p.m_mapValid = 1;
    p.m_depthLayer = 1;
    p.m_isoLinesMode = 1;
    // Shading is stored as on, yet its box and the light direction must still be disabled in this
    // mode.
    p.m_shading = 1;
    const mapimageopts::InitialControls c = mapimageopts::OnInitDialog(p);
    EXPECT_TRUE(c.visible.at(id::kContourWidthLabel));
    EXPECT_TRUE(c.visible.at(id::kAllBlack));
    EXPECT_FALSE(c.visible.at(id::kContourLines));
    EXPECT_FALSE(c.enabled.at(id::kShading));
    EXPECT_FALSE(c.enabled.at(id::kLightAzimuth));
    EXPECT_EQ(c.enabled.count(id::kMinors), 0u); // minor contours stay as the resource has them

    MapImParas plain = Defaults();
    plain.m_mapValid = 1;
    plain.m_depthLayer = 1;
    // The legend is off, so its name field is disabled and does not take the focus, unlike in the
    // mosaic case, where the legend keeps its default of on.
    plain.m_legend = 0;
    plain.m_contourLines = 0;
    const mapimageopts::InitialControls d = mapimageopts::OnInitDialog(plain);
    EXPECT_FALSE(d.focusMapName);
    EXPECT_FALSE(d.enabled.at(id::kMapName));
    EXPECT_FALSE(d.enabled.at(id::kMinors));
    // Compared as a vector, so the order of the pairs is part of the result. The state of the
    // click is passed on to every control in the list.
    EXPECT_EQ(mapimageopts::OnCheckClicked(id::kContourLines, true, plain),
              (std::vector<std::pair<int, bool>>{{id::kMinors, true},
                                                 {id::kMinorsCount, true},
                                                 {id::kMinorsEverywhere, true},
                                                 {id::kMinorsInRange, true},
                                                 {id::kMinorsFrom, true},
                                                 {id::kMinorsToLabel, true},
                                                 {id::kMinorsTo, true},
                                                 {id::kUnitText, true}}));
    EXPECT_EQ(
        mapimageopts::OnCheckClicked(id::kLegend, false, plain),
        (std::vector<std::pair<int, bool>>{{id::kMapName, false}, {id::kMapNameLabel, false}}));
    // Outside the bottom layer this box governs no other control, so a click returns an empty
    // list.
    EXPECT_TRUE(mapimageopts::OnCheckClicked(id::kAllBlack, true, plain).empty());
}
