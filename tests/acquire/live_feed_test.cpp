// A serial feed as a GPS and a sounder send it over one line, through the reader's framer and
// sentence handling into the chart view's live handlers, and the chart saved to disk: a fix every
// 200 ms, a depth every second, noise after some line ends, and now and then a burst (seconds of
// sentences read at once, before the user-interface thread gets its turn).
#include "acquire/live_fix.h"
#include "acquire/nmea_com_set.h"
#include "acquire/nmea_framer.h"
#include "app/chart_data_file.h"
#include "app/registered_messages.h"
#include "app/view_document.h"
#include "byte_writers.h"
#include "support/message_recorder.h"
#include "view/chart_view_fixture.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace {

constexpr uint32_t kStart = 100000;    // tick of the first fix
constexpr double kNorthSpeed = 2.0;    // m/s
constexpr double kMetresPerMinute = 1852.0;

//! The boat's latitude (minutes past 57°N) `ms` after the first fix.
double MinutesAt(double ms) {
    return kNorthSpeed * ms / 1000.0 / kMetresPerMinute;
}

//! One sentence of the script: its bytes (noise after the line end included) and when it was
//! sent, in ms after the first fix.
struct Sent {
    int at;
    std::string bytes;
};

class LiveFeedTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        WriteSetting("InternalMapSizeCBox", 0);
        WriteSetting("Automation", 0);
        view = MakeView();
        view->m_runMapJobHook = [](int) {};
        m_doc.AddView(view.get());
        Context().m_chartDoc = &m_doc;
        view->m_logging = 1;
        view->m_metricDepth = 1;
        CNMEAComSet& link = view->m_nmeaComSet;
        link.m_gpsSent = QStringLiteral("INGGA");
        link.m_sounderSent = QStringLiteral("SDDPT");
        link.RefreshReaderConfig();
        view->AttachLiveLink(&frame, nullptr);
        // The main frame relays the link's messages to the chart view.
        frame.onMessage = [this](const testsupport::Message& m) {
            view->OnRegisteredMessage(m.message, m.wParam, m.lParam);
        };
    }
    void TearDown() override {
        view.reset();
        ChartViewTest::TearDown();
    }

    //! Bytes that are no sentence: no "$", and not ending in a line end.
    std::string Noise() {
        static const char kBytes[] = "xyz09#*,.\r\n\x01\x7f\xe4 ";
        std::string out;
        const int n = 1 + static_cast<int>(Next() % 12);
        for (int i = 0; i < n; ++i) out.push_back(kBytes[Next() % (sizeof kBytes - 1)]);
        return out + "~";
    }
    uint32_t Next() {
        m_random = m_random * 1664525u + 1013904223u;
        return m_random >> 8;
    }

    //! What the reader does with bytes that arrived at `tick`: reads of up to 40 bytes, then the
    //! read that brings nothing.
    void Read(const std::string& bytes, uint32_t tick) {
        std::vector<std::string> sentences;
        for (size_t at = 0; at < bytes.size(); at += CNMEAComSet::kReadChunk)
            m_framer.Feed(std::string_view(bytes).substr(at, CNMEAComSet::kReadChunk), sentences);
        m_framer.Feed({}, sentences);
        for (const std::string& s : sentences) view->m_nmeaComSet.HandleSentence(0, s, tick, m_hdt);
    }

    CKelvorPCDoc m_doc;
    testsupport::MessageRecorder frame;
    std::unique_ptr<CKelvorPCView> view;
    NmeaFramer m_framer;
    int m_hdt = 0;
    uint32_t m_random = 12345;
};

} // namespace

TEST_F(LiveFeedTest, EveryDepthSentenceBecomesOneSoundingInTheSavedChart) {
    // A minute of sentences: fixes at 5 Hz, depths at 1 Hz between them, each depth its own value.
    std::vector<Sent> script;
    std::vector<double> depthsSent;
    for (int ms = 0; ms <= 60000; ms += 100) {
        if (ms % 200 == 0) {
            char body[96];
            std::snprintf(body, sizeof body,
                          "GPGGA,120000,57%07.4f,N,01100.0000,E,1,08,0.9,10.0,M,0.0,M,,",
                          MinutesAt(ms));
            script.push_back({ms, synthetic::NmeaSentence(body)});
        } else if (ms % 1000 == 500 && ms < 60000) {
            const double depth = 3.0 + 0.01 * static_cast<double>(depthsSent.size());
            depthsSent.push_back(depth);
            char body[32];
            std::snprintf(body, sizeof body, "SDDPT,%.2f,0.0", depth);
            script.push_back({ms, synthetic::NmeaSentence(body)});
        } else {
            continue;
        }
        if (script.size() % 3 == 0) script.back().bytes += Noise();
    }

    // Seconds 3 to 5 of every ten arrive at once at the end of the burst; the handlers run after.
    for (size_t i = 0; i < script.size();) {
        const int at = script[i].at;
        const bool burst = at % 10000 >= 3000 && at % 10000 < 5000;
        if (!burst) {
            Read(script[i].bytes, kStart + static_cast<uint32_t>(at));
            QCoreApplication::processEvents();
            ++i;
            continue;
        }
        std::string bytes;
        int last = at;
        for (; i < script.size() && script[i].at % 10000 >= 3000 && script[i].at % 10000 < 5000;
             ++i) {
            bytes += script[i].bytes;
            last = script[i].at;
        }
        Read(bytes, kStart + static_cast<uint32_t>(last));
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();

    const QString path = m_dir.file(QStringLiteral("live.mvd"));
    ASSERT_TRUE(m_doc.OnSaveDocument(path));
    CBvDataHeader header;
    CBvDataArray saved;
    ASSERT_EQ(ReadChartDataFile(path, header, saved), ChartFileRead::kRead);

    std::map<long, int> perDepth;
    for (int i = 0; i < saved.GetSize(); ++i) {
        const CBvData& s = saved[i];
        ++perDepth[std::lround(s.depth * 100.0)];
        // Placed where the boat was at the sample's tick, within a few metres.
        const double truth = 57.0 + MinutesAt(static_cast<uint32_t>(s.attr) - kStart) / 60.0;
        EXPECT_NEAR(s.lat, truth, 4.0 / 111120.0) << "sounding " << i << " depth " << s.depth;
        EXPECT_NEAR(s.lon, 11.0, 1e-6) << "sounding " << i;
    }
    EXPECT_EQ(saved.GetSize(), static_cast<int>(depthsSent.size()));
    for (double d : depthsSent)
        EXPECT_EQ(perDepth[std::lround(d * 100.0)], 1) << "depth " << d;
}

namespace {

//! A backlog (a Bluetooth GPS, a busy machine, a laptop resumed): every second the sentences of
//! the second before arrive at once, each in a read of its own 3 ms after the one before.
struct BurstCase {
    const char* what;
    int latencyMs;
    bool utcTimes;      //!< the fixes carry their UTC time to the hundredth of a second
    double toleranceM;  //!< how far a sounding may lie from where the boat was
};

class LiveFeedBurstTest : public LiveFeedTest, public ::testing::WithParamInterface<BurstCase> {};

constexpr double kBurstSpeed = 3.0; // m/s, due north

double BurstLatitudeAt(double ms) {
    return 57.0 + kBurstSpeed * ms / 1000.0 / kMetresPerMinute / 60.0;
}

} // namespace

TEST_P(LiveFeedBurstTest, FixesInBurstsGiveTheBoatsSpeedAndEachSoundingItsPlace) {
    const BurstCase& c = GetParam();
    view->m_genSet.m_latency = c.latencyMs;
    view->m_genSet.m_unitsSpeed = 0; // knots
    // A fix every 200 ms, a depth every 500 ms between two fixes, each depth its own value.
    std::vector<Sent> script;
    std::vector<int> depthSentAt;
    for (int ms = 0; ms <= 61000; ms += 50) {
        if (ms % 200 == 0) {
            char stamp[16] = "";
            if (c.utcTimes)
                std::snprintf(stamp, sizeof stamp, "12%02d%02d.%02d", ms / 60000,
                              ms / 1000 % 60, ms % 1000 / 10);
            const double minutes = (BurstLatitudeAt(ms) - 57.0) * 60.0;
            char body[112];
            std::snprintf(body, sizeof body,
                          "GPGGA,%s,57%09.6f,N,01100.000000,E,1,08,0.9,10.0,M,0.0,M,,", stamp,
                          minutes);
            script.push_back({ms, synthetic::NmeaSentence(body)});
        } else if (ms % 500 == 250 && ms < 60000) {
            char body[32];
            std::snprintf(body, sizeof body, "SDDPT,%.2f,0.0", 3.0 + 0.01 * depthSentAt.size());
            depthSentAt.push_back(ms);
            script.push_back({ms, synthetic::NmeaSentence(body)});
        }
    }
    size_t next = 0;
    for (int second = 0; next < script.size(); ++second) {
        uint32_t tick = kStart + 1000u * static_cast<uint32_t>(second + 1);
        for (; next < script.size() && script[next].at < 1000 * (second + 1); ++next, tick += 3)
            Read(script[next].bytes, tick);
        QCoreApplication::processEvents();
        // The read-out never shows a speed the boat does not make.
        const QString speed = view->m_readoutTexts[5];
        if (!speed.isEmpty()) {
            const double shown = speed.left(speed.size() - 2).toDouble(); // "%.1fkt"
            EXPECT_LE(shown, kBurstSpeed * 1.9438 * 1.1) << "second " << second;
        }
    }
    QCoreApplication::processEvents();
    if (c.utcTimes) {
        EXPECT_EQ(view->m_readoutTexts[5], live::SpeedText(kBurstSpeed, 0));
    }

    const QString path = m_dir.file(QStringLiteral("bursts.mvd"));
    ASSERT_TRUE(m_doc.OnSaveDocument(path));
    CBvDataHeader header;
    CBvDataArray saved;
    ASSERT_EQ(ReadChartDataFile(path, header, saved), ChartFileRead::kRead);
    ASSERT_EQ(saved.GetSize(), static_cast<int>(depthSentAt.size()));
    for (int i = 0; i < saved.GetSize(); ++i) {
        const CBvData& s = saved[i];
        const long index = std::lround((s.depth - 3.0) * 100.0);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, static_cast<long>(depthSentAt.size()));
        // Where the boat was when the sounder measured: the latency before the depth was sent.
        const double truth = BurstLatitudeAt(depthSentAt[index] - c.latencyMs);
        EXPECT_NEAR((s.lat - truth) * 60.0 * kMetresPerMinute, 0.0, c.toleranceM)
            << "sounding " << i << " depth " << s.depth;
        EXPECT_NEAR(s.lon, 11.0, 1e-7) << "sounding " << i;
        // A speed the boat makes, stored with every sounding.
        EXPECT_LE(std::hypot(s.velEast, s.velNorth), kBurstSpeed * 1.1) << "sounding " << i;
        if (c.utcTimes) {
            EXPECT_NEAR(s.velNorth, kBurstSpeed, 0.05) << "sounding " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Backlog, LiveFeedBurstTest,
    ::testing::Values(BurstCase{"UtcNoLatency", 0, true, 1.0},
                      BurstCase{"UtcLatency200", 200, true, 1.0},
                      // Without times the ticks of a backlog cannot tell when a depth was
                      // taken between the fixes of its second: the order of the stream places it.
                      BurstCase{"NoUtcLatency200", 200, false, 3.0}),
    [](const ::testing::TestParamInfo<BurstCase>& info) { return std::string(info.param.what); });

// A receiver that sends five fixes a second but stamps them to the whole second: the fixes of
// one second carry one time, so that time cannot tell how far apart two fixes were taken, and
// the steady reads can. Every stored velocity is the boat's, also of a depth placed by the first
// fix of a new second.
TEST_F(LiveFeedTest, FixesStampedToTheWholeSecondAtFiveASecondKeepTheBoatsSpeed) {
    view->m_genSet.m_latency = 0;
    std::vector<double> depthsSent;
    for (int ms = 0; ms <= 30000; ms += 100) {
        const uint32_t tick = kStart + static_cast<uint32_t>(ms);
        if (ms % 200 == 0) {
            char body[112];
            std::snprintf(body, sizeof body,
                          "GPGGA,1200%02d,57%09.6f,N,01100.000000,E,1,08,0.9,10.0,M,0.0,M,,",
                          ms / 1000, MinutesAt(ms));
            Read(synthetic::NmeaSentence(body), tick);
        } else if (ms % 1000 == 900 && ms < 30000) {
            char body[32];
            std::snprintf(body, sizeof body, "SDDPT,%.2f,0.0", 3.0 + 0.01 * depthsSent.size());
            depthsSent.push_back(3.0 + 0.01 * depthsSent.size());
            Read(synthetic::NmeaSentence(body), tick);
        }
        QCoreApplication::processEvents();
    }
    const QString path = m_dir.file(QStringLiteral("whole-seconds.mvd"));
    ASSERT_TRUE(m_doc.OnSaveDocument(path));
    CBvDataHeader header;
    CBvDataArray saved;
    ASSERT_EQ(ReadChartDataFile(path, header, saved), ChartFileRead::kRead);
    ASSERT_EQ(saved.GetSize(), static_cast<int>(depthsSent.size()));
    for (int i = 0; i < saved.GetSize(); ++i)
        EXPECT_NEAR(saved[i].velNorth, kNorthSpeed, 0.05) << "sounding " << i;
}
