#include "acquire/live_fix.h"
#include "acquire/water_temp.h"
#include "engine/coordinates.h"
#include "render/hdop_text.h"

#include <gtest/gtest.h>
#include <cmath>
#include <optional>
#include <vector>

namespace {

CKvrData LiveFixPoint(double lat, double lon, int32_t tick = 0) {
    CKvrData p;
    p.lat = lat;
    p.lon = lon;
    p.attr = tick;
    return p;
}

CKvrData Sample(int32_t tick, double depth) {
    CKvrData s;
    s.attr = tick;
    s.depth = depth;
    s.aux1 = s.aux2 = 0.0;
    return s;
}

} // namespace

TEST(LiveFix, PositionsAndReadouts) {
    EXPECT_FALSE(live::HasFix(0.0, 1100.0));
    EXPECT_FALSE(live::HasFix(9100.0, 1100.0));
    EXPECT_FALSE(live::HasFix(5700.0, -18100.0));
    EXPECT_TRUE(live::HasFix(5700.0, -1100.0));
    EXPECT_NEAR(live::NmeaToDegrees(5730.0), 57.5, 1e-12);
    EXPECT_NEAR(live::NmeaToDegrees(-1115.0), -11.25, 1e-12);
    EXPECT_EQ(live::LatitudeText(5712.345), QStringLiteral("N 57\u00B0 12.345'"));
    EXPECT_EQ(live::LatitudeText(-512.5), QStringLiteral("S 05\u00B0 12.500'"));
    EXPECT_EQ(live::LongitudeText(-1158.0), QStringLiteral("W011\u00B0 58.000'"));
    EXPECT_EQ(readout::HdopText(12), QStringLiteral("HDOP 1.2"));
    EXPECT_EQ(readout::HdopText(0), QStringLiteral("NA"));
    EXPECT_EQ(live::SpeedText(1.0, 0), QStringLiteral("1.9kt"));
    EXPECT_EQ(live::SpeedText(10.0, 1), QStringLiteral("36.0kph"));
    EXPECT_EQ(live::SpeedText(10.0, 2), QStringLiteral("22.4mph"));
    EXPECT_EQ(live::CourseText(45, false, 0), QStringLiteral("45\u00B0"));
    EXPECT_EQ(live::CourseText(45, true, 50), QStringLiteral("CO 45\u00B0 - HD 50\u00B0"));
}

TEST(LiveFix, CourseQuadrants) {
    struct Case {
        double east, north, course;
    } cases[] = {{1, 0, 90},   {-1, 0, 270}, {0, 0, 270},   {1, 1, 45},
                 {-1, 1, 315}, {1, -1, 135}, {-1, -1, 225}, {0, 1, 360}};
    for (const Case& c : cases)
        EXPECT_NEAR(live::CourseDegrees({c.east, c.north}), c.course, 1e-3) << c.east << c.north;
}

TEST(LiveFix, VelocityNeedsAPositiveGapBelowSixSeconds) {
    const CKvrData a = LiveFixPoint(57.0, 11.0), b = LiveFixPoint(57.0001, 11.0);
    EXPECT_FALSE(live::VelocityBetween(a, b, 0));
    EXPECT_FALSE(live::VelocityBetween(a, b, -5));
    EXPECT_FALSE(live::VelocityBetween(a, b, 6000));
    // Fixes read a few milliseconds apart out of a backlog mean no velocity.
    EXPECT_FALSE(live::VelocityBetween(a, b, 3));
    EXPECT_FALSE(live::VelocityBetween(a, b, live::kMinFixGapMs - 1));
    EXPECT_TRUE(live::VelocityBetween(a, b, live::kMinFixGapMs));
    // A speed no boat makes is a position jump.
    EXPECT_TRUE(live::BoatCanMake(*live::VelocityBetween(a, b, 1000)));
    EXPECT_FALSE(live::BoatCanMake(*live::VelocityBetween(a, LiveFixPoint(57.01, 11.0), 1000)));
    EXPECT_FALSE(live::BoatCanMake(*live::VelocityBetween(a, LiveFixPoint(57.0, 11.01), 1000)));
    EXPECT_FALSE(live::BoatCanMake({NAN, 0.0}));
    const auto v = live::VelocityBetween(a, b, 1000);
    ASSERT_TRUE(v);
    EXPECT_NEAR(v->north, 0.0001 * 3.1416 / 180 * 6370000.0, 1e-9);
    EXPECT_NEAR(v->east, 0.0, 1e-12);
    const live::Velocity s = live::Smooth({2.0, 4.0}, {NAN, 2.0});
    EXPECT_DOUBLE_EQ(s.east, 1.0);
    EXPECT_DOUBLE_EQ(s.north, 3.0);
}

