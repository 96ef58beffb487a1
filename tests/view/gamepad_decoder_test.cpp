/*
 * Checks how successive gamepad readings turn into pointer, wheel and command actions. Decode
 * compares the current reading with the previous one for the hat and the buttons, but with a
 * resting reading for the stick. It returns the actions together with the resting reading and the
 * recentre count, which the caller has to pass into the next call, as the chord test does. Mode 0
 * and mode 1 map the same input differently, so most tables carry the mode in each case. The last
 * test takes actions through the two integers of a window message and back.
 */
#include "view/gamepad_decoder.h"

#include <gtest/gtest.h>

using gamepad::Action;
using gamepad::ActionKind;
using gamepad::Decode;
using platform::GamepadReading;

namespace {

GamepadReading Pov(uint32_t pov) {
    GamepadReading r;
    r.pov = pov;
    return r;
}

GamepadReading Stick(uint32_t z, uint32_t r) {
    GamepadReading g;
    g.z = z;
    g.r = r;
    return g;
}

GamepadReading Buttons(uint32_t word) {
    GamepadReading r;
    r.buttons = word;
    return r;
}

// Passes a recentre count of 0 and drops the returned rest and count, so it suits single steps.
// Without a given rest, the stick equals that of the readings made by Pov and Buttons, and no
// pointer movement joins the expected actions.
std::vector<Action> Actions(int mode, const GamepadReading& before, const GamepadReading& now,
                            const GamepadReading& rest = {}) {
    return Decode(mode, rest, before, now, 0).actions;
}

constexpr Action kLeftDown{ActionKind::LeftDown}, kLeftUp{ActionKind::LeftUp};
constexpr Action kRightDown{ActionKind::RightDown}, kRightUp{ActionKind::RightUp};
constexpr Action Wheel(int delta) {
    return {ActionKind::Wheel, delta};
}
constexpr Action Move(int dx, int dy) {
    return {ActionKind::Move, dx, dy};
}
constexpr Action Cmd(int id) {
    return {ActionKind::Command, id};
}

} // namespace

