// One datagram as the discovery receives it, parsed in list mode and in lookup mode.
#include "acquire/enet_srv_scanner.h"
#include "fuzz_target.h"

#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CEnetSrvScanner scanner;
    const size_t n = std::min<size_t>(size, CEnetSrvScanner::kReceiveSize);
    std::memcpy(scanner.m_receive.data(), data, n);
    scanner.m_received = static_cast<int>(n);
    scanner.ParseAttrReply();
    scanner.m_lookupMode = 1;
    scanner.m_wantedMac =
        scanner.m_macs.isEmpty() ? QStringLiteral("00-11-22-33-44-55") : scanner.m_macs[0];
    for (int kind : {CEnetSrvScanner::Sonar2D, CEnetSrvScanner::Gps}) {
        scanner.m_kind = kind;
        scanner.m_found = 0;
        scanner.ParseAttrReply();
    }
    return 0;
}
