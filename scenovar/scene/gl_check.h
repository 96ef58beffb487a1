// The GL error test after every GL call: a set error is written as the library's error line
// with the calling unit and line, and drawing goes on.
#pragma once

#include "scenovar/scene/diagnostics.h"

#include <GLES2/gl2.h>

namespace scenovar {

inline void CheckGlError(const char* unit, int line) {
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) ReportGlError(static_cast<int>(error), unit, line);
}

} // namespace scenovar

//! Tests the GL error after the call before it.
#define SCENOVAR_GL_CHECK() ::scenovar::CheckGlError(::scenovar::UnitName(__FILE__), __LINE__)
//! Runs a GL call and tests the GL error.
#define SCENOVAR_GL(call)                                                                          \
    do {                                                                                           \
        call;                                                                                      \
        SCENOVAR_GL_CHECK();                                                                       \
    } while (0)
