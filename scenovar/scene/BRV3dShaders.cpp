// The library's fixed GLSL ES programs. Every source text has CR LF line ends; GL is handed
// the texts line by line, each length including its CR LF.
#include "scenovar/scene/BRV3dShaders.h"

#include "scenovar/scene/gl_check.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace scenovar {

namespace {

// Pair 2 shares the vertex shader of pair 4 (position and texture coordinate passed through);
// pair 5's vertex colour, pair 6's text switches, pair 7's depth colouring and pair 8's lifted
// line each have their own.
constexpr char kTextureVertex[] = "attribute vec4 a_v4Position;\r\n"
                                  "attribute vec2 a_v2TexCoord;\r\n"
                                  "uniform mat4 mvp;\r\n"
                                  "varying vec2 v_v2TexCoord;\r\n"
                                  "void main()\r\n"
                                  "{\r\n"
                                  "    v_v2TexCoord = a_v2TexCoord;\r\n"
                                  "    gl_Position = mvp * a_v4Position;\r\n"
                                  "}\r\n";

// The sampled texel goes out unchanged, its alpha included, so how see-through a texture is
// depends on its own alpha and the blend state.
constexpr char kTextureFragment[] = "precision mediump float;\r\n"
                                    "uniform sampler2D u_s2dTexture;\r\n"
                                    "varying vec2 v_v2TexCoord;\r\n"
                                    "void main()\r\n"
                                    "{\r\n"
                                    "    gl_FragColor = texture2D(u_s2dTexture, v_v2TexCoord);\r\n"
                                    "}\r\n";

// The uniform replaces the texel's alpha instead of scaling it, so texels that are fully clear in
// the texture are drawn at the same opacity as the rest.
constexpr char kTransparentFragment[] =
    "precision mediump float;\r\n"
    "uniform sampler2D u_s2dTexture;\r\n"
    "uniform float transparency;\r\n"
    "varying vec2 v_v2TexCoord;\r\n"
    "void main()\r\n"
    "{\r\n"
    "    vec4 colour = texture2D(u_s2dTexture, v_v2TexCoord);\r\n"
    "    colour.a = transparency;\r\n"
    "    gl_FragColor = colour;\r\n"
    "}\r\n";

// The colour has three components and no alpha; the fragment stage supplies 1.0, so this pair
// draws opaque.
constexpr char kColourVertex[] = "attribute vec4 a_v4Position;\r\n"
                                 "attribute vec3 a_v3VertexColour;\r\n"
                                 "uniform mat4 mvp;\r\n"
                                 "varying vec3 vv3colour;\r\n"
                                 "void main()\r\n"
                                 "{\r\n"
                                 "    vv3colour = a_v3VertexColour;\r\n"
                                 "    gl_Position = mvp * a_v4Position;\r\n"
                                 "}\r\n";

constexpr char kColourFragment[] = "precision mediump float;\r\n"
                                   "varying vec3 vv3colour;\r\n"
                                   "void main()\r\n"
                                   "{\r\n"
                                   "    gl_FragColor = vec4(vv3colour, 1.0);\r\n"
                                   "}\r\n";

// The two integer uniforms are independent switches that respond to one value each: useStaticColor
// to 2, useTextColor to 1. They reach the fragment stage as floats that are equal at every vertex
// of a draw, so interpolation leaves them at 0.0 or 1.0 and a threshold of 0.1 separates the two.
constexpr char kTextVertex[] = "attribute vec4 a_v4Position;\r\n"
                               "attribute vec2 a_v2TexCoord;\r\n"
                               "attribute vec3 a_v3ShadowColor;\r\n"
                               "uniform vec3 u_v3TextColor;\r\n"
                               "uniform int useStaticColor;\r\n"
                               "uniform int useTextColor;\r\n"
                               "uniform mat4 mvp;\r\n"
                               "varying vec2 v_v2TexCoord;\r\n"
                               "varying vec3 vv3Shadingcolour;\r\n"
                               "varying vec3 vv3Textcolour;\r\n"
                               "varying float doShading;\r\n"
                               "varying float doChangecolour;\r\n"
                               "void main()\r\n"
                               "{\r\n"
                               "    v_v2TexCoord = a_v2TexCoord;\r\n"
                               "    doShading = 0.0;\r\n"
                               "    doChangecolour = 0.0;\r\n"
                               "    vv3Shadingcolour = vec3(0.0);\r\n"
                               "    vv3Textcolour = vec3(0.0);\r\n"
                               "    if (useStaticColor == 2) {\r\n"
                               "        doShading = 1.0;\r\n"
                               "        vv3Shadingcolour = a_v3ShadowColor;\r\n"
                               "    }\r\n"
                               "    if (useTextColor == 1) {\r\n"
                               "        doChangecolour = 1.0;\r\n"
                               "        vv3Textcolour = u_v3TextColor;\r\n"
                               "    }\r\n"
                               "    gl_Position = mvp * a_v4Position;\r\n"
                               "}\r\n";

// k comes from the texel's own alpha before shading may replace the colour. With text colour
// alone, a texel of alpha 0.25 gives a quarter text colour plus three quarters texel colour, at
// alpha 0.25. With both switches on, shading first sets alpha to 1.0, so the same texel gives the
// full text colour plus 0.75 of the shadow colour, opaque. Moving k below the shading step would
// make it 0 and lose the shadow.
constexpr char kTextFragment[] =
    "precision mediump float;\r\n"
    "uniform sampler2D u_s2dTexture;\r\n"
    "varying vec2 v_v2TexCoord;\r\n"
    "varying vec3 vv3Shadingcolour;\r\n"
    "varying vec3 vv3Textcolour;\r\n"
    "varying float doShading;\r\n"
    "varying float doChangecolour;\r\n"
    "void main()\r\n"
    "{\r\n"
    "    vec4 texel = texture2D(u_s2dTexture, v_v2TexCoord);\r\n"
    "    float k = 1.0 - texel.a;\r\n"
    "    vec4 colour = texel;\r\n"
    "    if (doShading > 0.1 && texel.a > 0.01)\r\n"
    "        colour = vec4(vv3Shadingcolour, 1.0);\r\n"
    "    if (doChangecolour > 0.1)\r\n"
    "        colour = vec4(vv3Textcolour * colour.a + colour.rgb * k, colour.a);\r\n"
    "    gl_FragColor = colour;\r\n"
    "}\r\n";

// Depth is minus z over triangleDepthFactor, less depthOffset; negative results take the shore
// colour. DepthFactor 4 leaves the depth as it is, 3 doubles it and 6 divides it by 3. With
// maxLakeDepth 60 and 64 colours, depth 30 picks entry 32, while depth 60 gives 64 and is clamped
// to 63, the last array element. Hazard and highlight limits are compared with the unscaled d0, so
// DepthFactor does not shift them, and hazard wins where both apply.
constexpr char kDepthVertex[] =
    "precision mediump float;\r\n"
    "attribute vec4 a_v4Position;\r\n"
    "uniform mat4 mvp;\r\n"
    "uniform float DepthFactor;\r\n"
    "uniform float triangleDepthFactor;\r\n"
    "uniform vec3 aDepthColors[64];\r\n"
    "uniform float numDepthColors;\r\n"
    "uniform vec3 depthHighlightColor;\r\n"
    "uniform float highlightDepthMin;\r\n"
    "uniform float highlightDepthMax;\r\n"
    "uniform vec3 hazardDepthColor;\r\n"
    "uniform vec3 shoreColor;\r\n"
    "uniform float hazardDepth;\r\n"
    "uniform float depthOffset;\r\n"
    "uniform float maxLakeDepth;\r\n"
    "varying vec3 vv3colour;\r\n"
    "varying vec3 nonHltColor;\r\n"
    "varying float atEdge;\r\n"
    "varying float doBlend;\r\n"
    "void main()\r\n"
    "{\r\n"
    "    atEdge = 0.0;\r\n"
    "    doBlend = 0.0;\r\n"
    "    float d0 = -(a_v4Position.z / triangleDepthFactor) - depthOffset;\r\n"
    "    float depth = d0;\r\n"
    "    if (depth < 0.0) {\r\n"
    "        vv3colour = shoreColor;\r\n"
    "        nonHltColor = shoreColor;\r\n"
    "    } else {\r\n"
    "        if (DepthFactor < 4.0)\r\n"
    "            depth = depth * (5.0 - DepthFactor);\r\n"
    "        else if (DepthFactor > 4.0)\r\n"
    "            depth = depth / (DepthFactor - 3.0);\r\n"
    "        depth = min(depth, maxLakeDepth);\r\n"
    "        depth = floor(depth + 0.5);\r\n"
    "        int index = int(depth / maxLakeDepth * numDepthColors);\r\n"
    "        index = int(clamp(float(index), 0.0, 63.0));\r\n"
    "        vv3colour = aDepthColors[index];\r\n"
    "        nonHltColor = vv3colour;\r\n"
    "        if (d0 <= hazardDepth) {\r\n"
    "            vv3colour = hazardDepthColor;\r\n"
    "            atEdge = 10.0;\r\n"
    "        } else if (highlightDepthMin <= d0 && d0 <= highlightDepthMax) {\r\n"
    "            vv3colour = depthHighlightColor;\r\n"
    "            atEdge = 10.0;\r\n"
    "        }\r\n"
    "    }\r\n"
    "    gl_Position = mvp * a_v4Position;\r\n"
    "}\r\n";

// atEdge is 10.0 at hazard or highlight vertices and 0.0 elsewhere, so an interpolated value
// strictly between them means the triangle's vertices disagree. Such fragments fall back to the
// plain palette colour, which keeps the marked colour from smearing across the triangle beyond the
// marked range.
constexpr char kDepthFragment[] = "precision mediump float;\r\n"
                                  "varying vec3 vv3colour;\r\n"
                                  "varying vec3 nonHltColor;\r\n"
                                  "varying float atEdge;\r\n"
                                  "varying float doBlend;\r\n"
                                  "void main()\r\n"
                                  "{\r\n"
                                  "    vec3 colour = vv3colour;\r\n"
                                  "    if (atEdge > 0.0 && atEdge < 10.0)\r\n"
                                  "        colour = nonHltColor;\r\n"
                                  "    float alpha = 1.0;\r\n"
                                  "    if (doBlend > 0.0)\r\n"
                                  "        alpha = (1.0 - gl_FragCoord.z) * 16.0;\r\n"
                                  "    gl_FragColor = vec4(colour, alpha);\r\n"
                                  "}\r\n";

// The lift of 0.1 is added before the matrix, in the units of the vertex data. Depth grows towards
// negative z in the depth-colour shader, so a positive step brings the line above a surface at the
// same height, where it would otherwise compete with it in the depth test.
constexpr char kLineVertex[] = "precision mediump float;\r\n"
                               "attribute vec4 a_v4Position;\r\n"
                               "attribute vec3 a_v3VertexColour;\r\n"
                               "uniform mat4 mvp;\r\n"
                               "varying vec3 vv3colour;\r\n"
                               "void main()\r\n"
                               "{\r\n"
                               "    vec4 position = a_v4Position;\r\n"
                               "    position.z = position.z + 0.1;\r\n"
                               "    vv3colour = a_v3VertexColour;\r\n"
                               "    gl_Position = mvp * position;\r\n"
                               "}\r\n";

constexpr char kLineFragment[] =
    "precision mediump float;\r\n"
    "varying vec3 vv3colour;\r\n"
    "void main()\r\n"
    "{\r\n"
    "    gl_FragColor = vec4(vv3colour, (1.0 - gl_FragCoord.z) * 16.0);\r\n"
    "}\r\n";

// Both pointers are null for a pair without texts; ShaderSource passes that null on and
// CompileShader turns it into a failure.
struct PairSources {
    const char* vertex;
    const char* fragment;
};
// Pairs 1 and 3 are not built in any mode and have no texts.
constexpr PairSources kPairs[9] = {
    {nullptr, nullptr},                     // (no pair 0)
    {nullptr, nullptr},                     // 1
    {kTextureVertex, kTransparentFragment}, // 2: transparent texture
    {nullptr, nullptr},                     // 3
    {kTextureVertex, kTextureFragment},     // 4: texture
    {kColourVertex, kColourFragment},       // 5: colour
    {kTextVertex, kTextFragment},           // 6: text
    {kDepthVertex, kDepthFragment},         // 7: depth colour
    {kLineVertex, kLineFragment},           // 8: line
};

// The pair each program is built from.
constexpr int kProgramPair[kProgramCount] = {5, 4, 6, 7, 2, 8};

// Only reports; the caller decides on the compile status. The buffer is zero-filled and one byte
// longer than GL asks for, so the text ends properly even when the log is empty. If the allocation
// fails the message is dropped and nothing else changes.
void PrintShaderLog(unsigned shader, int pair, bool vertex) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    SCENOVAR_GL_CHECK();
    std::unique_ptr<char[]> log(new (std::nothrow) char[length > 0 ? length + 1 : 1]());
    if (!log) return;
    if (length > 0) SCENOVAR_GL(glGetShaderInfoLog(shader, length, nullptr, log.get()));
    std::fprintf(stderr, "shader pair %d (%s) did not compile: %s\n", pair,
                 vertex ? "vertex" : "fragment", log.get());
}

