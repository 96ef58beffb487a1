// The Waypoint Manager's import and export: the kwp, USR and KML outline readers, the area
// filter, the merge, the export's refusals and the choice of waypoints, damaged files.
#include "waypoints/gpx_waypoints.h"
#include "waypoints/swr_file.h"
#include "waypoints/waypoint_exchange.h"
#include "waypoints/waypoints.h"

#include "app/chart_data_file.h"
#include "platform/archive.h"
#include "platform/folders.h"
#include "support/byte_helpers.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

using testsupport::Bytes;
using testsupport::FileBytes;
using testsupport::Stored;
using testsupport::WriteBytes;

namespace {

constexpr int32_t kImportExportNow = 1700000000;

// Takes the string by its length, so zero bytes and bytes above 0x7F pass through unchanged.
Bytes ImportExportOf(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Lines and records run in parallel: index i is the same waypoint in both. The name is the first
// `quality` characters of the line.
struct ImportExportRead {
    QStringList lines;
    CKvrDataArray positions;
    QString Name(int i) const {
        return lines[i].left(positions[static_cast<std::size_t>(i)].quality);
    }
};

// Reads the text as a whole kwp file, its first line included. The reader's reason for an early
// end is not asked for here; the tests that check it call ReadKwpFile themselves.
ImportExportRead Kwp(const std::string& text) {
    ImportExportRead r;
    CArchive ar(text.data(), text.size());
    wptio::ReadKwpFile(ar, &r.lines, &r.positions);
    return r;
}

//! A USR waypoint's bytes, field by field.
struct UsrWaypoint {
    // Position in whole Mercator metres, north and east of the origin; negative values lie south
    // and west.
    int32_t northing = 0, easting = 0;
    std::string name;
    std::string description;
    int32_t nameLength = -1; //!< as written; -1: the name's size
};

// Builds a USR file from a six-byte header (version, a zero, count) and one record per waypoint:
// 14 bytes up to the name length, the name and the description each after a four-byte length, and
// ten bytes at the end. A record is therefore 32 bytes plus its two texts. `count` and
// `nameLength` are written as given, even when they contradict the data, which is how the damaged
// files are made.
Bytes UsrFile(int16_t version, int16_t count, const std::vector<UsrWaypoint>& waypoints) {
    return Stored([&](CArchive& ar) {
        ar << version << int16_t{0} << count;
        for (const UsrWaypoint& w : waypoints) {
            ar << int16_t{1} << w.northing << w.easting << int32_t{0};
            ar << (w.nameLength >= 0 ? w.nameLength : static_cast<int32_t>(w.name.size()));
            ar.Write(w.name.data(), w.name.size());
            ar << static_cast<int32_t>(w.description.size());
            ar.Write(w.description.data(), w.description.size());
            ar << int32_t{kImportExportNow} << int32_t{5} << int16_t{1};
        }
    });
}

// `result` is optional, for callers that only want the waypoints. The time passed in goes into the
// names made for unnamed waypoints.
ImportExportRead Usr(const Bytes& bytes, wptio::UsrRead* result = nullptr) {
    ImportExportRead r;
    CArchive ar(bytes.data(), bytes.size());
    const wptio::UsrRead u = wptio::ReadUsrFile(ar, &r.lines, &r.positions, kImportExportNow);
    if (result) *result = u;
    return r;
}

// Returns the outline's points in file order; an empty array means that the reader found none.
CKvrDataArray Kml(const std::string& text) {
    CKvrDataArray outline;
    CArchive ar(text.data(), text.size());
    wptio::ReadKmlOutline(ar, &outline);
    return outline;
}

CKvrData ImportExportAt(double lat, double lon) {
    CKvrData p;
    p.lat = lat;
    p.lon = lon;
    return p;
}

// ---- kwp ----

TEST(KwpFile, StopsOnlyAtTheExactEndLineOrTheEndOfTheData) {
    // "Endeavour" begins with the same three letters as the closing line but is an ordinary
    // waypoint, while "After" stands behind the real "End" and must not be read.
    const ImportExportRead r = Kwp("Marevo wp data version 2\r\n"
                                   "Alpha, 57.1, 11.1, 1.00, 0, 3, 4\r\n"
                                   "Endeavour, 57.2, 11.2, 2.00, 1, 3, 5\r\n"
                                   "End\r\n"
                                   "After, 57.3, 11.3, 0.00, 0, 3, 0\r\n");
    ASSERT_EQ(r.lines.size(), 2);
    EXPECT_EQ(r.Name(1), QStringLiteral("Endeavour"));
    // The last three fields of a line are the attribute, the icon set and the icon number; the
    // record keeps them in attr, aux1 and aux2.
    EXPECT_EQ(r.positions[1].aux2, 5.0);
    EXPECT_EQ(r.positions[1].attr, 1);

    // Without "End" the list ends with the data; a last line cut short is dropped.
    const ImportExportRead open = Kwp("h\r\nOne, 1, 2, 0, 0, 3, 1\r\nTwo, 3, 4, 0, 0, 3, 2\r\nThr");
    // "Thr" has no line end, so it counts as a cut line, while the two complete lines before it
    // are kept.
    ASSERT_EQ(open.lines.size(), 2);
    EXPECT_EQ(open.Name(1), QStringLiteral("Two"));
    EXPECT_EQ(Kwp("").lines.size(), 0);
    EXPECT_EQ(Kwp("header only").lines.size(), 0);
    // "End" without a line end at the very end.
    EXPECT_EQ(Kwp("h\r\nOne, 1, 2, 0, 0, 3, 1\r\nEnd").lines.size(), 1);
}

TEST(KwpFile, ReadsThroughTheStoresReaderAndSaysHowItEnded) {
    // A kwp file is read as the store is: LF or mixed line ends, a UTF-8 mark, no header, an
    // "End" without its line end; and what is not whole is said.
    const std::string one = "One, 57.100000, 11.100000, 0.00, 0, 3, 1";
    // Both lines are in the form the store writes, without a line end, so that each case can add
    // its own.
    const std::string two = "Two, 57.200000, 11.200000, 0.00, 0, 3, 2";
    const struct {
        const char* what;
        std::string text;
        int count;
        const char* why; // "": read whole
    } cases[] = {
        {"LF", "Marevo wp data version 2\n" + one + "\n" + two + "\nEnd\n", 2, ""},
        {"mixed", "Marevo wp data version 2\r\n" + one + "\n" + two + "\r\nEnd\n", 2, ""},
        {"the store's header", "Kvr wp data version 2\n" + one + "\nEnd\n", 1, ""},
        {"UTF-8 mark", "\xEF\xBB\xBFMarevo wp data version 2\r\n" + one + "\r\nEnd\r\n", 1, ""},
        {"no header", one + "\n" + two + "\nEnd", 2, ""},
        {"no End", "h\n" + one + "\n" + two + "\n", 2, "The file ends before its last line, End."},
        {"lines after End", "h\n" + one + "\nEnd\n" + two + "\n", 1,
         "The file goes on after its line End: the lines after it are not read."},
        {"not text", std::string("h\n") + '\0' + one + "\nEnd\n", 0, "The file is not a text file."},
        {"empty", "", 0, "The file is empty."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImportExportRead r;
        // Starts with a text the reader never gives, so a whole file passes only if the reader
        // really sets `why` to empty.
        QString why = QStringLiteral("unset");
        CArchive ar(c.text.data(), c.text.size());
        EXPECT_EQ(wptio::ReadKwpFile(ar, &r.lines, &r.positions, &why), c.count);
        // Guards the indexing below. It also checks that the returned count is the number of lines
        // added.
        ASSERT_EQ(r.lines.size(), c.count);
        if (c.count > 0) {
            EXPECT_EQ(r.Name(0), QStringLiteral("One"));
        }
        if (c.count > 1) {
            EXPECT_EQ(r.positions[1].aux2, 2.0);
        }
        EXPECT_EQ(why, QString::fromLatin1(c.why));
    }
}

// The icon set must end up as 3 in the text line as well as in the record, because the store saves
// the line and parses it again later. If only the record were changed, the old set would come back
// with the next load.
TEST(KwpFile, SetsOtherThanTheSoundersTakeItsFirstIconInLineAndRecord) {
    const ImportExportRead r = Kwp("h\r\n"
                                   "Five, 57.100000, 11.100000, 1.50, 1, 5, 12\r\n"
                                   "Zero, 57.200000, 11.200000, 0.00, 0, 0, 2\r\n"
                                   "Three, 57.300000, 11.300000, 0.00, 0, 3, 44\r\n"
                                   "Short, 57.4, 11.4\r\n"
                                   "End\r\n");
    ASSERT_EQ(r.lines.size(), 4);
    EXPECT_EQ(r.positions[0].aux1, 3.0);
    EXPECT_EQ(r.positions[0].aux2, 0.0);
    // Only the last two fields change, from 5, 12 to 3, 0; the name, position, depth and attribute
    // stay as read.
    EXPECT_EQ(r.lines[0], QStringLiteral("Five, 57.100000, 11.100000, 1.50, 1, 3, 0"));
    EXPECT_EQ(r.lines[1], QStringLiteral("Zero, 57.200000, 11.200000, 0.00, 0, 3, 0"));
    EXPECT_EQ(r.lines[2], QStringLiteral("Three, 57.300000, 11.300000, 0.00, 0, 3, 44"));
    EXPECT_EQ(r.positions[2].aux2, 44.0);
    // "Short" ends after its position. The missing fields are filled in, and it gets set 3, icon 0
    // too.
    EXPECT_EQ(r.positions[3].aux1, 3.0);
    EXPECT_TRUE(r.lines[3].endsWith(QStringLiteral(", 3, 0")));
    // What the store reads back from such lines is what the import gave.
    for (int i = 0; i < r.lines.size(); ++i) {
        // Parses each finished line again as the store does on loading and compares it with the
        // record the import made.
        const CKvrData again = CWaypoints::ParseLine(r.lines[i]);
        EXPECT_EQ(again.aux1, r.positions[i].aux1) << i;
        EXPECT_EQ(again.aux2, r.positions[i].aux2) << i;
    }
}

// ---- USR ----

TEST(UsrFile, ReadsPositionsOnTheLowranceSphere) {
    // The radius in metres of the sphere the file's coordinates are computed on. The formulas
    // below go from degrees to Mercator metres, the reverse of what the reader does.
    const double r = 6356752.3142;
    // Mercator northing: the natural logarithm of the tangent of half of (latitude + 90 degrees),
    // times the radius. 0.017453292 turns degrees into radians and 1.570796327 is a quarter turn.
    // For 57.5 degrees this gives about 7.84 million metres.
    const int32_t northing =
        static_cast<int32_t>(std::log(std::tan((57.5 * 0.017453292 + 1.570796327) * 0.5)) * r);
    // The easting is just the angle in radians times the radius, about 1.25 million metres for
    // 11.25 degrees. The cast drops the part below one metre.
    const int32_t easting = static_cast<int32_t>(11.25 * 0.017453292 * r);
    wptio::UsrRead result;
    const ImportExportRead read = Usr(UsrFile(2, 3,
                                              {{northing, easting, "Sk\xe4r, 1", "a rock", -1},
                                               {0, 0, "", "", 0},
                                               {-northing, -easting, "Line\r\nbreak", "", -1}}),
                                      &result);
    EXPECT_TRUE(result.supported);
    EXPECT_EQ(result.version, 2);
    ASSERT_EQ(result.count, 3);
    // The byte E4 is read in the Windows code page. The comma turns into a blank, because commas
    // separate the fields of a store line; with the blank that followed it there are now two.
    EXPECT_EQ(read.Name(0), QString::fromUtf8("Sk\xc3\xa4r  1"));
    // One metre on this sphere is about 0.9e-5 degrees of longitude, and less of latitude this far
    // north, so the tolerance just covers the metre that the cast can lose.
    EXPECT_NEAR(read.positions[0].lat, 57.5, 1e-5);
    EXPECT_NEAR(read.positions[0].lon, 11.25, 1e-5);
    EXPECT_EQ(read.positions[0].aux1, 3.0);
    EXPECT_EQ(read.positions[0].depth, 0.0);
    // Of a USR record the import takes the name and the position; depth and attribute become 0 and
    // the icon set 3, number 0.
    EXPECT_TRUE(read.lines[0].endsWith(QStringLiteral(", 0.00, 0, 3, 0")));
    EXPECT_TRUE(read.Name(1).startsWith(QStringLiteral("Imported ")));
    // The second waypoint has an empty name. A name is made for it, so that no line of the store
    // starts without one.
    EXPECT_TRUE(read.Name(1).endsWith(QStringLiteral("_no1")));
    EXPECT_EQ(read.Name(2), QStringLiteral("Line  break")); // a line end cannot enter the store
    // The third waypoint mirrors the first across the equator, so a lost sign in the northing
    // would show here.
    EXPECT_NEAR(read.positions[2].lat, -57.5, 1e-5);
}

// The version is still reported for a file that is refused, as the import's message to the user
// needs the number.
TEST(UsrFile, VersionThreeReadsNothing) {
    wptio::UsrRead result;
    const ImportExportRead read = Usr(UsrFile(3, 1, {{1, 1, "A", "", -1}}), &result);
    EXPECT_FALSE(result.supported);
    EXPECT_EQ(result.version, 3);
    EXPECT_TRUE(read.lines.isEmpty());
}

// ---- KML outlines ----

TEST(KmlOutline, ReadsTriplesAfterTheCoordinatesLine) {
    // One triple per line, the ring closed: the closing point is dropped.
    const CKvrDataArray ring = Kml("<Placemark>\n<LinearRing>\n<coordinates>\n"
                                   "11.0,57.0,0\n11.1,57.0,0\n11.1,57.1,0\n11.0,57.0,0\n"
                                   "</coordinates>\n</LinearRing>\n");
    // Four triples go in and three points come out. The outline is closed by whoever uses it, from
    // the last point back to the first.
    ASSERT_EQ(ring.GetSize(), 3);
    EXPECT_EQ(ring[1].lon, 11.1);
    EXPECT_EQ(ring[1].lat, 57.0);

    // Several triples on one line after its blanks, CR line ends, the closing tag on the last.
    const CKvrDataArray line = Kml("<LineString>\r<coordinates>\r"
                                   "   11,57,0 12,58,5 13.5,59.5,1\r"
                                   "14,60,0</coordinates>\r</LineString>\r");
    // This line is not closed, so nothing is dropped and all four points remain. The last triple
    // is read although the closing tag follows it without a blank.
    ASSERT_EQ(line.GetSize(), 4);
    // KML gives the longitude first, so 13.5 is the longitude and 59.5 the latitude.
    EXPECT_EQ(line[2].lon, 13.5);
    EXPECT_EQ(line[2].lat, 59.5);
    EXPECT_EQ(line[3].lon, 14.0);

    // Coordinates on the "<coordinates>" line itself are not read; points need an altitude.
    EXPECT_EQ(Kml("<LineString>\n<coordinates>11,57,0 12,58,0\n</coordinates>\n").GetSize(), 0);
    EXPECT_EQ(Kml("<LineString>\n<coordinates>\n11,57\n12,58\n13,57\n").GetSize(), 0);
    // Nothing outside an element.
    EXPECT_EQ(Kml("<coordinates>\n11,57,0\n12,58,0\n").GetSize(), 0);
    // Leaving the element ends the reading of points until the next one.
    EXPECT_EQ(Kml("<LineString>\n</LineString>\n<coordinates>\n11,57,0\n").GetSize(), 0);
}

// The points chosen would fool a simpler test: (2.0, 1.5) lies within the outline's bounding box
// and between its two arms, yet is outside. A point on a corner counts as inside.
TEST(Outline, InsideTestSumsAngles) {
    // A U-shaped outline: the notch between its arms is outside.
    CKvrDataArray u;
    // Latitude, then longitude, going round the U: along the base, up the right arm, down into the
    // notch and up the left arm.
    for (auto [lat, lon] : {std::pair{0.0, 0.0},
                            {0.0, 3.0},
                            {3.0, 3.0},
                            {3.0, 2.0},
                            {1.0, 2.0},
                            {1.0, 1.0},
                            {3.0, 1.0},
                            {3.0, 0.0}})
        u.Add(ImportExportAt(lat, lon));
    struct Case {
        double lat, lon;
        bool inside;
    } cases[] = {
        {0.5, 0.5, true},  {2.0, 0.5, true}, {2.0, 2.5, true}, {2.0, 1.5, false}, // the notch
        {4.0, 1.5, false}, {-1, -1, false},  {1.0, 1.0, true},                    // on a corner
    };
    for (const Case& c : cases)
        EXPECT_EQ(wptio::IsInside(ImportExportAt(c.lat, c.lon), u), c.inside)
            << c.lat << "," << c.lon;
}

TEST(Outline, SamePlaceIsNearerThanTwoMetres) {
    // One minute of latitude is a nautical mile of 1852 m, so this is one metre in degrees of
    // latitude, about 0.000009.
    const double metre = 1.0 / (60 * 1852);
    EXPECT_TRUE(wptio::IsSamePlace(ImportExportAt(57.0, 11.0), ImportExportAt(57.0 + metre, 11.0)));
    EXPECT_FALSE(
        wptio::IsSamePlace(ImportExportAt(57.0, 11.0), ImportExportAt(57.0 + 2.01 * metre, 11.0)));
    // East-west distances shrink with the cosine of the latitude (pi as 3.14).
    const double east = 3.0 * metre / std::cos(60.0 * 3.14 / 180);
    EXPECT_FALSE(wptio::IsSamePlace(ImportExportAt(60.0, 11.0), ImportExportAt(60.0, 11.0 + east)));
    EXPECT_TRUE(
        wptio::IsSamePlace(ImportExportAt(60.0, 11.0), ImportExportAt(60.0, 11.0 + east / 2)));
}

// ---- Damaged files ----

TEST(DamagedFiles, EachReaderKeepsWhatItRead) {
    // Announces three waypoints but holds two, so reading must stop at the end of the data and not
    // at the count.
    const Bytes usr = UsrFile(2, 3, {{100, 200, "First", "", -1}, {300, 400, "Second", "d", -1}});
    struct Case {
        const char* what;
        Bytes bytes;
        int kept;
    };
    // `kept` is the number of waypoints that are whole before the damage. Five bytes off the end
    // hit only the closing fields of the second record, and that is enough to lose the whole
    // record.
    std::vector<Case> usrCases = {
        {"count past the end", usr, 2},
        {"cut inside the second", Bytes(usr.begin(), usr.end() - 5), 1},
        {"name length past the end", UsrFile(2, 2, {{1, 1, "A", "", -1}, {2, 2, "B", "", 99999}}),
         1},
        {"huge description", UsrFile(2, 1, {{1, 1, "A", std::string(3, 'x'), -1}}), 1},
        {"header only", Bytes(usr.begin(), usr.begin() + 4), 0},
        {"empty", Bytes(), 0},
        {"negative count", UsrFile(2, -5, {{1, 1, "A", "", -1}}), 0},
    };
    // A description length far beyond the data.
    Bytes longDescription = UsrFile(2, 2, {{1, 1, "A", "", -1}, {2, 2, "B", "", -1}});
    // Overwrites the description length of the first waypoint: 6 bytes of header, 2 + 12 bytes of
    // fixed fields, 4 bytes of name length and the one letter "A" put it at offset 25.
    testsupport::Put<int32_t>(longDescription, 6 + 2 + 12 + 4 + 1, 0x7fffffff);
    // Nothing is kept, since the damage sits in the first record and the reader cannot find where
    // the second one starts.
    usrCases.push_back({"description length past the end", longDescription, 0});
    for (const Case& c : usrCases) EXPECT_EQ(Usr(c.bytes).lines.size(), c.kept) << c.what;

    const std::string kwp = "h\r\nA, 1, 2, 0, 0, 3, 1\r\nB, 3, 4, 0, 0, 3, 2\r\nEnd\r\n";
    // Cuts the file at every length, from nothing to the whole. Wherever the cut falls, the reader
    // must return normally and leave as many lines as records.
    for (std::size_t cut = 0; cut <= kwp.size(); ++cut) {
        const ImportExportRead r = Kwp(kwp.substr(0, cut));
        EXPECT_EQ(r.lines.size(), r.positions.GetSize());
        EXPECT_LE(r.lines.size(), 2);
    }
    // The cut falls right after the line end of "A", so that waypoint is whole and stays.
    EXPECT_EQ(Kwp(kwp.substr(0, kwp.find("B,"))).lines.size(), 1);

    const std::string kml = "<LineString>\n<coordinates>\n1,2,0\n3,4,0\n5,6,0\n</coordinates>\n";
    for (std::size_t cut = 0; cut <= kml.size(); ++cut)
        EXPECT_LE(Kml(kml.substr(0, cut)).GetSize(), 3);
    // Ends after the second triple's line. The missing closing tag does not cost the points
    // already read.
    EXPECT_EQ(Kml(kml.substr(0, kml.find("5,6"))).GetSize(), 2);

    // A chart data file: cut inside its records, a count past the end, a bad record type.
    CKvrDataArray points;
    for (int i = 0; i < 4; ++i) points.Add(ImportExportAt(57.0 + i, 11.0));
    const Bytes mvd = Stored([&](CArchive& ar) { WriteLineFile(ar, points); });
    // Gives the number of points read and, through `ok`, whether the file was read whole. The two
    // are separate: a damaged file can still yield points.
    const auto outline = [](const Bytes& b, bool* ok) {
        CKvrDataArray o;
        CArchive ar(b.data(), b.size());
        *ok = wptio::ReadChartOutline(ar, &o);
        return o.GetSize();
    };
    bool ok = false;
    EXPECT_EQ(outline(mvd, &ok), 4);
    EXPECT_TRUE(ok);
    // The last ten bytes belong to the fourth record, so three points remain and the result says
    // that the file was not whole.
    EXPECT_EQ(outline(Bytes(mvd.begin(), mvd.end() - 10), &ok), 3);
    EXPECT_FALSE(ok);
    Bytes counted = mvd;
    // Puts a million in place of the count. The four records that are there are read before the
    // data runs out.
    testsupport::Put<int32_t>(counted, 168, 1000000);
    EXPECT_EQ(outline(counted, &ok), 4);
    EXPECT_FALSE(ok);
    Bytes typed = mvd;
    // An unknown record type gives no points at all, unlike the count above, which is wrong but
    // leaves the records readable.
    testsupport::Put<int32_t>(typed, 164, 9);
    EXPECT_EQ(outline(typed, &ok), 0);
    EXPECT_FALSE(ok);
    // The cut comes before the record type at 164 and the count at 168, so the reader never gets
    // to a point.
    EXPECT_EQ(outline(Bytes(mvd.begin(), mvd.begin() + 100), &ok), 0);
    EXPECT_FALSE(ok);
}

// ---- The manager's import and export ----

class ImportExportTest : public ::testing::Test {
protected:
    // Gives every test its own data folder, store file and prompts inside a temporary folder, so
    // that no test sees the user's store or another test's files.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        const QString data = m_dir.file(QStringLiteral("data")) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(data));
        platform::SetDataFolder(data);
        // Code that asks through the default prompts gets the scripted ones as well; a real dialog
        // would wait for a user.
        platform::Prompts::SetDefault(&m_host.m_prompts);
        m_store.m_storePath = data + QStringLiteral("kvrwptv2.kwp");
        m_store.m_host = &m_host;
        m_host.m_clock.SetNow(kImportExportNow);
        // No real position has a latitude of 1000, so the references cannot coincide with a
        // waypoint of the tests.
        for (CKvrData& ref : m_store.m_distanceRefs) ref.lat = 1000.0;
    }
    // The default points into m_host, which goes away with the fixture, so it is cleared before
    // that.
    void TearDown() override { platform::Prompts::SetDefault(nullptr); }

    // Adds to the lines and the records together. The store uses one index for both, so adding to
    // one alone would shift every later waypoint.
    void Add(const QString& line) {
        m_store.m_lines << line;
        m_store.m_positions.Add(CWaypoints::ParseLine(line));
    }
    QString File(const char* name, const std::string& text) {
        const QString path = m_dir.file(QString::fromLatin1(name));
        WriteBytes(path, ImportExportOf(text));
        return path;
    }
    QString File(const char* name, const Bytes& bytes) {
        const QString path = m_dir.file(QString::fromLatin1(name));
        WriteBytes(path, bytes);
        return path;
    }
    // The text of the latest message, or an empty string as long as nothing was shown.
    QString LastMessage() const {
        return m_host.m_prompts.Messages().empty() ? QString()
                                                   : m_host.m_prompts.Messages().back().text;
    }
    // The path is queued first, because the import asks for it as soon as it starts. A filtered
    // import asks for a second file, the outline, whose path has to be queued as well.
    void Import(const QString& path, bool filtered = false) {
        m_host.m_prompts.QueuePath(path);
        if (filtered)
            m_store.OnImportFiltered();
        else
            m_store.OnImport();
    }
    // The names in the order of the store, not in the sorted order of the list.
    QStringList Names() const {
        QStringList names;
        for (int i = 0; i < m_store.m_positions.GetSize(); ++i) names << m_store.Name(i);
        return names;
    }

    testsupport::TempDir m_dir;
    // Declared after m_dir, whose path it needs while being constructed, and before m_store, which
    // keeps a pointer to it and so has to be destroyed first.
    ScriptedManagerHost m_host{m_dir.file(QStringLiteral("profile.ini"))};
    CWaypoints m_store;
};

// A waypoint is dropped as already known only if both its name and its place match one that is
// there. That holds against the store and also between the waypoints of one file.
TEST_F(ImportExportTest, ImportMergesByExactNameAndPlace) {
    const double metre = 1.0 / (60 * 1852);
    // std::to_string writes six decimals, enough for one metre: the second "Twin" lies at
    // 57.000009, nearer than the two metres that count as the same place.
    const std::string oneApart = "h\r\nTwin, 57.000000, 11.000000, 0.00, 0, 3, 1\r\n"
                                 "Twin, " +
                                 std::to_string(57.0 + metre) +
                                 ", 11.000000, 0.00, 0, 3, 2\r\nEnd\r\n";
    Import(File("one.kwp", oneApart));
    EXPECT_EQ(Names(), QStringList{QStringLiteral("Twin")});
    EXPECT_EQ(LastMessage(), QStringLiteral("Waypoint import done.\r\nOne new waypoint found."));
    // The imported waypoint is left selected. The selection holds list rows, so the store index is
    // turned into a row first.
    EXPECT_EQ(m_store.SelectedRows(), (std::vector<int>{m_store.RowOf(0)}));

    // Three waypoints that must all come in: the two named "Pair" are three metres apart, and
    // "twin" lies where "Twin" does but differs in case.
    const std::string threeApart = "h\r\nPair, 57.000000, 12.000000, 0.00, 0, 3, 1\r\n"
                                   "Pair, " +
                                   std::to_string(57.0 + 3 * metre) +
                                   ", 12.000000, 0.00, 0, 3, 2\r\n"
                                   "twin, 57.000000, 11.000000, 0.00, 0, 5, 7\r\nEnd\r\n";
    const QString three = File("three.KWP", threeApart);
    Import(three);
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("Twin"), QStringLiteral("Pair"),
                                    QStringLiteral("Pair"), QStringLiteral("twin")}));
    EXPECT_EQ(LastMessage(),
              QStringLiteral("Waypoint import done.\r\n3 new waypoints found."));
    EXPECT_EQ(m_store.m_positions[3].aux1, 3.0); // set 5 came in as set 3, icon 0
    EXPECT_EQ(m_store.m_positions[3].aux2, 0.0);
    // The store file holds them, and the same import again adds nothing.
    CWaypoints reloaded;
    reloaded.m_storePath = m_store.m_storePath;
    reloaded.LoadFile();
    EXPECT_EQ(reloaded.m_positions.GetSize(), 4);
    EXPECT_EQ(reloaded.m_positions[3].aux1, 3.0);
    // By now each of the three finds a waypoint of the same name and place in the store. For
    // "twin" to match, its icon must not matter, since the store holds it with set 3 and the file
    // with set 5.
    Import(three);
    EXPECT_EQ(m_store.m_positions.GetSize(), 4);
    EXPECT_EQ(LastMessage(), QStringLiteral("No new waypoints were found"));
    EXPECT_EQ(m_store.m_row, -2);
}

