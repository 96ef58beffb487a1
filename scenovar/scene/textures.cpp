/*
 * Turns image files into pixel buffers and GL texture names. Every file goes through
 * ReadFileBytes, which caps the size, and each decoder then parses the bytes in memory and checks
 * dimensions against MaxTextureSize before handing pixels on. A CBmpBRVTexture decodes with a
 * temporary CBitmapBRV, then creates its texture through bCreate, UploadTexturePow2 and
 * UploadTextureLevel. ETC1 chains take a separate path, in which LoadPKMTexture passes an upload
 * callback to ReadPkmMipChain. Decoding works without a GL context, but creating and releasing
 * textures needs one to be current.
 */
#include "scenovar/scene/textures.h"

#include "platform/archive.h"
#include "platform/archive_be.h"
#include "platform/file_handle.h"
#include "scenovar/scene/gl_check.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace Base {

namespace {

// 512 MiB. The limit is compared with the file's length before any memory is reserved, so a huge
// file costs no allocation.
constexpr uint64_t kMaxImageFileBytes = 512ull << 20;
constexpr size_t kBmpHeaderBytes = 14;
// A 40-byte information header plus 256 palette entries of 4 bytes: 40 + 1024 = 1064.
constexpr size_t kBmpInfoAndPaletteBytes = 1064;

// The callers tell the failures apart differently: vLoadBMP singles out cannotOpen, ReadPKMFile
// singles out tooLarge, and vLoadTGA treats all failures alike.
enum class FileRead { ok, cannotOpen, tooLarge, readError };

// The whole file, read through an archive; its size is checked before the buffer exists.
FileRead ReadFileBytes(const std::string& path, std::vector<uint8_t>* out) {
    // The handle is declared before the archive that borrows its descriptor, so it is destroyed
    // after it and the descriptor stays open for the whole read.
    platform::FileHandle file = platform::FileHandle::OpenForReading(QString::fromStdString(path));
    if (!file.IsOpen()) return FileRead::cannotOpen;
    try {
        CArchive ar(file.Fd(), CArchive::load);
        const uint64_t size = ar.BytesLeft();
        if (size > kMaxImageFileBytes) return FileRead::tooLarge;
        out->assign(static_cast<size_t>(size), 0);
        ar.Read(out->data(), out->size());
    } catch (const CArchiveException&) {
        // The vector may already have its full size here with only part of the data in it, so its
        // contents count only when the result is ok.
        return FileRead::readError;
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported like an oversized file, which is why ReadPKMFile words
        // tooLarge as an out-of-memory error.
        return FileRead::tooLarge;
    }
    return FileRead::ok;
}

} // namespace

// Falls back to 8192 when no context is current or the query leaves size at 0. This lets the image
// classes and ParsePkmHeader check dimensions on a thread that has no GL context.
int MaxTextureSize() {
    if (eglGetCurrentContext() != EGL_NO_CONTEXT) {
        GLint size = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        SCENOVAR_GL_CHECK();
        if (size > 0) return size;
    }
    return 8192;
}

// ---- CBitmapBRV ----

CBitmapBRV::CBitmapBRV(const std::string& fileName) : m_fileName(fileName) {
    vLoad();
}

CBitmapBRV::~CBitmapBRV() = default;

// Picks the decoder by the last three characters of the name, compared case-sensitively, so
// "a.TGA" is not decoded. Any other ending leaves the image without pixels and prints nothing.
void CBitmapBRV::vLoad() {
    if (m_loaded) return;
    if (m_fileName.size() >= 3) {
        const std::string ending = m_fileName.substr(m_fileName.size() - 3);
        if (ending == "tga")
            vLoadTGA();
        else if (ending == "bmp")
            vLoadBMP();
    }
    // Set even when a decoder failed, so a bad file is not read again. m_loaded therefore means
    // that the attempt is over; whether there is an image is told by m_pixels.
    m_loaded = true;
}

// Zero and negative sizes are refused along with those above the limit. The decoders depend on
// this before they convert the sizes to size_t, where a negative value would become enormous.
bool CBitmapBRV::CheckedSize(int width, int height, const char* what) {
    const int limit = MaxTextureSize();
    if (width > 0 && height > 0 && width <= limit && height <= limit) return true;
    std::fprintf(stderr, " Unsupported %s size %i x %i [%s]\n", what, width, height,
                 m_fileName.c_str());
    return false;
}

