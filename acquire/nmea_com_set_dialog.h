// "NMEA/Ethernet Settings": the thin dialog over CNMEAComSet. Controls are named after their
// profile keys. The port and baud combos follow the channel mode, the sentence combos the
// Ethernet sources; the port lists offer the serial devices present, "Select" opens the unit
// list of the discovery and "My ports..." lists the serial ports present.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class CEnetSrvScanner;
class CNMEAComSet;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class ViewServices;

class CNmeaComSetDialog : public QDialog {
public:
    CNmeaComSetDialog(CNMEAComSet& set, ViewServices& services, QWidget* parent = nullptr);

    //! Members into the controls (false), or the controls into the members (true).
    void DoDataExchange(bool save);
    void accept() override;

    //! Prepares each scanner a "Select" button creates (tests point it at a fake unit).
    std::function<void(CEnetSrvScanner&)> m_configureScanner;
    //! Where "My ports..." looks for serial ports.
    std::string m_sysClassTty = "/sys/class/tty";
    //! Fills the port lists with the serial devices present (`devFolder`, with `sysClassTty`
    //! telling which on-board ports are there), keeping the names shown; the dialog does it
    //! with the machine's folders when it opens.
    void ListPorts(const std::string& devFolder, const std::string& sysClassTty);

private:
    void ApplyChannelMode(int mode);
    void SelectUnit(int source);
    void ShowMyPorts();

    CNMEAComSet& m_set;
    ViewServices& m_services;
    int m_fvChoice = 0; //!< the FV/360 choice while the dialog is open
    QComboBox* m_portA = nullptr;
    QComboBox* m_baudA = nullptr;
    QComboBox* m_portB = nullptr;
    QComboBox* m_baudB = nullptr;
    QComboBox* m_gpsSent = nullptr;
    QComboBox* m_sounderSent = nullptr;
    QButtonGroup* m_comMode = nullptr;
    QButtonGroup* m_fv360 = nullptr;
    QCheckBox* m_flags[10] = {};
    QLineEdit* m_units[3] = {};
    QLineEdit* m_macs[3] = {};
};
