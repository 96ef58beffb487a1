/*
 * Drives the gamepad poller one Step() at a time against a scripted device, then lets the view run
 * the same polling on its own thread, and last hands single actions straight to the view. In the
 * poller tests the waits are recorded instead of slept, so nothing there depends on real time. In
 * the threaded tests Attach() must come before StartGamepad(1), because it supplies the device,
 * the window and the input sink. Posted actions then reach the recording sink through the window's
 * messages and OnGamepadMessage().
 */
#include "chart_view_fixture.h"
#include "support/message_recorder.h"
#include "view/gamepad_input.h"
#include "view/gamepad_poller.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <optional>

using gamepad::Action;
using gamepad::ActionKind;
using platform::GamepadReading;

namespace {

//! A device that answers from a script; an empty script repeats the last answer.
class ScriptedDevice : public platform::GamepadDevice {
public:
    // An empty optional scripts a failed read, which the poller sees as no device.
    void Push(std::optional<GamepadReading> answer) {
        std::lock_guard lock(m_mutex);
        m_script.push_back(answer);
    }
    bool Read(GamepadReading& out) override {
        std::lock_guard lock(m_mutex);
        // Each read uses up one entry. When none is left m_last stays as it was, so after a pushed
        // nullopt the device remains absent until something else is pushed.
        if (!m_script.empty()) {
            m_last = m_script.front();
            m_script.pop_front();
        }
        // Failed reads count too, so Reads() tells whether the poller touched the device at all.
        ++m_reads;
        if (!m_last) return false;
        out = *m_last;
        return true;
    }
    int Reads() {
        std::lock_guard lock(m_mutex);
        return m_reads;
    }

private:
    // The view's polling thread may read while the test thread pushes or counts, so every access
    // to the script goes through this lock.
    std::mutex m_mutex;
    std::deque<std::optional<GamepadReading>> m_script;
    std::optional<GamepadReading> m_last;
    int m_reads = 0;
};

// Bit n-1 stands for button n: 8 is button 4, 2 is button 2. The other fields keep their defaults,
// so the hat is at rest.
GamepadReading Buttons(uint32_t word) {
    GamepadReading r;
    r.buttons = word;
    return r;
}

//! Runs the poller's steps with recorded waits.
struct PollerRun {
    ScriptedDevice device;
    std::vector<int> waits;
    std::vector<Action> posted;
    bool stop = false;
    int mode = 0;
    // Declared last so that the device and the vectors exist before the poller is built on them.
    // The callbacks capture this, so a PollerRun must stay where it was constructed.
    gamepad::Poller poller{device,
                           [this](int ms) {
                               // Recorded before the answer is given, so even a step that is told
                               // to stop leaves its wait in the list.
                               waits.push_back(ms);
                               return !stop;
                           },
                           [this] { return mode; },
                           [this](const Action& a) { posted.push_back(a); }};
};

class RecordingInput : public gamepad::InputSink {
public:
    std::vector<std::string> calls;
    void MovePointer(int dx, int dy) override {
        calls.push_back("move " + std::to_string(dx) + " " + std::to_string(dy));
    }
    void Button(bool left, bool down) override {
        calls.push_back(std::string(left ? "left " : "right ") + (down ? "down" : "up"));
    }
    void Wheel(int delta) override { calls.push_back("wheel " + std::to_string(delta)); }
};

} // namespace

