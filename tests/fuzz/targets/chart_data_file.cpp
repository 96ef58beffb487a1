// The chart data file (.mvd): header and records of any of the four record types, as a document
// and the chart file index read it.
#include "app/chart_data_file.h"
#include "fuzz_target.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CArchive ar(data, size);
    CBvDataHeader header;
    CBvDataArray records;
    try {
        if (header.SerializeWithRecords(ar, records)) {
            // What was accepted must be what the header promised, and no more than the bytes hold.
            if (records.GetSize() != header.recordCount) std::abort();
            if (static_cast<size_t>(records.GetSize()) > size) std::abort();
        }
    } catch (const CArchiveException&) {
        // A file shorter than its header or records.
    }
    return 0;
}
