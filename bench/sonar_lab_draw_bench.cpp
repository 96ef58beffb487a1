// One paint of a full-HD sonar-lab window: 1,920 x 1,080 with the mini map (1,720 columns of
// pings of 4,000 samples read from the channel file, colours, depth lines, ruler, track over a
// custom background map, waypoint markers and the scroll bar from the control skin). Playback
// repaints every 50 ms; a paint should fit one frame at 60 Hz (16 ms).
#include "layers/bkg_map.h"
#include "platform/dc.h"
#include "render/color_scale.h"
#include "sonar/side_scan_math.h"
#include "sonar/sonar_lab.h"
#include "waypoints/waypoints.h"

#include "byte_writers.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPings = 3000;
constexpr int kSonarLabDrawSamples = 4000;

//! A recording of `kPings` pings of `kSamples` samples: a bottom echo that wanders, noise
//! around it, a track north-east with a stretch of 40 pings without a position.
QString WriteRecording(const QTemporaryDir& dir) {
    std::vector<synthetic::SonPing> pings;
    pings.reserve(kPings);
    for (int i = 0; i < kPings; ++i) {
        synthetic::SonPing p;
        p.timeMs = 100 * i;
        const bool positioned = i < 1200 || i >= 1240;
        p.easting = positioned ? 1300000 + i / 3 : 0;
        p.northing = positioned ? 7800000 + i : 0;
        const int bottom = 1200 + (i % 400) - (i % 800 >= 400 ? 2 * (i % 400) : 0);
        p.depthDm = bottom * 195 / 1000;
        p.frequency = 455000;
        p.samples.resize(kSonarLabDrawSamples);
        for (int k = 0; k < kSonarLabDrawSamples; ++k) {
            int v = (k * 13 + i * 7) % 61;
            if (k >= bottom) v += 120 + (k - bottom < 40 ? 100 : 0);
            p.samples[size_t(k)] = uint8_t(std::min(v, 255));
        }
        pings.push_back(std::move(p));
    }
    const synthetic::Bytes bytes = synthetic::SonFile(synthetic::kSon67, pings);
    const QString path = dir.filePath(QStringLiteral("B002.SON"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return QString();
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    return path;
}

QImage Skin(int n) {
    QImage skin(5 * n, n, QImage::Format_ARGB32_Premultiplied);
    skin.fill(0xFFFFFFFFu);
    for (int y = 4; y < n - 4; ++y)
        for (int x = n + 4; x < 5 * n - 4; ++x) skin.setPixel(x, y, 0xFF606060u);
    return skin;
}

void BM_SonarLabDraw(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = WriteRecording(dir);
    CColorScale palette = render::ScanTable(0);
    CWaypoints store;
    CSonarLab lab;
    if (path.isEmpty() || !lab.OpenSonarFile(path, true)) {
        state.SkipWithError("the recording could not be written or opened");
        return;
    }
    lab.InitAfterOpen(&palette, &store);
    // Waypoints on the track among the shown columns, with their names.
    for (int i = 100; i < 1700; i += 300) {
        CKvrData record = lab.m_pings[i];
        record.attr = 0;
        record.quality = 5;
        record.aux1 = 0;
        record.aux2 = i % 3;
        store.m_positions.Add(record);
        store.m_lines.append(QStringLiteral("Point, 0, 0, 0, 0, 0, 0"));
        CKvrData entry = lab.m_pings[i];
        entry.attr = i;
        entry.quality = 0;
        lab.m_trackWaypoints.Add(entry);
    }
    CBkgMap map;
    map.m_sonarPaneMM = 1;
    map.m_source = map.m_prevSource = 2;
    map.m_mapImage = QImage(512, 512, QImage::Format_RGB32);
    map.m_mapImage.fill(0xFFE8E0B0u);
    map.m_mapExtent.lat = lab.m_mapCentre.lat + 0.05;
    map.m_mapExtent.lon = lab.m_mapCentre.lon - 0.05;
    map.m_mapExtent.aux1 = lab.m_mapCentre.lon + 0.05;
    map.m_mapExtent.aux2 = lab.m_mapCentre.lat - 0.05;
    map.m_loaded = 1;
    lab.m_bkgMap = &map;
    lab.m_firstPing = 600;
    const QImage skin = Skin(32);
    QImage window(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        window.fill(0xFFFFFFFFu);
        CDC dc(window);
        lab.Draw(dc, IntRect{0, 0, kWidth, kHeight}, true, true, 400, 300, &skin, 32);
        benchmark::DoNotOptimize(window.constBits());
    }
}
BENCHMARK(BM_SonarLabDraw)->Unit(benchmark::kMillisecond);

} // namespace
