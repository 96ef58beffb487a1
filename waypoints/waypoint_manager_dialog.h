// "Waypoint Manager": the thin dialog over the store's manager rules (CWaypoints). Each control
// event reads the fields back into the store, runs the store's handler and shows the store's
// members again; a handler that ends the dialog (Map here, OK, the close box) closes it.
#pragma once

#include <QDialog>

class CWaypoints;
class WaypointManagerHost;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class IconPaletteWidget;

class CWaypointManagerDialog : public QDialog {
public:
    CWaypointManagerDialog(CWaypoints& store, WaypointManagerHost& host, int dotsPerInch,
                           QWidget* parent = nullptr);
    ~CWaypointManagerDialog() override;

    //! Store into the controls (false) or the edit fields into the store (true).
    void DoDataExchange(bool save);
    //! Runs a store handler between a read-back and a refresh.
    void Call(void (*handler)(CWaypoints&));

    QTreeWidget* List() const { return m_list; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillListControl();
    void OnListSelection();

    CWaypoints& m_store;
    WaypointManagerHost& m_host;
    bool m_filling = false;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_lat = nullptr;
    QLineEdit* m_lon = nullptr;
    QLineEdit* m_depth = nullptr;
    QLabel* m_unit = nullptr;
    QComboBox* m_style = nullptr;
    QTreeWidget* m_list = nullptr;
    QButtonGroup* m_references = nullptr;
    QRadioButton* m_refRadios[3] = {};
    QButtonGroup* m_iconSets = nullptr;
    IconPaletteWidget* m_palette = nullptr;
};

//! The runner the program injects into the store: the dialog through the host's RunDialog.
void RunWaypointManagerDialog(CWaypoints& store, WaypointManagerHost& host);
