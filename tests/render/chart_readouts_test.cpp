// The read-outs: status icons, status texts, distances, positions, the information box, the
// pointer text and box, the alarm boxes. Pixels are read only where no text is drawn.
#include "render/chart_readouts.h"

#include "engine/coordinates.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Couples a bitmap with a device context built on it, so a test can draw through dc and read the
// result back with GetPixel. The fill in the constructor body is needed because a QImage created
// from a size starts with undefined pixels.
struct ChartReadoutsCanvas {
    ChartReadoutsCanvas(int w, int h, uint32_t fill = 0xFFFFFFFFu)
        : image(w, h, QImage::Format_ARGB32_Premultiplied), dc(image) {
        image.fill(fill);
    }
    // Must stay declared before dc: members are constructed in declaration order, and dc is built
    // from image.
    QImage image;
    CDC dc;
};

// A strip of four 24 x 24 icons, icon i filled with a colour of its own and a white corner.
QImage IconStrip() {
    QImage strip(96, 24, QImage::Format_ARGB32_Premultiplied);
    strip.fill(0xFFFFFFFFu);
    // Starting x and y at 2 leaves the top two rows and left two columns of each icon white. Icon
    // 1 gets 40 * 1 + 10 = 50 red and 200 - 40 = 160 blue.
    for (int i = 0; i < 4; ++i)
        for (int y = 2; y < 24; ++y)
            for (int x = 2; x < 24; ++x)
                reinterpret_cast<uint32_t*>(strip.scanLine(y))[24 * i + x] =
                    gdi::PixelOf(RGB(40 * i + 10, 20, 200 - 40 * i));
    return strip;
}

} // namespace

// StatusIcons returns the x offsets of the wanted icons within the strip, 24 pixels per icon, and
// DrawStatusIcons stacks those icons downwards at the right edge. An icon that is off takes no
// slot, so the ones after it move up.
TEST(StatusIcons, SlotsAdvanceOnlyForDrawnIcons) {
    readout::IconState s;
    s.connected = true; // link kind 2: no NMEA icon
    s.ethernetOpen = true;
    s.chartIndexActive = true;
    EXPECT_EQ(readout::StatusIcons(s), (std::vector<int>{24, 48}));
    // Mode 0 adds offset 0 and the flankview index adds 72; the list keeps strip order, not the
    // order in which the flags were set.
    s.comMode = 0;
    s.flankviewIndexActive = true;
    EXPECT_EQ(readout::StatusIcons(s), (std::vector<int>{0, 24, 48, 72}));

    ChartReadoutsCanvas c(400, 300);
    // Slots are 25 pixels apart: x is 400 - 25 = 375 and y is 1 + 25 * slot, hence 1, 26 and 51.
    // Sampling 5 pixels in gets past the white margin.
    readout::DrawStatusIcons(c.dc, IconStrip(), 400, {24, 48});
    EXPECT_EQ(c.dc.GetPixel(375 + 5, 1 + 5), RGB(50, 20, 160));    // Ethernet in slot 0
    EXPECT_EQ(c.dc.GetPixel(375 + 5, 26 + 5), RGB(90, 20, 120));   // index in slot 1
    EXPECT_EQ(c.dc.GetPixel(375, 1), RGB(255, 255, 255));          // the key stays clear
    EXPECT_EQ(c.dc.GetPixel(375 + 5, 51 + 5), RGB(255, 255, 255)); // no third icon
}

// Mode 0 yields the off text whatever the tide value. The value is in metres and converted for
// display, so 0.3048 gives 1.0ft, and the last flag adds the "o" after the mode number.
TEST(StatusTexts, TideAndPositionPane) {
    EXPECT_EQ(readout::TideText(0, 0.3, true, false), "TC off");
    EXPECT_EQ(readout::TideText(1, 0.3, true, false), "TC1: 0.3m");
    EXPECT_EQ(readout::TideText(1, 0.3048, false, false), "TC1: 1.0ft");
    EXPECT_EQ(readout::TideText(2, -0.26, true, true), "TC2o: -0.3m");
    EXPECT_EQ(readout::TideText(2, 1.0, true, false), "TC2: 1.0m");
    EXPECT_EQ(readout::PositionPaneText("N", "E", "HDOP 1.0", "TC off"), "N  E  HDOP 1.0  TC off");
}

