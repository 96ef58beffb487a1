/*
 * Runs the sonar log readers over files put together in memory and checks the points, energies,
 * messages and end states that come out. The fixture writes the bytes to a temporary folder and
 * hands path and reader function to one ReaderRun, which serves every read of a test: the points
 * are those of the latest read, while messages add up and settings stay. The energy formula and
 * its smoothing are also tested on bare arrays, against a slow direct sum and means worked out by
 * hand. Damaged files have to end the read and keep the points gained before the damage.
 */
#include "acquire/sonar_import.h"
#include "engine/coordinates.h"
#include "import_fixtures.h"
#include "support/temp_dir.h"

#include <QDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using import::ReadResult;
using importtest::kSon152;
using importtest::kSon67;
using importtest::kSon72;
using importtest::ReaderRun;
using importtest::SonFile;
using importtest::SonPing;
using importtest::XtfFile;
using importtest::XtfPing;
using testsupport::Bytes;
using testsupport::WriteBytes;

//! The energy sum of the formula, sample by sample, without tables or running factors.
double DirectSum(const Bytes& s, int first, int last, double k) {
    double sum = 0.0;
    for (int i = first; i < last; ++i) {
        // The exponent is a level in decibels: an eighth per count of the sample plus k for each
        // sample of distance. Divided by 20 it gives an amplitude, whose square is the energy. A
        // sample of 160 at index 0 is 20 dB, amplitude 10, and adds 100. last itself is not
        // summed.
        const double amplitude =
            std::pow(10.0, (0.125 * s[static_cast<std::size_t>(i)] + k * i) / 20.0);
        sum += amplitude * amplitude;
    }
    return sum;
}

// Samples 0, 37, 74, ... wrapped at 256. Neighbours differ, so that a window off by one sample
// shows in the sum, which a constant block would hide better.
Bytes Ramp(std::size_t n) {
    Bytes s(n);
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<uint8_t>((i * 37) % 256);
    return s;
}

class SonarImportTest : public ::testing::Test {
protected:
    // Without a name the file is B001.SON, directly in the temporary folder, so a second ReadSon
    // in a test reads the newer bytes under the same path.
    QString Write(const Bytes& bytes, const QString& name = QStringLiteral("B001.SON")) {
        const QString path = m_dir.file(name);
        WriteBytes(path, bytes);
        return path;
    }
    ReadResult ReadSon(const Bytes& bytes) {
        return m_run.Read(Write(bytes), import::ReadSonarChannel);
    }
    ReadResult ReadXtf(const Bytes& bytes) {
        return m_run.Read(Write(bytes, QStringLiteral("log.xtf")), import::ReadXtf);
    }

    // Declared before m_run and so destroyed after it: the folder outlives the run that read from
    // it.
    testsupport::TempDir m_dir;
    ReaderRun m_run;
};

TEST_F(SonarImportTest, EachHeaderLayoutGivesTimePositionAndDepth) {
    for (const importtest::SonLayout& layout : {kSon67, kSon72, kSon152}) {
        SonPing a;
        a.timeMs = 1500;
        a.depthDm = 37;
        SonPing b = a;
        // The second ping differs from the first in time, place and depth, so a header field read
        // at the wrong offset, or a record length off by some bytes, does not go unseen.
        b.timeMs = 2500;
        b.easting += 10;
        b.northing -= 20;
        b.depthDm = 123;
        ASSERT_EQ(ReadSon(SonFile(layout, {a, b})), ReadResult::GoOn) << layout.length;
        ASSERT_EQ(m_run.points.size(), 2u) << layout.length;
        double latLon[2] = {0, 0};
        int n = b.northing, e = b.easting;
        // Expected values come from the same truncating conversion, northing before easting, which
        // is why they can be compared for exact equality.
        coords::ConvertMercatorLatLonTrunc(latLon, &n, &e, 1);
        const CBvData& p = m_run.points[1];
        EXPECT_EQ(p.attr, 2500);
        EXPECT_EQ(p.lat, latLon[0]);
        EXPECT_EQ(p.lon, latLon[1]);
        // Decimetres times 0.1f in float, as 123 dm gives 12.3 m. The same float product is needed
        // for an exact match.
        EXPECT_EQ(p.depth, 123.0f * 0.1f);
        EXPECT_EQ(m_run.points[0].depth, 37.0f * 0.1f);
        EXPECT_EQ(m_run.firstEcho.size(), 2u);
    }
}

