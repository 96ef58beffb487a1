// SWR waypoint files: grouping, record bytes, names and depths on writing; skipped records,
// depth and name rules on reading; a round trip.
#include "waypoints/swr_file.h"

#include "engine/coordinates.h"
#include "platform/archive.h"
#include "support/byte_helpers.h"
#include "waypoints/waypoints.h"
#include "waypoint_lines.h"

#include <QDateTime>
#include <gtest/gtest.h>

using testsupport::Bytes;
using testsupport::Stored;

namespace {

// The file's 16-bit fields are big-endian. For example, bytes CF FF give 0xCFFF, and at() checks
// the bounds of both bytes.
uint16_t Be16(const Bytes& b, std::size_t at) {
    return static_cast<uint16_t>((b.at(at) << 8) | b.at(at + 1));
}

using Store = WaypointLines;

// Latitudes step by 0.001 degrees from 58, so the waypoints differ in both name and position and
// stay well inside the range the writer accepts.
Store Numbered(int n) {
    Store s;
    for (int i = 0; i < n; ++i) s.Add(QStringLiteral("W%1").arg(i), 58 + i * 0.001, 11, 1.0);
    return s;
}

// Writes the store in memory and returns the raw bytes. The default time is a constant, so tests
// that pass no time get the same bytes on each run.
Bytes SwrWritten(const Store& s, uint32_t time = 0x5F000000u) {
    return Stored([&](CArchive& ar) { swr::WriteFile(ar, s.lines, s.positions, time); });
}

// Byte offset of record i. Records are 36 bytes long (0x24, also stored in bytes 2 and 3), so
// record 2 starts at 72.
std::size_t Rec(int i) {
    return static_cast<std::size_t>(i) * 36;
}

// The first record of a written file. Byte 8 holds the record type, here 0x10, and the name field
// fills bytes 24 to 35.
const Bytes kHome = {2, 2, 0,    0x24, 0, 0, 0,   0,   0x10, 0,   0, 0, 0, 0, 0, 0, 0xFF, 0xFF,
                     0, 0, 0xC0, 1,    0, 0, 'H', 'o', 'm',  'e', 0, 0, 0, 0, 0, 0, 0,    0};

// The file must hold at least i + 1 whole records, because the iterators are not checked. Callers
// assert the file size first.
Bytes Record(const Bytes& file, int i) {
    return Bytes(file.begin() + static_cast<long>(Rec(i)),
                 file.begin() + static_cast<long>(Rec(i + 1)));
}

} // namespace

// Five waypoints give 1 home + 1 group + 5 waypoints + 1 end = 8 records.
TEST(SwrWrite, FiveWaypointsMakeOneLastGroup) {
    const Bytes b = SwrWritten(Numbered(5));
    ASSERT_EQ(b.size(), 8u * 36);
    EXPECT_EQ(Record(b, 0), kHome);
    // Group record 1, tag CF FF, entries 2 to 6 and seven FF FF.
    EXPECT_EQ(Be16(b, Rec(1) + 4), 1);
    EXPECT_EQ(b[Rec(1) + 8], 17);
    EXPECT_EQ(Be16(b, Rec(1) + 10), 0xCFFF);
    // Twelve 16-bit entries from byte 12 run exactly to byte 36. Used entries hold the record
    // indexes of the group's waypoints, which follow it directly.
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(Be16(b, Rec(1) + 12 + 2 * k), k < 5 ? 2 + k : 0xFFFF) << k;
    for (int w = 0; w < 5; ++w) {
        EXPECT_EQ(Be16(b, Rec(2 + w) + 4), 2 + w);
        EXPECT_EQ(b[Rec(2 + w) + 8], 1);
    }
    // The end record carries 0B B7 in bytes 4 and 5, where the group and waypoint records carry
    // their own index. From byte 10 on it is all FF.
    Bytes end = {2, 2, 0, 0x24, 0x0B, 0xB7, 0, 0, 0x91, 0, 0xFF, 0xFF};
    end.resize(36, 0xFF);
    EXPECT_EQ(Record(b, 7), end);
}

