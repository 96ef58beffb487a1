// The text track readers: GPX, KML and OziExplorer tracks.
#include "acquire/vector_import.h"
#include "track_file_fixtures.h"

#include <gtest/gtest.h>

#include <string>

using import::ReadResult;
using trackfix::Bytes;
using trackfix::TrackReaderRun;

namespace {

// A file is written with two marks for its line breaks: kTag between any two tags, kItem
// between two points (or tuples). Each layout puts its own text in their place.
constexpr char kTag = '\x01';
// Control characters such as these three are not allowed in XML 1.0, so they cannot clash with
// real text of a test file.
constexpr char kItem = '\x02';
// Between two tuples of KML coordinates.
constexpr char kTuple = '\x03';

struct Layout {
    const char* name;
    const char* tag;
    const char* item;
    // Not empty in any layout, unlike the other two: tuples need white space between them to stay
    // apart, even when the whole file is on one line.
    const char* tuple;
};
// One element to a line (as pretty printers write it), one point to a line (as gpsbabel and
// GDAL write GPX), the whole file on one line, and one element to a line with CR LF.
// KML coordinates stand one tuple to a line, or all on the line of <coordinates> (as GDAL writes
// them).
const Layout kLayouts[] = {{"one element a line", "\n  ", "\n", "\n    "},
                           {"one point a line", "", "\n", " "},
                           {"one line", "", "", " "},
                           {"CR LF", "\r\n", "\r\n", "\r\n"}};

// Swaps each mark for the layout's text and copies the rest. A kTag between two tags becomes a
// line break with two blanks in the first layout, nothing in the second and third, and CR LF in
// the last.
std::string Laid(const std::string& marked, const Layout& layout) {
    std::string out;
    for (const char c : marked) {
        if (c == kTag)
            out += layout.tag;
        else if (c == kItem)
            out += layout.item;
        else if (c == kTuple)
            out += layout.tuple;
        else
            out += c;
    }
    return out;
}

struct Expected {
    double lat, lon;
    float depth;
    // Milliseconds since the first point's time, or 0 where the file gives no time.
    int32_t attr;
};

//! A file (written with the layout marks) and what every layout of it must give.
struct LaidFile {
    const char* name;
    std::string text;
    std::vector<Expected> points;
    const char* note; // the report's note (empty: none)
};

//! Reads each file in each layout: read whole, the same points, depths, times and note.
void ExpectEveryLayoutAlike(const std::vector<LaidFile>& files, const char* fileName,
                           import::ReadResult (*read)(import::ImportContext&)) {
    for (const LaidFile& f : files) {
        for (const Layout& layout : kLayouts) {
            // Names the file and the layout in a failure message, which could otherwise come from
            // any pairing of the two.
            SCOPED_TRACE(std::string(f.name) + ", " + layout.name);
            TrackReaderRun run;
            // A failed ASSERT leaves the whole function, so the files and layouts after it are not
            // tried in that run.
            ASSERT_EQ(run.RunText(fileName, Laid(f.text, layout), read), ReadResult::GoOn);
            // The reason is printed on failure, as it tells where the reader thought the file
            // broke off.
            EXPECT_EQ(run.report.end, import::FileEnd::Whole) << run.report.why.toStdString();
            EXPECT_EQ(run.report.note.toStdString(), f.note);
            // Has to stop on a mismatch, because the loop below indexes the points by the expected
            // count.
            ASSERT_EQ(run.points.size(), f.points.size());
            for (std::size_t i = 0; i < f.points.size(); ++i) {
                // Degrees are compared to 1e-9, about a tenth of a millimetre on the ground, while
                // depths are compared as floats.
                EXPECT_NEAR(run.points[i].lat, f.points[i].lat, 1e-9) << i;
                EXPECT_NEAR(run.points[i].lon, f.points[i].lon, 1e-9) << i;
                EXPECT_FLOAT_EQ(run.points[i].depth, f.points[i].depth) << i;
                EXPECT_EQ(run.points[i].attr, f.points[i].attr) << i;
            }
        }
    }
}

// A GPX file with one track of one segment. The creator is a parameter because it can decide the
// unit of the depths, and beforeTrack takes what stands between the gpx tag and the track, such as
// metadata or waypoints.
std::string Gpx(const std::string& creator, const std::string& points,
                const std::string& beforeTrack = "") {
    // The std::string has to come first: a literal plus a char would move the pointer instead of
    // appending the mark.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + kItem +
           "<gpx version=\"1.1\" creator=\"" + creator +
           "\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
           "xmlns:gpxx=\"http://www.garmin.com/xmlschemas/GpxExtensions/v3\">" +
           kItem + beforeTrack + "<trk>" + kTag + "<name>T</name>" + kTag + "<trkseg>" + kItem +
           points + "</trkseg>" + kTag + "</trk>" + kItem + "</gpx>" + kItem;
}

// Takes the attributes as ready text, so a test can put lon before lat or leave out the quotes.
// Elements in inner bring their own closing mark.
std::string Point(const std::string& latLon, const std::string& inner) {
    return "<trkpt " + latLon + ">" + kTag + inner + "</trkpt>" + kItem;
}

} // namespace

