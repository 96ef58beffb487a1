// The joystick's event stream through the reader, written into a pipe. The first byte picks the
// axis map (bit 0: a pad with its second stick on RX and RY) and how many reads the stream is
// split over.
#include "fuzz_target.h"
#include "platform/gamepad.h"

#include <algorithm>
#include <linux/input-event-codes.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size = std::min<size_t>(size, 32768); // within a pipe's buffer
    int fds[2];
    if (::pipe(fds) != 0) return 0;
    std::vector<uint8_t> map = {ABS_X, ABS_Y, ABS_Z, ABS_RZ, ABS_HAT0X, ABS_HAT0Y};
    if (data[0] & 1) map = {ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ, ABS_HAT0X, ABS_HAT0Y};
    platform::JoystickReader reader(fds[0], map);
    const size_t pieces = 1 + (data[0] >> 1) % 4;
    const size_t piece = (size - 1 + pieces - 1) / pieces;
    platform::GamepadReading reading;
    for (size_t at = 1; at < size; at += piece) {
        const size_t n = std::min(piece, size - at);
        if (::write(fds[1], data + at, n) != static_cast<ssize_t>(n)) break;
        if (!reader.Read(reading)) break;
    }
    ::close(fds[1]);
    return 0;
}