TEST_F(ImportExportTest, AKwpFileWithLfLineEndsImportsItsWaypoints) {
    // As a Linux editor saves it; before, the Import found nothing in it.
    Import(File("lf.kwp", std::string("Marevo wp data version 2\n"
                                      "Reef, 57.100000, 11.100000, 2.00, 0, 3, 1\n"
                                      "Reef>North, 57.200000, 11.200000, 3.00, 0, 3, 2\nEnd\n")));
    // The ">" in the second name is kept as it is.
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("Reef"), QStringLiteral("Reef>North")}));
    EXPECT_EQ(LastMessage(), QStringLiteral("Waypoint import done.\r\n2 new waypoints found."));
    // A file that goes on after its "End" is said to have stopped early.
    Import(File("after.kwp", std::string("h\nBay, 57.3, 11.3, 0.00, 0, 3, 1\nEnd\n"
                                         "Cove, 57.4, 11.4, 0.00, 0, 3, 1\n")));
    // The early stop does not undo anything: "Bay" stands before the "End" line and is added,
    // "Cove" after it is not.
    EXPECT_EQ(Names().size(), 3);
    EXPECT_TRUE(LastMessage().contains(QStringLiteral("stopped early. The file goes on after its "
                                                      "line End")))
        << LastMessage().toStdString();
}

