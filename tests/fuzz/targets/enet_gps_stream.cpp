// The Ethernet GPS unit's framed stream, received in pieces, through the frame search of both
// models. The first byte picks the model and the size of the pieces.
#include "acquire/enet_link.h"
#include "fuzz_target.h"

#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static CEnetLink* link = new CEnetLink; // the buffers are large: one link, reset per input
    link->ResetState();
    link->m_lastGga.clear();
    link->m_olderModel = data[0] & 1;
    const size_t piece = 1 + (data[0] >> 1) * 8;
    for (size_t at = 1; at < size; at += piece) {
        const int room = CEnetLink::kGpsStreamSize - link->m_gpsFill;
        const int n = static_cast<int>(std::min({piece, size - at, static_cast<size_t>(room)}));
        std::memcpy(link->m_gpsStream.data() + link->m_gpsFill, data + at, static_cast<size_t>(n));
        link->OnGpsStream(n);
    }
    return 0;
}
