// GPX waypoint files: the lines the writer makes, reading back what it wrote, the reader's
// rules for files of other programs, damaged text, and what other GPX readers make of ours.
#include "waypoints/gpx_waypoints.h"

#include "platform/archive.h"
#include "platform/clock.h"
#include "support/byte_helpers.h"
#include "support/temp_dir.h"
#include "waypoints/swr_file.h"
#include "waypoints/waypoints.h"
#include "waypoint_lines.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using testsupport::Bytes;
using testsupport::Stored;

namespace {

constexpr int32_t kNow = 1700000000; // 2023-11-14 22:13:20 UTC

using Store = WaypointLines;

// The clock stands at kNow, so the time elements in the file are fixed and can be compared as
// text.
Bytes Written(const Store& s) {
    platform::ManualClock clock;
    clock.SetNow(kNow);
    return Stored([&](CArchive& ar) { gpxwpt::WriteFile(ar, s.lines, s.positions, clock); });
}

// Splits at CR LF alone, so a line ended by a bare LF would stay joined to the next one and fail
// the comparisons. A file that ends with CR LF gives an empty last element.
QStringList Lines(const Bytes& bytes) {
    return QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()),
                             static_cast<qsizetype>(bytes.size()))
        .split(QStringLiteral("\r\n"));
}

// What the reader gave back: lines[i] and positions[i] describe the same waypoint. The record's
// `quality` holds the length of the name at the start of its line, which is how Name cuts it out
// without looking for a comma.
struct Read {
    QStringList lines;
    CKvrDataArray positions;
    int count = 0;
    QString Name(int i) const {
        return lines[i].left(positions[static_cast<std::size_t>(i)].quality);
    }
};

// kNow goes to the reader as well, because the names it makes for unnamed waypoints are built from
// that time; ReaderRules compares them with swr::GeneratedName(kNow, n).
Read ReadBytes(const QByteArray& bytes) {
    Read r;
    CArchive ar(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    r.count = gpxwpt::ReadFile(ar, &r.lines, &r.positions, kNow);
    return r;
}

Read ReadBytes(const Bytes& bytes) {
    return ReadBytes(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                static_cast<qsizetype>(bytes.size())));
}

// After the name come latitude, longitude, depth, icon set and icon number. The four cover a
// southern and western position, characters that XML must escape, a letter outside ASCII, more
// decimals than the file keeps, and icons from sets 0, 3 and 5.
Store Sample() {
    Store s;
    s.Add(QStringLiteral("Deep hole"), 5.5, 11.25, 4.2, 3, 0);
    s.Add(QStringLiteral("Old pier"), -33.123456789, -70.5, 4.2, 0, 1);
    s.Add(QString::fromUtf8("Fish & <Chips> \xC3\xA5"), 57.9203331, 11.1623339, 12.345, 5, 12);
    s.Add(QStringLiteral("Q\"uote's"), 89.5, 179.99999999, 0.0, 3, 69);
    return s;
}

} // namespace