TEST_F(ImportExportTest, ExtensionsMatchInAnyCase) {
    const std::string text = "h\r\nA, 57.0, 11.0, 0.00, 0, 3, 1\r\nEnd\r\n";
    Import(File("mixed.Kwp", text));
    EXPECT_EQ(m_store.m_positions.GetSize(), 1);
    EXPECT_EQ(LastMessage(), QStringLiteral("Waypoint import done.\r\nOne new waypoint found."));
    const std::string gpx = "<?xml version=\"1.0\"?>\n<gpx>\n"
                            "<wpt lat=\"57.5\" lon=\"11.5\">\n<name>B</name>\n</wpt>\n"
                            "<wpt lat=\"57.6\" lon=\"11.6\">\n<name>C</name>\n</wpt>\n</gpx>\n";
    Import(File("W.Gpx", gpx));
    EXPECT_EQ(m_store.m_positions.GetSize(), 3);
    EXPECT_EQ(LastMessage(),
              QStringLiteral("Waypoint import done.\r\n2 new waypoints found."));
    // Both lists are emptied together, so that the count after the failed import starts from zero.
    m_store.m_lines.clear();
    m_store.m_positions.RemoveAll();
    // A file that cannot be opened is named with the system's reason; nothing is added.
    const QString missing = m_dir.file(QStringLiteral("missing.kwp"));
    Import(missing);
    EXPECT_EQ(LastMessage(),
              QStringLiteral("%1: The file could not be opened (No such file or directory).")
                  .arg(missing));
    EXPECT_EQ(m_store.m_positions.GetSize(), 0);
    // The filter chosen is remembered.
    m_host.m_prompts.QueueFilterIndex(3);
    Import(File("a.kwp", text));
    EXPECT_EQ(m_host.m_profile.GetProfileInt(QString::fromLatin1(platform::kProgramSection),
                                             QStringLiteral("ImportWptType"), 0),
              3);
    // An empty path stands for a cancelled chooser. It is opened only to see which filter it
    // starts with.
    m_host.m_prompts.QueuePath(QString());
    m_store.OnImport();
    EXPECT_EQ(m_host.m_prompts.FilterIndexesShown().back(), 3);
}