TEST_F(SonarImportTest, OldFormatAndWrongBeamEndTheImportAShortFileOnlyItself) {
    Bytes old = SonFile(kSon67, {SonPing{}});
    // This one byte of the header makes the file count as the old format, which ends the whole
    // command with a message instead of going on to the next file.
    old[34] = 0x50;
    EXPECT_EQ(ReadSon(old), ReadResult::EndCommand);
    ASSERT_EQ(m_run.MessageTexts().size(), 1);
    EXPECT_EQ(m_run.MessageTexts()[0], QString::fromLatin1(import::kOldSonarFormatMessage));

    // A channel shorter than its first ping's header gives nothing: the next file follows.
    EXPECT_EQ(ReadSon(Bytes(61, 0)), ReadResult::GoOn);
    EXPECT_TRUE(m_run.points.empty());
    EXPECT_EQ(m_run.report.end, import::FileEnd::Cut);
    // Still the one message of the old format: the short file added none.
    EXPECT_EQ(m_run.MessageTexts().size(), 1);

    SonPing low;
    low.frequency = 83000;
    // The beam is tested on each ping, not only on the first: here a good one comes before the
    // wrong one.
    EXPECT_EQ(ReadSon(SonFile(kSon72, {SonPing{}, low})), ReadResult::EndCommand);
    EXPECT_TRUE(
        m_run.MessageTexts().last().startsWith("Wrong beam!\r\nThis is not the 200kHz beam."));

    // Allowed, the other beam is read without energies, so no hardness or vegetation.
    m_run.settings.m_son83 = 1;
    std::vector<SonPing> pings(5, low);
    for (SonPing& p : pings) p.depthDm = 20;
    ASSERT_EQ(ReadSon(SonFile(kSon72, pings)), ReadResult::GoOn);
    ASSERT_EQ(m_run.points.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        // -1.0 marks a ping without energy. The entry is kept all the same, so that index i means
        // the same ping in the energies and in the points.
        EXPECT_EQ(m_run.firstEcho[i], -1.0);
        EXPECT_EQ(m_run.secondWindow[i], -1.0);
        EXPECT_EQ(m_run.points[i].hardness, NO_VALUE);
        EXPECT_EQ(m_run.points[i].vegetation, NO_VALUE);
    }
}

TEST_F(SonarImportTest, TheCorrectedDepthTrailerReplacesTheHeaderDepthWhenFinite) {
    struct Case {
        std::size_t samples;
        float trailer;
        float depth;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {100, 3.25f, 3.25f}, {12, 3.25f, 3.25f},
        {200, 1e30f, 1e30f}, {100, nan, 8.0f}, // ignored: the header's depth stays
        {100, inf, 8.0f},
    };
    for (const Case& c : cases) {
        SonPing p;
        p.depthDm = 80;
        p.samples = Bytes(c.samples, 40);
        // Overwrites the end of the sample block, so the trailer is part of the counted samples.
        // 12 bytes are the shortest block that holds one.
        importtest::PutTrailer(p.samples, c.trailer);
        ASSERT_EQ(ReadSon(SonFile(kSon67, {p})), ReadResult::GoOn);
        ASSERT_EQ(m_run.points.size(), 1u);
        EXPECT_EQ(m_run.points[0].depth, c.depth) << c.trailer;
        // The trailer depth also places the energy windows: 1e30 must lead to no energy, not to an
        // infinite or undefined one.
        EXPECT_TRUE(m_run.firstEcho[0] == -1.0 || std::isfinite(m_run.firstEcho[0]));
    }
    // A block of 11 bytes cannot hold the trailer.
    SonPing shortBlock;
    shortBlock.depthDm = 80;
    // Four bytes of 0x7F read as a float are finite, about 3.4e38. A trailer wrongly taken from
    // this block would therefore show as a huge depth instead of being ignored.
    shortBlock.samples = Bytes(11, 0x7F);
    ASSERT_EQ(ReadSon(SonFile(kSon67, {shortBlock})), ReadResult::GoOn);
    EXPECT_EQ(m_run.points[0].depth, 8.0f);
}