// Checks the file in stages (signature, header and palette, layout, depth, dimensions, data
// length) and allocates pixels only after all of them pass. The public size and depth members are
// set last, so a refused file leaves them at 0 while the m_info members may already hold header
// values.
void CBitmapBRV::vLoadBMP() {
    if (m_loaded) return;
    std::vector<uint8_t> file;
    const FileRead read = ReadFileBytes(m_fileName, &file);
    if (read == FileRead::cannotOpen) {
        std::printf(" Can't open data file %s\n Please check your file!\n", m_fileName.c_str());
        m_loaded = true;
        m_width = m_height = 0;
        return;
    }
    if (read != FileRead::ok) {
        std::fprintf(stderr, " Error reading bmp file\n");
        return;
    }
    try {
        CArchive ar(file.data(), file.size());
        // The fields are extracted one at a time because they are packed in the file: 2 + 4 + 2 +
        // 2 + 4 = 14 bytes. A struct with the same members would normally be padded after the
        // first one.
        ar >> m_fileType >> m_fileSize >> m_reserved1 >> m_reserved2 >> m_pixelOffset;
        // The type is read low byte first, so the file's first character, 'B', is in the low byte
        // and 'M' in the high one.
        if ((m_fileType & 0xFF) != 'B' || (m_fileType >> 8) != 'M') {
            std::fprintf(stderr, " Wrong file type!\n");
            return;
        }
        // The information header and a whole palette are read whatever the depth.
        if (ar.BytesLeft() < kBmpInfoAndPaletteBytes)
            throw CArchiveException(CArchiveException::endOfFile);
        ar >> m_headerSize >> m_infoWidth >> m_infoHeight >> m_planes >> m_infoBitsPerPixel >>
            m_compression >> m_imageSize >> m_xPelsPerMeter >> m_yPelsPerMeter >> m_coloursUsed >>
            m_coloursImportant;
        for (auto& entry : m_palette) ar.Read(entry, 4);
    } catch (const CArchiveException&) {
        std::fprintf(stderr, " Error reading bmp file\n");
        return;
    }
    if (m_headerSize != 40 || m_compression != 0) {
        std::fprintf(stderr, " Unsupported bmp layout (header %u, compression %u) [%s]\n",
                     m_headerSize, m_compression, m_fileName.c_str());
        return;
    }
    if (m_infoBitsPerPixel != 8 && m_infoBitsPerPixel != 24) {
        // Ends the load as a status: the image holds no pixels.
        m_error = "unsupported bpp [" + m_fileName + "]";
        std::fprintf(stderr, "%s\n", m_error.c_str());
        return;
    }
    // A BMP with a negative height, the form used for rows stored top to bottom, is refused here
    // as well.
    if (!CheckedSize(m_infoWidth, m_infoHeight, "bmp")) return;
    const size_t width = static_cast<size_t>(m_infoWidth);
    const size_t height = static_cast<size_t>(m_infoHeight);
    // BMP rows are padded to a multiple of 4 bytes. A 24-bit row of 3 pixels has 72 bits: (72 +
    // 31) / 32 = 3 words, so 12 bytes of which 9 are used.
    const size_t stride = ((m_infoBitsPerPixel * width + 31) / 32) * 4;
    const size_t dataBytes = stride * height;
    // The offset is compared first so that the subtraction after it cannot wrap around.
    if (m_pixelOffset > file.size() || file.size() - m_pixelOffset < dataBytes) {
        std::fprintf(stderr, " Error reading bmp file\n");
        return;
    }
    const uint8_t* source = file.data() + m_pixelOffset;
    if (m_infoBitsPerPixel == 8) {
        // The expanded image has no row padding: 4 bytes for each pixel and nothing between rows,
        // as UploadTexturePow2 expects.
        const size_t bytes = width * height * 4;
        m_pixels.reset(new (std::nothrow) uint8_t[bytes]());
        if (!m_pixels) return;
        m_pixelBytes = bytes;
        // Splits the transparent colour with red in the low byte. The default 0xFFFFFF gives 255
        // for all three, so pure white palette entries become transparent.
        const uint8_t tr = m_transparent & 0xFF, tg = (m_transparent >> 8) & 0xFF,
                      tb = (m_transparent >> 16) & 0xFF;
        uint8_t* out = m_pixels.get();
        for (size_t y = 0; y < height; ++y) {
            for (size_t x = 0; x < width; ++x) {
                // Palette entries are stored blue, green, red, so indices 2, 1, 0 give red, green,
                // blue. A palette index is one byte and the table has 256 entries, so the lookup
                // stays in range. Rows keep the order they have in the file.
                const uint8_t* p = m_palette[source[y * stride + x]];
                *out++ = p[2];
                *out++ = p[1];
                *out++ = p[0];
                *out++ = (p[2] == tr && p[1] == tg && p[0] == tb) ? 0 : 255;
            }
        }
        m_bitsPerPixel = 32;
        m_bytesPerPixel = 4;
    } else {
        // 24-bit rows are copied with their padding and channel order intact. Code that walks this
        // buffer must step by the padded stride, not by width * 3.
        m_pixels.reset(new (std::nothrow) uint8_t[dataBytes]());
        if (!m_pixels) return;
        m_pixelBytes = dataBytes;
        std::memcpy(m_pixels.get(), source, dataBytes);
        m_bitsPerPixel = 24;
        m_bytesPerPixel = 3;
    }
    m_width = m_infoWidth;
    m_height = m_infoHeight;
    m_loaded = true;
}

