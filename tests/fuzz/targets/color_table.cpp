// A colour-table text file (title and 21 "red,green,blue" lines).
#include "fuzz_target.h"
#include "render/color_scale.h"

// Reads each input from a file into a preset scale; a failed read must leave that scale unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::TempInput input("mvcolors1.txt");
    input.Write(data, size);
    CColorScale scale = render::DepthTable(3);
    const CColorScale before = scale;
    // The comparison runs only after a failed read, since a successful one may change the scale.
    if (!render::ReadColorScaleFile(input.QPath(), &scale) && !(scale == before)) std::abort();
    return 0;
}
