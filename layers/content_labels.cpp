/*
 * Decides by divisibility whether a depth's label is kept; in modes 0 and 1 the step widens with
 * depth, and depth 0 passes all four modes.
 */
#include "layers/content_labels.h"

namespace contentlabels {

bool LabelPasses(int d, bool metric, int mode) {
    if (!metric) {
        switch (mode) {
        case 0:
            return (d > 199 && d % 20 == 0) || (d > 149 && d <= 199 && d % 10 == 0) ||
                   (d > 49 && d <= 149 && d % 5 == 0) || d <= 49;
        case 1:
            return (d <= 150 && d % 3 == 0) || (d > 150 && d % 6 == 0);
        case 2:
            return d % 5 == 0;
        case 3:
            return d % 10 == 0;
        default:
            return false;
        }
    }
    // As q is a multiple of 4, mode 0 passes whole metres up to 14 and then multiples of 5: 15
    // gives 60, which passes, while 16 gives 64, which fails.
    const int q = 4 * d; // the card encodes metric depths in quarter metres
    switch (mode) {
    case 0:
        return (q > 199 && q % 20 == 0) || (q > 159 && q <= 199 && q % 10 == 0) ||
               (q > 59 && q <= 159 && q % 5 == 0) || q <= 59;
    case 1:
        return (q <= 200 && q % 4 == 0) || (q > 200 && q % 8 == 0);
    case 2:
        return q % 8 == 0;
    case 3:
        return q % 12 == 0;
    default:
        return false;
    }
}

} // namespace contentlabels
