// Pure rules of the chart view's pointer and key input: the opacity slider's value, the 3D
// turn and tilt steps, the drag pan and the hit test of the full-screen bottom bar. No view or
// widget state: the handlers in view/view_mouse.cpp and view/view_keys.cpp pass what they read.
// KeyPresses is the one piece of state: the key presses a view saw, which the chart view and the
// sounding editor each keep.
#pragma once

#include "platform/types.h"

#include <bitset>

namespace input {

//! Opacity 0..255 of a slider of length `length` centred on `centre` for the pointer's y.
int SliderValue(int y, int centre, int length);

//! A 3D rotation brought into -180..180 (360 subtracted above 180, added below -180).
int WrapRotation(int degrees);

// The arrow keys' 3D steps.
int TurnLeft(int rotation);  //!< 150 at -180 or less, else 30 less
int TurnRight(int rotation); //!< -150 above 179, else 30 more
int TiltUp(int tilt);        //!< 90 above 75, else 15 more
int TiltDown(int tilt);      //!< 15 less above 14, else 0

//! The pan offset a 2D drag gives: metres east and south for a pointer moved by (dx, dy) pixels
//! from the press (press minus pointer) at `metresPerPixel`, rotated by the heading in course-up
//! mode, added to the offset taken at the press.
IntPoint DragPanOffset(double metresPerPixel, int dx, int dy, bool courseUp, double cosH,
                       double sinH, IntPoint start);

//! What a release at x in the full-screen bottom bar does.
struct BarHit {
    enum Kind { Nothing, Menu, Toggle, Keyboard, Other } kind = Nothing;
    int index = 0; //!< Menu: the sub-menu of the main menu; Toggle: the latch bit (1, 2, 4, 8)
};
//! The bar's buttons for a button width `w`; `rightEnd` is true when x lies on the right-end
//! button (left to the caller, which knows the chart width).
BarHit HitBottomBar(int x, int w, bool hasToggles, bool hasKeyboard);

//! The keys whose press reached a view and that are not let go yet. A view acts on a key's
//! release only when the key's press reached it: a press that closed a dialog (Escape, Enter, a
//! letter of a button) went to the dialog, and one that a shortcut of the frame took never
//! reached the view, so the release that follows is no key stroke of the view's. Presses are
//! forgotten when the view loses the keyboard, since their releases go elsewhere.
class KeyPresses {
public:
    //! A press the view saw; `ctrl`: Ctrl was held. A held key's repeats keep what its first
    //! press saw, so a key held over a dialog that its first press closed stays unseen.
    void Press(unsigned key, bool ctrl, bool repeat);
    struct Release {
        bool pressed = false; //!< the key's press reached the view
        bool bare = false;    //!< and Ctrl was up then
    };
    //! The release of `key`: what its press was; the press is then forgotten.
    Release Take(unsigned key);
    //! Forgets every press (the view lost the keyboard focus).
    void Clear();

private:
    std::bitset<256> m_down;     //!< keys whose press reached the view
    std::bitset<256> m_withCtrl; //!< of those, the ones pressed with Ctrl held
};

} // namespace input