// The link-stage counterpart of PrintShaderLog, with the same zero-filled buffer; it needs the
// program query calls because shader and program logs are kept apart in GL.
void PrintProgramLog(unsigned program, int pair) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    SCENOVAR_GL_CHECK();
    std::unique_ptr<char[]> log(new (std::nothrow) char[length > 0 ? length + 1 : 1]());
    if (!log) return;
    if (length > 0) SCENOVAR_GL(glGetProgramInfoLog(program, length, nullptr, log.get()));
    std::fprintf(stderr, "program of shader pair %d did not link: %s\n", pair, log.get());
}

// Takes a ProgramIndex, not a pair number: kProgramColour (0) compiles pair 5, for example. The
// shader names go straight into the scene's set, so a stage that was created but failed to compile
// is still there for DeleteShaderPrograms to delete.
int CompileProgramShaders(BRVScene* s, int program) {
    ShaderSet& set = s->shaders;
    const int pair = kProgramPair[program];
    if (CompileShader(GL_VERTEX_SHADER, pair, &set.vertexShaders[program]) != 1) return 0;
    if (CompileShader(GL_FRAGMENT_SHADER, pair, &set.fragmentShaders[program]) != 1) return 0;
    return 1;
}

// The name is stored even when it is 0, the value that marks an absent program for
// GetShaderLocations and DeleteShaderPrograms.
int CreateProgram(BRVScene* s, int program) {
    const GLuint name = glCreateProgram();
    SCENOVAR_GL_CHECK();
    s->shaders.programs[program] = name;
    return name != 0;
}

