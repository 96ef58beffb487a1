// A KML file's LineString and LinearRing points as the waypoint area filter reads them.
#include "fuzz_target.h"
#include "waypoints/waypoint_exchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CArchive ar(data, size);
    CKvrDataArray outline;
    try {
        const int n = wptio::ReadKmlOutline(ar, &outline);
        if (n != outline.GetSize() || static_cast<size_t>(n) * 2 > size) std::abort();
        CKvrData p;
        p.lat = 57.0;
        p.lon = 11.0;
        wptio::IsInside(p, outline);
    } catch (const CArchiveException&) {
        std::abort(); // a memory archive only ends
    }
    return 0;
}