// A full group takes 13 records, itself and twelve waypoints, so groups sit at 1, 14 and 27. The
// tag of a group with a successor is 0xC000 plus the successor's index (14 gives 0xC00E), and the
// last one has 0xCFFF. For 25 waypoints that makes 1 + 3 + 25 + 1 = 30 records.
TEST(SwrWrite, GroupsOfTwelve) {
    struct Case {
        int waypoints, records;
        std::vector<std::pair<int, uint16_t>> groups; // record index, tag
    };
    for (const Case& c :
         {Case{12, 15, {{1, 0xCFFF}}}, Case{24, 28, {{1, 0xC00E}, {14, 0xCFFF}}},
          Case{25, 30, {{1, 0xC00E}, {14, 0xC01B}, {27, 0xCFFF}}}, Case{0, 2, {}}}) {
        const Bytes b = SwrWritten(Numbered(c.waypoints));
        ASSERT_EQ(b.size(), static_cast<std::size_t>(c.records) * 36) << c.waypoints;
        int groups = 0;
        // Counting type 17 over the whole file catches extra groups that the loop over the
        // expected indexes would not see.
        for (int r = 0; r < c.records; ++r) groups += b[Rec(r) + 8] == 17;
        EXPECT_EQ(groups, static_cast<int>(c.groups.size()));
        for (const auto& [index, tag] : c.groups) {
            EXPECT_EQ(b[Rec(index) + 8], 17) << c.waypoints << " " << index;
            EXPECT_EQ(Be16(b, Rec(index) + 4), index);
            EXPECT_EQ(Be16(b, Rec(index) + 10), tag);
            EXPECT_EQ(Be16(b, Rec(index) + 12), index + 1);
        }
    }
    const Bytes b = SwrWritten(Numbered(24));
    // Byte 12 + 22 is the twelfth entry: 14 + 12 = 26. An exact multiple of twelve must not open
    // another, empty group.
    EXPECT_EQ(Be16(b, Rec(14) + 12 + 22), 26); // the last group is full as well
}

TEST(SwrWrite, WaypointRecordFields) {
    Store s;
    s.Add(QStringLiteral("Rock_#1"), 58.5, 11.25, 2.345, 3, 41);
    s.Add(QStringLiteral("A very long name"), 58.5, 11.25, 12.5, 5, 41);
    s.Add(QStringLiteral("Polar"), 85.0, 11.0, 1.0); // no Mercator position: left out
    const Bytes b = SwrWritten(s, 0x12345678u);
    // Home, one group, two waypoints and the end. The polar waypoint takes up no record.
    ASSERT_EQ(b.size(), 5u * 36);
    const std::size_t w = Rec(2);
    EXPECT_EQ(b[w + 9], 41);
    // Depth is stored in hundredths, rounded: 2.345 becomes 235, or 0x00EB.
    EXPECT_EQ(Be16(b, w + 10), 0x00EB);
    // The upper half of the time passed in, 0x12345678.
    EXPECT_EQ(Be16(b, w + 12), 0x1234);
    CKvrData p = s.positions[0];
    int n = 0, e = 0;
    // The expected values come from the same conversion with mode 0, so this checks the byte order
    // and that easting (byte 16) comes before northing (byte 20), not the projection itself.
    coords::ConvertMercator(&p, &n, &e, 0);
    EXPECT_EQ(static_cast<int32_t>((Be16(b, w + 16) << 16) | Be16(b, w + 18)), e);
    EXPECT_EQ(static_cast<int32_t>((Be16(b, w + 20) << 16) | Be16(b, w + 22)), n);
    // The underscore and the hash are dropped from the name, not replaced.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[w + 24])), "Rock1");
    EXPECT_EQ(b[w + 35], 0);
    const std::size_t v = Rec(3);
    EXPECT_EQ(b[v + 9], 0); // icon set 5
    EXPECT_EQ(Be16(b, v + 10), 0x04E2);
    // Comparing all 12 bytes includes the terminator: the name is cut to 11 characters and byte 35
    // stays zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[v + 24]), 12),
              std::string("A very long\0", 12));
}

