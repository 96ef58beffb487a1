/*
 * Writes small soundings texts, NMEA logs and binary lists into a temporary directory, runs one
 * import reader over each, and compares the points and the report it leaves behind. The fixture's
 * helpers write the file and hand its path with a reader function to the shared run object, which
 * holds both the inputs (settings, tilt) and the results (points, report, start time, the unread
 * line). Settings are therefore assigned before a read, and results are looked at before the next
 * one. Refused files still return GoOn, so refusal is judged by the points and the report, not by
 * the return value.
 */
#include "acquire/text_import.h"
#include "import_fixtures.h"
#include "platform/clock.h"
#include "platform/env_guard.h"
#include "support/temp_dir.h"

#include <cmath>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

namespace {

using import::ReadResult;
using importtest::ReaderRun;

// The run object lives through a whole test, so tests that read several times also check that
// points and flags of the previous read are gone, while settings and tilt stay as the test last
// set them.
class TextImportTest : public ::testing::Test {
protected:
    // The guard member has set TZ before SetUp runs; tzset makes the C library take it up, which
    // the fixed start times expected below depend on.
    void SetUp() override { tzset(); }
    void TearDown() override {
        // A test may install a clock that is local to its body and is already destroyed here, so
        // the pointer to it has to be dropped before anything asks for the time.
        platform::Clock::SetSystem(nullptr);
        tzset();
    }

    // The text goes out as raw bytes, so CR LF, a byte-order mark or a missing last line end reach
    // the reader just as the test spelled them.
    QString Write(const std::string& text, const char* name) {
        const QString path = m_dir.file(QString::fromLatin1(name));
        testsupport::WriteBytes(path, testsupport::Bytes(text.begin(), text.end()));
        return path;
    }
    ReadResult ReadText(const std::string& text) {
        return m_run.Read(Write(text, "soundings.txt"), import::ReadTextSoundings);
    }
    ReadResult ReadLog(const std::string& text) {
        return m_run.Read(Write(text, "track.log"), import::ReadNmeaLog);
    }
    // Gives the depths in the order the reader stored them, so one comparison checks the number,
    // the order and the values of the points.
    std::vector<float> Depths() const {
        std::vector<float> d;
        for (const CBvData& p : m_run.points) d.push_back(p.depth);
        return d;
    }

