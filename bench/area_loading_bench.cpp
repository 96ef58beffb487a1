// Loading a map area from the chart file index, as every map job does: a million soundings in
// the square from 100 indexed files (files in the page cache), and the chart card's shoreline
// joined from hundreds of pieces. Both run inside a map job of a few seconds.
#include "app/chart_data_file.h"
#include "app/chart_index.h"
#include "engine/card_shorelines.h"
#include "layers/area_sources.h"
#include "platform/archive.h"
#include "platform/safe_file_writer.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace {

constexpr int kGrid = 2061; // half side 1130 m
constexpr int kFiles = 100;
constexpr int kPerFile = 10000;

CKvrData Centre() {
    CKvrData c;
    c.lat = 58.0;
    c.lon = 12.0;
    return c;
}

// Turns metres north of the centre into a latitude, at 180 degrees to 20011992 m: 1100 m gives
// about 58.0099.
double LatAt(double north) {
    return 58.0 + north * 180.0 / 20011992.0;
}
// A degree of longitude is shorter by the cosine of the latitude, so 1100 m east gives about
// 12.0187. The cosine is taken at 58 degrees for every point, which is close enough within a few
// kilometres of the centre.
double LonAt(double east) {
    return 12.0 + east * 180.0 / (std::cos(58.0 * 3.1416 / 180.0) * 20011992.0);
}

//! 100 files of 10,000 soundings each, all inside the square, and an active index of them.
struct IndexedArea {
    QTemporaryDir dir;
    CDataBase index;
    bool ok = true;

    IndexedArea() {
        // A fixed seed gives the same soundings in every run, so that timings can be compared.
        std::mt19937 rng(3);
        std::uniform_real_distribution<double> u(-1100.0, 1100.0);
        for (int f = 0; f < kFiles; ++f) {
            CBvDataArray records(kPerFile);
            // The limits start inside out, so the first record replaces all four and the box ends
            // up fitting the file's soundings exactly.
            double south = 90, north = -90, west = 180, east = -180;
            for (CBvData& r : records) {
                r.lat = LatAt(u(rng));
                r.lon = LonAt(u(rng));
                r.depth = 5.0f;
                r.hardness = 0.5f;
                south = std::min(south, r.lat);
                north = std::max(north, r.lat);
                west = std::min(west, r.lon);
                east = std::max(east, r.lon);
            }
            const QString path = dir.filePath(QStringLiteral("f%1.mvd").arg(f));
            platform::SafeFileWriter out(path);
            if (!out.Open()) {
                ok = false;
                return;
            }
            CBvDataHeader h;
            h.recordType = 2;
            CArchive ar(out.Fd(), CArchive::store);
            h.SerializeWithRecords(ar, records);
            ar.Close();
            ok = ok && out.Commit();
            // The extent of one file: lat and lon hold the south-west corner, aux1 the east and
            // aux2 the north limit. Boxes and paths are added together, so entry f of both lists
            // belongs to file f.
            CKvrData box;
            box.lat = south;
            box.lon = west;
            box.aux1 = east;
            box.aux2 = north;
            index.m_fileList.append(path);
            index.m_editExtents.Add(box);
        }
        // The index is put together in the edit fields and written out, then made the active one
        // and read back. After a failure the remaining steps are skipped and ok stays false, which
        // makes the benchmark report an error instead of timing an incomplete area.
        index.m_editCount = kFiles;
        index.m_editPath = dir.filePath(QStringLiteral("area.mvi"));
        ok = ok && index.WriteIndexFile();
        index.m_activePath = index.m_editPath;
        ok = ok && index.ReadIndexFile();
    }
};

// Argument 0: the view's arrays refilled, as every reload after the first does; 1: new empty
// arrays each time, as the first load of a view (their memory is taken page by page).
void BM_LoadDataAround(benchmark::State& state) {
    // Static because the library may call this function several times for each argument; the files
    // are written once and stay until the program ends.
    static IndexedArea area;
    if (!area.ok) {
        state.SkipWithError("could not write the indexed files");
        return;
    }
    const bool fresh = state.range(0) != 0;
    auto soundings = std::make_unique<CBvDataResArray>();
    CBvDataLev1Array lines;
    CArray<int> starts;
    area.index.LoadDataAround(*soundings, lines, starts, kGrid, Centre(), 0, 0); // warm the cache
    for (auto _ : state) {
        if (fresh) {
            // Freeing the old array and making the empty one is not timed, but the memory the new
            // array takes while it is filled is. Only the soundings array is renewed; lines and
            // starts are reused in both cases.
            state.PauseTiming();
            soundings = std::make_unique<CBvDataResArray>();
            state.ResumeTiming();
        }
        area.index.LoadDataAround(*soundings, lines, starts, kGrid, Centre(), 0, 0);
        benchmark::DoNotOptimize(soundings->data());
    }
    state.counters["soundings"] = static_cast<double>(soundings->size());
    state.SetItemsProcessed(state.iterations() * soundings->GetSize());
}
BENCHMARK(BM_LoadDataAround)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

