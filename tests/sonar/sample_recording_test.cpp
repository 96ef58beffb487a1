// The shipped sample recording (data/samples/synthetic-lake-sonar.DAT) as the program reads it:
// the survey tool writes it byte for byte, the sonar lab finds its bottom along the run in the
// down-looking channel, and drawing its side-looking channels into the mosaic shows every
// object beside the run as a strong echo with its acoustic shadow behind it.
#include "platform/clock.h"
#include "platform/profile.h"
#include "sample_recording.h"
#include "sonar/side_scan.h"
#include "sonar/sonar_lab.h"
#include "support/temp_dir.h"
#include "synthetic_survey.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

const QString kShipped = QStringLiteral(MAREVO_SOURCE_DIR "/data/samples/synthetic-lake-sonar");

QByteArray Contents(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

const char* const kChannels[] = {"B001.SON", "B002.SON", "B003.SON"};

} // namespace

TEST(SampleRecording, TheSurveyToolWritesTheShippedFilesByteForByte) {
    testsupport::TempDir dir;
    QString error;
    ASSERT_TRUE(synthetic::WriteSampleRecording(dir.file("made.DAT"), &error))
        << error.toStdString();
    const QByteArray header = Contents(kShipped + QStringLiteral(".DAT"));
    ASSERT_EQ(header.size(), 64);
    EXPECT_TRUE(Contents(dir.file("made.DAT")) == header);
    EXPECT_EQ(QDir(kShipped).entryList(QDir::Files),
              QStringList({QStringLiteral("B001.SON"), QStringLiteral("B002.SON"),
                           QStringLiteral("B003.SON")}));
    for (const char* name : kChannels) {
        SCOPED_TRACE(name);
        const QByteArray shipped = Contents(kShipped + QLatin1Char('/') + QLatin1String(name));
        ASSERT_FALSE(shipped.isEmpty());
        EXPECT_TRUE(Contents(dir.file(QStringLiteral("made/") + QLatin1String(name))) == shipped);
    }
}

TEST(SampleRecording, TheSonarLabFindsTheBottomAlongTheRunAcrossTheDropOff) {
    testsupport::TempDir dir;
    platform::Profile profile(dir.file("p.ini"));
    platform::ManualClock clock;
    CSonarLab lab(&profile, &clock);
    ASSERT_TRUE(lab.OpenSonarFile(kShipped + QStringLiteral("/B001.SON"), true));
    lab.InitAfterOpen(nullptr, nullptr);
    EXPECT_EQ(lab.m_frequencyKHz, 200);
    EXPECT_EQ(lab.m_lowFrequency, 1);
    EXPECT_EQ(lab.m_hasTrack, 1);

    const std::vector<synthetic::RecordingPing> run = synthetic::SampleRecordingTrack(synthetic::kSampleDownIntervalMs);
    ASSERT_EQ(lab.m_pingCount, static_cast<int>(run.size()));
    double deepest = 0.0, shallowest = 100.0;
    for (int i = 0; i < lab.m_pingCount; ++i) {
        EXPECT_NEAR(lab.m_pings[i].depth, run[std::size_t(i)].depth, 0.051) << i;
        EXPECT_NEAR(lab.m_pings[i].lat, run[std::size_t(i)].lat, 1e-9) << i;
        deepest = std::max(deepest, lab.m_pings[i].depth);
        shallowest = std::min(shallowest, lab.m_pings[i].depth);
    }
    EXPECT_GT(deepest, 6.5); // from the basin
    EXPECT_LT(shallowest, 2.0); // onto the shelf

    // The bottom detector finds the bottom in the echoes, whatever the header says.
    for (int i = 0; i < lab.m_pingCount; ++i) lab.m_pings[i].aux1 = 0.0;
    lab.RefineDepthByDetector(true, false);
    int close = 0;
    double worst = 0.0;
    for (int i = 0; i < lab.m_pingCount; ++i) {
        const double miss = std::fabs(lab.m_pings[i].aux1 - run[std::size_t(i)].depth);
        close += miss <= 0.04 * run[std::size_t(i)].depth + 0.05;
        worst = std::max(worst, miss);
    }
    EXPECT_GE(close, lab.m_pingCount * 97 / 100);
    EXPECT_LT(worst, 0.8);

    // Over the rock under the run the bottom comes up.
    const synthetic::BottomObject& rock = synthetic::SampleObjects()[1];
    std::size_t over = 0;
    for (std::size_t i = 0; i < run.size(); ++i)
        if (std::hypot(run[i].east - rock.east, run[i].north - rock.north) <
            std::hypot(run[over].east - rock.east, run[over].north - rock.north))
            over = i;
    const synthetic::SyntheticLake lake = synthetic::LakeFor(synthetic::SampleSurvey());
    EXPECT_LT(lab.m_pings[int(over)].aux1, lake.DepthAtLocal(run[over].east, run[over].north) - 0.4);

    // The side-looking channels open in the lab too, a ping for each of the mosaic's.
    for (const char* name : {"B002.SON", "B003.SON"}) {
        SCOPED_TRACE(name);
        CSonarLab side(&profile, &clock);
        ASSERT_TRUE(side.OpenSonarFile(kShipped + QLatin1Char('/') + QLatin1String(name), true));
        side.InitAfterOpen(nullptr, nullptr);
        EXPECT_EQ(side.m_frequencyKHz, 455);
        EXPECT_EQ(side.m_lowFrequency, 0);
        EXPECT_EQ(side.m_hasFvPair, 1);
        EXPECT_EQ(side.m_pingCount,
                  int(synthetic::SampleRecordingTrack(synthetic::kSampleSideIntervalMs).size()));
    }
}