// Marks the image as loaded before reading, so every return below is final. Failures show as a
// null m_pixels, and m_error is filled only for an unsupported depth.
void CBitmapBRV::vLoadTGA() {
    if (m_loaded) return;
    m_tga = true;
    m_loaded = true;
    std::vector<uint8_t> file;
    if (ReadFileBytes(m_fileName, &file) != FileRead::ok) {
        m_width = m_height = m_bitsPerPixel = 0;
        return;
    }
    uint16_t width = 0, height = 0;
    uint8_t bits = 0, descriptor = 0;
    try {
        CArchive ar(file.data(), file.size());
        // The first 12 bytes are skipped; width, height, depth and descriptor then take bytes 12
        // to 17, which completes the 18-byte header.
        ar.Skip(12);
        ar >> width >> height >> bits >> descriptor;
    } catch (const CArchiveException&) {
        std::fprintf(stderr, " Error reading tga file [%s]\n", m_fileName.c_str());
        return;
    }
    m_infoWidth = width;
    m_infoHeight = height;
    m_infoBitsPerPixel = bits;
    const int bytesPerPixel = bits / 8;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        m_error = "unsupported bpp [" + m_fileName + "]";
        std::fprintf(stderr, "%s\n", m_error.c_str());
        return;
    }
    if (!CheckedSize(width, height, "tga")) return;
    // The allocation follows the header, bounded by the size check above; a file shorter than
    // its pixels gives what it holds and leaves the rest 0xFF.
    const size_t bytes = size_t(width) * height * bytesPerPixel;
    // Allocated without zeroing because the next step fills the whole buffer with 0xFF.
    m_pixels.reset(new (std::nothrow) uint8_t[bytes]);
    if (!m_pixels) return;
    std::memset(m_pixels.get(), 0xFF, bytes);
    // Pixels are taken from directly after the 18-byte header. The subtraction cannot wrap, since
    // reading the header has already shown that the file holds at least 18 bytes.
    std::memcpy(m_pixels.get(), file.data() + 18, std::min(bytes, file.size() - 18));
    m_pixelBytes = bytes;
    m_width = width;
    m_height = height;
    m_bitsPerPixel = bits;
    m_bytesPerPixel = bytesPerPixel;
}

// Only tests the state and changes nothing; the printed message is its one side effect.
bool CBitmapBRV::bSetTransparency32() {
    if (!m_loaded || !m_pixels) return false;
    if (m_bitsPerPixel != 32) {
        std::printf("CBitmapBRV::bSetTransparency32 Only 32 bit bmp supported!\n");
        return false;
    }
    return true;
}

// ---- textures ----

COglBRVTexture::~COglBRVTexture() {
    COglBRVTexture::vRelease();
}

// Refuses to replace an existing texture, since overwriting m_texture would lose the old name
// without deleting it; call vRelease first. The members change only after a successful upload, so
// a failed call leaves the object as it was.
bool COglBRVTexture::bCreate(int width, int height, bool hasAlpha, const uint8_t* pixels) {
    if (m_texture != 0) return false;
    float ex = 1.0f, ey = 1.0f;
    const unsigned name = UploadTexturePow2(width, height, hasAlpha, pixels, &ex, &ey);
    if (name == 0) return false;
    m_texture = name;
    m_width = width;
    m_height = height;
    m_hasAlpha = hasAlpha;
    m_extentX = ex;
    m_extentY = ey;
    return true;
}

// Can be called repeatedly, as a zero name returns at once. The context that owns the name must be
// current; when that context is gone, vAbandon is the call to use.
void COglBRVTexture::vRelease() {
    if (m_texture == 0) return;
    glDeleteTextures(1, &m_texture);
    SCENOVAR_GL_CHECK();
    m_texture = 0;
    m_width = 0;
    m_hasAlpha = false;
}

