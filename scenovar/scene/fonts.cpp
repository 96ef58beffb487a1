/*
 * Turns bitmap font descriptions into glyph records, then measures text and lays it out from those
 * records, and separately builds stroke vertices for a built-in vector font. For a bitmap font the
 * page size must be known before bParseFnt, because texture coordinates are divided by it as
 * glyphs are stored. Measuring and layout look glyphs up only while m_ready is true, a flag that
 * parsing does not set. The vector functions need no font object: they read a constant table and
 * append to arrays, strip counts and pen positions owned by the caller, who must size those
 * arrays.
 */
#include "scenovar/scene/fonts.h"

#include "platform/archive.h"
#include "platform/file_handle.h"
#include "platform/numbers.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cmath>
#include <vector>

namespace Base {

namespace {
// Size of the per-line height array; measuring stops at the eighth line break.
constexpr int kMeasuredLines = 8;
// 16 MiB; a larger description is refused before any line is read.
constexpr uint64_t kMaxDescriptionBytes = 16u << 20;
} // namespace

COglBRVFont::COglBRVFont(const std::string& pageFile, const std::string& descriptionFile)
    : m_descriptionFile(descriptionFile), m_pageFile(pageFile) {
    vSetFileName(pageFile);
}

COglBRVFont::~COglBRVFont() {
    m_glyphs.clear();
    m_descriptionFile.clear();
    m_pageFile.clear();
}

// Takes the number after '=', or parses the whole token when there is none: "x=12" gives 12. A
// token without a usable number gives 0.
int COglBRVFont::iParseFntValue(std::string_view token) {
    const size_t eq = token.find('=');
    if (eq != std::string_view::npos) token.remove_prefix(eq + 1);
    while (!token.empty() && (token.front() == ' ' || token.front() == '\t'))
        token.remove_prefix(1);
    int32_t value = 0;
    if (platform::ParseIntPrefixC(token, &value) == 0) return 0;
    return value;
}

bool COglBRVFont::bParseFnt() {
    platform::FileHandle file =
        platform::FileHandle::OpenForReading(QString::fromStdString(m_descriptionFile));
    if (!file.IsOpen()) return false;
    // At least 1, so a page without a size cannot cause a division by zero.
    const float pageW = static_cast<float>(std::max(m_width, 1));
    const float pageH = static_cast<float>(std::max(m_height, 1));
    // A glyph lies on its page, which is at most the largest texture side: a line with a
    // position, size or offset beyond that describes no glyph (and would overflow the measures
    // of a text), so it is skipped.
    const int limit = MaxTextureSize();
    try {
        CArchive ar(file.Fd(), CArchive::load);
        if (ar.BytesLeft() > kMaxDescriptionBytes) return false;
        std::string line;
        // The first four lines are header text. A file that ends within them counts as read, with
        // no glyphs added.
        for (int skipped = 0; skipped < 4; ++skipped)
            if (!ar.ReadTextLine(&line)) return true;
        while (ar.ReadTextLine(&line)) {
            int values[7] = {};
            // Starts at -1 so that the line's leading word is counted but not stored. "char id=65
            // x=10 y=20 width=8 height=12 xoffset=1 yoffset=3" fills values with 65, 10, 20, 8,
            // 12, 1, 3; fields absent from a short line stay 0.
            int token = -1;
            size_t i = 0;
            while (i < line.size() && token < 7) {
                while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
                if (i >= line.size()) break;
                const size_t start = i;
                while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
                if (token >= 0)
                    values[token] = iParseFntValue(std::string_view(line).substr(start, i - start));
                ++token;
            }
            // The id in values[0] is left out of the test, since it is a map key and not a measure
            // on the page.
            if (std::any_of(values + 1, values + 7,
                            [limit](int v) { return v < -limit || v > limit; }))
                continue;
            const auto [id, x, y, w, h, xOffset, yOffset] = values;
            FntGlyph g;
            g.s0 = float(x) / pageW;
            // With a page 256 high, y = 64 and h = 32 store 0.75 here and 0.625 for the bottom.
            g.t0Flipped = 1.0f - float(y) / pageH;
            g.s1 = float(x + w) / pageW;
            g.t1Flipped = 1.0f - float(y + h) / pageH;
            g.width = float(w);
            g.height = float(h);
            g.xOffset = xOffset;
            g.yOffset = yOffset;
            // A repeated id replaces the earlier glyph.
            m_glyphs[id] = g;
        }
    } catch (const CArchiveException&) {
        // Glyphs stored before the read failed remain in the map.
        return false;
    }
    return true;
}

bool COglBRVFont::bGetTextExtent(const char* text, int length, float scale, int* width,
                                 int* height) const {
    int w = 0;
    int lines[kMeasuredLines] = {};
    int line = 0;
    for (int i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r') continue;
        if (c == '\n') {
            if (++line == kMeasuredLines) break;
            continue;
        }
        // Line breaks are still counted without a ready font, but width and height stay 0.
        if (!m_ready) continue;
        const auto it = m_glyphs.find(c);
        if (it == m_glyphs.end()) continue;
        const FntGlyph& g = it->second;
        // The sum is cut to a whole number after each glyph, so two glyphs of width 7 at scale 0.5
        // give 3, then 6, not 7.
        w = static_cast<int>(float(w) + g.width * scale);
        // Spaces widen the text but add no height.
        if (c != ' ')
            lines[line] =
                static_cast<int>(std::max(float(lines[line]), float(g.yOffset + g.height) * scale));
    }
    int h = 0;
    // After the early break line equals kMeasuredLines, so the index is capped to stay inside the
    // array.
    for (int k = 0; k <= std::min(line, kMeasuredLines - 1); ++k) h += lines[k];
    *width = w;
    *height = h;
    return true;
}

void COglBRVFont::vBuildGlyphQuad(const FntGlyph& g, float px, float py, float k, float* out) {
    const float x0 = px, x1 = px + g.width * k;
    const float y0 = py + k * float(g.yOffset), y1 = y0 + g.height * k;
    // Undoes the flip made in bParseFnt: a stored 0.75 becomes 0.25 again.
    const float t0 = 1.0f - g.t0Flipped, t1 = 1.0f - g.t1Flipped;
    const float v[6][5] = {{x1, y0, 0, g.s1, t0}, {x0, y0, 0, g.s0, t0}, {x0, y1, 0, g.s0, t1},
                           {x1, y0, 0, g.s1, t0}, {x0, y1, 0, g.s0, t1}, {x1, y1, 0, g.s1, t1}};
    std::copy(&v[0][0], &v[0][0] + kQuadFloats, out);
}

void COglBRVFont::vBuildTextQuads(float startX, float startY, const char* text, int length,
                                  float scale, float* out) const {
    float x = startX, y = startY;
    int tallest = 0;
    // Puts six vertices on the pen position. The quad has no area, yet it fills its slot, so
    // character i still starts at float i * kQuadFloats.
    auto empty = [&](float* quad) {
        for (int v = 0; v < 6; ++v) {
            float* p = quad + v * 5;
            p[0] = x;
            p[1] = y;
            p[2] = p[3] = p[4] = 0.0f;
        }
    };
    const auto space = m_ready ? m_glyphs.find(' ') : m_glyphs.end();
    for (int i = 0; i < length; ++i) {
        float* quad = out + size_t(i) * kQuadFloats;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n' || c == '\r') {
            // Without a space glyph, a break writes an empty quad and leaves the pen where it is.
            if (space == m_glyphs.end()) {
                empty(quad);
                continue;
            }
            vBuildGlyphQuad(space->second, x, y, scale, quad);
            tallest = std::max(tallest, static_cast<int>(space->second.height * scale));
            // The line step is 1.2 times the tallest glyph so far in the whole text, cut to a
            // whole number: from y = 10 with tallest 16, 29.2 becomes 29.
            y = static_cast<float>(static_cast<int>(y + 1.2f * float(tallest)));
            x = startX;
            continue;
        }
        const auto it = m_ready ? m_glyphs.find(c) : m_glyphs.end();
        if (it == m_glyphs.end()) {
            empty(quad);
            continue;
        }
        vBuildGlyphQuad(it->second, x, y, scale, quad);
        // The pen moves by whole units although the quad keeps its exact width: width 9 at scale
        // 0.5 draws 4.5 wide and advances 4.
        x += static_cast<int>(it->second.width * scale);
        tallest = std::max(tallest, static_cast<int>(it->second.height * scale));
    }
}

} // namespace Base