TEST(GamepadPollerTest, FindsTheDeviceEverySecondAndReadsEvery80Ms) {
    PollerRun run;
    run.device.Push(std::nullopt); // no device at the first attempt
    run.poller.Step();
    EXPECT_FALSE(run.poller.Connected());
    run.device.Push(GamepadReading{}); // found at the next attempt: rest, then now
    run.device.Push(GamepadReading{});
    run.poller.Step();
    EXPECT_TRUE(run.poller.Connected());
    EXPECT_EQ(run.waits, (std::vector<int>{1000, 1000}));

    // Button 4 held over ten readings runs Find Depth Range once.
    for (int i = 0; i < 10; ++i) run.device.Push(Buttons(8));
    // These steps consume exactly the ten readings only if the finding step above took both of its
    // own. A leftover reading would stand ahead of the nullopt pushed next, and the poller would
    // still be connected when that is checked.
    for (int i = 0; i < 10; ++i) run.poller.Step();
    EXPECT_EQ(run.posted, (std::vector<Action>{{ActionKind::Command, 552}}));
    EXPECT_EQ(run.waits.back(), 80);

    // Unplugged: back to looking for it every second.
    run.device.Push(std::nullopt);
    run.poller.Step();
    EXPECT_FALSE(run.poller.Connected());
    // The step that lost the device had started out connected, so the longer wait is looked for
    // one step later. The device goes on answering nullopt from m_last.
    run.poller.Step();
    EXPECT_EQ(run.waits.back(), 1000);

    // A stop ends the step at its wait, before any reading.
    const int reads = run.device.Reads();
    run.stop = true;
    EXPECT_FALSE(run.poller.Step());
    EXPECT_EQ(run.device.Reads(), reads);
}

TEST(GamepadPollerTest, ModeIsReadAtEveryReading) {
    PollerRun run;
    run.mode = 2;
    run.device.Push(GamepadReading{});
    run.poller.Step(); // found
    run.device.Push(Buttons(1));
    // Releases button 1 before button 2 goes down, so the third reading is a press of its own. Two
    // of the three readings are taken in mode 2, and the mode changes before the last.
    run.device.Push(Buttons(0));
    run.device.Push(Buttons(2));
    run.poller.Step();
    run.poller.Step();
    EXPECT_TRUE(run.posted.empty()); // mode 2 runs and does nothing
    run.mode = 1;
    run.poller.Step();
    EXPECT_EQ(run.posted, (std::vector<Action>{{ActionKind::Command, 552}}));
}

class ViewGamepadTest : public ChartViewTest {
protected:
    //! Gives the view a scripted device and the recorder as its window.
    void Attach(CKelvorPCView& view) {
        // Runs when the view asks for a device, so m_readings has to be filled before
        // StartGamepad(1). The returned pointer carries the ownership; m_device only observes and
        // is valid no longer than that device.
        view.m_gamepadDeviceFactory = [this] {
            auto device = std::make_unique<ScriptedDevice>();
            m_device = device.get();
            for (const GamepadReading& r : m_readings) device->Push(r);
            if (m_readings.empty()) device->Push(std::nullopt);
            return device;
        };
        view.AttachGamepad(&m_window, &m_input);
    }

    std::vector<GamepadReading> m_readings;
    ScriptedDevice* m_device = nullptr;
    testsupport::MessageRecorder m_window;
    RecordingInput m_input;
};

TEST_F(ViewGamepadTest, StartAndStopReturnValues) {
    auto view = MakeView();
    Attach(*view);
    EXPECT_EQ(view->StartGamepad(1), 1);
    EXPECT_EQ(view->StartGamepad(1), 0);
    EXPECT_EQ(view->m_gamepadRun.load(), 1);
    EXPECT_EQ(view->StartGamepad(0), 1);
    EXPECT_EQ(view->m_gamepadRun.load(), 0);
    // Checked straight after the stop call returns, so the stop has to wait for the thread and not
    // merely signal it.
    EXPECT_FALSE(view->m_gamepadThread.joinable()); // already ended
    EXPECT_EQ(view->StartGamepad(1), 1);            // and it starts again
    EXPECT_EQ(view->StartGamepad(0), 1);
}

