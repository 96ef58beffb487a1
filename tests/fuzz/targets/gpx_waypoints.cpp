// GPX waypoint files as the Waypoint Manager imports them: the text scanner over <wpt> elements.
#include "fuzz_target.h"
#include "waypoints/gpx_waypoints.h"
#include "waypoints/waypoints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CArchive ar(data, size);
    QStringList lines;
    CKvrDataArray positions;
    try {
        const int n = gpxwpt::ReadFile(ar, &lines, &positions, 1700000000);
        if (n != lines.size() || n != positions.GetSize()) std::abort();
        // Every waypoint needs at least "<wpt" and its "</wpt".
        if (static_cast<size_t>(n) * 9 > size) std::abort();
        for (int i = 0; i < n; ++i) {
            const CKvrData& p = positions[static_cast<std::size_t>(i)];
            if (p.quality < 0 || p.quality > lines[i].size()) std::abort();
            if (lines[i].left(p.quality).contains(QLatin1Char(','))) std::abort();
            if (p.aux1 != 3.0 || p.aux2 < 0 || p.aux2 > 69) std::abort();
        }
    } catch (const CArchiveException&) {
        std::abort(); // text is never refused; only a failing file read raises
    }
    return 0;
}