TEST(SwrRead, RecordsNamesAndDepths) {
    // Builds one 36-byte record: 16 header bytes, two big-endian 32-bit coordinates and a
    // zero-padded 12-byte name.
    const auto waypoint = [](uint8_t type, uint8_t icon, uint8_t d0, uint8_t d1, int32_t east,
                             int32_t north, const char* name) {
        Bytes r = {2, 2, 0, 0x24, 0, 5, 0, 0, type, icon, d0, d1, 0, 0, 0, 0};
        for (int32_t v : {east, north})
            for (int s = 24; s >= 0; s -= 8) r.push_back(static_cast<uint8_t>(v >> s));
        std::string field(name);
        field.resize(12, '\0');
        r.insert(r.end(), field.begin(), field.end());
        return r;
    };
    Bytes file = kHome;
    const auto add = [&](const Bytes& r) { file.insert(file.end(), r.begin(), r.end()); };
    // The low depth byte FF makes the depth read as 0.00, although the high byte is 0x12. The
    // comma in the name must become a space, since commas separate the fields of a line.
    add(waypoint(1, 9, 0x12, 0xFF, 1245000, 8000000, "Deep,spot"));
    add(waypoint(17, 0, 0xCF, 0xFF, 0, 0, ""));                          // group: skipped
    add(waypoint(0, 4, 0x01, 0xF4, 1245000, 8000000, ""));               // unnamed
    add(waypoint(2, 4, 0xFE, 0x0C, 1245000, 15433199, "Far north"));     // no latitude: skipped
    // 0xFE0C is -500 as a signed 16-bit value, so the depth is -5.0.
    add(waypoint(1, 4, 0xFE, 0x0C, -1245000, -8000000, "TwelveChars!")); // byte 35 ends it
    add(waypoint(1, 0, 0, 0, 0, 0, ""));                                 // second unnamed
    file.insert(file.end(), 35, 0x01); // a part record at the end is not read

    CArchive ar(file.data(), file.size());
    QStringList lines;
    CKvrDataArray positions;
    // An entry already present shows that reading appends. The return value counts new waypoints
    // only: 4 read, 5 in the list, with lines and positions sharing indexes.
    lines.append(QStringLiteral("kept"));
    positions.Add(CKvrData());
    const int32_t now = 1700000000;
    ASSERT_EQ(swr::ReadFile(ar, &lines, &positions, now), 4);
    ASSERT_EQ(lines.size(), 5);
    const QString stamp = QDateTime::fromSecsSinceEpoch(now).toLocalTime().toString(
        QStringLiteral("yyyyMMdd_HH:mm:ss"));
    // The prefix is 11 characters long, so this tests the start of the line and prints the whole
    // line on failure.
    EXPECT_EQ(lines[1], QStringLiteral("Deep spot, ") + lines[1].mid(11));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(", 0.00, 0, 3, 9"))) << lines[1].toStdString();
    // This is not the icon number, though both are 9 here: the record with icon 7 in the last
    // SwrRead test parses to 11.
    EXPECT_EQ(CWaypoints::ParseLine(lines[1]).quality, 9);
    EXPECT_TRUE(
        lines[2].startsWith(QStringLiteral("Imported ") + stamp + QStringLiteral("_no0, ")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(", 5.00, 0, 3, 4"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("TwelveChars, ")));
    EXPECT_DOUBLE_EQ(positions[3].depth, -5.0);
    // The number counts unnamed waypoints, not records or waypoints read: this is the fourth
    // waypoint but the second without a name.
    EXPECT_TRUE(
        lines[4].startsWith(QStringLiteral("Imported ") + stamp + QStringLiteral("_no1, ")));
    double latLon[2];
    int e = 1245000, n = 8000000;
    // Mode 1 converts back from Mercator to degrees, latitude first in the result.
    coords::ConvertMercatorLatLon(latLon, &n, &e, 1);
    EXPECT_DOUBLE_EQ(positions[1].lat, latLon[0]);
    EXPECT_DOUBLE_EQ(positions[1].lon, latLon[1]);
    EXPECT_EQ(positions[1].aux1, 3);
    EXPECT_EQ(positions[1].aux2, 9);

    // Short files and files of home, group and end records only give nothing.
    const Bytes shortFile(35, 0);
    CArchive shortAr(shortFile.data(), shortFile.size());
    EXPECT_EQ(swr::ReadFile(shortAr, &lines, &positions, now), 0);
    const Bytes empty = SwrWritten(Store{});
    CArchive emptyAr(empty.data(), empty.size());
    EXPECT_EQ(swr::ReadFile(emptyAr, &lines, &positions, now), 0);
    EXPECT_EQ(lines.size(), 5);
}

