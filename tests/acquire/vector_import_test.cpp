// The text track readers: GPX, KML and OziExplorer tracks.
#include "acquire/vector_import.h"
#include "track_file_fixtures.h"

#include <gtest/gtest.h>

#include <string>

using import::ReadResult;
using trackfix::Bytes;
using trackfix::TrackReaderRun;

namespace {

std::string OneLineGpx(const std::string& creator, const std::string& points) {
    return "<?xml version=\"1.0\"?><gpx version=\"1.1\" creator=\"" + creator +
           "\"><trk><name>Test</name><trkseg>" + points + "</trkseg></trk></gpx>\n";
}

std::string TrkPt(double lat, double lon, const std::string& inner) {
    return "<trkpt lat=\"" + std::to_string(lat) + "\" lon=\"" + std::to_string(lon) + "\">" +
           inner + "</trkpt>";
}

} // namespace

TEST(GpxTest, OneLineFileIsReadAsWholeText) {
    std::string pts =
        TrkPt(57.1, 11.1, "<ele>2</ele><time>2024-01-01T10:00:05Z</time><depth>10</depth>") +
        TrkPt(57.2, 11.2, "<depth>0.8</depth>") + // 0.24 m: dropped
        TrkPt(57.3, 11.3, "<depth>-20</depth>") + // below 0.3 m: dropped
        TrkPt(57.4, 11.4, "");
    const std::string text = OneLineGpx("GPS writer", pts + std::string(300, ' '));
    ASSERT_GT(text.size(), 600u);
    TrackReaderRun run;
    EXPECT_EQ(run.RunText("a.gpx", text, import::ReadGpxFile), ReadResult::GoOn);
    ASSERT_EQ(run.points.GetSize(), 2);
    EXPECT_DOUBLE_EQ(run.points[0].lat, 57.1);
    EXPECT_DOUBLE_EQ(run.points[0].lon, 11.1);
    EXPECT_FLOAT_EQ(run.points[0].depth, static_cast<float>(10 * 0.3048));
    EXPECT_EQ(run.points[0].attr, 0);
    EXPECT_DOUBLE_EQ(run.points[1].lat, 57.4);
    EXPECT_FLOAT_EQ(run.points[1].depth, 0.0f);
    EXPECT_EQ(run.points[1].attr, 0);
}

TEST(GpxTest, WholeTextKeepsElementsCutBetweenPiecesAndTakesTheOrderFromTheText) {
    // one line of about 20,000 characters: pieces of 9,999 cut elements in two
    std::string pts;
    for (int i = 0; i < 300; ++i)
        pts += "<trkpt lon=\"" + std::to_string(11.0 + i * 0.001) + "\" lat=\"" +
               std::to_string(57.0 + i * 0.001) + "\"><h:depth>" + std::to_string(100 + i) +
               "</h:depth></trkpt>";
    // "lon" before "lat" in the text: the first quoted value is the longitude
    const std::string text = "<gpx creator=\"Selvang PC\" x=\"y\">" + pts + "</gpx>";
    ASSERT_GT(text.size(), 2 * 9999u + 600u); // the last piece is read as whole text too
    TrackReaderRun run;
    run.RunText("b.gpx", text, import::ReadGpxFile);
    ASSERT_EQ(run.points.GetSize(), 300);
    for (int i : {0, 150, 299}) {
        EXPECT_NEAR(run.points[i].lat, 57.0 + i * 0.001, 1e-9) << i;
        EXPECT_NEAR(run.points[i].lon, 11.0 + i * 0.001, 1e-9) << i;
        EXPECT_FLOAT_EQ(run.points[i].depth, static_cast<float>((100 + i) / 100.0)) << i;
    }
}

