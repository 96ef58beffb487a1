/*
 * Works out depth, bottom-type energies and ping time for the frame last reported in a
 * CEnetSonarBuffer, and chains FV frames inside that buffer's data. The running state (no-depth
 * count, smoothed energies, time offset, previous mark) lives in the buffer, so calls build on
 * each other: a second call for the same frame would count or smooth it twice. FvPingTime yields
 * the time that StampFvFrame writes into the frame before publishing its mark.
 */
#include "acquire/live_sonar.h"

#include "acquire/enet_sonar_buffer.h"
#include "acquire/sonar_import.h"

#include <cmath>
#include <cstring>

namespace livesonar {

namespace {

// Stores the least significant byte first, the order FrameSamples reads, and needs no alignment of
// `p`.
void PutInt32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Offsets from a frame's mark (the mark lies at byte 25 of the frame).
constexpr int kMarkToSamples = 38 - 25;
constexpr int kMarkToPingTime = 40 - 25; // + c
constexpr int kMarkToAngle = 44 - 25;    // + c

} // namespace

void SmoothedEnergy::Update(double energy) {
    if (energy < 0.0) {
        count = 0;
        valid = 0;
        return;
    }
    // A count of 0 reseeds the mean, so the value left from before a restart never mixes in.
    value = count == 0 ? energy : 0.12 * energy + 0.88 * value;
    if (count >= 10)
        valid = 1;
    else
        ++count;
}

double FrameDepth(CEnetSonarBuffer& buffer) {
    const double own = buffer.m_frameDepth;
    if (own != 0.0) {
        buffer.m_noDepthCount = 0;
        return own;
    }
    if (buffer.m_noDepthCount <= kNoDepthFrames) {
        ++buffer.m_noDepthCount;
        return 0.0;
    }
    // The count rests at 31 until the sonar gives a depth again, so the detector gets each frame
    // in between. Its range grows with the samples: c = 1000 gives 19.5 m.
    const int c = buffer.m_frameLength;
    const uint8_t* samples = buffer.Data() + buffer.m_mark + kMarkToSamples;
    // The tracker hands back its shallow estimate unrefined; below 0.1 m there is no bottom.
    const double d = buffer.m_bottomDetector.AddPing(samples, c, 0, c * 750.0 * 0.000026, 0, 1);
    return d >= 0.1 ? d : 0.0;
}

void UpdateBottomType(CEnetSonarBuffer& buffer, double depth, bool saltWater, double globalGain) {
    const uint8_t* samples = buffer.Data() + buffer.m_mark + kMarkToSamples;
    const import::PingEnergies e =
        import::ComputePingEnergies(samples, buffer.m_frameLength, depth, saltWater, globalGain);
    buffer.m_hardness.Update(e.firstEcho);
    buffer.m_vegetation.Update(e.secondWindow);
}

uint32_t FvPingTime(CEnetSonarBuffer& buffer, int type, uint32_t tick) {
    if (type != 2) return buffer.m_pingTime;
    const int64_t stamp = static_cast<uint32_t>(buffer.m_frameTimeStamp);
    const int64_t delta = stamp - static_cast<int64_t>(tick);
    // A resync makes the time equal `tick`. Otherwise the offset moves by a twentieth: from 1000,
    // a delta of 1040 gives 1002.
    if (std::llabs(delta - buffer.m_timeOffset) > kResyncMs)
        buffer.m_timeOffset = delta;
    else
        buffer.m_timeOffset = (19 * buffer.m_timeOffset + delta) / 20;
    uint32_t time = static_cast<uint32_t>(stamp - buffer.m_timeOffset);
    // Ticks wrap: the signed difference says whether the time went back.
    if (static_cast<int32_t>(time - buffer.m_pingTime) < 0) time = buffer.m_pingTime;
    buffer.m_pingTime = time;
    return time;
}

int FrameSamples(const uint8_t* data, int mark) {
    const uint8_t* p = data + mark + 34 - 25;
    return static_cast<int>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                            static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

int StampFvFrame(CEnetSonarBuffer& buffer, uint32_t pingTime) {
    uint8_t* data = buffer.m_data.get();
    const int mark = buffer.m_mark;
    const int c = buffer.m_frameLength;
    if (buffer.m_firstFrame == 0) buffer.m_firstFrame = mark;
    const int prev = buffer.m_prevMark;
    // The frame is complete before the link to it is written and before it is published.
    PutInt32(data + mark + c + kMarkToPingTime, pingTime);
    // A link of 0 marks the end of the chain until the next frame overwrites it.
    PutInt32(data + mark, 0);
    uint32_t angle;
    std::memcpy(&angle, &buffer.m_angle360, 4);
    PutInt32(data + mark + c + kMarkToAngle, angle);
    if (prev > 0 && prev + 4 <= CEnetSonarBuffer::kDataSize)
        PutInt32(data + prev, static_cast<uint32_t>(mark));
    buffer.m_prevMark = mark;
    // The release store makes the writes above visible to a thread that loads this mark with
    // acquire; moved earlier, it could expose a half-written frame.
    buffer.m_publishedMark.store(mark, std::memory_order_release);
    return prev;
}

} // namespace livesonar
