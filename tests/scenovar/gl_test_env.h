// GL in the tests: Mesa's software rasteriser, and its driver kept loaded for the whole run
// (unloading it at eglTerminate leaves a small allocation the leak checker cannot name).
#pragma once

#include <dlfcn.h>

#include <cstdlib>

namespace scenovar_test {

inline bool PrepareSoftwareGl() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    // Rasterise on the calling thread: llvmpipe's rasteriser threads wait on futexes the thread
    // sanitizer cannot see, and the leak checker's end-of-run scan, which stops every thread,
    // has crashed on them under load. Frames in the tests are small.
    setenv("LP_NUM_THREADS", "0", 0);
    static const char* const kDriverPaths[] = {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                               "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
                                               "/usr/lib64/dri/swrast_dri.so",
                                               "/usr/lib/dri/swrast_dri.so"};
    for (const char* path : kDriverPaths)
        if (dlopen(path, RTLD_NOW | RTLD_NODELETE)) return true; // kept on purpose
    return false;
}

inline const bool kSoftwareGlPrepared = PrepareSoftwareGl();

} // namespace scenovar_test
