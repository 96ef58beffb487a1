// The live link's dialogs, headless: the settings dialog's enabling rules, messages, unit
// selection through the discovery and port list; the unit list's OK rules; the monitor.
#include "acquire/enet_srv_scanner.h"
#include "acquire/enet_srv_scanner_dialog.h"
#include "acquire/nmea_com_set.h"
#include "acquire/nmea_com_set_dialog.h"
#include "acquire/show_nmea_dialog.h"
#include "support/fake_sounder.h"
#include "support/message_recorder.h"
#include "support/temp_dir.h"
#include "view/view_services.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Looks a child widget up by its Qt object name, so renaming a widget breaks these tests at run
// time, not at compile time. EXPECT is used because ASSERT cannot return from a function that has
// a value; after a failed lookup the caller gets null, and the name has already been reported.
template <class T>
T* Find(QWidget& dialog, const char* name) {
    T* child = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Gives each test its own directory, scripted services and settings. dir must stay declared before
// services, whose profile path is built from it; members are constructed in declaration order and
// destroyed in reverse.
class LiveDialogsTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    ScriptedViewServices services{dir.file("profile.ini")};
    CNMEAComSet set;
};

} // namespace

TEST_F(LiveDialogsTest, ChannelModeAndSourcesEnableTheirControls) {
    // Mode 2 disables both port combos, and the GPS source over Ethernet disables only the GPS
    // sentence combo, leaving the sounder's enabled.
    set.m_comMode = 2;
    set.m_enetGps = 1;
    CNmeaComSetDialog dialog(set, services);
    EXPECT_FALSE(Find<QComboBox>(dialog, "PortA")->isEnabled());
    EXPECT_FALSE(Find<QComboBox>(dialog, "PortB")->isEnabled());
    EXPECT_FALSE(Find<QComboBox>(dialog, "GPSSent")->isEnabled());
    EXPECT_TRUE(Find<QComboBox>(dialog, "SounderSent")->isEnabled());

    // Mode 0 enables the controls of port A but not those of B; mode 1 enables B too.
    Find<QRadioButton>(dialog, "ComMode0")->click();
    EXPECT_TRUE(Find<QComboBox>(dialog, "BaudA")->isEnabled());
    EXPECT_FALSE(Find<QComboBox>(dialog, "BaudB")->isEnabled());
    Find<QRadioButton>(dialog, "ComMode1")->click();
    EXPECT_TRUE(Find<QComboBox>(dialog, "PortB")->isEnabled());

    // Ticking the box both disables the sounder combo and gives the message, as depths can come
    // from only one of the two sources.
    Find<QCheckBox>(dialog, "QVEnet2D")->click();
    EXPECT_FALSE(Find<QComboBox>(dialog, "SounderSent")->isEnabled());
    ASSERT_EQ(services.m_prompts.Messages().size(), 1u);
    EXPECT_EQ(services.m_prompts.Messages()[0].text,
              "Connecting to Ethernet Sonar data will\r\ndisable depth data on NMEA 0183.");
    Find<QCheckBox>(dialog, "QVEnetGPS")->click(); // unchecked: no message, combo back on
    EXPECT_TRUE(Find<QComboBox>(dialog, "GPSSent")->isEnabled());
    EXPECT_EQ(services.m_prompts.Messages().size(), 1u);

    // Changing FV/360 warns once per change; a device path may be typed as a port.
    Find<QRadioButton>(dialog, "FV360Sel1")->click();
    // The second click finds the button already selected and gives no warning. The total of two is
    // the Ethernet message from above plus one warning.
    Find<QRadioButton>(dialog, "FV360Sel1")->click();
    ASSERT_EQ(services.m_prompts.Messages().size(), 2u);
    EXPECT_EQ(services.m_prompts.Messages()[1].text,
              "If you change data type you must reselect the source unit.");
    Find<QComboBox>(dialog, "PortA")->setEditText("/dev/ttyUSB0");
    // Accept is what copies the widgets into the settings: the mode clicked last, both Ethernet
    // boxes, the FV/360 choice and the typed port.
    dialog.accept();
    EXPECT_EQ(set.m_comMode, 1);
    EXPECT_EQ(set.m_enet2D, 1);
    EXPECT_EQ(set.m_enetGps, 0);
    EXPECT_EQ(set.m_fv360Sel, 1);
    EXPECT_EQ(set.m_portA, "/dev/ttyUSB0");
}

