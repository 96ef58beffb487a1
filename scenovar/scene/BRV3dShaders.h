// The library's fixed GLSL ES programs: their sources, compiling and linking the programs a
// scene's mode needs, and selecting a program with the lookup of its names.
#pragma once

#include "scenovar/scene/BRVScene.h"

namespace scenovar {

//! Program selectors of GetShaderLocations.
enum ProgramSelector {
    kSelectTexture = 1,
    kSelectText = 2,
    kSelectColour = 3,
    kSelectTransparent = 4,
    kSelectDepth = 5,
    kSelectLine = 6
};

//! The source text of a pair's stage (vertex or fragment), or null for a pair without one.
const char* ShaderSource(int pair, bool vertex);
//! Replaces the text of a pair's stage until called again with null; a test hook.
void OverrideShaderSource(int pair, bool vertex, const char* text);
//! Compiles one stage of a pair (1..8) into a new shader whose name goes to *shader; the
//! compile status (1 compiled, 0 not). Any type but GL_VERTEX_SHADER takes the fragment text.
int CompileShader(unsigned type, int pair, unsigned* shader);
//! Builds the programs of the scene's mode: 0, or 14 at the first failure.
int BuildShaderPrograms(BRVScene* scene);
//! Makes the selector's program current and looks its names up: 1 when all were found, 0 (14
//! for the depth-colour program past its first two names) when one is missing.
int GetShaderLocations(BRVScene* scene, int selector);
//! Makes no program current and deletes the programs and their shaders.
void DeleteShaderPrograms(BRVScene* scene);

} // namespace scenovar
