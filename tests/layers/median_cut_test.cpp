#include "layers/bkg_map.h"
#include "layers/median_cut.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <random>
#include <set>

namespace {

std::set<uint32_t> Colours(const QImage& image) {
    std::set<uint32_t> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) out.insert(image.pixel(x, y) & 0x00FFFFFFu);
    return out;
}

//! A photo-like picture: smooth gradients with noise.
QImage Photo(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    std::mt19937 random(3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int n = int(random() % 21) - 10;
            image.setPixel(x, y,
                           qRgb(std::clamp(x * 255 / w + n, 0, 255),
                                std::clamp(y * 255 / h - n, 0, 255),
                                std::clamp((x + y) * 127 / (w + h) + 60 + n, 0, 255)));
        }
    return image;
}

} // namespace

TEST(MedianCut, OneColourGivesOne) {
    std::vector<uint32_t> pixels(1000, 0x00336699u);
    CMedianCut cut;
    cut.SetPixelCount(1000);
    cut.SetLayout(32, 1000, 1, 4000);
    EXPECT_EQ(cut.Quantize(reinterpret_cast<uint8_t*>(pixels.data()), 240), 1);
    for (uint32_t p : pixels) EXPECT_EQ(p & 0xFFFFFFu, 0x336699u);
}

TEST(MedianCut, ExactlyTheMaximumOfColoursIsKept) {
    // 240 distinct colours, each on several pixels: every colour survives unchanged.
    std::vector<uint32_t> pixels;
    std::set<uint32_t> want;
    for (int i = 0; i < 240; ++i) {
        const uint32_t c =
            uint32_t((i * 37) % 256) | uint32_t((i * 11) % 256) << 8 | uint32_t(i) << 16;
        want.insert(c);
        for (int k = 0; k < 1 + i % 4; ++k) pixels.push_back(c);
    }
    std::shuffle(pixels.begin(), pixels.end(), std::mt19937(5));
    CMedianCut cut;
    cut.SetPixelCount(int(pixels.size()));
    cut.SetLayout(32, int(pixels.size()), 1, int(pixels.size()) * 4);
    EXPECT_EQ(cut.Quantize(reinterpret_cast<uint8_t*>(pixels.data()), 240), 240);
    EXPECT_EQ(std::set<uint32_t>(pixels.begin(), pixels.end()), want);
}

TEST(MedianCut, TheMedianSplitsTheWidestBoxAtTheMoreEvenCut) {
    // Channel 0 (blue) spans 0..200; the other channels are flat. Values 0 x 3, 100 x 1,
    // 200 x 4: the running sum first exceeds 4 at 200 (sum 8); what stays after it (0) is
    // less than what lies before it (4), so the cut is at 199: {0, 100} and {200}.
    std::vector<uint32_t> pixels = {0, 0, 0, 100, 200, 200, 200, 200};
    CMedianCut cut;
    cut.SetPixelCount(8);
    cut.SetLayout(32, 8, 1, 32);
    EXPECT_EQ(cut.Quantize(reinterpret_cast<uint8_t*>(pixels.data()), 2), 2);
    // Box {0, 0, 0, 100}: its colour is the bin where the running sum exceeds 2: 0.
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0, 0, 0, 0, 200, 200, 200, 200}));
}

TEST(MedianCut, TwentyFourBitRowsWithPadding) {
    // Rows of 3 pixels, stride 12: the padding is never touched.
    std::vector<uint8_t> rows(12 * 2, 0xEE);
    const uint8_t px[6][3] = {{0, 0, 0},   {10, 10, 10}, {250, 0, 0},
                              {0, 250, 0}, {0, 0, 250},  {9, 9, 9}};
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 3; ++c) rows[(i / 3) * 12 + (i % 3) * 3 + c] = px[i][c];
    CMedianCut cut;
    cut.SetPixelCount(6);
    cut.SetLayout(24, 3, 2, 12);
    EXPECT_EQ(cut.Quantize(rows.data(), 6), 6); // six colours, six boxes
    EXPECT_EQ(rows[3 * 2 + 0], 250);            // the third pixel keeps its colour
    for (int row = 0; row < 2; ++row)
        for (int k = 9; k < 12; ++k) EXPECT_EQ(rows[row * 12 + k], 0xEE);
}