TEST(GamepadDecoderTest, HatClicksAndScrolls) {
    struct Case {
        int mode;
        uint32_t before, now;
        std::vector<Action> expected;
    };
    // Hat actions come from a change between two readings: 18000 after 18000 gives nothing. In
    // mode 1 left is held strictly between 22000 and 32000, so moving from 31500 to 27000 sends no
    // new press. From 13500 to 0 the right button is let go first and then the wheel turns.
    const Case cases[] = {
        {0, 65535, 27000, {kLeftDown}},
        {0, 27000, 65535, {kLeftUp}},
        {0, 65535, 9000, {kRightDown}},
        {0, 9000, 65535, {kRightUp}},
        {0, 27000, 9000, {kLeftUp, kRightDown}},
        {0, 65535, 31500, {}}, // mode 0 reacts to the exact directions only
        {0, 65535, 18000, {Wheel(-120)}},
        {0, 18000, 0, {Wheel(120)}},
        {0, 0, 0, {}},
        {0, 18000, 18000, {}},
        {1, 65535, 31500, {kLeftDown}},
        {1, 65535, 4500, {kRightDown}},
        {1, 31500, 27000, {}}, // still in the left sector
        {1, 27000, 65535, {kLeftUp}},
        {1, 27000, 9000, {kLeftUp}}, // the left event wins; the right press is not sent
        {1, 65535, 22000, {}},       // sector bounds are exclusive
        {1, 65535, 32000, {}},
        {1, 65535, 18000, {Wheel(-120)}}, // the wheel reacts to the exact values in mode 1 too
        {1, 13500, 0, {kRightUp, Wheel(120)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Actions(c.mode, Pov(c.before), Pov(c.now)), c.expected)
            << "mode " << c.mode << ": " << c.before << " -> " << c.now;
}

TEST(GamepadDecoderTest, StickMovesThePointerOutsideTheDeadZone) {
    struct Case {
        int mode;
        GamepadReading rest, now;
        std::vector<Action> expected;
    };
    // Mid-scale on both axes. Mode 0 takes dx from z and dy from r; mode 1 swaps them.
    const GamepadReading centre = Stick(32768, 32768);
    // The steps fit the offset from rest times 20 / 32768, fraction dropped: 16384 - 32768 gives
    // -10, and 65535 gives 19.99, so 19. An offset of 3232 gives 1 in mode 0 but is still inside
    // the wider dead zone of mode 1.
    const Case cases[] = {
        {0, centre, Stick(34000, 32768), {}},
        {0, centre, Stick(36000, 32768), {Move(1, 0)}},
        {1, centre, Stick(36000, 32768), {}},
        {0, centre, Stick(32768, 16384), {Move(0, -10)}},
        {1, centre, Stick(32768, 16384), {Move(-10, 0)}},
        {0, centre, Stick(0, 65535), {Move(-20, 19)}},
        {1, centre, Stick(49152, 49152), {Move(10, 10)}},
        // An axis resting at 0 has no centre: it is not deflected, whatever it reads.
        {0, Stick(0, 32768), Stick(65535, 32768), {}},
        {0, Stick(32768, 0), Stick(32768, 65535), {}},
        {1, Stick(0, 32768), Stick(40000, 16384), {Move(-10, 0)}},
    };
    // The previous reading equals the rest one, so a movement here shows that deflection is
    // measured from rest and does not need an earlier deflected reading.
    for (const Case& c : cases)
        EXPECT_EQ(Actions(c.mode, c.rest, c.now, c.rest), c.expected)
            << "mode " << c.mode << " z " << c.now.z << " r " << c.now.r;
}

TEST(GamepadDecoderTest, ButtonsActOnTheirPress) {
    const Action layer{ActionKind::LayerSwitch}, boat{ActionKind::BackToBoat};
    const Action view3D{ActionKind::View3D}, createMap{ActionKind::CreateMap};
    // One row for each mode, with the entry for bit n at index n. The two rows differ only in
    // buttons 2 to 7.
    const std::vector<Action> byButton[2] = {
        {layer, boat, view3D, Cmd(552), Cmd(551), Cmd(554), Cmd(550), Cmd(553), createMap,
         Cmd(557)},
        {layer, Cmd(552), boat, view3D, Cmd(551), Cmd(550), Cmd(554), Cmd(553), createMap,
         Cmd(557)},
    };
    for (int mode = 0; mode < 2; ++mode)
        for (int bit = 0; bit < 10; ++bit)
            EXPECT_EQ(Actions(mode, Buttons(0), Buttons(1u << bit)),
                      std::vector<Action>{byButton[mode][bit]})
                << "mode " << mode << " button " << bit + 1;

    // Held: nothing more; released and pressed again: once more. Two presses in one reading.
    EXPECT_TRUE(Actions(0, Buttons(8), Buttons(8)).empty());
    EXPECT_TRUE(Actions(0, Buttons(8), Buttons(0)).empty());
    // Button 1 is held in both readings and does not repeat its layer switch. The two new presses
    // come out in bit order.
    EXPECT_EQ(Actions(0, Buttons(1), Buttons(1 | 2 | 8)), (std::vector<Action>{boat, Cmd(552)}));
    // Buttons 5 to 8 one after another run their range steps until the chord is complete.
    EXPECT_EQ(Actions(0, Buttons(16 | 32), Buttons(16 | 32 | 64)), std::vector{Cmd(550)});
    // Button 8 pressed alone gives Cmd(553), but as the press that completes the chord it gives
    // nothing.
    EXPECT_TRUE(Actions(0, Buttons(16 | 32 | 64), Buttons(gamepad::kRecentreWord)).empty());
    // Buttons past the tenth do nothing.
    EXPECT_TRUE(Actions(0, Buttons(0), Buttons(1u << 10)).empty());
}

TEST(GamepadDecoderTest, HoldingTheChordRecentresOnceAtTheSixthReading) {
    GamepadReading rest = Stick(32768, 32768);
    // Away from the initial rest on both axes, so the rest reading changes visibly when it is
    // taken over.
    GamepadReading chord = Stick(40000, 30000);
    chord.buttons = gamepad::kRecentreWord;
    chord.x = 100;
    chord.y = 200;
    GamepadReading previous = Buttons(0);
    int count = 0;
    for (int reading = 1; reading <= 7; ++reading) {
        const gamepad::DecodeResult result = Decode(0, rest, previous, chord, count);
        // Commands alone are ruled out, because the deflected stick may still produce movements
        // until the rest reading is replaced.
        for (const Action& a : result.actions)
            EXPECT_NE(a.kind, ActionKind::Command) << "no range step at reading " << reading;
        const bool recentred = result.rest.z == 40000;
        EXPECT_EQ(recentred, reading >= 6) << reading;
        if (reading == 6) {
            EXPECT_EQ(result.rest.x, 100u);
            EXPECT_EQ(result.rest.y, 200u);
            EXPECT_EQ(result.rest.r, 30000u);
        }
        if (reading == 7) { // nothing more changes
            EXPECT_EQ(result.rest, rest);
        }
        // Rest and count go back into the next call. With a count that stayed at 0 the sixth
        // reading would never be recognised.
        rest = result.rest;
        count = result.recentreCount;
        previous = chord;
    }
    // Another word resets the count.
    EXPECT_EQ(Decode(0, rest, chord, Buttons(0), count).recentreCount, 0);
}

TEST(GamepadDecoderTest, OtherModesDoNothing) {
    // Stick, hat and button 1 would each act in mode 0. The word is also not the chord, yet the
    // count of 3 is kept rather than reset.
    GamepadReading now = Stick(65535, 0);
    now.pov = 27000;
    now.buttons = 1;
    const gamepad::DecodeResult result = Decode(2, Stick(32768, 32768), Buttons(0), now, 3);
    EXPECT_TRUE(result.actions.empty());
    EXPECT_EQ(result.recentreCount, 3);
    EXPECT_EQ(result.rest, Stick(32768, 32768));
}

TEST(GamepadDecoderTest, ActionsSurviveTheMessageParameters) {
    // Negative operands are included because a sign lost in packing would bring -20 back as a
    // large positive number. CreateMap covers an action without operands.
    for (const Action& a :
         {Move(-20, 19), Move(7, -3), Wheel(-120), Cmd(557), Action{ActionKind::CreateMap}}) {
        intptr_t w = 0, l = 0;
        gamepad::Pack(a, w, l);
        EXPECT_EQ(gamepad::Unpack(w, l), a);
    }
}
