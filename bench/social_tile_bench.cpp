// The community tiles a 1920 x 1080 view holds at level 15: 16 cached tiles of 5,000 soundings
// each, deciphered and decoded alone, and drawn whole by CSocialTiles::DrawTiles (read from the
// cache folder, deciphered, decoded, drawn as strokes).
#include "layers/social_tile_cipher.h"
#include "layers/social_tiles.h"
#include "platform/dc.h"
#include "platform/profile.h"
#include "platform/secret_store.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Two parts of 32 hex digits each. The tiles must be enciphered and deciphered with the same pair,
// so both benchmarks share them.
const std::string kPart1 = "00112233445566778899aabbccddeeff";
const std::string kPart2 = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";

void BM_DecipherSixteenTiles(benchmark::State& state) {
    std::vector<std::string> files;
    std::vector<uint32_t> keys;
    for (uint32_t t = 0; t < 16; ++t) {
        // The column goes into the upper 16 bits and the row into the lower, over a block of 4 by
        // 4 tiles: t = 6 gives column 17002 and row 9001. Deciphering needs the same key, so it is
        // kept at the same index as its file.
        const uint32_t key = ((17000u + t % 4) << 16) | (9000u + t / 4);
        std::vector<social::TileSounding> points(5000);
        for (size_t i = 0; i < points.size(); ++i)
            points[i] = {59.0 + i * 1e-6, 10.0 + i * 1e-6, float(i % 300) / 10.0f};
        files.push_back(*social::EncipherTile(points, key, 1000 + t, kPart1, kPart2));
        keys.push_back(key);
    }
    for (auto _ : state) {
        // Adding up the sizes, 80,000 soundings a pass, gives every result a use, so the compiler
        // cannot drop the work.
        size_t total = 0;
        for (size_t t = 0; t < files.size(); ++t)
            total += social::DecipherTile(files[t], keys[t], kPart1, kPart2)->size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_DecipherSixteenTiles)->Unit(benchmark::kMillisecond);

void BM_DrawSixteenCachedTiles(benchmark::State& state) {
    QTemporaryDir dir;
    // The services hold pointers to the profile and the secret store. Both are declared before the
    // tiles object and are therefore destroyed after it.
    platform::Profile profile(dir.filePath("Marevo.ini"));
    platform::MemorySecretStore secrets;
    social::Services services;
    services.profile = &profile;
    services.secrets = &secrets;
    services.dataFolder = dir.path();
    // The key material comes from a sign-in answer; the service is a canned one here.
    services.post = [](const std::string&, int, const std::string&, const std::string&,
                       const platform::http::Options&) {
        // The enc value is the two parts joined, 64 hex digits, so the sign-in hands over the same
        // key material that enciphers the files below.
        return platform::http::PostAnswer{
            200, "{\"session_id\": \"S-0123456789\", \"enc\": \"" + kPart1 + kPart2 + "\"}"};
    };
    CSocialTiles tiles;
    tiles.Attach(services);
    if (!tiles.Login(0)) {
        state.SkipWithError("no key material");
        return;
    }
    // A 4 x 4 block of level-15 tiles at 59.9 N, the view just covering it.
    double fx = 0, fy = 0;
    social::LatLonToTile(59.9, 10.7, 15, &fx, &fy);
    // The tile position has a fraction; cutting it off gives the tile that contains the point,
    // which becomes the top left of the block.
    const int x0 = int(fx), y0 = int(fy);
    // The fixed seed gives the same soundings in every run, so timings can be compared.
    std::mt19937 random(7);
    for (int t = 0; t < 16; ++t) {
        const int x = x0 + t % 4, y = y0 + t / 4;
        double north = 0, west = 0, south = 0, east = 0;
        social::TileToLatLon(15, x, y, &north, &west);
        // A tile's south-east corner is the north-west corner of its diagonal neighbour. South
        // then goes first in the latitude range, since the distribution needs its lower bound
        // first.
        social::TileToLatLon(15, x + 1, y + 1, &south, &east);
        std::uniform_real_distribution<double> lat(south, north), lon(west, east);
        std::vector<social::TileSounding> points(5000);
        for (auto& p : points) p = {lat(random), lon(random), 5.0f};
        const uint32_t key = social::TileKeyOf(uint32_t(x), uint32_t(y));
        // The name is the column and the row as four hex digits each: column 17000 and row 9000
        // would give 42682328.mvt.
        QFile f(tiles.m_cacheFolder + QString::asprintf("/%04X%04X.mvt", x, y));
        if (!f.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the cache");
            return;
        }
        const std::string bytes = *social::EncipherTile(points, key, 100, kPart1, kPart2);
        f.write(bytes.data(), qint64(bytes.size()));
    }
    // The scan comes after the loop, when each file has been closed by its destructor and is
    // complete on disk.
    tiles.ScanCache();
    CKvrData topLeft, bottomRight;
    social::TileToLatLon(15, x0, y0, &topLeft.lat, &topLeft.lon);
    social::TileToLatLon(15, x0 + 4, y0 + 4, &bottomRight.lat, &bottomRight.lon);
    // A degree of longitude shrinks with the cosine of the latitude. Four level-15 tiles span
    // about 0.044 degrees, here some 2,450 m, so the scale comes to about 0.78 pixels a metre.
    const double widthMetres =
        (bottomRight.lon - topLeft.lon) * 111319.49 * std::cos(topLeft.lat * M_PI / 180.0);
    const double scale = 1920.0 / widthMetres;
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    CDC dc(image);
    CPen pen(PS_SOLID, 1, RGB(188, 188, 188));
    dc.SelectObject(&pen);
    // The image is not cleared between passes, so each one draws the same strokes over the last
    // and the time holds no fill.
    for (auto _ : state) {
        tiles.DrawTiles(dc, topLeft, bottomRight, scale);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawSixteenCachedTiles)->Unit(benchmark::kMillisecond);

} // namespace
