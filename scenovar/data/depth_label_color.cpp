/*
 * Turns an index into a label colour; index / 4 drops the remainder, so 0 to 3 give pure white.
 */
#include "scenovar/data/depth_label_color.h"

namespace scenovar {

CLR DepthLabelColor(int index, float factor) {
    double g = index / 4;
    if (factor < 4.0f)
        g *= 5.0 - factor;
    else if (factor > 4.0f)
        g /= factor - 3.0;
    if (g > 255.0) g = 255.0;
    float grey = static_cast<float>((255.0 - g) / 255.0);
    if (grey < 0.0f) grey = 0.0f;
    return CLR{grey, grey, 1.0f};
}

} // namespace scenovar
