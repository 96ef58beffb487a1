// Chart texts, labels and point files of a source.
#include "scenovar/scene/scenovar.h"

// Stand-in until the chart texts are read: no chart data gives a minimum scale.
extern "C" {

SCENOVAR_API float BRV3dlibGetMinScale(void*, double, double) {
    return 0.0f;
}

} // extern "C"