TEST(GpxTest, EveryLayoutOfAFileGivesTheSamePointsDepthsAndTimes) {
    const std::string time0 = std::string("<time>2024-05-01T10:00:00Z</time>") + kTag;
    // Two and a half seconds after the first time, so the point must get 2500: fractions of a
    // second count.
    const std::string time2 = std::string("<time>2024-05-01T10:00:02.5Z</time>") + kTag;
    // The depth sits two elements deep inside the extensions here, while the second point of the
    // same file has it directly under trkpt; both must be found.
    const auto garmin = [&](const char* depth) {
        return time0 + "<extensions>" + kTag + "<gpxx:TrackPointExtension>" + kTag +
               "<gpxx:Depth>" + depth + "</gpxx:Depth>" + kTag + "</gpxx:TrackPointExtension>" +
               kTag + "</extensions>" + kTag;
    };
    // An h:depth of 345 is 3.45 m if the creator or the h:version mark says hundredths, and 3.45
    // without either is metres. A plain depth is in feet: 10 gives 3.048 m, while 0.8 is 0.24 m,
    // below 0.3, so that point is left out and counted in the note. A depth of -4.5 is read as
    // 4.5. Points without a depth that can be read stay in with 0 m, and the note says how many
    // and why.
    const std::vector<LaidFile> files = {
        {"depths in an element named Depth, in metres, with times",
         Gpx("gpsbabel", Point("lat=\"57.5\" lon=\"11.5\"", garmin("0.40")) +
                             Point("lon=\"11.6\" lat=\"57.6\"",
                                   time2 + "<gpxx:Depth>-4.5</gpxx:Depth>" + kTag)),
         {{57.5, 11.5, 0.4f, 0}, {57.6, 11.6, 4.5f, 2500}},
         ""},
        {"the maker's depths in hundredths",
         Gpx("Selvang PC 4.1", Point("lat=\"57.5\" lon=\"11.5\"",
                                     std::string("<h:depth>345</h:depth>") + kTag)),
         {{57.5, 11.5, 3.45f, 0}},
         ""},
        {"the maker's mark h:version 2",
         Gpx("x", Point("lat=\"57.5\" lon=\"11.5\"", std::string("<h:depth>345</h:depth>") + kTag),
             std::string("<metadata><h:version>2</h:version></metadata>") + kItem),
         {{57.5, 11.5, 3.45f, 0}},
         ""},
        {"h:depth elsewhere in metres",
         Gpx("x", Point("lat=\"57.5\" lon=\"11.5\"", std::string("<h:depth>3.45</h:depth>") + kTag)),
         {{57.5, 11.5, 3.45f, 0}},
         ""},
        {"depth in feet, one below 0.3 m",
         Gpx("x", Point("lat=\"57.5\" lon=\"11.5\"", std::string("<depth>10</depth>") + kTag) +
                      Point("lat=\"57.6\" lon=\"11.6\"", std::string("<depth>0.8</depth>") + kTag)),
         {{57.5, 11.5, static_cast<float>(10 * 0.3048), 0}},
         "1 track point with a depth (in feet) of less than 0.3 m was left out."},
        {"no depths, waypoints beside the track",
         Gpx("x", Point("lat=\"57.5\" lon=\"11.5\"", time0) + Point("lat=\"57.6\" lon=\"11.6\"", ""),
             std::string("<wpt lat=\"57\" lon=\"11\"><name>A</name></wpt>") + kItem),
         {{57.5, 11.5, 0.0f, 0}, {57.6, 11.6, 0.0f, 0}},
         "2 track points hold no depth and were given the depth 0 m. 1 waypoint (wpt) "
         "beside the track was not read; waypoints are imported in the Waypoint Manager."},
        {"depths in an element not read",
         Gpx("x", Point("lat=\"57.5\" lon=\"11.5\"",
                        std::string("<extensions><gpxtpx:depth>4.2</gpxtpx:depth></extensions>") +
                            kTag)),
         {{57.5, 11.5, 0.0f, 0}},
         "The file's depths are held in the element <gpxtpx:depth>, which is not read here: 1 "
         "track point was given the depth 0 m."},
    };
    // Nine files in name and content alike would differ only by layout, so the file name is the
    // same for each run; every run has a folder of its own.
    ExpectEveryLayoutAlike(files, "t.gpx", import::ReadGpxFile);
}

