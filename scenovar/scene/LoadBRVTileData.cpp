/*
 * Draws text and bitmap symbols for a scene with OpenGL ES 2. Scene text is laid out by
 * AddTextToBatch into two CPU arrays, halos and glyphs, which FlushTextBatch uploads and draws
 * when the page or colour changes or an array is full. The arrays, fonts and symbol slots live in
 * one TextResources object, created on demand by SceneText and destroyed by ReleaseTextResources.
 * LoadFonts must run before text can appear, since SelectFontSize picks from the heights it
 * measured. Depth labels take another path: StrokeDepthLabel draws them at once as line strips,
 * without fonts or batch.
 */
#include "scenovar/scene/LoadBRVTileData.h"

#include "platform/folders.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/scene/BRV3dDrawScene.h"
#include "scenovar/scene/BRV3dShaders.h"
#include "scenovar/scene/gl_check.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <vector>

namespace scenovar {

namespace {

// LoadFonts measures this text at scale 1 to get one height per font, so changing its characters
// can shift every size choice and scale.
constexpr char kSampleText[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890";

// Out-of-range families fall back to the nearest valid one, which keeps the index into the font
// tables in bounds.
int Family(int family) {
    return std::clamp(family, 0, kFontFamilies - 1);
}

// A file below a folder, its letters matched ignoring case (cards are FAT); "" when missing.
std::string FindNoCase(const std::string& folder, const std::string& relative) {
    const QString found =
        platform::FindFileNoCase(QString::fromStdString(folder), QString::fromStdString(relative));
    return found.toStdString();
}

// Allocates only what is missing, so it serves the first text, a retry after a failed allocation,
// and the first text after FlushTextBatch mode 4 has freed both arrays. False means at least one
// array is still null and nothing may be written.
bool EnsureBatchBuffers(TextResources* t) {
    if (!t->glyphs)
        t->glyphs.reset(new (std::nothrow) float[size_t(kBatchGlyphs) * Base::kQuadFloats]);
    if (!t->halos)
        t->halos.reset(new (std::nothrow) uint8_t[size_t(kBatchGlyphs) * kHaloGlyphBytes]);
    return t->glyphs && t->halos;
}

// Text positions are screen pixels, rows growing downwards.
Mat4 ScreenMatrix(const BRVScene* s) {
    // A scene without a size yet counts as 1 by 1, which keeps the projection from dividing by
    // zero.
    const float w = static_cast<float>(std::max(s->width, 1));
    const float h = static_cast<float>(std::max(s->height, 1));
    return Mat4Ortho(0.0f, w, h, 0.0f, -10000.0f, 10000.0f);
}

} // namespace

// May return null when memory runs out. The object belongs to the scene until ReleaseTextResources
// deletes it.
TextResources* SceneText(BRVScene* s) {
    if (!s->text) s->text = new (std::nothrow) TextResources();
    return s->text;
}

// Uses the source's folder, or its path if the folder is empty. A non-empty result ends in '/', so
// "maps/a" becomes "maps/a/" and callers can append a relative name directly; an empty one stays
// empty.
std::string FirstSourceFolder() {
    const BRVDataSource& source = Sources().sources[0];
    std::string folder = source.folder[0] ? source.folder : source.path;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// Same folder rule as FirstSourceFolder, but for the scene's current source, with the index
// clamped so that -1 reads source 0.
std::string SymbolSourceFolder(const BRVScene* s) {
    const int index = std::clamp(s->currentSource, 0, kMaxDataSources - 1);
    const BRVDataSource& source = Sources().sources[index];
    std::string folder = source.folder[0] ? source.folder : source.path;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string SymbolSourcePrefix(const BRVScene* s) {
    const int index = std::clamp(s->currentSource, 0, kMaxDataSources - 1);
    // At most two characters are taken, and strnlen stops there, so a prefix that fills both
    // places needs no terminator.
    return std::string(Sources().sources[index].prefix,
                       strnlen(Sources().sources[index].prefix, 2));
}

// Picks the loaded size whose height is nearest to the wanted one and returns the factor that
// stretches it to fit. With heights 10, 14, 18, 24 and 30 and a wanted 16, sizes 1 and 2 are both
// 2 away; the strict comparison keeps the lower index 1, and the scale is 16/14, about 1.14.
// Wanted heights beyond either end take the end size and are scaled from there.
int SelectFontSize(BRVScene* s, int family, float wanted, float* scale) {
    const TextResources* t = SceneText(s);
    const int f = Family(family);
    int h[kFontSizes] = {};
    if (t)
        for (int k = 0; k < kFontSizes; ++k) h[k] = t->fontHeights[f * kFontSizes + k];
    int index = 0;
    if (wanted <= float(h[0])) {
        index = 0;
    } else if (wanted >= float(h[4])) {
        index = 4;
    } else {
        float best = std::fabs(wanted - float(h[0]));
        for (int k = 1; k < kFontSizes; ++k) {
            const float d = std::fabs(wanted - float(h[k]));
            if (d < best) {
                best = d;
                index = k;
            }
        }
    }
    *scale = h[index] > 0 ? wanted / float(h[index]) : 1.0f;
    return index;
}

// Gives the box as left, top, right, bottom around the anchor, ignoring rotation. It reaches a
// full text height both above and below y, and one pixel beyond half the width on each side. For x
// 100, y 50 and a text 41 by 12, half is 20 and the box is 79, 38, 121, 62. Without a font the
// extent is 0 and only the one-pixel margin remains.
void MeasureText(BRVScene* s, int family, const char* text, int length, int x, int y, float wanted,
                 int box[4]) {
    float scale = 1.0f;
    const int index = SelectFontSize(s, family, wanted, &scale);
    // Read after SelectFontSize, which creates the text resources if they did not exist yet.
    const TextResources* t = s->text;
    const Base::COglBRVFont* font = t ? t->fonts[Family(family) * kFontSizes + index] : nullptr;
    int w = 0, h = 0;
    if (font && text && length > 0) font->bGetTextExtent(text, length, scale, &w, &h);
    const double X = x, Y = y;
    const int half = w / 2;
    box[0] = static_cast<int>(X - half - 1);
    box[1] = static_cast<int>(Y - h);
    box[2] = static_cast<int>(X + half + 1);
    box[3] = static_cast<int>(Y + h);
}

// Queues one text: it chooses a font, builds quads around the origin, rotates them, moves them to
// the anchor and copies them into the halo and glyph arrays. Nothing need reach the screen until
// FlushTextBatch runs, so the caller must flush after its last text. The angle is in tenths of a
// degree.
void AddTextToBatch(BRVScene* s, int family, const char* text, int length, int x, int y, int angle,
                    int kind, float wanted, int32_t haloColour) {
    if (!text || length <= 0) return;
    TextResources* t = s->text;
    if (!t) return;
    // One text never holds more glyphs than a whole batch.
    length = std::min(length, kBatchGlyphs);
    int degrees = RoundHalfAway(angle / 10.0);
    double X = x, Y = y;
    // Kinds -4 to -2 nudge the text by a few pixels. Kinds 0 and 1 subtract the scene rotation,
    // and kind 1 also keeps the text readable. Any other kind uses the position and angle as
    // given.
    switch (kind) {
    case -4:
        Y -= 3;
        break;
    case -3:
        X += 2;
        Y -= 3;
        break;
    case -2:
        Y -= 2;
        break;
    case 0:
        degrees -= static_cast<int>(s->rotation);
        break;
    case 1:
        degrees -= static_cast<int>(s->rotation);
        // The remainder of a negative number is negative in C++, so -30 is first brought to 330;
        // otherwise the test for upside-down text would miss it. Exactly 90 and 270 are left
        // unturned.
        degrees = ((degrees % 360) + 360) % 360;
        if (degrees > 90 && degrees < 270) degrees += 180; // never upside down
        break;
    default:
        break;
    }
    degrees %= 360;
    float scale = 1.0f;
    const int index = SelectFontSize(s, family, wanted, &scale);
    Base::COglBRVFont* font = t->fonts[Family(family) * kFontSizes + index];
    if (!font) return;
    // The page must be loaded before its texture name is compared with the batch's below.
    font->bLoad();
    if (!EnsureBatchBuffers(t)) return;
    // Glyphs of another page waiting in the batch are drawn with their own page first.
    if (font->m_texture != t->batchTexture && (t->glyphCount > 0 || t->haloCount > 0))
        FlushTextBatch(s, 1, -1);
    t->batchTexture = font->m_texture;

    int w = 0, h = 0;
    font->bGetTextExtent(text, length, scale, &w, &h);
    std::vector<float> quads(size_t(length) * Base::kQuadFloats);
    // The offsets centre the text horizontally and put the anchor within its height: a text 41 by
    // 12 starts at -20, -8. Rotation below therefore turns it about the anchor.
    font->vBuildTextQuads(static_cast<float>(-w / 2), static_cast<float>(-(2 * h) / 3), text,
                          length, scale, quads.data());
    // Degrees may still be negative here, so the result is wrapped into 0 to 359, then mapped to a
    // table step. A text at 120 degrees that kind 1 flipped to 300 gives turn 60 and step 42. A
    // turn of 1 gives step 0, which is drawn unrotated.
    const int turn = (((360 - degrees) % 360) + 360) % 360;
    const int step = static_cast<int>(turn / 360.0 * 255.0);
    const RotationTable& rot = Rotations();
    for (int v = 0; v < length * 6; ++v) {
        float* p = &quads[size_t(v) * 5];
        float px = p[0], py = p[1];
        if (step >= 1 && step <= 255) {
            const float rx = px * rot.cos[step] - py * rot.sin[step];
            const float ry = px * rot.sin[step] + py * rot.cos[step];
            px = rx;
            py = ry;
        }
        p[0] = static_cast<float>(px + X);
        // The quads are built with y growing upwards while screen rows grow downwards, hence the
        // subtraction.
        p[1] = static_cast<float>(Y - py);
    }

    // Zero and negative colours mean no halo. The packed colour has its first component in the
    // lowest byte.
    if (haloColour > 0) {
        // Mode 2 draws only the waiting halos. The glyphs stay queued and are drawn later, on top
        // of them.
        if (t->haloCount + length > kBatchGlyphs) FlushTextBatch(s, 2, -1);
        static const float kShift[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
        const uint8_t colour[4] = {uint8_t(haloColour & 0xFF), uint8_t((haloColour >> 8) & 0xFF),
                                   uint8_t((haloColour >> 16) & 0xFF), 0};
        for (int g = 0; g < length; ++g) {
            uint8_t* out = t->halos.get() + size_t(t->haloCount + g) * kHaloGlyphBytes;
            // The halo is four copies of each glyph, shifted one pixel along the diagonals. That
            // makes 24 vertices per glyph, the count FlushTextBatch passes to its draw call.
            for (const auto& shift : kShift) {
                for (int v = 0; v < 6; ++v) {
                    float vertex[5];
                    std::memcpy(vertex, &quads[(size_t(g) * 6 + v) * 5], sizeof vertex);
                    vertex[0] += shift[0];
                    vertex[1] += shift[1];
                    std::memcpy(out, vertex, sizeof vertex);
                    // A halo vertex is 20 bytes of position and texture coordinates followed by 4
                    // bytes of colour. The attribute offsets in FlushTextBatch must match this
                    // layout.
                    std::memcpy(out + 20, colour, 4);
                    out += kHaloVertexBytes;
                }
            }
        }
        t->haloCount += length;
    }
    // If the glyphs do not fit, mode 1 draws the waiting halos first, including those just added
    // for this text, so its own glyphs still land above them.
    if (t->glyphCount + length > kBatchGlyphs) FlushTextBatch(s, 1, -1);
    std::memcpy(t->glyphs.get() + size_t(t->glyphCount) * Base::kQuadFloats, quads.data(),
                quads.size() * sizeof(float));
    t->glyphCount += length;
}

// Mode 0 only sets up state, 1 and 3 draw halos and then glyphs, 2 draws halos alone, and 4 frees
// the arrays and the buffer object. Only mode 1 takes a new colour, and -1 keeps the old one.
void FlushTextBatch(BRVScene* s, int mode, int32_t colour) {
    TextResources* t = s->text;
    if (!t) return;
    if (mode == 4) {
        t->glyphs.reset();
        t->halos.reset();
        t->glyphCount = t->haloCount = 0;
        if (t->batchBuffer) SCENOVAR_GL(glDeleteBuffers(1, &t->batchBuffer));
        t->batchBuffer = 0;
        return;
    }
    if (mode >= 0 && mode <= 3 && t->glyphs && t->halos) {
        GetShaderLocations(s, kSelectText);
        const ShaderLocations& loc = s->shaders.loc;
        const Mat4 matrix = ScreenMatrix(s);
        if (loc.mvp >= 0) SCENOVAR_GL(glUniformMatrix4fv(loc.mvp, 1, GL_FALSE, matrix.m));
        SCENOVAR_GL(glEnable(GL_BLEND));
        SCENOVAR_GL(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
        SCENOVAR_GL(glBindTexture(GL_TEXTURE_2D, t->batchTexture));
        if (!t->batchBuffer) SCENOVAR_GL(glGenBuffers(1, &t->batchBuffer));
        SCENOVAR_GL(glBindBuffer(GL_ARRAY_BUFFER, t->batchBuffer));
        const bool attributes = loc.position >= 0 && loc.texCoord >= 0;
        if (attributes) {
            SCENOVAR_GL(glEnableVertexAttribArray(loc.position));
            SCENOVAR_GL(glEnableVertexAttribArray(loc.texCoord));
        }
        // Halos come first so that glyphs cover them. Each halo vertex carries its own colour, so
        // texts with different halo colours share one draw call.
        if (mode >= 1 && attributes) {
            if (loc.shadowColour >= 0) SCENOVAR_GL(glEnableVertexAttribArray(loc.shadowColour));
            SCENOVAR_GL(glVertexAttribPointer(loc.position, 3, GL_FLOAT, GL_FALSE, 24, nullptr));
            SCENOVAR_GL(glVertexAttribPointer(loc.texCoord, 2, GL_FLOAT, GL_FALSE, 24,
                                              reinterpret_cast<const void*>(12)));
            if (loc.shadowColour >= 0)
                SCENOVAR_GL(glVertexAttribPointer(loc.shadowColour, 4, GL_UNSIGNED_BYTE, GL_TRUE,
                                                  24, reinterpret_cast<const void*>(20)));
            if (loc.useStaticColor >= 0) SCENOVAR_GL(glUniform1i(loc.useStaticColor, 2));
            if (loc.useTextColor >= 0) SCENOVAR_GL(glUniform1i(loc.useTextColor, 0));
            if (t->haloCount > 0) {
                SCENOVAR_GL(glBufferData(GL_ARRAY_BUFFER,
                                         GLsizeiptr(t->haloCount) * kHaloGlyphBytes, t->halos.get(),
                                         GL_DYNAMIC_DRAW));
                SCENOVAR_GL(glDrawArrays(GL_TRIANGLES, 0, t->haloCount * 24));
                ++t->drawCalls;
                t->haloCount = 0;
            }
            // Glyph vertices are only 20 bytes and hold no colour. If this array stayed enabled
            // with its stride of 24, the glyph draw would read past the end of the smaller buffer.
            if (loc.shadowColour >= 0) SCENOVAR_GL(glDisableVertexAttribArray(loc.shadowColour));
        }
        if ((mode == 1 || mode == 3) && attributes && t->glyphCount > 0) {
            SCENOVAR_GL(glVertexAttribPointer(loc.position, 3, GL_FLOAT, GL_FALSE, 20, nullptr));
            SCENOVAR_GL(glVertexAttribPointer(loc.texCoord, 2, GL_FLOAT, GL_FALSE, 20,
                                              reinterpret_cast<const void*>(12)));
            if (loc.useStaticColor >= 0) SCENOVAR_GL(glUniform1i(loc.useStaticColor, 0));
            // Batch colour 0 turns the text colour off in the shader rather than setting it to
            // black.
            if (loc.useTextColor >= 0)
                SCENOVAR_GL(glUniform1i(loc.useTextColor, t->batchColour == 0 ? 0 : 1));
            // The lowest byte is red: 0xFF8000 gives red 0, green 128/255 and blue 1.
            if (t->batchColour != 0 && loc.textColour >= 0)
                SCENOVAR_GL(glUniform3f(loc.textColour, float(t->batchColour & 0xFF) / 255.0f,
                                        float((t->batchColour >> 8) & 0xFF) / 255.0f,
                                        float((t->batchColour >> 16) & 0xFF) / 255.0f));
            SCENOVAR_GL(glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(t->glyphCount) * Base::kQuadBytes,
                                     t->glyphs.get(), GL_DYNAMIC_DRAW));
            SCENOVAR_GL(glDrawArrays(GL_TRIANGLES, 0, t->glyphCount * 6));
            ++t->drawCalls;
            t->glyphCount = 0;
        }
        // Unbinding matters to later code that passes client memory, because with a buffer bound a
        // pointer is taken as an offset into it.
        SCENOVAR_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));
        if (attributes) {
            SCENOVAR_GL(glDisableVertexAttribArray(loc.position));
            SCENOVAR_GL(glDisableVertexAttribArray(loc.texCoord));
        }
        // Without its program nothing can be drawn, but the batch still empties: the next
        // texts are written from its start.
        if (mode >= 1) t->haloCount = 0;
        if (mode == 1 || mode == 3) t->glyphCount = 0;
    }
    // Set after drawing, so the waiting glyphs keep the old colour and the new one applies to the
    // texts added next.
    if (mode == 1 && colour != -1) t->batchColour = colour;
}

// With prefix "ab", id 42 gives "ab42.bmp". From 5000 on the prefix is dropped and the sign picks
// the letter: 5123 gives "sh5123a.bmp" and -5123 gives "sh5123b.bmp". When no file matches, the
// plain joined path is returned, so the result is never empty.
std::string SymbolFileName(const std::string& folder, const std::string& prefix, int id) {
    char letter = 'a';
    if (id < 0) {
        // Negating INT32_MIN would overflow, so it is replaced by the largest positive value.
        id = id == INT32_MIN ? INT32_MAX : -id;
        letter = 'b';
    }
    char name[64];
    if (id < 5000)
        std::snprintf(name, sizeof name, "%s%i.bmp", prefix.c_str(), id);
    else
        std::snprintf(name, sizeof name, "sh%i%c.bmp", id, letter);
    const std::string found = FindNoCase(folder, name);
    return found.empty() ? folder + name : found;
}

// Draws a symbol centred on a scene position. Texture and quad are loaded on first use and kept in
// a slot, so repeated calls with the same id only bind and draw.
void DrawBitmapSymbol(BRVScene* s, int id, double x, double y) {
    TextResources* t = SceneText(s);
    if (!t) return;
    int slot = -1;
    for (int i = 0; i < kSymbolSlots && slot < 0; ++i)
        if (t->symbolIds[i] == id) slot = i;
    // An id of 0 marks a free slot. Slots are not evicted here, so once all are taken a new id is
    // silently not drawn.
    for (int i = 0; i < kSymbolSlots && slot < 0; ++i)
        if (t->symbolIds[i] == 0) slot = i;
    if (slot < 0) return;
    // The id stays even if loading fails below, so the next attempt finds this same slot.
    t->symbolIds[slot] = id;
    GetShaderLocations(s, kSelectTexture);
    const ShaderLocations& loc = s->shaders.loc;
    SCENOVAR_GL(glEnable(GL_BLEND));
    SCENOVAR_GL(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    if (!t->symbolTextures[slot]) {
        auto* texture = new (std::nothrow) Base::CBmpBRVTexture();
        if (!texture) return;
        texture->vSetFileName(SymbolFileName(SymbolSourceFolder(s), SymbolSourcePrefix(s), id));
        texture->bLoad();
        if (texture->m_texture == 0) {
            delete texture; // tried again at the next call
            return;
        }
        t->symbolTextures[slot] = texture;
        // The quad is sized from the image, so a buffer left from an earlier texture must not be
        // reused.
        if (t->symbolBuffers[slot]) SCENOVAR_GL(glDeleteBuffers(1, &t->symbolBuffers[slot]));
        t->symbolBuffers[slot] = 0;
    }
    const Base::CBmpBRVTexture* texture = t->symbolTextures[slot];
    const double unit = s->baseUnitsPerPixel > 0.0 ? s->baseUnitsPerPixel : 1.0;
    const float turn = std::fmod(-s->rotation, 360.0f);
    // The symbol is first turned about its own centre against the scene rotation, then moved into
    // place. Subtracting the base in double before the cast to float keeps precision for large
    // coordinates; a distance of 50 at 2.5 units per pixel becomes 20.
    const Mat4 model = Mat4Multiply(Mat4Rotate(turn),
                                    Mat4Translate(static_cast<float>((x - s->baseX) / unit),
                                                  static_cast<float>((y - s->baseY) / unit), 0.0f));
    const Mat4 mvp = Mat4Multiply(model, s->viewProjection);
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    // The uniform is looked up in whichever program is current now, so this must follow the
    // GetShaderLocations call.
    const GLint transparency =
        program ? glGetUniformLocation(static_cast<GLuint>(program), "transparency") : -1;
    if (transparency >= 0) SCENOVAR_GL(glUniform1f(transparency, 1.0f));
    if (loc.mvp >= 0) SCENOVAR_GL(glUniformMatrix4fv(loc.mvp, 1, GL_FALSE, mvp.m));
    if (!t->symbolBuffers[slot]) {
        // Integer halves keep the corners on whole pixels: a width of 25 gives 12, a quad 24 wide.
        // The image is read from the left and top-v end of the texture, so extents of 0.75 use u
        // from 0 to 0.75 and v from 0.25 to 1.
        const float hw = float(texture->m_width / 2), hh = float(texture->m_height / 2);
        const float u = texture->m_extentX, v = texture->m_extentY;
        const float quad[20] = {hw,  -hh, 0, u, 1 - v, hw,  hh, 0, u, 1,
                                -hw, -hh, 0, 0, 1 - v, -hw, hh, 0, 0, 1};
        SCENOVAR_GL(glGenBuffers(1, &t->symbolBuffers[slot]));
        SCENOVAR_GL(glBindBuffer(GL_ARRAY_BUFFER, t->symbolBuffers[slot]));
        SCENOVAR_GL(glBufferData(GL_ARRAY_BUFFER, kSymbolQuadBytes, quad, GL_STATIC_DRAW));
    }
    SCENOVAR_GL(glBindBuffer(GL_ARRAY_BUFFER, t->symbolBuffers[slot]));
    SCENOVAR_GL(glBindTexture(GL_TEXTURE_2D, texture->m_texture));
    if (loc.position >= 0 && loc.texCoord >= 0) {
        SCENOVAR_GL(glVertexAttribPointer(loc.position, 3, GL_FLOAT, GL_FALSE, 20, nullptr));
        SCENOVAR_GL(glVertexAttribPointer(loc.texCoord, 2, GL_FLOAT, GL_FALSE, 20,
                                          reinterpret_cast<const void*>(12)));
        SCENOVAR_GL(glEnableVertexAttribArray(loc.position));
        SCENOVAR_GL(glEnableVertexAttribArray(loc.texCoord));
        SCENOVAR_GL(glDrawArrays(GL_TRIANGLE_STRIP, 0, 4));
        SCENOVAR_GL(glDisableVertexAttribArray(loc.position));
        SCENOVAR_GL(glDisableVertexAttribArray(loc.texCoord));
    }
    SCENOVAR_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));
}

void LoadFonts(BRVScene* s) {
    TextResources* t = SceneText(s);
    // Once per scene for the whole set: family 1, size 1 may be missing from a loaded set.
    if (!t || t->fontsLoaded) return;
    // Set before any file is tried, so a missing or broken set is not searched for again until
    // FreeFonts clears the flag.
    t->fontsLoaded = true;
    std::string folder = FirstSourceFolder();
    for (int f = 1; f <= kFontFamilies; ++f) {
        for (int size = 1; size <= kFontSizes; ++size) {
            char page[64], description[64];
            std::snprintf(page, sizeof page, "fonts/font%i_%i_0.tga", f, size);
            std::snprintf(description, sizeof description, "fonts/font%i_%i.fnt", f, size);
            std::string pagePath = FindNoCase(folder, page);
            const std::string descriptionPath = FindNoCase(folder, description);
            if (descriptionPath.empty()) continue; // nothing to describe the glyphs
            if (pagePath.empty()) pagePath = folder + page;
            auto* font = new (std::nothrow) Base::COglBRVFont(pagePath, descriptionPath);
            if (!font) continue;
            // Only a font whose page has become a texture gets its description parsed and is kept.
            // Others are deleted and leave a gap.
            if (font->bLoad() && font->m_texture != 0) {
                font->bParseFnt();
                font->m_ready = true;
            }
            const int entry = (f - 1) * kFontSizes + (size - 1);
            if (!font->m_ready) {
                delete font;
                continue;
            }
            int w = 0, h = 0;
            font->bGetTextExtent(kSampleText, int(sizeof kSampleText - 1), 1.0f, &w, &h);
            t->fonts[entry] = font;
            t->fontHeights[entry] = h - 1;
        }
    }
    // Fills gaps so that lookups usually find a font. A family without its first size borrows the
    // very first font, then its other gaps borrow that family's first size. Heights are copied
    // along, so SelectFontSize scales by the font really used. If the very first font is missing,
    // entries can stay null, which is why users of the table check for it.
    for (int f = 0; f < kFontFamilies; ++f) {
        const int first = f * kFontSizes;
        if (!t->fonts[first]) {
            t->fonts[first] = t->fonts[0];
            t->fontHeights[first] = t->fontHeights[0];
        }
        for (int k = 1; k < kFontSizes; ++k) {
            if (t->fonts[first + k]) continue;
            t->fonts[first + k] = t->fonts[first];
            t->fontHeights[first + k] = t->fontHeights[first];
        }
    }
}

void FreeFonts(BRVScene* s) {
    TextResources* t = s->text;
    if (!t) return;
    // Entries share fonts through the gap fill: each object is destroyed once.
    std::set<Base::COglBRVFont*> unique(std::begin(t->fonts), std::end(t->fonts));
    for (Base::COglBRVFont* font : unique) delete font;
    std::fill(std::begin(t->fonts), std::end(t->fonts), nullptr);
    std::fill(std::begin(t->fontHeights), std::end(t->fontHeights), 0);
    t->fontsLoaded = false;
}

// With glCurrent false the GL names are zeroed or abandoned first, so the shared clean-up below
// makes no buffer delete calls without a context. The scene pointer is cleared at the end, letting
// SceneText start afresh.
void ReleaseTextResources(BRVScene* s, bool glCurrent) {
    TextResources* t = s->text;
    if (!t) return;
    if (!glCurrent) {
        // The context is gone: its objects went with it; only the memory is freed here.
        t->batchBuffer = 0;
        std::fill(std::begin(t->symbolBuffers), std::end(t->symbolBuffers), 0u);
        for (Base::COglBRVFont* font : t->fonts)
            if (font) font->vAbandon();
        for (Base::CBmpBRVTexture* texture : t->symbolTextures)
            if (texture) texture->vAbandon();
    }
    FlushTextBatch(s, 4, 0);
    for (int i = 0; i < kSymbolSlots; ++i) {
        delete t->symbolTextures[i];
        t->symbolTextures[i] = nullptr;
        if (t->symbolBuffers[i]) SCENOVAR_GL(glDeleteBuffers(1, &t->symbolBuffers[i]));
        t->symbolBuffers[i] = 0;
        t->symbolIds[i] = 0;
    }
    FreeFonts(s);
    delete t;
    s->text = nullptr;
}

// Draws a label as line strips in scene space. It sets neither program nor matrix, so the caller
// must have both in place before calling. At most 32 characters are drawn.
void StrokeDepthLabel(BRVScene* s, const MeshTile& /*tile*/, const DepthLabel& label) {
    const ShaderLocations& loc = s->shaders.loc;
    if (loc.position < 0 || label.text.empty()) return;
    const int length = static_cast<int>(std::min<size_t>(label.text.size(), 32));
    std::vector<float> vertices(size_t(length) * kVectorGlyphPairs * 3);
    std::vector<int> strips(size_t(length) * (kVectorGlyphPairs + 1));
    const float k = label.size;
    // The text is centred on the label's position along its own direction.
    const double phi = static_cast<int>(label.angle * 360.0 / 256.0) * kPi / 180.0;
    // Each character counts as 12 units times the size: four characters at size 0.5 give a half
    // length of 12, the distance the pen starts back from the centre.
    const float half = 12.0f * k * float(length) / 2.0f;
    float penX = static_cast<float>(label.x - std::cos(phi) * half);
    float penY = static_cast<float>(label.y - std::sin(phi) * half);
    const float tilt = s->mode == kMode3d ? static_cast<float>(label.inclination * kPi / 180.0) : 0;
    int vertexCount = 0, stripCount = 0;
    for (int i = 0; i < length; ++i)
        stripCount += AddVectorGlyph(static_cast<unsigned char>(label.text[i]), &penX, &penY,
                                     label.z, tilt, label.angle, 1, k, 1.0f, vertices.data(),
                                     strips.data() + stripCount, &vertexCount);
    if (loc.useStaticColor >= 0) SCENOVAR_GL(glUniform1i(loc.useStaticColor, 0));
    if (loc.useTextColor >= 0) SCENOVAR_GL(glUniform1i(loc.useTextColor, 1));
    if (loc.textColour >= 0)
        SCENOVAR_GL(
            glUniform3f(loc.textColour, label.colour.red, label.colour.green, label.colour.blue));
    // The vertices are read straight from client memory, so no buffer may be bound, and the vector
    // must live until the last draw call.
    SCENOVAR_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));
    // Arrays left enabled by other drawing would be read along with the positions, possibly from
    // stale pointers.
    if (loc.texCoord >= 0) SCENOVAR_GL(glDisableVertexAttribArray(loc.texCoord));
    if (loc.shadowColour >= 0) SCENOVAR_GL(glDisableVertexAttribArray(loc.shadowColour));
    SCENOVAR_GL(glVertexAttribPointer(loc.position, 3, GL_FLOAT, GL_FALSE, 0, vertices.data()));
    SCENOVAR_GL(glEnableVertexAttribArray(loc.position));
    int first = 0;
    for (int i = 0; i < stripCount; ++i) {
        // A strip with fewer than two points makes no line, but its points still take up room, so
        // the offset advances either way.
        if (strips[i] >= 2) SCENOVAR_GL(glDrawArrays(GL_LINE_STRIP, first, strips[i]));
        first += strips[i];
    }
    SCENOVAR_GL(glDisableVertexAttribArray(loc.position));
}

} // namespace scenovar
