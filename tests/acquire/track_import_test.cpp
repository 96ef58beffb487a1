// The binary track readers: ST tracks, live chart-card files and the predecessor's files.
#include "acquire/track_import.h"
#include "engine/coordinates.h"
#include "track_file_fixtures.h"

#include <QDateTime>

#include <gtest/gtest.h>

using import::ReadResult;
using trackfix::Bytes;
using trackfix::KvrFile;
using trackfix::MvuFile;
using trackfix::StRecord;
using trackfix::StStep;
using trackfix::StTrack;
using trackfix::TrackReaderRun;

namespace {

//! The position of sounder Mercator metres.
std::pair<double, double> Mercator(int easting, int northing) {
    // The converter takes northing before easting and fills latitude, then longitude. Using the
    // program's own conversion means that the tests check the steps added to the start position,
    // not the projection formula.
    double latLon[2] = {0.0, 0.0};
    EXPECT_EQ(coords::ConvertMercatorLatLon(latLon, &northing, &easting, 1), 1);
    return {latLon[0], latLon[1]};
}

const StRecord kZero{0, 0, 0, 0, 0, 0};
// A marker is known by its two steps, both 32767 here and both -32768 in the next one. The depth
// bytes differ between the two, as they play no part in it.
const StRecord kMarkerHigh{0x7F, 0xFF, 0x7F, 0xFF, 0x12, 0x34};
const StRecord kMarkerLow{0x80, 0x00, 0x80, 0x00, 0x00, 0x00};

} // namespace

// With the ring start at 2 the records are read in the order 2, 3, 0, 1, which gives the depths 3,
// 4, 1, 2 m. Since the steps are all alike, only the depths reveal the order; the positions show
// that steps add up in reading order, not in file order.
TEST(StTrackTest, WrappedRingIsReadOldestFirstOneSecondApart) {
    // Records 0..3 step 1 m east each and carry depths 1..4 m; the ring starts at record 2.
    StTrack st;
    st.ringStart = 2;
    for (int16_t i = 0; i < 4; ++i)
        st.records.push_back(StStep(1, 0, static_cast<int16_t>(100 * (i + 1))));
    // Guards the fixture itself: 68 bytes of header and 6 for each of the four records, 92 in all.
    ASSERT_EQ(st.ToBytes().size(), 68u + 4 * 6);
    TrackReaderRun run;
    EXPECT_EQ(run.Run("ring.st", st.ToBytes(), import::ReadStTrack), ReadResult::GoOn);

    ASSERT_EQ(run.points.GetSize(), 4);
    const float depths[4] = {3.0f, 4.0f, 1.0f, 2.0f};
    for (int i = 0; i < 4; ++i) {
        const CBvData& p = run.points[i];
        EXPECT_FLOAT_EQ(p.depth, depths[i]) << i;
        // ST records hold no time, so attr counts milliseconds from the first point: 0, 1000,
        // 2000, 3000.
        EXPECT_EQ(p.attr, 1000 * i);
        EXPECT_EQ(p.quality, 0);
        EXPECT_EQ(p.velEast, 0.0f);
        // The step of a record is added before its point is made, so the first point already lies
        // 1 m east of the start.
        const auto [lat, lon] = Mercator(st.easting + i + 1, st.northing);
        EXPECT_DOUBLE_EQ(p.lat, lat);
        EXPECT_DOUBLE_EQ(p.lon, lon);
    }
}

TEST(StTrackTest, RecordStepsEastAndSouthWithDepthInCentimetres) {
    StTrack st;
    // Written byte by byte, so the check does not lean on StStep: 00 0A is 10 m east, FF F6 is -10
    // and thus 10 m south, 01 F4 is 500 cm.
    st.records.push_back({0x00, 0x0A, 0xFF, 0xF6, 0x01, 0xF4});
    TrackReaderRun run;
    run.Run("one.st", st.ToBytes(), import::ReadStTrack);
    ASSERT_EQ(run.points.GetSize(), 1);
    const auto [lat, lon] = Mercator(st.easting + 10, st.northing - 10);
    const auto [lat0, lon0] = Mercator(st.easting, st.northing);
    EXPECT_DOUBLE_EQ(run.points[0].lat, lat);
    EXPECT_DOUBLE_EQ(run.points[0].lon, lon);
    // These two comparisons do not depend on exact values: south must give a smaller latitude and
    // east a larger longitude, so swapped axes or a lost sign would show.
    EXPECT_LT(run.points[0].lat, lat0);
    EXPECT_GT(run.points[0].lon, lon0);
    EXPECT_FLOAT_EQ(run.points[0].depth, 5.0f);
}