TEST_F(LiveDialogsTest, CancelKeepsTheSettingsAndMyPortsListsOrApologises) {
    set.m_baudA = "9600";
    {
        // The block destroys the rejected dialog before a second one is built on the same
        // settings. The edited 1200 must be lost with it, leaving 9600.
        CNmeaComSetDialog dialog(set, services);
        Find<QComboBox>(dialog, "BaudA")->setCurrentText("1200");
        dialog.reject();
    }
    EXPECT_EQ(set.m_baudA, "9600");

    CNmeaComSetDialog dialog(set, services);
    // An imitation of the system's tty class tree with a single port. ttyS0 is listed as COM1, one
    // higher than its own number, and the brackets stay empty here.
    ASSERT_TRUE(QDir(dir.path()).mkpath("tty/ttyS0/device"));
    dialog.m_sysClassTty = dir.fileStd("tty");
    Find<QPushButton>(dialog, "myPorts")->click();
    // This directory was not created, so the listing fails and the apology is shown in place of an
    // empty list.
    dialog.m_sysClassTty = dir.fileStd("none");
    Find<QPushButton>(dialog, "myPorts")->click();
    const auto& shown = services.m_prompts.Messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "COM1 <>");
    EXPECT_EQ(shown[0].caption, "Available COM ports");
    EXPECT_EQ(shown[1].text, "Sorry, could not access port info");
}

