// Lowrance USR waypoint files (version 2 and lower) as the Waypoint Manager imports them.
#include "fuzz_target.h"
#include "waypoints/waypoint_exchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CArchive ar(data, size);
    QStringList lines;
    CKvrDataArray positions;
    try {
        const wptio::UsrRead r = wptio::ReadUsrFile(ar, &lines, &positions, 1700000000);
        if (r.count != lines.size() || r.count != positions.GetSize()) std::abort();
        if (static_cast<size_t>(r.count) * 32 + 6 > size && r.count > 0) std::abort();
        for (const QString& line : lines)
            if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n'))) std::abort();
    } catch (const CArchiveException&) {
        std::abort(); // a waypoint cut short ends the reading
    }
    return 0;
}