TEST(GpxTest, LineModeTakesTimesDepthsAndOpenPoints) {
    const std::string text = "<?xml version=\"1.0\"?>\n"
                             "<gpx creator=\"Some writer\">\n"
                             "<trkseg>\n"
                             "<trkpt lat=\"57.5\" lon=\"11.5\">\n"
                             "  <time>2024-05-01T10:00:00Z</time>\n"
                             "  <gpxx:Depth>-4.5</gpxx:Depth>\n"
                             "</trkpt>\n"
                             "<trkpt lon=\"11.6\" lat=\"57.6\">\n" // never closed: depth 0, time 0
                             "<trkpt lat=\"57.7\" lon=\"11.7\">\n"
                             "  <time>2024-05-01T10:00:02.5Z</time>\n"
                             "  <h:depth>345</h:depth>\n"
                             "</trkpt>\n"
                             "<trkpt lat=\"57.8\" lon=\"11.8\">\n"
                             "</trkpt>\n"
                             "</trkseg></gpx>\n";
    TrackReaderRun run;
    run.RunText("c.gpx", text, import::ReadGpxFile);
    ASSERT_EQ(run.points.GetSize(), 4);
    const double lats[4] = {57.5, 57.6, 57.7, 57.8};
    const double lons[4] = {11.5, 11.6, 11.7, 11.8};
    const float depths[4] = {4.5f, 0.0f, 345.0f, 0.0f}; // metres without the maker's mark
    const int32_t attrs[4] = {0, 0, 2500, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(run.points[i].lat, lats[i]) << i;
        EXPECT_DOUBLE_EQ(run.points[i].lon, lons[i]) << i;
        EXPECT_FLOAT_EQ(run.points[i].depth, depths[i]) << i;
        EXPECT_EQ(run.points[i].attr, attrs[i]) << i;
    }
}

TEST(GpxTest, TheMakersFilesHoldHundredths) {
    for (const char* mark : {"<gpx creator=\"Selvang PC 4.1\">\n", "<h:version>2</h:version>\n"}) {
        const std::string text = std::string("<?xml version=\"1.0\"?>\n") + mark +
                                 "<trkpt lat=\"57.5\" lon=\"11.5\">\n<h:depth>345</h:depth>\n"
                                 "</trkpt>\n";
        TrackReaderRun run;
        run.RunText("d.gpx", text, import::ReadGpxFile);
        ASSERT_EQ(run.points.GetSize(), 1) << mark;
        EXPECT_FLOAT_EQ(run.points[0].depth, 3.45f) << mark;
    }
    // a mark after the first track point comes too late
    EXPECT_TRUE(import::GpxLineMarksHundredths("creator=\"Selvang PC\""));
    EXPECT_FALSE(import::GpxLineMarksHundredths("creator= \"Selvang PC\""));
}

