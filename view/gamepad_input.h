// Where the gamepad's pointer moves, clicks and wheel steps go: the program synthesises Qt
// input for its own windows (view/qt_gamepad_input.h); tests record the calls.
#pragma once

namespace gamepad {

class InputSink {
public:
    virtual ~InputSink() = default;
    //! Moves the pointer by (dx, dy) pixels from where it is.
    virtual void MovePointer(int dx, int dy) = 0;
    //! Presses or releases the left (else the right) button where the pointer is.
    virtual void Button(bool left, bool down) = 0;
    //! One wheel step where the pointer is: +120 forward, -120 backward.
    virtual void Wheel(int delta) = 0;
};

} // namespace gamepad
