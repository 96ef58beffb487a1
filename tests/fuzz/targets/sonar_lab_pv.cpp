// The two FV channels as the sonar lab averages them into the PV channel: the first two bytes
// give the length of the FV-2 file (little-endian), the rest is FV-3.
#include "fuzz_target.h"
#include "platform/random_access_file.h"
#include "sonar/sonar_lab.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static const fuzz::TempInput two("B002.SON");
    static const fuzz::TempInput three("B003.SON");
    const size_t first = std::min<size_t>(size - 2, size_t(data[0]) | (size_t(data[1]) << 8));
    two.Write(data + 2, first);
    three.Write(data + 2 + first, size - 2 - first);
    platform::RandomAccessFile a, b;
    if (!a.Open(two.Path()) || !b.Open(three.Path())) std::abort();
    size_t written = 0;
    const sonarlab::PvBuild result =
        sonarlab::BuildPvFromFv(a, b, [&](const uint8_t*, size_t n) {
            written += n;
            return true;
        });
    // The PV channel never holds more than FV-2 does.
    if (written > first) std::abort();
    if (result == sonarlab::PvBuild::WriteFailed) std::abort();
    return 0;
}
