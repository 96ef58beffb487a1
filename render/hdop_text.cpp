/*
 * Turns a dilution figure held in tenths into its read-out, so 12 reads "HDOP 1.2".
 */
#include "render/hdop_text.h"

#include "platform/ui_text.h"
#include "platform/unit_symbols.h"

namespace readout {

QString HdopText(int64_t hdop10) {
    if (hdop10 == 0) return uilang::Text("NA");
    return QStringLiteral("HDOP ") + // notr
           uilang::DisplayNumber(static_cast<double>(hdop10) / 10.0, 1);
}

} // namespace readout