TEST_F(ImportExportTest, UsrVersionThreeOrLaterIsRefusedInOneMessage) {
    for (const int version : {3, 4}) {
        // Counting the messages before and after shows that the refusal is the only one, with no
        // further "nothing found" behind it.
        const std::size_t before = m_host.m_prompts.Messages().size();
        Import(File("new.usr", UsrFile(static_cast<int16_t>(version), 1, {{1, 1, "A", "", -1}})));
        const auto& shown = m_host.m_prompts.Messages();
        ASSERT_EQ(shown.size(), before + 1);
        EXPECT_EQ(shown.back().text,
                  QStringLiteral("File format (usr version %1) not supported.").arg(version));
        EXPECT_EQ(m_store.m_positions.GetSize(), 0);
    }
}

TEST_F(ImportExportTest, FilteredImportKeepsTheWaypointsInsideTheOutline) {
    // "In" lies in the base of the outline below and "Notch" between its arms, from 11.1 to 11.2
    // degrees east and north of 57.1. "Out" is far to the north. A test against the bounding box
    // alone would keep "Notch" too.
    const std::string kwp = "h\r\nIn, 57.05, 11.05, 0.00, 0, 3, 1\r\n"
                            "Notch, 57.15, 11.15, 0.00, 0, 3, 1\r\n"
                            "Out, 58.0, 11.0, 0.00, 0, 3, 1\r\nEnd\r\n";
    const QString file = File("w.kwp", kwp);
    // A concave outline (KML, filter 2) whose notch holds one of the waypoints.
    const QString kml = File("area.kml", std::string("<LinearRing>\n<coordinates>\n") +
                                             "11.0,57.0,0\n11.3,57.0,0\n11.3,57.3,0\n"
                                             "11.2,57.3,0\n11.2,57.1,0\n11.1,57.1,0\n"
                                             "11.1,57.3,0\n11.0,57.3,0\n11.0,57.0,0\n"
                                             "</coordinates>\n</LinearRing>\n");
    // The answers are used in the order they are queued: the waypoint file first, then the
    // outline, and the filter numbers in the same order.
    m_host.m_prompts.QueuePath(file);
    m_host.m_prompts.QueuePath(kml);
    m_host.m_prompts.QueueFilterIndex(3); // kwp
    m_host.m_prompts.QueueFilterIndex(2); // KML outline
    m_store.OnImportFiltered();
    EXPECT_EQ(Names(), QStringList{QStringLiteral("In")});
    EXPECT_EQ(m_host.m_prompts.ChooserTitles().back(),
              QStringLiteral("Select file to use as filter/delimiter"));

    // An outline without altitudes has no points.
    const QString flat = File("flat.kml", std::string("<LineString>\n<coordinates>\n") +
                                              "11,57\n12,57\n12,58\n</coordinates>\n");
    m_host.m_prompts.QueuePath(file);
    m_host.m_prompts.QueuePath(flat);
    m_store.OnImportFiltered();
    EXPECT_EQ(LastMessage(), QStringLiteral("The file did not contain enough data."));
    // "In" from the first import is still there, and the refused outline added nothing.
    EXPECT_EQ(m_store.m_positions.GetSize(), 1);

    // A chart data file (filter 1) as the outline; nothing inside it.
    CKvrDataArray square;
    // A square around 10 degrees north and east, thousands of kilometres from the waypoints in the
    // file.
    for (auto [lat, lon] : {std::pair{10.0, 10.0}, {10.0, 11.0}, {11.0, 11.0}, {11.0, 10.0}})
        square.Add(ImportExportAt(lat, lon));
    const QString mvd = File("area.mvd", Stored([&](CArchive& ar) { WriteLineFile(ar, square); }));
    m_host.m_prompts.QueuePath(file);
    m_host.m_prompts.QueuePath(mvd);
    m_host.m_prompts.QueueFilterIndex(3);
    m_host.m_prompts.QueueFilterIndex(1);
    m_store.OnImportFiltered();
    EXPECT_EQ(LastMessage(), QStringLiteral("There were no waypoints within the filter area."));

    // A cancelled outline ends the import without a word.
    const std::size_t shown = m_host.m_prompts.Messages().size();
    // Only the waypoint file is queued. The second chooser finds no answer left, which counts as
    // cancelled.
    m_host.m_prompts.QueuePath(file);
    m_store.OnImportFiltered();
    EXPECT_EQ(m_host.m_prompts.Messages().size(), shown);
    EXPECT_EQ(m_store.m_positions.GetSize(), 1);
}

