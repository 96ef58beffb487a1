/*
 * Turns the change between two gamepad readings into a list of actions. Decode appends the hat's
 * actions first, then the stick's, then the buttons'. It keeps no state: the caller passes in the
 * rest values and the chord count and has to hand the returned ones to the next call. Pack and
 * Unpack carry one action through two message parameters.
 */
#include "view/gamepad_decoder.h"

#include <cmath>

namespace gamepad {

namespace {

using platform::GamepadReading;

bool InLeftSector(uint32_t pov) {
    return pov > 22000 && pov < 32000;
}
bool InRightSector(uint32_t pov) {
    return pov > 4000 && pov < 14000;
}

// Events come from changes between the two readings, so a held hat repeats nothing. Mode 0 answers
// to exact values, mode 1 to open ranges in which 22000 itself is still outside.
void DecodeHat(int mode, uint32_t before, uint32_t now, std::vector<Action>& out) {
    std::vector<Action> left, right;
    if (mode == 0) {
        if (before != 27000 && now == 27000) left.push_back({ActionKind::LeftDown});
        if (before == 27000 && now != 27000) left.push_back({ActionKind::LeftUp});
        if (before != 9000 && now == 9000) right.push_back({ActionKind::RightDown});
        if (before == 9000 && now != 9000) right.push_back({ActionKind::RightUp});
        // Left events go first: a jump from 9000 to 27000 gives LeftDown, then RightUp.
        out.insert(out.end(), left.begin(), left.end());
        out.insert(out.end(), right.begin(), right.end());
    } else {
        const bool wasLeft = InLeftSector(before), isLeft = InLeftSector(now);
        const bool wasRight = InRightSector(before), isRight = InRightSector(now);
        if (wasLeft != isLeft)
            out.push_back({isLeft ? ActionKind::LeftDown : ActionKind::LeftUp});
        else if (wasRight != isRight) // a left event wins over a right one
            out.push_back({isRight ? ActionKind::RightDown : ActionKind::RightUp});
    }
    if (before != 18000 && now == 18000) out.push_back({ActionKind::Wheel, -120});
    if (before != 0 && now == 0) out.push_back({ActionKind::Wheel, 120});
}

//! The deflection from rest as a fraction of the resting value; an axis resting at 0 has no
//! centre to measure from and counts as not deflected.
double Deflection(uint32_t value, uint32_t rest) {
    if (rest == 0) return 0.0;
    // Converted before subtracting, since unsigned values would wrap below the rest: with rest
    // 32768, 49152 gives 0.5 and 0 gives -1.
    return (static_cast<double>(value) - static_cast<double>(rest)) / static_cast<double>(rest);
}

void DecodeStick(int mode, const GamepadReading& rest, const GamepadReading& now,
                 std::vector<Action>& out) {
    const double d = Deflection(now.z, rest.z);
    const double e = -Deflection(now.r, rest.r);
    const double deadZone = mode == 0 ? 0.05 : 0.1;
    // One axis outside the dead zone lets the other through: in mode 1, d = 0.12 and e = -0.08
    // give 2 and 1 pixels.
    if (std::fabs(d) <= deadZone && std::fabs(e) <= deadZone) return;
    const int horizontal = static_cast<int>(std::trunc(20.0 * d));
    const int vertical = static_cast<int>(std::trunc(-20.0 * e));
    const int dx = mode == 0 ? horizontal : vertical;
    const int dy = mode == 0 ? vertical : horizontal;
    if (dx != 0 || dy != 0) out.push_back({ActionKind::Move, dx, dy});
}

constexpr Action Cmd(int id) {
    return {ActionKind::Command, id};
}

// By button (bit 0 first), for modes 0 and 1.
constexpr Action kButtons[2][10] = {
    {{ActionKind::LayerSwitch},
     {ActionKind::BackToBoat},
     {ActionKind::View3D},
     Cmd(552),
     Cmd(551),
     Cmd(554),
     Cmd(550),
     Cmd(553),
     {ActionKind::CreateMap},
     Cmd(557)},
    {{ActionKind::LayerSwitch},
     Cmd(552),
     {ActionKind::BackToBoat},
     {ActionKind::View3D},
     Cmd(551),
     Cmd(550),
     Cmd(554),
     Cmd(553),
     {ActionKind::CreateMap},
     Cmd(557)},
};

} // namespace

DecodeResult Decode(int mode, const GamepadReading& rest, const GamepadReading& previous,
                    const GamepadReading& now, int recentreCount) {
    DecodeResult result;
    result.rest = rest;
    result.recentreCount = recentreCount;
    if (mode != 0 && mode != 1) return result;

    DecodeHat(mode, previous.pov, now.pov, result.actions);
    DecodeStick(mode, rest, now, result.actions);

    const bool chord = now.buttons == kRecentreWord;
    if (chord) {
        // Equality re-centres once per hold, at the sixth reading, while the count runs on until
        // the chord ends. The stick was already decoded above, so the new rest counts from the
        // next call.
        if (++result.recentreCount == kRecentreReadings) {
            result.rest.x = now.x;
            result.rest.y = now.y;
            result.rest.z = now.z;
            result.rest.r = now.r;
        }
    } else {
        result.recentreCount = 0;
    }
    // Bits set now but not before: 1 followed by 3 leaves 2, so a held button acts once.
    const uint32_t pressed = now.buttons & ~previous.buttons;
    const int buttons = chord ? 4 : 10; // the chord silences buttons 5 to 10
    for (int bit = 0; bit < buttons; ++bit)
        if (pressed & (1u << bit)) result.actions.push_back(kButtons[mode][bit]);
    return result;
}

void Pack(const Action& action, intptr_t& wParam, intptr_t& lParam) {
    wParam = static_cast<intptr_t>(action.kind);
    // The cast to uint32_t keeps a negative a from sign-extending over b: a = -120, b = 3 packs as
    // 0x3FFFFFF88. Holding both needs a 64-bit intptr_t.
    const uint64_t packed = (static_cast<uint64_t>(static_cast<uint32_t>(action.b)) << 32) |
                            static_cast<uint32_t>(action.a);
    lParam = static_cast<intptr_t>(packed);
}

Action Unpack(intptr_t wParam, intptr_t lParam) {
    const auto packed = static_cast<uint64_t>(lParam);
    return {static_cast<ActionKind>(wParam), static_cast<int>(static_cast<uint32_t>(packed)),
            static_cast<int>(static_cast<uint32_t>(packed >> 32))};
}

} // namespace gamepad
