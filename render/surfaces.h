// The chart view's long-lived drawing surfaces as pure functions: the map bitmap allocation, the
// halo under the boat and the program's own bitmaps (resources/bitmaps/, drawn by
// tools/make_view_bitmaps and compiled into the program).
#pragma once

#include <QImage>

namespace render {

//! Makes `image` an n x n 32-bit premultiplied bitmap (not cleared); false, leaving it null,
//! when the memory could not be had.
bool AllocateMapBitmap(QImage& image, int n);

//! The 77 x 77 halo: premultiplied white at alpha 127 out to 22 pixels from the centre pixel,
//! fading to 0 at 38 pixels and beyond.
QImage MakeHalo();

//! Bitmap resource `id` as a 32-bit premultiplied image: 220 status icons (96 x 24), 248 marks
//! (72 x 24), 217 and 218 the replay bar strips (160 x 32, 240 x 48), 316 the sounder panel's
//! 8 x 8 bottom pattern. Null for another id.
QImage LoadBitmapResource(int id);

} // namespace render