// The report must be Cut, with a reason that fits the place, and the points completed before that
// place must stay.
TEST(GpxTest, AFileCutOrDamagedKeepsThePointsBeforeAndSaysWhere) {
    const std::string whole =
        Laid(Gpx("x", Point("lat=\"57.5\" lon=\"11.5\"", std::string("<h:depth>1</h:depth>")) +
                          Point("lat=\"57.6\" lon=\"11.6\"", std::string("<h:depth>2</h:depth>"))),
             kLayouts[0]);
    // The offset where the second point starts; the damaged and cut texts are made from it, so the
    // first point is whole in each.
    const std::size_t second = whole.find("<trkpt lat=\"57.6\"");
    struct Case {
        const char* name;
        std::string text;
        int points;
        const char* why;
    };
    const Case cases[] = {
        {"cut in a point", whole.substr(0, second + 30), 1, "The file ends within a track point."},
        {"cut after the points", whole.substr(0, whole.find("</trkseg>")), 2,
         "The file ends before its closing </gpx> tag."},
        {"damaged", whole.substr(0, second) + "<trkpt lat=\"57.6\"</trkpt></trkseg></trk></gpx>", 1,
         "The file is damaged in its line 8: its elements are not well formed there."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackReaderRun run;
        run.RunText("c.gpx", c.text, import::ReadGpxFile);
        EXPECT_EQ(run.points.GetSize(), c.points);
        // Cut covers damage as well as a missing end; the two are told apart by the reason alone.
        EXPECT_EQ(run.report.end, import::FileEnd::Cut);
        EXPECT_EQ(run.report.why.toStdString(), c.why);
    }
}

namespace {

// Wraps the placemarks in a document and declares the gx prefix, which the case with a gx:Track
// uses.
std::string Kml(const std::string& placemarks) {
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\" ?>") + kItem +
           "<kml xmlns=\"http://www.opengis.net/kml/2.2\" "
           "xmlns:gx=\"http://www.google.com/kml/ext/2.2\">" +
           kItem + "<Document>" + kItem + placemarks + "</Document>" + kItem + "</kml>" + kItem;
}

// One placemark around a geometry of the given element name. The tuples go in unchanged, so white
// space at their ends is the caller's choice.
std::string Placemark(const std::string& element, const std::string& tuples) {
    // The mark is made a string here, since adding a char to the literal would move a pointer.
    return "<Placemark>" + std::string(1, kTag) + "<" + element + ">" + kTag + "<coordinates>" +
           tuples + "</coordinates>" + kTag + "</" + element + ">" + kTag + "</Placemark>" +
           kItem;
}

} // namespace

