// A KML file's lines and rings as Import/Convert reads them.
#include "acquire/vector_import.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReaderRun run;
    run.FromMemory(data, size, import::ReadKmlFile);
    if (static_cast<size_t>(run.points.GetSize()) > size) std::abort();
    return 0;
}