    // UTC makes local midnight fall on a multiple of 86400, which keeps the expected times simple
    // sums.
    testsupport::EnvGuard m_tz{"TZ", "UTC"};
    testsupport::TempDir m_dir;
    ReaderRun m_run;
};

TEST(TextFields, FindCommasAndBlanksGivePositionsInOrder) {
    // The 99 put in beforehand shows that the call replaces what the array held instead of
    // appending to it.
    CArray<int> at{99};
    EXPECT_EQ(import::FindCommas(at, "a,b,,c"), 3);
    EXPECT_EQ(at, (CArray<int>{1, 3, 4}));
    EXPECT_EQ(import::FindBlanks(at, " x y"), 2);
    EXPECT_EQ(at, (CArray<int>{0, 2}));
    // No match must empty the array as well as return 0; the two positions found just before would
    // otherwise remain.
    EXPECT_EQ(import::FindCommas(at, "none"), 0);
    EXPECT_TRUE(at.empty());
}

TEST_F(TextImportTest, PlainSoundingsTakeTheThirdFieldAndMakeDepthsPositive) {
    ASSERT_EQ(ReadText("57.123456,11.987654,-12.5\n57.123457,11.987655,12.5,x\r\n"
                       "0,0,5\n57.2,11.9\n57.123458,11.987656,7.25"),
              ReadResult::GoOn);
    // Five lines give three points: \"0,0,5\" and the line without a third field are left out, a
    // surplus fourth field does no harm, and the last line counts although it has no line end.
    EXPECT_EQ(Depths(), (std::vector<float>{12.5f, 12.5f, 7.25f}));
    EXPECT_DOUBLE_EQ(m_run.points[0].lat, 57.123456);
    EXPECT_DOUBLE_EQ(m_run.points[0].lon, 11.987654);
    EXPECT_EQ(m_run.points[2].attr, 0);

    m_run.tilt = 917; // keeps negative depths
    ASSERT_EQ(ReadText("57.123456,11.987654,-12.5\n"), ReadResult::GoOn);
    EXPECT_EQ(Depths(), (std::vector<float>{-12.5f}));
    // Back at 916 the same text gives 12.5 again, so the choice is made afresh at each read.
    m_run.tilt = 916;
    ASSERT_EQ(ReadText("57.123456,11.987654,-12.5\n"), ReadResult::GoOn);
    EXPECT_EQ(Depths(), (std::vector<float>{12.5f}));
}

TEST_F(TextImportTest, TheFirstDataLineDecidesWhetherTheFileHoldsSoundings) {
    struct Case {
        std::string text;
        std::size_t points;
        int unreadLine; // the line named when nothing could be read (0: none)
    };
    // A line that passes all the checks by itself; the cases put other lines before it to see
    // whether the reader still gets this far.
    const std::string data = "57.123456,11.987654,3\n";
    const Case cases[] = {
        {"lat,lon,depth\n" + data + data, 2, 0},       // a header line names the columns
        {"Latitude,Longitude,Depth\r\n" + data, 1, 0}, // as spreadsheets write it
        {"lat,lon,depth\n", 0, 1},
        {"57,11,5\n57,11,5\n" + data, 0, 1},       // one line of data only is passed over
        {"lat,lon,depth\n57,11,5\n" + data, 1, 0}, // besides the line of names
        // Decimal degrees of any length.
        {"57.12,11.98,5\n", 1, 0},
        {"58.249,11.948,2.0\n", 1, 0},
        {"8.1234,-79.5432,3.5\n", 1, 0},
        {" 8.1234 , -79.5432 ,3.5\n", 1, 0},
        {"\"8.1234\",\"-79.5432\",\"3.5\"\n", 1, 0}, // quoted fields
        {"57.12345678901234567890123456,11.1,5\n", 1, 0},
        // Not soundings: decimal commas and semicolons, a first column of numbers without a
        // decimal point; the first line of data is named.
        {"58,1;12,1;3,5\n", 0, 1},
        {"lat;lon;depth\n61,097736;14,596536;1,03\n61,097737;14,596537;1,04\n", 0, 2},
        {"12,58.1,11.9,3\n13,58.2,11.9,3\n", 0, 1},
        {"lat,lon,depth\n58.1;12.1;3.5\n", 0, 2},
        {"57.123456789012345678901234567,1,5\n", 0, 1}, // a longitude without a decimal point
        {"57.123456,11.987654," + std::string(80, '1') + "\n", 0, 1}, // a depth out of range
        {"57.123456,11.987654,3000\n", 0, 1}, // depth bounds are exclusive
        {"57.123456,185.0,3\n", 0, 1},
        {"-57.123456,-11.987654,2999.9\n", 1, 0},
        {"0.0000001,11.987654,3\n", 0, 1},
        {"57.1,11.9,3 m\n", 0, 1},
        {"title\nsecond title\n" + data + data, 2, 0}, // lines without two commas before
        {"title\n\nno commas\n", 0, 1},
        {"\ntitle\n", 0, 2},                  // the first line with text is named
        {std::string(99, '\n') + data, 1, 0}, // the 100th line is the last looked at
        {"lat,lon,depth\n" + std::string(98, '\n') + data, 1, 0},
        {std::string(100, '\n') + data, 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ReadText(c.text), ReadResult::GoOn);
        // Some texts are a hundred lines or longer, so the failure message shows just their first
        // 40 characters.
        EXPECT_EQ(m_run.points.size(), c.points) << c.text.substr(0, 40);
        EXPECT_EQ(m_run.unreadLineNumber, c.unreadLine) << c.text.substr(0, 40);
    }
    // Two lines of names and no data: the first is quoted, without its CR LF.
    ReadText("lat,lon,depth\r\nlatitude,longitude,depth\r\n");
    EXPECT_EQ(m_run.unreadLine, "lat,lon,depth");
    // With semicolons the header is not what gets quoted but the first line with numbers, which
    // shows the user the separators and decimal commas.
    ReadText("lat;lon;depth\r\n61,097736;14,596536;1,03\r\n61,097737;14,596537;1,04\r\n");
    EXPECT_EQ(m_run.unreadLine, "61,097736;14,596536;1,03");
}

TEST_F(TextImportTest, EveryLineIsCheckedInEveryLayoutAndAHeaderIsFollowed) {
    // The same soundings and the same faulty lines in each layout: the columns named by a
    // header in any order and case (or latitude, longitude, depth without one), a byte-order
    // mark, CR LF line ends.
    struct Row {
        const char* lat;
        const char* lon;
        const char* depth;
    };
    // The first, third and seventh rows are good. The other five fail, and with the semicolon line
    // added below they make the six lines counted in the note.
    const Row rows[] = {
        {"58.1001", "12.2001", "2.1"},
        {"58.1002", "12.2002", ""}, // an empty depth
        {"58.1003", "12.2003", "2.3"},
        {"58.1004", "12.2004", "n/a"},
        {"58.1005", "12.2005", "-"},
        {"Total", "5", "14.7"},
        {"58.1006", "12.2006", "2.70"},
        {"58.1007", "", "2.8"}, // a line cut short
    };
    struct Layout {
        const char* name;
        const char* header; // "" for none
        const char* order;  // of the columns: a latitude, o longitude, d depth, t a time
        const char* bom;
        const char* end;
    };
    const Layout layouts[] = {
        {"no header", "", "aod", "", "\n"},
        {"lat,lon,depth", "lat,lon,depth", "aod", "", "\n"},
        {"lon,lat,depth", "lon,lat,depth", "oad", "", "\n"},
        {"X,Y,Z as GIS tools write it", "X,Y,Z", "oad", "", "\r\n"},
        {"a logger's time,lat,lon,depth", "time,lat,lon,depth", "taod", "", "\n"},
        {"Depth (m),Longitude,Latitude,y", "Depth (m),Longitude,Latitude,y", "doat", "", "\n"},
        {"a byte-order mark without a header", "", "aod", "\xEF\xBB\xBF", "\r\n"},
        {"a byte-order mark before lon,lat,depth", "LON,LAT,DEPTH", "oad", "\xEF\xBB\xBF", "\n"},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        std::string text = l.bom;
        if (*l.header) text += std::string(l.header) + l.end;
        // Kept without line ends, because the note quotes the faulty line that way.
        std::vector<std::string> lines;
        for (const Row& r : rows) {
            std::string line;
            for (const char* c = l.order; *c; ++c) {
                if (c != l.order) line += ",";
                // Any letter other than a, o and d yields the time text, a column the reader must
                // step over: \"taod\" turns the first row into \"12:00:00,58.1001,12.2001,2.1\".
                line += *c == 'a' ? r.lat : *c == 'o' ? r.lon : *c == 'd' ? r.depth : "12:00:00";
            }
            lines.push_back(line);
            text += line + l.end;
        }
        // the decimal comma of another program's export
        text += std::string("58,1008;12,2008;2,9") + l.end;
        ASSERT_EQ(ReadText(text), ReadResult::GoOn);
        // Asserted, not just expected, because the third point is indexed below.
        ASSERT_EQ(m_run.points.size(), 3u);
        EXPECT_EQ(Depths(), (std::vector<float>{2.1f, 2.3f, 2.7f}));
        EXPECT_DOUBLE_EQ(m_run.points[2].lat, 58.1006);
        EXPECT_DOUBLE_EQ(m_run.points[2].lon, 12.2006);
        const int first = (*l.header ? 1 : 0) + 2;
        // The note gives number, reason and text for the first faulty line and merely counts the
        // rest, so its length does not grow with the number of bad lines.
        EXPECT_EQ(m_run.report.note.toStdString(),
                  "Line " + std::to_string(first) + " could not be read (the depth is missing): \"" +
                      lines[1] + "\". In all, 6 lines gave no sounding.");
    }
}

TEST_F(TextImportTest, AHeaderThatNamesOtherColumnsIsRefusedByName) {
    // Each header lacks at least one name the reader needs: the second has no depth, the third no
    // latitude or longitude. The data line would pass by position, so it is the header alone that
    // causes the refusal.
    for (const char* header : {"a,b,c", "time,lat,lon", "Easting,Northing,Depth"}) {
        SCOPED_TRACE(header);
        ASSERT_EQ(ReadText(std::string(header) + "\n58.1,12.2,2.0\n"), ReadResult::GoOn);
        EXPECT_TRUE(m_run.points.empty());
        EXPECT_EQ(m_run.report.end, import::FileEnd::Nothing);
        EXPECT_TRUE(m_run.report.why.startsWith(
            QStringLiteral("Its line 1, \"%1\", names its columns").arg(QLatin1String(header))))
            << m_run.report.why.toStdString();
    }
}

TEST_F(TextImportTest, SonarCsvExportsByTheirFirstLine) {
    // Fields: 3 tag, 4 depth ft, 5 tag, 6 temp, 13 tag, 14 E, 15 N, 21 tag, 22 time.
    const std::string header =
        "UpperLimit,LowerLimit,DepthValid,Depth,TempValid,Temp,a,b,c,d,e,f,PosValid,E,N,g,h,i,j,"
        "k,TimeValid,Time\n";
    // Fields are counted from 1: six empty ones (7 to 12) lie between the temperature and the
    // position tag, and five (16 to 20) before the time tag.
    const std::string line = "0,10,T,2.0,T,12.5,,,,,,,T,1000000,7000000,,,,,,T,1234.9\n";
    // The F on the depth and the 4000 ft depth each cost the line its point. In the last line the
    // F tags on temperature and time cost just those two values.
    ASSERT_EQ(ReadText(header + line + "0,10,F,2.0,T,12.5,,,,,,,T,1000000,7000000,,,,,,T,9\n" +
                       "0,10,T,4000,T,1,,,,,,,T,0,0,,,,,,T,9\n" +
                       "0,10,T,2.0,F,12.5,,,,,,,T,0,0,,,,,,F,9\n"),
              ReadResult::GoOn);
    ASSERT_EQ(m_run.points.size(), 2u);
    const CBvData& p = m_run.points[0];
    // Feet become metres: 2.0 * 0.3048 = 0.6096.
    EXPECT_FLOAT_EQ(p.depth, 0.6096f);
    EXPECT_EQ(p.waterTemp, 12.5f);
    // The fraction of the time is cut off, not rounded: 1234.9 gives 1234.
    EXPECT_EQ(p.attr, 1234);
    // East and north are metres on a spherical Mercator grid, so east divided by the radius is the
    // longitude in radians: 1000000 / 6356752.3142 is about 0.1573, or 9.013 degrees.
    EXPECT_NEAR(p.lon, 1000000 / 6356752.3142 * 57.2957795132, 1e-12);
    EXPECT_NEAR(p.lat,
                (2 * std::atan(std::exp(7000000 / 6356752.3142)) - 1.570796327) * 57.2957795132,
                1e-12);
    EXPECT_EQ(m_run.points[1].waterTemp, NO_VALUE);
    EXPECT_EQ(m_run.points[1].attr, 0);
    // The tolerance is wider here because the formula's half pi is rounded to nine decimals, which
    // puts north 0 at about -1.2e-8 degrees instead of 0.
    EXPECT_NEAR(m_run.points[1].lat, 0.0, 1e-7);

    // A first line that begins with Channel and Frequency moves the fields and has no time tag.
    // One point comes out: the Secondary line is passed over, and so is the one whose position tag
    // is F.
    ASSERT_EQ(ReadText("Channel,Frequency,UpperLimit,LowerLimit,DV,Depth,TV,Temp,a,b,PV,E,N,Time\n"
                       "Primary,200,0,10,T,10,F,9,,,T,0,0,5000\n"
                       "Secondary,83,0,10,T,10,T,9,,,T,0,0,6000\n"
                       "Primary,200,0,10,T,10,T,9,,,F,0,0,7000\n"),
              ReadResult::GoOn);
    ASSERT_EQ(m_run.points.size(), 1u);
    EXPECT_FLOAT_EQ(m_run.points[0].depth, 3.048f);
    EXPECT_EQ(m_run.points[0].attr, 5000);
    EXPECT_EQ(m_run.points[0].waterTemp, NO_VALUE);

    CBvData untouched;
    // Set beforehand to show that parsing leaves members it has no field for as they were.
    untouched.hardness = 7.0f;
    EXPECT_TRUE(import::ParseSonarCsvLine(line, untouched));
    EXPECT_EQ(untouched.hardness, 7.0f);
    EXPECT_FALSE(import::ParseSonarCsvLine("0,10,T,2.0", untouched));
    // An easting of 1e9 m is about 157 radians, far beyond any longitude, so the line is refused.
    EXPECT_FALSE(import::ParseSonarCsvLine("0,10,T,2.0,T,1,,,,,,,T,1e9,0,,,,,,T,9", untouched));
}

std::string Nmea(const std::string& body) {
    return synthetic::NmeaSentence(body);
}

TEST_F(TextImportTest, NmeaLogPairsOneDepthWithEachFixAndDropsInvalidDepths) {
    // Fix, depth, depth: one point. Then fixes whose depths are "none" (6666), 0.05 and 0.
    const std::string log =
        Nmea("GPRMC,120000,A,5730.000,N,01145.000,E,0,0,150623,,") +
        Nmea("SDDBT,10.0,f,3.05,M,1.6,F") + Nmea("SDDBT,10.0,f,4.0,M,1.6,F") +
        Nmea("GPRMC,120005,A,5730.600,S,01145.600,W,0,0,150623,,") + Nmea("SDDBT,,f,,M,,F") +
        Nmea("SDDBT,10.0,f,2.0,M,1.6,F") +
        Nmea("GPRMC,120010,A,5730.000,N,01145.000,E,0,0,150623,,") + Nmea("SDDBT,0,f,0.05,M,0,F") +
        Nmea("GPRMC,120011,V,5730.000,N,01145.000,E,0,0,150623,,") + Nmea("SDDBT,0,f,9.0,M,0,F") +
        Nmea("GPRMC,120020,A,5730.000,N,01145.000,E,0,0,150623,,") + Nmea("SDDBT,0,f,6.5,M,0,F");
    // Has to be set before the read: it makes RMC the sentence that supplies the fixes.
    m_run.settings.m_nmeaImpPos = 1;
    ASSERT_EQ(ReadLog(log), ReadResult::GoOn);
    EXPECT_EQ(Depths(), (std::vector<float>{3.05f, 6.5f}));
    // NMEA packs degrees and minutes together: 5730.000 is 57 degrees 30 minutes, and 01145.000 is
    // 11 + 45/60 = 11.75.
    EXPECT_DOUBLE_EQ(m_run.points[0].lat, 57.5);
    EXPECT_DOUBLE_EQ(m_run.points[0].lon, 11.75);
    EXPECT_EQ(m_run.points[0].attr, 0);
    // Milliseconds since the first point: 12:00:20 less 12:00:00.
    EXPECT_EQ(m_run.points[1].attr, 20000);
    EXPECT_EQ(m_run.startTime, 1686830400); // 2023-06-15 12:00:00 in this time zone
    EXPECT_TRUE(m_run.logHasDate && m_run.logHasTimeOfDay && m_run.timeFromLog);

    // With RMC chosen, a log of GGA fixes gives nothing.
    ASSERT_EQ(ReadLog(Nmea("GPGGA,120000,5730.000,N,01145.000,E,1,08,0.9,1.0,M") +
                      Nmea("SDDBT,10.0,f,3.05,M,1.6,F")),
              ReadResult::GoOn);
    EXPECT_TRUE(m_run.points.empty());
    // The read before set this flag, so it must be cleared when a log yields no time.
    EXPECT_FALSE(m_run.timeFromLog);
}

TEST_F(TextImportTest, NmeaFixesWithoutADateTakeTodayAndGgaMayServeAsBoth) {
    platform::ManualClock clock;
    clock.SetNow(1700000000); // 2023-11-14 22:13:20
    // Installed before the read, because GGA carries a time of day but no date and the reader
    // takes the day from this clock.
    platform::Clock::SetSystem(&clock);
    // The default sentences: GGA fixes, DBT depths; the second depth after a fix is not used.
    ASSERT_EQ(ReadLog(Nmea("GPGGA,010203,5730.000,N,01145.000,E,1,08,0.9,4.5,M") +
                      Nmea("SDDBT,10.0,f,3.05,M,1.6,F") + Nmea("SDDBT,10.0,f,4.0,M,1.6,F")),
              ReadResult::GoOn);
    EXPECT_EQ(Depths(), (std::vector<float>{3.05f}));

    // Each GGA sentence is now fix and depth in one, the depth coming from its altitude field.
    // INGGA is accepted beside GPGGA, and the last sentence, with fix quality 0, gives nothing.
    m_run.settings.m_nmeaImpSounder = 2; // depths from GPGGA too
    ASSERT_EQ(ReadLog(Nmea("INGGA,010203,5730.000,N,01145.000,E,1,08,0.9,4.5,M") +
                      Nmea("GPGGA,010204,5730.100,N,01145.000,E,1,08,0.9,4.75,M") +
                      Nmea("GPGGA,010205,5730.100,N,01145.000,E,0,08,0.9,4.75,M")),
              ReadResult::GoOn);
    EXPECT_EQ(Depths(), (std::vector<float>{4.5f, 4.75f}));
    EXPECT_EQ(m_run.points[1].attr, 1000);
    // The first term is midnight of the clock's day, the second 1 * 3600 + 2 * 60 + 3 seconds.
    EXPECT_EQ(m_run.startTime, 1699920000 + 3723); // today at 01:02:03
    EXPECT_FALSE(m_run.logHasDate);
    EXPECT_TRUE(m_run.logHasTimeOfDay);

    // Without dates a log across midnight runs backwards: both fixes fall on today.
    m_run.settings.m_nmeaImpSounder = 0;
    ASSERT_EQ(ReadLog(Nmea("GPGGA,235959,5730.000,N,01145.000,E,1,08,0.9,4.5,M") +
                      Nmea("SDDBT,10.0,f,3.0,M,1.6,F") +
                      Nmea("GPGGA,000001,5730.000,N,01145.000,E,1,08,0.9,4.5,M") +
                      Nmea("SDDBT,10.0,f,3.0,M,1.6,F")),
              ReadResult::GoOn);
    ASSERT_EQ(m_run.points.size(), 2u);
    // 00:00:01 less 23:59:59 on the same day is 1 - 86399 = -86398 seconds, kept in milliseconds
    // with its sign.
    EXPECT_EQ(m_run.points[1].attr, -86398000);
}

TEST_F(TextImportTest, DndListsOfVersionOneUpToTheirCountOrTheFileEnd) {
    // Builds a list whose stated count and real number of records can differ. Fourteen 32-bit
    // numbers come first, the count last of them, then 20 bytes a record: two doubles and a float.
    const auto dnd = [](int32_t version, int32_t count, int written) {
        return testsupport::Stored([&](CArchive& ar) {
            ar.WriteInt32(version);
            ar.WriteInt32(0);
            // Distinct fillers from 100 to 110: a reader one number off would take 110 for the
            // count and return all three records instead of two.
            for (int i = 0; i < 11; ++i) ar.WriteInt32(i + 100);
            ar.WriteInt32(count);
            for (int i = 0; i < written; ++i) {
                ar.WriteDouble(58.0 + i);
                ar.WriteDouble(12.0 + i);
                ar.WriteFloat(3.5f + static_cast<float>(i));
            }
        });
    };
    const auto read = [&](const testsupport::Bytes& bytes) {
        const QString path = m_dir.file("list.dnd");
        testsupport::WriteBytes(path, bytes);
        return m_run.Read(path, import::ReadDnd);
    };
    ASSERT_EQ(read(dnd(1, 2, 3)), ReadResult::GoOn);
    ASSERT_EQ(Depths(), (std::vector<float>{3.5f, 4.5f}));
    EXPECT_EQ(m_run.points[1].lat, 59.0);
    EXPECT_EQ(m_run.points[1].lon, 13.0);
    // The count promises far more records than there are; reading ends with the file and keeps the
    // three that are complete.
    ASSERT_EQ(read(dnd(1, 0x7FFFFFFF, 3)), ReadResult::GoOn);
    EXPECT_EQ(m_run.points.size(), 3u);
    testsupport::Bytes cut = dnd(1, 3, 3);
    // One byte less leaves the third depth incomplete, so that record is dropped whole and two
    // points remain.
    cut.resize(cut.size() - 1);
    ASSERT_EQ(read(cut), ReadResult::GoOn);
    EXPECT_EQ(m_run.points.size(), 2u);
    ASSERT_EQ(read(dnd(2, 2, 2)), ReadResult::GoOn);
    EXPECT_TRUE(m_run.points.empty());
    // Ten bytes end inside the leading numbers, before any count could be read.
    ASSERT_EQ(read(testsupport::Bytes(10, 1)), ReadResult::GoOn);
    EXPECT_TRUE(m_run.points.empty());
}

} // namespace
