#include "acquire/enet_sonar_buffer.h"

#include "support/sonar_datagrams.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

using testsupport::SonarDatagrams;
using testsupport::SonarPing;

namespace {

bool Give(CEnetSonarBuffer& b, const std::vector<uint8_t>& datagram, float substitute = 0.0f) {
    std::memcpy(b.DatagramArea(), datagram.data(), datagram.size());
    return b.AddDatagram(static_cast<int>(datagram.size()), substitute);
}

//! Gives every part; true when the last completed the ping.
bool GiveAll(CEnetSonarBuffer& b, const SonarPing& ping, float substitute = 0.0f) {
    bool done = false;
    for (const auto& d : SonarDatagrams(ping)) done = Give(b, d, substitute);
    return done;
}

int32_t EnetSonarBufferLe32(const uint8_t* p) {
    return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
}

float LeFloat(const uint8_t* p) {
    const int32_t bits = EnetSonarBufferLe32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

//! The frame types FeedBytes reports for n new bytes, calling again with 0 until -1.
std::vector<int> Drain(CEnetSonarBuffer& b, int n) {
    std::vector<int> types;
    for (int t = b.FeedBytes(n); t != -1; t = b.FeedBytes(0)) types.push_back(t);
    return types;
}

class SonarBufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        buffer = std::make_unique<CEnetSonarBuffer>();
        buffer->Reset(0, 0);
    }
    std::unique_ptr<CEnetSonarBuffer> buffer;
};

} // namespace

TEST_F(SonarBufferTest, OnePartPingMakesAFrameOfItsSamplesAndTrailer) {
    SonarPing ping;
    ping.c = 600;
    ASSERT_TRUE(GiveAll(*buffer, ping));
    ASSERT_EQ(buffer->FrameLength(), 686);
    const uint8_t* f = buffer->Data();
    EXPECT_EQ(f[0], 1);
    EXPECT_EQ(f[1], 1);
    for (int i = 2; i < 10; ++i) EXPECT_EQ(f[i], 0xFF);
    for (int i = 10; i < 18; ++i) EXPECT_EQ(f[i], 0x00);
    for (int i = 18; i < 26; ++i) EXPECT_EQ(f[i], 0xFF);
    EXPECT_EQ(f[30], 1);
    EXPECT_EQ(EnetSonarBufferLe32(f + 34), 600);
    // Samples are the datagram's bytes 288..887.
    const auto datagram = SonarDatagrams(ping)[0];
    EXPECT_EQ(std::memcmp(f + 38, datagram.data() + 288, 600), 0);
    EXPECT_FLOAT_EQ(LeFloat(f + 660), 4.5f);
    EXPECT_EQ(EnetSonarBufferLe32(f + 671), 0x1234);
    EXPECT_EQ(EnetSonarBufferLe32(f + 675), 987654);

    EXPECT_EQ(Drain(*buffer, 686), std::vector<int>{1});
    EXPECT_FLOAT_EQ(buffer->m_frameDepth, 4.5f);
    EXPECT_EQ(buffer->m_frameTimeStamp, 987654);
    EXPECT_EQ(buffer->m_mark, 25);
    EXPECT_EQ(buffer->m_goodFrames, 1);
    EXPECT_EQ(buffer->m_syncs, 1);
}

TEST_F(SonarBufferTest, ThreePartPingIsJoinedInOrder) {
    SonarPing ping;
    ping.c = 2500;
    const auto parts = SonarDatagrams(ping);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_FALSE(Give(*buffer, parts[0]));
    EXPECT_FALSE(Give(*buffer, parts[1]));
    EXPECT_TRUE(Give(*buffer, parts[2]));
    EXPECT_EQ(buffer->m_lastPartLength, 724);
    const uint8_t* f = buffer->Data();
    for (int i = 0; i < 2500; ++i) ASSERT_EQ(f[38 + i], SonarPing::Sample(i)) << i;
    EXPECT_EQ(EnetSonarBufferLe32(f + 2500 + 75), 987654);
    EXPECT_EQ(Drain(*buffer, buffer->FrameLength()), std::vector<int>{1});
}

