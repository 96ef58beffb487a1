// Chart texts: symbol lists ("symls2.bin", "symlst.bin", "symlist.bin"), one name at a time.
#include "chart_text_harness.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::TextFolder().Run(testsupport::ChartTextFile::symbols2, data, size);
    fuzz::TextFolder().Run(testsupport::ChartTextFile::symbols1, data, size);
    fuzz::TextFolder().Run(testsupport::ChartTextFile::symbols4, data, size);
    return 0;
}
