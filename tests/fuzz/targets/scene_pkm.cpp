// An ETC1 texture's mipmap chain in a source's texture folder (prefix + n + ".pkm", n from 0):
// the input holds the files as parts, level 0 first. The chain is read as the texture loader
// reads it; the GL upload is replaced by a pass over the bytes each level hands on.
#include "fuzz_files.h"
#include "fuzz_target.h"
#include "scenovar/scene/textures.h"

#include <cstdlib>

namespace {
constexpr size_t kPkmMostLevels = 16; // a 8192-pixel side has 14 levels
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::TempFolder folder;
    static const std::string prefix = folder.Path("SkyBox5_mip_");
    const auto parts = fuzz::SplitParts(data, size, kPkmMostLevels);
    for (size_t n = 0; n < kPkmMostLevels; ++n) {
        const std::string file = prefix + std::to_string(n) + ".pkm";
        if (n < parts.size())
            fuzz::TempFolder::Write(file, parts[n]);
        else
            std::remove(file.c_str());
    }
    int expected = 0;
    const int result = Base::ReadPkmMipChain(
        prefix, [&](int level, const Base::PkmHeader& header, const uint8_t* bytes) {
            if (level != expected++ || static_cast<size_t>(level) >= parts.size()) std::abort();
            const int limit = Base::MaxTextureSize();
            if (header.width < 1 || header.height < 1 || header.width > limit ||
                header.height > limit ||
                header.dataBytes + 16 > parts[static_cast<size_t>(level)].size())
                std::abort();
            uint32_t sum = 0; // every byte the upload would read
            for (size_t i = 0; i < header.dataBytes; ++i) sum += bytes[i];
            volatile uint32_t keep = sum;
            (void)keep;
        });
    if (result != 0 && result != 1) std::abort();
    if (result == 0 && expected < 1) std::abort();
    return 0;
}
