// The gamepad: one reading in the shape the view's poller decodes, and the reader of the Linux
// joystick interface. A reading's axes run 0..65535 with 32768 at the centre, the buttons are one
// bit each (button n+1 is bit n) and the hat is a direction in hundredths of a degree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

//! The hat's centred value.
inline constexpr uint32_t kPovCentred = 65535;

struct GamepadReading {
    uint32_t x = 32768, y = 32768; //!< the first stick
    uint32_t z = 32768, r = 32768; //!< the second stick
    uint32_t buttons = 0;          //!< bit n: button n+1 down
    uint32_t pov = kPovCentred;    //!< 0 up, 9000 right, 18000 down, 27000 left, 65535 centred

    bool operator==(const GamepadReading&) const = default;
};

//! A source of readings; the poller owns one.
class GamepadDevice {
public:
    virtual ~GamepadDevice() = default;
    //! The current state into `out`; false when no device answers (not connected).
    virtual bool Read(GamepadReading& out) = 0;
};

//! The hat as a direction: dx, dy each -1, 0 or 1 (y grows downward).
uint32_t PovOfHat(int dx, int dy);

//! Reads a joystick device ("/dev/input/js0" is the first): opened non-blocking on the first
//! read and again after it was lost. Each read drains the pending events, the initial ones
//! included, into the state it keeps. A read error (the device unplugged) or the end of the
//! stream closes it and reports not connected; the next read tries to open it again.
class JoystickReader : public GamepadDevice {
public:
    //! `axisMap` stands in for the device's own axis map (ABS_* codes by axis number) when not
    //! empty; else the map is asked of the device, and the standard order assumed when the
    //! device cannot tell.
    explicit JoystickReader(std::string path = "/dev/input/js0", std::vector<uint8_t> axisMap = {});
    //! Takes over an open descriptor (a pipe in tests); it is not opened again once lost.
    JoystickReader(int fd, std::vector<uint8_t> axisMap);
    ~JoystickReader() override;
    JoystickReader(const JoystickReader&) = delete;
    JoystickReader& operator=(const JoystickReader&) = delete;

    bool Read(GamepadReading& out) override;

private:
    bool Open();
    void Close();
    void ResetState();
    void ApplyAxis(unsigned number, int value);

    std::string m_path;
    int m_fd = -1;
    std::vector<uint8_t> m_givenMap;
    std::vector<uint8_t> m_axisMap;
    int m_zCode = 0, m_rCode = 0; //!< the ABS codes read as Z and R
    int m_hatX = 0, m_hatY = 0;
    GamepadReading m_state;
};

} // namespace platform
