/*
 * Builds the chart view's 32-bit premultiplied images: an uncleared map bitmap, a computed halo
 * and bitmaps loaded by number from the compiled-in resources.
 */
#include "render/surfaces.h"

#include "platform/huge_pages.h"

#include <QString>
#include <cmath>
#include <cstdint>

namespace render {

bool AllocateMapBitmap(QImage& image, int n) {
    // Gives up the caller's old pixels before asking for new ones, so two large bitmaps need not
    // exist at once.
    image = QImage();
    if (n <= 0) return false;
    image = QImage(n, n, QImage::Format_ARGB32_Premultiplied);
    // Asked before the first whitening touches it.
    if (!image.isNull()) platform::AdviseHugePages(image.bits(), image.sizeInBytes());
    return !image.isNull();
}

QImage MakeHalo() {
    constexpr int kSize = 77, kCentre = 38;
    QImage halo(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < kSize; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(halo.scanLine(y));
        for (int x = 0; x < kSize; ++x) {
            const int dx = x - kCentre, dy = y - kCentre;
            const double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
            uint32_t v = 0;
            // The sine joins both ends smoothly: at d = 22 it is about -1 and k is 128, at d = 30
            // k is 191 and v is 64, and towards d = 38 k nears 255 and v nears 0.
            if (d < 38.0) {
                const int k =
                    d <= 22.0 ? 128
                              : static_cast<int>(
                                    (383.0 + 127.0 * std::sin((d - 30.0) * 1.571 * 0.125)) / 2.0);
                v = static_cast<uint32_t>(255 - k) & 0xFF;
            }
            // Copies v into all four bytes, which is white at alpha v in premultiplied form.
            row[x] = v * 0x01010101u;
        }
    }
    return halo;
}

QImage LoadBitmapResource(int id) {
    switch (id) {
    case 217:
    case 218:
    case 220:
    case 248:
    case 316:
        break;
    default:
        return QImage();
    }
    const QImage image(QStringLiteral(":/bitmaps/%1.png").arg(id));
    if (image.isNull()) return image;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace render
