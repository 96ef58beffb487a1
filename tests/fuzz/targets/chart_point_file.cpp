// Chart texts: a point file (points, shields) through a point window.
#include "chart_text_harness.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::TextFolder().Run(testsupport::ChartTextFile::points, data, size);
    return 0;
}
