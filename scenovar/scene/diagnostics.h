// Error lines of the library on the standard error stream. The location is the source unit
// (file name without folders) and the line.
#pragma once

namespace scenovar {

//! The file name of a __FILE__ path.
constexpr const char* UnitName(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/') name = p + 1;
    return name;
}

//! "eglGetError() = %i (0x%.8x) at %s:%i\n"
void ReportEglError(int error, const char* unit, int line);
//! "glGetError() = %i (0x%.8x) at %s:%i\n"
void ReportGlError(int error, const char* unit, int line);

} // namespace scenovar

#define SCENOVAR_EGL_ERROR(error)                                                                  \
    ::scenovar::ReportEglError((error), ::scenovar::UnitName(__FILE__), __LINE__)
#define SCENOVAR_GL_ERROR(error)                                                                   \
    ::scenovar::ReportGlError((error), ::scenovar::UnitName(__FILE__), __LINE__)
