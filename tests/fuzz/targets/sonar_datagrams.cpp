// Sonar datagrams (the input cut into 1040-byte pieces, a shorter tail as it is) through the
// reassembly and the frame search of a stream buffer. The first byte picks 2D, FV or 360. On
// the FV stream each frame pair goes on into the raw waterfall's ring, as the live link hands
// it, and the ring must stay linked.
#include "acquire/enet_sonar_buffer.h"
#include "acquire/live_sonar.h"
#include "fuzz_target.h"
#include "sonar/raw_side_scan.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static CEnetSonarBuffer* buffer = new CEnetSonarBuffer; // 4 MB: one buffer, reset per input
    static CRawSideScan* raw = [] {
        auto* r = new CRawSideScan;
        r->m_freeMemory = [] { return uint64_t{1} << 21; }; // the 2 MB ring
        return r;
    }();
    const int kind = data[0] % 3;
    buffer->Reset(kind == 0 ? 0 : 1, kind == 2);
    raw->Reset();
    uint32_t tick = 0;
    for (size_t at = 1; at < size; at += CEnetSonarBuffer::kDatagramSize) {
        const size_t n = std::min<size_t>(CEnetSonarBuffer::kDatagramSize, size - at);
        std::memcpy(buffer->DatagramArea(), data + at, n);
        if (buffer->AddDatagram(static_cast<int>(n), 3.5f)) {
            for (int t = buffer->FeedBytes(buffer->FrameLength()); t != -1;
                 t = buffer->FeedBytes(0)) {
                if (kind != 1 || (t != 2 && t != 3)) continue;
                tick += 100;
                const uint32_t time = livesonar::FvPingTime(*buffer, t, tick);
                const int prev = livesonar::StampFvFrame(*buffer, time);
                if (t != 3 || prev <= 0) continue;
                const uint8_t* d = buffer->Data();
                const int prevLength = livesonar::FrameSamples(d, prev);
                if (prevLength <= 0 || prevLength > CEnetSonarBuffer::kDataSize - prev - 13)
                    continue;
                CKvrData pos;
                pos.aux2 = prevLength * livesonar::kSampleDepth;
                raw->AddPing(2, pos, -1, static_cast<int>(time), livesonar::SamplesAt(d, prev),
                             prevLength, false, livesonar::SamplesAt(d, buffer->m_mark),
                             buffer->m_frameLength, false);
            }
        }
    }
    if (!raw->RingConsistent()) std::abort();
    return 0;
}