// The store holds the waypoints in the order they were added, while the list shows them by name.
// The export must follow the list, and "Delta", which is not selected, must be left out.
TEST_F(ImportExportTest, ExportSelectionWritesTheListsOrder) {
    Add(QStringLiteral("Charlie, 57.0, 11.0, 0.00, 0, 3, 1"));
    Add(QStringLiteral("Alpha, 57.1, 11.0, 0.00, 0, 3, 2"));
    Add(QStringLiteral("Bravo, 57.2, 11.0, 0.00, 0, 3, 3"));
    Add(QStringLiteral("Delta, 57.3, 11.0, 0.00, 0, 3, 4"));
    m_store.OnInitDialog(96); // sorted by name
    // RowOf turns store indices into list rows, which is what the selection is made of.
    m_store.OnSelectionChanged({m_store.RowOf(0), m_store.RowOf(1), m_store.RowOf(2)});
    const QString path = m_dir.file(QStringLiteral("out.kwp"));
    m_host.m_prompts.QueuePath(path);
    m_store.OnExportSelection();
    EXPECT_EQ(LastMessage(), QStringLiteral("Waypoint export done"));
    const Bytes written = FileBytes(path);
    // The lines go out exactly as the store holds them, "57.1" and not "57.100000", between the
    // header and the "End" line.
    EXPECT_EQ(std::string(written.begin(), written.end()), "Marevo wp data version 2\r\n"
                                                           "Alpha, 57.1, 11.0, 0.00, 0, 3, 2\r\n"
                                                           "Bravo, 57.2, 11.0, 0.00, 0, 3, 3\r\n"
                                                           "Charlie, 57.0, 11.0, 0.00, 0, 3, 1\r\n"
                                                           "End\r\n");

    // Nothing selected: nothing asked.
    m_store.OnSelectionChanged({});
    // The number of chooser titles must stay the same: with nothing selected, the export returns
    // before it asks for a file.
    const std::size_t titles = m_host.m_prompts.ChooserTitles().size();
    m_store.OnExportSelection();
    EXPECT_EQ(m_host.m_prompts.ChooserTitles().size(), titles);
}

