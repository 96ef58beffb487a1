// What the system tells of its memory.
#pragma once

#include <cstdint>

namespace platform {

//! MemAvailable of /proc/meminfo in bytes; 0 when it cannot be read.
uint64_t AvailableMemory();

} // namespace platform