// The expected texts pin the layout byte for byte, blanks included. In this sample the two
// waypoints of set 3 take 8 lines each, and the other two take 9 because of an added ele line; the
// offsets below rest on that.
TEST(GpxWaypoints, WriterLines) {
    const QStringList lines = Lines(Written(Sample()));
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines[0], QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral(
        "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\"  xmlns:h=\"")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral(
        "xmlns:gpxx=\"http://www.garmin.com/xmlschemas/GpxExtensions/v3\" creator=\"Kelvor - ")));
    EXPECT_EQ(lines[3], QStringLiteral("<time>2023-11-14T22:13:20Z</time>"));
    // The bounds span all four waypoints: the south-west corner comes from "Old pier" alone, the
    // north-east one from the last waypoint. -33.123456789 is rounded to eight decimals, giving
    // -33.12345679.
    EXPECT_EQ(lines[4], QStringLiteral("<bounds minlat=\"-33.12345679\" minlon=\"-70.50000000\" "
                                       "maxlat=\"89.50000000\" maxlon=\"179.99999999\"/>"));
    EXPECT_EQ(lines.last(), QString()); // the file ends with CR LF
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("</gpx>"));

    // Each waypoint from its start tag to its end tag.
    const qsizetype first = lines.indexOf(QStringLiteral("</metadata>")) + 1;
    // Taking the position after </metadata> keeps the waypoint checks independent of the number of
    // header lines.
    const QStringList deep = lines.mid(first, 8);
    // Coordinates are padded to eleven characters, hence the blank before 5.50000000. The h:depth
    // element holds centimetres, so a depth of 4.2 is written as 420.0.
    EXPECT_EQ(deep,
              (QStringList{QStringLiteral("<wpt lat=\" 5.50000000\" lon=\"11.25000000\">"),
                           QStringLiteral(" <time>2023-11-14T22:13:20Z</time>"),
                           QStringLiteral(" <name>Deep hole</name>"),
                           QStringLiteral(" <sym>Waypoint</sym>"), QStringLiteral(" <extensions>"),
                           QStringLiteral(" <h:depth>420.0</h:depth>"),
                           QStringLiteral(" </extensions>"), QStringLiteral("</wpt>")}));
    const QStringList pier = lines.mid(first + 8, 9);
    // The ele element carries the depth as a negative height in metres, next to the h:depth in
    // centimetres further down.
    EXPECT_EQ(pier[1], QStringLiteral(" <ele>-4.2</ele>"));
    EXPECT_EQ(pier[4], QStringLiteral(" <sym>Home</sym>"));
    EXPECT_EQ(pier[6], QStringLiteral(" <h:depth>420.0</h:depth>"));
    const QStringList fish = lines.mid(first + 17, 9);
    EXPECT_EQ(fish[3], QString::fromUtf8(" <name>Fish &amp; &lt;Chips&gt; \xC3\xA5</name>"));
    EXPECT_EQ(fish[4], QStringLiteral(" <sym>Weed</sym>")); // set 5, number 12
    // The fourth waypoint starts 8 + 9 + 9 = 26 lines after the first. Its name is two lines
    // further on, after the start tag and the time, as it has no ele line.
    EXPECT_EQ(lines[first + 26 + 2], QStringLiteral(" <name>Q&quot;uote&apos;s</name>"));
}

// The bounds start inside out, the minimum at the top of the range and the maximum at the bottom,
// so that the first waypoint replaces both. Without waypoints nothing replaces them and they are
// written as they are.
TEST(GpxWaypoints, EmptyFileShowsTheStartingBounds) {
    const QStringList lines = Lines(Written(Store{}));
    EXPECT_EQ(lines[4], QStringLiteral("<bounds minlat=\"90.00000000\" minlon=\"180.00000000\" "
                                       "maxlat=\"-90.00000000\" maxlon=\"-180.00000000\"/>"));
    EXPECT_EQ(lines[6], QStringLiteral("</gpx>"));
    EXPECT_EQ(ReadBytes(Written(Store{})).count, 0);
}

// The trip through the file is not lossless: coordinates are rounded to eight decimals, depths to
// a tenth of a centimetre, and the icon set becomes 3.
TEST(GpxWaypoints, WrittenFileReadsBack) {
    const Store s = Sample();
    const Read r = ReadBytes(Written(s));
    ASSERT_EQ(r.count, 4);
    ASSERT_EQ(r.lines.size(), 4);
    const int icons[] = {0, 1, 12, 69}; // set 3's icon of the same number, for every set
    for (int i = 0; i < 4; ++i) {
        const CKvrData& in = s.positions[static_cast<std::size_t>(i)];
        const CKvrData& out = r.positions[static_cast<std::size_t>(i)];
        EXPECT_EQ(r.Name(i), s.lines[i].left(in.quality)) << i;
        // Eight decimals leave a rounding error of up to 0.5e-8 degrees; the tolerance lies just
        // above that.
        EXPECT_NEAR(out.lat, in.lat, 0.6e-8) << i;
        EXPECT_NEAR(out.lon, in.lon, 0.6e-8) << i;
        // One decimal of a centimetre is 0.001 m, so rounding can move a depth by half of that.
        // The sample's 12.345 m is 1234.5 cm and needs no rounding.
        EXPECT_NEAR(out.depth, in.depth, 0.0005) << i;
        // The file names the symbol, not the set. The third waypoint goes out from set 5, number
        // 12 as "Weed" and comes back as set 3, number 12.
        EXPECT_EQ(out.aux1, 3.0) << i;
        EXPECT_EQ(out.aux2, icons[i]) << i;
        EXPECT_EQ(out.attr, 0) << i;
        // The line is what the store saves and the record is what the program works with, so the
        // reader must build the two from the same values.
        EXPECT_EQ(r.lines[i], CWaypoints::FormatLine(r.Name(i), out)) << i;
    }
}