TEST_F(ImportExportTest, ExportNeverReplacesTheStoreFile) {
    // The store is a kwp file in the data folder, where the chooser shows it: an export of a
    // selection (or of an area) written over it would drop every other waypoint for good.
    Add(QStringLiteral("Alpha, 57.1, 11.0, 0.00, 0, 3, 2"));
    Add(QStringLiteral("Bravo, 57.2, 11.0, 0.00, 0, 3, 3"));
    Add(QStringLiteral("Charlie, 57.0, 11.0, 0.00, 0, 3, 1"));
    ASSERT_TRUE(m_store.SaveFile());
    // The bytes on disk are the reference, as any write to the store file, even a shorter but
    // valid one, would change them.
    const Bytes before = FileBytes(m_store.m_storePath);
    m_store.OnInitDialog(96);
    m_store.OnSelectionChanged({m_store.RowOf(1)});
    // The second spelling has a "/./" in it and names the same file. Comparing the two paths as
    // plain text would let it through.
    for (const QString& spelling :
         {m_store.m_storePath, QFileInfo(m_store.m_storePath).path() + QStringLiteral("/./") +
                                   QFileInfo(m_store.m_storePath).fileName()}) {
        const std::size_t shown = m_host.m_prompts.Messages().size();
        m_host.m_prompts.QueuePath(spelling);
        m_host.m_prompts.QueueFilterIndex(3);          // kwp
        // Even a user who agrees to replace the file must not get it replaced, so a yes is ready
        // in case the question comes.
        m_host.m_prompts.QueueAnswer(platform::IDYES); // replace it
        m_store.OnExportSelection();
        EXPECT_EQ(FileBytes(m_store.m_storePath), before) << spelling.toStdString();
        // Makes sure there is a new message before index `shown` is used. The first one after the
        // export must name the store file.
        ASSERT_GT(m_host.m_prompts.Messages().size(), shown);
        EXPECT_TRUE(
            m_host.m_prompts.Messages()[shown].text.contains(QStringLiteral("kvrwptv2.kwp")))
            << m_host.m_prompts.Messages()[shown].text.toStdString();
        EXPECT_NE(LastMessage(), QStringLiteral("Waypoint export done"));
    }
    CWaypoints reloaded;
    reloaded.m_storePath = m_store.m_storePath;
    // Loads the file into a second store, to see that all three waypoints are still readable and
    // not just the selected one.
    reloaded.LoadFile();
    EXPECT_EQ(reloaded.m_positions.GetSize(), 3);

    // Another kwp file in the same folder is written as before.
    const QString other = QFileInfo(m_store.m_storePath).path() + QStringLiteral("/mine.kwp");
    m_host.m_prompts.QueuePath(other);
    m_host.m_prompts.QueueFilterIndex(3);
    m_store.OnExportSelection();
    EXPECT_EQ(LastMessage(), QStringLiteral("Waypoint export done"));
    EXPECT_TRUE(QFileInfo::exists(other));
}

