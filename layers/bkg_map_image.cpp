// The loaded background image as the chart card's image layer takes it: its ground resolution,
// its colour reduction, and the pixels of each card tile sampled through the calibration.
#include "layers/bkg_map.h"

#include "layers/median_cut.h"

#include <QList>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>
#include <vector>

namespace {

// This bit lies above the three colour bytes, so no colour can produce it by itself. Positions
// outside the image and palette indexes without an entry get it alone.
constexpr uint32_t kMarker = 1u << 24;

//! Low colour: red and green to 8 levels (36 apart, the top one 255), blue to 4 (85 apart).
int LowRedGreen(int v) {
    // Adding half a step rounds to the nearest level: 100 gives 118 / 36 = 3, so 108. From 234 up
    // k is 7, and 7 * 36 would stop at 252.
    const int k = (v + 18) / 36;
    return k >= 7 ? 255 : k * 36;
}
int LowBlue(int v) {
    // The division has to come first because its truncation does the rounding: 42 gives 0, 43
    // gives 85.
    return std::min(255, (v + 42) / 85 * 85);
}

//! A pixel for the card: red and blue exchanged (0x00BBGGRR), blue at most 253, the marker
//! when all three channels are 253 or more.
uint32_t CardPixel(int r, int g, int b) {
    const bool white = r >= 253 && g >= 253 && b >= 253;
    if (b > 253) b = 253;
    // Pure white comes out as 0x01FDFFFF, keeping its colour beside the marker.
    return (static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(g) << 8) |
           static_cast<uint32_t>(r) | (white ? kMarker : 0u);
}

// The callback has no context argument, so it finds its map here. The pointer is not owned.
std::atomic<CBkgMap*> g_sampleTarget{nullptr};

} // namespace

// Takes the north-south scale, which needs no cosine of the latitude: one degree over 1000 rows
// gives about 111.18 m. Without an image the result is 0.
double CBkgMap::GetMetresPerPixel() const {
    const int height = m_mapImage.height();
    if (height <= 0) return 0.0;
    return (m_mapExtent.lat - m_mapExtent.aux2) * 3.1416 / 180.0 * 6370000.0 / height;
}

// Works on m_mapImage in place. Direct colour is always cut, to 240 colours or 24; an indexed
// image changes only for low colour, and then only in its table.
void CBkgMap::QuantizeImage(CBVUDWaitDlg* wait, int lowColour) {
    QImage& image = m_mapImage;
    if (image.isNull()) return;
    const int depth = image.depth();
    CMedianCut cut;
    cut.SetProgress(wait);
    if (depth == 32 || depth == 24) {
        // The loop below addresses bytes as blue, green, red; another 24-bit order would swap the
        // red and blue rounding.
        if (depth == 24 && image.format() != QImage::Format_BGR888)
            image = image.convertToFormat(QImage::Format_BGR888);
        const int w = image.width(), h = image.height();
        const int bytes = depth / 8;
        if (lowColour) {
            for (int y = 0; y < h; ++y) {
                uint8_t* row = image.scanLine(y);
                for (int x = 0; x < w; ++x) {
                    uint8_t* px = row + x * bytes; // blue, green, red
                    px[0] = static_cast<uint8_t>(LowBlue(px[0]));
                    px[1] = static_cast<uint8_t>(LowRedGreen(px[1]));
                    px[2] = static_cast<uint8_t>(LowRedGreen(px[2]));
                }
            }
        }
        const int colours = lowColour ? 24 : 240;
        if (depth == 32) {
            // Packed pixels need rows without padding: 32-bit rows never have any.
            cut.SetPixelCount(w * h);
            cut.SetLayout(32, w, h, static_cast<int>(image.bytesPerLine()));
        } else {
            cut.SetPixelCount(w * h);
            // The stride is passed because QImage pads 24-bit rows to four bytes: 5 pixels take 15
            // bytes but occupy 16.
            cut.SetLayout(24, w, h, static_cast<int>(image.bytesPerLine()));
        }
        cut.Quantize(image.bits(), colours);
        return;
    }
    if (image.format() != QImage::Format_Indexed8 || !lowColour) return;
    QList<QRgb> table = image.colorTable();
    if (table.size() > 256) table.resize(256);
    std::set<uint32_t> distinct;
    for (QRgb& entry : table) {
        entry = qRgba(LowRedGreen(qRed(entry)), LowRedGreen(qGreen(entry)), qBlue(entry),
                      qAlpha(entry));
        distinct.insert(entry & 0x00FFFFFFu);
    }
    // The image is expanded to one word per pixel so that the cut meets each colour as often as
    // the picture uses it, which the table alone cannot tell.
    if (distinct.size() > 24) {
        const int w = image.width(), h = image.height();
        std::vector<uint32_t> expanded(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = image.constScanLine(y);
            for (int x = 0; x < w; ++x) {
                const int i = row[x];
                expanded[static_cast<size_t>(y) * w + x] =
                    i < table.size() ? (table[i] & 0x00FFFFFFu) : 0u;
            }
        }
        cut.SetPixelCount(w * h);
        cut.SetLayout(32, w, h, w * 4);
        cut.Quantize(reinterpret_cast<uint8_t*>(expanded.data()), 24);
        const std::vector<uint32_t>& palette = cut.Colours();
        std::vector<uint32_t> words(static_cast<size_t>(table.size()));
        for (int i = 0; i < table.size(); ++i) words[static_cast<size_t>(i)] = table[i];
        CMedianCut::MapToPalette(words.data(), static_cast<int>(words.size()), palette.data(),
                                 static_cast<int>(palette.size()));
        for (int i = 0; i < table.size(); ++i) table[i] = words[static_cast<size_t>(i)] | 0xFF000000u;
    }
    // colorTable() returned a copy, so the changes take effect only here; the pixel indexes stay
    // as they are.
    image.setColorTable(table);
}