CBmpBRVTexture::~CBmpBRVTexture() = default;

void CBmpBRVTexture::vSetFileName(const std::string& name) {
    if (name == m_fileName) return;
    m_fileName = name;
    m_needsLoad = true;
}

// Returns true only when this call created a texture, so false also covers the case where nothing
// was pending. The old texture is released before the new file is tried. After a failure
// m_needsLoad stays set, and the next call reads the file again.
bool CBmpBRVTexture::bLoad() {
    if (!m_needsLoad) return false;
    vRelease();
    if (m_fileName.empty()) return false;
    CBitmapBRV image(m_fileName);
    // Called for its console message about TGA depth. The result is ignored because the check
    // below does the refusing.
    if (image.m_tga) image.bSetTransparency32();
    // Records that a read was attempted, whether or not it produced pixels.
    m_imageRead = true;
    // Uploads are RGBA: an image that is not 32 bits a pixel, or whose buffer is short, is
    // refused rather than read past its end.
    const size_t needed = size_t(std::max(image.m_width, 0)) * std::max(image.m_height, 0) * 4;
    if (!image.m_pixels || image.m_bitsPerPixel != 32 || image.m_pixelBytes < needed) return false;
    if (!bCreate(image.m_width, image.m_height, true, image.m_pixels.get())) return false;
    m_needsLoad = false;
    return true;
}

// Uploads the pixels as level 0 of a new texture at exactly the given size and leaves that texture
// bound.
unsigned UploadTextureLevel(int width, int height, bool hasAlpha, const uint8_t* pixels) {
    GLuint name = 0;
    glGenTextures(1, &name);
    SCENOVAR_GL_CHECK();
    glBindTexture(GL_TEXTURE_2D, name);
    SCENOVAR_GL_CHECK();
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, 9729.0f);
    SCENOVAR_GL_CHECK();
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, 9729.0f);
    SCENOVAR_GL_CHECK();
    const GLenum format = hasAlpha ? GL_RGBA : GL_RGB;
    // GL assumes by default that rows start on 4-byte boundaries. An RGB row of 3 pixels is 9
    // bytes, and GL would step 12 without this. The setting belongs to the context and remains in
    // force afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    SCENOVAR_GL_CHECK();
    // A generated name counts as a texture once it has been bound, so this tests the name and not
    // the outcome of the pixel upload.
    if (!glIsTexture(name)) {
        glDeleteTextures(1, &name);
        return 0;
    }
    return name;
}

namespace {
// Smallest power of two not below v: 5 gives 8, 8 gives 8, and 1 gives 1. The caller has already
// bounded v by the texture limit, which keeps the shift from overflowing.
int NextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}
} // namespace

// The extents tell the caller which fraction of the texture the image covers. They are written
// only once the arguments have passed the checks, so do not read them after a return of 0.
unsigned UploadTexturePow2(int width, int height, bool hasAlpha, const uint8_t* pixels,
                           float* extentX, float* extentY) {
    if (width <= 0 || height <= 0 || !pixels) return 0;
    const int limit = MaxTextureSize();
    if (width > limit || height > limit) return 0;
    const int w2 = NextPow2(width), h2 = NextPow2(height);
    // Power-of-two sizes go up unchanged even when they are not square, such as 512 x 256.
    if (w2 == width && h2 == height) {
        *extentX = 1.0f;
        *extentY = 1.0f;
        return UploadTextureLevel(width, height, hasAlpha, pixels);
    }
    // A 300 x 200 image rounds to 512 x 256 and gets a 512 x 512 square. Its rows land in 312 to
    // 511, and the extents are 300 / 512 and 200 / 512. The unused area is zero, which is fully
    // transparent when there is an alpha channel.
    const int side = std::max(w2, h2);
    const size_t bpp = hasAlpha ? 4 : 3;
    std::unique_ptr<uint8_t[]> square(new (std::nothrow) uint8_t[size_t(side) * side * bpp]());
    if (!square) return 0;
    const size_t row = size_t(width) * bpp;
    for (int r = 0; r < height; ++r)
        std::memcpy(square.get() + (size_t(r) + side - height) * side * bpp, pixels + r * row, row);
    const unsigned name = UploadTextureLevel(side, side, hasAlpha, square.get());
    *extentX = float(width) / float(side);
    *extentY = float(height) / float(side);
    return name;
}

// ---- ETC1 ----

