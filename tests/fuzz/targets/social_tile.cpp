// A cached community tile file, deciphered with fixed key material under the name of its seed.
#include "fuzz_target.h"
#include "layers/social_tile_cipher.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string part1 = "00112233445566778899aabbccddeeff";
    static const std::string part2 = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    if (auto soundings = social::DecipherTile(file, 0x12345678u, part1, part2)) {
        if (4 + soundings->size() * 20 + social::kTileHeader + social::kTileTag != size)
            std::abort();
    }
    return 0;
}
