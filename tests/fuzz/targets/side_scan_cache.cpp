// The side-imaging track cache (.dri) as the drawing thread loads it: version 2 when the first
// byte is even, 3 when odd.
#include "fuzz_target.h"
#include "sonar/side_scan.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const fuzz::TempInput cache("B002.dri");
    cache.Write(data + 1, size - 1);
    const QString channel = cache.QPath().left(cache.QPath().size() - 3) + QStringLiteral("SON");
    CSideScan scan;
    CKvrDataArray track(2);
    int kind = -7, cls = -7;
    const bool loaded =
        scan.LoadSaveTrackCache(true, channel, track, kind, cls, (data[0] & 1) ? 3 : 2);
    if (loaded) {
        if (track.size() <= 3 || 16 + track.size() * 48 > size - 1) std::abort();
    } else if (!track.empty() || kind != -7 || cls != -7) {
        std::abort();
    }
    return 0;
}
