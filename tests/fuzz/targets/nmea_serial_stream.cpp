// The serial link's byte stream as a reader thread receives it: the bytes arrive in reads of
// any size up to the reader's chunk (an empty read stands for a poll that brought nothing),
// are cut into sentences by the framer and handed to the link's sentence handler, which hands
// them over to the user-interface thread's handlers. The first byte picks the settings (channel, monitor, checksum
// switch, identifiers) and seeds the read sizes.
#include "acquire/nmea_com_set.h"
#include "acquire/nmea_framer.h"
#include "fuzz_target.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::QuietPrompts quiet;
    CNMEAComSet link;
    const uint8_t flags = data[0];
    const int channel = flags & 1;
    link.m_monitorOn = (flags >> 1) & 1;
    link.m_showNmea.m_running = link.m_monitorOn.load();
    link.m_ignoreChecksum = (flags >> 2) & 1;
    static const char* const kGps[] = {"GPGGA", "GPRMC", "GPGLL", "INGGA"};
    static const char* const kSounder[] = {"SDDBT", "SDDPT", "INDPT", "INDBT"};
    link.m_gpsSent = QString::fromLatin1(kGps[(flags >> 3) & 3]);
    link.m_sounderSent = QString::fromLatin1(kSounder[(flags >> 5) & 3]);
    link.RefreshReaderConfig();

    // Read sizes 0 .. kReadChunk from a small generator seeded by the first byte.
    uint32_t state = 0x9E3779B9u ^ flags;
    auto nextRead = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<size_t>((state >> 16) % (CNMEAComSet::kReadChunk + 1));
    };
    NmeaFramer framer;
    std::vector<std::string> sentences;
    int hdtSeen = 0;
    uint32_t tick = 0;
    const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
    size_t at = 0;
    while (at < stream.size()) {
        const size_t n = std::min(nextRead(), stream.size() - at);
        framer.Feed(stream.substr(at, n), sentences);
        at += n;
        if (framer.Pending().size() > NmeaFramer::kMaxPending) std::abort();
        for (const std::string& sentence : sentences) {
            // A sentence is what came since its "$" up to its line end (or the marker and what
            // came before the first "$").
            if (sentence.empty() ||
                sentence.size() > NmeaFramer::kMaxPending + CNMEAComSet::kReadChunk)
                std::abort();
            link.HandleSentence(channel, sentence, tick, hdtSeen);
        }
        sentences.clear();
        tick += 10;
    }
    framer.Feed({}, sentences); // the poll after the last bytes
    for (const std::string& sentence : sentences)
        link.HandleSentence(channel, sentence, tick, hdtSeen);
    // The user-interface thread takes every sentence handed over, as the handlers do, and
    // parses it; what waits never passes the bound.
    for (int slot = 0; slot < CNMEAComSet::SlotCount; ++slot) {
        const auto kind = static_cast<CNMEAComSet::Slot>(slot);
        size_t taken = 0;
        while (link.TakeSentence(kind)) {
            if (++taken > CNMEAComSet::kMaxWaiting) std::abort();
            double lat = 0, lon = 0;
            int hdop = 0;
            if (kind == CNMEAComSet::GpsSlot) link.GetPosition(&lat, &lon, &hdop);
            if (kind == CNMEAComSet::SounderSlot) link.GetDepth();
            if (kind == CNMEAComSet::TemperatureSlot) link.GetTemperature();
        }
    }
    link.m_showNmea.Drain();
    for (int c = 0; c < 2; ++c)
        if (static_cast<int>(link.m_showNmea.Lines(c).size()) > link.m_showNmea.m_keptLines)
            std::abort();
    double lat = 0, lon = 0;
    int hdop = 0;
    link.GetPosition(&lat, &lon, &hdop);
    link.GetDepth();
    link.GetTemperature();
    link.GetHeading();
    return 0;
}