// Needs both shaders compiled and the program created first. No attribute locations are bound
// before linking, so the linker is free to choose them and GetShaderLocations has to ask for each
// one. A program that fails to link keeps its name in the set until DeleteShaderPrograms.
int LinkProgram(BRVScene* s, int program) {
    ShaderSet& set = s->shaders;
    const GLuint name = set.programs[program];
    SCENOVAR_GL(glAttachShader(name, set.vertexShaders[program]));
    SCENOVAR_GL(glAttachShader(name, set.fragmentShaders[program]));
    SCENOVAR_GL(glLinkProgram(name));
    GLint linked = 0;
    SCENOVAR_GL(glGetProgramiv(name, GL_LINK_STATUS, &linked));
    if (linked != 1) PrintProgramLog(name, kProgramPair[program]);
    return linked == 1;
}

// The program and the names each selector looks up, in lookup order.
enum NameKind { kUniform, kAttribute };
// One name to look up and where its location goes. The member pointer lets a single loop fill
// different fields of ShaderLocations for each program.
struct LocationName {
    NameKind kind;
    const char* name;
    int ShaderLocations::*field;
};
// The array is sized for the longest list, the depth program's 14 names. count must match the
// entries given, because those beyond it have null names; adding a fifteenth name means enlarging
// the array.
struct SelectorTable {
    int program;
    int count;
    LocationName names[14];
};
using L = ShaderLocations;
// Indexed by ProgramSelector, so the rows must stay in the enum's order; row 0 is only a filler.
// Every listed name must be active in the linked program, since a uniform or attribute the shader
// does not really use has no location and makes the selection fail. In the depth row the position
// of a name also decides the failure code.
const SelectorTable kSelectors[7] = {
    {0, 0, {}},
    {kProgramTexture,
     4,
     {{kUniform, "mvp", &L::mvp},
      {kUniform, "u_s2dTexture", &L::texture},
      {kAttribute, "a_v2TexCoord", &L::texCoord},
      {kAttribute, "a_v4Position", &L::position}}},
    {kProgramText,
     8,
     {{kUniform, "mvp", &L::mvp},
      {kUniform, "u_s2dTexture", &L::texture},
      {kAttribute, "a_v2TexCoord", &L::texCoord},
      {kAttribute, "a_v4Position", &L::position},
      {kAttribute, "a_v3ShadowColor", &L::shadowColour},
      {kUniform, "u_v3TextColor", &L::textColour},
      {kUniform, "useStaticColor", &L::useStaticColor},
      {kUniform, "useTextColor", &L::useTextColor}}},
    {kProgramColour,
     3,
     {{kUniform, "mvp", &L::mvp},
      {kAttribute, "a_v4Position", &L::position},
      {kAttribute, "a_v3VertexColour", &L::vertexColour}}},
    {kProgramTransparent,
     5,
     {{kUniform, "mvp", &L::mvp},
      {kAttribute, "a_v4Position", &L::position},
      {kUniform, "transparency", &L::transparency},
      {kUniform, "u_s2dTexture", &L::texture},
      {kAttribute, "a_v2TexCoord", &L::texCoord}}},
    {kProgramDepth,
     14,
     {{kUniform, "mvp", &L::mvp},
      {kAttribute, "a_v4Position", &L::position},
      {kUniform, "DepthFactor", &L::depthFactor},
      {kUniform, "triangleDepthFactor", &L::triangleDepthFactor},
      {kUniform, "aDepthColors", &L::depthColors},
      {kUniform, "numDepthColors", &L::numDepthColors},
      {kUniform, "depthHighlightColor", &L::highlightColor},
      {kUniform, "highlightDepthMin", &L::highlightMin},
      {kUniform, "highlightDepthMax", &L::highlightMax},
      {kUniform, "hazardDepthColor", &L::hazardColor},
      {kUniform, "shoreColor", &L::shoreColor},
      {kUniform, "hazardDepth", &L::hazardDepth},
      {kUniform, "depthOffset", &L::depthOffset},
      {kUniform, "maxLakeDepth", &L::maxLakeDepth}}},
    {kProgramLine,
     3,
     {{kUniform, "mvp", &L::mvp},
      {kAttribute, "a_v4Position", &L::position},
      {kAttribute, "a_v3VertexColour", &L::vertexColour}}},
};

} // namespace

