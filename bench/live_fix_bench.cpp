// The live position handler with the local update it starts, on the default map (2001 m +
// margins, N = 2061) over a document of 200,000 soundings: a fix every second places the four
// depth samples taken since the previous one, draws them and re-grids the map around the boat.
#include "acquire/nmea_com_set.h"
#include "app/view_document.h"
#include "engine/coordinates.h"
#include "platform/folders.h"
#include "view/kelvor_view.h"
#include "view/view_context.h"
#include "view/view_services.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kSamplesPerFix = 4;

CKvrData Origin() {
    CKvrData o;
    o.lat = 57.0;
    o.lon = 11.0;
    return o;
}

//! "ddmm.mmmmmm" of a coordinate.
std::string Nmea(double deg, int width) {
    const int d = static_cast<int>(deg);
    char text[32];
    std::snprintf(text, sizeof text, "%0*d%09.6f", width, d, (deg - d) * 60.0);
    return text;
}

void BM_LiveFixWithLocalUpdate(benchmark::State& state) {
    QTemporaryDir dir;
    ScriptedViewServices services(dir.filePath(QStringLiteral("profile.ini")));
    services.m_profile.WriteProfileInt(platform::kProgramSection, "InternalMapSizeCBox", 4);
    services.m_profile.WriteProfileInt(platform::kProgramSection, "Automation", 0);
    ViewContext context;
    context.m_dataFolder = dir.path() + QLatin1Char('/');
    platform::SetDataFolder(context.m_dataFolder);
    CKelvorPCDoc doc;
    context.m_chartDoc = &doc;
    auto view = std::make_unique<CKelvorPCView>(services, context);
    doc.AddView(view.get());
    view->OnSize(0, 1280, 800);
    view->InitDrawingSurfaces();
    view->m_logging = 1;
    view->m_metricDepth = 1;

    // North-south tracks 4.5 m apart over the 2 km map, a sounding every 4.5 m.
    const CKvrData o = Origin();
    for (int x = 0; x < 445; ++x)
        for (int y = 0; y < 450; ++y) {
            CBvData r =
                coords::LocalToBvData(o, (x * 4.5 - 1000.0) * 10.0, (y * 4.5 - 1000.0) * 10.0, 10);
            r.depth = static_cast<float>(5.0 + 0.004 * x + std::sin(y * 0.05));
            r.attr = 1;
            doc.m_soundings.Add(r);
        }
    view->m_origin = o;
    view->m_gridOrigin = o;
    view->m_originValid = 1;
    view->m_mapExists = 1;

    CNMEAComSet& link = view->m_nmeaComSet;
    link.m_sounderSent = QStringLiteral("INDPT");
    uint32_t tick = 100000;
    int fix = 0;
    auto storeFix = [&] {
        // Eastward at 2 m/s along a line 250 m south of the centre, back and forth.
        const double east = std::fmod(fix * 2.0, 1200.0) - 600.0;
        const CKvrData p = coords::LocalToLatLon(o, east * 10.0, 2500.0, 10);
        const std::string s = "$INGGA,120000," + Nmea(p.lat, 2) + ",N," + Nmea(p.lon, 3) +
                              ",E,1,08,0.9,0.0,M,,,,*00\r\n";
        link.HandOver(CNMEAComSet::GpsSlot, s, tick);
        ++fix;
    };
    storeFix();
    view->OnGpsData(0, 0);
    view->WaitForMapJob(60000);

    for (auto _ : state) {
        state.PauseTiming();
        for (int k = 1; k <= kSamplesPerFix; ++k) {
            const std::string s = "$INDPT," + std::to_string(6.0 + 0.1 * k) + ",0.0*00\r\n";
            link.HandOver(CNMEAComSet::SounderSlot, s, tick + 250 * k - 250);
            view->OnVertData(0, 0);
        }
        tick += 1000;
        storeFix();
        state.ResumeTiming();
        view->OnGpsData(0, 0);
        view->WaitForMapJob(60000);
    }
    state.counters["per_sounding"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kSamplesPerFix),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["document"] = static_cast<double>(doc.m_soundings.GetSize());
    // The local updates gridded the way along the boat's line.
    const CMapGrid& grid = *view->m_depthGrid;
    int gridded = 0;
    for (int i = 0; i < grid.Size(); ++i)
        for (int j = 0; j < grid.Size(); ++j) gridded += grid[i][j] >= 0;
    state.counters["gridded_cells"] = gridded;
    view.reset();
    platform::SetDataFolder(QString());
    state.SetLabel("N = 2061, 200,000 soundings, 4 samples a fix");
}
// The local update runs on the map worker while the handler's thread waits: wall time counts.
BENCHMARK(BM_LiveFixWithLocalUpdate)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace
