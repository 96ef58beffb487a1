// A sonar log as the side-imaging readers take it: the first byte picks a channel file (even,
// read with the corrected-depth trailer when bit 1 is clear) or an XTF log (odd); the track is
// read, and the first-fix scan runs over the same file.
#include "fuzz_target.h"
#include "platform/random_access_file.h"
#include "sonar/channel_files.h"
#include "sonar/side_scan.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const fuzz::TempInput son("B002.SON");
    static const fuzz::TempInput xtf("log.xtf");
    const bool isXtf = data[0] & 1;
    const fuzz::TempInput& input = isXtf ? xtf : son;
    input.Write(data + 1, size - 1);
    platform::RandomAccessFile file;
    if (!file.Open(input.Path())) std::abort();
    CKvrDataArray track;
    if (isXtf) {
        std::vector<uint8_t> buffer(sonarlog::kBufferBytes);
        sonarlog::ReadXtfTrack(file, track, buffer.data());
        // Every packet is at least its header.
        if (track.size() * sonarlog::kXtfPacketHeader > size) std::abort();
    } else {
        sonarlog::SonTrackOptions options;
        options.readTrailer = !(data[0] & 2);
        sonarlog::ReadSonTrack(file, track, options);
        for (const CKvrData& r : track)
            if (r.attr < 0 || static_cast<uint32_t>(r.attr) > son::kImagingMaxSamples) std::abort();
        if (track.size() * 67 > size) std::abort();
    }
    platform::ScriptedPrompts prompts;
    CSideScan scan;
    scan.m_prompts = &prompts;
    scan.m_files = {input.QPath()};
    CKvrData fix;
    scan.FindFirstFix(fix);
    if (prompts.Messages().size() > 1) std::abort();
    return 0;
}
