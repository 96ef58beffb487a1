/*
 * Writes small synthetic SON and XTF sonar recordings into a temporary folder and checks what a
 * CDataBase scan makes of them. Ping and Xtf describe single pings, SonFile and XtfFile turn them
 * into bytes, and AddScanFiles takes the files in the order given. The results are read from
 * m_fileList, m_editExtents and m_editCount, which run in step: entry i of the list owns box i.
 * Messages to the user are caught by ScriptedPrompts.
 */
#include "app/chart_index.h"
#include "byte_writers.h"
#include "engine/coordinates.h"
#include "platform/prompts.h"
#include "support/byte_helpers.h"
#include "support/temp_dir.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using synthetic::Bytes;
using synthetic::PutLE;
using synthetic::SonLayout;
using synthetic::SonPing;
using testsupport::TempDir;

// Compared with the prompt character for character, so the CR LF is part of what is tested.
const QString kWrongBeam = QStringLiteral(
    "Wrong beam!\r\nThis is not an FV beam. The FV beams are B002.SON and B003.SON.");

// The default frequency of 455000 passes as side-looking, as does 800000 further down, while
// 200000 brings the wrong beam message.
SonPing Ping(int32_t easting, int32_t northing, int32_t frequency = 455000, int samples = 120) {
    SonPing p;
    p.easting = easting;
    p.northing = northing;
    p.frequency = frequency;
    p.samples = Bytes(static_cast<std::size_t>(samples), 0x11);
    return p;
}

// The conversion takes northing before easting and fills ll with latitude first, the reverse of
// this function's own parameter order.
CKvrData LatLon(int32_t easting, int32_t northing) {
    double ll[2] = {0, 0};
    coords::ConvertMercatorLatLon(ll, &northing, &easting, 1);
    CKvrData p;
    p.lat = ll[0];
    p.lon = ll[1];
    return p;
}

//! One XTF sonar ping of `channels` channels of `samples` bytes each, the packet size as given
//! (-1: the true size), and a non-ping packet of `otherBytes` before it when nonzero.
struct Xtf {
    double lat = 58.1, lon = 11.2;
    float altitude = 4.5f;
    int channels = 2;
    uint32_t samples = 40;
    int64_t packetBytes = -1;
};

// Lays out a 1024-byte file header, the optional non-ping packet, then for each ping a 256-byte
// header and, per channel, a 64-byte header with its samples. The size at offset 10 covers the
// whole packet: with the defaults 256 + 2 * (64 + 40) = 464 bytes.
Bytes XtfFile(const std::vector<Xtf>& pings, uint32_t otherBytes = 0) {
    Bytes f(1024, 0xEE);
    if (otherBytes) {
        Bytes h(otherBytes, 0);
        h[2] = 3; // not a sonar ping
        PutLE<uint32_t>(h, 10, otherBytes);
        synthetic::Append(f, h);
    }
    for (const Xtf& p : pings) {
        Bytes h(256, 0);
        PutLE<uint16_t>(h, 4, static_cast<uint16_t>(p.channels));
        const uint32_t size = 256 + static_cast<uint32_t>(p.channels) * (64 + p.samples);
        // An overridden size changes this field alone; the channels that follow are still written
        // in full.
        PutLE<uint32_t>(h, 10, p.packetBytes >= 0 ? static_cast<uint32_t>(p.packetBytes) : size);
        PutLE<double>(h, 128, p.lat);
        PutLE<double>(h, 136, p.lon);
        PutLE<float>(h, 196, p.altitude);
        synthetic::Append(f, h);
        for (int c = 0; c < p.channels; ++c) {
            Bytes ch(64, 0);
            PutLE<uint32_t>(ch, 42, p.samples);
            synthetic::Append(f, ch);
            synthetic::Append(f, Bytes(p.samples, 0x22));
        }
    }
    return f;
}

struct ScanFixture : ::testing::Test {
    TempDir tmp;
    // Declared before db so that it is destroyed after it, as db is given a pointer to it.
    platform::ScriptedPrompts prompts;
    CDataBase db;

