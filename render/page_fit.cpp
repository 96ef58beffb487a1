#include "render/page_fit.h"

#include <algorithm>

namespace render {

PagePlacement FitToPage(int sw, int sh, int pw, int ph) {
    PagePlacement p;
    p.margin = (std::min(pw, ph) / 14) * 2;
    const int freeW = pw - p.margin;
    const int freeH = ph - p.margin;
    if (sw > 0 && sh > 0 && freeW > 0 && freeH > 0) {
        const double ratio = std::max(static_cast<double>(sw) / freeW,
                                      static_cast<double>(sh) / freeH);
        const double k = 1.0 / ratio;
        if (k >= 2.0) p.factor = static_cast<int>(std::min(k, 1.0e6));
    }
    p.x = pw / 2 - p.factor * (sw / 2);
    p.y = ph / 2 - p.factor * (sh / 2);
    p.width = sw * p.factor;
    p.height = sh * p.factor;
    return p;
}

} // namespace render
