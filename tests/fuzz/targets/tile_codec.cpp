// A tile record's payload as the tile readers decode it: LZO, then the byte-run code, into the
// tile buffer; and the byte-run code alone. Any input, coded by the writers' encoder, must also
// decode back to itself.
// The tile cache before any Qt header: Qt's "slots" keyword would clash with it.
#include "scenovar/data/tile_cache.h"

#include "fuzz_target.h"
#include "scenovar/data/tile_codec.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t capacity = scenovar::kTileCells + scenovar::kTileRecordExtraBytes;
    // Exactly the capacity, so that a write past it is caught.
    std::vector<uint8_t> out(capacity);
    const size_t n = scenovar::DecompressTile(data, size, out.data(), capacity);
    if (n > capacity) std::abort();
    const size_t runs = scenovar::DecompressByteArray(data, size, out.data(), capacity);
    if (runs > capacity) std::abort();
    // Small buffers: the edge of the output is where a bound goes wrong.
    for (size_t room : {size_t(1), size_t(7), size_t(128)}) {
        std::vector<uint8_t> small(room);
        if (scenovar::DecompressByteArray(data, size, small.data(), room) > room) std::abort();
    }

    if (size > 0 && size <= capacity) {
        std::vector<uint8_t> payload;
        if (!scenovar::EncodeTilePayload(data, size, &payload)) std::abort();
        const size_t back =
            scenovar::DecompressTile(payload.data(), payload.size(), out.data(), capacity);
        if (back != size || std::memcmp(out.data(), data, size) != 0) std::abort();
    }
    return 0;
}
