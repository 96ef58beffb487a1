/*
 * Keeps an off-screen picture as packed rows of three bytes a pixel, in blue, green, red order,
 * and moves it to and from drawing contexts. The bytes behind m_bits are the picture itself; GetDC
 * lends a context over a 32-bit copy of them, and ReleaseDC writes that copy back. Between the two
 * calls, Pixel and ToImage still see the old bytes. Draw and CreateFromDC call ReleaseDC
 * themselves.
 */
#include "sonar/st_screen_buffer.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

// One gate serves all buffers; being a local static, it is built on first use. An empty gate lets
// every allocation through.
std::function<bool(std::size_t)>& AllocationGate() {
    static std::function<bool(std::size_t)> gate;
    return gate;
}

// Formats whose pixels are 32-bit words with alpha or filler on top, then red, green and blue, so
// that Draw can write them directly.
bool Is32Bit(QImage::Format f) {
    return f == QImage::Format_ARGB32_Premultiplied || f == QImage::Format_ARGB32 ||
           f == QImage::Format_RGB32;
}

} // namespace

void CSTScreenBuffer::SetAllocationGateForTesting(std::function<bool(std::size_t)> gate) {
    AllocationGate() = std::move(gate);
}

CSTScreenBuffer::~CSTScreenBuffer() {
    FreeBitmap();
}

// Drawing not yet released is dropped here, not copied back. The context goes before the image it
// was made over.
void CSTScreenBuffer::FreeBitmap() {
    m_dc.reset();
    m_dcImage = QImage();
    m_memory.reset();
    m_bits = nullptr;
}

// Leaves the new pixels unfilled; Create and CreateFromDC fill them. The size is stored even on
// failure, so m_bits, not m_width, tells whether there is a picture.
bool CSTScreenBuffer::CreateBitmap(int width, int height) {
    FreeBitmap();
    m_width = width;
    m_height = height;
    // Rounded up to four pixels: a width of 5 gives a stride of 8 pixels, or 24 bytes a row.
    m_stride = width > 0 ? (width + 3) / 4 * 4 : 0;
    if (width <= 0 || height <= 0) return false;
    const std::size_t rowBytes = static_cast<std::size_t>(m_stride) * 3;
    // Tested by division, because the product itself could wrap round and pass as a small size.
    if (static_cast<std::size_t>(height) > std::numeric_limits<std::size_t>::max() / rowBytes)
        return false;
    const std::size_t bytes = rowBytes * static_cast<std::size_t>(height);
    if (AllocationGate() && !AllocationGate()(bytes)) return false;
    m_memory.reset(new (std::nothrow) uint8_t[bytes]);
    m_bits = m_memory.get();
    return m_bits != nullptr;
}

bool CSTScreenBuffer::Create(int width, int height, int colour) {
    if (!CreateBitmap(width, height)) return false;
    // Blue is the lowest byte: 0x112233 is stored as 33, 22, 11, and Pixel packs it back to
    // 0x112233.
    const uint8_t b = static_cast<uint8_t>(colour);
    const uint8_t g = static_cast<uint8_t>(colour >> 8);
    const uint8_t r = static_cast<uint8_t>(colour >> 16);
    for (int y = 0; y < m_height; ++y) {
        uint8_t* p = m_bits + Offset(0, y);
        for (int x = 0; x < m_width; ++x, p += 3) {
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    }
    return true;
}

uint32_t CSTScreenBuffer::Pixel(int x, int y) const {
    const uint8_t* p = m_bits + Offset(x, y);
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16;
}

QImage CSTScreenBuffer::ToImage() const {
    QImage image(m_width, m_height, QImage::Format_RGB32);
    if (image.isNull()) return image;
    for (int y = 0; y < m_height; ++y) {
        const uint8_t* p = m_bits + Offset(0, y);
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < m_width; ++x, p += 3)
            row[x] = 0xFF000000u | static_cast<uint32_t>(p[2]) << 16 |
                     static_cast<uint32_t>(p[1]) << 8 | p[0];
    }
    return image;
}

CDC* CSTScreenBuffer::GetDC() {
    // A second call before ReleaseDC returns the same context, with what was drawn so far.
    if (m_dc) return m_dc.get();
    if (!m_bits) return nullptr;
    m_dcImage = ToImage();
    if (m_dcImage.isNull()) return nullptr;
    m_dc = std::make_unique<CDC>(m_dcImage);
    return m_dc.get();
}

void CSTScreenBuffer::ReleaseDC() {
    if (!m_dc) return;
    // The context ends before its image is read, and pointers from GetDC are invalid from here on.
    m_dc.reset();
    // What was drawn through the context goes back into the pixels.
    const QImage image = m_dcImage.convertToFormat(QImage::Format_RGB32);
    m_dcImage = QImage();
    if (!m_bits || image.isNull()) return;
    for (int y = 0; y < m_height; ++y) {
        uint8_t* p = m_bits + Offset(0, y);
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < m_width; ++x, p += 3) {
            p[0] = static_cast<uint8_t>(row[x]);
            p[1] = static_cast<uint8_t>(row[x] >> 8);
            p[2] = static_cast<uint8_t>(row[x] >> 16);
        }
    }
}

bool CSTScreenBuffer::CreateFromDC(CDC* source, int left, int top, int right, int bottom) {
    if (!CreateBitmap(right - left, bottom - top)) return false;
    // Pixels the copy does not reach stay black instead of holding leftover memory.
    std::fill(m_bits, m_bits + static_cast<std::size_t>(m_stride) * 3 * m_height, uint8_t{0});
    CDC* dc = GetDC();
    if (!dc || !source) return false;
    const bool copied = dc->BitBlt(0, 0, m_width, m_height, *source, left, top, SRCCOPY);
    ReleaseDC(); // the copy reaches the pixels
    return copied;
}

bool CSTScreenBuffer::Draw(CDC* destination, int x, int y) {
    // Brings in anything still held only in a lent context.
    ReleaseDC();
    if (!m_bits || !destination) return false;
    QImage& target = destination->Image();
    if (!Is32Bit(target.format()))
        return destination->BitBlt(x, y, m_width, m_height, ToImage(), 0, 0, SRCCOPY);
    // Straight into the destination's scan lines: opaque pixels need no premultiplying.
    const int x0 = std::max(0, x);
    // Clipped to the target: a 10-pixel-wide picture at x = -3 on a target 5 wide fills columns 0
    // to 4 from source columns 3 to 7. With no overlap nothing is written, and the result is still
    // true.
    const int x1 = std::min(target.width(), x + m_width);
    const int y0 = std::max(0, y);
    const int y1 = std::min(target.height(), y + m_height);
    for (int ty = y0; ty < y1; ++ty) {
        const uint8_t* p = m_bits + Offset(x0 - x, ty - y);
        auto* row = reinterpret_cast<uint32_t*>(target.scanLine(ty));
        for (int tx = x0; tx < x1; ++tx, p += 3)
            row[tx] = 0xFF000000u | static_cast<uint32_t>(p[2]) << 16 |
                      static_cast<uint32_t>(p[1]) << 8 | p[0];
    }
    return true;
}