bool ParsePkmHeader(const std::vector<uint8_t>& file, PkmHeader* h) {
    if (file.size() < 16) return false;
    CArchive ar(file.data(), file.size());
    ar.Skip(8);
    h->paddedWidth = platform::ReadUInt16BE(ar);
    h->paddedHeight = platform::ReadUInt16BE(ar);
    h->width = platform::ReadUInt16BE(ar);
    h->height = platform::ReadUInt16BE(ar);
    // ETC1 packs each 4 x 4 block into 8 bytes, half a byte a pixel. A 5 x 3 image padded to 8 x 4
    // has 32 / 2 = 16 bytes.
    h->dataBytes = size_t(h->paddedWidth) * h->paddedHeight / 2;
    const int limit = MaxTextureSize();
    return h->width > 0 && h->height > 0 && h->width <= limit && h->height <= limit &&
           h->paddedWidth % 4 == 0 && h->paddedHeight % 4 == 0 && h->paddedWidth >= h->width &&
           h->paddedHeight >= h->height && file.size() - 16 >= h->dataBytes;
}

// Each side is halved, rounding down, and stops at 1. For 5 x 3 the levels are 5 x 3, 2 x 1 and 1
// x 1, so the count is 3.
int PkmLevelCount(int width, int height) {
    int count = 1;
    while (width > 1 || height > 1) {
        ++count;
        if (width > 1) width /= 2;
        if (height > 1) height /= 2;
    }
    return count;
}

int ReadPKMFile(const std::string& fileName, std::vector<uint8_t>* buffer) {
    const FileRead read = ReadFileBytes(fileName, buffer);
    if (read == FileRead::ok) return 0;
    if (read == FileRead::tooLarge)
        std::fprintf(stderr, "Error: Out of memory at %s:%i\n", "textures", __LINE__);
    else
        std::fprintf(stderr, "Error: Failed to load '%s'\n", fileName.c_str());
    // Drops whatever a failed read left behind, so the caller gets an empty buffer along with the
    // 1.
    buffer->clear();
    return 1;
}

int ReadPkmMipChain(const std::string& prefix,
                    const std::function<void(int, const PkmHeader&, const uint8_t*)>& level) {
    std::vector<uint8_t> data;
    PkmHeader header;
    std::string file = prefix + "0.pkm";
    if (ReadPKMFile(file, &data) != 0) return 1;
    // A damaged level gives the chain up; the caller draws without it.
    auto fail = [&file] {
        std::fprintf(stderr, "Error: Failed to load '%s'\n", file.c_str());
        return 1;
    };
    if (!ParsePkmHeader(data, &header)) return fail();
    std::printf("Base level Mipmap loaded: (%i, %i) padded to 4x4 blocks, (%i, %i) actual\n",
                header.paddedWidth, header.paddedHeight, header.width, header.height);
    // The count comes from the first file alone and is fixed before the loop, because header is
    // overwritten by each later level.
    const int levels = PkmLevelCount(header.width, header.height);
    std::printf("Requires %i Mipmap levels in total\n", levels);
    for (int n = 0; n < levels; ++n) {
        if (n > 0) {
            file = prefix + std::to_string(n) + ".pkm";
            if (ReadPKMFile(file, &data) != 0) return 1;
            if (!ParsePkmHeader(data, &header)) return fail();
        }
        // The pointer is valid only during the call, because the buffer is released right after
        // it. A callback that needs the data later must copy it.
        level(n, header, data.data() + 16);
        data.clear();
        data.shrink_to_fit();
    }
    return 0;
}

int LoadPKMTexture(unsigned* texture, const std::string& prefix) {
    GLuint name = 0;
    glGenTextures(1, &name);
    SCENOVAR_GL_CHECK();
    glBindTexture(GL_TEXTURE_2D, name);
    SCENOVAR_GL_CHECK();
    *texture = name;
    const int result =
        ReadPkmMipChain(prefix, [](int level, const PkmHeader& header, const uint8_t* data) {
            // GL gets the unpadded image size and works out the blocks itself, while the byte
            // count comes from the padded size. The two agree when the padding is to the next
            // multiple of 4.
            glCompressedTexImage2D(GL_TEXTURE_2D, level, GL_ETC1_RGB8_OES, header.width,
                                   header.height, 0, static_cast<GLsizei>(header.dataBytes), data);
            SCENOVAR_GL_CHECK();
        });
    if (result != 0) { // a missing or damaged level gives the texture up
        // Levels uploaded before the failure go with the name, so no texture with a partial chain
        // is left.
        glDeleteTextures(1, &name);
        *texture = 0;
    }
    return result;
}

} // namespace Base
