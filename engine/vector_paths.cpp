/*
 * Decides which instruction-set path a kernel may take by combining two facts: what the processor
 * supports and a process-wide cap. The cap starts from the environment and lives in one atomic,
 * which ScopedCap swaps and later restores.
 */
#include "engine/vector_paths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vectorpath {

namespace {

constexpr Path kVectorPaths[] = {Path::Base, Path::Avx, Path::Avx2, Path::Avx512};

// The match is exact and case-sensitive; without one, *path keeps its value.
bool ParseVectorPath(const char* text, Path* path) {
    for (const Path p : kVectorPaths)
        if (std::strcmp(text, Name(p)) == 0) {
            *path = p;
            return true;
        }
    return false;
}

Path VectorCapFromEnvironment() {
    const char* text = std::getenv("MAREVO_VECTOR_PATH");
    Path cap = Path::Avx512;
    if (text && *text && !ParseVectorPath(text, &cap)) {
        std::fprintf(stderr,
                     "MAREVO_VECTOR_PATH=%s names no vector path (base, avx, avx2, avx512); "
                     "every path the processor has is taken\n",
                     text);
        cap = Path::Avx512;
    }
    return cap;
}

std::atomic<Path>& VectorCapSlot() {
    // A function-local static is initialised once even when threads race, so the variable is read
    // and any warning printed a single time.
    static std::atomic<Path> cap{VectorCapFromEnvironment()};
    return cap;
}

} // namespace

bool ProcessorHas(Path path) {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    static const bool avx = __builtin_cpu_supports("avx");
    static const bool avx2 = __builtin_cpu_supports("avx2");
    // This tests the foundation subset alone; a kernel that needs another AVX-512 extension must
    // check for it separately.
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

bool Has(Path path) {
    // The comparison relies on the enum's order of width: a cap of Avx refuses Avx2 even where the
    // processor has it. Relaxed order suffices because the cap publishes no other data.
    return path <= VectorCapSlot().load(std::memory_order_relaxed) && ProcessorHas(path);
}

Path Cap() {
    return VectorCapSlot().load(std::memory_order_relaxed);
}

std::vector<Path> Runnable(std::initializer_list<Path> kernelPaths) {
    std::vector<Path> paths;
    // The cap is left out on purpose, so a test can list the paths first and then cap to each in
    // turn.
    for (const Path p : kernelPaths)
        if (ProcessorHas(p)) paths.push_back(p);
    return paths;
}

const char* Name(Path path) {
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

// The exchange reads the old cap and sets the new one in one step. Nested scopes must end in
// reverse order, or an outer cap is restored too early.
ScopedCap::ScopedCap(Path cap) : m_previous(VectorCapSlot().exchange(cap)) {}

ScopedCap::~ScopedCap() {
    VectorCapSlot().store(m_previous);
}

} // namespace vectorpath
