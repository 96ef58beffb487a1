/*
 * Writes small header files into a temporary directory and checks what CRecordingHeader makes of
 * them: the fields in native byte order, the verdict on length and year, the speed of sound, and
 * the path of the header that belongs to a channel file. The year check depends on the local time
 * zone, so the fixture pins TZ to UTC, and every change of TZ is followed by tzset().
 */
#include "acquire/recording_header.h"
#include "import_fixtures.h"
#include "platform/env_guard.h"
#include "support/temp_dir.h"

#include <QDir>
#include <ctime>
#include <gtest/gtest.h>

namespace {

using importtest::DatHeader;
using testsupport::WriteBytes;

constexpr uint32_t k2015 = 1420070400; // 2015-01-01 00:00 UTC
constexpr uint32_t k1995 = 788918400;  // 1995-01-01 00:00 UTC

class RecordingHeaderTest : public ::testing::Test {
protected:
    void SetUp() override { tzset(); }
    // Guards made inside a test body are already gone here, so the C library reads TZ afresh after
    // them.
    void TearDown() override { tzset(); }

    bool ReadHeader(const testsupport::Bytes& bytes) {
        const QString path = m_dir.file("R00001.DAT");
        WriteBytes(path, bytes);
        return m_header.Read(path);
    }

    testsupport::EnvGuard m_tz{"TZ", "UTC"};
    testsupport::TempDir m_dir;
    CRecordingHeader m_header;
};

TEST_F(RecordingHeaderTest, BigEndianPlausibilityOfLengthAndYear) {
    struct Case {
        uint32_t start, lengthMs;
        bool ok;
    };
    const Case cases[] = {
        {k2015, 36059000, true},   // 600 minutes after integer division
        {k2015, 36060000, false},  // 601 minutes
        {k1995, 1000, false},      // before 2000
        {946684800, 1000, true},   // 2000-01-01 00:00 in this time zone
        {0x90000000u, 1000, true}, // an unsigned start time past 2038
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ReadHeader(DatHeader(false, 0, c.start, c.lengthMs)), c.ok)
            << c.start << " " << c.lengthMs;
        EXPECT_EQ(m_header.m_valid, c.ok ? 1 : 0);
        EXPECT_EQ(m_header.m_ok, c.ok ? 1 : 0);
        // A refused header has still been read: start, length and the other fields are filled in,
        // and only m_valid and m_ok tell the difference.
        EXPECT_EQ(m_header.m_read, 1);
        EXPECT_EQ(m_header.m_startTime, static_cast<int64_t>(c.start));
        EXPECT_EQ(m_header.LengthMs(), c.lengthMs);
        EXPECT_EQ(m_header.Field16(18), 0x0102); // 16-bit fields turned to native order too
    }
}

TEST_F(RecordingHeaderTest, TheYearIsTakenInLocalTime) {
    testsupport::EnvGuard tz("TZ", "UTC-2");
    tzset();
    // 1999-12-31 23:00 UTC is already 2000 two hours east of Greenwich.
    EXPECT_TRUE(ReadHeader(DatHeader(false, 0, 946681200, 1000)));
    // POSIX zone strings count westwards, so "UTC+2" lies two hours west. The same instant is
    // 21:00 on 31 December 1999 there, and the year check refuses it.
    testsupport::EnvGuard west("TZ", "UTC+2");
    tzset();
    EXPECT_FALSE(ReadHeader(DatHeader(false, 0, 946681200, 1000)));
}

TEST_F(RecordingHeaderTest, LittleEndianSkipsTheChecksAndWaterTypeGivesTheSpeedOfSound) {
    // Both values would fail in a big-endian header: the year is 1995, and 99999999 ms is 1666
    // minutes.
    ASSERT_TRUE(ReadHeader(DatHeader(true, 0, k1995, 99999999)));
    EXPECT_EQ(m_header.m_startTime, k1995);
    EXPECT_EQ(m_header.m_speedOfSound, 1500.0);
    ASSERT_TRUE(ReadHeader(DatHeader(true, 1, k2015, 0)));
    EXPECT_EQ(m_header.m_speedOfSound, 1463.0);
    // The water type counts the other way round in big-endian headers: 0 gives 1463 and 1 gives
    // 1500.
    ASSERT_TRUE(ReadHeader(DatHeader(false, 0, k2015, 0)));
    EXPECT_EQ(m_header.m_speedOfSound, 1463.0);
    ASSERT_TRUE(ReadHeader(DatHeader(false, 1, k2015, 0)));
    EXPECT_EQ(m_header.m_speedOfSound, 1500.0);

    m_header.Clear();
    EXPECT_EQ(m_header.m_startTime, 0);
    EXPECT_EQ(m_header.m_ok + m_header.m_valid + m_header.m_read, 0);
}

TEST_F(RecordingHeaderTest, AChannelPathReadsTheDatBesideItsFolderIgnoringCase) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("R00007"));
    WriteBytes(m_dir.file("r00007.dat"), DatHeader(true, 1, k2015, 0));
    const QString channel = m_dir.file("R00007/B001.SON");
    // The folder's name becomes the file's name: R00007/B001.SON leads to R00007.DAT beside the
    // folder, found here in lower case.
    EXPECT_EQ(CRecordingHeader::HeaderFileFor(channel), m_dir.file("r00007.dat"));
    EXPECT_TRUE(m_header.Read(channel));
    EXPECT_EQ(m_header.m_startTime, k2015);
    EXPECT_TRUE(m_header.Read(m_dir.file("r00007.dat")));

    CRecordingHeader missing;
    EXPECT_FALSE(missing.Read(m_dir.file("R00008/B001.son")));
    EXPECT_EQ(missing.m_read, 0);
    m_header.Reset();
    EXPECT_FALSE(ReadHeader(testsupport::Bytes(63, 0xC3))); // short file
    EXPECT_EQ(m_header.m_ok + m_header.m_read, 0);
}

} // namespace
