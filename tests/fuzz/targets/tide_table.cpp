// The tide table text file, loaded for a log and for now, with levels looked up across it.
#include "acquire/tide_corr.h"
#include "fuzz_target.h"
#include "platform/clock.h"
#include "platform/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::TempInput input("tide.txt");
    static const fuzz::TempInput ini("tide.ini");
    input.Write(data, size);
    platform::ScriptedPrompts prompts;
    platform::ManualClock clock;
    platform::Profile profile(ini.QPath());
    const int64_t start = CTideCorr::UtcSeconds(2024, 6, 1, 0, 0);
    clock.SetNow(static_cast<int32_t>(start));

    CTideCorr tide;
    tide.Attach(prompts, clock, profile);
    tide.m_dataFilePath = input.QPath();
    if (tide.LoadTableForLog(start, 24)) {
        if (tide.m_levels.size() > size) std::abort();
        for (uint32_t ms : {0u, 1000u, 3600000u, 86400000u, 0xFFFFFFFFu}) tide.GetLevelAt(ms);
    }
    if (tide.LoadTableNow()) tide.UpdateLevelNow();
    return 0;
}
