// Watches for chart cards and recordings on removable volumes. A volume seam lists the mounted
// removable volumes; the watch polls it every 2 s on the user-interface thread and posts a
// notification (event code, ticket) to the window it was started with for each volume that
// appeared or vanished. The window hands the notification back to OnShellNotify, which takes
// the volume's root by its ticket and tells the main frame, by posting the on/off message, that
// a card (CCardMonitor) or a drive with recordings (CRecordMonitor) came or went.
//
// A volume's root stands for a drive letter: "<root>/Brevantix/mvgrddef.bin" marks a card and
// "<root>/Brevantix" is its chart folder. Paths are compared exactly.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <memory>

class QTimer;

//! Event codes of a notification (the message's wParam).
enum : intptr_t {
    SHCNE_MEDIAINSERTED = 0x20,
    SHCNE_MEDIAREMOVED = 0x40,
    SHCNE_DRIVEREMOVED = 0x80,
    SHCNE_DRIVEADD = 0x100,
};

namespace cardwatch {

//! The mounted removable volumes.
class VolumeSource {
public:
    virtual ~VolumeSource() = default;
    //! Their mount roots, in a stable order.
    virtual QStringList RemovableRoots() const = 0;
};

//! The system's volumes: mounted file systems whose block device reports itself removable
//! ("/sys/block/<disk>/removable" is 1).
class SystemVolumes : public VolumeSource {
public:
    QStringList RemovableRoots() const override;
};

constexpr int kPollMs = 2000;
constexpr int kWatchFailed = -1; //!< StartWatch's E_FAIL
//! Events a monitor passes over.
constexpr intptr_t kIgnoredEvents = 0x0C05C000;

//! The marker file, chart folder and relative folders the monitors look for on a volume.
inline QString CardMarker(const QString& root) {
    return root + "/Brevantix/mvgrddef.bin";
}
inline QString CardFolder(const QString& root) {
    return root + "/Brevantix";
}

} // namespace cardwatch

//! The notification entry both monitors register: the poll, the window and the pending
//! notifications.
class CShellWatch {
public:
    CShellWatch();
    virtual ~CShellWatch();
    CShellWatch(const CShellWatch&) = delete;
    CShellWatch& operator=(const CShellWatch&) = delete;

    //! Drops a previous watch and posts `message` to `window` for every volume change from
    //! now on. 0 on success; cardwatch::kWatchFailed without a window, message or volume seam.
    int StartWatch(QObject* window, int message);
    void StopWatch();
    //! One step of the watch (the timer's): compares the volumes with the last step's.
    void Poll();

    //! The volume seam; null leaves the monitor blind.
    std::shared_ptr<cardwatch::VolumeSource> m_volumes;
    unsigned long m_notifyId = 0; //!< the registration, 0 when not watching

protected:
    //! Takes the notification's root; false for an unknown ticket or an ignored event.
    bool TakeNotification(intptr_t wParam, intptr_t lParam, QString* root);
    QPointer<QObject> m_window;

private:
    int m_message = 0;
    std::unique_ptr<QTimer> m_timer;
    QStringList m_known;
    std::map<intptr_t, QString> m_pending;
    intptr_t m_nextTicket = 1;
};

class CCardMonitor : public CShellWatch {
public:
    QString m_cardPath; //!< "<root>/Brevantix" of the card, or empty
    int m_cardFound = 0;

    //! The first removable volume, in the seam's order, holding the marker file.
    int FindCard();
    //! Inserted: a card when none is known posts UWM_KVR_SDMONITOR_ONOFF 3; removed: the
    //! known card's volume posts 2.
    void OnShellNotify(intptr_t wParam, intptr_t lParam);
};

class CRecordMonitor : public CShellWatch {
public:
    int m_mounted = 0;
    QString m_driveRoot; //!< root of the accepted volume, or empty
    int m_hasRecords = 0;
    int m_hasRec = 0;
    int m_hasRecord = 0;
    int m_hasDataFolder = 0;
    int m_scanRec = 0;
    int m_scanRecord = 0;
    int m_scanData = 0;

    //! Accepts a volume with a recordings folder, or with the live chart-card data folder on a
    //! card.
    int Scan(const QString& root);
    //! Inserted and accepted posts UWM_KVR_SDMONITOR_REC_ONOFF 3; the mounted volume removed
    //! posts 2.
    void OnShellNotify(intptr_t wParam, intptr_t lParam);
};
