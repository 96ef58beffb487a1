/*
 * Reads from serial lines and finds which ones the machine has. Open turns a port name into a
 * device, sets it to raw 8-bit input and reports the step that failed along with an errno value,
 * which SerialOpenFailureText can put into words. Read waits in poll, so the descriptor itself
 * stays non-blocking. The two listing functions go through sysfs and the device folder, both
 * leaving out on-board ports of type 0.
 */
#include "platform/serial_port.h"

#include "platform/ui_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

speed_t SpeedOf(int baud) {
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    default:
        // B0 marks an unsupported rate; Open refuses it with EINVAL.
        return B0;
    }
}

bool IsDigits(const std::string& s) {
    // The empty string is refused explicitly, since all_of is true for it. The unsigned char keeps
    // isdigit from getting a negative value.
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string ReadFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    // For a file that cannot be read the line stays empty, which the callers' test for "0" treats
    // as a port that is there.
    std::getline(in, line);
    return line;
}

std::string LinkName(const std::string& path) {
    char target[512];
    // readlink adds no terminator, so one byte is kept back for it.
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) return {};
    target[n] = 0;
    const std::string t(target);
    const size_t slash = t.rfind('/');
    // Keeps the last part: "../../drivers/ftdi_sio" gives "ftdi_sio".
    return slash == std::string::npos ? t : t.substr(slash + 1);
}

} // namespace

std::string ComPortDevice(const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    if (name.size() < 4) return {};
    if (std::toupper(static_cast<unsigned char>(name[0])) != 'C' ||
        std::toupper(static_cast<unsigned char>(name[1])) != 'O' ||
        std::toupper(static_cast<unsigned char>(name[2])) != 'M')
        return {};
    const std::string digits = name.substr(3);
    // At most six digits, so stoi cannot overflow.
    if (!IsDigits(digits) || digits.size() > 6) return {};
    const int n = std::stoi(digits);
    if (n < 1) return {};
    // COM numbers start at 1 and ttyS numbers at 0: "com3" gives /dev/ttyS2, and COM0 was refused
    // above.
    return "/dev/ttyS" + std::to_string(n - 1);
}

SerialPort::Step SerialPort::Open(const std::string& name, int baud, int* error) {
    *error = 0;
    Close();
    const std::string device = ComPortDevice(name);
    if (device.empty()) {
        *error = ENOENT;
        return OpenStep;
    }
    // O_NONBLOCK keeps open from waiting for a carrier, and O_NOCTTY keeps the port from becoming
    // the program's controlling terminal.
    m_fd = ::open(device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        *error = errno;
        return OpenStep;
    }
    if (::ioctl(m_fd, TIOCEXCL) != 0) { // no sharing: a second opener is refused
        *error = errno;
        return OpenStep;
    }
    termios tio{};
    // Starts from the current settings, so that fields not changed below go back as they were.
    if (::tcgetattr(m_fd, &tio) != 0) {
        *error = errno;
        return ReadSettingsStep;
    }
    const speed_t speed = SpeedOf(baud);
    if (speed == B0) {
        *error = EINVAL;
        return WriteSettingsStep;
    }
    ::cfmakeraw(&tio);
    // A line BREAK is no byte: ignored. A byte with a framing or parity error reads as a NUL
    // (INPCK on, IGNPAR and PARMRK off), which drops its sentence: removed without a trace, or
    // passed on as it came, it would leave a sentence a digit short or with a wrong one.
    tio.c_iflag |= IGNBRK | INPCK;
    tio.c_iflag &= ~(BRKINT | IGNPAR | PARMRK);
    // The CSIZE bits must be cleared before CS8 is set. The rest means no parity, one stop bit and
    // no hardware flow control.
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    // CLOCAL ignores the modem status lines, so a missing carrier does not matter; CREAD turns the
    // receiver on.
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    // With both at 0 a read returns at once with what is there; the waiting is left to poll in
    // Read.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(m_fd, TCSANOW, &tio) != 0) {
        *error = errno;
        return WriteSettingsStep;
    }
    int rts = TIOCM_RTS; // RTS off; a pseudo terminal has no modem lines, which is no failure
    (void)::ioctl(m_fd, TIOCMBIC, &rts);
    return Ok;
}

