// A GPX file as Import/Convert reads it: the first pass over the path, then the track points.
#include "acquire/vector_import.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::TempInput input("track.gpx");
    fuzz::ReaderRun run;
    run.FromFile(input.Write(data, size), import::ReadGpxFile);
    if (static_cast<size_t>(run.points.GetSize()) > size) std::abort();
    return 0;
}
