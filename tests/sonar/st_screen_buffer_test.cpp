// The off-screen 24-bit buffer: its byte layout, the fill, the copy in from and out to a drawing
// surface, and a failed allocation.
#include "sonar/st_screen_buffer.h"

#include <gtest/gtest.h>

namespace {

struct AllocationFailure {
    AllocationFailure() {
        CSTScreenBuffer::SetAllocationGateForTesting([](std::size_t) { return false; });
    }
    ~AllocationFailure() { CSTScreenBuffer::SetAllocationGateForTesting({}); }
};

} // namespace

TEST(ScreenBuffer, RowsAreBottomUpWithAStrideOfFourPixels) {
    CSTScreenBuffer b;
    ASSERT_TRUE(b.CreateBitmap(5, 2));
    EXPECT_EQ(b.Stride(), 8);
    EXPECT_EQ(b.Offset(4, 0), 36); // the top row is stored last
    EXPECT_EQ(b.Offset(0, 1), 0);
    b.SetPoint(4, 0, 0x11, 0x22, 0x33);
    EXPECT_EQ(b.Bits()[36], 0x33);
    EXPECT_EQ(b.Bits()[37], 0x22);
    EXPECT_EQ(b.Bits()[38], 0x11);
    EXPECT_EQ(b.Pixel(4, 0), 0x112233u);
}

TEST(ScreenBuffer, CreateFillsEveryPixelBlueFirst) {
    CSTScreenBuffer b;
    ASSERT_TRUE(b.Create(3, 1, 0x0000FF));
    for (int x = 0; x < 3; ++x) {
        const uint8_t* p = b.Bits() + b.Offset(x, 0);
        EXPECT_EQ(p[0], 0xFF);
        EXPECT_EQ(p[1], 0x00);
        EXPECT_EQ(p[2], 0x00);
    }
    // Shown through a drawing surface it is blue.
    QImage target(3, 1, QImage::Format_ARGB32_Premultiplied);
    target.fill(0u);
    CDC dc(target);
    ASSERT_TRUE(b.Draw(&dc, 0, 0));
    EXPECT_EQ(target.pixel(1, 0), 0xFF0000FFu);
}

TEST(ScreenBuffer, DrawAfterCreateFromDCShowsTheCopiedRectangle) {
    QImage source(20, 10, QImage::Format_ARGB32_Premultiplied);
    source.fill(0xFFFFFFFFu);
    for (int y = 3; y < 6; ++y)
        for (int x = 4; x < 9; ++x) source.setPixel(x, y, 0xFF000000u | uint32_t(x * 16 + y));
    CDC src(source);
    CSTScreenBuffer b;
    ASSERT_TRUE(b.CreateFromDC(&src, 4, 3, 9, 6));
    EXPECT_EQ(b.Width(), 5);
    EXPECT_EQ(b.Height(), 3);
    EXPECT_EQ(b.Pixel(2, 1), uint32_t(6 * 16 + 4)); // source (6, 4)

    QImage target(12, 12, QImage::Format_ARGB32_Premultiplied);
    target.fill(0xFF808080u);
    CDC dst(target);
    ASSERT_TRUE(b.Draw(&dst, 7, 9)); // clipped at the right and bottom
    EXPECT_EQ(target.pixel(7, 9), 0xFF000000u | uint32_t(4 * 16 + 3));
    EXPECT_EQ(target.pixel(11, 11), 0xFF000000u | uint32_t(8 * 16 + 5));
    EXPECT_EQ(target.pixel(6, 9), 0xFF808080u);
    EXPECT_EQ(target.pixel(7, 8), 0xFF808080u);

    // Drawing through a context goes back into the pixels; a later context is a new one.
    CDC* dc = b.GetDC();
    ASSERT_NE(dc, nullptr);
    dc->SetPixel(0, 0, RGB(1, 2, 3));
    ASSERT_TRUE(b.Draw(&dst, 0, 0));
    EXPECT_EQ(b.Pixel(0, 0), 0x010203u);
    EXPECT_EQ(target.pixel(0, 0), 0xFF010203u);
    EXPECT_NE(b.GetDC(), nullptr);
}

TEST(ScreenBuffer, AFailedAllocationLeavesNoPixelsAndDrawsNothing) {
    QImage target(4, 4, QImage::Format_ARGB32_Premultiplied);
    target.fill(0xFF123456u);
    CDC dc(target);
    {
        AllocationFailure failure;
        CSTScreenBuffer b;
        EXPECT_FALSE(b.CreateBitmap(4, 4));
        EXPECT_EQ(b.Bits(), nullptr);
        EXPECT_FALSE(b.Create(4, 4, 0xFFFFFF));
        EXPECT_EQ(b.GetDC(), nullptr);
        EXPECT_FALSE(b.Draw(&dc, 0, 0));
        EXPECT_FALSE(b.CreateFromDC(&dc, 0, 0, 2, 2));
    }
    EXPECT_EQ(target.pixel(2, 2), 0xFF123456u);
    CSTScreenBuffer b;
    for (const auto& [w, h] : {std::pair{0, 4}, std::pair{4, -1}}) {
        EXPECT_FALSE(b.CreateBitmap(w, h));
        EXPECT_EQ(b.Bits(), nullptr);
    }
    EXPECT_TRUE(b.Create(2, 2, 0)); // and the next one works
}