TEST(KmlTest, LinesAndRingsWithTheRingRepeatRemoved) {
    const std::string text = "<kml><Document><Placemark>\n"
                             "<LinearRing>\n"
                             "<coordinates>\n"
                             "  11.1,57.1,0 11.2,57.2,0 11.3,57.3,0\n"
                             "11.4,57.4,0\n"
                             "11.5,57.5\n" // one comma: nothing
                             "11.1,57.1,0</coordinates>\n"
                             "</LinearRing>\n"
                             "<Point><coordinates>\n"
                             "9.9,55.5,0\n" // outside a line: not read
                             "</coordinates></Point>\n"
                             "</Placemark></Document></kml>\n";
    TrackReaderRun run;
    EXPECT_EQ(run.RunText("a.kml", text, import::ReadKmlFile), ReadResult::GoOn);
    ASSERT_EQ(run.points.GetSize(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(run.points[i].lon, 11.1 + 0.1 * i, 1e-9) << i;
        EXPECT_NEAR(run.points[i].lat, 57.1 + 0.1 * i, 1e-9) << i;
        EXPECT_EQ(run.points[i].depth, 0.0f);
        EXPECT_EQ(run.points[i].attr, 0);
    }
}

TEST(KmlTest, EveryTupleOfALineIsReadWithOrWithoutItsAltitude) {
    // One line of 500 tuples, as peers write a track: pairs, triples, or the two mixed, separated
    // by blanks, tabs or both.
    struct Case {
        const char* name;
        int components[2]; // of the even and the odd tuples
        const char* separator;
    };
    const Case cases[] = {
        {"pairs", {2, 2}, " "},
        {"triples", {3, 3}, " "},
        {"pairs and triples", {2, 3}, " "},
        {"pairs between tabs and blanks", {2, 2}, " \t "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string line = "    ";
        for (int i = 0; i < 500; ++i) {
            if (i > 0) line += c.separator;
            line += std::to_string(11.0 + i * 1e-4) + "," + std::to_string(57.0 + i * 1e-4);
            if (c.components[i % 2] == 3) line += "," + std::to_string(i % 7);
        }
        const std::string text = "<Placemark><LineString>\n<coordinates>\n" + line +
                                 "\n</coordinates>\n</LineString></Placemark>\n";
        TrackReaderRun run;
        EXPECT_EQ(run.RunText("pairs.kml", text, import::ReadKmlFile), ReadResult::GoOn);
        ASSERT_EQ(run.points.GetSize(), 500);
        for (int i = 0; i < 500; ++i) {
            ASSERT_NEAR(run.points[i].lon, 11.0 + i * 1e-4, 1e-9) << i;
            ASSERT_NEAR(run.points[i].lat, 57.0 + i * 1e-4, 1e-9) << i;
            ASSERT_EQ(run.points[i].depth, 0.0f) << i; // the altitude is no depth
        }
    }
}

TEST(KmlTest, CoordinatesOnTheOpeningLineAreNotReadAndTheBlockStaysOpen) {
    const std::string text = "<LineString><coordinates>11.1,57.1,0 11.2,57.2,0</coordinates>\n"
                             "</LineString>\n"
                             "<name>a,b,c</name>\n"
                             "12.5,58.5,0\n";
    TrackReaderRun run;
    run.RunText("b.kml", text, import::ReadKmlFile);
    ASSERT_EQ(run.points.GetSize(), 2);
    EXPECT_DOUBLE_EQ(run.points[0].lon, 0.0); // "<name>a" reads as no number
    EXPECT_DOUBLE_EQ(run.points[1].lon, 12.5);
    EXPECT_DOUBLE_EQ(run.points[1].lat, 58.5);
}

TEST(PltTest, ReadsPointsAfterSixHeaderLines) {
    const std::string text = "OziExplorer Track Point File Version 2.1\r\n"
                             "WGS 84\r\n"
                             "Altitude is in Feet\r\n"
                             "Reserved 3\r\n"
                             "0,2,255,Track,0,0,2,8421376\r\n"
                             "3\r\n"
                             "57.1,11.1,0,-777,45000.1,01-Jan-23,10:00:00\r\n"
                             "57.2,11.2,0,-10,45000.1,01-Jan-23,10:00:01.5\r\n"
                             "57.3,11.3,0,10,45000.1\r\n" // not seven fields
                             "57.4,11.4,1,20,45000.1,01-Jan-23,09:59:59\r\n";
    TrackReaderRun run;
    run.RunText("a.plt", text, import::ReadPltFile);
    ASSERT_EQ(run.points.GetSize(), 3);
    EXPECT_DOUBLE_EQ(run.points[1].lat, 57.2);
    EXPECT_DOUBLE_EQ(run.points[1].lon, 11.2);
    EXPECT_FLOAT_EQ(run.points[0].depth, 0.0f);
    EXPECT_FLOAT_EQ(run.points[1].depth, static_cast<float>(10 * 0.3048));
    EXPECT_FLOAT_EQ(run.points[2].depth, static_cast<float>(20 * 0.3048));
    EXPECT_EQ(run.points[0].attr, 0);
    EXPECT_EQ(run.points[1].attr, 1500);
    EXPECT_EQ(run.points[2].attr, -1000);
}

TEST(TextTrackTest, CraftedFilesEndQuietly) {
    static const char kBinaryKml[] = "<LineString>\n<coordinates>\n\0,\0,\0\xff,";
    std::string bigTime = "1\n2\n3\n4\n5\n6\n57,11,0,1e300,1,a,1e300:1e300:1e300\n";
    std::string openElement = "<gpx>" + std::string(2000, 'x') + "<trkpt lat=\"1\" lon=\"2\">";
    for (int i = 0; i < 300; ++i) openElement += std::string(9000, 'y') + "\n";
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        import::ReadResult (*read)(import::ImportContext&);
        int points;
    };
    const std::vector<Case> cases = {
        {"plt huge values", "a.plt", bigTime, import::ReadPltFile, 1},
        {"plt header only", "b.plt", "1\n2\n3\n", import::ReadPltFile, 0},
        {"gpx never closed", "c.gpx", openElement, import::ReadGpxFile, 0},
        {"gpx huge depth", "d.gpx",
         OneLineGpx("x", TrkPt(1, 2, "<h:depth>1e300</h:depth>") + std::string(700, ' ')),
         import::ReadGpxFile, 1},
        {"gpx no quotes", "e.gpx", "<trkpt lat=1 lon=2>\n</trkpt>\n", import::ReadGpxFile, 1},
        {"kml binary", "f.kml", std::string(kBinaryKml, sizeof kBinaryKml - 1), import::ReadKmlFile,
         1},
    };
    for (const Case& c : cases) {
        TrackReaderRun run;
        EXPECT_EQ(run.RunText(c.file, c.text, c.read), ReadResult::GoOn) << c.name;
        EXPECT_EQ(run.points.GetSize(), c.points) << c.name;
    }
}
