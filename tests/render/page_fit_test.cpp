#include "render/page_fit.h"

#include <gtest/gtest.h>

namespace {

struct PageCase {
    int sw, sh, pw, ph;
    int margin, factor, x, y;
};

TEST(PageFit, CentresTheFrameAtTheLargestWholeFactor) {
    const PageCase cases[] = {
        // An A4 page at 600 dpi: 1000 x 700 is enlarged four times.
        {1000, 700, 4960, 7016, 708, 4, 480, 2108},
        // Larger than the page less the margin: factor 1, centred, cut at the edges.
        {1200, 900, 1000, 800, 114, 1, -100, -50},
        // Exactly fitting twice: factor 2.
        {100, 100, 242, 242, 34, 2, 21, 21},
        // A page with no room left after the margin keeps factor 1.
        {10, 10, 1, 1, 0, 1, -5, -5},
    };
    for (const PageCase& c : cases) {
        const render::PagePlacement p = render::FitToPage(c.sw, c.sh, c.pw, c.ph);
        EXPECT_EQ(p.margin, c.margin) << c.sw << "x" << c.sh;
        EXPECT_EQ(p.factor, c.factor) << c.sw << "x" << c.sh;
        EXPECT_EQ(p.x, c.x) << c.sw << "x" << c.sh;
        EXPECT_EQ(p.y, c.y) << c.sw << "x" << c.sh;
        EXPECT_EQ(p.width, c.sw * c.factor);
        EXPECT_EQ(p.height, c.sh * c.factor);
    }
}

} // namespace
