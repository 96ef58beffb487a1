// Image files, textures and ETC1 chains: the name test, 8-bit palettes with transparency,
// refused and damaged files, the power-of-two padding read back from GL, PKM level rules and a
// bad-input loop over every reader.
#include "text_test_support.h"

#include "scenovar/scene/fonts.h"
#include "scenovar/scene/textures.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <random>

using namespace text_test;

namespace {

// Asks the shell whether the program can be found; its output is thrown away and only the exit
// status counts. The name goes into the command line unquoted, so it has to be a plain word.
bool HaveTool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// 2 x 2 8-bit image: palette 0 white, 1 red, 2 blue; rows padded to 4 bytes.
std::vector<uint8_t> SmallPaletteBmp() {
    // Bmp writes each palette value low byte first, so 0xFF0000 is stored as blue 0, green 0, red
    // 255. The rows are bottom first: index 0, 1 below and 2, 0 above, each with two padding
    // bytes.
    return Bmp(2, 2, 8, {0, 1, 0, 0, 2, 0, 0, 0}, {0xFFFFFF, 0xFF0000, 0x0000FF});
}

// The texture's pixels, read through a framebuffer.
std::vector<uint8_t> TextureRows(unsigned texture, int w, int h) {
    // The binding found here is put back at the end, so the caller's framebuffer is not changed by
    // reading a texture.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<uint8_t> px(size_t(w) * h * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The first row returned is the texture's row 0, the first one uploaded, so pixel (x, row)
    // starts at (row * w + x) * 4.
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glDeleteFramebuffers(1, &fbo);
    return px;
}

} // namespace

TEST(ScenovarImages, FileNameEndingChoosesTheReaderCaseSensitively) {
    TextTempDir dir;
    const std::vector<uint8_t> bmp = SmallPaletteBmp();
    // All four files hold the same good BMP, so the name alone decides the result. "bm" is shorter
    // than any ending and must not be compared beyond its start.
    for (const char* name : {"a.bmp", "a.BMP", "a.TGA", "bm"}) WriteFile(dir.File(name), bmp);
    struct Case {
        const char* name;
        bool pixels;
    } cases[] = {{"a.bmp", true}, {"a.BMP", false}, {"a.TGA", false}, {"bm", false}};
    for (const Case& c : cases) {
        Base::CBitmapBRV image(dir.File(c.name));
        // m_loaded is true even where no reader took the file; whether there is an image is told
        // by m_pixels.
        EXPECT_TRUE(image.m_loaded) << c.name;
        EXPECT_EQ(image.m_pixels != nullptr, c.pixels) << c.name;
    }
}

TEST(ScenovarImages, EightBitPaletteGivesRgbaWithTheWhiteTransparent) {
    TextTempDir dir;
    WriteFile(dir.File("p.bmp"), SmallPaletteBmp());
    Base::CBitmapBRV image(dir.File("p.bmp"));
    ASSERT_TRUE(image.m_pixels);
    EXPECT_EQ(image.m_bitsPerPixel, 32);
    EXPECT_EQ(image.m_bytesPerPixel, 4);
    // White already has alpha 0 after loading, as the ImageMagick test sees without this call;
    // here the call has to accept the 32-bit image and leave these values in place.
    EXPECT_TRUE(image.bSetTransparency32());
    // Indices 0, 1 and then 2, 0 through the palette: white, red, blue, white, in the order of the
    // file's rows. The padding bytes are gone.
    const uint8_t expected[16] = {255, 255, 255, 0,   255, 0,   0,   255, // white clear, red
                                  0,   0,   255, 255, 255, 255, 255, 0};  // blue, white clear
    EXPECT_EQ(std::vector<uint8_t>(image.m_pixels.get(), image.m_pixels.get() + 16),
              std::vector<uint8_t>(expected, expected + 16));
}