TEST_F(SonarBufferTest, MissingReorderedAndMisfitPartsDropThePing) {
    SonarPing ping;
    ping.c = 2500;
    auto parts = SonarDatagrams(ping);
    // Part 1 lost: part 2 arrives while 1 is expected.
    EXPECT_FALSE(Give(*buffer, parts[0]));
    EXPECT_FALSE(Give(*buffer, parts[2]));
    EXPECT_EQ(buffer->m_expectedPart, 0);
    EXPECT_EQ(buffer->m_droppedPings, 1);

    // Wrong size.
    std::vector<uint8_t> shortOne(parts[0].begin(), parts[0].begin() + 1000);
    EXPECT_FALSE(Give(*buffer, shortOne));

    // A part count that does not fit c: c = 600 announcing 200 parts, c = 2500 announcing 2
    // (its last part would land past the frame), and a one-part c = 2500.
    for (int announced : {200, 2, 1}) {
        SonarPing bad = ping;
        bad.c = announced == 200 ? 600 : 2500;
        bad.parts = announced;
        bool completed = false;
        for (const auto& d : SonarDatagrams(bad)) completed |= Give(*buffer, d);
        EXPECT_FALSE(completed) << announced;
        EXPECT_EQ(buffer->m_expectedPart, 0) << announced;
    }
    // A crafted middle part of a ping in progress cannot reach past it either: the part index
    // is checked before anything is copied.
    auto crafted = parts[1];
    crafted[4] = 250;
    EXPECT_FALSE(Give(*buffer, parts[0]));
    EXPECT_FALSE(Give(*buffer, crafted));

    // The next whole ping goes through.
    EXPECT_TRUE(GiveAll(*buffer, ping));
}

TEST_F(SonarBufferTest, FrameSearchRejectsBadHeadersAndFindsTheNext) {
    SonarPing bad;
    bad.c = 600;
    bad.type = 4;
    ASSERT_TRUE(GiveAll(*buffer, bad));
    EXPECT_TRUE(Drain(*buffer, buffer->FrameLength()).empty());
    EXPECT_EQ(buffer->m_badFrames, 1);

    SonarPing tiny;
    tiny.c = 100;
    ASSERT_TRUE(GiveAll(*buffer, tiny));
    EXPECT_TRUE(Drain(*buffer, buffer->FrameLength()).empty());
    EXPECT_EQ(buffer->m_badFrames, 2);

    // Two good frames fed at once are both reported, in order.
    SonarPing a, b;
    a.type = 2;
    b.type = 3;
    ASSERT_TRUE(GiveAll(*buffer, a));
    const int first = buffer->FrameLength();
    buffer->m_fill += first; // the frame stays; the next is written behind it
    ASSERT_TRUE(GiveAll(*buffer, b));
    buffer->m_fill -= first;
    EXPECT_EQ(Drain(*buffer, first + buffer->FrameLength()), (std::vector<int>{2, 3}));
}

TEST_F(SonarBufferTest, FvPingsTakeASubstituteDepthAndThe360Angle) {
    buffer->Reset(1, 1);
    SonarPing ping;
    ping.depth = 0.05f;
    ping.angleRaw = 400; // a quarter turn
    ASSERT_TRUE(GiveAll(*buffer, ping, 7.25f));
    EXPECT_FLOAT_EQ(LeFloat(buffer->Data() + ping.c + 60), 7.25f);
    EXPECT_FLOAT_EQ(buffer->m_angle360, 180.0f);

    // The 2D buffer keeps the sonar's own value.
    buffer->Reset(0, 0);
    ASSERT_TRUE(GiveAll(*buffer, ping, 7.25f));
    EXPECT_FLOAT_EQ(LeFloat(buffer->Data() + ping.c + 60), 0.05f);
}

TEST_F(SonarBufferTest, TheAreaStartsAgainWhenAPingWouldNotFit) {
    buffer->m_fill = CEnetSonarBuffer::kDataSize - 500;
    SonarPing ping;
    ASSERT_TRUE(GiveAll(*buffer, ping));
    EXPECT_EQ(buffer->m_fill, 0);
    EXPECT_EQ(Drain(*buffer, buffer->FrameLength()), std::vector<int>{1});

    // Bytes announced beyond the area or the feed limit empty it instead of walking past it.
    EXPECT_EQ(buffer->FeedBytes(CEnetSonarBuffer::kMaxFeed + 1), -1);
    EXPECT_EQ(buffer->m_fill, 0);
    buffer->m_fill = CEnetSonarBuffer::kDataSize - 10;
    EXPECT_EQ(buffer->FeedBytes(20), -1);
    EXPECT_EQ(buffer->m_fill, 0);
}
