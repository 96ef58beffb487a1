// The Waypoint Manager's text format (.kwp) as the import reads it.
#include "fuzz_target.h"
#include "waypoints/waypoint_exchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CArchive ar(data, size);
    QStringList lines;
    CKvrDataArray positions;
    try {
        const int n = wptio::ReadKwpFile(ar, &lines, &positions);
        if (n != lines.size() || n != positions.GetSize()) std::abort();
        if (static_cast<size_t>(n) > size) std::abort();
        for (const CKvrData& p : positions)
            if (p.aux1 != 3 || p.quality < 0) std::abort();
    } catch (const CArchiveException&) {
        std::abort(); // the end of the data ends the list
    }
    return 0;
}