// Returns the number of bytes, 0 when nothing came in time or a signal interrupted the wait, and
// -1 when the port failed. A negative timeout waits without limit.
int SerialPort::Read(char* buffer, int max, int timeoutMs) {
    if (m_fd < 0 || max <= 0) return 0;
    pollfd p{m_fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    if (ready <= 0) return ready < 0 && errno != EINTR ? -1 : 0;
    // Waiting data is read even if a hangup is flagged along with it; an error flag counts only
    // when there is nothing to read.
    if (!(p.revents & POLLIN)) return (p.revents & (POLLERR | POLLHUP | POLLNVAL)) ? -1 : 0;
    const ssize_t n = ::read(m_fd, buffer, static_cast<size_t>(max));
    if (n < 0) return errno == EAGAIN || errno == EINTR ? 0 : -1;
    return static_cast<int>(n);
}

void SerialPort::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

bool ListComPorts(std::vector<ComPortInfo>* ports, const std::string& sysClassTty) {
    ports->clear();
    DIR* dir = ::opendir(sysClassTty.c_str());
    if (!dir) return false;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string base = sysClassTty + "/" + name;
        // Entries without a device link, such as virtual consoles, have no hardware behind them.
        if (::access((base + "/device").c_str(), F_OK) != 0) continue;
        ComPortInfo info;
        info.device = "/dev/" + name;
        info.description = LinkName(base + "/device/driver");
        if (name.rfind("ttyS", 0) == 0 && IsDigits(name.substr(4))) {
            // The on-board driver lists every possible port; type 0 means none is there.
            const std::string type = ReadFirstLine(base + "/type");
            if (type == "0") continue;
            // The reverse of ComPortDevice: ttyS0 becomes number 1.
            info.number = std::stoi(name.substr(4)) + 1;
        } else if (name.rfind("ttyUSB", 0) != 0 && name.rfind("ttyACM", 0) != 0) {
            continue;
        }
        ports->push_back(std::move(info));
    }
    ::closedir(dir);
    std::sort(ports->begin(), ports->end(), [](const ComPortInfo& a, const ComPortInfo& b) {
        // Ports with a COM number come first in rising order; those with number 0 follow, ordered
        // by device name.
        if ((a.number == 0) != (b.number == 0)) return a.number != 0;
        return a.number != b.number ? a.number < b.number : a.device < b.device;
    });
    return true;
}

std::vector<std::string> SerialDeviceNames(const std::string& devFolder,
                                           const std::string& sysClassTty) {
    // The order here is the order of the result, as the index is the first sort key.
    static const char* const kFamilies[] = {"ttyUSB", "ttyACM", "ttyS"};
    std::vector<std::pair<int, int>> found; // family, number
    if (DIR* dir = ::opendir(devFolder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            for (int family = 0; family < 3; ++family) {
                const std::string prefix = kFamilies[family];
                // The min keeps substr from throwing on a name shorter than the prefix; the prefix
                // itself is checked on the next line.
                const std::string digits = name.substr(std::min(prefix.size(), name.size()));
                if (name.rfind(prefix, 0) != 0 || !IsDigits(digits) || digits.size() > 6) continue;
                if (family == 2 && ReadFirstLine(sysClassTty + "/" + name + "/type") == "0") break;
                found.emplace_back(family, std::stoi(digits));
                break;
            }
        }
        ::closedir(dir);
    }
    // Sorts by family, then by number as a value, so ttyUSB2 comes before ttyUSB10.
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    const std::string folder =
        devFolder.empty() || devFolder.back() == '/' ? devFolder : devFolder + "/";
    for (const auto& [family, number] : found)
        names.push_back(folder + kFamilies[family] + std::to_string(number));
    return names;
}

QString SerialOpenFailureText(const std::string& name, int error) {
    const std::string device = ComPortDevice(name);
    QString port = QString::fromStdString(name);
    // Adds the device when the name was translated: "COM3 (/dev/ttyS2)".
    if (!device.empty() && device != name)
        port += QStringLiteral(" (%1)").arg(QString::fromStdString(device));
    QString why;
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case EIO: // an on-board port's device file with no port behind it
        // Open gives ENOENT for a name it cannot translate as well; the empty device tells that
        // case from a missing port.
        why = device.empty() ? uilang::Text("this is no port name; choose a device such as "
                                            "/dev/ttyUSB0.")
                             : uilang::Text("the port does not exist on this machine.");
        break;
    case EACCES:
    case EPERM:
        why = uilang::Text("no permission to open the port: the user must be in the group "
                           "\"dialout\" (log in again after being added).");
        break;
    case EBUSY:
        why = uilang::Text("the port is in use by another program.");
        break;
    default:
        why = QString::fromLocal8Bit(std::strerror(error));
    }
    return QStringLiteral("%1: %2").arg(port, why);
}

} // namespace platform
