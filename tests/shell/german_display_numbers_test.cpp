// Numbers the German interface shows: a decimal comma, a space before the unit ("0,5 m") and
// digits grouped in threes from five on ("828 961"), in the status bar's grid and read-outs, the
// distances, the live read-outs, the legends, rulers, lists, settings items and messages; the
// English texts stay as they were.
#include "acquire/live_fix.h"
#include "app/chart_index_commands.h"
#include "app/gen_set.h"
#include "engine/map_grid.h"
#include "engine/map_tools.h"
#include "export/base_map_export.h"
#include "layers/bkg_adjust.h"
#include "platform/ui_text.h"
#include "platform/unit_symbols.h"
#include "render/chart_legends.h"
#include "render/chart_overlays.h"
#include "render/chart_readouts.h"
#include "render/edit_view_paint.h"
#include "render/hdop_text.h"
#include "render/render3d.h"
#include "sonar/raw_side_scan_ruler.h"
#include "sonar/side_scan.h"
#include "sonar/sonar_lab.h"
#include "waypoints/waypoints.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// Runs each test body with the German catalogue installed application-wide. The application does
// not own the translator, so the fixture keeps it as a member and takes it out again in TearDown;
// otherwise the English test at the end would read German texts.
class GermanDisplayNumbers : public ::testing::Test {
protected:
    void SetUp() override {
        // The catalogue is read from the build directory. A fatal failure here keeps the test body
        // from running, so a missing file shows up as one clear failure and not as many wrong
        // texts.
        ASSERT_TRUE(m_german.load(QStringLiteral(MAREVO_BUILD_DIR "/MarevoDEU.qm")));
        QCoreApplication::installTranslator(&m_german);
    }
    void TearDown() override { QCoreApplication::removeTranslator(&m_german); }

    QTranslator m_german;
};

} // namespace

TEST_F(GermanDisplayNumbers, ADecimalCommaAndASpaceBeforeTheUnit) {
    using uilang::LengthUnit;
    EXPECT_EQ(uilang::DisplayNumber(0.5, 1), QStringLiteral("0,5"));
    EXPECT_EQ(uilang::LengthText(7.3, 1, LengthUnit::Feet), QStringLiteral("7,3 ft"));
    EXPECT_EQ(uilang::LengthText(31.8, 1, LengthUnit::NauticalMiles), QStringLiteral("31,8 sm"));
    // Rounded as before, only written the German way.
    EXPECT_EQ(uilang::LengthText(42.25, 1, LengthUnit::Metres), QStringLiteral("42,2 m"));

    // The second argument picks the unit: 0 metres, 1 nautical miles (German "sm"), 2 statute
    // miles ("mi").
    EXPECT_EQ(overlay::DistanceGridText(4, 0), QStringLiteral("Gitter 2,5 m"));
    EXPECT_EQ(overlay::DistanceGridText(3000, 1), QStringLiteral("Gitter 1,08 sm"));
    EXPECT_EQ(overlay::DistanceGridText(480, 2), QStringLiteral("Gitter 0,18 mi"));
    // section() drops the translated label and its colon, so that only the number and unit are
    // compared. 12.34 stays in metres with one decimal, while 1100 is shown in kilometres with
    // two.
    EXPECT_EQ(readout::DistanceText(12.34, 0, "Length").section(QLatin1String(": "), 1),
              QStringLiteral("12,3 m"));
    EXPECT_EQ(readout::DistanceText(1100.0, 0, "Length").section(QLatin1String(": "), 1),
              QStringLiteral("1,10 km"));
    EXPECT_EQ(readout::TideText(1, 0.25, true, false), QStringLiteral("PK1: 0,2 m"));
}

TEST_F(GermanDisplayNumbers, LiveSpeedAndCourseReadGerman) {
    // Speeds go in as metres per second: 1.0 is 1.94 knots, 10.0 is 36 km/h or 22.37 mph, each
    // rounded to one decimal.
    EXPECT_EQ(live::SpeedText(1.0, 0), QStringLiteral("1,9 kn"));
    EXPECT_EQ(live::SpeedText(10.0, 1), QStringLiteral("36,0 km/h"));
    EXPECT_EQ(live::SpeedText(10.0, 2), QStringLiteral("22,4 mph"));
    EXPECT_EQ(live::CourseText(45, true, 50),
              QStringLiteral("Kurs 45\u00B0 \u2013 Steuerkurs 50\u00B0"));
    // Zero stands for no recorded figure and gives the German "not available" text instead of 0,0;
    // other values are in tenths, so the 9 used further down reads 0,9.
    EXPECT_EQ(readout::HdopText(0), QStringLiteral("k. A."));
}