TEST(LiveFix, TheTimeBetweenFixesComesFromTheirUtcTimesWhereBothHaveOne) {
    // A backlog: read 3 ms apart, sent 200 ms apart.
    EXPECT_EQ(live::FixIntervalMs(43200000, 43200200, 3), 200);
    // Across midnight.
    EXPECT_EQ(live::FixIntervalMs(86399900, 100, 4), 200);
    // A fix without a time, or the same time twice: the ticks tell.
    EXPECT_EQ(live::FixIntervalMs(-1, 43200200, 3), 3);
    EXPECT_EQ(live::FixIntervalMs(43200000, -1, 180), 180);
    EXPECT_EQ(live::FixIntervalMs(43200000, 43200000, 200), 200);
    // A time going back (a receiver restarted) is no interval either.
    EXPECT_EQ(live::FixIntervalMs(43200200, 43200000, 200), 200);
}

TEST(LiveFix, SamplesLieBetweenTheFixesAroundThemAtTheirReads) {
    const CKvrData prev = LiveFixPoint(57.0, 11.0, 10000);
    const CKvrData next = LiveFixPoint(57.001, 11.002, 10500);
    live::PlacementInput in;
    in.prev = prev;
    in.next = next;
    in.intervalMs = 500;
    in.readsKeepTime = true;
    in.velocity = *live::VelocityBetween(prev, next, 500);
    in.hdop10 = 9;
    in.tideCorrection = 0.5;
    CKvrDataArray samples;
    samples.Add(Sample(10200, 4.0));
    samples.Add(Sample(10400, -0.5)); // -0.5 less the tide is exactly -1
    const std::vector<CBvData> placed = live::PlaceSamples(in, samples);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_NEAR(placed[0].lat, 57.0004, 1e-9);
    EXPECT_NEAR(placed[0].lon, 11.0008, 1e-9);
    EXPECT_NEAR(placed[1].lat, 57.0008, 1e-9);
    EXPECT_NEAR(placed[1].lon, 11.0016, 1e-9);
    EXPECT_FLOAT_EQ(placed[0].depth, 3.5);
    EXPECT_FLOAT_EQ(placed[1].depth, -0.9999f); // exactly -1 is the no-depth mark
    EXPECT_EQ(placed[0].attr, 10200);
    EXPECT_EQ(placed[0].quality, 9);
    EXPECT_FLOAT_EQ(placed[0].heading, NO_VALUE);
}

TEST(LiveFix, LatencyAndSidewaysOffsetShiftTheSamples) {
    const double metre = 180.0 / 20011992.0; // degrees of latitude
    live::PlacementInput in;
    in.prev = LiveFixPoint(57.0, 11.0, 0);
    in.next = LiveFixPoint(57.0 + 2.0 * metre, 11.0, 1000);
    in.intervalMs = 1000;
    in.readsKeepTime = true;
    in.velocity = live::Velocity{0.0, 2.0}; // north at 2 m/s
    in.useOffsets = 1;
    in.latencyMs = 100;
    in.relPosY = 200; // 2 m sideways: west of a northbound boat
    CKvrDataArray samples;
    samples.Add(Sample(600, 5.0));
    const std::vector<CBvData> placed = live::PlaceSamples(in, samples);
    ASSERT_EQ(placed.size(), 1u);
    // 0.5 s at 2 m/s = 1 m north.
    EXPECT_NEAR((placed[0].lat - 57.0) * 20011992.0 / 180.0, 1.0, 1e-6);
    const double eastMetres =
        (placed[0].lon - 11.0) * std::cos(57.0 * 3.1416 / 180) * 3.1416 * 6370000.0 / 180.0;
    EXPECT_NEAR(eastMetres, -2.0 * 3.1416 / 3.14, 1e-3); // the sounder's sideways constant
}

