// An NMEA 0183 log as Import/Convert reads it; the first byte picks the position and depth
// sentences of the settings (an index outside the lists included).
#include "acquire/text_import.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::ReaderRun run;
    run.settings.m_nmeaImpPos = data[0] & 3;
    run.settings.m_nmeaImpSounder = (data[0] >> 2) & 3;
    run.FromMemory(data + 1, size - 1, import::ReadNmeaLog);
    if (static_cast<size_t>(run.points.GetSize()) > size) std::abort();
    return 0;
}
