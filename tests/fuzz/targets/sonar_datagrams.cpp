// Sonar datagrams (the input cut into 1040-byte pieces, a shorter tail as it is) through the
// reassembly and the frame search of a stream buffer. The first byte picks 2D, FV or 360.
#include "acquire/enet_sonar_buffer.h"
#include "fuzz_target.h"

#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static CEnetSonarBuffer* buffer = new CEnetSonarBuffer; // 4 MB: one buffer, reset per input
    const int kind = data[0] % 3;
    buffer->Reset(kind == 0 ? 0 : 1, kind == 2);
    for (size_t at = 1; at < size; at += CEnetSonarBuffer::kDatagramSize) {
        const size_t n = std::min<size_t>(CEnetSonarBuffer::kDatagramSize, size - at);
        std::memcpy(buffer->DatagramArea(), data + at, n);
        if (buffer->AddDatagram(static_cast<int>(n), 3.5f)) {
            for (int t = buffer->FeedBytes(buffer->FrameLength()); t != -1;
                 t = buffer->FeedBytes(0)) {}
        }
    }
    return 0;
}