TEST(ScenovarImages, RefusedAndDamagedFilesSayWhyAndHoldNoPixels) {
    TextTempDir dir;
    std::vector<uint8_t> wrongType = SmallPaletteBmp();
    // The second byte of the "BM" mark.
    wrongType[1] = 'A';
    // Header and palette take 14 + 40 + 1024 = 1078 bytes; this file has one less.
    std::vector<uint8_t> short24(1077, 0);
    short24[0] = 'B';
    short24[1] = 'M';
    std::vector<uint8_t> cutRows = SmallPaletteBmp();
    // The two padded rows need 8 bytes and 5 remain.
    cutRows.erase(cutRows.end() - 3, cutRows.end()); // fewer bytes than stride x height
    std::vector<uint8_t> negative = SmallPaletteBmp();
    // Bytes 22 to 25 are the height, low byte first, so setting the top one turns 2 into a
    // negative number.
    negative[25] = 0xFF; // height -> huge negative
    std::vector<uint8_t> rle = SmallPaletteBmp();
    // Byte 30 starts the compression field, where 0 means plain rows and 1 means run-length
    // coding.
    rle[30] = 1;
    std::vector<uint8_t> bits16 = SmallPaletteBmp();
    // Byte 28 is the low byte of the bits per pixel, here 16 in place of 8.
    bits16[28] = 16;
    std::vector<uint8_t> zeroWidth = SmallPaletteBmp();
    // Byte 18 is the low byte of the width; the other three are already 0.
    zeroWidth[18] = 0;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {{"type.bmp", wrongType, " Wrong file type!\n"},
                 {"short.bmp", short24, " Error reading bmp file\n"},
                 {"cut.bmp", cutRows, " Error reading bmp file\n"},
                 {"negative.bmp", negative, "Unsupported bmp size"},
                 {"rle.bmp", rle, "Unsupported bmp layout"},
                 {"bits.bmp", bits16, "unsupported bpp ["},
                 {"zero.bmp", zeroWidth, "Unsupported bmp size"}};
    for (const Case& c : cases) {
        WriteFile(dir.File(c.name), c.bytes);
        testing::internal::CaptureStderr();
        Base::CBitmapBRV image(dir.File(c.name));
        const std::string err = testing::internal::GetCapturedStderr();
        // The message is searched for, not compared whole, since some of them go on with values of
        // the file.
        EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
        EXPECT_FALSE(image.m_pixels) << c.name;
    }
    testing::internal::CaptureStdout();
    Base::CBitmapBRV missing(dir.File("none.bmp"));
    // A missing file is reported on standard output, with the full path, while the damaged ones
    // above report on standard error.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " Can't open data file " + dir.File("none.bmp") + "\n Please check your file!\n");
    // The flag is set for a missing file too, so it cannot be used to tell success.
    EXPECT_TRUE(missing.m_loaded);
    EXPECT_EQ(missing.m_width, 0);
}

TEST(ScenovarImages, AShortTgaKeepsWhatItHoldsAndTheRestIs0xFF) {
    TextTempDir dir;
    struct Case {
        const char* name;
        std::size_t supplied; // pixel bytes in the file, of 3 x 2 x 4 = 24
    } cases[] = {{"cut.tga", 10}, {"header.tga", 0}, {"whole.tga", 24}, {"longer.tga", 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> pixels(c.supplied);
        // The values run from 1 to 30 at most, so no byte of the file can be mistaken for the 0xFF
        // filling.
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i + 1);
        WriteFile(dir.File(c.name), Tga(3, 2, 32, pixels));
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Base::CBitmapBRV image(dir.File(c.name));
        // A good file loads silently: no file name on standard output.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(image.m_loaded);
        EXPECT_TRUE(image.m_tga);
        EXPECT_EQ(image.m_width, 3);
        EXPECT_EQ(image.m_height, 2);
        EXPECT_EQ(image.m_bitsPerPixel, 32);
        ASSERT_TRUE(image.m_pixels);
        // The size follows from the header, 3 x 2 x 4, whatever the file holds: "longer.tga" has 6
        // bytes more and they are ignored.
        ASSERT_EQ(image.m_pixelBytes, 24u);
        // In "cut.tga" byte 9 is still 10 from the file and byte 10 is the first 0xFF; in
        // "header.tga" all 24 are filling.
        for (std::size_t i = 0; i < 24; ++i)
            EXPECT_EQ(image.m_pixels[i], i < c.supplied ? uint8_t(i + 1) : 0xFF) << i;
    }
    // A header cut short is still refused.
    std::vector<uint8_t> stubBytes = Tga(3, 2, 32, {});
    // A TGA header has 18 bytes, so three are missing, the bits per pixel among them.
    stubBytes.resize(15);
    WriteFile(dir.File("stub.tga"), stubBytes);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Base::CBitmapBRV stub(dir.File("stub.tga"));
    testing::internal::GetCapturedStdout();
    EXPECT_NE(testing::internal::GetCapturedStderr().find(" Error reading tga file"),
              std::string::npos);
    EXPECT_FALSE(stub.m_pixels);
}

