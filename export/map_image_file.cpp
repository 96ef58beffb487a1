/*
 * Saves a rendered image as BMP, PNG, JPEG, GIF or TIFF. SaveMapImage checks its input, then takes
 * one of two paths: compressed types are encoded completely in memory before the file is opened,
 * while BMPs are written straight to the archive, headers first and then row by row. Both end in
 * ExportFile's Commit, and the target is replaced at that point. The file type numbers start at 1
 * and index the tables here as type - 1.
 */
#include "export/map_image_file.h"

#include "export/export_file.h"
#include "platform/archive.h"
#include "platform/gif_writer.h"
#include "platform/ui_text.h"

#include <QBuffer>
#include <QImageWriter>
#include <vector>

namespace mapimagefile {

namespace {

// Both tables and the list in SaveFilters follow the order of Type; a new type needs an entry at
// the same place in all three.
constexpr const char* kExtensions[] = {"bmp", "bmp", "png", "jpg", "gif", "tif"};
// Null marks the types that do not go through QImageWriter: the two BMPs have their own writer and
// GIF its own encoder.
constexpr const char* kWriterFormats[] = {nullptr, nullptr, "png", "jpeg", nullptr, "tiff"};

// Guards the table lookups, which would read outside the arrays for any other number.
bool ValidType(int type) {
    return type >= kBmp24 && type <= kTiff;
}

//! The image with 32-bit pixel words the writers can read directly.
QImage As32Bit(const QImage& image) {
    // These three formats store a pixel as one QRgb word, which is how WriteBmpPixels reads a scan
    // line. They come back unconverted; any other format costs a converted copy.
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return image;
    default:
        return image.convertToFormat(QImage::Format_RGB32);
    }
}

void SetError(QString* error, const QString& path, const QString& reason) {
    if (error) *error = uilang::Text("Cannot write the file %1: %2").arg(path, reason);
}

//! The compressed types' bytes; false with the reason when the encoder failed.
bool Encode(const QImage& image, int type, QByteArray* bytes, QString* reason) {
    // Colour only: the four types get the image without its alpha.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // GIF must branch off before the writer is set up, as its entry in kWriterFormats is null.
    if (type == kGif) return platform::EncodeGif(rgb, bytes, reason);
    QBuffer buffer(bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, kWriterFormats[type - 1]);
    // Also false when Qt has no plugin for the format, so TIFF can fail here on an installation
    // without it.
    if (!writer.write(rgb)) {
        *reason = writer.errorString();
        return false;
    }
    return true;
}

} // namespace

QStringList SaveFilters() {
    return {uilang::Text("Bitmap (24 bit) (*.bmp)"),
            uilang::Text("Bitmap (32 bit) (*.bmp)"),
            QStringLiteral("Portable Network Graphics (*.png)"), // notr
            QStringLiteral("JPEG (*.jpg)"),                      // notr
            QStringLiteral("GIF (*.gif)"),                       // notr
            QStringLiteral("TIFF (*.tif)")};                     // notr
}

QString ExtensionOf(int type) {
    return ValidType(type) ? QString::fromLatin1(kExtensions[type - 1]) : QString();
}

// Adding 3 and dividing by 4 rounds up to whole 4-byte groups. 5 pixels of 24 bits are 15 bytes,
// stored as 16; at 32 bits the width alone gives a multiple of 4. The width is widened first so
// that the product is formed in 64 bits.
int64_t BmpRowBytes(int width, int bitCount) {
    return (static_cast<int64_t>(width) * bitCount / 8 + 3) / 4 * 4;
}

// A 5 x 2 image of 24 bits takes 54 + 16 * 2 = 86 bytes.
int64_t BmpFileSize(int width, int height, int bitCount) {
    return kBmpPixelOffset + BmpRowBytes(width, bitCount) * height;
}