TEST(StTrackTest, MarkersAreSkippedAndElevenZerosEndTheTrack) {
    struct Case {
        const char* name;
        std::vector<StRecord> records;
        std::vector<float> depths;
    };
    // One real step, eleven zero records and one more real step. The first ten zeros become points
    // of depth 0, the eleventh ends the track, and the 7 m record behind it must not appear: 1 +
    // 10 = 11 points.
    std::vector<StRecord> elevenZeros(11, kZero);
    std::vector<StRecord> ended = {StStep(1, 1, 250)};
    ended.insert(ended.end(), elevenZeros.begin(), elevenZeros.end());
    ended.push_back(StStep(1, 1, 700));
    std::vector<float> endedDepths = {2.5f};
    endedDepths.insert(endedDepths.end(), 10, 0.0f);
    const std::vector<Case> cases = {
        {"markers", {StStep(1, 0, 100), kMarkerHigh, kMarkerLow, StStep(1, 0, 200)}, {1.0f, 2.0f}},
        // zeros short of eleven are steps of 0 with depth 0; a marker resets the count
        {"zeros", {kZero, kZero, kMarkerLow, kZero, StStep(0, 1, 300)}, {0, 0, 0, 3.0f}},
        {"eleven zeros", ended, endedDepths},
    };
    for (const Case& c : cases) {
        StTrack st;
        st.records = c.records;
        TrackReaderRun run;
        run.Run("t.st", st.ToBytes(), import::ReadStTrack);
        ASSERT_EQ(run.points.GetSize(), static_cast<int>(c.depths.size())) << c.name;
        for (int i = 0; i < run.points.GetSize(); ++i) {
            EXPECT_FLOAT_EQ(run.points[i].depth, c.depths[static_cast<std::size_t>(i)]) << c.name;
            // The time counts the points kept, not the records read, so a skipped marker leaves no
            // gap of a second.
            EXPECT_EQ(run.points[i].attr, 1000 * i) << c.name;
        }
    }
}

// With the question switched on in the settings, the reader asks once before it imports. Both
// answers are tried on the same file, each with a fresh run, so that points and messages do not
// carry over.
TEST(StTrackTest, QuestionShowsTheTrackAndNoSkipsTheFile) {
    StTrack st;
    st.records = {StStep(1, 0, 100)};
    for (const int answer : {platform::IDNO, platform::IDYES}) {
        TrackReaderRun run;
        run.settings.m_impQVST = 1;
        // The answer has to be queued before the run, as the reader asks while it runs.
        run.prompts.QueueAnswer(answer);
        const ReadResult r = run.Run("q.st", st.ToBytes(), import::ReadStTrack);
        // ASSERT, because the next line takes the first message and needs it to exist.
        ASSERT_EQ(run.prompts.Messages().size(), 1u);
        const auto& shown = run.prompts.Messages()[0];
        // created 2024-01-02 12:00 UTC: the 2nd or, east of +12 hours, the 3rd in local time
        const QString day = QDateTime::fromSecsSinceEpoch(st.created).date().day() == 2
                                ? QStringLiteral("20240102")
                                : QStringLiteral("20240103");
        // The name appears without the zero bytes that pad its field, and the lines are joined by
        // CR LF.
        EXPECT_EQ(shown.text, QStringLiteral("File: ") + run.dir.file("q.st") +
                                  "\r\nTrack name: Lake track\r\nTrack created: " + day +
                                  "\r\nImport this track?");
        // Only the button bits are compared; the type may carry further bits, such as an icon.
        EXPECT_EQ(shown.type & platform::MB_TYPEMASK, platform::MB_YESNO);
        // No gives SkipFile and leaves the points empty; Yes goes on and reads the one record.
        EXPECT_EQ(r, answer == platform::IDNO ? ReadResult::SkipFile : ReadResult::GoOn);
        EXPECT_EQ(run.points.GetSize(), answer == platform::IDNO ? 0 : 1);
    }
}

