// The background map's paint and the image layer's colour reduction.
//
// North-up paints of a 1920 x 1080 view over a cached 8 x 8 set of PNG tiles: the first paint
// decodes the visible tiles, later ones only scale and copy (the "decodes" counter stays at the
// number of visible tiles). QuantizeImage of a photo-like picture to 240 colours, at two sizes
// to show the time grows with the pixels.
#include "layers/bkg_map.h"
#include "platform/dc.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kZoomStep = 120; // one pixel a metre

void BM_NorthUpOverCachedTiles(benchmark::State& state) {
    QTemporaryDir dir;
    const QString cache = dir.path() + "/TileCache";
    QDir().mkpath(cache);
    CBkgMap map;
    map.m_tileCacheFolder = cache;
    map.m_urlOpenStreetMap.clear();
    map.m_source = map.m_prevSource = 1;
    // A source without an attribution text: the benchmark program has no application object
    // for fonts. The tile files are decoded by their content.
    map.m_tileSourceIndex = 9;
    map.m_antiAlias = state.range(0);
    CKvrData centre;
    centre.lat = 59.3;
    centre.lon = 18.05;
    const double p = 120.0 / kZoomStep;
    int zoom = 17;
    double ppm = 0.0, north = 0.0;
    for (; zoom >= 2; --zoom) {
        map.PixelsPerMetre(centre, zoom, &ppm, &north);
        if (ppm < p) break;
    }
    double cx = 0.0, cy = 0.0;
    map.LatLonToTile(centre, zoom, &cx, &cy);
    const int x0 = int(cx) - 4, y0 = int(cy) - 4;
    BkgTileSet& set = map.m_current;
    set.zoom = zoom;
    set.perSide = 8;
    set.pixelsPerMetre = ppm;
    std::mt19937 random(1);
    for (int y = y0; y < y0 + 8; ++y)
        for (int x = x0; x < x0 + 8; ++x) {
            CKvrData tile;
            map.TileToLatLon(&tile, zoom, x + 0.5, y + 0.5);
            tile.attr = 256;
            tile.quality = zoom;
            tile.aux1 = x;
            tile.aux2 = y;
            tile.depth = 1.0;
            CKvrData extent = map.TileExtent(tile);
            const int number = int(set.tiles.size());
            extent.quality = number;
            QImage picture(256, 256, QImage::Format_RGB32);
            for (int j = 0; j < 256; ++j)
                for (int i = 0; i < 256; ++i) picture.setPixel(i, j, random() | 0xFF000000u);
            picture.save(map.TileFileName(tile, number), "PNG");
            map.m_tileFiles[CBkgMap::TileKey(zoom, x, y)] = number;
            set.tiles.push_back(tile);
            set.tileExtents.push_back(extent);
        }
    CKvrData nw, se;
    map.TileToLatLon(&nw, zoom, x0, y0);
    map.TileToLatLon(&se, zoom, x0 + 8, y0 + 8);
    set.extent.lat = nw.lat;
    set.extent.lon = nw.lon;
    set.extent.aux1 = se.lon;
    set.extent.aux2 = se.lat;
    set.ready = 1;
    const CKvrData tl = CBkgMap::OffsetPosition(centre, -kWidth / 2.0, -kHeight / 2.0, p);
    const CKvrData lr = CBkgMap::OffsetPosition(centre, kWidth / 2.0, kHeight / 2.0, p);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    CDC dc(image);
    map.DrawNorthUp(dc, tl, lr, kWidth, kHeight, 0, kZoomStep, 1); // the first paint decodes
    const int afterFirst = map.m_tileDecodes;
    for (auto _ : state) {
        map.DrawNorthUp(dc, tl, lr, kWidth, kHeight, 0, kZoomStep, 1);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["decodes_first_paint"] = afterFirst;
    state.counters["decodes_later"] = map.m_tileDecodes - afterFirst;
}
BENCHMARK(BM_NorthUpOverCachedTiles)->Arg(0)->Arg(1)->ArgName("antialias")->Unit(benchmark::kMillisecond);

QImage PhotoLike(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    std::mt19937 random(3);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const int n = int(random() % 31) - 15;
            row[x] = qRgb(std::clamp(x * 255 / side + n, 0, 255), std::clamp(y * 255 / side - n, 0, 255),
                          std::clamp((x + y) * 127 / side + n, 0, 255));
        }
    }
    return image;
}

void BM_QuantizeImage(benchmark::State& state) {
    const int side = int(state.range(0));
    const QImage picture = PhotoLike(side);
    CBkgMap map;
    for (auto _ : state) {
        state.PauseTiming();
        map.m_mapImage = picture.copy();
        state.ResumeTiming();
        map.QuantizeImage(nullptr, 0);
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_QuantizeImage)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

} // namespace
