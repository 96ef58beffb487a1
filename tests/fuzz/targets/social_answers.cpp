// The community service's answers: a sign-in answer under the statuses that matter, and a tile
// list; what is taken must have the promised form.
#include "fuzz_target.h"
#include "layers/social_protocol.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (long status : {200L, 400L, 410L}) {
        const social::SignInAnswer a = social::ParseSignIn(status, text);
        if (a.signedIn && (a.sessionId.size() < 10 || a.keyPart.size() != 32 || a.keyPart2.size() != 32))
            std::abort();
        if (a.error < 0 || a.error > 3) std::abort();
    }
    for (const auto& tile : social::ParseTileList(text))
        (void)tile;
    return 0;
}
