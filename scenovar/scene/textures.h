// Images and GL textures: BMP and TGA files read into pixels, textures made from pixels (padded
// to a square power of two when needed) or from an image file, and ETC1 textures with their
// mipmap chains from .pkm files. The GL calls need the scene's context to be current.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Base {

//! An image read from a BMP (8 or 24 bits a pixel) or an uncompressed TGA file, read once by
//! the constructor. 8-bit BMPs are delivered as red, green, blue, alpha with alpha 0 where the
//! palette colour equals the transparent colour; 24-bit BMPs and TGAs as stored. A failed read
//! leaves no pixels and says why on the console.
class CBitmapBRV {
public:
    explicit CBitmapBRV(const std::string& fileName);
    virtual ~CBitmapBRV();
    CBitmapBRV(const CBitmapBRV&) = delete;
    CBitmapBRV& operator=(const CBitmapBRV&) = delete;

    void vLoad();
    void vLoadBMP();
    void vLoadTGA();
    //! True for a loaded 32-bit image; the pixels stay as they are.
    bool bSetTransparency32();

    // BMP file header as read.
    uint16_t m_fileType = 0;
    uint32_t m_fileSize = 0;
    uint16_t m_reserved1 = 0, m_reserved2 = 0;
    uint32_t m_pixelOffset = 0;
    // BMP information header (the 40-byte form) and palette (blue, green, red, reserved).
    uint32_t m_headerSize = 0;
    int32_t m_infoWidth = 0, m_infoHeight = 0;
    uint16_t m_planes = 0, m_infoBitsPerPixel = 0;
    uint32_t m_compression = 0, m_imageSize = 0;
    int32_t m_xPelsPerMeter = 0, m_yPelsPerMeter = 0;
    uint32_t m_coloursUsed = 0, m_coloursImportant = 0;
    uint8_t m_palette[256][4] = {};

    std::string m_fileName;
    std::unique_ptr<uint8_t[]> m_pixels;
    size_t m_pixelBytes = 0; // size of the pixel buffer
    int m_width = 0, m_height = 0, m_bitsPerPixel = 0, m_bytesPerPixel = 0;
    bool m_loaded = false;
    bool m_tga = false;
    uint32_t m_transparent = 0xFFFFFF; // low byte red, then green, then blue
    //! The error that ended the load ("unsupported bpp [name]"), empty when none.
    std::string m_error;

private:
    bool CheckedSize(int width, int height, const char* what);
};

//! A GL texture made from pixels in memory.
class COglBRVTexture {
public:
    COglBRVTexture() = default;
    virtual ~COglBRVTexture();
    COglBRVTexture(const COglBRVTexture&) = delete;
    COglBRVTexture& operator=(const COglBRVTexture&) = delete;

    virtual bool bLoad() { return false; }
    virtual bool bCreate(int width, int height, bool hasAlpha, const uint8_t* pixels);
    virtual void vRelease();
    //! Forgets the GL name without deleting it (the context that owned it is gone).
    void vAbandon() { m_texture = 0; }

    unsigned m_texture = 0;
    int m_width = 0, m_height = 0;
    float m_extentX = 1.0f, m_extentY = 1.0f;
    bool m_hasAlpha = false;
};

//! A texture whose pixels come from an image file. Only 32-bit images (8-bit BMPs and 32-bit
//! TGAs) become textures; others are refused.
class CBmpBRVTexture : public COglBRVTexture {
public:
    CBmpBRVTexture() = default;
    ~CBmpBRVTexture() override;
    bool bLoad() override;
    //! Stores the name; a name that differs from the stored one marks the texture for loading.
    void vSetFileName(const std::string& name);
    const std::string& FileName() const { return m_fileName; }
    bool NeedsLoad() const { return m_needsLoad; }

    bool m_imageRead = false;

private:
    std::string m_fileName;
    bool m_needsLoad = false;
};

//! The largest texture side: GL_MAX_TEXTURE_SIZE when a context is current, else 8192.
int MaxTextureSize();

//! Uploads pixels (4 bytes a pixel with alpha, else 3, rows tightly packed) as a texture;
//! sizes that are not powers of two are padded into a square whose last rows hold the image.
//! The GL name, or 0.
unsigned UploadTexturePow2(int width, int height, bool hasAlpha, const uint8_t* pixels,
                           float* extentX, float* extentY);
unsigned UploadTextureLevel(int width, int height, bool hasAlpha, const uint8_t* pixels);

//! The sizes of a .pkm file's header (big-endian at bytes 8 to 15) and its data length.
struct PkmHeader {
    int paddedWidth = 0, paddedHeight = 0, width = 0, height = 0;
    size_t dataBytes = 0;
};
//! Reads and checks the header: padded sizes multiples of 4 and at least the image's, image
//! sizes from 1 to the largest texture side, the data inside the file. False when not.
bool ParsePkmHeader(const std::vector<uint8_t>& file, PkmHeader* header);
//! Mipmap levels of an image down to 1 x 1.
int PkmLevelCount(int width, int height);
//! Reads a whole file; 0, or 1 after the "Failed to load" message.
int ReadPKMFile(const std::string& fileName, std::vector<uint8_t>* buffer);
//! Reads the mipmap chain prefix + n + ".pkm" (n from 0 to the level count of the first
//! file's image) and hands each level's number, header and data (the bytes after its 16-byte
//! header, at least header.dataBytes of them) to `level`, one file at a time; 0, or 1 after the
//! message when a level is missing or damaged (the levels before it were handed on).
int ReadPkmMipChain(const std::string& prefix,
                    const std::function<void(int, const PkmHeader&, const uint8_t*)>& level);
//! Creates an ETC1 texture from prefix + n + ".pkm" for every level (ReadPkmMipChain); 0, or 1
//! when a level is missing or damaged (the texture is then deleted and *texture is 0).
int LoadPKMTexture(unsigned* texture, const std::string& prefix);

} // namespace Base
