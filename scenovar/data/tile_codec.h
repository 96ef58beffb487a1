// The coding of a tile record's payload: the byte-run code and LZO1X over it, and the
// decoding of a payload back into a record with a fixed output capacity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace scenovar {

//! Bytes of a decoded tile record: 54 zero bytes, 256 palette entries, 256 x 256 cells.
constexpr size_t kTileRecordBytes = 66614;
constexpr size_t kTileRecordPaletteOffset = 54;
constexpr size_t kTileRecordCellsOffset = 1078;
//! Working buffer of the encoders; also the largest packed record.
constexpr size_t kTileWorkBytes = 67638;
//! A decoded record may exceed the tile's cells by this much (the tile buffer's room).
constexpr size_t kTileRecordExtraBytes = 1082;

//! Undoes the byte-run code: a signed control c > 0 copies the next c bytes, c <= 0 repeats the
//! next byte -c times (0 still consumes it). The bytes written, 0 when the output would overrun
//! `capacity` or the input ends inside a block.
size_t DecompressByteArray(const uint8_t* src, size_t length, uint8_t* dst, size_t capacity);

//! The byte-run code of `n` bytes into `out` (room for n + n / 127 + 2 bytes): runs of 3 to 127
//! equal bytes as (256 - run, byte), the rest in literal blocks of at most 127; the last byte
//! always leaves in a literal. Returns the packed length.
size_t PackTileBytes(const uint8_t* record, size_t n, uint8_t* out);

//! Initialises LZO once per process; false when the library refuses (tried again next time).
bool LzoReady();
//! LZO1X-1 compression; false on failure.
bool LzoCompress(const uint8_t* src, size_t length, std::vector<uint8_t>* out);
//! Safe LZO1X decompression bounded by `capacity`; the bytes written, or 0 with a "Param" line
//! on the standard error stream.
size_t LzoDecompressChecked(const uint8_t* src, size_t length, uint8_t* dst, size_t capacity);

//! LZO, then the byte-run decoder, into `dst` of `capacity` bytes: the decoded length, 0 when
//! either step fails or nothing came out.
size_t DecompressTile(const uint8_t* payload, size_t length, uint8_t* dst, size_t capacity);

//! Packs and compresses a record into a payload; false when LZO fails.
bool EncodeTilePayload(const uint8_t* record, size_t n, std::vector<uint8_t>* payload);

//! A message of the library: one standard-error line, caption then text.
void ReportTileMessage(const char* caption, const char* text);

} // namespace scenovar