TEST(LiveFix, StraightTrackKeepsItsPointsUntilOneLiesOffTheChord) {
    CKvrDataArray track;
    int anchor = 0;
    const CKvrData origin = LiveFixPoint(57.0, 11.0);
    auto at = [&](double east, double north) {
        return coords::LocalToLatLon(origin, east, -north, 1);
    };
    for (int i = 0; i < 6; ++i) {
        track.Add(at(0, 10.0 * i));
        EXPECT_FALSE(live::SimplifyTrack(track, anchor));
    }
    EXPECT_EQ(track.GetSize(), 6);
    // A turn: the chord from the anchor to the previous fix now misses nothing yet...
    track.Add(at(50, 60));
    EXPECT_FALSE(live::SimplifyTrack(track, anchor));
    // ...but once the previous fix is off the line, the straight run collapses.
    track.Add(at(100, 60));
    EXPECT_TRUE(live::SimplifyTrack(track, anchor));
    EXPECT_EQ(anchor, 1);
    ASSERT_EQ(track.GetSize(), 4); // anchor and the last three
    EXPECT_NEAR(track[0].lat, origin.lat, 1e-12);

    // A chord of zero length removes nothing.
    CKvrDataArray still;
    int a = 0;
    still.Add(origin);
    still.Add(at(5, 5));
    still.Add(origin);
    still.Add(at(9, 9));
    EXPECT_FALSE(live::SimplifyTrack(still, a));
    EXPECT_EQ(still.GetSize(), 4);
}

TEST(WaterTemp, RangeClassesAndUnits) {
    CWaterTemp w;
    CBvDataArray records(3);
    records[0].waterTemp = 12.0f;
    records[1].waterTemp = 18.6f;
    w.SetRangeFromRecords(records); // the third carries none
    EXPECT_EQ(w.m_rangeShown, 1);
    EXPECT_EQ(w.m_rangeLow, 12);
    EXPECT_EQ(w.m_rangeHigh, 19);
    EXPECT_EQ(w.GetColorIndex(12.0), 19);
    EXPECT_EQ(w.GetColorIndex(18.5), 2);
    EXPECT_EQ(w.GetColorIndex(19.5), 0);

    w.m_unitF = 1;
    w.SetRangeFromRecords(records);
    EXPECT_EQ(w.m_rangeLow, 53);
    EXPECT_EQ(w.m_rangeHigh, 66);

    w.SetRangeFromRecords(CBvDataArray(2));
    EXPECT_EQ(w.m_rangeShown, 0);
}

TEST(WaterTemp, TrackedRangeStaysOpenBelowZero) {
    CWaterTemp w;
    for (double t : {-0.5, -0.2, -0.7}) {
        w.m_currentTemp = t;
        w.TrackRange();
        EXPECT_GE(w.m_rangeHigh, w.m_rangeLow + 1);
        const int c = w.GetColorIndex(t);
        EXPECT_TRUE(c >= 0 && c <= 19);
    }
    w.m_currentTemp = 14.2;
    w.TrackRange();
    EXPECT_EQ(w.m_rangeLow, 0);
    EXPECT_EQ(w.m_rangeHigh, 15);
    EXPECT_DOUBLE_EQ(w.m_minTemp, -0.7);
}

TEST(WaterTemp, DialogTextsAndLimits) {
    EXPECT_EQ(CWaterTemp::UnitText(0), QStringLiteral("\u00B0C"));
    EXPECT_EQ(CWaterTemp::LimitText(20.0, 1), QStringLiteral("68.0"));
    EXPECT_EQ(CWaterTemp::ConvertLimitText(QStringLiteral("68.0"), 1, 0), QStringLiteral("20.0"));
    EXPECT_EQ(CWaterTemp::ConvertLimitText(QStringLiteral("10.0"), 0, 1), QStringLiteral("50.0"));
    EXPECT_EQ(CWaterTemp::ConvertLimitText(QStringLiteral("10.0"), 0, 0), QStringLiteral("10.0"));
    CWaterTemp w;
    w.m_unitF = 1;
    EXPECT_TRUE(w.ApplyLimitTexts(QStringLiteral("50.0"), QStringLiteral("68.0")));
    EXPECT_NEAR(w.m_alarmLowTemp, 10.0, 1e-12);
    EXPECT_NEAR(w.m_alarmHighTemp, 20.0, 1e-12);
    EXPECT_FALSE(w.ApplyLimitTexts(QStringLiteral("cold"), QStringLiteral("68.0")));
    EXPECT_NEAR(w.m_alarmLowTemp, 10.0, 1e-12);
}

