// The live chart-card file (.mvu), versions 10 and 11, as Import/Convert reads it.
#include "acquire/track_import.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReaderRun run;
    run.FromMemory(data, size, import::ReadMvuFile);
    if (static_cast<size_t>(run.points.GetSize()) * 20 > size) std::abort(); // 20 bytes a point
    return 0;
}