    void SetUp() override {
        db.SetPrompts(&prompts);
        db.m_isChartIndex = 0;
        // The scan saves its index to this path, so it has to be set before AddScanFiles.
        db.m_editPath = tmp.file("scan.fvi");
    }
    // The DAT file and the channel folder share a name: R1.DAT goes with R1/, which the test then
    // fills with B002 and B003 files.
    QString Recording(const QString& name) {
        EXPECT_TRUE(QDir(tmp.path()).mkpath(name));
        testsupport::WriteBytes(tmp.file(name + ".DAT"), synthetic::DatHeader(false, 0, 0, 1000));
        return tmp.file(name + ".DAT");
    }
    // A box keeps its south-west corner in lat and lon, its north edge in aux2 and its east edge
    // in aux1.
    void ExpectBox(int i, CKvrData sw, CKvrData ne, int attr, int quality) {
        const CKvrData& e = db.m_editExtents[i];
        EXPECT_DOUBLE_EQ(e.lat, sw.lat);
        EXPECT_DOUBLE_EQ(e.lon, sw.lon);
        EXPECT_DOUBLE_EQ(e.aux2, ne.lat);
        EXPECT_DOUBLE_EQ(e.aux1, ne.lon);
        EXPECT_EQ(e.attr, attr);
        EXPECT_EQ(e.quality, quality);
        EXPECT_DOUBLE_EQ(e.depth, 10.0);
    }
};

// A recording gives its two side-looking channels, each with its own box, in every header form;
// a record whose depth reads -1000 m counts but does not widen the box.
TEST_F(ScanFixture, ARecordingAddsBothSideLookingChannelsWithTheirOwnBoxes) {
    for (const SonLayout& layout : {synthetic::kSon67, synthetic::kSon72, synthetic::kSon152}) {
        SCOPED_TRACE(layout.length);
        // List, boxes and count are reset together, or entries of the previous layout would upset
        // the count and indexes checked below.
        db.m_fileList.clear();
        db.m_editExtents.RemoveAll();
        db.m_editCount = 0;
        const QString dat = Recording(QString("R%1").arg(layout.length));
        const QString folder = dat.left(dat.size() - 4);
        // Lies north-east of the other two pings, so using its position would move the ne corner.
        // Depth is in decimetres: -10000 is -1000 m.
        SonPing noDepth = Ping(1300500, 7800500);
        noDepth.depthDm = -10000;
        // Samples of 150000 bytes: more than the scratch buffer holds.
        testsupport::WriteBytes(
            folder + "/B002.SON",
            synthetic::SonFile(
                layout, {Ping(1300000, 7800100), Ping(1300200, 7800000, 455000, 150000), noDepth}));
        testsupport::WriteBytes(folder + "/b003.son",
                                synthetic::SonFile(layout, {Ping(1301000, 7801000, 800000)}));
        db.AddScanFiles({dat});
        ASSERT_EQ(db.m_editCount, 2);
        EXPECT_EQ(db.m_fileList, (QStringList{folder + "/B002.SON", folder + "/b003.son"}));
        // The first ping gives west and north, the second east and south, so neither is a corner
        // of this box by itself.
        const CKvrData sw = LatLon(1300000, 7800000), ne = LatLon(1300200, 7800100);
        ExpectBox(0, sw, ne, 1, 3);
        const CKvrData one = LatLon(1301000, 7801000);
        ExpectBox(1, one, one, 1, 1);
        // Written at once.
        CDataBase reread;
        reread.m_isChartIndex = 0;
        reread.m_editPath = db.m_editPath;
        ASSERT_TRUE(reread.LoadIndex());
        EXPECT_EQ(reread.m_fileList, db.m_fileList);
    }
    EXPECT_TRUE(prompts.Messages().empty());
}

