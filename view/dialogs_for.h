// The way a command asks for its window's dialogs. In the program every window that has
// commands is given its dialogs, so a window without them is a fault of the program and must
// never pass for a command that does nothing: the program installs a report for it (an
// assertion in debug builds, a message in release builds). Views under test run without
// dialogs on purpose, and without a report their questions keep the values they were given.
#pragma once

#include <functional>

class ViewDialogs;
class ViewServices;

namespace viewdialogs {

//! Called with the services of a window whose command found no dialogs.
using MissingReport = std::function<void(ViewServices&)>;

//! Installs the report for the whole program; an empty one removes it.
void SetMissingReport(MissingReport report);

//! The window's dialogs; null, after the report, when it was given none.
ViewDialogs* DialogsFor(ViewServices& services);

} // namespace viewdialogs