TEST(WaterTemp, AlarmsSoundOnceUntilTheReadingMovesAway) {
    CWaterTemp w;
    w.m_alarmLowOn = w.m_alarmHighOn = 1;
    w.m_alarmLowTemp = 10.0;
    w.m_alarmHighTemp = 20.0;
    EXPECT_FALSE(w.CheckAlarms(15.0));
    EXPECT_TRUE(w.CheckAlarms(20.0)); // crosses the upper limit
    EXPECT_EQ(w.m_highAlarm, 1);
    EXPECT_EQ(w.m_beepCount, 5);
    w.m_highAlarm = 0; // the alarm timer ran out; the lock holds
    EXPECT_FALSE(w.CheckAlarms(19.95));
    EXPECT_FALSE(w.CheckAlarms(20.0));
    EXPECT_FALSE(w.CheckAlarms(19.5)); // moved away: released
    EXPECT_EQ(w.m_highLock, 0);
    EXPECT_TRUE(w.CheckAlarms(20.5));
    w.m_highAlarm = 0;
    EXPECT_FALSE(w.CheckAlarms(12.0));
    EXPECT_TRUE(w.CheckAlarms(9.0)); // lower crossing clears the upper side
    EXPECT_EQ(w.m_lowAlarm, 1);
    EXPECT_EQ(w.m_highLock, 0);
}