//! A card that serves a meandering coast cut into shuffled pieces, spread over 25 tiles.
class CoastCard : public CardShorelineSource {
public:
    // Walks along one coast in steps of 5 m, turning by up to 0.3 radians at each, and cuts it
    // every 20 points. The heading carries over from piece to piece, so the pieces continue each
    // other.
    explicit CoastCard(int pieces) {
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        std::vector<std::vector<CBvDataLev1>> all;
        double e = -1000, n = -1000, heading = 0.8;
        for (int p = 0; p < pieces; ++p) {
            std::vector<CBvDataLev1> piece;
            for (int i = 0; i < 20; ++i) {
                heading += 0.3 * u(rng);
                e += 5 * std::cos(heading);
                n += 5 * std::sin(heading);
                CBvDataLev1 q;
                q.lat = LatAt(n);
                q.lon = LonAt(e);
                piece.push_back(q);
            }
            // Moves the start of the next piece by up to 3 m on each axis. With the 5 m step that
            // follows, neighbouring ends lie at most about 9.2 m apart.
            e += 3 * u(rng); // the cut between two tiles
            n += 3 * u(rng);
            all.push_back(std::move(piece));
        }
        // Neighbouring pieces lose their order here and are then dealt out in turn to the 25
        // tiles, so the loader has to find which ends meet. 500 pieces make 20 in each tile, 2000
        // make 80.
        std::shuffle(all.begin(), all.end(), rng);
        m_tiles.resize(25);
        for (std::size_t i = 0; i < all.size(); ++i) m_tiles[i % 25].push_back(std::move(all[i]));
    }

    std::unique_lock<std::recursive_mutex> Lock() override {
        return std::unique_lock<std::recursive_mutex>(m_mutex);
    }
    bool EnsureScene(const CKvrData&) override { return true; }
    bool HasRegionalData() override { return true; }
    int GetCardResolution() override { return 40; }
    int SelectedSource() override { return 0; }
    bool SelectSource(int) override { return true; }
    // Ignores the requested area and starts again at the first tile. The pieces are copied out
    // later and never used up, so each load sees the same coast.
    int PrepareShoreTiling(int, double, double, double, double) override {
        m_next = 0;
        return static_cast<int>(m_tiles.size());
    }
    // Moves on to the next tile and returns its number of pieces. It must be called no more often
    // than the tile count PrepareShoreTiling returned, since there is no check for the end.
    int ExtractShoreFromTile() override {
        m_current = m_next++;
        return static_cast<int>(m_tiles[m_current].size());
    }
    // Copies pieces of the tile last extracted; count must not exceed what ExtractShoreFromTile
    // returned for it. A piece needs more than minPoints points: the 20-point pieces pass at 19
    // and are all left out at 20. The result is the size of counts, including entries the caller
    // already had in it.
    int CollectShoreSegments(int count, int minPoints, CBvDataLev1Array& points,
                             CArray<int>& counts) override {
        for (int k = 0; k < count; ++k) {
            const auto& piece = m_tiles[m_current][k];
            if (static_cast<int>(piece.size()) <= minPoints) continue;
            points.insert(points.end(), piece.begin(), piece.end());
            counts.Add(static_cast<int>(piece.size()));
        }
        return counts.GetSize();
    }

private:
    std::recursive_mutex m_mutex;
    std::vector<std::vector<std::vector<CBvDataLev1>>> m_tiles;
    std::size_t m_next = 0, m_current = 0;
};

void BM_LoadCardShorelines(benchmark::State& state) {
    CoastCard card(static_cast<int>(state.range(0)));
    CBvDataLev1Array points;
    CArray<int> starts;
    for (auto _ : state) {
        points.RemoveAll();
        starts.RemoveAll();
        cardshore::LoadCardShorelines(&card, points, starts, kGrid, Centre());
        benchmark::DoNotOptimize(points.data());
    }
    // One less than the entries in starts, and held at 0 so that an empty result does not show as
    // -1 lines.
    state.counters["lines"] = static_cast<double>(std::max(0, starts.GetSize() - 1));
}
BENCHMARK(BM_LoadCardShorelines)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
