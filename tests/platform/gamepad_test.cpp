/*
 * Feeds kernel joystick events through a pipe or a FIFO and checks the pad state that the reader
 * builds from them. Each Read takes in the pending events, and the state carries over to the next
 * one. The axis map tells which event number is which stick or hat axis, so the same number can
 * mean different things in different tests.
 */
#include "platform/gamepad.h"
#include "support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <linux/joystick.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::GamepadReading;
using platform::JoystickReader;

namespace {

// A pad whose second stick sits on Z and RZ, with the hat after it.
const std::vector<uint8_t> kTriggerlessMap = {ABS_X, ABS_Y, ABS_Z, ABS_RZ, ABS_HAT0X, ABS_HAT0Y};

class Pipe {
public:
    Pipe() { EXPECT_EQ(::pipe(m_fds), 0); }
    // The read end is closed here only if no reader took it, since TakeReader leaves -1 behind.
    ~Pipe() {
        CloseWriter();
        if (m_fds[0] >= 0) ::close(m_fds[0]);
    }
    //! The read end, handed to a reader that closes it.
    int TakeReader() { return std::exchange(m_fds[0], -1); }
    // Resetting to -1 lets a test close the writer early and the destructor call this again
    // without closing a descriptor twice.
    void CloseWriter() {
        if (m_fds[1] >= 0) ::close(m_fds[1]);
        m_fds[1] = -1;
    }
    // A failed ASSERT returns from this method alone; the calling test goes on.
    void Send(uint8_t type, uint8_t number, int16_t value) {
        js_event e{};
        e.type = type;
        e.number = number;
        e.value = value;
        ASSERT_EQ(::write(m_fds[1], &e, sizeof e), static_cast<ssize_t>(sizeof e));
    }

private:
    int m_fds[2] = {-1, -1};
};

} // namespace

TEST(JoystickReaderTest, EventsBecomeAxesButtonsAndHat) {
    Pipe pipe;
    JoystickReader reader(pipe.TakeReader(), kTriggerlessMap);
    GamepadReading r;
    // The pipe is empty and its writer still open, so a blocking read would hang here.
    ASSERT_TRUE(reader.Read(r)); // nothing pending: the resting state
    EXPECT_EQ(r, GamepadReading{});

    // An initial event sets the state just as a later change does. Sticks are shifted by 32768:
    // -32767 becomes 1, 16384 becomes 49152, and an untouched axis rests at 32768.
    pipe.Send(JS_EVENT_AXIS | JS_EVENT_INIT, 0, -32767);
    pipe.Send(JS_EVENT_AXIS, 2, 16384);
    pipe.Send(JS_EVENT_AXIS, 3, -16384);
    pipe.Send(JS_EVENT_AXIS, 4, 32767);
    pipe.Send(JS_EVENT_BUTTON, 3, 1);
    ASSERT_TRUE(reader.Read(r));
    EXPECT_EQ(r.x, 1u);
    EXPECT_EQ(r.y, 32768u);
    EXPECT_EQ(r.z, 49152u);
    EXPECT_EQ(r.r, 16384u);
    EXPECT_EQ(r.pov, 9000u);
    // Button n is bit n, so button 3 gives 8.
    EXPECT_EQ(r.buttons, 8u);

    // The state holds between reads; a release clears the bit.
    pipe.Send(JS_EVENT_BUTTON, 0, 1);
    pipe.Send(JS_EVENT_BUTTON, 3, 0);
    // The hat's x is still held right from the earlier event, so down makes it a diagonal, 13500.
    pipe.Send(JS_EVENT_AXIS, 5, 32767); // right and down
    ASSERT_TRUE(reader.Read(r));
    EXPECT_EQ(r.buttons, 1u);
    EXPECT_EQ(r.pov, 13500u);
    EXPECT_EQ(r.z, 49152u);
}

TEST(JoystickReaderTest, SecondStickOnRxRyWhenThePadHasThem) {
    Pipe pipe;
    // Numbers 3 and 4 are RX and RY here and become z and r: 32768 + 100 and 32768 - 100. Z and RZ
    // are then left unread.
    JoystickReader reader(pipe.TakeReader(),
                          {ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ, ABS_HAT0X, ABS_HAT0Y});
    pipe.Send(JS_EVENT_AXIS, 2, 30000); // a trigger: not read
    pipe.Send(JS_EVENT_AXIS, 3, 100);
    pipe.Send(JS_EVENT_AXIS, 4, -100);
    pipe.Send(JS_EVENT_AXIS, 5, 30000);
    GamepadReading r;
    ASSERT_TRUE(reader.Read(r));
    EXPECT_EQ(r.z, 32868u);
    EXPECT_EQ(r.r, 32668u);
}

TEST(JoystickReaderTest, HatDirections) {
    struct Case {
        int dx, dy;
        uint32_t pov;
    };
    // Hundredths of a degree clockwise from up, with y growing downwards; 65535 means centred.
    const Case cases[] = {{0, 0, 65535},  {0, -1, 0},     {1, -1, 4500},
                          {1, 0, 9000},   {1, 1, 13500},  {0, 1, 18000},
                          {-1, 1, 22500}, {-1, 0, 27000}, {-1, -1, 31500}};
    for (const Case& c : cases) EXPECT_EQ(platform::PovOfHat(c.dx, c.dy), c.pov) << c.dx << c.dy;
}

TEST(JoystickReaderTest, EndOfStreamOrMissingDeviceIsNotConnected) {
    Pipe pipe;
    JoystickReader reader(pipe.TakeReader(), kTriggerlessMap);
    pipe.Send(JS_EVENT_BUTTON, 1, 1);
    pipe.CloseWriter();
    GamepadReading r;
    // The stream's end outweighs the button event still waiting in the pipe.
    EXPECT_FALSE(reader.Read(r));
    EXPECT_FALSE(reader.Read(r)); // a descriptor taken over is not opened again

    JoystickReader missing("/nonexistent/js0");
    EXPECT_FALSE(missing.Read(r));
}

TEST(JoystickReaderTest, DeviceThatReturnsIsOpenedAgain) {
    testsupport::TempDir dir;
    const std::string path = dir.fileStd("js0");
    JoystickReader reader(path, kTriggerlessMap);
    GamepadReading r;
    EXPECT_FALSE(reader.Read(r)); // not there yet

    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Opening a FIFO for both reading and writing does not wait for a partner; write-only with
    // O_NONBLOCK would fail while no reader is there.
    const int writer = ::open(path.c_str(), O_RDWR | O_NONBLOCK); // keeps the stream open
    ASSERT_GE(writer, 0);
    js_event e{};
    e.type = JS_EVENT_BUTTON;
    e.number = 2;
    e.value = 1;
    ASSERT_EQ(::write(writer, &e, sizeof e), static_cast<ssize_t>(sizeof e));
    ASSERT_TRUE(reader.Read(r));
    EXPECT_EQ(r.buttons, 4u);
    ::close(writer); // unplugged
    // With the last writer gone the read meets the end of the stream, which counts as unplugged.
    EXPECT_FALSE(reader.Read(r));

    const int again = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(again, 0);
    // The path still exists, so the reader can open it anew. The button held before must not
    // survive the gap.
    ASSERT_TRUE(reader.Read(r));
    EXPECT_EQ(r.buttons, 0u); // a fresh device starts from its initial events
    ::close(again);
}