TEST(KmlTest, EveryLayoutOfAFileGivesTheSameLines) {
    // Tuples separated by the item mark: one a line, or all on the line of <coordinates> (as
    // GDAL writes them), with or without altitude (gpsbabel writes none).
    const auto tuples = [](int n, bool altitude, double lon0) {
        // KML puts longitude before latitude. With lon0 = 11.1 the first two tuples are
        // 11.100000,57.100000 and 11.200000,57.200000, as std::to_string writes six decimals.
        // Blanks stand before the first tuple and after the last, so the reader must cope with
        // white space at both ends.
        std::string t;
        for (int i = 0; i < n; ++i) {
            t += (i > 0 ? std::string(1, kTuple) : std::string(" ")) + std::to_string(lon0 + 0.1 * i) +
                 "," + std::to_string(57.1 + 0.1 * i) + (altitude ? ",0" : "");
        }
        return t + " ";
    };
    // The ring holds four tuples, the last equal to the first, and gives three points. In the last
    // file the single Point at 9.9, 55.5 is passed over without a word, whereas the gx:Track is
    // counted in the note. Depths and times are 0 throughout, as an altitude is not a depth and
    // these lines hold no times.
    const std::vector<LaidFile> files = {
        {"a line with altitudes", Kml(Placemark("LineString", tuples(3, true, 11.1))),
         {{57.1, 11.1, 0, 0}, {57.2, 11.2, 0, 0}, {57.3, 11.3, 0, 0}},
         ""},
        {"a line without altitudes", Kml(Placemark("LineString", tuples(3, false, 11.1))),
         {{57.1, 11.1, 0, 0}, {57.2, 11.2, 0, 0}, {57.3, 11.3, 0, 0}},
         ""},
        {"a closed ring keeps one copy of its start",
         Kml("<Placemark><Polygon><outerBoundaryIs><LinearRing>" + std::string(1, kTag) +
             "<coordinates>" + tuples(3, true, 11.1) + kTuple + "11.100000,57.100000,0" +
             "</coordinates>" + kTag + "</LinearRing></outerBoundaryIs></Polygon></Placemark>" +
             kItem),
         {{57.1, 11.1, 0, 0}, {57.2, 11.2, 0, 0}, {57.3, 11.3, 0, 0}},
         ""},
        {"single points and a gx:Track beside a line",
         Kml(Placemark("Point", "9.9,55.5,0") + Placemark("LineString", tuples(2, false, 11.1)) +
             "<Placemark><gx:Track><gx:coord>11 57 0</gx:coord></gx:Track></Placemark>" + kItem),
         {{57.1, 11.1, 0, 0}, {57.2, 11.2, 0, 0}},
         "1 track of the form gx:Track was not read."},
    };
    ExpectEveryLayoutAlike(files, "t.kml", import::ReadKmlFile);
}

// With pairs and single blanks the line has 500 * 19 + 499 + 4 = 10,003 characters, so a reader
// that took lines in short pieces would split a tuple. The mixed case rules out counting numbers
// in fixed groups of two or three.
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
            // Steps of 0.0001 degree fit into the six decimals of std::to_string, so the text
            // holds the expected value without a rounding step: tuple 499 is 11.049900,57.049900.
            line += std::to_string(11.0 + i * 1e-4) + "," + std::to_string(57.0 + i * 1e-4);
            // Even tuples use the first entry and odd ones the second, so {2, 3} gives an altitude
            // to every other tuple.
            if (c.components[i % 2] == 3) line += "," + std::to_string(i % 7);
        }
        const std::string text = "<kml><Placemark><LineString>\n<coordinates>\n" + line +
                                 "\n</coordinates>\n</LineString></Placemark></kml>\n";
        TrackReaderRun run;
        EXPECT_EQ(run.RunText("pairs.kml", text, import::ReadKmlFile), ReadResult::GoOn);
        // Stops on a wrong count, because the loop below indexes 500 points.
        ASSERT_EQ(run.points.GetSize(), 500);
        for (int i = 0; i < 500; ++i) {
            // ASSERT instead of EXPECT, so one lost tuple does not report a failure for each point
            // after it.
            ASSERT_NEAR(run.points[i].lon, 11.0 + i * 1e-4, 1e-9) << i;
            ASSERT_NEAR(run.points[i].lat, 57.0 + i * 1e-4, 1e-9) << i;
            ASSERT_EQ(run.points[i].depth, 0.0f) << i; // the altitude is no depth
        }
    }
}

