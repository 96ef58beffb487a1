/*
 * Walks /proc/meminfo entry by entry up to one key and turns its kB figure into bytes.
 */
#include "platform/memory_info.h"

#include <fstream>
#include <string>

namespace platform {

uint64_t AvailableMemory() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    uint64_t kb = 0;
    std::string unit;
    while (in >> key >> kb) {
        // Skips the unit, which some lines lack.
        std::getline(in, unit);
        if (key == "MemAvailable:") return kb * 1024;
    }
    return 0;
}

} // namespace platform
