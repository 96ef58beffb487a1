// A bitmap font of a source's "fonts" folder as the renderer loads it: the page picture (a TGA,
// "font<f>_<s>_0.tga") and the glyph description ("font<f>_<s>.fnt") as the two parts of the
// input. The page is read as a texture (the GL upload replaced by a pass over its bytes), the
// description parsed, and a text measured and laid out into quads as labels are.
#include "fuzz_files.h"
#include "fuzz_target.h"
#include "scenovar/scene/fonts.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class FontPageCheck : public Base::COglBRVFont {
public:
    using COglBRVFont::COglBRVFont;
    bool bCreate(int width, int height, bool hasAlpha, const uint8_t* pixels) override {
        const int limit = Base::MaxTextureSize();
        if (width < 1 || height < 1 || width > limit || height > limit || !hasAlpha) std::abort();
        uint32_t sum = 0;
        for (size_t i = 0; i < size_t(width) * size_t(height) * 4; ++i) sum += pixels[i];
        m_checksum = sum;
        m_width = width;
        m_height = height;
        return true;
    }
    volatile uint32_t m_checksum = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::TempFolder folder;
    static const std::string fonts = folder.Folder("fonts");
    const auto parts = fuzz::SplitParts(data, size, 2);
    const std::string page = fonts + "/font1_1_0.tga", description = fonts + "/font1_1.fnt";
    fuzz::TempFolder::Write(page, parts[0]);
    if (parts.size() > 1)
        fuzz::TempFolder::Write(description, parts[1]);
    else
        std::remove(description.c_str());

    FontPageCheck font(page, description);
    if (font.bLoad()) {
        font.bParseFnt();
        font.m_ready = true;
    }
    std::string text = "Depth 12.5 m\r\nLake\n";
    for (int c = 1; c < 256; ++c) text.push_back(static_cast<char>(c));
    int width = 0, height = 0;
    font.bGetTextExtent(text.data(), static_cast<int>(text.size()), 1.5f, &width, &height);
    std::vector<float> quads(text.size() * Base::kQuadFloats);
    font.vBuildTextQuads(10.0f, 20.0f, text.data(), static_cast<int>(text.size()), 1.5f,
                         quads.data());
    return 0;
}
