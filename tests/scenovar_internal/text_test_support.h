// Helpers of the image, font and text tests: a temporary folder, byte writers of BMP, TGA, PKM
// and font files, and a GL context that stays current for a test body.
#pragma once

#include "scenovar/gl_test_env.h"

#include "scenovar/scene/egl_context.h"

#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace text_test {

struct TextTempDir {
    std::filesystem::path path;
    TextTempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "scenovar_text_XXXXXX");
        path = mkdtemp(pattern.data());
    }
    ~TextTempDir() { std::filesystem::remove_all(path); }
    std::string File(const std::string& name) const { return (path / name).string(); }
};

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8);
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}

//! A BMP with the 40-byte information header, a 256-entry palette and the pixel rows given
//! (already padded); the pixel data follows the palette.
inline std::vector<uint8_t> Bmp(int width, int height, int bits, const std::vector<uint8_t>& rows,
                                const std::vector<uint32_t>& palette = {}) {
    std::vector<uint8_t> b;
    const uint32_t offset = 14 + 40 + 1024;
    b.push_back('B');
    b.push_back('M');
    Put32(b, uint32_t(offset + rows.size()));
    Put16(b, 0);
    Put16(b, 0);
    Put32(b, offset);
    Put32(b, 40);
    Put32(b, uint32_t(width));
    Put32(b, uint32_t(height));
    Put16(b, 1);
    Put16(b, uint16_t(bits));
    Put32(b, 0);
    Put32(b, 0); // image size left 0, as many writers do
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, 256);
    Put32(b, 0);
    for (int i = 0; i < 256; ++i) Put32(b, i < int(palette.size()) ? palette[i] : 0);
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

//! An uncompressed true-colour TGA without identification field (top row first).
inline std::vector<uint8_t> Tga(int width, int height, int bits, const std::vector<uint8_t>& px) {
    std::vector<uint8_t> b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(b, uint16_t(width));
    Put16(b, uint16_t(height));
    b.push_back(uint8_t(bits));
    b.push_back(0x28);
    b.insert(b.end(), px.begin(), px.end());
    return b;
}

//! A .pkm header (big-endian sizes) followed by the ETC1 data of the padded size.
inline std::vector<uint8_t> Pkm(int paddedW, int paddedH, int w, int h, size_t dataBytes) {
    std::vector<uint8_t> b = {'P', 'K', 'M', ' ', '1', '0', 0, 0};
    for (int v : {paddedW, paddedH, w, h}) {
        b.push_back(uint8_t(v >> 8));
        b.push_back(uint8_t(v & 0xFF));
    }
    b.resize(16 + dataBytes, 0x55);
    return b;
}

//! A GL context current on the test's thread for its lifetime.
struct CurrentGl {
    BRVTarget target;
    void* handle;
    explicit CurrentGl(int w = 64, int h = 64) : target{w, h}, handle(nullptr) {
        EXPECT_TRUE(scenovar_test::kSoftwareGlPrepared);
        handle = scenovar::CreateEglContext(&target);
        EXPECT_NE(handle, nullptr);
        if (!handle) return;
        auto* e = static_cast<scenovar::EglHandle*>(handle);
        eglMakeCurrent(e->display, EGL_NO_SURFACE, EGL_NO_SURFACE, e->context);
    }
    ~CurrentGl() {
        if (!handle) return;
        auto* e = static_cast<scenovar::EglHandle*>(handle);
        eglMakeCurrent(e->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        scenovar::ReleaseEglContext(handle);
    }
};

} // namespace text_test
