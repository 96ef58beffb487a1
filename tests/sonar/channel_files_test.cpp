// The side-imaging readers of sonar logs: the first-fix scan over recordings, channel files and
// XTF logs, the beam test and frequency classes, the header layouts, positions, and damaged
// files.
#include "platform/prompts.h"
#include "platform/random_access_file.h"
#include "sonar/channel_files.h"
#include "sonar/side_scan.h"
#include "sonar/side_scan_math.h"
#include "sonar/sonar_lab.h"
#include "sonar/sonar_lab_doc.h"
#include "side_scan_survey.h"
#include "support/byte_helpers.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>

namespace {

using synthetic::Bytes;
using synthetic::SideScanOptions;
using synthetic::SonPing;

// Every sample has amplitude 30, since these tests look at headers and positions and not at
// echoes. Easting and northing both 0 stand for a ping without a position.
SonPing Ping(int32_t frequency, int32_t easting, int32_t northing, int samples = 40) {
    SonPing p;
    p.frequency = frequency;
    p.easting = easting;
    p.northing = northing;
    p.samples = Bytes(static_cast<std::size_t>(samples), 30);
    return p;
}

// Each test gets its own folder and its own scan. Messages go to the scripted prompts, where a
// test can count and read them. The scan keeps a plain pointer to them, so `prompts` is declared
// before `scan` and is destroyed after it.
struct ChannelFiles : ::testing::Test {
    testsupport::TempDir dir;
    platform::ScriptedPrompts prompts;
    CSideScan scan;

    ChannelFiles() { scan.m_prompts = &prompts; }

    // Makes the parent folder first, so a name such as "Rec0001/B002.SON" works in the empty
    // temporary folder. Returns the full path, which is what the scan takes.
    QString Write(const QString& name, const Bytes& bytes) {
        const QString path = dir.file(name);
        QDir().mkpath(QFileInfo(path).path());
        testsupport::WriteBytes(path, bytes);
        return path;
    }

    // Replaces the file list but keeps the same scan object, so what an earlier call left in it,
    // such as the wrong-beam flag, is still there when the next scan begins.
    bool FirstFix(const QStringList& files, CKvrData& fix) {
        scan.m_files = files;
        return scan.FindFirstFix(fix);
    }
};

// The expected position comes from the conversion function itself. The tests can then compare
// exactly, and what they establish is which record was chosen.
CKvrData Mercator(int32_t easting, int32_t northing) {
    CKvrData p;
    int n = northing, e = easting;
    sidescan::ConvertMercator(p, n, e, true);
    return p;
}

} // namespace