TEST(SwrRead, WrittenFileReadsBack) {
    Store s;
    s.Add(QStringLiteral("Harbour entrance"), 58.123456, 11.654321, 3.456, 3, 12);
    s.Add(QStringLiteral("Buoy"), -33.5, -70.25, 12.0, 1, 12);
    const Bytes b = SwrWritten(s);
    CArchive ar(b.data(), b.size());
    QStringList lines;
    CKvrDataArray positions;
    ASSERT_EQ(swr::ReadFile(ar, &lines, &positions, 0), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Harbour ent, ")));
    // The depth went through hundredths: 3.456 was stored as 346 and returns as 3.46.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(", 3.46, 0, 3, 12"))) << lines[0].toStdString();
    // The buoy was in icon set 1, so its icon 12 was written as 0. Waypoints read back belong to
    // set 3.
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(", 12.00, 0, 3, 0"))) << lines[1].toStdString();
    for (int i = 0; i < 2; ++i) {
        // Coordinates are stored as whole numbers, so the position returns only approximately.
        EXPECT_NEAR(positions[i].lat, s.positions[i].lat, 1e-5);
        EXPECT_NEAR(positions[i].lon, s.positions[i].lon, 1e-5);
    }
}

TEST(SwrRead, ControlBytesOfANameDoNotSplitTheStoreLine) {
    // A name with a line end in its bytes: the store writes each waypoint as one CR LF line,
    // so the line read back from the store must be the whole waypoint.
    Bytes file = kHome;
    // Depth 0x01F4 is 500, or 5.0. The coordinates are 1245000 and 8000000, and the name uses the
    // 11 characters available.
    const Bytes record = {2, 2, 0, 0x24, 0, 5, 0, 0, 1, 7, 0x01, 0xF4, 0, 0, 0, 0,
                          0, 0x12, 0xFF, 0x48, 0, 0x7A, 0x12, 0,
                          'B', 'a', 'y', '\r', '\n', 'N', 'o', 'r', 't', 'h', '\t', 0};
    file.insert(file.end(), record.begin(), record.end());
    CArchive ar(file.data(), file.size());
    QStringList lines;
    CKvrDataArray positions;
    ASSERT_EQ(swr::ReadFile(ar, &lines, &positions, 0), 1);
    EXPECT_EQ(CWaypoints::ParseLine(lines[0]).quality, 11);
    // CR, LF and tab each become one space, hence two spaces in the middle and one before the
    // comma.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Bay  North , "))) << lines[0].toStdString();

    const Bytes stored = Stored([&](CArchive& out) { CWaypoints::ArchiveLine(lines[0], out); });
    CArchive in(stored.data(), stored.size());
    const QString back = CWaypoints::ArchiveLineUntilEnd(QString(), in);
    EXPECT_EQ(back, lines[0]);
    const CKvrData parsed = CWaypoints::ParseLine(back);
    EXPECT_NEAR(parsed.lat, positions[0].lat, 1e-6);
    EXPECT_NEAR(parsed.lon, positions[0].lon, 1e-6);
    EXPECT_DOUBLE_EQ(parsed.depth, 5.0);
}
