// Command routing as the frame does it: a menu or toolbar command goes to the active child
// window's view first, then to the frame, then to the application. A target that does not
// handle a command returns false and the next one is asked; a command nobody handles is
// shown disabled.
#pragma once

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
