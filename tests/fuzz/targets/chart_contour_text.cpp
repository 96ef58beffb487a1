// Chart texts: a contour-text file walked over a view window through the record arena.
#include "chart_text_harness.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::TextFolder().Run(testsupport::ChartTextFile::contourText, data, size);
    return 0;
}