TEST_F(LiveDialogsTest, PortListsOfferTheSerialDevicesPresentAndKeepTheStoredNames) {
    QDir root(dir.path());
    ASSERT_TRUE(root.mkpath("dev") && root.mkpath("sys"));
    // Plain files are enough to be found as devices here. tty1 is the odd one out: it must not
    // appear among the offered ports.
    for (const char* name : {"ttyUSB0", "ttyACM0", "ttyS0", "tty1"}) {
        QFile f(root.filePath(QString("dev/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString dev = QDir(dir.file("dev")).absolutePath();
    // The two stored names cover both cases. COM1 matches no device present, so it is added at the
    // top of its list; ttyACM0 is present, so it is selected where it stands and not listed twice.
    set.m_portA = "COM1"; // the stored names of an earlier setting
    set.m_portB = dev + "/ttyACM0";
    CNmeaComSetDialog dialog(set, services);
    // Lists the ports again from the test's own directories, so the result does not depend on the
    // machine. The stored selections must survive the refill, and the expected order is USB, ACM,
    // then ttyS.
    dialog.ListPorts(dev.toStdString(), dir.fileStd("sys"));
    const auto items = [](QComboBox* combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
        return texts.join(", ").toStdString();
    };
    auto* portA = Find<QComboBox>(dialog, "PortA");
    auto* portB = Find<QComboBox>(dialog, "PortB");
    const QString d = dev + "/";
    EXPECT_EQ(items(portA), QString("COM1, %1ttyUSB0, %1ttyACM0, %1ttyS0").arg(d).toStdString());
    EXPECT_EQ(portA->currentText(), "COM1");
    EXPECT_EQ(items(portB), QString("%1ttyUSB0, %1ttyACM0, %1ttyS0").arg(d).toStdString());
    EXPECT_EQ(portB->currentText(), dev + "/ttyACM0");

    // Index 0 of port B is ttyUSB0, as no stored name was put ahead of the devices there. Port A
    // is left alone and must come back as COM1.
    portB->setCurrentIndex(0);
    dialog.accept();
    EXPECT_EQ(set.m_portA, "COM1");
    EXPECT_EQ(set.m_portB, dev + "/ttyUSB0");
}

TEST_F(LiveDialogsTest, SelectTakesTheUnitChosenInTheList) {
    testsupport::SlpResponder responder;
    ASSERT_TRUE(responder.Ok());
    // Two units of different service types answer the search. With m_fv360Sel at 1 only the 360
    // one may be listed, which is why the script below waits for exactly one row.
    responder.units = {
        {"service:sonarFVStream.quarvenik",
         testsupport::UnitAttributes("00-11-22-33-44-01", "Side A", "127.0.0.2", 1)},
        {"service:sonar360Stream.quarvenik",
         testsupport::UnitAttributes("00-11-22-33-44-02", "Round B", "127.0.0.3", 2)},
    };
    set.m_fv360Sel = 1;
    CNmeaComSetDialog dialog(set, services);
    // Points the scanner at the responder on the loopback interface. Binding to port 0 lets the
    // system pick a free port, so the test does not collide with another program.
    dialog.m_configureScanner = [&](CEnetSrvScanner& scanner) {
        scanner.m_network.port = responder.Port();
        scanner.m_network.bindPorts = {0};
        scanner.m_network.interfaceAddress = testsupport::Loopback();
    };
    QString title;
    // Plays the user while the unit list is shown. The responder answers only when polled, so the
    // wait has to poll it as well as process events; the script then picks the row and returns the
    // dialog's result to the code that opened it.
    services.m_dialogScript = [&](QDialog& shown) {
        title = shown.windowTitle();
        auto* list = shown.findChild<QListWidget*>("list2023");
        testsupport::ProcessEventsUntil([&] {
            responder.Poll();
            return list->count() == 1;
        });
        list->setCurrentRow(0);
        shown.accept();
        return shown.result();
    };
    Find<QPushButton>(dialog, "select2")->click();
    EXPECT_EQ(title, "360 Sonar Sources");
    // The accepted choice travels back from the list to the settings dialog, which fills in the
    // name and the MAC address of the unit.
    EXPECT_EQ(Find<QLineEdit>(dialog, "UnitEnetFV")->text(), "Round B");
    EXPECT_EQ(Find<QLineEdit>(dialog, "MacEnetFV")->text(), "00-11-22-33-44-02");
}

TEST_F(LiveDialogsTest, TheUnitListAsksForAChoiceAmongSeveral) {
    CEnetSrvScanner scanner;
    scanner.m_network.bindPorts = {0};
    scanner.m_network.port = 9; // nobody answers
    scanner.m_network.interfaceAddress = testsupport::Loopback();
    scanner.m_kind = CEnetSrvScanner::Gps;
    CEnetSrvScannerDialog dialog(scanner, services.m_prompts);
    EXPECT_EQ(dialog.windowTitle(), "GPS Sources");
    // Units as the replies would list them.
    scanner.m_unitNames = QStringList{"One", "Two"};
    // The three lists run in parallel, one entry per unit in each. With two units and no row
    // selected, accept has to ask and stay open.
    scanner.m_macs = QStringList{"a", "b"};
    scanner.m_ports = QStringList{"1", "2"};
    dialog.accept();
    EXPECT_EQ(services.m_prompts.Messages().back().text, "Please select a unit!");
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // Closing without a choice leaves both the selection and the socket at -1, so no unit is taken
    // and no descriptor is kept.
    dialog.reject();
    EXPECT_EQ(scanner.m_selected, -1);
    EXPECT_EQ(scanner.m_socket, -1);
}

TEST_F(LiveDialogsTest, TheMonitorShowsWhatTheReadersQueuedAndStopsWhenClosed) {
    CShowNMEA& monitor = set.m_showNmea;
    monitor.m_running = 1;
    CShowNmeaDialog dialog(monitor);
    EXPECT_EQ(dialog.windowTitle(), "NMEA");
    // Lines queued by the Add calls reach the lists through Refresh, each in the list of its own
    // channel and without the closing CR and LF.
    monitor.AddLineA("$GPGGA,1*00\r\n");
    monitor.AddLineB("$SDDPT,2*00\r\n");
    dialog.Refresh();
    auto* a = Find<QListWidget>(dialog, "list1049");
    auto* b = Find<QListWidget>(dialog, "list1051");
    ASSERT_EQ(a->count(), 1);
    EXPECT_EQ(a->item(0)->text(), "$GPGGA,1*00");
    EXPECT_EQ(b->item(0)->text(), "$SDDPT,2*00");
    // What the link dropped, counted by why, shows whether or not sentences arrive meanwhile.
    auto* dropped = Find<QLabel>(dialog, "droppedSentences");
    EXPECT_EQ(dropped->text(), "Sentences dropped: 0");
    // The reasons are counted separately and summed in the label: 1 for the full queue, 2 for
    // bytes, 1 for the checksum and 3 for cut sentences make 7.
    monitor.CountDropped(CShowNMEA::QueueFull);
    monitor.CountDropped(CShowNMEA::BadBytes);
    monitor.CountDropped(CShowNMEA::BadBytes);
    monitor.CountDropped(CShowNMEA::BadChecksum);
    monitor.CountDropped(CShowNMEA::CutShort);
    monitor.CountDropped(CShowNMEA::CutShort);
    monitor.CountDropped(CShowNMEA::CutShort);
    dialog.Refresh();
    EXPECT_EQ(dropped->text(), "Sentences dropped: 7 (bad checksum 1, bytes not allowed 2, cut "
                               "short 3, queue full 1)");
    // Depths that no fix could place are counted there too; a link that starts counts afresh.
    monitor.CountDepthsWithoutFix(7);
    // The depths get a line of their own and are not added to the sentence total, which stays at 7
    // and does not become 14.
    dialog.Refresh();
    EXPECT_EQ(dropped->text(), "Sentences dropped: 7 (bad checksum 1, bytes not allowed 2, cut "
                               "short 3, queue full 1)\nDepths not stored, no fix to place "
                               "them: 7");
    // One reset clears both kinds of count, so the depth line disappears again along with the
    // breakdown by reason.
    monitor.ResetDropped();
    dialog.Refresh();
    EXPECT_EQ(dropped->text(), "Sentences dropped: 0");
    // The button clears m_running, the flag that was set before the dialog was built. After
    // another press and closing the dialog it must still be 0.
    Find<QPushButton>(dialog, "button1053")->click();
    EXPECT_EQ(monitor.m_running.load(), 0);
    Find<QPushButton>(dialog, "button1053")->click();
    dialog.reject();
    EXPECT_EQ(monitor.m_running.load(), 0);
}
