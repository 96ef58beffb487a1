// The waypoint store file (kvrwptv2.kwp): a header line, waypoint lines, "End".
#include "fuzz_target.h"
#include "waypoints/waypoints.h"

// Loads the input through a temporary file and aborts if the store's lines and positions differ in
// number.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::TempInput input("kvrwptv2.kwp");
    input.Write(data, size);
    fuzz::QuietPrompts quiet;
    CWaypoints store;
    store.m_storePath = input.QPath();
    store.LoadFile();
    if (store.m_lines.size() != store.m_positions.GetSize()) std::abort();
    // No more lines than input bytes, so an empty file must load none.
    if (static_cast<size_t>(store.m_lines.size()) > size) std::abort();
    // The names are discarded; this only runs Name on every loaded line.
    for (int i = 0; i < store.m_lines.size(); ++i) store.Name(i);
    return 0;
}