TEST(ScenovarImages, ImageMagickFilesLoadWithTheirPixels) {
    if (!HaveTool("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    TextTempDir dir;
    // 16 x 16, 256 colours (a full palette): pixel i of the top row has red i * 16, the rest
    // of the image runs through the other colours; the bottom-left pixel is white.
    WriteFile(dir.File("in.ppm"), [] {
        std::string h = "P6\n16 16\n255\n";
        std::vector<uint8_t> b(h.begin(), h.end());
        for (int i = 0; i < 256; ++i) {
            // Pixel 240 is column 0 of row 15, the bottom-left corner. The other colours reach 240
            // at most, so white occurs once and all 256 pixels differ.
            const bool white = i == 240;
            b.push_back(white ? 255 : uint8_t((i % 16) * 16));
            b.push_back(white ? 255 : uint8_t((i / 16) * 16));
            b.push_back(white ? 255 : 7);
        }
        return b;
    }());
    const std::string in = dir.File("in.ppm");
    // BMP3 asks for the older header of 40 bytes, and the palette type for 8 bits per pixel, which
    // is the layout the 8-bit reader is tested with.
    ASSERT_EQ(
        std::system(
            ("convert " + in + " -type Palette -compress none BMP3:" + dir.File("m.bmp")).c_str()),
        0);
    // Turning alpha on makes the file 32-bit, four bytes per pixel.
    ASSERT_EQ(
        std::system(
            ("convert " + in + " -alpha on -compress none -depth 8 " + dir.File("m.tga")).c_str()),
        0);
    Base::CBitmapBRV bmp(dir.File("m.bmp"));
    ASSERT_TRUE(bmp.m_pixels);
    ASSERT_EQ(bmp.m_width, 16);
    // Bottom row first: white (clear), then red 16, green 240, blue 7.
    const uint8_t* b = bmp.m_pixels.get();
    // Pixel 241 is column 1 of row 15: red 1 * 16 = 16, green 15 * 16 = 240, blue 7.
    EXPECT_EQ(std::vector<uint8_t>(b, b + 8),
              (std::vector<uint8_t>{255, 255, 255, 0, 16, 240, 7, 255}));
    testing::internal::CaptureStdout();
    Base::CBitmapBRV tga(dir.File("m.tga"));
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(tga.m_pixels);
    ASSERT_EQ(tga.m_bitsPerPixel, 32);
    ASSERT_EQ(tga.m_pixelBytes, 16u * 16 * 4);
    // Rows as stored (ImageMagick writes them top first), blue-green-red-alpha.
    const uint8_t* t = tga.m_pixels.get();
    // Pixel 0 has red 0, green 0, blue 7 and pixel 1 has red 16. The reader leaves the stored byte
    // order alone, unlike the BMP reader, which gives red first.
    EXPECT_EQ(std::vector<uint8_t>(t, t + 8), (std::vector<uint8_t>{7, 0, 0, 255, 7, 0, 16, 255}));
}

TEST(ScenovarTextures, PaddingExtentsAndRowPlacement) {
    // Declared before the textures, so they are destroyed first, while a context is still current.
    // The other GL tests here keep the same order.
    CurrentGl gl;
    // 100 x 60, every pixel of row r has red = r + 1.
    std::vector<uint8_t> px(100 * 60 * 4);
    for (int r = 0; r < 60; ++r)
        for (int x = 0; x < 100; ++x) {
            uint8_t* p = &px[(size_t(r) * 100 + x) * 4];
            p[0] = uint8_t(r + 1);
            p[1] = p[2] = 0;
            p[3] = 255;
        }
    Base::COglBRVTexture texture;
    ASSERT_TRUE(texture.bCreate(100, 60, true, px.data()));
    // The size is not a power of two, so both sides grow to 128, the power that holds the longer
    // one: 100 / 128 = 0.78125 and 60 / 128 = 0.46875. The extents tell what part of the texture
    // the image covers.
    EXPECT_FLOAT_EQ(texture.m_extentX, 0.78125f);
    EXPECT_FLOAT_EQ(texture.m_extentY, 0.46875f);
    const std::vector<uint8_t> rows = TextureRows(texture.m_texture, 128, 128);
    // The image takes the last 60 rows: 128 - 60 = 68, so row 67 is still padding and image row r
    // lies in texture row 68 + r.
    EXPECT_EQ(rows[(size_t(67) * 128) * 4], 0);        // above the image: zero
    EXPECT_EQ(rows[(size_t(68) * 128) * 4], 1);        // image row 0
    EXPECT_EQ(rows[(size_t(127) * 128 + 99) * 4], 60); // last row, last column
    EXPECT_EQ(rows[(size_t(127) * 128 + 100) * 4], 0); // right of the image
    const unsigned name = texture.m_texture;
    // An object holding a texture must be released before it can create another; otherwise the
    // first GL name would be lost.
    EXPECT_FALSE(texture.bCreate(100, 60, true, px.data())); // held: refused, unchanged
    EXPECT_EQ(texture.m_texture, name);

    std::vector<uint8_t> wide(256 * 64 * 4, 9);
    Base::COglBRVTexture pow2;
    // Both sides are powers of two already, so nothing is padded and the texture stays 256 x 64
    // without being made square.
    ASSERT_TRUE(pow2.bCreate(256, 64, true, wide.data()));
    EXPECT_EQ(pow2.m_extentX, 1.0f);
    EXPECT_EQ(pow2.m_extentY, 1.0f);
    EXPECT_EQ(TextureRows(pow2.m_texture, 256, 64)[0], 9);
    pow2.vRelease();
    EXPECT_EQ(pow2.m_texture, 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(ScenovarTextures, ImageTexturesTakeOnly32BitImages) {
    CurrentGl gl;
    TextTempDir dir;
    WriteFile(dir.File("p.bmp"), SmallPaletteBmp());
    // Two pixels of 3 bytes and two bytes of padding, since BMP rows end on a multiple of 4; the
    // TGA rows below have none.
    WriteFile(dir.File("rgb.bmp"), Bmp(2, 1, 24, {1, 2, 3, 4, 5, 6, 0, 0}));
    WriteFile(dir.File("t24.tga"), Tga(2, 1, 24, {1, 2, 3, 4, 5, 6}));
    WriteFile(dir.File("t32.tga"), Tga(2, 1, 32, {1, 2, 3, 4, 5, 6, 7, 8}));
    struct Case {
        const char* name;
        bool texture;
    } cases[] = {{"p.bmp", true}, {"rgb.bmp", false}, {"t24.tga", false}, {"t32.tga", true}};
    for (const Case& c : cases) {
        Base::CBmpBRVTexture t;
        EXPECT_FALSE(t.bLoad()); // no name: nothing to load
        t.vSetFileName(dir.File(c.name));
        EXPECT_TRUE(t.NeedsLoad());
        testing::internal::CaptureStdout();
        EXPECT_EQ(t.bLoad(), c.texture) << c.name;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(t.m_texture != 0, c.texture) << c.name;
        // A refused image leaves the object still asking to be loaded, so a caller who goes by
        // NeedsLoad alone will try it again.
        EXPECT_EQ(t.NeedsLoad(), !c.texture) << c.name;
        if (std::string(c.name) == "t24.tga") {
            EXPECT_NE(out.find("CBitmapBRV::bSetTransparency32 Only 32 bit bmp supported!\n"),
                      std::string::npos);
        }
        if (c.texture) { // loaded once
            // False here means that nothing was loaded, not that there is no texture: the one from
            // the first call is still held.
            EXPECT_FALSE(t.bLoad());
        }
    }
}

TEST(ScenovarTextures, PkmLevelRulesAndChecks) {
    // Levels follow the longer side, halved down to 1: 512, 256 and so on to 1 makes 10.
    EXPECT_EQ(Base::PkmLevelCount(512, 256), 10);
    EXPECT_EQ(Base::PkmLevelCount(1, 1), 1);
    Base::PkmHeader h;
    ASSERT_TRUE(Base::ParsePkmHeader(Pkm(8, 8, 6, 6, 32), &h));
    // ETC1 packs each 4 x 4 block into 8 bytes, and the padded size counts: 8 x 8 has 4 blocks, so
    // 32 bytes for a 6 x 6 image.
    EXPECT_EQ(h.dataBytes, 32u);
    struct Case {
        std::vector<uint8_t> bytes;
        const char* why;
    } bad[] = {{Pkm(6, 8, 6, 6, 32), "padded width not a multiple of 4"},
               {Pkm(8, 8, 12, 6, 64), "padded smaller than the image"},
               {Pkm(8, 8, 6, 6, 31), "data cut short"},
               {Pkm(0, 0, 0, 0, 0), "no image"},
               {Pkm(65532, 65532, 65530, 65530, 0), "data far beyond the file"},
               {std::vector<uint8_t>(15, 0), "header cut short"}};
    // The far too large case also tests the arithmetic: 65,532 x 65,532 is 4,294,443,024, more
    // than a signed 32-bit number holds, so the size must not wrap into something the file could
    // satisfy.
    for (const Case& c : bad) EXPECT_FALSE(Base::ParsePkmHeader(c.bytes, &h)) << c.why;
}

TEST(ScenovarTextures, MissingPkmLevelGivesTheTextureUp) {
    CurrentGl gl;
    TextTempDir dir;
    // An 8 x 8 picture needs levels of 8, 4, 2 and 1, and just the first two are written, each
    // with the right number of bytes: 4 blocks and 1 block of 8.
    WriteFile(dir.File("sky_mip_0.pkm"), Pkm(8, 8, 8, 8, 32));
    WriteFile(dir.File("sky_mip_1.pkm"), Pkm(4, 4, 4, 4, 8));
    // Levels 2 and 3 are missing.
    unsigned texture = 77;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    // 1 reports failure; 0 is success, as in the tool chain test below.
    EXPECT_EQ(Base::LoadPKMTexture(&texture, dir.File("sky_mip_")), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // The variable started at 77, so the 0 was written by the loader: the caller is not left with
    // a name for a half-filled texture.
    EXPECT_EQ(texture, 0u);
    EXPECT_NE(out.find("Requires 4 Mipmap levels in total\n"), std::string::npos);
    // Loading gets as far as level 2, the first one missing, and names that file.
    EXPECT_NE(err.find("Error: Failed to load '" + dir.File("sky_mip_2.pkm") + "'\n"),
              std::string::npos);
}

TEST(ScenovarTextures, Etc1ToolChainUploadsWithoutGlError) {
    if (!HaveTool("etc1tool") || !HaveTool("convert")) GTEST_SKIP() << "etc1tool is not installed";
    CurrentGl gl;
    TextTempDir dir;
    int w = 16, h = 8;
    // Five rounds for 16 x 8: 16 x 8, 8 x 4, 4 x 2, 2 x 1 and 1 x 1.
    for (int level = 0; level < Base::PkmLevelCount(16, 8); ++level) {
        const std::string png = dir.File("c" + std::to_string(level) + ".png");
        const std::string pkm = dir.File("c_mip_" + std::to_string(level) + ".pkm");
        ASSERT_EQ(std::system(("convert -size " + std::to_string(w) + "x" + std::to_string(h) +
                               " gradient:red-blue " + png + " && etc1tool " + png +
                               " --encode -o " + pkm + " >/dev/null")
                                  .c_str()),
                  0);
        // The shorter side reaches 1 first and must stay there while the other is still halved, or
        // the next picture would have height 0.
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    unsigned texture = 0;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(Base::LoadPKMTexture(&texture, dir.File("c_mip_")), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(texture, 0u);
    // The loader hands out a bare GL name with no object behind it, so the caller deletes it.
    glDeleteTextures(1, &texture);
}

TEST(ScenovarTextures, BadInputLoopGivesMessagesNeverAFault) {
    CurrentGl gl;
    TextTempDir dir;
    // Indexed by kind together with the file names below: kinds 0 to 2 are for the bitmap reader,
    // kind 3 for the PKM loader.
    const std::vector<uint8_t> good[] = {SmallPaletteBmp(), Bmp(2, 1, 24, {1, 2, 3, 4, 5, 6, 0, 0}),
                                         Tga(2, 2, 32, std::vector<uint8_t>(16, 7)),
                                         Pkm(8, 8, 6, 6, 32)};
    const char* names[] = {"x.bmp", "y.bmp", "z.tga", "w_0.pkm"};
    // A fixed seed, and the raw generator without a distribution, so each run damages the same
    // bytes and a failure can be repeated.
    std::mt19937 random(43);
    std::string fnt = "info\ncommon\npage\nchars\nchar id=65 x=1 y=2 width=3 height=4 xoffset=0 "
                      "yoffset=1\n";
    // Held over the whole loop because nearly each input makes a reader print something. The text
    // is dropped at the end; the test looks at the results and at getting through.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (int kind = 0; kind < 4; ++kind) {
        std::vector<std::vector<uint8_t>> inputs;
        // Every cut inside the headers, then cuts through the palette and the pixels.
        for (size_t n = 0; n < good[kind].size(); n += n < 80 ? 1 : 37)
            inputs.emplace_back(good[kind].begin(), good[kind].begin() + n);
        for (int r = 0; r < 30; ++r) {
            std::vector<uint8_t> b = good[kind];
            // Six random writes per copy. Two may hit the same place, so a copy can have fewer
            // changed bytes.
            for (int k = 0; k < 6; ++k) b[random() % b.size()] = uint8_t(random());
            // Every third copy, ten in all. In the two BMP kinds bytes 18 to 25 are width and
            // height, which both read as -1 when signed.
            if (r % 3 == 0) // huge sizes
                for (size_t k = 16; k < std::min<size_t>(b.size(), 26); ++k) b[k] = 0xFF;
            inputs.push_back(b);
        }
        for (const auto& bytes : inputs) {
            WriteFile(dir.File(names[kind]), bytes);
            if (kind < 3) {
                Base::CBitmapBRV image(dir.File(names[kind]));
                // The rule under test: pixels are either absent or at least as many bytes as the
                // stated size needs, so that a user of the size stays inside the buffer. The
                // product is taken in size_t to keep it from overflowing.
                if (image.m_pixels) {
                    EXPECT_GE(image.m_pixelBytes, size_t(image.m_width) * image.m_height *
                                                      size_t(image.m_bytesPerPixel));
                }
                Base::CBmpBRVTexture t;
                t.vSetFileName(dir.File(names[kind]));
                if (t.bLoad()) {
                    // The texture object reads the same file for itself; its success must agree
                    // with the image read above, as only 32-bit images become textures.
                    EXPECT_EQ(image.m_bitsPerPixel, 32);
                }
            } else {
                unsigned texture = 0;
                // "w_0.pkm" is the only level in the folder, so a header asking for more levels
                // ends in a failed load and leaves nothing to delete.
                if (Base::LoadPKMTexture(&texture, dir.File("w_")) == 0)
                    glDeleteTextures(1, &texture);
            }
        }
    }
    // Runs up to and including the full length, so the undamaged text is parsed too, at n = 121 or
    // whatever its length is.
    for (size_t n = 0; n <= fnt.size(); ++n) {
        // Adds 0 to 6 bytes of 0xFF behind the cut, so the parser also meets characters that are
        // negative where char is signed.
        WriteText(dir.File("f.fnt"), fnt.substr(0, n) + std::string(n % 7, '\xff'));
        Base::COglBRVFont font("", dir.File("f.fnt"));
        // Parsing answers true for each cut, even an empty file; damaged lines show up as fewer or
        // incomplete glyphs, whose width must still not be negative.
        EXPECT_TRUE(font.bParseFnt());
        for (const auto& [id, g] : font.m_glyphs) EXPECT_GE(g.width, 0.0f) << id;
    }
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
}
