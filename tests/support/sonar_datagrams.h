// Writers of the Ethernet sonars' 1040-byte datagrams for tests: one ping cut into its parts.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace testsupport {

struct SonarPing {
    int c = 600;                //!< sample bytes of the ping
    int type = 1;               //!< frame type
    float depth = 4.5f;         //!< the sonar's own depth
    int32_t value264 = 0x1234;  //!< carried to the frame trailer
    int32_t timeStamp = 987654; //!< ping time stamp
    int angleRaw = 0;           //!< 360 units: 1600 per turn
    int parts = -1;             //!< announced part count; -1: the count c needs
    //! Sample i of the ping.
    static uint8_t Sample(int i) { return static_cast<uint8_t>((i * 7 + 3) & 0xFF); }
};

inline int PartsNeeded(int c) {
    return c <= 752 ? 1 : 1 + (c - 752 + 1023) / 1024;
}

inline void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

//! The datagrams of one ping, part 0 first.
inline std::vector<std::vector<uint8_t>> SonarDatagrams(const SonarPing& ping) {
    const int parts = ping.parts >= 0 ? ping.parts : PartsNeeded(ping.c);
    std::vector<std::vector<uint8_t>> out;
    int sample = 0;
    for (int k = 0; k < parts || (parts == 0 && k == 0); ++k) {
        std::vector<uint8_t> d(1040, 0xEE);
        d[4] = static_cast<uint8_t>(k);
        d[8] = static_cast<uint8_t>(parts);
        const int start = k == 0 ? 288 : 16;
        if (k == 0) {
            d[16] = static_cast<uint8_t>(ping.type);
            d[20] = static_cast<uint8_t>(ping.c & 0xFF);
            d[21] = static_cast<uint8_t>(ping.c >> 8);
            uint32_t bits;
            std::memcpy(&bits, &ping.depth, 4);
            PutLe32(&d[252], bits);
            PutLe32(&d[264], static_cast<uint32_t>(ping.value264));
            PutLe32(&d[268], static_cast<uint32_t>(ping.timeStamp));
            d[286] = static_cast<uint8_t>(ping.angleRaw & 0xFF);
            d[287] = static_cast<uint8_t>(ping.angleRaw >> 8);
        }
        for (int i = start; i < 1040 && sample < ping.c; ++i) d[i] = SonarPing::Sample(sample++);
        out.push_back(std::move(d));
    }
    return out;
}

} // namespace testsupport