// Every number the interface shows elsewhere, through the same helper: positions' decimal
// minutes, HDOP, water temperature, legends, rulers, area and volume, lists, settings items and
// the numbers inside messages.
TEST_F(GermanDisplayNumbers, EveryShownNumberHasTheGermanForm) {
    const QString nb(QChar(0x00A0)); // between digit groups: never broken across lines
    CWaypoints waypoints;
    waypoints.m_metricDistance = 1;
    CKvrData wpt;
    // Built from whole degrees and decimal minutes, so the expected texts must give back exactly
    // 14,997 and 56,978. The live read-out takes the same latitude as degrees times 100 plus
    // minutes, 5814.997.
    wpt.lat = 58.0 + 14.997 / 60.0;
    wpt.lon = 11.0 + 56.978 / 60.0;
    wpt.depth = 28.44;
    waypoints.m_positions.Add(wpt);
    waypoints.m_lines.append(QStringLiteral("a, 58, 11, 28.44, 0, 0"));
    CBvData sounding;
    sounding.lat = wpt.lat;
    sounding.lon = wpt.lon;
    sounding.quality = 0; // no dilution figure recorded
    // A made-up lake of 300 rows by 600 columns. The report counts a cell as one square metre and
    // its value as centimetres: 180000 m² is 1937504 ft², and 325 is 3.25 m or 10,7 ft. Cells left
    // at MAPGRID_EMPTY add nothing to the area.
    CMapGrid lake(801);
    lake.Fill(MAPGRID_EMPTY);
    for (int r = 100; r < 400; ++r)
        for (int c = 100; c < 700; ++c) lake[r][c] = 325;
    CBkgAdjust adjust;
    adjust.m_metric = false;
    // The offset is held in metres even when feet are shown: 1.0 becomes 3.28 and reads 3,3 ft.
    // The text is a stored member, so UpdateOffsetText has to run after the fields are set.
    adjust.m_offsetNorth = 1.0;
    adjust.UpdateOffsetText();
    const std::vector<CSonarLab::RulerTick> ruler = CSonarLab::RulerLadder(600, 0.05, 0.0, true);
    // The table below reads ruler[0] while it is being built, so an empty ladder has to stop the
    // test here.
    ASSERT_FALSE(ruler.empty());

    // The shown texts are made as the table is initialised, with the German translator already
    // installed. Each row has a name because the single loop below is the one place that compares
    // them, and without it a failure would not tell which text is wrong.
    const struct {
        const char* what;
        QString shown, german;
    } cases[] = {
        {"grouped", uilang::DisplayNumber(828961.0, 0), "828" + nb + "961"},
        {"grouped with decimals", uilang::DisplayNumber(-1234567.25, 1),
         "-1" + nb + "234" + nb + "567,2"},
        {"four digits stay together", uilang::DisplayNumber(1000.0, 0), "1000"},
        {"chart latitude", readout::LatitudeText(wpt.lat), QString::fromUtf8("N 58° 14,997'")},
        {"chart longitude", readout::LongitudeText(wpt.lon), QString::fromUtf8("E011° 56,978'")},
        {"live latitude", live::LatitudeText(5814.997), QString::fromUtf8("N 58° 14,997'")},
        {"live HDOP", readout::HdopText(9), "HDOP 0,9"},
        {"water temperature", live::WaterTempText(14.5, false), QString::fromUtf8("14,5 °C")},
        {"water temperature F", live::WaterTempText(14.5, true), QString::fromUtf8("58,1 °F")},
        {"edit mode without HDOP", editpaint::SoundingReadouts(sounding, true).texts[2], "k. A."},
        {"depth legend", legend::Readouts(0, 9, uilang::UnitSymbol(uilang::LengthUnit::Metres),
                                          false)[1], "4,5"},
        {"depth legend's unit", legend::Readouts(0, 30, uilang::UnitSymbol(uilang::LengthUnit::Feet),
                                                 false)[2], "30 ft"},
        {"depth label", overlay::DepthLabelText(4.5, false), "4,5"},
        {"sonar lab ruler", ruler[0].label.section(QLatin1Char(' '), 1), "m"},
        {"area and volume", maptools::AreaVolumeReport(lake, 0, 0, 0).section("\r\n", 1, 1),
         QString::fromUtf8("1") + nb + QString::fromUtf8("937") + nb + QString::fromUtf8("504 ft²")},
        {"mean depth", maptools::AreaVolumeReport(lake, 0, 0, 0).section("\r\n", 5, 5),
         "10,7 ft"},
        {"waypoint latitude", waypoints.CellText(0, 1), "N 58 14,997"},
        {"waypoint longitude", waypoints.CellText(0, 2), "E011 56,978"},
        {"waypoint depth", waypoints.CellText(0, 3), "28,4"},
        {"background map offset", adjust.m_offsetText, "X: 0,0 ft, Y: 3,3 ft"},
        {"Flankview resolution", CSideScan::ResolutionItems().value(3), "0,125 (1/8)"},
        {"interpolation limit", CGenSet::LengthItem(CGenSet::kInterpolationItems[0]),
         "25 m (82 ft)"},
        {"3D resolution", CGenSet::LengthItem(CGenSet::kRes3DItems[1]), "2 m (~7 ft)"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.shown, c.german) << c.what;
    // The macro only marks the English template for translation; DepthText looks up the German one
    // when called and puts the formatted depth in. Only the bracketed part is compared, so the
    // rest of the wording may change freely.
    const QString message =
        cfi::DepthText(QT_TRANSLATE_NOOP("uilang", "Extreme point (depth %1) found in:"), 12.34, true);
    EXPECT_TRUE(message.contains(QStringLiteral("(Tiefe 12,3 m)"))) << message.toStdString();
}

// The 3D view's status pane, the raw waterfall's ruler, the internal map sizes and the counts in
// the export refusals.
TEST_F(GermanDisplayNumbers, TheThreeDStatusRulerMapSizesAndCountsReadGerman) {
    const QString nb(QChar(0x00A0));
    EXPECT_EQ(render3d::StatusText(2, 374, 262, 1), QString::fromUtf8("R2 – 374 × 262 m"));
    // The last argument 0 asks for feet: 2 m is 6.56 and shows as R7, 7000 m is 22966 and 262 m is
    // 860. Only the five-digit number is grouped.
    EXPECT_EQ(render3d::StatusText(2, 7000, 262, 0),
              QString::fromUtf8("R7 – 22") + nb + QString::fromUtf8("966 × 860 ft"));
    const std::vector<rawsidescan::RulerTick> metres = rawsidescan::RulerTicks(700, 0.1, 0.0, true);
    ASSERT_FALSE(metres.empty());
    EXPECT_EQ(metres.front().label, QStringLiteral("10 m"));
    const std::vector<rawsidescan::RulerTick> feet = rawsidescan::RulerTicks(700, 0.1, 0.0, false);
    ASSERT_FALSE(feet.empty());
    // Only the unit and the space before it are checked, not the round number of feet the ruler
    // picks.
    EXPECT_TRUE(feet.front().label.endsWith(QStringLiteral(" ft"))) << feet.front().label.toStdString();
    // Four digits stay ungrouped, as in 1000 above.
    EXPECT_EQ(uilang::Text(CGenSet::kMapSizeItems[4]), QString::fromUtf8("2000 × 2000 m"));

    // A usr file's trail holds 65 535 points: the count refused is grouped as the limit is.
    basemap::ShoreLines lines;
    CKvrDataArray line;
    // 70000 points are more than the 65535 limit and have five digits, so the refused count also
    // shows the grouping. The tiny step north gives every point its own position.
    for (int i = 0; i < 70000; ++i) {
        CKvrData p;
        p.lat = 58.0 + i * 1e-6;
        p.lon = 11.0;
        p.quality = i == 0 ? 1001 : 0;
        line.Add(p);
    }
    lines.Add(line);
    QTemporaryDir dir;
    const basemap::Result usr = basemap::WriteUsrFile(lines, dir.filePath(QStringLiteral("big.usr")));
    EXPECT_FALSE(usr.ok);
    EXPECT_TRUE(usr.message.contains(QStringLiteral("(70") + nb + QStringLiteral("000)")))
        << usr.message.toStdString();
    // The second writer has to refuse the same line and name the same grouped count.
    const basemap::Result st = basemap::WriteStFile(lines, dir.filePath(QStringLiteral("big.st")), 0);
    EXPECT_FALSE(st.ok);
    EXPECT_TRUE(st.message.contains(QStringLiteral("(70") + nb + QStringLiteral("000)")))
        << st.message.toStdString();
}

// Uses plain TEST without the fixture, so no translator is installed and the source texts appear.
// Many inputs repeat those of the German tests, which shows that the language alone changes the
// form: 828961 stays ungrouped and 0.5m has no space.
TEST(EnglishDisplayNumbers, KeepTheirPointAndUnitWithoutSpace) {
    EXPECT_EQ(render3d::StatusText(2, 374, 262, 1), QStringLiteral("R2-374x262m"));
    EXPECT_EQ(rawsidescan::RulerTicks(700, 0.1, 0.0, true).front().label, QStringLiteral("10m"));
    EXPECT_EQ(uilang::LengthText(0.5, 1, uilang::LengthUnit::Metres), QStringLiteral("0.5m"));
    EXPECT_EQ(live::SpeedText(1.0, 0), QStringLiteral("1.9kt"));
    EXPECT_EQ(live::CourseText(45, true, 50), QStringLiteral("CO 45\u00B0 - HD 50\u00B0"));
    EXPECT_EQ(uilang::DisplayNumber(828961.0, 0), QStringLiteral("828961"));
    EXPECT_EQ(live::WaterTempText(14.5, false), QString::fromUtf8("14.5°C"));
    EXPECT_EQ(readout::HdopText(9), QStringLiteral("HDOP 0.9"));
    // A quarter of a degree is 15 minutes, and the three decimals are kept even when they are
    // zero.
    EXPECT_EQ(readout::LatitudeText(58.25), QString::fromUtf8("N 58° 15.000'"));
    EXPECT_EQ(CGenSet::LengthItem(CGenSet::kExtrapolationItems[2]), QStringLiteral("25m (82ft)"));
    EXPECT_EQ(CSideScan::ResolutionItems().value(5), QStringLiteral("0.03125 (1/32)"));
}
