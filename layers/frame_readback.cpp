/*
 * Copies a frame pixel by pixel into the caller's image, reusing that image while its size and
 * format stay the same.
 */
#include "layers/frame_readback.h"

namespace chartlayer {

void ReadBackToImage(const uint8_t* rgba, int width, int height, QImage& image) {
    if (image.width() != width || image.height() != height ||
        image.format() != QImage::Format_ARGB32_Premultiplied)
        image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // With height 3, image row 0 reads source row 2.
        const uint8_t* src = rgba + static_cast<size_t>(height - 1 - y) * rowBytes;
        auto* dst = reinterpret_cast<uint32_t*>(image.scanLine(y));
        // With alpha 255 a premultiplied pixel equals the plain one, so the colours need no
        // scaling.
        for (int x = 0; x < width; ++x, src += 4)
            dst[x] = 0xFF000000u | uint32_t(src[0]) << 16 | uint32_t(src[1]) << 8 | src[2];
    }
}

} // namespace chartlayer
