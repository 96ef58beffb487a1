// The map image's file writer: a rendered 32-bit image as a 24- or 32-bit BMP written field by
// field, or as PNG, JPEG, TIFF (Qt's image writers) or GIF (giflib). Every type goes out through
// the export kit's temporary file, so a failed save leaves no partial file over the target.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>

class CArchive;

namespace mapimagefile {

//! File types, numbered as the save dialog's filter entries.
enum Type : int { kBmp24 = 1, kBmp32 = 2, kPng = 3, kJpeg = 4, kGif = 5, kTiff = 6 };

//! The save dialog's entries in Qt form, in type order (two blanks before the parenthesis of
//! the last four, as the program has always shown them).
QStringList SaveFilters();

//! The extension of a type's files, without the dot; empty for a type outside 1..6.
QString ExtensionOf(int type);

// BMP layout.
inline constexpr int kBmpFileHeaderSize = 14;
inline constexpr int kBmpInfoHeaderSize = 40;
inline constexpr int kBmpPixelOffset = kBmpFileHeaderSize + kBmpInfoHeaderSize;
inline constexpr uint16_t kBmpMagic = 0x4D42; // "BM"
//! Bytes of one stored row: width pixels of bitCount bits, padded to a multiple of 4.
int64_t BmpRowBytes(int width, int bitCount);
//! Size of the whole BMP file.
int64_t BmpFileSize(int width, int height, int bitCount);
//! The 14-byte file header and the 40-byte information header (1 pixel per metre both ways,
//! no colour table entries).
void WriteBmpHeaders(CArchive& ar, int width, int height, int bitCount);
//! The pixels, bottom row first: 24 bits as blue, green, red with rows padded to 4 bytes; 32
//! bits as blue, green, red and an alpha of 0 on white pixels, 255 on all others.
void WriteBmpPixels(CArchive& ar, const QImage& image, int bitCount);

//! Writes `image` to `path` as `type`; the path is written as it is (the name the save chooser
//! asked about, its extension in the case and spelling typed). 1 when the file was
//! written; 0, with the reason naming the file in `error`, for a null image, a type outside
//! 1..6, an encoder or a file failure. The target is replaced only by a complete file.
int SaveMapImage(const QString& path, const QImage& image, int type, QString* error = nullptr);

} // namespace mapimagefile
