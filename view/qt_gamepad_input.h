// The gamepad's pointer input in the program: the pointer moves with QCursor::setPos, presses,
// releases and wheel steps are Qt events posted to the widget under the pointer, so only the
// program's own windows receive them (where the platform lets the pointer be moved at all).
#pragma once

#include "view/gamepad_input.h"

#include <Qt>

class QWidget;

class QtGamepadInput : public gamepad::InputSink {
public:
    void MovePointer(int dx, int dy) override;
    void Button(bool left, bool down) override;
    void Wheel(int delta) override;

    //! The buttons this input holds down.
    Qt::MouseButtons Held() const { return m_held; }

private:
    Qt::MouseButtons m_held = Qt::NoButton;
};
