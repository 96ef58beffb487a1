// "NMEA": the raw-sentence monitor's window over CShowNMEA. A short timer drains what the
// readers queued into the two lists and shows how many sentences the link dropped (a wrong
// checksum, a byte no sentence may hold, a full queue); "Start/Stop" toggles the monitor and
// closing stops it.
#pragma once

#include <QDialog>

class CShowNMEA;
class QLabel;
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
    QLabel* m_dropped = nullptr; //!< the sentences the link dropped, by why
    QTimer* m_timer = nullptr;
};