TEST_F(ImportExportTest, ExportWritesTheChosenTypeAndReportsFailures) {
    Add(QStringLiteral("One, 57.0, 11.0, 2.50, 0, 3, 1"));
    // An extension of no type offered gets the chosen type's: the type chosen is written.
    const QString usr = m_dir.file(QStringLiteral("x.usr"));
    m_host.m_prompts.QueuePath(usr);
    m_host.m_prompts.QueueFilterIndex(3);
    m_store.OnExport();
    EXPECT_EQ(LastMessage(), QStringLiteral("Waypoint export done"));
    EXPECT_FALSE(QFileInfo::exists(usr));
    EXPECT_TRUE(QFileInfo::exists(usr + QStringLiteral(".kwp")));

    // A name without an extension takes the chosen filter's.
    m_host.m_prompts.QueuePath(m_dir.file(QStringLiteral("plain")));
    m_host.m_prompts.QueueFilterIndex(2);
    m_store.OnExport();
    EXPECT_EQ(LastMessage(), QStringLiteral("Waypoint export done"));
    ASSERT_TRUE(QFileInfo::exists(m_dir.file(QStringLiteral("plain.gpx"))));
    EXPECT_EQ(m_host.m_profile.GetProfileInt(QString::fromLatin1(platform::kProgramSection),
                                             QStringLiteral("ExportWptType"), 0),
              2);

    // A file that cannot be created: the message names it; no "done".
    const QString nowhere = m_dir.file(QStringLiteral("no/such/folder/w.SWR"));
    m_host.m_prompts.QueuePath(nowhere);
    m_store.OnExport();
    EXPECT_TRUE(LastMessage().contains(nowhere)) << LastMessage().toStdString();
    EXPECT_NE(LastMessage(), QStringLiteral("Waypoint export done"));

    // An SWR export reads back through the import.
    const QString swr = m_dir.file(QStringLiteral("w.swr"));
    m_host.m_prompts.QueuePath(swr);
    m_store.OnExport();
    EXPECT_EQ(LastMessage(), QStringLiteral("Waypoint export done"));
    // A second, empty store with a file of its own takes the import, so that "One" counts as new
    // and the first store stays as it is.
    CWaypoints other;
    other.m_storePath = m_dir.file(QStringLiteral("other.kwp"));
    other.m_host = &m_host;
    m_host.m_prompts.QueuePath(swr);
    other.OnImport();
    ASSERT_EQ(other.m_positions.GetSize(), 1);
    EXPECT_EQ(other.Name(0), QStringLiteral("One"));
    EXPECT_NEAR(other.m_positions[0].depth, 2.5, 1e-9);
}

TEST_F(ImportExportTest, GpsbabelsVersionTwoUsrImportsWithNamesAndPositions) {
    const QString gpsbabel = QStandardPaths::findExecutable(QStringLiteral("gpsbabel"));
    if (gpsbabel.isEmpty()) GTEST_SKIP() << "gpsbabel is not installed";
    // The second waypoint lies south and west, so both signs pass through the conversion.
    const QString gpx =
        File("in.gpx",
             std::string("<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" "
                         "xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
                         "<wpt lat=\"57.920333\" lon=\"11.162333\"><name>Harbour</name></wpt>\n"
                         "<wpt lat=\"-33.5\" lon=\"-70.25\"><name>South</name></wpt>\n</gpx>\n"));
    const QString usr = m_dir.file(QStringLiteral("out.usr"));
    QProcess p;
    // The output is held to version 2, as the import refuses version 3 and later.
    p.start(gpsbabel, {QStringLiteral("-w"), QStringLiteral("-i"), QStringLiteral("gpx"),
                       QStringLiteral("-f"), gpx, QStringLiteral("-o"),
                       QStringLiteral("lowranceusr,wversion=2"), QStringLiteral("-F"), usr});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    Import(usr);
    ASSERT_EQ(Names(), (QStringList{QStringLiteral("Harbour"), QStringLiteral("South")}));
    // Whole Mercator metres on the file's sphere: within a few metres.
    EXPECT_NEAR(m_store.m_positions[0].lat, 57.920333, 2e-5);
    EXPECT_NEAR(m_store.m_positions[0].lon, 11.162333, 2e-5);
    EXPECT_NEAR(m_store.m_positions[1].lat, -33.5, 2e-5);
    EXPECT_NEAR(m_store.m_positions[1].lon, -70.25, 2e-5);
}

} // namespace

