/*
 * Keeps a running gamepad state and updates it from the kernel's joystick events. Read opens the
 * device if needed, drains the queued events through ApplyAxis and the button bits, then copies
 * the state out. Opening sets the axis map before ResetState, which picks the second stick's codes
 * from it. After a failure Close leaves no descriptor, so the next Read tries m_path again.
 */
#include "platform/gamepad.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <linux/joystick.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>

namespace platform {

uint32_t PovOfHat(int dx, int dy) {
    if (dx == 0 && dy == 0) return kPovCentred;
    if (dx == 0) return dy < 0 ? 0 : 18000;
    if (dy == 0) return dx > 0 ? 9000 : 27000;
    if (dx > 0) return dy < 0 ? 4500 : 13500;
    return dy > 0 ? 22500 : 31500;
}

JoystickReader::JoystickReader(std::string path, std::vector<uint8_t> axisMap)
    : m_path(std::move(path)), m_givenMap(std::move(axisMap)) {}

JoystickReader::JoystickReader(int fd, std::vector<uint8_t> axisMap)
    : m_givenMap(std::move(axisMap)) {
    m_fd = fd;
    if (m_fd >= 0) {
        const int flags = fcntl(m_fd, F_GETFL);
        // Read loops until the descriptor reports EAGAIN; a blocking one would stall the caller
        // there.
        if (flags >= 0) fcntl(m_fd, F_SETFL, flags | O_NONBLOCK);
        m_axisMap = m_givenMap;
        ResetState();
    }
}

JoystickReader::~JoystickReader() {
    Close();
}

void JoystickReader::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

bool JoystickReader::Open() {
    if (m_path.empty()) return false;
    m_fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) return false;
    m_axisMap = m_givenMap;
    if (m_axisMap.empty()) {
        uint8_t count = 0;
        uint8_t map[ABS_CNT] = {};
        // The map request can return a positive byte count on success, so only a negative result
        // is a failure.
        if (ioctl(m_fd, JSIOCGAXES, &count) == 0 && ioctl(m_fd, JSIOCGAXMAP, map) >= 0)
            m_axisMap.assign(map, map + (count < ABS_CNT ? count : ABS_CNT));
        else
            m_axisMap = {ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ, ABS_HAT0X, ABS_HAT0Y};
    }
    ResetState();
    return true;
}

void JoystickReader::ResetState() {
    // Starts from centred sticks and no buttons; the initial events the driver queues on opening
    // then fill in the real positions.
    m_state = GamepadReading{};
    m_hatX = m_hatY = 0;
    bool hasRx = false, hasRy = false;
    for (uint8_t code : m_axisMap) {
        hasRx = hasRx || code == ABS_RX;
        hasRy = hasRy || code == ABS_RY;
    }
    // Pads whose triggers sit on Z and RZ carry their second stick on RX and RY.
    m_zCode = hasRx && hasRy ? ABS_RX : ABS_Z;
    m_rCode = hasRx && hasRy ? ABS_RY : ABS_RZ;
}

// When RX and RY serve as the second stick, Z and RZ events match no branch and are dropped.
void JoystickReader::ApplyAxis(unsigned number, int value) {
    if (number >= m_axisMap.size()) return;
    const int code = m_axisMap[number];
    // Shifts the signed 16-bit range to 0..65535: -32768 becomes 0 and 0 becomes 32768.
    const auto scaled = static_cast<uint32_t>(value + 32768);
    if (code == ABS_X)
        m_state.x = scaled;
    else if (code == ABS_Y)
        m_state.y = scaled;
    else if (code == m_zCode)
        m_state.z = scaled;
    else if (code == m_rCode)
        m_state.r = scaled;
    else if (code == ABS_HAT0X || code == ABS_HAT0Y) {
        const int direction = value < 0 ? -1 : value > 0 ? 1 : 0;
        (code == ABS_HAT0X ? m_hatX : m_hatY) = direction;
        // Each event carries one hat axis, so the other is remembered: with m_hatX at 1, a Y value
        // of -32767 gives (1, -1), which is 4500.
        m_state.pov = PovOfHat(m_hatX, m_hatY);
    }
}

bool JoystickReader::Read(GamepadReading& out) {
    if (m_fd < 0 && !Open()) return false;
    for (;;) {
        js_event event{};
        const ssize_t n = ::read(m_fd, &event, sizeof event);
        if (n == static_cast<ssize_t>(sizeof event)) {
            // Without the JS_EVENT_INIT flag, initial events are handled like later changes.
            const unsigned type = event.type & ~JS_EVENT_INIT;
            if (type == JS_EVENT_AXIS)
                ApplyAxis(event.number, event.value);
            else if (type == JS_EVENT_BUTTON && event.number < 32) {
                const uint32_t bit = 1u << event.number;
                m_state.buttons = event.value ? (m_state.buttons | bit) : (m_state.buttons & ~bit);
            }
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break; // drained
        // An error (ENODEV when unplugged), the end of the stream or a torn record.
        Close();
        return false;
    }
    out = m_state;
    return true;
}

} // namespace platform
