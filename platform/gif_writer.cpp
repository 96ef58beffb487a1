/*
 * Turns a QImage into GIF bytes in memory and, for files, hands the finished bytes to a
 * SafeFileWriter. The encoder splits the pixels into colour planes, has giflib reduce them to
 * palette indexes, then writes the indexes row by row through a callback that appends to a
 * QByteArray. Encoding ends before the target is opened, so an encoding failure leaves the file
 * alone.
 */
#include "platform/gif_writer.h"

#include "platform/safe_file_writer.h"

#include <gif_lib.h>
#include <vector>

namespace platform {

namespace {

void SetError(QString* error, const QString& text) {
    if (error) *error = text;
}

// giflib's write callback: UserData is the pointer given to EGifOpen, so that QByteArray must
// outlive the GIF handle. Returning the full count tells giflib that nothing was cut short.
int AppendToBuffer(GifFileType* gif, const GifByteType* bytes, int count) {
    auto* out = static_cast<QByteArray*>(gif->UserData);
    out->append(reinterpret_cast<const char*>(bytes), count);
    return count;
}

QString GifError(int code) {
    const char* text = GifErrorString(code);
    return text ? QString::fromLatin1(text) : QStringLiteral("GIF error %1").arg(code);
}

} // namespace

bool EncodeGif(const QImage& image, QByteArray* out, QString* error) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        SetError(error, QStringLiteral("empty image"));
        return false;
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int w = rgb.width(), h = rgb.height();
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    std::vector<GifByteType> red(n), green(n), blue(n), indexes(n);
    for (int y = 0; y < h; ++y) {
        // Rows are fetched one at a time because QImage pads them to 4 bytes: a row of 3 pixels
        // has 9 bytes of colour but takes 12. The planes have no padding, so pixel (2, 1) of that
        // image lands at index 5.
        const uchar* row = rgb.constScanLine(y);
        const std::size_t base = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; ++x) {
            red[base + x] = row[3 * x];
            green[base + x] = row[3 * x + 1];
            blue[base + x] = row[3 * x + 2];
        }
    }
    GifColorType colours[256] = {};
    int mapSize = 256;
    if (GifQuantizeBuffer(static_cast<unsigned>(w), static_cast<unsigned>(h), &mapSize, red.data(),
                          green.data(), blue.data(), indexes.data(), colours) == GIF_ERROR) {
        SetError(error, QStringLiteral("colour reduction failed"));
        return false;
    }
    // The quantiser fills at most 256 entries; the map is written whole (a power of two).
    ColorMapObject* map = GifMakeMapObject(256, colours);
    if (!map) {
        SetError(error, QStringLiteral("out of memory"));
        return false;
    }
    QByteArray bytes;
    int code = 0;
    GifFileType* gif = EGifOpen(&bytes, AppendToBuffer, &code);
    if (!gif) {
        GifFreeMapObject(map);
        SetError(error, GifError(code));
        return false;
    }
    bool ok = EGifPutScreenDesc(gif, w, h, 8, 0, map) != GIF_ERROR &&
              EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) != GIF_ERROR;
    for (int y = 0; ok && y < h; ++y)
        ok = EGifPutLine(gif, indexes.data() + static_cast<std::size_t>(y) * w, w) != GIF_ERROR;
    // The error code is read here because closing frees the handle.
    if (!ok) code = gif->Error;
    // giflib made its own copy of the map for the screen descriptor, so ours is freed on success
    // and failure alike.
    GifFreeMapObject(map);
    int closeCode = 0;
    // Closing writes the GIF trailer, so the bytes are complete only after it, and its failure
    // counts unless an earlier error is already held.
    if (EGifCloseFile(gif, &closeCode) == GIF_ERROR && ok) {
        ok = false;
        code = closeCode;
    }
    if (!ok) {
        SetError(error, GifError(code));
        return false;
    }
    *out = std::move(bytes);
    return true;
}

bool WriteGifFile(const QImage& image, const QString& path, QString* error) {
    QByteArray bytes;
    if (!EncodeGif(image, &bytes, error)) return false;
    SafeFileWriter file(path);
    // The system's reason ("No space left on device"); the writer drops the temporary file.
    if (!file.Open() || !file.Write(bytes) || !file.Commit()) {
        SetError(error, file.ErrorString());
        return false;
    }
    return true;
}

} // namespace platform