TEST_F(ViewGamepadTest, ClosingTheViewEndsAWaitingPollerAtOnce) {
    auto view = MakeView();
    Attach(*view);
    std::atomic<int> waits{0};
    // The poller waits for a device far longer than the test may take.
    CKelvorPCView* poller = view.get();
    // The hook counts before it waits, so the close may arrive just before the wait begins or
    // during it, and must end it either way. It uses the raw pointer because view.reset() clears
    // the unique_ptr while the poller may still be running.
    view->m_gamepadWaitHook = [&waits, poller](int) {
        ++waits;
        return poller->m_gamepadWaker.Wait(poller->m_gamepadRun, 600000);
    };
    ASSERT_EQ(view->StartGamepad(1), 1);
    while (waits.load() == 0) std::this_thread::yield();
    const auto start = std::chrono::steady_clock::now();
    view.reset();
    // A close that sat out the wait would take 600 seconds, so a limit of 60 tells the two apart
    // even on a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

TEST_F(ViewGamepadTest, ActionsArePostedToTheWindowAndActThere) {
    GamepadReading hat;
    hat.pov = 27000;
    // Two readings at rest let the poller find the device. The last entry both lets go of the hat
    // and presses button 2, then repeats without a new press, so exactly three messages are due.
    m_readings = {GamepadReading{}, GamepadReading{}, hat, Buttons(2)};
    auto view = MakeView();
    Attach(*view);
    // Replaces the real waits with 1 ms. It never asks for a stop, so ending the thread is left to
    // StartGamepad(0).
    view->m_gamepadWaitHook = [](int) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    };
    view->m_browseMode = 1;
    m_window.onMessage = [&](const testsupport::Message& m) {
        view->OnGamepadMessage(m.wParam, m.lParam);
    };
    ASSERT_EQ(view->StartGamepad(1), 1);
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return m_window.received.size() >= 3; }));
    view->StartGamepad(0);
    // Delivers whatever was posted before the thread ended, so a surplus fourth message would show
    // in the count below.
    QCoreApplication::processEvents();
    // The hat left presses, leaving it releases; button 2 returns to the boat.
    EXPECT_EQ(m_input.calls, (std::vector<std::string>{"left down", "left up"}));
    EXPECT_EQ(view->m_browseMode, 0);
    EXPECT_EQ(m_window.received.size(), 3u);
    EXPECT_EQ(m_window.received[0].message, platform::RegisterWindowMessage("UWM_KVR_GAMEPAD"));
}

TEST_F(ViewGamepadTest, LayerSwitchStepsTheBottomLayers) {
    struct Case {
        int layer, hardness, mosaic;
        int expectedLayer;
    };
    const Case cases[] = {
        {0, 1, 0, 1}, // depth with a hardness map: hardness
        {1, 0, 0, 0}, // hardness without mosaic data: depth
        {2, 1, 1, 2}, // vegetation is left as it is
    };
    for (const Case& c : cases) {
        auto view = MakeView();
        view->m_bottomType.m_displayLayer = c.layer;
        view->m_bottomType.m_hardnessAvailable = c.hardness;
        view->m_sideScan.m_mosaicExists = c.mosaic;
        // The services are shared by all the cases, so a timer left from the previous one would
        // hide a missing one here.
        m_services->m_timers.clear();
        view->ApplyGamepadAction({ActionKind::LayerSwitch});
        EXPECT_EQ(view->m_bottomType.m_displayLayer, c.expectedLayer) << c.layer;
        // Asserted before the lookup because operator[] would insert an absent timer. The timer is
        // expected for vegetation too, where the layer does not change.
        ASSERT_EQ(m_services->m_timers.count(4), 1u) << c.layer;
        EXPECT_EQ(m_services->m_timers[4], 100u);
    }
}

TEST_F(ViewGamepadTest, PointerInputGoesToTheSinkAndCommandsRunEvenWhenDisabled) {
    auto view = MakeView();
    // Without a window nothing can be posted, and nothing needs to be: the actions are applied
    // directly, with no thread or device.
    view->AttachGamepad(nullptr, &m_input);
    view->ApplyGamepadAction({ActionKind::Move, -20, 19});
    view->ApplyGamepadAction({ActionKind::RightDown});
    view->ApplyGamepadAction({ActionKind::RightUp});
    view->ApplyGamepadAction({ActionKind::Wheel, -120});
    EXPECT_EQ(m_input.calls,
              (std::vector<std::string>{"move -20 19", "right down", "right up", "wheel -120"}));

    // Show Depth is disabled while the depth layer shows; the gamepad's command still runs.
    view->m_bottomType.m_displayLayer = 1;
    view->ApplyGamepadAction({ActionKind::Command, 562});
    EXPECT_EQ(view->m_bottomType.m_displayLayer, 0);
}
