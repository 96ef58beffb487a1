// A frame read back from the renderer (RGBA bytes, bottom row first) as the drawing layer's
// image (32-bit premultiplied ARGB, top row first).
#pragma once

#include <QImage>

#include <cstdint>

namespace chartlayer {

//! Bytes 0 and 2 swapped, rows flipped, alpha 255 (the read-back's fourth byte is not an
//! alpha the image could use). The image is made width x height when it is not that already.
void ReadBackToImage(const uint8_t* rgba, int width, int height, QImage& image);

} // namespace chartlayer
