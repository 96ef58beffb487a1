/*
 * Builds the form for the serial and Ethernet sources and carries values between its widgets and
 * the settings object. The constructor creates the widgets, lists the ports and then loads the
 * settings through DoDataExchange; accept writes them back through the same method, so cancelling
 * leaves the object as it was. Clicks in between only change widgets and the dialog's own FV/360
 * choice, show notices or fill in a scanned unit. The dialog does not touch the serial link, so
 * running readers need RefreshReaderConfig after OK.
 */
#include "acquire/nmea_com_set_dialog.h"

#include "app/settings_dialog.h"

#include "acquire/enet_srv_scanner.h"
#include "acquire/enet_srv_scanner_dialog.h"
#include "acquire/nmea_com_set.h"
#include "platform/prompts.h"
#include "platform/serial_port.h"
#include "platform/ui_text.h"
#include "view/view_services.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Ties a check box's object name and label to the setting it edits, so loops can create, load and
// save the boxes.
struct FlagControl {
    const char* key;
    const char* text;
    int CNMEAComSet::*member;
};

// The row number is also the index into m_flags. Rows 0 to 5 are the plain options, and 6 to 8 the
// Ethernet sources in the order of their grid rows. The labels are only marked for translation
// here; uilang::Text looks them up when the boxes are made. The loops stop before the closing null
// row, which has no member to point at.
const FlagControl kFlags[10] = {
    {"AutoConnect", QT_TRANSLATE_NOOP("uilang", "Automatic connection"),
     &CNMEAComSet::m_autoConnect},
    {"IgnoreChecksum", QT_TRANSLATE_NOOP("uilang", "Ignore NMEA checksum"),
     &CNMEAComSet::m_ignoreChecksum},
    {"CourseSmoothing", QT_TRANSLATE_NOOP("uilang", "Track smoothing"),
     &CNMEAComSet::m_courseSmoothing},
    {"CourseVector", QT_TRANSLATE_NOOP("uilang", "Course vector"), &CNMEAComSet::m_courseVector},
    {"UseTrueHeading", QT_TRANSLATE_NOOP("uilang", "Use heading sensor (HDG,HDM or HDT)"),
     &CNMEAComSet::m_useTrueHeading},
    {"QVEnetDovrel", QT_TRANSLATE_NOOP("uilang", "Dovrel model"), &CNMEAComSet::m_enetDovrel},
    {"QVEnetGPS", "GPS", &CNMEAComSet::m_enetGps},        // notr
    {"QVEnet2D", "Sonar 2D", &CNMEAComSet::m_enet2D},     // notr
    {"QVEnetFV", "Sonar FV/360", &CNMEAComSet::m_enetFV}, // notr
    {nullptr, nullptr, nullptr},
};
// Positions in kFlags: a row inserted before them must shift these numbers and the 6 used in the
// constructor.
enum { kEnetGps = 6, kEnet2D = 7 };

QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true); // a device path may be typed in
    combo->addItems(items);
    return combo;
}

// A text that is not in the list goes into the edit field instead, so an unlisted baud rate such
// as 14400 is still shown.
void SetText(QComboBox* combo, const QString& text) {
    const int at = combo->findText(text);
    if (at >= 0)
        combo->setCurrentIndex(at);
    else
        combo->setEditText(text);
}

//! Shows a port name; one the list lacks (a stored port that is not plugged in, such as "COM1")
//! is added to the top of the list, so that it stays choosable.
void SetPort(QComboBox* combo, const QString& name) {
    // An empty name is not inserted, so a missing setting adds no blank entry. The insertion comes
    // first so that SetText then finds and selects the name.
    if (!name.isEmpty() && combo->findText(name) < 0) combo->insertItem(0, name);
    SetText(combo, name);
}

} // namespace