// Whatever is wrong with the length, count or ring start, the reader returns GoOn, keeps the
// records that are whole and shows no message.
TEST(StTrackTest, ShortAndCraftedFilesEndQuietly) {
    StTrack full;
    for (int i = 0; i < 6; ++i) full.records.push_back(StStep(2, 2, 100));
    const Bytes whole = full.ToBytes();
    StTrack lying = full; // claims 65,535 points with its ring start past the end
    // The count is 65,535 and the ring start 65,520, while six records are present; the reader
    // must stop at the real end of the file.
    lying.count = 0xFFFF;
    lying.ringStart = 0xFFF0;
    StTrack ringPastEnd = full; // ring start beyond the records: read as the end of the track
    ringPastEnd.ringStart = 40;
    struct Case {
        const char* name;
        Bytes bytes;
        int points;
    };
    // The cut record case keeps 68 + 12 + 3 bytes: the header, two whole records and half of a
    // third, so two points. A ring start past the end loses nothing, and the six records are all
    // read.
    const std::vector<Case> cases = {
        {"empty", {}, 0},
        {"header cut", Bytes(whole.begin(), whole.begin() + 40), 0},
        {"record cut", Bytes(whole.begin(), whole.begin() + 68 + 6 * 2 + 3), 2},
        {"count beyond file", lying.ToBytes(), 6},
        {"ring past end", ringPastEnd.ToBytes(), 6},
    };
    for (const Case& c : cases) {
        TrackReaderRun run;
        EXPECT_EQ(run.Run("c.st", c.bytes, import::ReadStTrack), ReadResult::GoOn) << c.name;
        EXPECT_EQ(run.points.GetSize(), c.points) << c.name;
        EXPECT_TRUE(run.prompts.Messages().empty());
    }
}

// Version 10 stores position and depth alone, so the times are made up at one second a point, and
// values the file cannot hold are NO_VALUE rather than 0.
TEST(MvuTest, Version10GivesPointsOneSecondApart) {
    MvuFile f;
    f.points = {{57.1, 11.1, 3.5f}, {57.2, 11.2, 4.5f}};
    TrackReaderRun run;
    run.Run("a.mvu", f.ToBytes(), import::ReadMvuFile);
    ASSERT_EQ(run.points.GetSize(), 2);
    EXPECT_DOUBLE_EQ(run.points[1].lat, 57.2);
    EXPECT_DOUBLE_EQ(run.points[1].lon, 11.2);
    EXPECT_FLOAT_EQ(run.points[1].depth, 4.5f);
    EXPECT_EQ(run.points[0].attr, 0);
    EXPECT_EQ(run.points[1].attr, 1000);
    EXPECT_EQ(run.points[1].hardness, NO_VALUE);
    EXPECT_EQ(run.header.createTime, 1700000000);
    // Record type 1 means no hardness or vegetation here; the version 11 test gets type 2 once
    // hardness is flagged.
    EXPECT_EQ(run.header.recordType, 1);
}