// Each case is a small file with the name, depth and icon expected for every waypoint in it. Depth
// and gpxx:Depth are taken in metres, h:depth in centimetres, and h:depth wins even when it comes
// later: a Depth of 9 followed by an h:depth of 100 gives 1.0. Characters that Windows-1252 lacks,
// and bytes that are not UTF-8, turn into question marks.
TEST(GpxWaypoints, ReaderRules) {
    // The presence of an h: element is what makes the reader look at sym: "Sand Bar" gives icon 62
    // with it, while "Fish" without it gives icon 0. The value 1 means one centimetre, hence the
    // expected depth of 0.01.
    const QByteArray h = "<extensions><h:depth>1</h:depth></extensions>";
    const struct {
        const char* what;
        QByteArray text;
        QStringList names;
        std::vector<double> depths;
        std::vector<int> icons;
    } cases[] = {
        {"Depth element",
         "<gpx><wpt lat=\"1\" lon=\"2\"><name>A</name><Depth>3.5</Depth></wpt></gpx>",
         {"A"},
         {3.5},
         {0}},
        {"h:depth in centimetres",
         "<gpx><wpt lat=\"1\" lon=\"2\"><name>A</name><h:depth>350</h:depth></wpt>",
         {"A"},
         {3.5},
         {0}},
        {"gpxx:Depth",
         "<wpt lat=\"1\" lon=\"2\"><name>A</name><gpxx:Depth>2.25</gpxx:Depth></wpt>",
         {"A"},
         {2.25},
         {0}},
        {"h:depth before Depth",
         "<wpt lat=\"1\" lon=\"2\"><Depth>9</Depth><h:depth>100</h:depth><name>A</name></wpt>",
         {"A"},
         {1.0},
         {0}},
        {"sym without an h: element gives icon 0",
         "<wpt lat=\"1\" lon=\"2\"><name>A</name><sym>Fish</sym></wpt>",
         {"A"},
         {0.0},
         {0}},
        {"sym with an h: element",
         "<wpt lat=\"1\" lon=\"2\"><name>A</name><sym>Sand Bar</sym>" + h + "</wpt>",
         {"A"},
         {0.01},
         {62}},
        {"commas become blanks, entities come back",
         "<wpt lat=\"1\" lon=\"2\"><name>a,b &amp; &lt;c&gt; &quot;&apos; &amp;lt;</name></wpt>",
         {"a b & <c> \"' &lt;"},
         {0.0},
         {0}},
        {"line ends inside a name are dropped, a tab becomes a blank",
         "<wpt lat=\"1\" lon=\"2\"><name>Bay\r\nNorth\tSide</name></wpt>",
         {"BayNorth Side"},
         {0.0},
         {0}},
        {"UTF-8 held to Windows-1252",
         "<wpt lat=\"1\" lon=\"2\"><name>\xC3\xA5\xE2\x82\xAC\xE4\xB8\xAD\xFF</name></wpt>",
         {QString::fromUtf8("\xC3\xA5\xE2\x82\xAC??")},
         {0.0},
         {0}},
        {"unnamed waypoints count from 1",
         "<wpt lat=\"1\" lon=\"2\"></wpt><wpt lat=\"3\" lon=\"4\"><name></name></wpt>"
         "<wpt lat=\"5\" lon=\"6\"><name>C</name></wpt>",
         {swr::GeneratedName(kNow, 1), swr::GeneratedName(kNow, 2), "C"},
         {0, 0, 0},
         {0, 0, 0}},
        {"LF, CR and CR LF line ends, a start tag split over lines",
         "<gpx>\n<w\npt lat=\"1\"\r lon=\"2\">\r\n<name>A</name>\n</wpt>\r<wpt lat=\"1\" "
         "lon=\"2\"><name>B</name></wpt>",
         {"A", "B"},
         {0, 0},
         {0, 0}},
        {"many waypoints on one line longer than the reader's buffer",
         QByteArray("<gpx>") + QByteArray("<wpt lat=\"1\" lon=\"2\"><name>N</name><desc>") +
             QByteArray(12000, 'x') +
             QByteArray("</desc></wpt><wpt lat=\"1\" lon=\"2\"><name>M</name></wpt></gpx>"),
         {"N", "M"},
         {0, 0},
         {0, 0}},
        {"no wpt at all", "<gpx><trk><name>T</name></trk></gpx>", {}, {}, {}},
    };
    for (const auto& c : cases) {
        const Read r = ReadBytes(c.text);
        // Stops the test on a wrong count, since the loop below indexes the expected lists with
        // r.count.
        ASSERT_EQ(r.count, static_cast<int>(c.names.size())) << c.what;
        for (int i = 0; i < r.count; ++i) {
            EXPECT_EQ(r.Name(i), c.names[i]) << c.what;
            EXPECT_NEAR(r.positions[static_cast<std::size_t>(i)].depth, c.depths[i], 1e-9)
                << c.what;
            EXPECT_EQ(r.positions[static_cast<std::size_t>(i)].aux2, c.icons[i]) << c.what;
            EXPECT_EQ(r.positions[static_cast<std::size_t>(i)].aux1, 3.0) << c.what;
        }
    }
}