// Runs every format through the same kinds of damage and checks the exact message for each. "Done"
// may appear only for a file read to its proper end. A cut file must give the reason, and also how
// many waypoints came in before it.
TEST_F(ImportExportTest, EachWaypointFileSaysHowItEndedAndDoneOnlyWhenReadWhole) {
    // Three waypoints in each format, as the program writes them.
    QStringList lines;
    CKvrDataArray positions;
    for (int i = 0; i < 3; ++i) {
        // The names are W0 to W2 and the latitudes 57.100000, 57.101000 and 57.102000. They differ
        // in name and place, so the merge drops none of them.
        const QString line =
            QStringLiteral("W%1, 57.%2, 11.500000, 2.50, 0, 3, 1").arg(i).arg(100000 + 1000 * i);
        lines << line;
        positions.Add(CWaypoints::ParseLine(line));
    }
    std::vector<UsrWaypoint> usrWaypoints(3);
    for (int i = 0; i < 3; ++i) {
        // The waypoints are 1000 m apart, again so that none is taken for another.
        usrWaypoints[static_cast<std::size_t>(i)].northing = 7800000 + 1000 * i;
        usrWaypoints[static_cast<std::size_t>(i)].easting = 1300000;
        usrWaypoints[static_cast<std::size_t>(i)].name = "U" + std::to_string(i);
    }
    struct Format {
        const char* name;
        Bytes whole;
        std::size_t recordCut; //!< ends within the third waypoint
        const char* cutWhy;
        // Ends before the first waypoint, so nothing can be kept and the message gives only the
        // reason.
        std::size_t headerCut;
        const char* headerWhy;
        Bytes other; //!< holds only what the import does not read
        const char* otherWhy;
    };
    const Bytes kwp = Stored([&](CArchive& ar) { wptio::WriteKwpFile(ar, lines); });
    const Bytes usr = UsrFile(2, 3, usrWaypoints);
    const Bytes gpx =
        Stored([&](CArchive& ar) { gpxwpt::WriteFile(ar, lines, positions, m_host.m_clock); });
    const Bytes swr = Stored([&](CArchive& ar) {
        swr::WriteFile(ar, lines, positions, static_cast<uint32_t>(kImportExportNow));
    });
    // Finds the occurrence number `nth` of `text`, counted from 0. A cut can then be placed by
    // content: at(gpx, "<wpt", 2) is the start of the third waypoint.
    const auto at = [](const Bytes& b, const char* text, int nth) {
        const std::string s(b.begin(), b.end());
        std::size_t pos = 0;
        for (int k = 0; k <= nth; ++k) pos = s.find(text, k == 0 ? 0 : pos + 1);
        return pos;
    };
    // A well-formed GPX file with one track point and no waypoint. The message must say what the
    // file does hold and where such files can be converted.
    const std::string track =
        "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">\n<trk><trkseg>\n"
        "<trkpt lat=\"57.1\" lon=\"11.5\"></trkpt>\n</trkseg></trk>\n</gpx>\n";
    const Format formats[] = {
        {"w.kwp",
         kwp,
         at(kwp, "W2", 0) + 5,
         "The file ends before its last line, End.",
         10,
         "The file ends before its last line, End.",
         {},
         nullptr},
        {"w.usr",
         usr,
         usr.size() - 10,
         "The file ends before the 3 waypoints it announces.",
         3,
         "The file ends within its header.",
         {},
         nullptr},
        {"w.gpx", gpx, at(gpx, "<wpt", 2) + 30, "The file ends within a waypoint.", 30,
         "The file ends before its closing </gpx> tag.", ImportExportOf(track),
         "It holds no waypoints (wpt); only waypoints are read here. Track points (trkpt) in it: "
         "1; route points (rtept): 0. Tracks are converted with File > Import/Convert."},
        {"w.swr",
         swr,
         swr.size() - 2 * 36 + 10,
         "The file ends within a record.",
         20,
         "The file ends within a record.",
         {},
         nullptr},
    };
    enum Row { Whole, CutInRecord, CutInHeader, Empty, Unreadable, OnlyOther };
    for (const Format& f : formats) {
        for (const Row row : {Whole, CutInRecord, CutInHeader, Empty, Unreadable, OnlyOther}) {
            // Only the GPX entry has such a file; the other formats leave it empty.
            if (row == OnlyOther && f.other.empty()) continue;
            SCOPED_TRACE(std::string(f.name) + " row " + std::to_string(row));
            // Each row starts with an empty store. With the waypoints of the row before still in
            // it, the merge would find them known and the counts would be wrong.
            m_store.m_lines.clear();
            m_store.m_positions.RemoveAll();
            // The row number keeps the files apart. The format's own name stays at the end, since
            // the import picks the reader by extension.
            const QString path = m_dir.file(QStringLiteral("r%1_").arg(row) + f.name);
            switch (row) {
            case Whole:
                WriteBytes(path, f.whole);
                break;
            case CutInRecord:
                WriteBytes(
                    path, Bytes(f.whole.begin(), f.whole.begin() + static_cast<long>(f.recordCut)));
                break;
            case CutInHeader:
                WriteBytes(
                    path, Bytes(f.whole.begin(), f.whole.begin() + static_cast<long>(f.headerCut)));
                break;
            case Empty:
                WriteBytes(path, Bytes());
                break;
            case Unreadable:
                // A folder under the file's name: the path exists but cannot be read as a file,
                // which gives a different reason from a missing file.
                ASSERT_TRUE(QDir().mkpath(path));
                break;
            case OnlyOther:
                WriteBytes(path, f.other);
                break;
            }
            Import(path);
            // A file that yields no waypoint gives this sentence with the path, followed by the
            // reason.
            const QString none = QStringLiteral("No waypoints were found in %1. ").arg(path);
            switch (row) {
            case Whole:
                EXPECT_EQ(LastMessage(),
                          QStringLiteral("Waypoint import done.\r\n3 new waypoints found."));
                EXPECT_EQ(m_store.m_positions.GetSize(), 3);
                break;
            case CutInRecord:
                // The two whole waypoints are added even though the file is damaged. The message
                // gives the new ones out of those read, here 2 of 2.
                EXPECT_EQ(LastMessage(),
                          QStringLiteral("Waypoint import of %1 stopped early. %2\r\nNew and "
                                         "added: 2 of the 2 waypoints read before that.")
                              .arg(path, QString::fromUtf8(f.cutWhy)));
                EXPECT_EQ(m_store.m_positions.GetSize(), 2);
                break;
            case CutInHeader:
                EXPECT_EQ(LastMessage(), none + QString::fromUtf8(f.headerWhy));
                EXPECT_EQ(m_store.m_positions.GetSize(), 0);
                break;
            case Empty:
                EXPECT_EQ(LastMessage(), none + QStringLiteral("The file is empty."));
                EXPECT_EQ(m_store.m_positions.GetSize(), 0);
                break;
            case Unreadable:
                EXPECT_EQ(LastMessage(),
                          none + QStringLiteral("The file could not be read (Is a directory)."));
                EXPECT_EQ(m_store.m_positions.GetSize(), 0);
                break;
            case OnlyOther:
                EXPECT_EQ(LastMessage(), none + QString::fromUtf8(f.otherWhy));
                EXPECT_EQ(m_store.m_positions.GetSize(), 0);
                break;
            }
        }
    }
}

TEST_F(ImportExportTest, AnImportSelectsOnlyTheImportedWaypointsNotAnotherCopysTakenIn) {
    Add(QStringLiteral("Mine, 57.000000, 11.000000, 0.00, 0, 3, 1"));
    ASSERT_TRUE(m_store.SaveFile());
    // Another running copy adds a waypoint to the store meanwhile.
    CWaypoints other;
    other.m_storePath = m_store.m_storePath;
    other.LoadFile();
    other.m_lines << QStringLiteral("Theirs, 58.000000, 12.000000, 0.00, 0, 3, 2");
    other.m_positions.Add(CWaypoints::ParseLine(other.m_lines.last()));
    ASSERT_TRUE(other.SaveFile());

    Import(File("new.kwp", "h\r\nNew, 59.000000, 13.000000, 0.00, 0, 3, 3\r\nEnd\r\n"));

    // Saving after the import takes in the other copy's waypoint, behind the imported one. "New"
    // thus has index 1, and "Theirs" comes last.
    EXPECT_EQ(Names(), (QStringList{"Mine", "New", "Theirs"}));
    ASSERT_EQ(m_store.SelectedRows().size(), 1u);
    // The selection holds a list row; m_listItems gives the store index behind it.
    EXPECT_EQ(m_store.m_listItems[static_cast<std::size_t>(m_store.SelectedRows()[0])], 1);
    // A Delete now takes the imported waypoint alone.
    m_host.m_prompts.QueueAnswer(platform::IDYES);
    m_store.OnDelete();
    EXPECT_EQ(Names(), (QStringList{"Mine", "Theirs"}));
}
