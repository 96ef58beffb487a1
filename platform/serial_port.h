// Serial ports for the live NMEA link: COM names mapped to device files, opened raw at 8N1 for
// reading, read in short polled chunks; and the list of serial ports present on the machine.
#pragma once

#include <QString>
#include <string>
#include <vector>

namespace platform {

//! The device file of a port name: "COMn" (any case, n >= 1) is /dev/ttyS<n-1>; a name beginning
//! with "/" is already a device path. Empty for anything else.
std::string ComPortDevice(const std::string& name);

class SerialPort {
public:
    //! Steps of Open that can fail; the number is what the link reports (A1, A2, A3).
    enum Step { Ok = 0, OpenStep = 1, ReadSettingsStep = 2, WriteSettingsStep = 3 };

    SerialPort() = default;
    ~SerialPort() { Close(); }
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    //! Opens `name` read-only and exclusively, raw, `baud` 8N1, modem lines ignored, RTS cleared.
    //! Returns Ok or the step that failed with the system error code in *error. A port opened
    //! before a later step failed stays open until Close.
    Step Open(const std::string& name, int baud, int* error);
    //! Waits up to `timeoutMs` for bytes, then reads at most `max` of them. Returns the count,
    //! 0 when none arrived in time (or the port is closed), -1 on a read error.
    int Read(char* buffer, int max, int timeoutMs);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

//! A serial port present on the machine.
struct ComPortInfo {
    int number = 0;          //!< COM number (ttyS<n> is n + 1); 0 for ports known by path only
    std::string device;      //!< /dev/ttyS0, /dev/ttyUSB0, ...
    std::string description; //!< the driver's name
};

//! The serial ports under `sysClassTty` (each entry with a "device" link): on-board ports
//! (ttyS, those whose "type" is not 0) by number, USB and ACM ports by path. False when the
//! folder cannot be read.
bool ListComPorts(std::vector<ComPortInfo>* ports,
                  const std::string& sysClassTty = "/sys/class/tty");

//! The serial devices of the machine, as port names the link opens (the stand-in for the COM
//! names of the settings): the files ttyUSB<n>, ttyACM<n> and ttyS<n> of `devFolder` as full
//! paths, USB adapters first, then ACM devices, then on-board ports, each by number. An
//! on-board port that `sysClassTty` shows with nothing behind it (type 0: the driver makes a
//! device file for every port it could have) is left out.
std::vector<std::string> SerialDeviceNames(const std::string& devFolder = "/dev",
                                           const std::string& sysClassTty = "/sys/class/tty");

//! For the user, the port `name` that failed to open with the system error `error` and why:
//! "COM1 (/dev/ttyS0): the port does not exist on this machine.", in the interface language.
QString SerialOpenFailureText(const std::string& name, int error);

} // namespace platform
