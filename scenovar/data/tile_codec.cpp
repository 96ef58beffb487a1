/*
 * Codes tile payloads in two layers, a byte-run code inside and LZO1X outside. EncodeTilePayload
 * runs PackTileBytes and then LzoCompress; DecompressTile undoes them in reverse through a scratch
 * buffer. Each decoding step is bounded by the capacity it is given and reports failure as a
 * length of 0.
 */
#include "scenovar/data/tile_codec.h"

#include <lzo/lzo1x.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace scenovar {

namespace {

bool g_lzoReady = false;

// Literal blocks and runs hold at most this many bytes.
constexpr size_t kMaxBlock = 127;
// A coded run costs two bytes, so a run of two would save nothing.
constexpr size_t kMinRun = 3;

} // namespace

void ReportTileMessage(const char* caption, const char* text) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
}

// The bytes 03 41 42 43 FE 00 give 41 42 43 and then two zeros, as FE is -2. The limits are tested
// against what is left (`length - in`), which cannot wrap because `in` never passes `length`.
size_t DecompressByteArray(const uint8_t* src, size_t length, uint8_t* dst, size_t capacity) {
    size_t in = 0, out = 0;
    while (in < length) {
        const int c = static_cast<int8_t>(src[in++]);
        if (c > 0) {
            const size_t n = static_cast<size_t>(c);
            if (n > length - in || n > capacity - out) return 0;
            std::memcpy(dst + out, src + in, n);
            in += n;
            out += n;
        } else {
            if (in >= length) return 0;
            const size_t n = static_cast<size_t>(-c);
            const uint8_t value = src[in++];
            if (n > capacity - out) return 0;
            std::memset(dst + out, value, n);
            out += n;
        }
    }
    return out;
}

// For A A A A B the run stops before the last byte, giving FC 41 (256 - 4, then A), and B leaves
// as the literal 01 42.
size_t PackTileBytes(const uint8_t* record, size_t n, uint8_t* out) {
    size_t written = 0;
    size_t literalStart = 0; // first byte not yet written out
    size_t pos = 0;
    auto flushLiteral = [&](size_t end) {
        if (end > literalStart) {
            out[written++] = static_cast<uint8_t>(end - literalStart);
            std::memcpy(out + written, record + literalStart, end - literalStart);
            written += end - literalStart;
        }
        literalStart = end;
    };
    while (pos < n) {
        // A run ends at a different byte, 127 bytes past the pending literal's start, and
        // never takes in the record's last byte.
        size_t limit = literalStart + kMaxBlock;
        if (limit > n - 1) limit = n - 1;
        size_t end = pos;
        while (end < limit && record[end] == record[pos]) ++end;
        if (end - pos >= kMinRun) {
            flushLiteral(pos);
            out[written++] = static_cast<uint8_t>(256 - (end - pos));
            out[written++] = record[pos];
            pos = end;
            literalStart = end;
            continue;
        }
        // A short run stays in the literal.
        pos = end > pos ? end : pos + 1;
        // Flushing at 127 keeps the literal's length within a positive signed byte, which the
        // decoder needs.
        if (pos - literalStart >= kMaxBlock) flushLiteral(pos);
    }
    flushLiteral(n);
    return written;
}

bool LzoReady() {
    if (!g_lzoReady) g_lzoReady = lzo_init() == LZO_E_OK;
    return g_lzoReady;
}

bool LzoCompress(const uint8_t* src, size_t length, std::vector<uint8_t>* out) {
    if (!LzoReady()) return false;
    // The documented worst case of LZO1X on incompressible data.
    out->resize(length + length / 16 + 64 + 3);
    auto work = std::make_unique<uint8_t[]>(LZO1X_1_MEM_COMPRESS);
    lzo_uint outLength = out->size();
    if (lzo1x_1_compress(src, length, out->data(), &outLength, work.get()) != LZO_E_OK) {
        out->clear();
        return false;
    }
    out->resize(outLength);
    return true;
}

size_t LzoDecompressChecked(const uint8_t* src, size_t length, uint8_t* dst, size_t capacity) {
    if (!LzoReady()) {
        ReportTileMessage("Param", "Init LZO failed ");
        return 0;
    }
    // In and out value: the room in `dst` on entry, the decoded length on return.
    lzo_uint outLength = capacity;
    const int r = lzo1x_decompress_safe(src, length, dst, &outLength, nullptr);
    if (r != LZO_E_OK) {
        ReportTileMessage("Param", "LZO Decompress failed ");
        return 0;
    }
    return outLength;
}

// The scratch buffer has the size of `dst`, so the packed form must fit in `capacity` as well as
// the record. After a failure `dst` may be partly written.
size_t DecompressTile(const uint8_t* payload, size_t length, uint8_t* dst, size_t capacity) {
    if (!payload || length == 0 || capacity == 0) return 0;
    std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[capacity]);
    if (!scratch) return 0;
    const size_t lzoOut = LzoDecompressChecked(payload, length, scratch.get(), capacity);
    if (lzoOut == 0) return 0;
    const size_t out = DecompressByteArray(scratch.get(), lzoOut, dst, capacity);
    if (out == 0) ReportTileMessage("Info", "DecompressByteArray Overun  ");
    return out;
}

bool EncodeTilePayload(const uint8_t* record, size_t n, std::vector<uint8_t>* payload) {
    // The worst case is one control byte per 127 literal bytes: 66,614 bytes need at most 67,140.
    std::vector<uint8_t> packed(n + n / kMaxBlock + 2);
    const size_t packedLength = PackTileBytes(record, n, packed.data());
    return LzoCompress(packed.data(), packedLength, payload);
}

} // namespace scenovar
