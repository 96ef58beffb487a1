// Chart texts: a lake-name file through the name filter.
#include "chart_text_harness.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::TextFolder().Run(testsupport::ChartTextFile::names, data, size);
    return 0;
}