namespace {

// The quantiser as a direct walk: every box keeps the byte offsets of its pixels and a split
// walks them once per channel. The run-and-tree quantiser must give the same pixels and colours.
struct DirectBox {
    std::vector<uint32_t> pixels;
    int lo[3] = {}, hi[3] = {}, range[3] = {};
    uint32_t h[3][256] = {};
};

void DirectRebuild(DirectBox& box, const uint8_t* base) {
    for (int ch = 0; ch < 3; ++ch) {
        std::fill(std::begin(box.h[ch]), std::end(box.h[ch]), 0u);
        for (uint32_t offset : box.pixels) ++box.h[ch][base[offset + ch]];
        int lo = 0, hi = 255;
        while (lo < 256 && box.h[ch][lo] == 0) ++lo;
        while (hi >= 0 && box.h[ch][hi] == 0) --hi;
        if (lo > hi) lo = hi = 0;
        box.lo[ch] = lo;
        box.hi[ch] = hi;
        box.range[ch] = hi - lo + 1;
    }
}

int DirectQuantize(uint8_t* pixels, std::vector<uint32_t> offsets, int maxColours,
                   std::vector<uint32_t>* colours) {
    const int n = std::clamp(maxColours, 1, 256);
    std::vector<DirectBox> boxes(1);
    boxes[0].pixels = std::move(offsets);
    colours->clear();
    if (boxes[0].pixels.empty()) return 0;
    DirectRebuild(boxes[0], pixels);
    boxes.reserve(256);
    for (int i = 1; i < n; ++i) {
        int best = -1, widest = 0;
        for (int b = 0; b < i; ++b) {
            const int w = std::max({boxes[b].range[0], boxes[b].range[1], boxes[b].range[2]});
            if (w > widest) {
                widest = w;
                best = b;
            }
        }
        if (widest <= 1) break;
        DirectBox& box = boxes[std::size_t(best)];
        const int* r = box.range;
        const int ch = r[0] >= r[1] && r[0] >= r[2] ? 0 : (r[1] >= r[0] && r[1] >= r[2] ? 1 : 2);
        const uint64_t total = box.pixels.size(), half = total / 2;
        const int lo = box.lo[ch], hi = box.hi[ch];
        int t = hi - 1;
        uint64_t sum = 0;
        for (int bin = lo; bin <= hi; ++bin) {
            sum += box.h[ch][bin];
            if (sum > half) {
                t = bin;
                if (bin > lo && total - sum < sum - box.h[ch][bin]) t = bin - 1;
                if (t >= hi) t = hi - 1;
                break;
            }
        }
        DirectBox moved;
        std::vector<uint32_t> kept;
        for (uint32_t offset : box.pixels)
            (pixels[offset + ch] > t ? moved.pixels : kept).push_back(offset);
        box.pixels.swap(kept);
        DirectRebuild(box, pixels);
        DirectRebuild(moved, pixels);
        boxes.push_back(std::move(moved));
    }
    for (const DirectBox& box : boxes) {
        const uint64_t half = box.pixels.size() / 2;
        uint32_t colour = 0;
        for (int ch = 0; ch < 3; ++ch) {
            uint64_t sum = 0;
            for (int bin = box.lo[ch]; bin < 256; ++bin) {
                sum += box.h[ch][bin];
                if (sum > half) {
                    colour |= uint32_t(bin) << (8 * ch);
                    break;
                }
            }
        }
        colours->push_back(colour);
        for (uint32_t offset : box.pixels)
            for (int ch = 0; ch < 3; ++ch) pixels[offset + ch] = uint8_t(colour >> (8 * ch));
    }
    return int(boxes.size());
}

} // namespace

