// CSTScreenBuffer: a small off-screen 24-bit image whose pixels the painters write straight into
// plain memory, then copy onto a drawing surface in one go.
//
// Layout: rows bottom-up, each `stride` pixels (the width rounded up to a multiple of 4) of three
// bytes blue, green, red; pixel (x, y), y counted from the top, starts at byte
// 3 * (stride * (height - 1 - y) + x). GetDC lends a drawing-layer CDC over a 32-bit copy of the
// pixels, written back when it is released (by Draw, by a new image or by the destructor).
#pragma once

#include "platform/dc.h"

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class CSTScreenBuffer {
public:
    CSTScreenBuffer() = default;
    virtual ~CSTScreenBuffer();
    CSTScreenBuffer(const CSTScreenBuffer&) = delete;
    CSTScreenBuffer& operator=(const CSTScreenBuffer&) = delete;

    //! Drops the current image and allocates a width x height one (contents undefined). FALSE,
    //! with no pixels, when a size is not positive or the memory cannot be had.
    bool CreateBitmap(int width, int height);
    //! CreateBitmap, then every pixel of the image set to `colour` (0x00RRGGBB: bits 0-7 are the
    //! first byte, blue). FALSE, writing nothing, when the image could not be made.
    bool Create(int width, int height, int colour);
    //! A drawing context over the image, made on first use; null without an image. What is
    //! drawn through it reaches the pixels when it is released (Draw, a new image, destruction).
    CDC* GetDC();
    //! An image of the rectangle's size holding a copy of that rectangle of `source`.
    bool CreateFromDC(CDC* source, int left, int top, int right, int bottom);
    //! Copies the whole image onto `destination` at (x, y) (clipped to it). Releases the
    //! drawing context first. FALSE without an image or destination.
    bool Draw(CDC* destination, int x, int y);

    //! Stores one pixel; no bounds check (colours use their low byte).
    void SetPoint(int x, int y, int red, int green, int blue) {
        uint8_t* p = m_bits + 3 * (static_cast<std::ptrdiff_t>(m_stride) * (m_height - 1 - y) + x);
        p[0] = static_cast<uint8_t>(blue);
        p[1] = static_cast<uint8_t>(green);
        p[2] = static_cast<uint8_t>(red);
    }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Stride() const { return m_stride; }
    uint8_t* Bits() { return m_bits; }
    const uint8_t* Bits() const { return m_bits; }
    //! Byte offset of pixel (x, y) in Bits().
    std::ptrdiff_t Offset(int x, int y) const {
        return 3 * (static_cast<std::ptrdiff_t>(m_stride) * (m_height - 1 - y) + x);
    }
    //! The pixel (x, y) as 0x00RRGGBB; the caller keeps inside the image.
    uint32_t Pixel(int x, int y) const;

    //! Asked before every allocation of pixel memory (its size in bytes): false makes the
    //! allocation fail, as tests need. An empty function restores the normal allocation. Set it
    //! only while no buffer is being made on another thread.
    static void SetAllocationGateForTesting(std::function<bool(std::size_t)> gate);

private:
    void ReleaseDC();
    void FreeBitmap();
    //! The image as a 32-bit picture (one row per y, top first).
    QImage ToImage() const;

    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    uint8_t* m_bits = nullptr;
    std::unique_ptr<uint8_t[]> m_memory;
    QImage m_dcImage;          //!< the copy the drawing context works on
    std::unique_ptr<CDC> m_dc; //!< made by GetDC, released before the pixels are used
};
