/*
 * Holds one program-wide report in a function-local static and calls it when a window's services
 * hand out no dialogs.
 */
#include "view/dialogs_for.h"

#include "view/view_services.h"

#include <utility>

namespace viewdialogs {
namespace {

MissingReport& Report() {
    static MissingReport report;
    return report;
}

} // namespace

void SetMissingReport(MissingReport report) {
    Report() = std::move(report);
}

ViewDialogs* DialogsFor(ViewServices& services) {
    ViewDialogs* dialogs = services.Dialogs();
    // An empty report is skipped, because calling an empty std::function throws.
    if (!dialogs && Report()) Report()(services);
    return dialogs;
}

} // namespace viewdialogs