TEST(MedianCut, RunsAndTreeGiveTheColoursOfTheDirectWalk) {
    // Random pictures of few to many colours, spread evenly, clustered or along one channel,
    // as packed words and as padded 24-bit rows, for colour counts from 1 to 256.
    std::mt19937 random(11);
    const auto pick = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    for (int round = 0; round < 48; ++round) {
        SCOPED_TRACE(round);
        const bool rows = round % 2 == 1;
        const int w = pick(1, 90), h = pick(1, 60);
        const int stride = rows ? w * 3 + pick(0, 5) : w * 4;
        std::vector<uint8_t> image(std::size_t(stride) * h);
        for (uint8_t& b : image) b = uint8_t(pick(0, 255));
        const int kind = round / 2 % 4;
        const int palette = pick(1, 400);
        std::vector<uint32_t> seeds(static_cast<std::size_t>(palette));
        for (uint32_t& s : seeds) s = uint32_t(pick(0, 0xFFFFFF));
        std::vector<uint32_t> offsets;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t offset = uint32_t(y * stride + x * (rows ? 3 : 4));
                offsets.push_back(offset);
                uint32_t c = seeds[std::size_t(pick(0, palette - 1))];
                if (kind == 1) c = uint32_t(pick(0, 0xFFFFFF));                        // all over
                if (kind == 2) c = (c & 0xF0F0F0u) | uint32_t(pick(0, 3)) * 0x010101u; // clustered
                if (kind == 3) c = uint32_t(pick(0, 255)) << 8 | 0x400040u; // one channel
                for (int ch = 0; ch < 3; ++ch) image[offset + ch] = uint8_t(c >> (8 * ch));
            }
        // Now and then fewer pixels than the picture holds.
        const int count = round % 5 == 4 ? pick(0, w * h) : w * h;
        offsets.resize(std::size_t(count));
        const int colours = std::array{1, 2, 3, 24, 240, 256, 300}[std::size_t(round % 7)];

        std::vector<uint8_t> want = image;
        std::vector<uint32_t> wantColours;
        const int wantBoxes = DirectQuantize(want.data(), offsets, colours, &wantColours);
        CMedianCut cut;
        cut.SetPixelCount(count);
        cut.SetLayout(rows ? 24 : 32, w, h, stride);
        EXPECT_EQ(cut.Quantize(image.data(), colours), wantBoxes);
        EXPECT_EQ(cut.Colours(), wantColours);
        EXPECT_EQ(image, want);
    }
}

TEST(MedianCut, MapToPaletteTakesTheNearestAndTheFirstOfEquals) {
    const uint32_t palette[] = {0x000000u, 0x0000FFu, 0x000100u, 0xFFFFFFu};
    uint32_t table[] = {0xFF0000F0u, 0xFF000080u, 0x00FEFEFEu};
    CMedianCut::MapToPalette(table, 3, palette, 4);
    EXPECT_EQ(table[0], 0xFF0000FFu);
    // 0x80 is 128 from 0 and 127 from 0xFF: the nearer.
    EXPECT_EQ(table[1], 0xFF0000FFu);
    EXPECT_EQ(table[2], 0x00FFFFFFu);
    // 0x80 lies 16 from both entries: the first wins.
    uint32_t tieTable[] = {0x000080u};
    const uint32_t equal[] = {0x000070u, 0x000090u};
    CMedianCut::MapToPalette(tieTable, 1, equal, 2);
    EXPECT_EQ(tieTable[0], 0x000070u);
}

TEST(QuantizeImage, APhotoEndsWithAtMost240Colours) {
    CBkgMap map;
    map.m_mapImage = Photo(300, 200);
    ASSERT_GT(Colours(map.m_mapImage).size(), 240u);
    map.QuantizeImage(nullptr, 0);
    const std::set<uint32_t> colours = Colours(map.m_mapImage);
    EXPECT_LE(colours.size(), 240u);
    EXPECT_GT(colours.size(), 200u);
    // ImageMagick counts the same.
    const QString identify = QStandardPaths::findExecutable("identify");
    if (identify.isEmpty()) GTEST_SKIP() << "ImageMagick is not installed";
    QTemporaryDir dir;
    const QString path = dir.path() + "/q.png";
    ASSERT_TRUE(map.m_mapImage.save(path, "PNG"));
    QProcess p;
    p.start(identify, {"-format", "%k", path});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.readAllStandardOutput().trimmed().toInt(), int(colours.size()));
}

