// The gamepad's readings turned into the chart view's actions: the hat clicks and scrolls, the
// second stick moves the pointer, the buttons run commands on their press, and holding buttons
// 5 to 8 together re-centres the stick. Pure: the poller decodes, the user-interface thread acts.
#pragma once

#include "platform/gamepad.h"

#include <cstdint>
#include <vector>

namespace gamepad {

enum class ActionKind : int {
    Move = 1,    //!< pointer by (a, b) pixels
    LeftDown,    //!< left button pressed
    LeftUp,      //!< left button released
    RightDown,   //!< right button pressed
    RightUp,     //!< right button released
    Wheel,       //!< one wheel step of a (+120 forward, -120 backward)
    Command,     //!< the view command a
    LayerSwitch, //!< depth, hardness, mosaic, depth
    BackToBoat,  //!< leave pan mode
    View3D,      //!< View 3D when a map exists and no create or filter job runs
    CreateMap,   //!< Create Map in 2D without Local Update
};

struct Action {
    ActionKind kind = ActionKind::Move;
    int a = 0;
    int b = 0;
    bool operator==(const Action&) const = default;
};

//! The button word of the re-centring chord (buttons 5 to 8, nothing else).
inline constexpr uint32_t kRecentreWord = 240;
//! Readings the chord is held before the stick is re-centred.
inline constexpr int kRecentreReadings = 6;

struct DecodeResult {
    std::vector<Action> actions;
    platform::GamepadReading rest; //!< the resting values, re-centred or as they were
    int recentreCount = 0;         //!< readings the chord has been held
};

//! One reading in `mode` (0 or 1; any other mode does nothing and changes nothing).
DecodeResult Decode(int mode, const platform::GamepadReading& rest,
                    const platform::GamepadReading& previous, const platform::GamepadReading& now,
                    int recentreCount);

//! Packs an action into a message's two parameters and back.
void Pack(const Action& action, intptr_t& wParam, intptr_t& lParam);
Action Unpack(intptr_t wParam, intptr_t lParam);

} // namespace gamepad
