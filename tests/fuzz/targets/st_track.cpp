// The sounder's ST track file as Import/Convert reads it; the first byte decides whether the
// track's content is asked about first.
#include "acquire/track_import.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::ReaderRun run;
    run.settings.m_impQVST = data[0] & 1;
    if (data[0] & 2) run.prompts.QueueAnswer(platform::IDYES);
    run.FromMemory(data + 1, size - 1, import::ReadStTrack);
    if (static_cast<size_t>(run.points.GetSize()) > size) std::abort();
    return 0;
}