// The fourth field is an altitude in feet, and its size without the sign becomes the depth: -10
// gives 3.048 m and 20 gives 6.096 m. The value -777 stands for no altitude and gives 0.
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
    // Four lines follow the header, and the one with five fields is left out, so the third point
    // is the one at 57.4.
    ASSERT_EQ(run.points.GetSize(), 3);
    EXPECT_DOUBLE_EQ(run.points[1].lat, 57.2);
    EXPECT_DOUBLE_EQ(run.points[1].lon, 11.2);
    EXPECT_FLOAT_EQ(run.points[0].depth, 0.0f);
    EXPECT_FLOAT_EQ(run.points[1].depth, static_cast<float>(10 * 0.3048));
    EXPECT_FLOAT_EQ(run.points[2].depth, static_cast<float>(20 * 0.3048));
    EXPECT_EQ(run.points[0].attr, 0);
    // Milliseconds from the first point's time of day: 10:00:01.5 is 1.5 s later.
    EXPECT_EQ(run.points[1].attr, 1500);
    // One second before the first point gives -1000; an earlier time is kept as a negative value,
    // neither raised to 0 nor moved to the next day.
    EXPECT_EQ(run.points[2].attr, -1000);
}

// The inputs here are out of range, unfinished or not text at all. The reader must return GoOn for
// each, with the number of points given in the case.
TEST(TextTrackTest, CraftedFilesEndQuietly) {
    // An array, not a pointer, so that sizeof gives its full length with the zero bytes inside;
    // the case below subtracts 1 for the terminator of the literal.
    static const char kBinaryKml[] = "<kml><LineString>\n<coordinates>\n\0,\0,\0\xff,";
    // Six header lines and one line of seven fields. The value 1e300 fits neither a float nor a
    // 32-bit time, yet the point itself must remain.
    std::string bigTime = "1\n2\n3\n4\n5\n6\n57,11,0,1e300,1,a,1e300:1e300:1e300\n";
    // A point that is opened and not closed, followed by 300 lines of 9,001 characters, about 2.7
    // MB. As the point does not end, it must not be counted.
    std::string openElement = "<gpx>" + std::string(2000, 'x') + "<trkpt lat=\"1\" lon=\"2\">";
    for (int i = 0; i < 300; ++i) openElement += std::string(9000, 'y') + "\n";
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        import::ReadResult (*read)(import::ImportContext&);
        int points;
    };
    // A huge depth does not cost the point its place, so that GPX file gives one point, while
    // attributes without quotes give none. The PLT file that ends within its header has no data
    // line to read.
    const std::vector<Case> cases = {
        {"plt huge values", "a.plt", bigTime, import::ReadPltFile, 1},
        {"plt header only", "b.plt", "1\n2\n3\n", import::ReadPltFile, 0},
        {"gpx never closed", "c.gpx", openElement, import::ReadGpxFile, 0},
        {"gpx huge depth", "d.gpx",
         "<gpx><trkpt lat=\"1\" lon=\"2\"><h:depth>1e300</h:depth></trkpt></gpx>",
         import::ReadGpxFile, 1},
        {"gpx no quotes", "e.gpx", "<gpx><trkpt lat=1 lon=2>\n</trkpt></gpx>\n",
         import::ReadGpxFile, 0},
        {"kml binary", "f.kml", std::string(kBinaryKml, sizeof kBinaryKml - 1), import::ReadKmlFile,
         0},
    };
    for (const Case& c : cases) {
        TrackReaderRun run;
        // EXPECT here lets the remaining cases run after a failure, and the name of the case tells
        // which one it was.
        EXPECT_EQ(run.RunText(c.file, c.text, c.read), ReadResult::GoOn) << c.name;
        EXPECT_EQ(run.points.GetSize(), c.points) << c.name;
    }
}