TEST(PingEnergies, WindowsOfTheFormulaAtShallowAndDeeperPings) {
    const Bytes s = Ramp(1000);
    // k is the gain per sample; in salt water it is twice that of fresh water.
    const double fresh = 0.0195 * 0.04;
    const double salt = 0.0195 * 0.08;
    // 1.0 m: first echo over samples 49..65, no second window (1.0 - 0.45 < 0.6).
    import::PingEnergies e = import::ComputePingEnergies(s.data(), 500, 1.0, false, 1.0);
    // DirectSum leaves out its end, so 66 stands for a window up to 65. The tolerance is relative
    // to the result, as the sums grow quickly with the sample values.
    EXPECT_NEAR(e.firstEcho, DirectSum(s, 49, 66, fresh) * 0.0195 * 0.1, 1e-9 * e.firstEcho);
    EXPECT_EQ(e.secondWindow, -1.0);
    // 10 m in salt water with gain 2: first 497..665, second 489..504.
    e = import::ComputePingEnergies(s.data(), 1000, 10.0, true, 2.0);
    // The last factor is 0.1 times the gain argument: 0.2 for gain 2. The second window takes 5 on
    // top.
    EXPECT_NEAR(e.firstEcho, DirectSum(s, 497, 666, salt) * 0.0195 * 0.2, 1e-9 * e.firstEcho);
    EXPECT_NEAR(e.secondWindow, DirectSum(s, 489, 505, salt) * 0.0195 * 0.2 * 5.0,
                1e-9 * e.secondWindow);
    // b is limited to the block: 10 m with 600 samples sums 497..598.
    e = import::ComputePingEnergies(s.data(), 600, 10.0, false, 1.0);
    // Unlimited, the window would run to 665 as above. With 600 samples it stops at 598, so the
    // last sample of the block, 599, stays out.
    EXPECT_NEAR(e.firstEcho, DirectSum(s, 497, 599, fresh) * 0.0195 * 0.1, 1e-9 * e.firstEcho);
    // Windows of ten samples or fewer, negative, huge and non-finite depths give no energy.
    for (double d : {0.3, -5.0, 1e30, -1e30, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        // The block is long enough here, so the depth alone decides. Values such as 1e30 or NaN
        // have no int equivalent, and turning them into a sample index would be undefined.
        e = import::ComputePingEnergies(s.data(), 1000, d, false, 1.0);
        EXPECT_EQ(e.firstEcho, -1.0) << d;
        EXPECT_EQ(e.secondWindow, -1.0) << d;
    }
}

TEST(PingEnergies, HardnessAndVegetationNeedThreePositiveNeighboursWithinEleven) {
    CBvDataArray points(30);
    std::vector<double> first(30, -1.0), second(30, -1.0);
    first[0] = 1.0;
    first[5] = 2.0;
    first[11] = 6.0;
    first[23] = 5.0; // 12 after the third: alone in its window
    second[2] = 4.0;
    second[3] = 8.0;
    import::ApplyBottomTypeMeans(points, first, second);
    // Points 0, 5 and 11 all lie within eleven of each other: (1 + 2 + 6) / 3 = 3. Had point 23,
    // twelve away from 11, been counted there, the mean would be 14 / 4 = 3.5.
    EXPECT_FLOAT_EQ(points[0].hardness, 3.0f);
    EXPECT_FLOAT_EQ(points[5].hardness, 3.0f);
    EXPECT_FLOAT_EQ(points[11].hardness, 3.0f);
    EXPECT_EQ(points[23].hardness, NO_VALUE);
    EXPECT_EQ(points[1].hardness, NO_VALUE);                           // no energy of its own
    for (const CBvData& p : points) EXPECT_EQ(p.vegetation, NO_VALUE); // two values only
}

TEST_F(SonarImportTest, ReadingFillsHardnessFromTheEnergiesOfTheFile) {
    std::vector<SonPing> pings(4);
    for (SonPing& p : pings) {
        p.depthDm = 20;
        p.samples = Ramp(300);
    }
    // The ping without samples is skipped, so the fourth ping becomes points[2]. Three energies
    // remain, just enough for a mean.
    pings[2].samples.resize(0); // no point, no energy
    ASSERT_EQ(ReadSon(SonFile(kSon67, pings)), ReadResult::GoOn);
    ASSERT_EQ(m_run.points.size(), 3u);
    ASSERT_GT(m_run.firstEcho[0], 0.0);
    // The remaining pings are alike, so their mean equals the energy of any one of them.
    EXPECT_FLOAT_EQ(m_run.points[1].hardness, static_cast<float>(m_run.firstEcho[0]));
    EXPECT_GT(m_run.secondWindow[0], 0.0);
    EXPECT_FLOAT_EQ(m_run.points[2].vegetation, static_cast<float>(m_run.secondWindow[0]));
}

TEST_F(SonarImportTest, OversizedNegativeAndTruncatedRecordsEndTheFileWithThePointsSoFar) {
    SonPing good;
    good.samples = Ramp(200);
    struct Case {
        const char* what;
        // The files are built only when the loop calls these. The lambdas hold good by reference,
        // which works because it lives until the test ends.
        std::function<Bytes()> file;
        std::size_t points;
    };
    const Case cases[] = {
        {"40,001 samples",
         [&] {
             SonPing big = good;
             // Only the count in the header changes, the block keeps its 200 samples. The ping
             // after it is lost as well, since its place in the file follows from that count.
             big.sampleCount = 40001;
             return SonFile(kSon67, {good, big, good});
         },
         1},
        {"40,000 samples fit",
         [&] {
             SonPing big = good;
             big.samples = Bytes(40000, 9);
             return SonFile(kSon67, {good, big});
         },
         2},
        {"negative count",
         [&] {
             SonPing neg = good;
             neg.sampleCount = -5;
             return SonFile(kSon152, {good, neg, good});
         },
         1},
        {"samples cut",
         [&] {
             Bytes f = SonFile(kSon72, {good, good});
             // One missing sample byte costs the whole second ping, not just that sample.
             f.resize(f.size() - 1);
             return f;
         },
         1},
        {"header cut",
         [&] {
             Bytes f = SonFile(kSon67, {good, good});
             f.resize(f.size() - 150);
             return f;
         },
         1},
        {"first header cut after 62 bytes",
         [&] {
             Bytes f = SonFile(kSon67, {good});
             f.resize(64);
             return f;
         },
         0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadSon(c.file()), ReadResult::GoOn) << c.what;
        EXPECT_EQ(m_run.points.size(), c.points) << c.what;
    }
}

TEST_F(SonarImportTest, TheRecordingHeaderSetsTheStartTime) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("R00003"));
    // The recording's header lies beside the folder that bears its name, with the channel inside:
    // R00003.DAT next to R00003/B001.SON.
    WriteBytes(m_dir.file("R00003.DAT"), importtest::DatHeader(true, 0, 1420070400, 0));
    const QString channel = m_dir.file("R00003/B001.SON");
    WriteBytes(channel, SonFile(kSon67, {SonPing{}}));
    ASSERT_EQ(m_run.Read(channel, import::ReadSonarChannel), ReadResult::GoOn);
    EXPECT_EQ(m_run.startTime, 1420070400);
    EXPECT_TRUE(m_run.logHasDate && m_run.logHasTimeOfDay && m_run.timeFromLog);

    ASSERT_EQ(ReadSon(SonFile(kSon67, {SonPing{}})), ReadResult::GoOn); // no .DAT beside it
    // The start time of the read before must not linger: the same run falls back to 0 when there
    // is no header.
    EXPECT_EQ(m_run.startTime, 0);
    EXPECT_FALSE(m_run.timeFromLog);
}

