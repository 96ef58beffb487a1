// What the main frame asks of the application that owns it: the chart-card layer its card
// monitor reports to, the interface language, message boxes, the help find text, the count of
// open secondary windows, the child-activation and closing notices, the documents' save prompts
// before a window or the program closes, the chosen look, and the application's commands. The
// frame knows the application only through this.
#pragma once

#include "app/command_target.h"

#include <QString>
#include <cstdint>

class CChartLayer;
class CMDIChildFrame;
class CUILanguage;

namespace platform {
class Prompts;
} // namespace platform

class FrameHost : public CommandTarget {
public:
    virtual CChartLayer& HostChartLayer() = 0;
    virtual CUILanguage& HostUILanguage() = 0;
    virtual platform::Prompts& HostPrompts() = 0;
    //! Text of the help find box, kept across windows.
    virtual QString& HostFindText() = 0;
    //! Open edit-only, help and sonar-lab windows.
    virtual int SecondaryWindowCount() const = 0;
    virtual void HostChildActivated(CMDIChildFrame* child) = 0;
    //! Before the main frame closes: every open document may save its changes. False (the
    //! user cancelled, or a save failed) keeps the program open with nothing lost.
    virtual bool HostSaveAllModified() = 0;
    //! Before one child window closes: its document may save its changes; false keeps it open.
    virtual bool HostQueryCloseChild(CMDIChildFrame* child) = 0;
    //! The main frame is closing: chart windows may close now.
    virtual void HostFrameClosing() = 0;
    //! The look command (205 to 219) now in force, with its panel and text colours (0xBBGGRR)
    //! and images when the look changes the colours.
    virtual void SetLook(int command) = 0;
    virtual void SetLookColours(uint32_t panel, uint32_t text, int image1, int image2) = 0;
};
