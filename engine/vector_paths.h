// The instruction sets the engine's vector kernels take beyond the processor's baseline. Each
// kernel keeps its baseline path and takes a wider one only where the processor has it; every
// path gives the same bits (no fused multiply-adds, each product and sum rounded on its own).
//
// MAREVO_VECTOR_PATH (base, avx, avx2 or avx512), read once at the first kernel call, caps the
// paths for the whole run, so the baseline can be run on any processor. Tests cap them in turn
// with ScopedCap to compare every path the machine can run with the plain kernels.
//
// Header only: a source file more in marevo_model would move the boundaries of its unity batches.
#pragma once

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace vectorpath {

//! In order of width: a path allows those before it.
enum class Path { Base, Avx, Avx2, Avx512 };

//! "base", "avx", "avx2", "avx512".
inline const char* Name(Path path) {
    switch (path) {
    case Path::Base:
        return "base";
    case Path::Avx:
        return "avx";
    case Path::Avx2:
        return "avx2";
    case Path::Avx512:
        return "avx512";
    }
    return "?";
}

//! Whether the processor (and the build) can run `path`, whatever the cap.
inline bool ProcessorHas(Path path) {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    static const bool avx = __builtin_cpu_supports("avx");
    static const bool avx2 = __builtin_cpu_supports("avx2");
    static const bool avx512 = __builtin_cpu_supports("avx512f");
    switch (path) {
    case Path::Base:
        return true;
    case Path::Avx:
        return avx;
    case Path::Avx2:
        return avx2;
    case Path::Avx512:
        return avx512;
    }
    return false;
#else
    return path == Path::Base;
#endif
}

//! The cap MAREVO_VECTOR_PATH names; the widest path when it is not set or names no path (which
//! also prints a warning).
inline Path CapFromEnvironment() {
    const char* text = std::getenv("MAREVO_VECTOR_PATH");
    if (!text || !*text) return Path::Avx512;
    for (const Path p : {Path::Base, Path::Avx, Path::Avx2, Path::Avx512})
        if (std::strcmp(text, Name(p)) == 0) return p;
    std::fprintf(stderr,
                 "MAREVO_VECTOR_PATH=%s names no vector path (base, avx, avx2, avx512): every "
                 "path the processor has is taken\n",
                 text);
    return Path::Avx512;
}

namespace detail {
inline std::atomic<Path>& CapSlot() {
    static std::atomic<Path> cap{CapFromEnvironment()};
    return cap;
}
} // namespace detail

//! The cap now in force.
inline Path Cap() {
    return detail::CapSlot().load(std::memory_order_relaxed);
}

//! Whether the kernels may take `path`: the processor has it and the cap allows it.
inline bool Has(Path path) {
    return path <= Cap() && ProcessorHas(path);
}

//! The paths of `kernelPaths` (those one kernel has) that the processor can run, in their order.
inline std::vector<Path> Runnable(std::initializer_list<Path> kernelPaths) {
    std::vector<Path> paths;
    for (const Path p : kernelPaths)
        if (ProcessorHas(p)) paths.push_back(p);
    return paths;
}

//! Caps the paths while it lives (for tests; kernels running meanwhile on other threads see the
//! new cap at their next call).
class ScopedCap {
public:
    explicit ScopedCap(Path cap) : m_previous(detail::CapSlot().exchange(cap)) {}
    ~ScopedCap() { detail::CapSlot().store(m_previous); }
    ScopedCap(const ScopedCap&) = delete;
    ScopedCap& operator=(const ScopedCap&) = delete;

private:
    Path m_previous;
};

} // namespace vectorpath
