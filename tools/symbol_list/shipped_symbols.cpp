#include "shipped_symbols.h"

namespace shippedsymbols {

const std::vector<BandRun>& BandRuns() {
    // The last start of a run is the last multiple of its width whose band holds depths the
    // table gives that width for (a band starts at the depth rounded down to its width).
    static const std::vector<BandRun> runs = {
        {1, 59},                      // s <= 59.9 (feet 49.9)
        {3, 147},                     // feet mode 1: s <= 149
        {4, 156},                     // metric: 59.9 < s <= 159
        {5, 145},                     // feet: s <= 149
        {8, kDeepest - kDeepest % 8}, // no limit: down to the deepest depth listed
        {10, kDeepest - kDeepest % 10},
        {12, kDeepest - kDeepest % 12},
        {20, kDeepest - kDeepest % 20},
    };
    return runs;
}

std::vector<scenovar::SymbolPair> ShippedDepthSymbols() {
    std::vector<scenovar::SymbolPair> list;
    for (int d = 0; d < kShippedContours; ++d) list.emplace_back(int16_t(d), int16_t(0));
    for (const BandRun& run : BandRuns())
        for (int lo = 0; lo <= run.lastStart; lo += run.width)
            list.emplace_back(int16_t(lo), int16_t(lo + run.width));
    // The marker: F is its own position, so every band lies below F.
    list.emplace_back(int16_t(list.size()), int16_t(kShippedContours));
    return list;
}

} // namespace shippedsymbols