// Both references are kept and used until the dialog closes, so the settings object and the
// services must outlive it. The widgets belong to their Qt parents and need no deletion here.
CNmeaComSetDialog::CNmeaComSetDialog(CNMEAComSet& set, ViewServices& services, QWidget* parent)
    : QDialog(parent), m_set(set), m_services(services) {
    setWindowTitle(uilang::Text("NMEA/Ethernet Settings"));
    auto* column = new QVBoxLayout(this);

    // Suggestions only: the baud boxes stay editable, and OpenPorts reads the number from the
    // text.
    const QStringList bauds = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
    auto* serial = new QGroupBox(QStringLiteral("NMEA 0183"), this); // notr
    auto* grid = new QGridLayout(serial);
    m_portA = Combo(serial, "PortA", {});
    m_baudA = Combo(serial, "BaudA", bauds);
    m_portB = Combo(serial, "PortB", {});
    m_baudB = Combo(serial, "BaudB", bauds);
    grid->addWidget(new QLabel(uilang::Text("Channel A"), serial), 0, 0);
    grid->addWidget(m_portA, 0, 1);
    grid->addWidget(m_baudA, 0, 2);
    grid->addWidget(new QLabel(uilang::Text("Channel B"), serial), 1, 0);
    grid->addWidget(m_portB, 1, 1);
    grid->addWidget(m_baudB, 1, 2);
    m_comMode = new QButtonGroup(this);
    const char* const modes[3] = {QT_TRANSLATE_NOOP("uilang", "1 Ch"),
                                  QT_TRANSLATE_NOOP("uilang", "2 Ch"),
                                  QT_TRANSLATE_NOOP("uilang", "0 Ch (NMEA Off)")};
    // Each button's id is the ComMode value itself: 0 for one channel, 1 for two, 2 for off.
    // Reordering the labels would change the meaning of stored settings.
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(uilang::Text(modes[i]), serial);
        radio->setObjectName(QStringLiteral("ComMode%1").arg(i));
        m_comMode->addButton(radio, i);
        grid->addWidget(radio, 2, i);
    }
    // This signal comes from user clicks, not from setChecked, so DoDataExchange has to apply the
    // mode itself after loading.
    connect(m_comMode, &QButtonGroup::idClicked, this, [this](int id) { ApplyChannelMode(id); });
    m_gpsSent = Combo(serial, "GPSSent", {"INGGA", "INRMC", "INGLL"});
    m_sounderSent = Combo(serial, "SounderSent", {"INDBT", "INDPT", "INGGA"});
    // Combo makes every box editable; these two are limited to the listed identifiers again.
    m_gpsSent->setEditable(false);
    m_sounderSent->setEditable(false);
    grid->addWidget(new QLabel(QStringLiteral("GPS"), serial), 3, 0); // notr
    grid->addWidget(m_gpsSent, 3, 1);
    grid->addWidget(new QLabel(uilang::Text("Sounder"), serial), 4, 0);
    grid->addWidget(m_sounderSent, 4, 1);
    auto* myPorts = new QPushButton(uilang::Text("My ports..."), serial);
    myPorts->setObjectName(QStringLiteral("myPorts"));
    connect(myPorts, &QPushButton::clicked, this, [this] { ShowMyPorts(); });
    grid->addWidget(myPorts, 4, 2);
    column->addWidget(serial);

    auto* options = new QVBoxLayout;
    for (int i = 0; i < 6; ++i) {
        m_flags[i] = new QCheckBox(uilang::Text(kFlags[i].text), this);
        m_flags[i]->setObjectName(QLatin1String(kFlags[i].key));
        options->addWidget(m_flags[i]);
    }
    column->addLayout(options);

    auto* enet = new QGroupBox(QStringLiteral("Ethernet"), this); // notr
    auto* egrid = new QGridLayout(enet);
    const char* const unitKeys[3] = {"UnitEnetGps", "UnitEnet2D", "UnitEnetFV"};
    const char* const macKeys[3] = {"MacEnetGps", "MacEnet2D", "MacEnetFV"};
    // Row s ties together the flag at 6 + s, the unit, the address and the Select button: 0 is
    // GPS, 1 is Sonar 2D, 2 is FV/360. The click handler captures s by value because the loop
    // variable is gone by then.
    for (int s = 0; s < 3; ++s) {
        m_flags[6 + s] = new QCheckBox(uilang::Text(kFlags[6 + s].text), enet);
        m_flags[6 + s]->setObjectName(QLatin1String(kFlags[6 + s].key));
        m_units[s] = new QLineEdit(enet);
        m_units[s]->setObjectName(QLatin1String(unitKeys[s]));
        m_macs[s] = new QLineEdit(enet);
        m_macs[s]->setObjectName(QLatin1String(macKeys[s]));
        auto* select = new QPushButton(uilang::Text("Select"), enet);
        select->setObjectName(QStringLiteral("select%1").arg(s));
        connect(select, &QPushButton::clicked, this, [this, s] { SelectUnit(s); });
        egrid->addWidget(m_flags[6 + s], s, 0);
        egrid->addWidget(m_units[s], s, 1);
        egrid->addWidget(m_macs[s], s, 2);
        egrid->addWidget(select, s, 3);
    }
    m_fv360 = new QButtonGroup(this);
    auto* fv = new QRadioButton(QStringLiteral("FV"), enet); // notr
    fv->setObjectName(QStringLiteral("FV360Sel0"));
    auto* r360 = new QRadioButton(QStringLiteral("360"), enet); // notr
    r360->setObjectName(QStringLiteral("FV360Sel1"));
    // The ids equal the stored values of m_fv360Sel.
    m_fv360->addButton(fv, 0);
    m_fv360->addButton(r360, 1);
    egrid->addWidget(fv, 3, 0);
    egrid->addWidget(r360, 3, 1);
    column->addWidget(enet);

    // Uses clicked rather than toggled, so the notice appears when the user ticks the box and not
    // when stored settings are loaded.
    connect(m_flags[kEnetGps], &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            m_services.GetPrompts().MessageBox(uilang::Text(
                "Connecting to Ethernet GPS data will\r\ndisable GPS data on NMEA 0183."));
        m_gpsSent->setEnabled(!on);
    });
    connect(m_flags[kEnet2D], &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            m_services.GetPrompts().MessageBox(uilang::Text(
                "Connecting to Ethernet Sonar data will\r\ndisable depth data on NMEA 0183."));
        m_sounderSent->setEnabled(!on);
    });
    connect(m_fv360, &QButtonGroup::idClicked, this, [this](int id) {
        // Clicking the button already chosen also sends the signal; comparing with the remembered
        // choice limits the notice to real changes.
        if (id == m_fvChoice) return;
        m_services.GetPrompts().MessageBox(
            uilang::Text("If you change data type you must reselect the source unit."));
        m_fvChoice = id;
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Qt's own button texts are not translated: the interface language names them.
    buttons->button(QDialogButtonBox::Ok)->setText(uilang::Text("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(uilang::Text("Cancel"));
    // accept is virtual, so naming the base class's slot still runs this dialog's own accept,
    // which saves the fields.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    settingsdialog::ScrollAllButLast(column); // scrolled on a low screen
    // The ports are listed before the settings are loaded, so a stored name can be selected if
    // present and is added only if it is missing.
    ListPorts("/dev", m_sysClassTty);
    DoDataExchange(false);
}

void CNmeaComSetDialog::ListPorts(const std::string& devFolder, const std::string& sysClassTty) {
    QStringList devices;
    for (const std::string& name : platform::SerialDeviceNames(devFolder, sysClassTty))
        devices << QString::fromStdString(name);
    for (QComboBox* combo : {m_portA, m_portB}) {
        // Remembered before clear() empties the box. A name typed by hand or no longer plugged in
        // is then put back at the top by SetPort, so listing again loses no choice.
        const QString shown = combo->currentText();
        combo->clear();
        combo->addItems(devices);
        SetPort(combo, shown);
    }
}

// Mode 0 enables channel A, mode 1 both, and mode 2 neither. Disabled boxes keep their text and
// are still saved, so a later change of mode finds the old ports again.
void CNmeaComSetDialog::ApplyChannelMode(int mode) {
    m_portA->setEnabled(mode == 0 || mode == 1);
    m_baudA->setEnabled(mode == 0 || mode == 1);
    m_portB->setEnabled(mode == 1);
    m_baudB->setEnabled(mode == 1);
}

void CNmeaComSetDialog::DoDataExchange(bool save) {
    // This array and the one of combo boxes are paired by index, so their order must stay the
    // same.
    QString* texts[6] = {&m_set.m_portA, &m_set.m_baudA,   &m_set.m_portB,
                         &m_set.m_baudB, &m_set.m_gpsSent, &m_set.m_sounderSent};
    QComboBox* combos[6] = {m_portA, m_baudA, m_portB, m_baudB, m_gpsSent, m_sounderSent};
    QString* units[3] = {&m_set.m_unitEnetGps, &m_set.m_unitEnet2D, &m_set.m_unitEnetFV};
    QString* macs[3] = {&m_set.m_macEnetGps, &m_set.m_macEnet2D, &m_set.m_macEnetFV};
    if (save) {
        // Trimmed, since a blank typed around a device path would become part of the name to open.
        for (int i = 0; i < 6; ++i) *texts[i] = combos[i]->currentText().trimmed();
        // checkedId() is -1 when no button is checked; that is saved as mode 0.
        m_set.m_comMode = std::max(0, m_comMode->checkedId());
        for (int i = 0; i < 9; ++i) m_set.*kFlags[i].member = m_flags[i]->isChecked() ? 1 : 0;
        // Unit names are stored exactly as entered, while blanks around the address are cut off.
        for (int s = 0; s < 3; ++s) {
            *units[s] = m_units[s]->text();
            *macs[s] = m_macs[s]->text().trimmed();
        }
        m_set.m_fv360Sel = m_fvChoice;
        return;
    }
    // Indexes 0 and 2 are the ports, which may have to be added to their list; the others are only
    // selected or shown.
    for (int i = 0; i < 6; ++i) (i == 0 || i == 2 ? SetPort : SetText)(combos[i], *texts[i]);
    // button() gives null for a mode outside 0 to 2, and then no button is checked.
    if (auto* b = m_comMode->button(m_set.m_comMode)) b->setChecked(true);
    // Only the value 1 counts as on; a stored 2 would show as unchecked and be saved as 0.
    for (int i = 0; i < 9; ++i) m_flags[i]->setChecked(m_set.*kFlags[i].member == 1);
    for (int s = 0; s < 3; ++s) {
        m_units[s]->setText(*units[s]);
        m_macs[s]->setText(*macs[s]);
    }
    // Reduced to 0 or 1, so the button looked up next always exists.
    m_fvChoice = m_set.m_fv360Sel == 1 ? 1 : 0;
    m_fv360->button(m_fvChoice)->setChecked(true);
    // Checking boxes and buttons from code does not run the click handlers, so the enabled states
    // that depend on them are set here.
    ApplyChannelMode(m_set.m_comMode);
    m_gpsSent->setEnabled(m_set.m_enetGps != 1);
    m_sounderSent->setEnabled(m_set.m_enet2D != 1);
}

void CNmeaComSetDialog::accept() {
    // Saved before the base class closes the dialog, so whoever sees the accepted result finds the
    // new values in place.
    DoDataExchange(true);
    QDialog::accept();
}

// Lets the user pick a scanned unit for one Ethernet row. The result goes into the edit fields
// only, so it reaches the settings with OK and is lost with Cancel.
void CNmeaComSetDialog::SelectUnit(int source) {
    // Declared before the dialog that works on it, so it outlives that dialog and still holds the
    // selection afterwards.
    CEnetSrvScanner scanner;
    // Row 2 follows the FV/360 button as it stands now, not the stored setting.
    scanner.m_kind = source == 0       ? CEnetSrvScanner::Gps
                     : source == 1     ? CEnetSrvScanner::Sonar2D
                     : m_fvChoice == 1 ? CEnetSrvScanner::Sonar360
                                       : CEnetSrvScanner::SonarFV;
    // Runs after the kind is set and before the scan dialog is made, so the hook sees the chosen
    // kind and can still adjust the scanner.
    if (m_configureScanner) m_configureScanner(scanner);
    CEnetSrvScannerDialog dialog(scanner, m_services.GetPrompts(), this);
    if (m_services.RunDialog(dialog) != QDialog::Accepted) return;
    const int at = scanner.m_selected;
    // Accepting without a selection leaves both fields alone. Only the name list's length is
    // tested, so the address list must run parallel to it.
    if (at < 0 || at >= scanner.m_unitNames.size()) return;
    m_units[source]->setText(scanner.m_unitNames[at]);
    m_macs[source]->setText(scanner.m_macs[at]);
}

void CNmeaComSetDialog::ShowMyPorts() {
    QString text;
    // Reads the same folder as the port lists, so both look at the same devices. A failed read
    // gets its own message instead of an empty list.
    if (CNMEAComSet::MyPortsText(&text, m_sysClassTty))
        m_services.GetPrompts().MessageBox(text, uilang::Text("Available COM ports"));
    else
        m_services.GetPrompts().MessageBox(uilang::Text("Sorry, could not access port info"));
}
