/*
 * Looks up the map's nominal size, with a map-size code in tilt taking precedence over the index;
 * code 2 gives 8001.
 */
#include "view/map_size.h"

#include "engine/tilt_service_codes.h"

#include <iterator>

namespace mapsize {

int NominalSize(int sizeIndex, int tilt) {
    int code = 0;
    if (tilt::Is(tilt, tilt::Service::MapSize, &code)) return 6001 + 1000 * code;
    static constexpr int kSizes[] = {501, 751, 1001, 1501, 2001, 3001, 4001, 5001, 6001, 7001};
    if (sizeIndex < 0 || sizeIndex >= static_cast<int>(std::size(kSizes))) return 501;
    return kSizes[sizeIndex];
}

} // namespace mapsize
