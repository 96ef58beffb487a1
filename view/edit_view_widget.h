// The window of a sounding-editor tab: a thin QWidget in front of CKelvorPCEditView that turns
// Qt events into the view's handlers, routes its timers and repaint requests back, shows the
// frame it paints, passes the frame's commands to it while the tab is active and runs the
// printing dialogs.
#pragma once

#include "view/mouse_relay_widget.h"
#include "app/command_target.h"

#include <QImage>
#include <QWidget>
#include <map>

class CKelvorPCEditView;
class QPrinter;
class ViewServices;

class EditViewWidget : public QWidget, public CommandTarget {
public:
    //! The view and its services must outlive the widget; fired timers and repaint requests of
    //! the services are routed to this view and widget.
    EditViewWidget(CKelvorPCEditView& view, ViewServices& services, QWidget* parent = nullptr);
    ~EditViewWidget() override;

    CKelvorPCEditView& View() const { return m_view; }
    //! How many of each registered message arrived.
    std::map<int, int> m_received;

    //! Print, Quick Print and Print Preview are run here; every other command goes to the view.
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CmdUI& ui) override;

    //! Prints one page of the view on `printer`.
    void PrintOn(QPrinter& printer);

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
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Print(bool withDialog);
    void PrintPreview();

    CKelvorPCEditView& m_view;
    ViewServices& m_services;
    QImage m_frame; //!< what the window shows; a paint without data leaves it as it was
    chartwidget::MouseRelay<CKelvorPCEditView> m_mouse{*this, m_view, m_services};
};