TEST_F(SonarImportTest, ARecordingStandsForItsDownLookingChannel) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("R00001"));
    const QString dat = m_dir.file("R00001.DAT");
    WriteBytes(m_dir.file("R00001/b000.son"), {});
    // With false the path is only put together, whether the file exists or not. With true the
    // folder is searched and the name comes back as spelt on disk; B001 wins over b000 once both
    // are there. Empty files do, as only their names matter.
    EXPECT_EQ(import::RecordingChannelPath(dat, false), m_dir.file("R00001/B001.SON"));
    EXPECT_EQ(import::RecordingChannelPath(dat, true), m_dir.file("R00001/b000.son"));
    WriteBytes(m_dir.file("R00001/B001.son"), {});
    EXPECT_EQ(import::RecordingChannelPath(dat, true), m_dir.file("R00001/B001.son"));
}

TEST_F(SonarImportTest, XtfTimesTemperaturesAndPingNumbers) {
    XtfPing a;
    a.second = 59;
    a.hundredths = 95;
    // Extra bytes after the samples. The reader has to pass over them, or the next ping would be
    // read from the wrong place.
    a.tail = 7;
    XtfPing b;
    b.second = 0;
    b.hundredths = 5; // the minute wrapped: 100 ms later
    b.waterTemp = 0.5f;
    b.samples = 3;
    XtfPing c;
    c.second = 1;
    c.hundredths = 5;
    c.lat = -33.5;
    c.lon = 151.25;
    c.altitude = 12.75f;
    ASSERT_EQ(ReadXtf(XtfFile({a, b, c})), ReadResult::GoOn);
    ASSERT_EQ(m_run.points.size(), 3u);
    EXPECT_EQ(m_run.points[0].attr, 0);
    // From 59.95 s to 0.05 s is -59.9 s, and 60 s more make 100 ms. The times count from the first
    // ping, so the third, a second later, is at 1100.
    EXPECT_EQ(m_run.points[1].attr, 100);
    EXPECT_EQ(m_run.points[2].attr, 1100);
    // quality carries the number of the ping, counted from 0.
    EXPECT_EQ(m_run.points[2].quality, 2);
    EXPECT_EQ(m_run.points[0].waterTemp, 8.5f);
    // A reading of 0.5 is taken as no temperature, while the 8.5 of the first ping is kept.
    EXPECT_EQ(m_run.points[1].waterTemp, NO_VALUE);
    EXPECT_EQ(m_run.points[2].lat, -33.5);
    EXPECT_EQ(m_run.points[2].lon, 151.25);
    EXPECT_EQ(m_run.points[2].depth, 12.75f);
}

