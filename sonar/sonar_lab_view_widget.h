// The window of a sonar-lab tab: a thin QWidget in front of CKelvorPCSonarLabView that turns Qt
// events into the view's handlers, routes its timers and repaint requests back, shows what it
// paints, passes the frame's commands to it while the tab is active and takes the main frame's
// relay of the other windows' positions.
#pragma once

#include "view/mouse_relay_widget.h"
#include "app/command_target.h"

#include <QImage>
#include <QWidget>
#include <map>

class CKelvorPCSonarLabView;
class QKeyEvent;
class ViewServices;

class SonarLabViewWidget : public QWidget, public CommandTarget {
public:
    //! The view and its services must outlive the widget.
    SonarLabViewWidget(CKelvorPCSonarLabView& view, ViewServices& services,
                       QWidget* parent = nullptr);
    ~SonarLabViewWidget() override;

    CKelvorPCSonarLabView& View() const { return m_view; }
    //! How many of each registered message arrived.
    std::map<int, int> m_received;

    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CmdUI& ui) override;

    //! The native scan codes of the two Shift keys (X11 key codes).
    static constexpr quint32 kLeftShiftScanCode = 50;
    static constexpr quint32 kRightShiftScanCode = 62;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void TrackShift(QKeyEvent* event, bool down);

    CKelvorPCSonarLabView& m_view;
    ViewServices& m_services;
    QImage m_frame;
    chartwidget::MouseRelay<CKelvorPCSonarLabView> m_mouse{*this, m_view, m_services};
};
