#include "scenovar/data/chart_store.h"

namespace scenovar {

const short* StoreDepthGrid(BRVScene*, int, int, double*, double*) {
    // No chart store is open before the store reader exists.
    return nullptr;
}

} // namespace scenovar