TEST_F(ChannelFiles, ARecordingGivesTheFirstPositionedPingOfItsPortChannel) {
    // B002: records 0..2 without position, record 3 at a known point. B003 would give another.
    std::vector<SonPing> port;
    for (int i = 0; i < 3; ++i) port.push_back(Ping(455000, 0, 0));
    // This fourth record is the first with a position, so the scan has to pass over three good
    // records before it can stop.
    port.push_back(Ping(455000, 1313000, 7792000));
    Write("Rec0001/B002.SON", synthetic::SonFile(synthetic::kSon67, port));
    Write("Rec0001/B003.SON",
          synthetic::SonFile(synthetic::kSon67, {Ping(455000, 1200000, 7700000)}));
    // The .DAT holds only zeros. It leads to the channels by its name: Rec0001.DAT stands for the
    // folder Rec0001 beside it.
    const QString dat = Write("Rec0001.DAT", Bytes(64, 0));
    CKvrData fix;
    fix.depth = 7.5;
    ASSERT_TRUE(FirstFix({dat}, fix));
    const CKvrData want = Mercator(1313000, 7792000);
    EXPECT_DOUBLE_EQ(fix.lat, want.lat);
    EXPECT_DOUBLE_EQ(fix.lon, want.lon);
    EXPECT_EQ(fix.depth, 7.5); // nothing else of the fix changes
    EXPECT_EQ(scan.m_frequencyClass, 1);
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(ChannelFiles, AWrongBeamIsReportedOnceAndEndsTheScan) {
    // Only the port channel has the refused frequency of 200000. The starboard one and the
    // separate good file would both give a fix, so a false result shows that the scan stopped at
    // the first wrong beam.
    Write("Rec0002/B002.SON", synthetic::SonFile(synthetic::kSon67, {Ping(200000, 1313000, 7792000)}));
    Write("Rec0002/B003.SON", synthetic::SonFile(synthetic::kSon67, {Ping(455000, 1313000, 7792000)}));
    // The lower-case ending is expanded just as .DAT is.
    const QString dat = Write("Rec0002.dat", Bytes(64, 0));
    const QString good =
        Write("good.SON", synthetic::SonFile(synthetic::kSon67, {Ping(455000, 1313000, 7792000)}));
    CKvrData fix;
    EXPECT_FALSE(FirstFix({dat, good}, fix));
    EXPECT_EQ(scan.m_wrongBeam.load(), 1);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_TRUE(prompts.Messages()[0].text.endsWith(
        "\r\nWrong beam!\r\nThis is not an FV beam. The FV beams are B002.SON and B003.SON."));
    // The fixed text also names B002.SON, but there " and" follows it. With the line break the
    // match has to come from the file name put ahead of the text.
    EXPECT_TRUE(prompts.Messages()[0].text.contains("B002.SON\r\n"));
    // The next scan starts with the flag cleared.
    EXPECT_TRUE(FirstFix({good}, fix));
    EXPECT_EQ(scan.m_wrongBeam.load(), 0);
}

TEST_F(ChannelFiles, TheFirstRecordDecidesKindAndFrequencyClass) {
    struct Case {
        int32_t hz;
        int kind, cls;
    };
    // The values sit around the class limits: 450001 and 455000 give class 1 while 470000 gives 0,
    // and 800000 still gives class 2 while 800001 gives 0. Class 0 is no refusal, as 250000 shows:
    // the file still yields its fix.
    for (const Case c : {Case{455000, 2, 1}, Case{470000, 2, 0}, Case{800000, 2, 2},
                         Case{800001, 2, 0}, Case{250000, 2, 0}, Case{450001, 2, 1}}) {
        const QString path = Write("f.SON", synthetic::SonFile(synthetic::kSon67,
                                                               {Ping(c.hz, 1313000, 7792000)}));
        CKvrData fix;
        EXPECT_TRUE(FirstFix({path}, fix)) << c.hz;
        EXPECT_EQ(scan.m_sonarKind, c.kind) << c.hz;
        EXPECT_EQ(scan.m_frequencyClass, c.cls) << c.hz;
    }
}

TEST_F(ChannelFiles, PositionsOfChannelRecords) {
    struct Case {
        const char* what;
        int32_t easting, northing;
        bool positioned;
        double lon;
    };
    // Only the pair 0, 0 means no position; easting 0 alone is a real place on longitude 0.
    // Northing 15433198 is the last value accepted and 15433199 the first refused. The inside case
    // takes its expected longitude from another northing, because in this projection longitude
    // depends on the easting alone.
    const Case cases[] = {
        {"both zero", 0, 0, false, 0},
        {"easting 0 alone", 0, 7792000, true, 0.0},
        {"northing at the projection's edge", 1313000, 15433199, false, 0},
        {"northing beyond the edge, south", 1313000, -15433200, false, 0},
        {"inside", 1313000, 15433198, true, Mercator(1313000, 7792000).lon},
    };
    for (const Case& c : cases) {
        CKvrData r;
        // A refused pair comes back with kNoPosition in the latitude, so code that holds just the
        // record can still tell that it has no position.
        EXPECT_EQ(sonarlog::SonPosition(c.easting, c.northing, r), c.positioned) << c.what;
        if (c.positioned)
            EXPECT_DOUBLE_EQ(r.lon, c.lon) << c.what;
        else
            EXPECT_EQ(r.lat, sonarlog::kNoPosition) << c.what;
    }
    // A record beyond the projection is skipped, so the fix is the next one, not the equator.
    const QString path = Write("edge.SON", synthetic::SonFile(synthetic::kSon67,
                                                              {Ping(455000, 1313000, 15433199),
                                                               Ping(455000, 1313000, 7792000)}));
    CKvrData fix;
    ASSERT_TRUE(FirstFix({path}, fix));
    // Both records have the same easting and would share a longitude, so the latitude is what
    // tells them apart.
    EXPECT_DOUBLE_EQ(fix.lat, Mercator(1313000, 7792000).lat);
}

TEST_F(ChannelFiles, HeaderLayoutsAreReadThroughout) {
    // The reader is handed only the open file and has to work out the header length from its
    // contents. A wrong length would put every later record out of step.
    for (const synthetic::SonLayout layout :
         {synthetic::kSon67, synthetic::kSon72, synthetic::kSon152}) {
        SideScanOptions o;
        o.pings = 5;
        o.layout = layout;
        // With a trailer on every second ping the distance between records varies, so the reader
        // must look for a trailer after each ping and cannot step by a fixed size.
        o.trailerEvery = 2;
        const QString path = Write("layout.SON", synthetic::SideScanChannel(o, 0));
        platform::RandomAccessFile file;
        ASSERT_TRUE(file.Open(path.toStdString()));
        CKvrDataArray track;
        const sonarlog::SonTrackResult r = sonarlog::ReadSonTrack(file, track);
        EXPECT_EQ(r.layout.headerLength, layout.length);
        // This has to stop the test when it fails, because the loop below indexes five records.
        ASSERT_EQ(track.size(), 5u) << layout.length;
        for (int i = 0; i < 5; ++i) {
            const CKvrData& t = track[static_cast<std::size_t>(i)];
            // In a track record attr holds the sample count, quality the ping time in
            // milliseconds, here from 1000 on, and aux2 the range in metres at 0.0195 m a sample.
            EXPECT_EQ(t.attr, o.samples);
            EXPECT_EQ(t.quality, 1000 + i * o.intervalMs);
            EXPECT_NEAR(t.aux2, o.samples * 0.0195, 1e-9);
            // Every second ping carries the corrected depth, 0.5 m below the header's.
            EXPECT_NEAR(t.depth, i % 2 == 0 ? o.depth + 0.5 : o.depth, 1e-6) << i;
        }
    }
}

TEST_F(ChannelFiles, LogsThatAreNotExpandedOrNotReadGiveNoFix) {
    // A good channel file, so a fix would turn up if the mixed-case .Dat below were expanded. Only
    // .DAT and .dat lead to a folder.
    Write("Rec0003/B002.SON", synthetic::SonFile(synthetic::kSon67, {Ping(455000, 1313000, 7792000)}));
    const QString mixed = Write("Rec0003.Dat", Bytes(64, 0));
    const QString sl2 = Write("log.sl2", Bytes(4000, 1));
    CKvrData fix;
    EXPECT_FALSE(FirstFix({mixed, sl2}, fix));
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(ChannelFiles, XtfPacketsAtLatitudeZeroOrLongitude181AreNoFix) {
    SideScanOptions o;
    o.pings = 3;
    o.samples = 50;
    Bytes xtf = synthetic::SideScanXtf(o, 1);
    // One ping packet: a 256-byte header, then two channels of a 64-byte header and 50 one-byte
    // samples each, 484 bytes in all. The packets start after the 1024-byte file header.
    const std::size_t packet = 256 + 2 * (64 + 50);
    synthetic::PutLE<double>(xtf, 1024 + 128, 0.0);            // first: latitude 0
    synthetic::PutLE<double>(xtf, 1024 + packet + 136, 181.0); // second: longitude 181
    const QString path = Write("log.xtf", xtf);
    CKvrData fix;
    ASSERT_TRUE(FirstFix({path}, fix));
    // The first two packets are refused, so the fix is the third ping, two ping distances north of
    // the start at 111000 m a degree.
    EXPECT_DOUBLE_EQ(fix.lat, o.lat + 2 * o.metresPerPing / 111000.0);
    EXPECT_DOUBLE_EQ(fix.lon, o.lon);
    EXPECT_EQ(scan.m_frequencyClass, 1);
}

TEST(XtfHeader, NameTestsAndSampleWidth) {
    struct Case {
        const char* what;
        const char* program;
        const char* sonar;
        int type, bytes;
        int kind, width;
    };
    // A width of 2 is taken only when neither name is known and the channel is a port one. A known
    // name gives 1 even where the header says 2 bytes. In the last case SEL alone would give kind
    // 2, but the sonar name NSS makes it 1.
    const Case cases[] = {
        {"no names, 2-byte port", "ABC", "XYZ", 1, 2, 0, 2},
        {"no names, 2-byte other channel", "ABC", "XYZ", 5, 2, 0, 1},
        {"recorded by SEL", "SEL", "XYZ", 1, 2, 2, 1},
        {"sonar named HDS", "ABC", "HDS", 2, 2, 1, 1},
        {"both: the sonar decides", "SEL", "NSS", 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        Bytes h(1024, 0);
        std::memcpy(h.data() + 2, c.program, 3);
        std::memcpy(h.data() + 18, c.sonar, 3);
        // Type and sample width go into the second 128-byte channel block, at bytes 384 and 390.
        // The first block, at 256, stays zero.
        h[256 + 128] = static_cast<uint8_t>(c.type);
        synthetic::PutLE<uint16_t>(h, 262 + 128, static_cast<uint16_t>(c.bytes));
        const sonarlog::XtfFileInfo info = sonarlog::ParseXtfFileHeader(h.data());
        EXPECT_EQ(info.sonarKind, c.kind) << c.what;
        EXPECT_EQ(info.bytesPerSample, c.width) << c.what;
    }
}

// The clock takes seconds and hundredths and adds up milliseconds from its first call, so the
// order of calls matters. From 59.00 to 0.50 the difference is 10 * (50 - 5900) = -58500; the
// added minute makes it 1500, and the total is 2000.
TEST(XtfClock, PingTimesAcrossAMinute) {
    sonarlog::XtfClock clock;
    EXPECT_EQ(clock.Next(58, 50), 0);
    EXPECT_EQ(clock.Next(59, 0), 500);
    EXPECT_EQ(clock.Next(0, 50), 500 + 10 * (50 - 5900) + 60000);
}

// Damaged inputs: every reader stays inside its file and buffer and ends the file cleanly.
TEST_F(ChannelFiles, DamagedChannelAndXtfFilesEndCleanly) {
    SideScanOptions o;
    o.pings = 4;
    o.samples = 60;
    const Bytes son = synthetic::SideScanChannel(o, 0);
    const std::size_t record = 67 + 60;
    Bytes hugeCount = son;
    // The sample count is a big-endian number at byte 62 of a record header. The second record
    // begins at 127, so the change lands at 189 and the first record stays readable.
    synthetic::PutBE32(hugeCount, record + 62, 100001); // second record claims too much
    Bytes negativeCount = son;
    // Read as a signed number this is -16. It is in the first record, so nothing of the file is
    // kept.
    synthetic::PutBE32(negativeCount, 62, 0xFFFFFFF0u);
    struct SonCase {
        const char* what;
        Bytes bytes;
        std::size_t records;
    };
    // A record counts only when its header and all its samples are there. Cut at 127 + 30 bytes,
    // the second header has 30 of its 67 bytes and one record remains.
    const SonCase sonCases[] = {
        {"shorter than the probe", Bytes(son.begin(), son.begin() + 61), 0},
        {"second header cut", Bytes(son.begin(), son.begin() + record + 30), 1},
        {"last samples cut (trailer unread)", Bytes(son.begin(), son.end() - 5), 3},
        {"sample count past the limit", hugeCount, 1},
        {"negative sample count", negativeCount, 0},
    };
    for (const SonCase& c : sonCases) {
        const QString path = Write("bad.SON", c.bytes);
        platform::RandomAccessFile file;
        ASSERT_TRUE(file.Open(path.toStdString()));
        CKvrDataArray track;
        sonarlog::ReadSonTrack(file, track);
        EXPECT_EQ(track.size(), c.records) << c.what;
        CKvrData fix;
        FirstFix({path}, fix); // must stay inside the file
    }

    const std::size_t n = 60;
    const Bytes one = synthetic::SideScanXtf(o, 1);
    const Bytes two = synthetic::SideScanXtf(o, 2);
    const std::size_t packet1 = 256 + 2 * (64 + n), packet2 = 256 + 2 * (64 + 2 * n);
    // Takes the bytes by value, so each case damages its own copy and `one` and `two` stay whole
    // for the others.
    auto with = [](Bytes b, std::size_t at, uint32_t v) {
        synthetic::PutLE<uint32_t>(b, at, v);
        return b;
    };
    struct XtfCase {
        const char* what;
        Bytes bytes;
        std::size_t records;
    };
    // In a packet the channel count is at byte 4, the byte count at 10 and a channel's sample
    // count at 42 of its own header. The 2-byte case claims 256 + 2 * 124 + 10 = 514 bytes: enough
    // for the 504 of one-byte samples, short of the 624 needed. In the case after it, 400 samples
    // of two bytes are 800, more than the whole packet.
    const XtfCase xtfCases[] = {
        {"file header cut", Bytes(one.begin(), one.begin() + 1000), 0},
        {"packet header cut", Bytes(one.begin(), one.begin() + 1024 + packet1 + 100), 1},
        {"byte count below 256", with(one, 1024 + packet1 + 10, 200), 1},
        {"packet past the buffer", with(one, 1024 + 10, 256 + 100001), 0},
        {"first channel past the packet", with(one, 1024 + 256 + 42, 5000), 0},
        // 2-byte samples: a byte count that passes the one-byte test but not two bytes.
        {"2-byte packet too small", with(two, 1024 + 10, static_cast<uint32_t>(256 + 2 * (64 + n) + 10)), 0},
        {"second channel larger than the packet", with(two, 1024 + 256 + 64 + 2 * n + 42, 400), 0},
        {"channel count past the packet", with(one, 1024 + 4, 0x0000FFFF), 0},
        {"last packet cut", Bytes(two.begin(), two.end() - 3), 3},
        {"whole", two, 4},
    };
    (void)packet2;
    // The reader gets this pointer without a length and relies on kBufferBytes being there. A
    // packet claiming more than that must be refused before it is read.
    std::vector<uint8_t> buffer(sonarlog::kBufferBytes);
    for (const XtfCase& c : xtfCases) {
        const QString path = Write("bad.xtf", c.bytes);
        platform::RandomAccessFile file;
        ASSERT_TRUE(file.Open(path.toStdString()));
        CKvrDataArray track;
        sonarlog::ReadXtfTrack(file, track, buffer.data());
        EXPECT_EQ(track.size(), c.records) << c.what;
        CKvrData fix;
        FirstFix({path}, fix);
    }
}

// A sounder lays its channel files out ahead with zeros: an all-zero record header is the end of
// the recorded data for every reader of channel files, whatever follows it (here a ping with a
// position), and no file cut short.
TEST_F(ChannelFiles, AnAllZeroHeaderEndsTheRecordedDataForEveryReader) {
    // The positions are 0, but frequency and sample count are set, so even the first ping, at time
    // 0, does not have an all-zero header.
    std::vector<SonPing> pings;
    for (int i = 0; i < 6; ++i) {
        SonPing p = Ping(455000, 0, 0, 40);
        p.timeMs = 100 * i;
        pings.push_back(p);
    }
    Bytes bytes = synthetic::SonFile(synthetic::kSon67, pings);
    // The stretch is a whole number of 67-byte headers. A reader that took them for pings without
    // samples would land exactly on the positioned ping and count 6 + 30 + 1 = 37.
    synthetic::Append(bytes, Bytes(67 * 30, 0));
    synthetic::Append(bytes, synthetic::SonFile(synthetic::kSon67,
                                                {Ping(455000, 1313000, 7792000, 40)}));
    const QString path = Write("Rec0002/B002.SON", bytes);
    Write("Rec0002/B003.SON", bytes);
    const std::string native = QFile::encodeName(path).toStdString();

    // Each entry runs one reader over the same file and returns its ping count, so a further
    // reader of channel files can be added here as one more entry.
    const struct {
        const char* reader;
        std::function<int()> pingsRead;
    } readers[] = {
        {"Flankview track",
         [&] {
             platform::RandomAccessFile file;
             EXPECT_TRUE(file.Open(native));
             CKvrDataArray track;
             const sonarlog::SonTrackResult r = sonarlog::ReadSonTrack(file, track);
             // Stopping at the zeros is a normal end; this flag would mark the file as cut short.
             EXPECT_FALSE(r.endsEarly);
             return int(track.size());
         }},
        {"sonar lab",
         [&] {
             CKelvorPCSonarLabDoc doc;
             // Set before the document is opened, so that anything said while opening reaches the
             // list that is checked to be empty at the end.
             doc.SetPrompts(&prompts);
             EXPECT_TRUE(doc.OnOpenDocument(path));
             CSonarLab lab;
             EXPECT_TRUE(lab.OpenSonarFile(path, false));
             return lab.m_pingCount;
         }},
        {"PV from the FV pair",
         [&] {
             platform::RandomAccessFile a, b;
             EXPECT_TRUE(a.Open(native));
             EXPECT_TRUE(b.Open(native));
             int pieces = 0; // a header and the samples per ping
             // The callback is called twice for each ping and returns true each time, so half the
             // number of calls is the number of pings.
             sonarlab::BuildPvFromFv(a, b, [&](const uint8_t*, size_t) { return ++pieces > 0; });
             return pieces / 2;
         }},
    };
    for (const auto& r : readers) {
        SCOPED_TRACE(r.reader);
        EXPECT_EQ(r.pingsRead(), 6);
    }
    // The first-fix scan finds no position in the recorded data.
    CKvrData fix;
    // The .DAT is written only here and leads to the B002.SON above. Its six pings have no
    // position, and the one behind the zeros must not be reached.
    EXPECT_FALSE(FirstFix({Write("Rec0002.DAT", Bytes(64, 0))}, fix));
    // Nothing was named as cut short or damaged.
    EXPECT_TRUE(prompts.Messages().empty());
}
