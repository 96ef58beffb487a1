/*
 * Computes slider, rotation, tilt, pan and bottom-bar results from the arguments alone. KeyPresses
 * is the exception: Press records a key, Take reports and forgets it, and Clear drops them all.
 */
#include "view/input_rules.h"

#include <cmath>

namespace input {

int SliderValue(int y, int centre, int length) {
    const int half = length / 2;
    if (y < centre - half) return 255;
    if (y > centre + half) return 0;
    // With length 0, y equal to centre passes both tests above and would divide by zero.
    if (length <= 0) return 0;
    // For centre 100 and length 100, y = 50 gives 255, 100 gives 127 and 150 gives 0.
    return (centre + half - y) * 255 / length;
}

int WrapRotation(int degrees) {
    // Takes off a single turn, so the input must lie within -540..540.
    if (degrees > 180) return degrees - 360;
    if (degrees < -180) return degrees + 360;
    return degrees;
}

int TurnLeft(int rotation) {
    // Multiples of 30 stay within -180..180: -150 goes to -180, then to 150.
    return rotation <= -180 ? 150 : rotation - 30;
}
int TurnRight(int rotation) {
    return rotation > 179 ? -150 : rotation + 30;
}
int TiltUp(int tilt) {
    return tilt > 75 ? 90 : tilt + 15;
}
int TiltDown(int tilt) {
    return tilt > 14 ? tilt - 15 : 0;
}

IntPoint DragPanOffset(double metresPerPixel, int dx, int dy, bool courseUp, double cosH,
                       double sinH, IntPoint start) {
    int east, south;
    if (courseUp) {
        // At 0.5 metres per pixel, cosH 0 and sinH 1, a drag of (10, 4) gives east -2 and south 5.
        east = static_cast<int>(std::trunc(metresPerPixel * (dx * cosH - dy * sinH)));
        south = static_cast<int>(std::trunc(metresPerPixel * (dx * sinH + dy * cosH)));
    } else {
        east = static_cast<int>(std::trunc(metresPerPixel * dx));
        south = static_cast<int>(std::trunc(metresPerPixel * dy));
    }
    return {east + start.x, south + start.y};
}

BarHit HitBottomBar(int x, int w, bool hasToggles, bool hasKeyboard) {
    if (x < 35) return {};
    if (w > 0 && x < 34 + 6 * w) {
        const int b = (x - 34) / w;
        return {BarHit::Menu, b == 5 ? 7 : b};
    }
    // Leaves out the 34 pixels before the buttons: for w = 50 they end at 333 and the first latch
    // spans 334 to 373.
    const int base = 6 * w;
    if (hasToggles && x < base + 184) {
        if (x < base + 74) return {BarHit::Toggle, 1};
        if (x < base + 109) return {BarHit::Toggle, 2};
        if (x < base + 144) return {BarHit::Toggle, 4};
        if (x < base + 179) return {BarHit::Toggle, 8};
        return {BarHit::Toggle, 0}; // the gap after the latches: a repaint only
    }
    if (hasKeyboard && x < base + 229) return {BarHit::Keyboard, 0};
    return {BarHit::Other, 0};
}

void KeyPresses::Press(unsigned key, bool ctrl, bool repeat) {
    // Keys of 256 and above are ignored here and in Take, which keeps the bitset index in range.
    if (key >= m_down.size() || repeat) return;
    m_down[key] = true;
    m_withCtrl[key] = ctrl;
}

KeyPresses::Release KeyPresses::Take(unsigned key) {
    if (key >= m_down.size()) return {};
    // Read before the bits are cleared; a second Take without a new press reports nothing.
    const Release release{m_down[key], m_down[key] && !m_withCtrl[key]};
    m_down[key] = false;
    m_withCtrl[key] = false;
    return release;
}

void KeyPresses::Clear() {
    m_down.reset();
    m_withCtrl.reset();
}

} // namespace input
