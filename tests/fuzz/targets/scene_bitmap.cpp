// A picture of a source's folder as the renderer's texture loader reads it: a chart symbol's BMP
// (8 bits a pixel through the palette, or 24) or a TGA. The first byte picks the kind (odd: TGA);
// the rest is the file. The GL upload is replaced by a pass that reads every byte it would take.
#include "fuzz_target.h"
#include "scenovar/scene/textures.h"

#include <cstdlib>

namespace {

class BitmapUploadCheck : public Base::CBmpBRVTexture {
public:
    bool bCreate(int width, int height, bool hasAlpha, const uint8_t* pixels) override {
        const int limit = Base::MaxTextureSize();
        if (width < 1 || height < 1 || width > limit || height > limit || !hasAlpha) std::abort();
        const size_t bytes = size_t(width) * size_t(height) * 4;
        uint32_t sum = 0;
        for (size_t i = 0; i < bytes; ++i) sum += pixels[i];
        m_checksum = sum;
        m_width = width;
        m_height = height;
        return true;
    }
    volatile uint32_t m_checksum = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool tga = data[0] & 1;
    static const fuzz::TempInput bmpInput("symbol.bmp"), tgaInput("page.tga");
    const fuzz::TempInput& input = tga ? tgaInput : bmpInput;
    input.Write(data + 1, size - 1);

    // The image as read: its buffer holds every pixel it announces.
    {
        Base::CBitmapBRV image(input.Path());
        if (image.m_pixels) {
            if (image.m_width < 1 || image.m_height < 1 || image.m_bytesPerPixel < 1 ||
                image.m_pixelBytes < size_t(image.m_width) * size_t(image.m_height) *
                                         size_t(image.m_bytesPerPixel))
                std::abort();
            uint32_t sum = 0;
            for (size_t i = 0; i < image.m_pixelBytes; ++i) sum += image.m_pixels[i];
            volatile uint32_t keep = sum;
            (void)keep;
        }
    }
    // The texture of the picture: only 32-bit images are uploaded.
    BitmapUploadCheck texture;
    texture.vSetFileName(input.Path());
    texture.bLoad();
    return 0;
}
