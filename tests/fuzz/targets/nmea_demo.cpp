// The demo replay file the Demo command plays: NMEA sentences, each followed by a time line
// ("$TIME<ms>,"), replayed through the link's hand-over on the calling thread. The sleeps
// of the recorded gaps are only added up; a replay whose gaps pass an hour is stopped, as the
// user's Stop would.
#include "acquire/nmea_com_set.h"
#include "fuzz_target.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::TempInput input("demo.add");
    input.Write(data, size);
    fuzz::QuietPrompts quiet;
    CNMEAComSet link;
    link.m_demoFile = input.QPath();
    link.m_replaySpeedDivisor = size > 0 ? 1 + data[0] % 4 : 1;
    int64_t slept = 0;
    link.m_demoSleep = [&](int ms) {
        slept += ms;
        if (slept > int64_t(3600) * 1000) link.m_demoRunning = 0;
    };
    link.m_demoRunning = 1;
    link.ReplayDemo();
    if (link.m_demoRunning) std::abort(); // the replay plays once and ends
    double lat = 0, lon = 0;
    int hdop = 0;
    while (link.TakeSentence(CNMEAComSet::GpsSlot)) link.GetPosition(&lat, &lon, &hdop);
    while (link.TakeSentence(CNMEAComSet::SounderSlot)) link.GetDepth();
    while (link.TakeSentence(CNMEAComSet::TemperatureSlot)) link.GetTemperature();
    return 0;
}