// Minutes are the fraction times 60: 58.025 gives 0.025 * 60 = 1.5. Exactly zero latitude reads as
// S, and longitude degrees are padded to three digits.
TEST(Positions, DegreesAndMinutesWithHemisphere) {
    EXPECT_EQ(readout::LatitudeText(58.025), QStringLiteral("N 58\u00B0 01.500'"));
    EXPECT_EQ(readout::LatitudeText(0.0), QStringLiteral("S 00\u00B0 00.000'"));
    EXPECT_EQ(readout::LongitudeText(-11.5), QStringLiteral("W011\u00B0 30.000'"));
    EXPECT_EQ(readout::LongitudeText(7.25), QStringLiteral("E007\u00B0 15.000'"));
}

// Units 0 pair m with km, 1 m with nm, 2 ft with mi and 3 ft with nm; the unlisted 7 shows feet.
// The larger unit starts at 1100 of the smaller one, so 1100 * 0.3048 m, which is 1100 ft, already
// reads 0.18nm. The choice is made before rounding: 1099.9 stays in metres and prints 1100m, and
// 99.99 keeps its decimal and prints 100.0m.
TEST(Distances, UnitsAndThresholds) {
    struct {
        double metres;
        int units;
        const char* text;
    } cases[] = {
        {12.34, 0, "Length: 12.3m"},          {1099.9, 0, "Length: 1100m"},
        {1100.0, 0, "Length: 1.10km"},        {1100.0, 1, "Length: 0.59nm"},
        {99.99, 1, "Length: 100.0m"},         {152.4, 2, "Length: 500ft"},
        {1100 * 0.3048, 3, "Length: 0.18nm"}, {1100 * 0.3048, 2, "Length: 0.21mi"},
        {10.0, 7, "Length: 32.8ft"},          {335.28, 3, "Length: 0.18nm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readout::DistanceText(c.metres, c.units, "Length"), c.text) << c.metres;
    EXPECT_EQ(readout::DistanceText(250.0, 0, "Distance"), "Distance: 250m");
}

TEST(Distances, LineLengthSumsTheSegments) {
    CKvrDataArray line;
    CKvrData a;
    a.lat = 58.0;
    a.lon = 12.0;
    line.Add(a);
    EXPECT_EQ(readout::LineLengthMetres(line), 0.0);
    // Offsets of 300 and 400 m make a 500 m segment, and the next one adds 100 m. The tolerance of
    // 0.05 m absorbs the trip through latitude and longitude.
    const CKvrData b = coords::LocalToLatLon(a, 300.0, 400.0, 1.0);
    const CKvrData c = coords::LocalToLatLon(b, 0.0, 100.0, 1.0);
    line.Add(b);
    line.Add(c);
    EXPECT_NEAR(readout::LineLengthMetres(line), 600.0, 0.05);
}

// Outside edit mode the box is 50 high and grows by 30 for each of speed, course and temperature
// that has text: 80, 110, 140. In edit mode the height stays 50 even with all of them set.
TEST(InfoBox, SizeFollowsModeAndTexts) {
    readout::InfoTexts t{"3.2m", "", "", ""};
    EXPECT_EQ(readout::InfoBoxRect(true, false, t), (IntRect{0, 0, 100, 50}));
    EXPECT_EQ(readout::InfoBoxRect(false, false, t), (IntRect{0, 0, 100, 50}));
    t.speed = "4.0kn";
    EXPECT_EQ(readout::InfoBoxRect(false, false, t).bottom, 80);
    t.course = "120";
    EXPECT_EQ(readout::InfoBoxRect(false, false, t).bottom, 110);
    t.temperature = "14C";
    EXPECT_EQ(readout::InfoBoxRect(false, true, t), (IntRect{0, 0, 160, 140}));
    EXPECT_EQ(readout::InfoBoxRect(true, true, t), (IntRect{0, 0, 160, 50})); // edit mode

    // A black canvas makes the grey box edges visible. The rectangle's right side is exclusive, so
    // column 99 is grey and column 100 is still black.
    ChartReadoutsCanvas c(300, 200, 0xFF000000u);
    CFont large, medium;
    readout::DrawInfoBox(c.dc, IntRect{0, 0, 100, 50}, true, t, &large, &medium);
    EXPECT_EQ(c.dc.GetPixel(99, 49), RGB(200, 200, 200));
    EXPECT_EQ(c.dc.GetPixel(1, 1), RGB(200, 200, 200));
    EXPECT_EQ(c.dc.GetPixel(100, 49), RGB(0, 0, 0));
    EXPECT_EQ(c.dc.GetBkMode(), OPAQUE);
}

// The text is built from optional parts in front of the position. The values are changed step by
// step on one struct, so each expectation also depends on the assignments above it.
TEST(PointerReadout, TextParts) {
    CKvrData pos;
    pos.lat = 58.025;
    pos.lon = 12.5;
    const QString where = QStringLiteral("N 58\u00B0 01.500' E012\u00B0 30.000'");
    readout::PointerValues v;
    v.mapExists = true;
    EXPECT_EQ(readout::PointerText(v, pos), where); // an empty cell: no depth part
    v.depthCm = 334;
    EXPECT_EQ(readout::PointerText(v, pos), "Dpt: 3.3m " + where);
    v.metric = false;
    // 3048 cm is 30.48 m, or 100.0 ft. The bottom value is in hundredths, so 250 prints as 2.5,
    // labelled Hd on layer 1 and Veg on layer 2.
    v.depthCm = 3048;
    v.bottomValue = 250;
    v.displayLayer = 1;
    EXPECT_EQ(readout::PointerText(v, pos), "Dpt: 100.0ft Hd: 2.5 " + where);
    v.displayLayer = 2;
    v.mapExists = false;
    EXPECT_EQ(readout::PointerText(v, pos), "Veg: 2.5 " + where);
    // With an echo value set, the intensity part takes the place of the Veg part, although the
    // layer and bottom value are unchanged.
    v.echo = 12;
    EXPECT_EQ(readout::PointerText(v, pos), "I: 12 " + where);
}

TEST(PointerReadout, BoxBesideThePointerAndLeader) {
    ChartReadoutsCanvas c(400, 300);
    const QString text = QStringLiteral("N 58");
    // The box is sized from the text, so the expected pixels are derived from the measured extent
    // instead of fixed numbers that would depend on the font.
    const IntSize e = c.dc.GetTextExtent(text);
    readout::DrawPointerReadout(c.dc, 100, 200, text);
    EXPECT_EQ(c.dc.GetPixel(110, 200 - e.cy - 11), RGB(0, 0, 0));          // frame corner
    EXPECT_EQ(c.dc.GetPixel(100 + e.cx + 19, 200 - 10 - 1), RGB(0, 0, 0)); // frame edge
    // The fill is 254, one step off the white canvas, which lets this check tell a filled box from
    // an untouched background.
    EXPECT_EQ(c.dc.GetPixel(111, 200 - 11), RGB(254, 254, 254));           // inside, no glyph
    EXPECT_EQ(c.dc.GetPixel(100, 200), RGB(0, 0, 0));                      // leader start
    // The leader climbs one pixel per column from the pointer, so five columns to the right it is
    // five rows up.
    EXPECT_EQ(c.dc.GetPixel(105, 195), RGB(0, 0, 0));
    // The background colour must read white after the call, not the 254 used for the fill.
    EXPECT_EQ(c.dc.GetBkColor(), RGB(255, 255, 255));
}

TEST(Alarms, RedBoxAndGreenOnTop) {
    CFont font;
    ChartReadoutsCanvas c(800, 600);
    readout::DrawTempAlarms(c.dc, 800, 600, true, false, &font);
    // On 800 x 600 the box covers x from 200 to 599 and y from 375 to 524, the middle half of the
    // width and 5/8 to 7/8 of the height. The three white checks lie one pixel outside it.
    EXPECT_EQ(c.dc.GetPixel(200, 375), RGB(200, 0, 0));
    EXPECT_EQ(c.dc.GetPixel(599, 524), RGB(200, 0, 0));
    EXPECT_EQ(c.dc.GetPixel(199, 375), RGB(255, 255, 255));
    EXPECT_EQ(c.dc.GetPixel(600, 375), RGB(255, 255, 255));
    EXPECT_EQ(c.dc.GetPixel(200, 525), RGB(255, 255, 255));
    // Both alarms share one rectangle, so with both flags set the green must cover the red at both
    // corners.
    readout::DrawTempAlarms(c.dc, 800, 600, true, true, &font);
    EXPECT_EQ(c.dc.GetPixel(200, 375), RGB(0, 200, 0));
    EXPECT_EQ(c.dc.GetPixel(599, 524), RGB(0, 200, 0));
    EXPECT_EQ(c.dc.GetCurrentFont() != &font, true); // the font is given back
}
