#include "platform/serial_port.h"

#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using platform::SerialPort;

TEST(SerialPort, PortNamesMapToDeviceFiles) {
    const struct {
        const char* name;
        const char* device;
    } cases[] = {
        {"COM1", "/dev/ttyS0"},
        {"com12", "/dev/ttyS11"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"COM0", ""},
        {"COM", ""},
        {"COMx", ""},
        {"LPT1", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::ComPortDevice(c.name), c.device) << c.name;
}

TEST(SerialPort, ReadsRawBytesFromAPseudoTerminal) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    char name[64];
    ASSERT_EQ(ttyname_r(slave, name, sizeof name), 0);

    SerialPort port;
    int error = -1;
    ASSERT_EQ(port.Open(name, 4800, &error), SerialPort::Ok);
    EXPECT_EQ(error, 0);

    // Raw: CR LF and control bytes arrive as sent, no line editing.
    const char sent[] = "$GPGGA,1\r\n\x03\x7f";
    ASSERT_EQ(write(master, sent, sizeof sent - 1), static_cast<ssize_t>(sizeof sent - 1));
    std::string got;
    char buffer[40];
    for (int i = 0; i < 20 && got.size() < sizeof sent - 1; ++i) {
        const int n = port.Read(buffer, 40, 100);
        ASSERT_GE(n, 0);
        got.append(buffer, n);
    }
    EXPECT_EQ(got, std::string(sent, sizeof sent - 1));
    EXPECT_EQ(port.Read(buffer, 40, 1), 0); // silence: an empty read

    // A line BREAK (a cable pulled, a device restarting) is no byte: raw mode alone would read
    // it as a NUL in the middle of a sentence. A byte with a framing or parity error is read as
    // a NUL, so its sentence is dropped: removed without a trace (IGNPAR), or passed on as it
    // came (INPCK off), it would leave a sentence missing a digit or holding a wrong one, which
    // passes with the checksum ignored.
    termios tio{};
    ASSERT_EQ(tcgetattr(slave, &tio), 0);
    EXPECT_NE(tio.c_iflag & IGNBRK, 0u);
    EXPECT_EQ(tio.c_iflag & BRKINT, 0u);
    EXPECT_EQ(tio.c_iflag & IGNPAR, 0u);
    EXPECT_NE(tio.c_iflag & INPCK, 0u);
    EXPECT_EQ(tio.c_iflag & PARMRK, 0u);

    // Exclusive: a second opener is refused at the open step (root is let through).
    if (geteuid() != 0) {
        SerialPort second;
        EXPECT_EQ(second.Open(name, 4800, &error), SerialPort::OpenStep);
        EXPECT_EQ(error, EBUSY);
    }
    port.Close();
    close(slave);
    close(master);
}

TEST(SerialPort, FailuresNameTheStepAndTheSystemError) {
    SerialPort port;
    int error = 0;
    EXPECT_EQ(port.Open("/nonexistent/ttyX", 4800, &error), SerialPort::OpenStep);
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(port.IsOpen());

    // A file that is no terminal opens but refuses its settings.
    testsupport::TempDir dir;
    QFile f(dir.file("plain"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const SerialPort::Step step = port.Open(dir.fileStd("plain"), 4800, &error);
    EXPECT_TRUE(step == SerialPort::OpenStep || step == SerialPort::ReadSettingsStep);
    EXPECT_EQ(error, ENOTTY);

    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    char name[64];
    ASSERT_EQ(ttyname_r(slave, name, sizeof name), 0);
    EXPECT_EQ(port.Open(name, 1234, &error), SerialPort::WriteSettingsStep); // no such rate
    EXPECT_EQ(error, EINVAL);
    port.Close();
    close(slave);
    close(master);
}

TEST(SerialPort, ListsPortsPresentByNumberThenByPath) {
    testsupport::TempDir dir;
    QDir root(dir.path());
    auto addPort = [&](const QString& name, const char* type, bool device) {
        ASSERT_TRUE(root.mkpath(name));
        if (device) {
            ASSERT_TRUE(root.mkpath(name + "/device"));
        }
        if (type) {
            QFile f(root.filePath(name + "/type"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(type);
        }
    };
    addPort("ttyS3", "4\n", true);
    addPort("ttyS0", "4\n", true);
    addPort("ttyS1", "0\n", true); // listed by the driver, nothing there
    addPort("ttyUSB0", nullptr, true);
    addPort("tty5", nullptr, false); // a console
    addPort("ttyACM1", nullptr, true);

    std::vector<platform::ComPortInfo> ports;
    ASSERT_TRUE(platform::ListComPorts(&ports, dir.path().toStdString()));
    ASSERT_EQ(ports.size(), 4u);
    EXPECT_EQ(ports[0].number, 1);
    EXPECT_EQ(ports[0].device, "/dev/ttyS0");
    EXPECT_EQ(ports[1].number, 4);
    EXPECT_EQ(ports[2].device, "/dev/ttyACM1");
    EXPECT_EQ(ports[3].device, "/dev/ttyUSB0");
    EXPECT_EQ(ports[3].number, 0);

    EXPECT_FALSE(platform::ListComPorts(&ports, dir.fileStd("missing")));
}

TEST(SerialPort, DeviceNamesAreTheSerialDevicesPresent) {
    testsupport::TempDir dir;
    QDir root(dir.path());
    ASSERT_TRUE(root.mkpath("dev") && root.mkpath("sys"));
    for (const char* name : {"ttyS0", "ttyS1", "ttyS10", "ttyS2", "ttyUSB1", "ttyUSB0", "ttyACM0",
                             "tty0", "tty5", "ttyprintk", "ttyUSBx", "console"}) {
        QFile f(root.filePath(QString("dev/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The on-board driver's device files: ttyS1 has nothing behind it; ttyS2 has no entry
    // (as in a container), so its device file is all there is to go by.
    for (const auto& [name, type] :
         {std::pair{"ttyS0", "4\n"}, {"ttyS1", "0\n"}, {"ttyS10", "4"}}) {
        ASSERT_TRUE(root.mkpath(QString("sys/") + name));
        QFile f(root.filePath(QString("sys/%1/type").arg(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(type);
    }
    const std::string dev = dir.fileStd("dev");
    EXPECT_EQ(platform::SerialDeviceNames(dev, dir.fileStd("sys")),
              (std::vector<std::string>{dev + "/ttyUSB0", dev + "/ttyUSB1", dev + "/ttyACM0",
                                        dev + "/ttyS0", dev + "/ttyS2", dev + "/ttyS10"}));
    EXPECT_TRUE(platform::SerialDeviceNames(dir.fileStd("missing"), dir.fileStd("sys")).empty());
}

TEST(SerialPort, AFailedOpenIsExplainedWithThePortItsDeviceAndTheReason) {
    const struct {
        const char* name;
        int error;
        const char* text;
    } cases[] = {
        {"COM1", ENOENT, "COM1 (/dev/ttyS0): the port does not exist on this machine."},
        {"COM3", EIO, "COM3 (/dev/ttyS2): the port does not exist on this machine."},
        {"/dev/ttyUSB0", EACCES,
         "/dev/ttyUSB0: no permission to open the port: the user must be in the group "
         "\"dialout\" (log in again after being added)."},
        {"/dev/ttyACM0", EBUSY, "/dev/ttyACM0: the port is in use by another program."},
        {"LPT1", ENOENT, "LPT1: this is no port name; choose a device such as /dev/ttyUSB0."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::SerialOpenFailureText(c.name, c.error).toStdString(), c.text);
}