TEST_F(SonarImportTest, XtfRecordsClaimingMoreThanTheFileHoldsEndIt) {
    XtfPing good;
    struct Case {
        const char* what;
        XtfPing bad;
        std::size_t points;
    };
    XtfPing hugeSamples = good;
    // Close to the 32-bit limit on purpose: 16 bytes more wrap to 0, so a size summed in 32 bits
    // would seem to fit.
    hugeSamples.claimedSamples = 0xFFFFFFF0u;
    XtfPing hugeTail = good;
    hugeTail.recordBytes = 0xFFFFFFFFu;
    XtfPing overBuffer = good; // more than the 40,000-byte buffer, but in the file
    overBuffer.samples = 50000;
    overBuffer.tail = 45000;
    XtfPing negativeRest = good;
    negativeRest.recordBytes = 100;
    // The point is made once the channel's samples are read. A false sample count therefore costs
    // the bad ping its own point (1), a false record size only what follows it (2), and the large
    // but honest record nothing (3).
    const Case cases[] = {
        {"sample count beyond the file", hugeSamples, 1},
        {"record size beyond the file", hugeTail, 2},
        {"channel and tail above 40,000 bytes", overBuffer, 3},
        {"record smaller than its parts", negativeRest, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadXtf(XtfFile({good, c.bad, good})), ReadResult::GoOn) << c.what;
        EXPECT_EQ(m_run.points.size(), c.points) << c.what;
    }
    Bytes cut = XtfFile({good, good});
    cut.resize(cut.size() - 3);
    EXPECT_EQ(ReadXtf(cut), ReadResult::GoOn);
    EXPECT_EQ(m_run.points.size(), 2u); // the second ping's tail is short: its point stays
    // Ends ten bytes after the file header of 1024 and the ping header of 256, too early for a
    // point.
    cut.resize(1024 + 256 + 10);
    EXPECT_EQ(ReadXtf(cut), ReadResult::GoOn);
    EXPECT_EQ(m_run.points.size(), 0u);
    EXPECT_EQ(ReadXtf(Bytes(100, 0)), ReadResult::GoOn);
    EXPECT_EQ(m_run.points.size(), 0u);
}

} // namespace
