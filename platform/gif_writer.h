// GIF images through giflib: the colours reduced to at most 256 by giflib's quantiser, one
// image in one file, no transparency.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace platform {

//! Encodes `image` as a GIF into `out`; false, with the reason in `error`, for an empty image
//! or when giflib fails.
bool EncodeGif(const QImage& image, QByteArray* out, QString* error = nullptr);

//! Writes `image` as a GIF file through a SafeFileWriter: the target is either its old self or
//! the complete new file. False with the reason in `error`.
bool WriteGifFile(const QImage& image, const QString& path, QString* error = nullptr);

} // namespace platform
