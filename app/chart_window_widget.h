// The chart window's content: the chart view's widget below the hidden full-screen toolbar. It
// is the window the main frame posts the chart view's relayed messages to.
#pragma once

#include <QWidget>
#include <map>

class CKelvorPCView;
class ViewServices;

class ChartWindowWidget : public QWidget {
public:
    ChartWindowWidget(CKelvorPCView& view, ViewServices& services, QWidget* parent = nullptr);
    CKelvorPCView& View() const { return m_view; }
    //! How many of each registered message arrived.
    std::map<int, int> m_received;

protected:
    //! Relayed messages: SETEDITPT makes lParam the view's pending edit point; the live-data
    //! messages wait for the live handlers, which are not built yet.
    bool event(QEvent* event) override;

private:
    CKelvorPCView& m_view;
};
