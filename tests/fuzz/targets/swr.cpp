// The sounder maker's SWR waypoint file: 36-byte records, as the Waypoint Manager imports it.
#include "fuzz_target.h"
#include "waypoints/swr_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CArchive ar(data, size);
    QStringList lines;
    CKvrDataArray positions;
    try {
        const int n = swr::ReadFile(ar, &lines, &positions, 1700000000);
        if (n != lines.size() || n != positions.GetSize()) std::abort();
        if (static_cast<size_t>(n) * swr::kRecordSize > size) std::abort();
    } catch (const CArchiveException&) {
        std::abort(); // the reader stops before a record that is not whole
    }
    return 0;
}
