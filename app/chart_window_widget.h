// The chart window's content: the chart view's widget below the hidden full-screen toolbar. It
// is the window the main frame posts the chart view's relayed messages to.
#pragma once

#include "app/command_target.h"

#include <QWidget>
#include <map>

class CKelvorPCView;
class ViewServices;

class ChartWindowWidget : public QWidget, public CommandTarget {
public:
    ChartWindowWidget(CKelvorPCView& view, ViewServices& services, QWidget* parent = nullptr);
    CKelvorPCView& View() const { return m_view; }
    //! How many of each registered message arrived.
    std::map<int, int> m_received;

    //! The chart view's commands, by its command table (view/view_commands.h).
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CmdUI& ui) override;

protected:
    //! Relayed messages go to the view's handlers by name (ignored until their handlers are
    //! built).
    bool event(QEvent* event) override;

private:
    CKelvorPCView& m_view;
};
