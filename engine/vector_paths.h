// The instruction sets the engine's vector kernels take beyond the processor's baseline. Each
// kernel keeps its baseline path and takes a wider one only where the processor has it; every
// path gives the same bits (no fused multiply-adds, each product and sum rounded on its own).
//
// MAREVO_VECTOR_PATH (base, avx, avx2 or avx512), read once at the first kernel call, caps the
// paths for the whole run, so the baseline can be run on any processor. Tests cap them in turn
// with ScopedCap to compare every path the machine can run with the plain kernels.
#pragma once

#include <atomic>
#include <initializer_list>
#include <vector>

namespace vectorpath {

//! In order of width: a path allows those before it.
enum class Path { Base, Avx, Avx2, Avx512 };

//! Whether the processor (and the build) can run `path`, whatever the cap.
bool ProcessorHas(Path path);

//! Whether the kernels may take `path`: the processor has it and the cap allows it.
bool Has(Path path);

//! The cap now in force: MAREVO_VECTOR_PATH's, or the widest path when it is not set (or names
//! no path, which also prints a warning once).
Path Cap();

//! The paths of `kernelPaths` (those one kernel has) that the processor can run, in their order.
std::vector<Path> Runnable(std::initializer_list<Path> kernelPaths);

//! "base", "avx", "avx2", "avx512".
const char* Name(Path path);

//! Caps the paths while it lives (for tests; kernels running meanwhile on other threads see the
//! new cap at their next call).
class ScopedCap {
public:
    explicit ScopedCap(Path cap);
    ~ScopedCap();
    ScopedCap(const ScopedCap&) = delete;
    ScopedCap& operator=(const ScopedCap&) = delete;

private:
    Path m_previous;
};

} // namespace vectorpath
