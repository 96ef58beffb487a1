// A sonar channel file (.SON) as Import/Convert reads it; the first byte picks whether channels
// other than the 200 kHz beam are allowed and whether the water is salt.
#include "acquire/sonar_import.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::ReaderRun run;
    run.settings.m_son83 = data[0] & 1;
    run.bottomType.m_btSaltWater = (data[0] >> 1) & 1;
    run.FromMemory(data + 1, size - 1, import::ReadSonarChannel);
    if (static_cast<size_t>(run.points.GetSize()) > size) std::abort();
    return 0;
}
