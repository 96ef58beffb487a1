// Watches for chart cards: removable media mounted or unmounted under the desktop's mount
// folders. The watch posts the shell-notification message it was started with to its window;
// the window hands the notice back to OnShellNotify, which tells the main frame whether a card
// came or went. CCardMonitor reports the card itself, CRecordMonitor the card's recordings.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class QFileSystemWatcher;

//! Event codes of a shell notification (the message's wParam).
enum : intptr_t {
    SHCNE_MEDIAINSERTED = 0x20,
    SHCNE_MEDIAREMOVED = 0x40,
    SHCNE_DRIVEREMOVED = 0x80,
    SHCNE_DRIVEADD = 0x100,
};

class CShellMonitor {
public:
    //! onOffMessage: what OnShellNotify posts to the window (3 card inserted, 2 removed).
    explicit CShellMonitor(const int& onOffMessage);
    virtual ~CShellMonitor();
    CShellMonitor(const CShellMonitor&) = delete;
    CShellMonitor& operator=(const CShellMonitor&) = delete;

    //! Posts `message` (event code, 0) to `window` whenever media are mounted or unmounted.
    //! Any earlier watch is dropped first. 0 on success, 1 without a window or message.
    int StartWatch(QObject* window, int message);
    //! Drops the watch.
    void StopWatch();
    bool IsWatching() const { return m_watcher != nullptr; }
    //! Decodes a notification and posts the on/off message with 3 (inserted) or 2 (removed)
    //! to the watch's window; other events are ignored.
    void OnShellNotify(intptr_t wParam, intptr_t lParam);

    //! The folders under which media are mounted; tests point them elsewhere.
    QStringList m_mountRoots;

private:
    void Rescan();

    const int& m_onOffMessage;
    QPointer<QObject> m_window;
    int m_message = 0;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
    QSet<QString> m_mounted;
};

class CCardMonitor : public CShellMonitor {
public:
    CCardMonitor();
};

class CRecordMonitor : public CShellMonitor {
public:
    CRecordMonitor();
};