namespace scenovar {

// Each record holds a pair count, a width and up to 55 coordinate pairs, which makes 2 + 2 * 55 =
// 112 ints.
const int kVectorFont[95][kVectorGlyphInts] = {
#include "scenovar/scene/vector_font_table.inc"
};

const RotationTable& Rotations() {
    // Filled once, on first use; the language makes this initialisation thread-safe.
    static const RotationTable table = [] {
        RotationTable t{};
        for (int i = 0; i < 256; ++i) {
            const double a = i * 360.0 / 255.0 * M_PI / 180.0;
            t.cos[i] = static_cast<float>(std::cos(a));
            t.sin[i] = static_cast<float>(std::sin(a));
        }
        return t;
    }();
    return table;
}

// Vertices continue from *vertexCount, but strips are written from index 0, so the caller must
// move that pointer on by the returned count. One call can write up to 55 vertices and 56 strip
// counts.
int AddVectorGlyph(int character, float* penX, float* penY, float z, float tilt, int step,
                   int ySign, float k, float tiltFactor, float* vertices, int* strips,
                   int* vertexCount) {
    if (character < 32 || character > 126) return 0;
    const int* record = kVectorFont[character - 32];
    // The cap keeps the last read at index 3 + 2 * 54 = 111, the end of the record.
    const int n = std::min(record[0], kVectorGlyphPairs);
    const int w = std::max(record[1], 16);
    const int h = w / 2;
    const float sinA = tilt != 0.0f ? std::sin(tilt) : 0.0f;
    const float cosA = tilt != 0.0f ? std::cos(tilt) : 1.0f;
    const int r = step % 256;
    const RotationTable& rot = Rotations();
    int stripCount = 0, inStrip = 0;
    for (int p = 0; p < n; ++p) {
        const int px = record[2 + 2 * p], py = record[3 + 2 * p];
        // The pair (-1, -1) is no point: it closes the current strip and lifts the pen.
        if (px == -1 && py == -1) {
            strips[stripCount++] = inStrip;
            inStrip = 0;
            continue;
        }
        float X = float(px - h) * k;
        // Tilt shortens the height by its cosine; the sine part moves the vertex in z below.
        float Y = float(py - h) * float(ySign) * cosA * k;
        if (r >= 1 && r <= 255) {
            const float x2 = rot.cos[r] * X - rot.sin[r] * Y;
            const float y2 = rot.sin[r] * X + rot.cos[r] * Y;
            X = x2;
            Y = y2;
        }
        float* v = vertices + size_t(*vertexCount) * 3;
        v[0] = X + *penX;
        v[1] = Y + *penY;
        v[2] = z;
        if (tilt != 0.0f) v[2] = z - tiltFactor * float(py - h) * float(ySign) * k * sinA * 8.0f;
        ++*vertexCount;
        ++inStrip;
    }
    strips[stripCount++] = inStrip;
    if (r == 0) {
        *penX += k * float(w);
    } else {
        // The pen follows the turned baseline at whole degrees, so r = 10 gives 14 rather than
        // 14.06. The advance is two thirds of the width: 24 units at k = 1 move it 16, against 24
        // when unrotated.
        double phi = static_cast<int>(r * 360.0 / 256.0) * M_PI / 180.0;
        phi = std::fmod(phi, 2.0 * M_PI);
        if (phi < 0) phi += 2.0 * M_PI;
        const double d = k * 2.0 * w / 3.0;
        *penX += static_cast<float>(std::cos(phi) * d);
        *penY += static_cast<float>(std::sin(phi) * d);
    }
    return stripCount;
}

int BuildVectorText(const char* text, float x, float y, float z, float k, float* vertices,
                    int* strips, int* vertexCount) {
    const int length = static_cast<int>(std::strlen(text));
    // For four characters at k = 0.5 and x = 100 the pen starts at 88. Length counts bytes,
    // including those skipped below, which do not advance the pen.
    float penX = x - 12.0f * k * float(length) / 2.0f;
    int total = 0;
    for (int i = 0; i < length; ++i) {
        const int c = static_cast<unsigned char>(text[i]);
        if (c < 32 || c > 126) continue;
        const int* record = kVectorFont[c - 32];
        const int n = std::min(record[0], kVectorGlyphPairs);
        const int w = std::max(record[1], 16);
        const int h = w / 2;
        int inStrip = 0;
        for (int p = 0; p < n; ++p) {
            const int px = record[2 + 2 * p], py = record[3 + 2 * p];
            if (px == -1 && py == -1) {
                // Unlike AddVectorGlyph, strip counts run on through the whole text in one array.
                strips[total++] = inStrip;
                inStrip = 0;
                continue;
            }
            float* v = vertices + size_t(*vertexCount) * 3;
            v[0] = float(px - h) * k + penX;
            v[1] = float(py - h) * k + y;
            v[2] = z;
            ++*vertexCount;
            ++inStrip;
        }
        strips[total++] = inStrip;
        penX += float(w) * k;
    }
    return total;
}

} // namespace scenovar
