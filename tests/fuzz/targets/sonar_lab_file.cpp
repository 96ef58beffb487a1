// A channel file as the sonar lab opens it: the ping list, then the tools that read the pings
// back from the file (edge search and both detector runs, over all pings and over a frame).
#include "fuzz_target.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "sonar/sonar_lab.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::TempInput input("B001.SON");
    static const fuzz::TempInput ini("lab.ini");
    static platform::Profile profile(ini.QPath());
    static platform::ManualClock clock;
    fuzz::QuietPrompts quiet;
    input.Write(data, size);
    CSonarLab lab(&profile, &clock);
    if (!lab.OpenSonarFile(input.QPath(), true)) {
        if (lab.HasData()) std::abort();
        return 0;
    }
    // Every ping is a header and its samples.
    if (static_cast<size_t>(lab.m_pingCount) * 67 > size || lab.m_pingCount < 5) std::abort();
    for (const CKvrData& p : lab.m_pings)
        if (p.attr < 12 || static_cast<uint32_t>(p.attr) > son::kImagingMaxSamples) std::abort();
    lab.InitAfterOpen(nullptr, nullptr);
    lab.SetAreaWidth(3);
    lab.m_firstPing = lab.m_pingCount / 2;
    lab.SetAreaWidth(3);
    lab.RefineDepthByDetector(false, false);
    lab.RefineDepthByDetector(true, true);
    lab.RefineDepthBySearch(true);
    lab.SmoothDepth(true, true);
    CKvrData out;
    lab.AddWaypointAtColumn(out, 1);
    return 0;
}
