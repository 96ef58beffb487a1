// The mouse of a view's widget handed to its view object, the same way for every kind of view:
// the key flags (MK_*) and the client point of each message, nothing while the services block
// input, and a drag that leaves the widget ends there (Qt's implicit grab keeps sending moves
// after the pointer left and holds the leave until the release). A view without a right-button
// release handler is not told of one; a wheel handler returning false leaves the event to the
// parent.
#pragma once

#include "platform/types.h"
#include "view/view_services.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <type_traits>

namespace chartwidget {

//! Mouse-message key flags (MK_*) for the buttons held and the modifiers.
unsigned MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
//! The virtual-key code of a Qt key, 0 for keys the view has no code for.
unsigned VirtualKey(int qtKey, Qt::KeyboardModifiers modifiers);

//! Whether `event` is the shortcut check of Ctrl+Z or Ctrl+Y. The sounding editor and the
//! sonar lab undo and redo on these keys themselves; a widget of theirs accepts the check, so
//! that the frame's Undo and Redo shortcuts leave the press to it and one press acts once.
bool ClaimsUndoRedoKey(const QEvent* event);

inline IntPoint ClientPoint(const QPointF& p) {
    return {static_cast<int32_t>(p.x()), static_cast<int32_t>(p.y())};
}

template <class View>
class MouseRelay {
public:
    //! All three must outlive the relay.
    MouseRelay(QWidget& widget, View& view, ViewServices& services)
        : m_widget(widget), m_view(view), m_services(services) {}

    void Press(QMouseEvent* event) {
        if (m_services.InputBlocked()) return;
        m_leftDuringDrag = false;
        const unsigned flags = Flags(event);
        if (event->button() == Qt::LeftButton)
            m_view.OnLButtonDown(flags, ClientPoint(event->position()));
        else if (event->button() == Qt::RightButton)
            m_view.OnRButtonDown(flags, ClientPoint(event->position()));
    }

    void Release(QMouseEvent* event) {
        if (m_services.InputBlocked()) return;
        const unsigned flags = Flags(event);
        if (event->button() == Qt::LeftButton) {
            m_view.OnLButtonUp(flags, ClientPoint(event->position()));
        } else if (event->button() == Qt::RightButton) {
            if constexpr (requires(View & v) { v.OnRButtonUp(0u, IntPoint{}); })
                m_view.OnRButtonUp(flags, ClientPoint(event->position()));
        }
    }

    void DoubleClick(QMouseEvent* event) {
        if (m_services.InputBlocked()) return;
        if (event->button() == Qt::LeftButton)
            m_view.OnLButtonDblClk(Flags(event), ClientPoint(event->position()));
    }

    void Move(QMouseEvent* event) {
        if (m_services.InputBlocked()) return;
        if (event->buttons() != Qt::NoButton &&
            !m_widget.rect().contains(event->position().toPoint())) {
            if (!m_leftDuringDrag) {
                m_leftDuringDrag = true;
                m_view.OnMouseLeave();
            }
            return;
        }
        m_view.OnMouseMove(Flags(event), ClientPoint(event->position()));
    }

    void Wheel(QWheelEvent* event) {
        if (m_services.InputBlocked()) return;
        // One notch is 120 in both systems; the point is given in client coordinates.
        const short delta = static_cast<short>(event->angleDelta().y());
        const unsigned flags = MouseFlags(event->buttons(), event->modifiers());
        const IntPoint point = ClientPoint(event->position());
        if constexpr (std::is_same_v<decltype(m_view.OnMouseWheel(flags, delta, point)), bool>) {
            if (!m_view.OnMouseWheel(flags, delta, point)) event->ignore();
        } else {
            m_view.OnMouseWheel(flags, delta, point);
        }
    }

    void Leave() {
        if (m_leftDuringDrag) {
            m_leftDuringDrag = false; // the view was told when the drag left
            return;
        }
        m_view.OnMouseLeave();
    }

private:
    static unsigned Flags(const QMouseEvent* event) {
        return MouseFlags(event->buttons(), event->modifiers());
    }

    QWidget& m_widget;
    View& m_view;
    ViewServices& m_services;
    bool m_leftDuringDrag = false;
};

} // namespace chartwidget