// The order and width of these writes are the format itself: the first four fields make 14 bytes,
// the rest 40, which together are kBmpPixelOffset. The sizes are cut to 32 bits; a 32-bit image of
// 32767 x 32767 still fits, with 4294705210 bytes.
void WriteBmpHeaders(CArchive& ar, int width, int height, int bitCount) {
    const int64_t imageSize = BmpRowBytes(width, bitCount) * height;
    ar.WriteUInt16(kBmpMagic);
    ar.WriteUInt32(static_cast<uint32_t>(imageSize + kBmpPixelOffset));
    ar.WriteUInt32(0); // reserved
    ar.WriteUInt32(kBmpPixelOffset);
    ar.WriteUInt32(kBmpInfoHeaderSize);
    ar.WriteInt32(width);
    ar.WriteInt32(height); // positive: rows stored bottom-up
    ar.WriteUInt16(1);     // planes
    ar.WriteUInt16(static_cast<uint16_t>(bitCount));
    ar.WriteUInt32(0); // no compression
    ar.WriteUInt32(static_cast<uint32_t>(imageSize));
    ar.WriteInt32(1);  // pixels per metre, horizontally
    ar.WriteInt32(1);  // and vertically
    ar.WriteUInt32(0); // colour table entries used
    ar.WriteUInt32(0); // and important
}

// bitCount must be 24 or 32 and the same as given to WriteBmpHeaders: any value but 24 takes the
// four-byte branch, which needs a row of that size.
void WriteBmpPixels(CArchive& ar, const QImage& source, int bitCount) {
    const QImage image = As32Bit(source);
    const int width = image.width();
    const std::size_t rowBytes = static_cast<std::size_t>(BmpRowBytes(width, bitCount));
    std::vector<uint8_t> row(rowBytes, 0); // the padding stays 0
    // Runs from the last scan line up, as the positive height in the header promises.
    for (int y = image.height() - 1; y >= 0; --y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uint8_t* out = row.data();
        if (bitCount == 24) {
            for (int x = 0; x < width; ++x, out += 3) {
                const QRgb p = in[x];
                out[0] = static_cast<uint8_t>(qBlue(p));
                out[1] = static_cast<uint8_t>(qGreen(p));
                out[2] = static_cast<uint8_t>(qRed(p));
            }
        } else {
            for (int x = 0; x < width; ++x, out += 4) {
                const QRgb p = in[x];
                // The mask leaves the source's alpha out of the test. Only pure white counts: 254,
                // 255, 255 is stored with alpha 255.
                const bool white = (p & 0x00FFFFFFu) == 0x00FFFFFFu;
                out[0] = static_cast<uint8_t>(qBlue(p));
                out[1] = static_cast<uint8_t>(qGreen(p));
                out[2] = static_cast<uint8_t>(qRed(p));
                out[3] = white ? 0 : 255;
            }
        }
        ar.Write(row.data(), rowBytes);
    }
}

int SaveMapImage(const QString& path, const QImage& image, int type, QString* error) {
    if (image.isNull()) {
        SetError(error, path, uilang::Text("there is no image"));
        return 0;
    }
    if (!ValidType(type)) {
        SetError(error, path, uilang::Text("unknown image type %1").arg(type));
        return 0;
    }
    QByteArray encoded;
    // Relies on the numbering of Type, where the compressed types start at kPng. Encoding before
    // Open means that an encoder failure leaves the target alone.
    if (type >= kPng) {
        QString reason;
        if (!Encode(image, type, &encoded, &reason)) {
            SetError(error, path, reason);
            return 0;
        }
    }
    ExportFile file(path);
    if (!file.Open()) {
        // ErrorText is passed on as it is, while the encoder and archive reasons get the path
        // added by SetError.
        if (error) *error = file.ErrorText();
        return 0;
    }
    try {
        CArchive& ar = file.Archive();
        if (type == kBmp24 || type == kBmp32) {
            const int bits = type == kBmp24 ? 24 : 32;
            WriteBmpHeaders(ar, image.width(), image.height(), bits);
            WriteBmpPixels(ar, image, bits);
        } else {
            ar.Write(encoded.constData(), static_cast<std::size_t>(encoded.size()));
        }
    } catch (const CArchiveException& e) {
        // Drops the partial output; returning without Commit leaves the target as it was.
        file.Discard();
        SetError(error, path, QString::fromLocal8Bit(e.Reason().c_str()));
        return 0;
    }
    if (!file.Commit()) {
        if (error) *error = file.ErrorText();
        return 0;
    }
    return 1;
}

} // namespace mapimagefile