// A waypoint counts once its end tag has been read, however poor its content; one that is cut off
// earlier is dropped. Coordinates are taken by the position of the quoted values and not by
// attribute name: with lat=1.5 lon="2.5" the first quoted value is 2.5, so it becomes the latitude
// and the longitude stays 0. The case with zero bytes gives its length of 14, as the text would
// otherwise end at the first zero.
TEST(GpxWaypoints, DamagedTextReadsWhatIsWhole) {
    const QByteArray whole = "<wpt lat=\"1.5\" lon=\"2.5\"><name>A</name></wpt>";
    const struct {
        const char* what;
        QByteArray text;
        int count;
        double lat, lon; // of the first waypoint
    } cases[] = {
        {"cut in the start tag", "<wpt lat=\"1.5\" lo", 0, 0, 0},
        {"cut mid-element", "<wpt lat=\"1.5\" lon=\"2.5\"><name>A</na", 0, 0, 0},
        {"cut in the end tag", "<wpt lat=\"1.5\" lon=\"2.5\"><name>A</name></wp", 0, 0, 0},
        {"a whole one, then a cut one", whole + "<wpt lat=\"3\" lon=\"4\"><name>B", 1, 1.5, 2.5},
        {"missing quotes", "<wpt lat=1.5 lon=\"2.5\"><name>A</name></wpt>", 1, 2.5, 0},
        {"one quote only", "<wpt lat=\"1.5 lon=2.5><name>A</name></wpt>", 1, 0, 0},
        {"lon before lat is taken by position", "<wpt lon=\"2.5\" lat=\"1.5\"></wpt>", 1, 2.5, 1.5},
        {"name never closed", "<wpt lat=\"1\" lon=\"2\"><name>A</wpt>", 1, 1, 2},
        {"junk", QByteArray(5000, '\x9C'), 0, 0, 0},
        {"zero bytes and tags", QByteArray("\0<wpt\0\"\0</wpt>", 14), 1, 0, 0},
        {"end tag before start tag", "</wpt><wpt lat=\"7\" lon=\"8\"></wpt>", 1, 7, 8},
        {"empty", "", 0, 0, 0},
    };
    for (const auto& c : cases) {
        const Read r = ReadBytes(c.text);
        ASSERT_EQ(r.count, c.count) << c.what;
        EXPECT_EQ(r.lines.size(), c.count) << c.what;
        // Without a waypoint there is no first record to look at.
        if (c.count > 0) {
            EXPECT_DOUBLE_EQ(r.positions[0].lat, c.lat) << c.what;
            EXPECT_DOUBLE_EQ(r.positions[0].lon, c.lon) << c.what;
        }
    }
}