// The flags are 0x9B, five bits, so a point takes 20 + 5 * 4 = 40 bytes. The checks look at the
// second point, because dropped values that were not stepped over in the first would shift
// everything read after it.
TEST(MvuTest, Version11ReadsTheFlaggedValuesInOrder) {
    MvuFile f;
    f.version = 11;
    f.saltWater = 3;
    f.gain = 2.5f;
    f.flags = 0x01 | 0x02 | 0x08 | 0x10 | 0x80; // time, hardness, further value, two dropped
    f.points = {{57.1, 11.1, 3.5f, 4200, 12.5f, 0, 7.25f},
                {57.2, 11.2, 4.5f, 5200, 13.5f, 0, 8.25f}};
    TrackReaderRun run;
    run.Run("b.mvu", f.ToBytes(), import::ReadMvuFile);
    ASSERT_EQ(run.points.GetSize(), 2);
    const CBvData& p = run.points[1];
    EXPECT_DOUBLE_EQ(p.lat, 57.2);
    EXPECT_FLOAT_EQ(p.depth, 4.5f);
    EXPECT_EQ(p.attr, 5200);
    EXPECT_FLOAT_EQ(p.hardness, 13.5f);
    // Its flag 0x04 is not set, so nothing is stored for it, and the 0 in the fixture's point does
    // not reach the file.
    EXPECT_EQ(p.vegetation, NO_VALUE);
    EXPECT_FLOAT_EQ(p.extraValue, 8.25f);
    EXPECT_EQ(run.header.recordType, 2);
    // The byte holds 3, yet the header gives 1: any value but 0 counts as salt water.
    EXPECT_EQ(run.header.saltWater, 1);
    EXPECT_FLOAT_EQ(run.header.hardnessGain, 2.5f);

    // without hardness and vegetation flags: type 1 and times 0, 1000, ...
    f.flags = 0x08;
    // A new run object, since the earlier one still holds its two points. The times 4200 and 5200
    // are still in the fixture but are not written, as flag 0x01 is now clear.
    TrackReaderRun plain;
    plain.Run("c.mvu", f.ToBytes(), import::ReadMvuFile);
    ASSERT_EQ(plain.points.GetSize(), 2);
    EXPECT_EQ(plain.points[1].attr, 1000);
    EXPECT_EQ(plain.points[1].hardness, NO_VALUE);
    EXPECT_EQ(plain.header.recordType, 1);
}

TEST(MvuTest, OtherVersionsAreRefusedWithTheirMessageAndShortFilesGiveNothing) {
    MvuFile f;
    f.version = 12;
    f.points = {{57.1, 11.1, 3.5f}};
    TrackReaderRun run;
    run.Run("new.mvu", f.ToBytes(), import::ReadMvuFile);
    EXPECT_EQ(run.points.GetSize(), 0);
    // The importer says it with the file, once.
    EXPECT_TRUE(run.prompts.Messages().empty());
    // The refusal travels in the report, as an end of Nothing with its reason, and not as a prompt
    // from the reader. The message with the file's path is put together separately.
    EXPECT_EQ(run.report.end, import::FileEnd::Nothing);
    EXPECT_EQ(run.report.why, import::MvuVersionReason());
    EXPECT_EQ(import::MvuVersionMessage(run.dir.file("new.mvu")),
              run.dir.file("new.mvu") + "\r\n" + import::MvuVersionReason());

    MvuFile empty; // 56 bytes: one short of the least a file holds
    const Bytes b = empty.ToBytes();
    // Four integers (16), four doubles (32), one more integer and the count (8) make 56 bytes.
    ASSERT_EQ(b.size(), 56u);
    TrackReaderRun shortRun;
    shortRun.Run("short.mvu", b, import::ReadMvuFile);
    EXPECT_EQ(shortRun.points.GetSize(), 0);
    EXPECT_TRUE(shortRun.prompts.Messages().empty());

    // a count far beyond the file: the points present, nothing allocated for the rest
    MvuFile lying;
    // With eight flags a point takes 20 + 8 * 4 = 52 bytes, so the file has 64 + 2 * 52 = 168.
    // Without its last 5 bytes the second point is incomplete and is dropped whole, which leaves
    // one point.
    lying.version = 11;
    lying.flags = 0xFF;
    lying.count = 0x7FFFFFFF;
    lying.points = {{57.1, 11.1, 3.5f}, {57.2, 11.2, 4.5f}};
    Bytes cut = lying.ToBytes();
    cut.resize(cut.size() - 5);
    TrackReaderRun lyingRun;
    EXPECT_EQ(lyingRun.Run("lying.mvu", cut, import::ReadMvuFile), ReadResult::GoOn);
    EXPECT_EQ(lyingRun.points.GetSize(), 1);
}