TEST(QuantizeImage, LowColourRoundsFirstAndKeeps24) {
    CBkgMap map;
    QImage image(2, 1, QImage::Format_RGB888);
    image.setPixel(0, 0, qRgb(250, 250, 250));
    image.setPixel(1, 0, qRgb(20, 90, 120));
    map.m_mapImage = image;
    map.QuantizeImage(nullptr, 1);
    EXPECT_EQ(map.m_mapImage.pixel(0, 0) & 0xFFFFFFu, 0xFFFFFFu);
    // Red 20 -> level 1 (36), green 90 -> level 3 (108), blue 120 -> 85.
    EXPECT_EQ(map.m_mapImage.pixel(1, 0) & 0xFFFFFFu, uint32_t(qRgb(36, 108, 85) & 0xFFFFFF));

    map.m_mapImage = Photo(120, 80);
    map.QuantizeImage(nullptr, 1);
    EXPECT_LE(Colours(map.m_mapImage).size(), 24u);

    // An 8-bit image: the table is rounded (red and green) and, with more than 24 entries,
    // mapped onto 24 colours.
    QImage indexed(64, 4, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 64; ++i) table.push_back(qRgb(i * 4, 255 - i * 4, i * 3));
    indexed.setColorTable(table);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 64; ++x) indexed.setPixel(x, y, uint(x));
    map.m_mapImage = indexed;
    map.QuantizeImage(nullptr, 1);
    const QList<QRgb> reduced = map.m_mapImage.colorTable();
    const std::set<QRgb> entries(reduced.begin(), reduced.end());
    EXPECT_LE(entries.size(), 24u);
    // Without low colour an 8-bit image is left alone.
    map.m_mapImage = indexed;
    map.QuantizeImage(nullptr, 0);
    EXPECT_EQ(map.m_mapImage.colorTable(), table);
}

TEST(SampleImageTile, WhiteIsMarkedAndOutsideIsTheMarkerAlone) {
    CBkgMap map;
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    for (int y = 0; y < 100; ++y) image.setPixel(10, y, qRgb(1, 2, 3));
    map.m_mapImage = image;
    // Column x = (lon - 18) * 1000, row y = (60 - lat) * 1000: the image spans 0.1 degree.
    map.m_calibX[0] = -18000.0;
    map.m_calibX[2] = 1000.0;
    map.m_calibY[0] = 60000.0;
    map.m_calibY[2] = -1000.0;
    std::vector<uint32_t> out(256 * 256, 0xDEADBEEFu);
    // The tile: north-west, north-east, south-east, south-west as latitude, longitude pairs,
    // twice the image's size so that the image fills its north-west quarter.
    ASSERT_TRUE(SampleImageTileCallback(32, out.data(), 60.0, 18.0, 60.0, 18.2, 59.8, 18.2, 59.8,
                                        18.0, 0) /* no target: nothing written */);
    EXPECT_EQ(out[0], 0xDEADBEEFu);
    SetSampleImageTileTarget(&map);
    ASSERT_TRUE(
        SampleImageTileCallback(32, out.data(), 60.0, 18.0, 60.0, 18.2, 59.8, 18.2, 59.8, 18.0, 0));
    // The top row of cells (the north) is the last row written.
    const uint32_t northWest = out[255 * 256 + 60];
    EXPECT_EQ(northWest, 0x01FDFFFFu); // red, green 255; blue 253; the marker
    EXPECT_EQ(out[0], 1u << 24);       // the south-west corner lies outside the image
    EXPECT_EQ(out[255 * 256 + 200], 1u << 24);
    // The dark column (image column 10 = cell 12 at 0.78 image columns a cell), red and blue
    // exchanged.
    EXPECT_EQ(out[255 * 256 + 12], 0x00030201u);
    EXPECT_EQ(out[200 * 256 + 12], 0x00030201u);
    // Other formats write nothing.
    std::vector<uint32_t> untouched(256 * 256, 7u);
    EXPECT_TRUE(map.SampleImageTile(24, untouched.data(), 60, 18, 60, 18.2, 59.8, 18.2, 59.8, 18));
    EXPECT_EQ(untouched[0], 7u);
    SetSampleImageTileTarget(nullptr);
}