// Other programs' GPX readers take our file: xmllint validates it as XML, gpsbabel and GDAL read
// the same names, positions and symbols. Each is skipped when not installed.
TEST(GpxWaypoints, PeersReadOurFile) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("peer.gpx"));
    testsupport::WriteBytes(path, Written(Sample()));
    // Runs a program to its end and returns its exit code with its standard output in `out`. If it
    // does not start or takes longer than 60 seconds the result is -1, which no caller accepts,
    // and `out` keeps what it held.
    const auto run = [](const QString& program, const QStringList& args, QString* out) {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(60000)) return -1;
        *out = QString::fromUtf8(p.readAllStandardOutput());
        return p.exitCode();
    };
    int tried = 0;
    QString out;
    if (!QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
        ++tried;
        EXPECT_EQ(run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}, &out), 0);
    } else {
        std::printf("xmllint not installed: XML check skipped\n");
    }
    // The names as they were before escaping: the peers must undo the XML entities themselves.
    const QStringList names = {QStringLiteral("Deep hole"), QStringLiteral("Old pier"),
                               QString::fromUtf8("Fish & <Chips> \xC3\xA5"),
                               QStringLiteral("Q\"uote's")};
    if (!QStandardPaths::findExecutable(QStringLiteral("gpsbabel")).isEmpty()) {
        ++tried;
        ASSERT_EQ(run(QStringLiteral("gpsbabel"),
                      {QStringLiteral("-i"), QStringLiteral("gpx"), QStringLiteral("-f"), path,
                       QStringLiteral("-o"), QStringLiteral("unicsv,fields=name+lat+lon+symbol"),
                       QStringLiteral("-F"), QStringLiteral("-")},
                      &out),
                  0);
        // CSV: names quoted with their quotes doubled; positions with six decimals.
        for (QString n : names)
            EXPECT_TRUE(out.contains(QLatin1Char('"') +
                                     n.replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
                                     QLatin1Char('"')))
                << n.toStdString() << out.toStdString();
        // The fields were asked for as latitude, then longitude; ogrinfo further down prints
        // points the other way round.
        EXPECT_TRUE(out.contains(QStringLiteral("5.500000,11.250000"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("-33.123457,-70.500000"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("Weed"))) << out.toStdString();
        // The first three waypoints go out as Waypoint, Home and Weed, so this symbol belongs to
        // the fourth, icon 69 of set 3.
        EXPECT_TRUE(out.contains(QStringLiteral("Water Ski"))) << out.toStdString();
    } else {
        std::printf("gpsbabel not installed: its check skipped\n");
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("ogrinfo")).isEmpty()) {
        ++tried;
        ASSERT_EQ(run(QStringLiteral("ogrinfo"),
                      {QStringLiteral("-ro"), QStringLiteral("-al"), QStringLiteral("-q"), path,
                       QStringLiteral("waypoints")},
                      &out),
                  0);
        for (const QString& n : names)
            EXPECT_TRUE(out.contains(QStringLiteral("name (String) = ") + n)) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("sym (String) = Weed"))) << out.toStdString();
        // In WKT the longitude comes first.
        EXPECT_TRUE(out.contains(QStringLiteral("POINT (11.25 5.5)"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("POINT (-70.5 -33.12345679)")))
            << out.toStdString();
    } else {
        std::printf("ogrinfo not installed: its check skipped\n");
    }
    // One installed peer is enough for the test to count as run; it is marked as skipped only if
    // none of the three was found.
    if (tried == 0) GTEST_SKIP() << "no GPX peer installed";
}