// The field aux2 says what aux1 holds. 666 marks a temperature taken as it is, 12.5; 0xF002 marks
// a hardness in hundredths, so 2345 becomes 23.45.
TEST(KvrTest, FillsTheHeaderAndDecodesTaggedValues) {
    KvrFile f;
    CKvrData a;
    a.lat = 57.3;
    a.lon = 11.3;
    a.depth = 6.5;
    a.attr = 1200;
    a.quality = 15;
    a.aux1 = 12.5;
    a.aux2 = 666.0; // water temperature
    // A copy of the first point that differs in its tagged value alone, so a change in the other
    // results can come from the tag only.
    CKvrData b = a;
    b.aux1 = 2345;
    b.aux2 = 0xF002; // hardness
    f.points = {a, b};
    TrackReaderRun run;
    run.Run("a.kvr", f.ToBytes(), import::ReadKvrFile);
    ASSERT_EQ(run.points.GetSize(), 2);
    EXPECT_FLOAT_EQ(run.points[0].waterTemp, 12.5f);
    EXPECT_EQ(run.points[0].hardness, NO_VALUE);
    EXPECT_FLOAT_EQ(run.points[1].hardness, 23.45f);
    EXPECT_FLOAT_EQ(run.points[1].waterTemp, 12.5f); // kept from the point before
    EXPECT_EQ(run.points[1].attr, 1200);
    EXPECT_EQ(run.points[1].quality, 15);
    EXPECT_FLOAT_EQ(run.points[1].depth, 6.5f);
    const CBvDataHeader& h = run.header;
    // Type 2, because one of the points brought a hardness; the marker line below has none and
    // gets type 1.
    EXPECT_EQ(h.recordType, 2);
    EXPECT_EQ(h.recordCount, 2);
    EXPECT_DOUBLE_EQ(h.pos1Lat, 57.5);
    EXPECT_DOUBLE_EQ(h.pos2Lon, 11.6);
    EXPECT_EQ(h.latency, 250);
    EXPECT_EQ(h.offsetX, 12);
    EXPECT_EQ(h.offsetY, -7);
    EXPECT_EQ(h.tilt, 3);
    EXPECT_EQ(h.dataKind, CBvDataHeader::kSoundings);

    // a marker line: the first point's style and code go to the header
    f.points = {a};
    // With 0 in aux2 the point carries neither tag. Its quality of 1005 makes the file a marker
    // line: quality is then taken as the line code and attr as the line style.
    f.points[0].aux2 = 0;
    f.points[0].quality = 1005;
    f.points[0].attr = 2;
    TrackReaderRun line;
    line.Run("line.kvr", f.ToBytes(), import::ReadKvrFile);
    EXPECT_EQ(line.header.recordType, 1);
    EXPECT_EQ(line.header.dataKind, CBvDataHeader::kMarkerLine);
    EXPECT_EQ(line.header.lineStyle, 2);
    EXPECT_EQ(line.header.lineCode, 1005);
}

// The files differ from a good one in a single respect. Each run must return GoOn and keep the
// points that are complete.
TEST(KvrTest, OtherVersionsAndShortFilesEndQuietly) {
    KvrFile f;
    f.points.resize(3);
    // Three points follow the version number here too, but none may be read, as their layout is
    // known for version 2 only.
    KvrFile v3 = f;
    v3.version = 3;
    KvrFile lying = f;
    lying.count = 0x7FFFFFFF;
    Bytes cut = f.ToBytes();
    // A record takes 48 bytes: the first 48 cut off are the third point, and 10 more damage the
    // second, so one point is left.
    cut.resize(cut.size() - 48 - 10);
    Bytes badString = f.ToBytes();
    // Offset 4 is the first byte after the version, where the length of the first string starts.
    badString[4] = 0xFF; // a 32-bit string length follows, far beyond the file
    badString[5] = 0xFF;
    badString[6] = 0xFF;
    struct Case {
        const char* name;
        Bytes bytes;
        int points;
    };
    const std::vector<Case> cases = {{"version 3", v3.ToBytes(), 0},
                                     {"count beyond file", lying.ToBytes(), 3},
                                     {"cut in a point", cut, 1},
                                     {"string beyond file", badString, 0},
                                     {"empty", {}, 0}};
    for (const Case& c : cases) {
        TrackReaderRun run;
        EXPECT_EQ(run.Run("c.kvr", c.bytes, import::ReadKvrFile), ReadResult::GoOn) << c.name;
        EXPECT_EQ(run.points.GetSize(), c.points) << c.name;
    }
}
