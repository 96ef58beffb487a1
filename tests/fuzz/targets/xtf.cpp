// An XTF sonar log as Import/Convert reads it.
#include "acquire/sonar_import.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReaderRun run;
    run.FromMemory(data, size, import::ReadXtf);
    if (static_cast<size_t>(run.points.GetSize()) > size) std::abort();
    return 0;
}