namespace {

struct Mosaic {
    static constexpr int kGrid = 201; // metres
    static constexpr int kFactor = 8; // cells per metre: the default resolution
    synthetic::SyntheticLake lake = synthetic::LakeFor(synthetic::SampleSurvey());
    CSideScan s;
    CMosaicRows rows;
    CKvrData centre, origin;

    Mosaic() {
        CSideScan::SettingsTable().SetDefaults(s);
        s.m_mosaicFactor = kFactor;
        const int size = (kGrid - 1) * kFactor + 1;
        rows.assign(std::size_t(size), std::vector<uint8_t>(std::size_t((size + 3) / 4 * 4), 0));
        // Centred on the middle of the run.
        const std::vector<synthetic::RecordingPing> run = synthetic::SampleRecordingTrack(synthetic::kSampleSideIntervalMs);
        const synthetic::RecordingPing& middle = run[run.size() / 2];
        lake.FromLocal(middle.east, middle.north, &centre.lat, &centre.lon);
        const int h = (kGrid - 1) / 2;
        origin = CSideScan::LocalToLatLon(centre, -h, -h, 1.0);
    }

    //! Draws the recording as "Load Flankview Data" does, on this thread.
    void Draw(const QString& dat) {
        s.m_files = {dat};
        s.m_runRows = &rows;
        s.m_runN = kGrid;
        s.m_runCentre = &centre;
        s.m_runCentreGiven = 1;
        s.DrawSelectedFiles();
    }

    //! The mosaic cell at a point of the lake (0 outside).
    int At(double east, double north) const {
        CKvrData p;
        lake.FromLocal(east, north, &p.lat, &p.lon);
        const IntPoint c = CSideScan::LatLonToLocal(p, origin, kFactor);
        if (c.x < 0 || c.y < 0 || c.x >= int(rows.size()) || c.y >= int(rows.size())) return 0;
        return rows[std::size_t(c.x)][std::size_t(c.y)];
    }

    //! The mean of the cells on a piece of the line from (e, n) along (ue, un), `from` to `to`
    //! metres out, and `aside` metres to its side.
    double Mean(double e, double n, double ue, double un, double from, double to,
                double aside = 0.0) const {
        double sum = 0.0;
        int count = 0;
        for (double t = from; t <= to; t += 0.1) {
            sum += At(e + t * ue - aside * un, n + t * un + aside * ue);
            ++count;
        }
        return sum / count;
    }
};

} // namespace

TEST(SampleRecording, TheSideChannelsDrawEveryObjectBesideTheRunWithItsShadow) {
    Mosaic m;
    m.Draw(kShipped + QStringLiteral(".DAT"));
    EXPECT_EQ(m.s.m_runPings, static_cast<int>(synthetic::SampleRecordingTrack(synthetic::kSampleSideIntervalMs).size()) - 1);

    const std::vector<synthetic::RecordingPing> run = synthetic::SampleRecordingTrack(synthetic::kSampleSideIntervalMs);
    int beside = 0;
    for (const synthetic::BottomObject& o : synthetic::SampleObjects()) {
        if (std::string_view(o.name) == "branch") continue; // thin; the tree shows by its trunk
        // A log by its middle.
        const bool log = o.shape == synthetic::BottomObject::Shape::Log;
        const double e = log ? 0.5 * (o.east + o.east2) : o.east;
        const double n = log ? 0.5 * (o.north + o.north2) : o.north;
        // The ping nearest to it, and the way out from there across the run.
        const synthetic::RecordingPing* nearest = &run.front();
        for (const synthetic::RecordingPing& p : run)
            if (std::hypot(p.east - e, p.north - n) <
                std::hypot(nearest->east - e, nearest->north - n))
                nearest = &p;
        const double distance = std::hypot(e - nearest->east, n - nearest->north);
        if (distance < 3.0) continue; // right under the run: no side sees it
        ++beside;
        SCOPED_TRACE(o.name);
        const double ue = (e - nearest->east) / distance, un = (n - nearest->north) / distance;
        const double pe = nearest->east, pn = nearest->north;
        // Its echo: the brightest cell on the way out over it. Standing above the bottom it
        // comes back sooner than the bottom around it, so it is drawn nearer the run.
        double brightest = 0.0, at = 0.0;
        for (double t = distance - o.radius - 3.0; t <= distance + o.radius + 1.0; t += 0.05) {
            const int v = m.At(pe + t * ue, pn + t * un);
            if (v > brightest) {
                brightest = v;
                at = t;
            }
        }
        // Beyond it the ground lies in its shadow: somewhere within 3 m a stretch of 0.6 m is
        // dark (on the way out over the echo, or a little beside it for the ping positions'
        // metre steps); the bottom 4 m beside it, as far out, is not.
        double shadow = 255.0, from = 0.0;
        for (double start = at + 0.2; start <= at + 3.0; start += 0.1)
            for (double aside = -0.5; aside <= 0.5; aside += 0.1) {
                const double mean = m.Mean(pe, pn, ue, un, start, start + 0.6, aside);
                if (mean < shadow) {
                    shadow = mean;
                    from = start;
                }
            }
        const double ground = std::min(m.Mean(pe, pn, ue, un, from, from + 0.6, 4.0),
                                       m.Mean(pe, pn, ue, un, from, from + 0.6, -4.0));
        EXPECT_GT(ground, 50.0);
        EXPECT_GT(brightest, 1.35 * ground);
        EXPECT_LT(shadow, 20.0);
    }
    EXPECT_EQ(beside, 6);
}
