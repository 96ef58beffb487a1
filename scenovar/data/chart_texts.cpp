// Chart texts, labels and point files of a source.
#include "scenovar/data/chart_texts.h"

#include "scenovar/scene/scenovar.h"

namespace scenovar {

void ReadSourceTextSettings(int) {
    // A source keeps the default label settings until its text settings are read.
}

void ReadSourceSymbolList(int) {
    // No symbols are drawn before the symbol list is read.
}

} // namespace scenovar

// Stand-in until the chart texts are read: no chart data gives a minimum scale.
extern "C" {

SCENOVAR_API float BRV3dlibGetMinScale(void*, double, double) {
    return 0.0f;
}

} // extern "C"
