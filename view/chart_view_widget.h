// The chart view's window: a thin QWidget that turns Qt events into the view's handlers, routes
// the view's timers and repaint requests back, and shows the frame the view paints.
#pragma once

#include "view/mouse_relay_widget.h"

#include <QWidget>
#include <memory>

class CKelvorPCView;
class QtGamepadInput;
class ViewServices;

class ChartViewWidget : public QWidget {
public:
    //! The view and its services must outlive the widget; fired timers and repaint requests of
    //! the services are routed to this view and widget.
    ChartViewWidget(CKelvorPCView& view, ViewServices& services, QWidget* parent = nullptr);
    ~ChartViewWidget() override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    //! The view forgets the key presses it saw: their releases go to where the keyboard went.
    void focusOutEvent(QFocusEvent* event) override;
    //! The Edit popup (Cut, Copy, Paste) for the keyboard's context-menu request; the right
    //! button's menus are the view's own.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    //! Tracks the right Ctrl key from the native key code of a Ctrl event.
    void TrackRightControl(QKeyEvent* event, bool down);

    CKelvorPCView& m_view;
    ViewServices& m_services;
    chartwidget::MouseRelay<CKelvorPCView> m_mouse{*this, m_view, m_services};
    //! The gamepad's pointer input; the view's poller posts its actions to this widget.
    std::unique_ptr<QtGamepadInput> m_gamepadInput;
};
