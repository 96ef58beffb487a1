// Readers of Import/Convert for the binary track files: the sounder's ST tracks (.st), the live
// chart-card files (.mvu) and the predecessor's sounding files (.kvr).
//
// Each reader streams its file through the context's archive and appends one copy of the scratch
// point per point. A short or malformed file ends the reader with the points read so far, and
// its report says where the file ends; a count read from the file never sizes an allocation.
#pragma once

#include "acquire/import_context.h"

#include <QString>

namespace import {

//! Why a .mvu file of another version gives nothing (a whole sentence).
QString MvuVersionReason();
//! The message for a .mvu file of another version: the path, a line break, MvuVersionReason().
QString MvuVersionMessage(const QString& path);

//! ST track (big-endian): a 68-byte header, then c - 1 records of 6 bytes in ring order. With
//! `importSettings.m_impQVST` set the user is asked first; No skips the file.
ReadResult ReadStTrack(ImportContext& ctx);

//! Live chart-card file, version 10 or 11. Version 11 files with hardness or vegetation set the
//! context header's record type to 2 with the file's salt-water flag and gain; the file's
//! creation time goes to the header's creation time in either version.
ReadResult ReadMvuFile(ImportContext& ctx);

//! Predecessor sounding file, version 2: fills the header (positions, latency, offsets, tilt,
//! record count, record type 1 or 2, and the line fields of a line file) and the points.
ReadResult ReadKvrFile(ImportContext& ctx);

} // namespace import