namespace {
// Indexed by pair, then 0 for vertex and 1 for fragment; null means the built-in text applies. The
// table is shared by all scenes.
const char* g_overrides[9][2] = {};
} // namespace

// Keeps the pointer and not a copy, so the text must live until it is replaced or cleared. It
// takes effect at the next compile and leaves programs already built alone. Overriding the vertex
// text of pair 2 does not touch pair 4, although their built-in text is the same. The text needs
// CR LF line ends like the built-in ones; pairs outside 1 to 8 are ignored.
void OverrideShaderSource(int pair, bool vertex, const char* text) {
    if (pair >= 1 && pair <= 8) g_overrides[pair][vertex ? 0 : 1] = text;
}

// An override wins over the built-in text, even for pairs 1 and 3, which have none of their own.
const char* ShaderSource(int pair, bool vertex) {
    if (pair < 1 || pair > 8) return nullptr;
    if (const char* text = g_overrides[pair][vertex ? 0 : 1]) return text;
    return vertex ? kPairs[pair].vertex : kPairs[pair].fragment;
}

// Cuts the text at its CR LF ends and hands GL the pieces. A return of 0 can still leave a shader
// name in *shader, which the caller then owns and has to delete.
int CompileShader(unsigned type, int pair, unsigned* shader) {
    GLboolean compilerPresent = GL_FALSE;
    SCENOVAR_GL(glGetBooleanv(GL_SHADER_COMPILER, &compilerPresent));
    // GL ES may come without a runtime compiler. This exit is taken before *shader is written, so
    // the caller's slot keeps its former value.
    if (!compilerPresent) return 0;
    *shader = glCreateShader(type);
    SCENOVAR_GL_CHECK();
    const bool vertex = type == GL_VERTEX_SHADER;
    const char* text = ShaderSource(pair, vertex);
    // The shader object already exists when the text turns out to be missing, so its name stays in
    // *shader for later deletion.
    if (!text || *shader == 0) return 0;
    // One line per CR; each runs up to and including its CR LF.
    int lines = 0;
    // The number of CRs sets the size of both arrays. A tail after the last CR would not be
    // counted and so would not reach GL, which is why a text has to end in CR LF.
    for (const char* p = text; *p; ++p)
        if (*p == '\r') ++lines;
    // The pointers refer into the text itself, so only the two small arrays are allocated, and
    // they are needed no longer than the glShaderSource call, which copies the strings.
    std::unique_ptr<const char*[]> starts(new (std::nothrow) const char*[lines]);
    std::unique_ptr<GLint[]> lengths(new (std::nothrow) GLint[lines]);
    if (!starts || !lengths) return 0;
    const char* start = text;
    for (int i = 0; i < lines; ++i) {
        // Finds a CR on every pass because the loop runs exactly as often as CRs were counted.
        const char* cr = std::strchr(start, '\r');
        starts[i] = start;
        // The 2 takes in the CR and the LF. The first line of the line fragment text has 24
        // characters before its CR, so its length is 26 and the next piece starts 26 characters
        // on. A CR without an LF behind it would make the next piece start one character late.
        lengths[i] = static_cast<GLint>(cr - start + 2);
        start = cr + 2;
    }
    // The explicit lengths are required: the pieces are not zero-terminated one by one, and
    // without lengths GL would read each from its start to the end of the whole text.
    SCENOVAR_GL(glShaderSource(*shader, lines, starts.get(), lengths.get()));
    SCENOVAR_GL(glCompileShader(*shader));
    GLint compiled = 0;
    SCENOVAR_GL(glGetShaderiv(*shader, GL_COMPILE_STATUS, &compiled));
    if (compiled != 1) PrintShaderLog(*shader, pair, vertex);
    return compiled == 1 ? 1 : 0;
}

