/*
 * Prints each EGL or GL error code twice, in decimal and as eight hex digits, so 1282 also reads
 * 0x00000502.
 */
#include "scenovar/scene/diagnostics.h"

#include <cstdio>

namespace scenovar {

void ReportEglError(int error, const char* unit, int line) {
    std::fprintf(stderr, "eglGetError() = %i (0x%.8x) at %s:%i\n", error,
                 static_cast<unsigned>(error), unit, line);
}

void ReportGlError(int error, const char* unit, int line) {
    std::fprintf(stderr, "glGetError() = %i (0x%.8x) at %s:%i\n", error,
                 static_cast<unsigned>(error), unit, line);
}

} // namespace scenovar
