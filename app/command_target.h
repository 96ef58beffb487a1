// Command routing as the frame does it: a menu or toolbar command goes to the active child
// window's view first, then to the frame, then to the application. A target that does not
// handle a command returns false and the next one is asked; a command nobody handles is
// shown disabled.
#pragma once

#include <QString>
#include <functional>

namespace platform {
class Prompts;
}

struct CmdUI {
    bool enabled = true;
    bool checked = false;
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    //! Runs the command; false when this target does not handle it.
    virtual bool OnCommand(int id) = 0;
    //! Fills in the command's state; false when this target does not handle it.
    virtual bool OnUpdateCommand(int id, CmdUI& ui) = 0;
};

//! Runs a command's handler so that nothing it throws ends the program: a reader's
//! CArchiveException or any other std::exception that escapes it is caught and told through
//! `prompts` as "The command "<name>" failed: <why>". The handler is the one that changes
//! documents; this adds no change of its own. False when the handler threw.
bool RunCommandGuarded(const QString& name, const std::function<void()>& handler,
                       platform::Prompts& prompts);

//! Why a command failed, from what escaped its handler, in the user's language.
QString CommandFailureReason(const std::exception& e);
