/*
 * Passes madvise hints for the whole pages inside a block, rounding its start up and its end down
 * so that memory of neighbours sharing an edge page is untouched.
 */
#include "platform/huge_pages.h"

#include <sys/mman.h>

#include <unistd.h>

#include <cstdint>

namespace platform {

bool AdviseHugePages(void* block, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    if (!block) return false;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block);
    // A block of 5 MB starting at 3 MB gives first = 4 MB and end = 8 MB, so two huge pages are
    // advised.
    const std::uintptr_t first = (start + kHugePageSize - 1) & ~(kHugePageSize - 1);
    const std::uintptr_t end = (start + bytes) & ~(kHugePageSize - 1);
    if (bytes < kHugePageSize || first >= end) return false;
    return madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE) == 0;
#else
    (void)block;
    (void)bytes;
    return false;
#endif
}

bool ReleasePages(void* block, std::size_t bytes) {
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (!block || pageSize <= 0) return false;
    const auto page = static_cast<std::uintptr_t>(pageSize);
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + bytes) & ~(page - 1);
    if (first >= end) return false;
    // MADV_DONTNEED discards the contents at once.
    return madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED) == 0;
}

} // namespace platform