// Fills 256 by 256 words from four corner positions, given as latitude and longitude pairs. Each
// step averages two opposite edges and divides by 256, which is the factor 128 / 65536.
bool CBkgMap::SampleImageTile(int format, uint32_t* out, double b, double c, double d, double e,
                              double f, double g, double h, double l) {
    if (format != 32 || !out) return true;
    const QImage& image = m_mapImage;
    const int width = image.width(), height = image.height();
    const double u = (d - b + f - h) * 128.0 / 65536.0;
    const double w = (h + f - d - b) * 128.0 / 65536.0;
    const double C = (e - c + g - l) * 128.0 / 65536.0;
    const double E = (l + g - e - c) * 128.0 / 65536.0;
    // Centres the grid on the mean of the corners, so samples fall mid-cell: with b = d = 51 and f
    // = h = 50, J = 0 lies at 51 - 1/512.
    const double K0 = (h + f + d + b) / 4.0 - 127.5 * (w + u);
    const double L0 = (l + g + e + c) / 4.0 - 127.5 * (E + C);
    // An 8-bit image's table converted once.
    std::vector<uint32_t> table;
    if (image.format() == QImage::Format_Indexed8) {
        const QList<QRgb> colours = image.colorTable();
        // Full size whatever the table holds, so any pixel byte is a valid index.
        table.resize(256, kMarker);
        for (int i = 0; i < colours.size() && i < 256; ++i)
            table[static_cast<size_t>(i)] =
                CardPixel(qRed(colours[i]), qGreen(colours[i]), qBlue(colours[i]));
    }
    for (int H = 0; H < 256; ++H) {
        for (int J = 255; J >= 0; --J) {
            CKvrData position;
            position.lat = K0 + H * u + J * w;
            position.lon = L0 + H * C + J * E;
            ApplyCalibration(position);
            const double fx = position.aux1 + 0.5, fy = position.aux2 + 0.5;
            uint32_t value = kMarker;
            // Tested before the cast, which would truncate -0.4 to column 0; a NaN fails too and
            // leaves the marker.
            if (fx >= 0.0 && fy >= 0.0 && fx < width && fy < height) {
                const int x = static_cast<int>(fx), y = static_cast<int>(fy);
                if (!table.empty()) {
                    value = table[image.constScanLine(y)[x]];
                } else {
                    const QRgb p = image.pixel(x, y);
                    value = CardPixel(qRed(p), qGreen(p), qBlue(p));
                }
            }
            // Row J counts from the north; the card's cells run from the south row.
            out[static_cast<size_t>(255 - J) * 256 + H] = value;
        }
    }
    return true;
}

void SetSampleImageTileTarget(CBkgMap* map) {
    g_sampleTarget = map;
}

void ReleaseSampleImageTileTarget(CBkgMap* map) {
    // Clears the target only if it is still this map, so a late release cannot unhook a newer one.
    g_sampleTarget.compare_exchange_strong(map, nullptr);
}

bool SampleImageTileCallback(int format, void* out, double b, double c, double d, double e,
                             double f, double g, double h, double l, double /*level*/) {
    // Loaded once, so the test and the call use the same pointer even if the target changes
    // between them.
    CBkgMap* map = g_sampleTarget.load();
    if (!map) return true;
    return map->SampleImageTile(format, static_cast<uint32_t*>(out), b, c, d, e, f, g, h, l);
}
