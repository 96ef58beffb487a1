/*
 * Plays gamepad actions as mouse input at the current pointer position. Button keeps the mask of
 * held buttons, and both button and wheel events carry it, so a wheel step during a press reports
 * that button as held.
 */
#include "view/qt_gamepad_input.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

void QtGamepadInput::MovePointer(int dx, int dy) {
    QCursor::setPos(QCursor::pos() + QPoint(dx, dy));
}

void QtGamepadInput::Button(bool left, bool down) {
    const Qt::MouseButton button = left ? Qt::LeftButton : Qt::RightButton;
    // The mask is updated before the widget lookup, so a release over no widget still clears its
    // button.
    if (down)
        m_held |= button;
    else
        m_held &= ~Qt::MouseButtons(button);
    const QPoint global = QCursor::pos();
    QWidget* target = QApplication::widgetAt(global);
    if (!target) return;
    const QPointF local = target->mapFromGlobal(QPointF(global));
    // Qt's event queue takes ownership of the posted event, which therefore has to be allocated
    // with new.
    QCoreApplication::postEvent(
        target,
        new QMouseEvent(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, local,
                        QPointF(global), button, m_held, QApplication::keyboardModifiers()));
}

void QtGamepadInput::Wheel(int delta) {
    const QPoint global = QCursor::pos();
    QWidget* target = QApplication::widgetAt(global);
    if (!target) return;
    const QPointF local = target->mapFromGlobal(QPointF(global));
    QCoreApplication::postEvent(
        target, new QWheelEvent(local, QPointF(global), QPoint(), QPoint(0, delta), m_held,
                                QApplication::keyboardModifiers(), Qt::NoScrollPhase, false));
}
