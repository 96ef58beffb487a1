// What the Waypoint Manager takes from the window that opens it: message boxes and file
// choosers, the profile, the keyboard's state, the clock and the modal run of a dialog. The
// chart view and the sounding editor pass an adapter over their ViewServices; tests pass
// ScriptedManagerHost.
#pragma once

#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/prompts.h"

#include <set>

class QDialog;

class WaypointManagerHost {
public:
    virtual ~WaypointManagerHost() = default;
    virtual platform::Prompts& GetPrompts() = 0;
    virtual platform::Profile& GetProfile() = 0;
    virtual platform::Clock& GetClock() = 0;
    //! As the system's key state: negative while the key is down (virtual-key codes).
    virtual short GetKeyState(int virtualKey) = 0;
    //! Runs a dialog modally; QDialog::Accepted or Rejected.
    virtual int RunDialog(QDialog& dialog) = 0;
};

//! The host where the manager's rules run without a window: the default prompts, the
//! application's profile, the system clock, no keys down, and no dialog shown (Rejected).
class DefaultManagerHost : public WaypointManagerHost {
public:
    platform::Prompts& GetPrompts() override { return platform::Prompts::Default(); }
    platform::Profile& GetProfile() override { return platform::Profile::App(); }
    platform::Clock& GetClock() override { return platform::Clock::System(); }
    short GetKeyState(int) override { return 0; }
    int RunDialog(QDialog&) override { return 0; }
};

//! A host for tests: scripted prompts, a profile in a given file, a manual clock, and keys the
//! test presses.
class ScriptedManagerHost : public WaypointManagerHost {
public:
    explicit ScriptedManagerHost(const QString& profilePath) : m_profile(profilePath) {}
    platform::Prompts& GetPrompts() override { return m_prompts; }
    platform::Profile& GetProfile() override { return m_profile; }
    platform::Clock& GetClock() override { return m_clock; }
    short GetKeyState(int virtualKey) override {
        return m_keysDown.count(virtualKey) ? static_cast<short>(0x8000) : 0;
    }
    int RunDialog(QDialog&) override { return 0; }

    platform::ScriptedPrompts m_prompts;
    platform::Profile m_profile;
    platform::ManualClock m_clock;
    std::set<int> m_keysDown;
};