TEST(LiveFix, ASampleLiesBetweenItsFixesByItsReadOrByItsOrderAndNothingCarriesItPastThem) {
    // 1 m/s north from a fix read at tick 10000; the next fix was taken 1000 ms after it.
    const double metre = 180.0 / 20011992.0; // degrees of latitude
    struct Case {
        const char* what;
        int64_t intervalMs;       //!< -1: nothing times the pair
        bool readsKeepTime;
        int32_t nextTick;         //!< 0: no fix after them yet (a Save)
        bool velocity;            //!< the boat's velocity is known
        std::vector<int32_t> reads;
        std::vector<double> msAlong; //!< where each lies [ms of the boat's way after the fix]
        std::vector<live::TimeMark> marks = {}; //!< the receiver's times read among them
        bool latencyBack = true; //!< with a velocity, the latency moves them back along it
    };
    const Case cases[] = {
        {"reads that keep time place them", 1000, true, 11000, true, {10250, 10750},
         {250, 750}},
        {"one read after the next fix's time stays before the next fix", 1000, true, 12300, true,
         {10250, 12200}, {250, 1000}},
        {"handed over together: each in the middle of its share", 1000, true, 11006, true,
         {11000, 11003}, {250, 750}},
        {"one interval's samples in two bursts: their order over the whole interval", 1000,
         true, 11006, true, {10500, 10503, 11000, 11003}, {125, 375, 625, 875}},
        {"the fixes read in a burst: by their order", 1000, false, 10900, true, {10300, 10600},
         {250, 750}},
        {"one read in the chunk that brought the next fix: its read tells nothing, its share",
         1000, true, 11000, true, {10998}, {500}},
        {"the last of them read with the next fix: in its share after the one before", 1000,
         true, 11000, true, {10300, 10995}, {300, 650}},
        {"nothing times the pair: by their order, no speed, no latency", -1, false, 11000, false,
         {10250, 10500, 10750}, {1000.0 / 6, 500, 5000.0 / 6}},
        {"a read from another time is none of the interval's, nor spoils its reads", 1000,
         true, 11000, true, {7900, 10250, 10750}, {250, 750}},
        {"no fix after them yet, reads keeping time: along the velocity", 1000, true, 0, true,
         {10300}, {300}},
        {"no fix after them yet, a read later than the next fix was due: an interval on", 1000,
         true, 0, true, {10300, 11800}, {300, 1000}},
        {"no fix after them yet, read together: at the fix, the latency no time", -1, false, 0,
         true, {10002, 10004}, {0, 0}, {}, false},
        {"read right after a fix refused at 600 ms, read then: at its time; the next by order",
         1000, false, 11000, true, {10603, 10900}, {603, 900}, {{0, 600, 600}}},
        {"that refused fix read 100 ms late: both by their order after its time", 1000, false,
         11000, true, {10703, 10900}, {700, 900}, {{0, 600, 700}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int latencyMs : {0, 200}) {
            live::PlacementInput in;
            in.prev = LiveFixPoint(57.0, 11.0, 10000);
            if (c.nextTick) in.next = LiveFixPoint(57.0 + metre, 11.0, c.nextTick);
            in.intervalMs = c.intervalMs;
            in.readsKeepTime = c.readsKeepTime;
            if (c.velocity) in.velocity = live::Velocity{0.0, 1.0};
            in.latencyMs = latencyMs;
            in.marks = c.marks;
            CKvrDataArray samples;
            for (int32_t tick : c.reads) samples.Add(Sample(tick, 3.0));
            const std::vector<CBvData> out = live::PlaceSamples(in, samples);
            ASSERT_EQ(out.size(), c.msAlong.size());
            for (size_t i = 0; i < out.size(); ++i) {
                const double expected =
                    c.msAlong[i] - (c.velocity && c.latencyBack ? latencyMs : 0);
                EXPECT_NEAR((out[i].lat - 57.0) / metre * 1000.0, expected, 0.5) << i;
                EXPECT_EQ(out[i].velNorth, c.velocity ? 1.0f : 0.0f) << i;
            }
        }
    }
}

// Saved before the next fix: a boat that slowed between its last two pairs is placed as it
// goes on slowing, never past where it stopped; one that kept or gathered speed along its
// velocity.
TEST(LiveFix, AFlushPlacesNoSamplePastWhereASlowingBoatStopped) {
    const double metre = 180.0 / 20011992.0; // degrees of latitude
    struct Case {
        const char* what;
        double slowingMps2;
        int latencyMs;
        std::vector<double> metres; //!< north of the fix, of the samples read 300 and 800 ms on
    };
    // The last pair, a second long, gave 2 m/s: its mean, half a second before the fix.
    const Case cases[] = {
        {"kept its speed", 0.0, 0, {0.6, 1.6}},
        {"slowing by 2 m/s each second: 1 m/s at the fix, still 500 ms on", 2.0, 0, {0.21, 0.25}},
        {"the same, 200 ms latency", 2.0, 200, {0.09, 0.25}},
        {"slowing by 0.2 m/s each second", 0.2, 0, {0.561, 1.456}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::PlacementInput in;
        in.prev = LiveFixPoint(57.0, 11.0, 10000);
        in.intervalMs = 1000;
        in.readsKeepTime = true;
        in.velocity = live::Velocity{0.0, 2.0};
        in.slowingMps2 = c.slowingMps2;
        in.velocitySpanMs = 1000;
        in.latencyMs = c.latencyMs;
        CKvrDataArray samples;
        samples.Add(Sample(10300, 3.0));
        samples.Add(Sample(10800, 3.1));
        const std::vector<CBvData> out = live::PlaceSamples(in, samples);
        ASSERT_EQ(out.size(), 2u);
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR((out[i].lat - 57.0) / metre, c.metres[i], 0.005) << i;
            EXPECT_EQ(out[i].velNorth, 2.0f) << i; // the pair's speed is what was measured
        }
    }
}

namespace {

constexpr double kTrackTestMetre = 180.0 / 20011992.0; // degrees of latitude

//! Metres north of 57°N of a placed sounding.
double TrackTestNorth(const CBvData& b) {
    return (b.lat - 57.0) / kTrackTestMetre;
}

//! Metres east of 11°E of a placed sounding.
double TrackTestEast(const CBvData& b) {
    return (b.lon - 11.0) * std::cos(57.0 * 3.1416 / 180.0) * 3.1416 * 6370000.0 / 180.0;
}

//! A fix `north` and `east` metres from 57°N 11°E, read at `tick`.
CKvrData TrackTestFix(double north, double east, int32_t tick) {
    return LiveFixPoint(
        57.0 + north * kTrackTestMetre,
        11.0 + east * 180.0 / (std::cos(57.0 * 3.1416 / 180.0) * 3.1416 * 6370000.0), tick);
}

} // namespace

// The latency moves a sample back along the track the fixes laid, whether or not a speed is
// stored with it: past the fix before it, round the boat's turn, over steps timed as the link
// showed; where nothing tells the time it stays between its fixes.
TEST(LiveFix, TheLatencyMovesASampleBackAlongTheFixesTrackWithOrWithoutASpeed) {
    // The boat ran east 2 m in each 200 ms, then turned north: fixes at (0,0), (0,2), (0,4),
    // then (2,4) and (4,4), read 200 ms apart.
    const CKvrData prev = TrackTestFix(2.0, 4.0, 10600);
    const CKvrData next = TrackTestFix(4.0, 4.0, 10800);
    const std::vector<live::TrackStep> behind = {{TrackTestFix(0.0, 4.0, 10400), 200},
                                                 {TrackTestFix(0.0, 2.0, 10200), 200},
                                                 {TrackTestFix(0.0, 0.0, 10000), 200}};
    struct Case {
        const char* what;
        int64_t intervalMs, untimedPairMs;
        bool readsKeepTime;
        std::vector<live::TrackStep> behind;
        std::optional<live::Velocity> velocity;
        int latencyMs;
        std::optional<CKvrData> next;
        double north, east; //!< where the one sample read at 10700 lies [m]
    };
    const Case cases[] = {
        {"read on time, back past the fix before it and round the turn", 200, -1, true, behind,
         live::Velocity{0.0, 10.0}, 400, next, 0.0, 3.0},
        {"the same without a speed", 200, -1, true, behind, std::nullopt, 400, next, 0.0, 3.0},
        {"nothing timed the pair: its order and the link's cadence", -1, 200, false, behind,
         std::nullopt, 400, next, 0.0, 3.0},
        {"a speed that no longer holds does not carry it off the track", -1, 200, false, behind,
         live::Velocity{30.0, 0.0}, 400, next, 0.0, 3.0},
        {"back further than the track reaches: along the speed from its end",
         200,
         -1,
         true,
         {behind[0]},
         live::Velocity{10.0, 0.0},
         500,
         next,
         0.0,
         2.0},
        {"back further than the track reaches, no speed: at its end",
         200,
         -1,
         true,
         {behind[0]},
         std::nullopt,
         500,
         next,
         0.0,
         4.0},
        {"a step nothing timed stops it",
         200,
         -1,
         true,
         {behind[0], {behind[1].fix, -1}},
         std::nullopt,
         500,
         next,
         0.0,
         4.0},
        {"nothing tells the time, no speed: between its fixes", -1, -1, false, behind, std::nullopt,
         300, next, 3.0, 4.0},
        {"no fix after it yet (a flush), its reads keeping time: back along the track", 200, -1,
         true, behind, std::nullopt, 300, std::nullopt, 0.0, 3.0},
        {"no fix after it yet, nothing telling when it was sent: at the last fix", -1, -1, false,
         behind, std::nullopt, 300, std::nullopt, 2.0, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::PlacementInput in;
        in.prev = prev;
        in.next = c.next;
        in.intervalMs = c.intervalMs;
        in.untimedPairMs = c.untimedPairMs;
        in.readsKeepTime = c.readsKeepTime;
        in.behind = c.behind;
        in.velocity = c.velocity;
        in.latencyMs = c.latencyMs;
        CKvrDataArray samples;
        samples.Add(Sample(c.next ? 10700 : 10600, 3.0));
        const std::vector<CBvData> out = live::PlaceSamples(in, samples);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_NEAR(TrackTestNorth(out[0]), c.north, 0.01);
        EXPECT_NEAR(TrackTestEast(out[0]), c.east, 0.01);
        // The speed stored is the one given, none where none was.
        EXPECT_EQ(out[0].velNorth, c.velocity ? static_cast<float>(c.velocity->north) : 0.0f);
    }
}

// How often a link sends a fix, as it has shown: the timing's intervals, the fixes a whole
// second held, or the fixes' reads (their steady gaps, else their lower edge); and how long a
// step nothing timed took.
TEST(LiveFix, TheFixTrackLearnsTheLinksCadenceAndTimesItsSteps) {
    {
        SCOPED_TRACE("nothing shown yet");
        live::FixTrack track;
        EXPECT_EQ(track.CadenceMs(), -1);
        track.Add(TrackTestFix(0.0, 0.0, 1000), -1, -1, true);
        track.Add(TrackTestFix(0.0, 1.0, 1003), -1, -1, false);
        EXPECT_EQ(track.CadenceMs(), -1);
        EXPECT_EQ(track.UntimedStepMs(TrackTestFix(0.0, 2.0, 1006), -1), -1);
    }
    {
        SCOPED_TRACE("the intervals the timing established, one across a lost fix");
        live::FixTrack track;
        track.Add(TrackTestFix(0.0, 0.0, 0), 0, -1, true);
        const int64_t intervals[] = {200, 200, 400, 200, 200};
        int ms = 0;
        for (int64_t dt : intervals) {
            ms += static_cast<int>(dt);
            track.Add(TrackTestFix(0.0, ms / 100.0, ms), ms, dt, false);
        }
        EXPECT_EQ(track.CadenceMs(), 200);
        // A step three times as long as the boat's steps: three periods.
        EXPECT_EQ(track.UntimedStepMs(TrackTestFix(0.0, (ms + 600) / 100.0, ms + 5), -1), 600);
    }
    {
        SCOPED_TRACE("whole-second stamps, five fixes a second, one lost, a second doubled");
        live::FixTrack track;
        int tick = 0;
        auto second = [&](int stamp, int fixes) {
            for (int k = 0; k < fixes; ++k, tick += 200)
                track.Add(TrackTestFix(0.0, tick / 100.0, tick), stamp, -1, tick == 0);
        };
        second(0, 3); // the link's first second, begun in its middle
        EXPECT_EQ(track.CadenceMs(), -1);
        second(1000, 5);
        second(2000, 4);
        second(3000, 10); // the clock stepped back a second
        second(4000, 5);
        second(5000, 5);
        EXPECT_EQ(track.CadenceMs(), 200);
        // One fix a second.
        live::FixTrack slow;
        for (int s = 0; s < 4; ++s)
            slow.Add(TrackTestFix(0.0, 3.0 * s, 1000 * s), 1000 * s, -1, s == 0);
        EXPECT_EQ(slow.CadenceMs(), 1000);
    }
    {
        SCOPED_TRACE("no stamps, five fixes a second handed over in bursts");
        live::FixTrack track;
        // Each fix read at the end of its burst, the bursts 1.3 s long, every fix sent.
        for (int k = 0; k < 40; ++k) {
            const int sent = 200 * k;
            const int read = (sent / 1300 + 1) * 1300 + 3 * (k % 7);
            track.Add(TrackTestFix(0.0, sent / 100.0, read), -1, -1, k == 0);
        }
        EXPECT_EQ(track.CadenceMs(), 200);
        // A boat at rest: its fixes are no cadence, and the reads start again.
        live::FixTrack resting = track;
        resting.Add(TrackTestFix(0.0, 78.0, 9400), -1, 1200, false, true);
        EXPECT_EQ(resting.CadenceMs(), -1);
    }
    {
        SCOPED_TRACE("no stamps, four fixes a second: a backlog handed over, a silence, a burst");
        live::FixTrack track;
        // Nine fixes held back and read together, three on time, seven lost in a silence, three
        // more read together and four on time: the reads' lower edge runs from the held-back
        // ones to the first on time (37 ms), or over the silence's lost fixes (427 ms).
        const int reads[] = {0,   3,   6,    9,    12,   18,   21,   24,   27,  64,
                             315, 578, 2697, 2700, 2706, 2814, 3069, 3327, 3566};
        for (int k = 0; k < 19; ++k)
            track.Add(TrackTestFix(0.0, k, 1000 + reads[k]), -1, -1, k == 0);
        EXPECT_EQ(track.CadenceMs(), 250);
    }
    {
        SCOPED_TRACE("no stamps: reads whose lower edge lies near no receiver's period show none");
        // Six fixes handed over 30 ms apart by a slow machine's burst, then three read 200 ms
        // apart after a silence: the edge over the middle runs at 30 ms a fix.
        live::FixTrack track;
        const int reads[] = {0, 30, 60, 90, 120, 150, 3000, 3200, 3400};
        for (int k = 0; k < 9; ++k) track.Add(TrackTestFix(0.0, k, 1000 + reads[k]), -1, -1, k == 0);
        EXPECT_EQ(track.CadenceMs(), -1);
    }
    {
        SCOPED_TRACE("no stamps, a GPS silence the other lines were read through at their pace");
        // Ten fixes a second 0.3 m apart, then a silence of 3.5 s in which the boat went 4.2 m,
        // slowing to a stop: 14 of its steps long, but its reads tell the time where no burst
        // handed the lines over.
        live::FixTrack track;
        for (int k = 0; k < 40; ++k) track.Add(TrackTestFix(0.0, 0.3 * k, 100 * k), -1, -1, k == 0);
        const CKvrData after = TrackTestFix(0.0, 11.7 + 4.2, 3900 + 3500);
        EXPECT_EQ(track.UntimedStepMs(after, -1), 1400);
        EXPECT_EQ(track.UntimedStepMs(after, -1, true), 3500);
        // Added so, the step behind the fix after the silence keeps its reads' time.
        track.Add(after, -1, -1, false, false, true);
        const std::vector<live::TrackStep> behind = track.Behind(after);
        ASSERT_FALSE(behind.empty());
        EXPECT_EQ(behind.front().toNextMs, 3500);
        // A step shorter by its reads than by its length: its length tells.
        EXPECT_EQ(track.UntimedStepMs(TrackTestFix(0.0, 15.9 + 0.9, 7600), -1, true), 300);
    }
    {
        SCOPED_TRACE("a step off a place the boat lay still at shows no periods");
        live::FixTrack track;
        for (int k = 0; k < 10; ++k)
            track.Add(TrackTestFix(0.0, 0.001 * k, 200 * k), 200 * k, k ? 200 : -1, k == 0);
        EXPECT_EQ(track.UntimedStepMs(TrackTestFix(0.0, 0.005, 2000), -1), 200);
        EXPECT_EQ(track.UntimedStepMs(TrackTestFix(0.0, 2.5, 5000), -1), -1);
        // Unless the stamps show it: fine stamps their difference.
        EXPECT_EQ(track.UntimedStepMs(TrackTestFix(0.0, 2.5, 5000), 4800), 3000);
    }
    {
        SCOPED_TRACE("the track behind a fix, its steps timed");
        live::FixTrack track;
        track.Add(TrackTestFix(0.0, 0.0, 0), 0, -1, true);
        track.Add(TrackTestFix(0.0, 2.0, 200), 200, 200, false);
        track.Add(TrackTestFix(0.0, 4.0, 400), 400, 200, false);
        track.Add(TrackTestFix(0.0, 8.0, 800), 800, -1, false); // a lost fix, nothing timed
        const CKvrData last = TrackTestFix(0.0, 8.0, 800);
        const std::vector<live::TrackStep> behind = track.Behind(last);
        ASSERT_EQ(behind.size(), 3u);
        EXPECT_EQ(behind[0].toNextMs, 400);
        EXPECT_NEAR((behind[0].fix.lon - 11.0) / (last.lon - 11.0), 0.5, 1e-9);
        EXPECT_EQ(behind[1].toNextMs, 200);
        EXPECT_EQ(behind[2].toNextMs, 200);
        // A boat slowing down through a short silence: the step after it, half a metre in a
        // period, shows the silence step of three metres six periods long, not three.
        live::FixTrack slowing;
        for (int k = 0; k <= 4; ++k)
            slowing.Add(TrackTestFix(0.0, 1.0 * k, 200 * k), -1, k ? 200 : -1, k == 0);
        const CKvrData afterSilence = TrackTestFix(0.0, 7.0, 2000);
        slowing.Add(afterSilence, -1, -1, false);
        const CKvrData following = TrackTestFix(0.0, 7.5, 2200);
        EXPECT_EQ(slowing.Behind(afterSilence).front().toNextMs, 600);
        EXPECT_EQ(slowing.Behind(afterSilence, &following).front().toNextMs, 1200);
        // Another fix than the track's last: nothing behind it is known.
        EXPECT_TRUE(track.Behind(TrackTestFix(0.0, 4.0, 400)).empty());
        // A track start has nothing behind it.
        track.Add(TrackTestFix(50.0, 8.0, 9000), 9000, -1, true);
        EXPECT_TRUE(track.Behind(TrackTestFix(50.0, 8.0, 9000)).empty());
    }
}
