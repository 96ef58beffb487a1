// The fix quality's read-out, shown by the live panel and by the sounding read-outs alike.
#pragma once

#include <QString>
#include <cstdint>

namespace readout {

//! "HDOP 1.2", or "NA" for 0.
QString HdopText(int64_t hdop10);

} // namespace readout