// Needs a current GL context. On failure, whatever was made so far stays in the scene's set, and a
// second build overwrites the names without deleting them, so DeleteShaderPrograms belongs between
// two builds.
int BuildShaderPrograms(BRVScene* s) {
    constexpr int kFailed = 14;
    switch (s->mode) {
    case kMode2d:
    case kMode3d:
        // Each program is compiled, created and linked before the next is begun, so a failure
        // leaves the later ones at 0. The text program is not built here, and selecting it in
        // these modes returns 0.
        for (int program :
             {kProgramColour, kProgramTexture, kProgramLine, kProgramDepth, kProgramTransparent}) {
            if (!CompileProgramShaders(s, program) || !CreateProgram(s, program) ||
                !LinkProgram(s, program))
                return kFailed;
        }
        return 0;
    case kModeProfile:
    case kModeLegacy2d: {
        constexpr int kPrograms[] = {kProgramColour, kProgramTexture, kProgramText};
        // Here the work goes in stages over all three programs: a shader that does not compile
        // stops the build before any program object exists. Depth, transparent and line programs
        // are not built in these modes.
        for (int program : kPrograms)
            if (!CompileProgramShaders(s, program)) return kFailed;
        for (int program : kPrograms)
            if (!CreateProgram(s, program)) return kFailed;
        for (int program : kPrograms)
            if (!LinkProgram(s, program)) return kFailed;
        return 0;
    }
    // A mode without programs, such as kModeNone, counts as success with nothing built.
    default:
        return 0;
    }
}

