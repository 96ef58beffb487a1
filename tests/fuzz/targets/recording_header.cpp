// The 64-byte header of a sonar recording (.DAT).
#include "acquire/recording_header.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::TempInput input("recording.dat");
    input.Write(data, size);
    CRecordingHeader header;
    header.Clear();
    if (header.Read(input.QPath()) && size < CRecordingHeader::kSize) std::abort();
    return 0;
}
