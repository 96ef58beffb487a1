// "NMEA": the raw-sentence monitor's window over CShowNMEA. A short timer drains what the
// readers queued into the two lists; "Start/Stop" toggles the monitor and closing stops it.
#pragma once

#include <QDialog>

class CShowNMEA;
class QListWidget;
class QTimer;

class CShowNmeaDialog : public QDialog {
public:
    static constexpr int kDrainMs = 50;

    explicit CShowNmeaDialog(CShowNMEA& monitor, QWidget* parent = nullptr);
    //! Moves the queued sentences into the lists now (the timer calls it).
    void Refresh();
    void done(int result) override;

private:
    CShowNMEA& m_monitor;
    QListWidget* m_lists[2] = {};
    QTimer* m_timer = nullptr;
};