// Besides the return value it leaves its results in set.current and set.loc, which describe the
// program selected last. Test the result against 1 and not for being nonzero, since 14 is also a
// failure.
int GetShaderLocations(BRVScene* s, int selector) {
    ShaderSet& set = s->shaders;
    // With no array buffer bound, attribute pointers set afterwards refer to client memory until
    // the caller binds a buffer of its own.
    SCENOVAR_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));
    // A selector outside the table, such as 0, makes the last chosen program current again and
    // keeps the locations already looked up.
    if (selector < 1 || selector > 6) {
        SCENOVAR_GL(glUseProgram(set.current));
        return 1;
    }
    const SelectorTable& table = kSelectors[selector];
    const GLuint program = set.programs[table.program];
    set.current = program;
    set.loc = ShaderLocations{}; // names of another program never linger
    // A program not built for the scene's mode has the name 0. By now current is 0 and every
    // location is -1, while GL still uses whichever program it had.
    if (program == 0) return 0;
    for (int i = 0; i < table.count; ++i) {
        const LocationName& n = table.names[i];
        const GLint location = n.kind == kUniform ? glGetUniformLocation(program, n.name)
                                                  : glGetAttribLocation(program, n.name);
        SCENOVAR_GL_CHECK();
        // Stored before the test, so after a failure the missing name's field is -1, the earlier
        // ones are filled and the later ones are still -1.
        set.loc.*n.field = location;
        // For the depth program a missing "mvp" (index 0) returns 0, while a missing "DepthFactor"
        // (index 2) returns 14. Either way glUseProgram below is skipped, so GL keeps its previous
        // program although set.current already names the new one.
        if (location < 0) return selector == kSelectDepth && i >= 2 ? 14 : 0;
    }
    SCENOVAR_GL(glUseProgram(program));
    return 1;
}

// Needs the context the programs were made in to be current. Every name is zeroed after its
// deletion, so the call can be repeated and also clears up after a build that stopped halfway.
void DeleteShaderPrograms(BRVScene* s) {
    ShaderSet& set = s->shaders;
    // GL only marks a program for deletion while it is in use, so it is released first and the
    // deletions below take effect at once.
    SCENOVAR_GL(glUseProgram(0));
    for (unsigned& program : set.programs) {
        if (program) SCENOVAR_GL(glDeleteProgram(program));
        program = 0;
    }
    // Shaders come after the programs because GL keeps an attached shader alive; deleting the
    // programs has detached them. Slots still at 0 were never created and are passed over.
    for (unsigned* shaders : {set.vertexShaders, set.fragmentShaders}) {
        for (int i = 0; i < kProgramCount; ++i) {
            if (shaders[i]) SCENOVAR_GL(glDeleteShader(shaders[i]));
            shaders[i] = 0;
        }
    }
    // Keeps a later GetShaderLocations call with an out-of-range selector from using a deleted
    // name.
    set.current = 0;
}

} // namespace scenovar