// A channel laid out ahead with zeros ends where its recorded data ends: its box and count are
// those of its pings, and the zeros after them are no wrong beam.
TEST_F(ScanFixture, ZerosAfterTheLastPingEndTheChannel) {
    const QString padded = tmp.file("padded.son");
    Bytes bytes = synthetic::SonFile(synthetic::kSon67,
                                     {Ping(1300000, 7800100), Ping(1300200, 7800000)});
    synthetic::Append(bytes, Bytes(67 * 40, 0));
    testsupport::WriteBytes(padded, bytes);
    // A second file shows that the scan goes on after the padding; a wrong beam would have ended
    // the list before it.
    const QString after = tmp.file("after.son");
    testsupport::WriteBytes(after, synthetic::SonFile(synthetic::kSon67, {Ping(1300000, 7800000)}));

    db.AddScanFiles({padded, after});
    EXPECT_EQ(db.m_fileList, (QStringList{padded, after}));
    ASSERT_EQ(db.m_editCount, 2);
    ExpectBox(0, LatLon(1300000, 7800000), LatLon(1300200, 7800100), 1, 2);
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(ScanFixture, AShortChannelFileGivesUpTheRecordingAndAWrongBeamEndsTheList) {
    const QString dat = Recording("R1");
    testsupport::WriteBytes(tmp.file("R1/B002.SON"), Bytes(61, 0));
    testsupport::WriteBytes(tmp.file("R1/B003.SON"),
                            synthetic::SonFile(synthetic::kSon67, {Ping(1300000, 7800000)}));
    const QString good = tmp.file("good.son");
    testsupport::WriteBytes(good, synthetic::SonFile(synthetic::kSon67, {Ping(1300000, 7800000)}));
    const QString down = tmp.file("down.SON");
    testsupport::WriteBytes(
        down, synthetic::SonFile(synthetic::kSon67, {Ping(1300000, 7800000, 200000)}));
    const QString after = tmp.file("after.son");
    testsupport::WriteBytes(after, synthetic::SonFile(synthetic::kSon67, {Ping(1300000, 7800000)}));
    const QString mixed = tmp.file("mixed.Son");
    testsupport::WriteBytes(mixed, synthetic::SonFile(synthetic::kSon67, {Ping(1300000, 7800000)}));

    db.AddScanFiles({dat, mixed, tmp.file("missing.son"), good, down, after});
    EXPECT_EQ(db.m_fileList, QStringList{good}); // the recording's B003.SON was not read
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].text, kWrongBeam);
}

TEST_F(ScanFixture, XtfPingsGiveABoxUnlessThePacketIsShorterThanItsChannels) {
    const QString ok = tmp.file("ok.xtf");
    Xtf a, b, none;
    a.lat = 58.0;
    a.lon = 11.5;
    b.lat = 58.2;
    b.lon = 11.1;
    b.samples = 120000; // passed over beyond the scratch buffer
    // This ping must stay out of the box: its latitude of 10.0 would pull the south edge down from
    // 58.0.
    none.altitude = -1000.0f;
    none.lat = 10.0;
    testsupport::WriteBytes(ok, XtfFile({a, b, none}, 300));
    Xtf wide;
    // That is 463 bytes, one less than needed. The good ping behind it does not save the file.
    wide.packetBytes = 256 + 2 * (64 + 40) - 1; // samples of 16 bits: the packet is too short
    const QString shortPing = tmp.file("short.XTF");
    testsupport::WriteBytes(shortPing, XtfFile({wide, a}));
    const QString cut = tmp.file("cut.xtf");
    Bytes cutBytes = XtfFile({a, b});
    // The cut ping drops out but the file stays listed, so its box is the single point of a.
    cutBytes.pop_back(); // the last ping's samples end early
    testsupport::WriteBytes(cut, cutBytes);

    db.AddScanFiles({ok, shortPing, cut});
    ASSERT_EQ(db.m_fileList, (QStringList{ok, cut}));
    CKvrData sw, ne;
    sw.lat = 58.0;
    sw.lon = 11.1;
    ne.lat = 58.2;
    ne.lon = 11.5;
    // For XTF, quality is 10 whether three pings or one were complete, so it is no ping count as
    // it is for SON.
    ExpectBox(0, sw, ne, 0, 10);
    CKvrData only;
    only.lat = 58.0;
    only.lon = 11.5;
    ExpectBox(1, only, only, 0, 10);
}

TEST_F(ScanFixture, CollectsOnlySideLookingChannelsAndXtfFilesInOneLetterCase) {
    ASSERT_TRUE(QDir(tmp.path()).mkpath("Rec/R1"));
    const QString f = tmp.path() + "/Rec";
    for (const char* name : {"R1/B002.SON", "R1/b003.son", "R1/b002.SON", "R1/B003.son",
                             "R1/B001.SON", "x.xtf", "y.XTF", "z.Xtf", "listed.xtf"})
        testsupport::WriteBytes(f + "/" + name, Bytes(1, 0));
    // The disk has listed.xtf, so the check against the list has to ignore letter case, unlike the
    // one in AddFileToIndex.
    db.m_fileList = QStringList{f + "/LISTED.XTF"};
    QStringList out;
    db.CollectNewScanFiles(out, f + "/");
    out.sort();
    EXPECT_EQ(out,
              (QStringList{f + "/R1/B002.SON", f + "/R1/b003.son", f + "/x.xtf", f + "/y.XTF"}));
}

} // namespace
