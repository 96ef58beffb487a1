// The main frame's status bar as the rest of the program writes to it: five text panes and a
// progress bar (0 to 100) kept over pane 3. Widget-free, so engines and tests can take one.
#pragma once

#include <QString>

class StatusPanes {
public:
    virtual ~StatusPanes() = default;
    //! Pane widths in pixels; pane 0 stretches and is at least this wide.
    static constexpr int kPaneWidths[5] = {50, 65, 280, 100, 125};
    static constexpr int kProgressPane = 3;

    //! The pane's text and its tooltip (none when empty).
    virtual void SetPaneText(int index, const QString& text,
                             const QString& toolTip = QString()) = 0;
    virtual QString PaneText(int index) const = 0;
    //! Position of the progress bar, clamped to 0..100.
    virtual void SetProgress(int position) = 0;
};
