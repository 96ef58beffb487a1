/*
 * Detects cards and recording drives by comparing successive lists of removable volumes.
 * StartWatch takes the first list as its baseline, and Poll then stores each changed root under a
 * ticket and posts that ticket to the window. The window passes the message to OnShellNotify,
 * which redeems the ticket, updates the monitor's state and posts an on/off message. Volumes
 * present at the start raise no notification, so FindCard and Scan can be called directly for
 * those. The record list at the end gathers files from the folders Scan accepted.
 */
#include "layers/card_monitor.h"
#include "layers/record_list.h"

#include "acquire/sa_dir_read.h"
#include "app/registered_messages.h"
#include "platform/folders.h"
#include "platform/messages.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTimer>

namespace cardwatch {

namespace {

// The removable flag of the disk a block device belongs to (a partition's is its disk's).
bool DeviceIsRemovable(const QString& device) {
    // Sources that are not device nodes, such as tmpfs or network shares, count as not removable.
    if (!device.startsWith(QLatin1String("/dev/"))) return false;
    const QString name = QFileInfo(device).fileName();
    QString flag = QStringLiteral("/sys/block/") + name + QStringLiteral("/removable");
    if (!QFileInfo::exists(flag)) {
        // A partition has no entry of its own in /sys/block. For sda1 the class link resolves to a
        // path ending in block/sda/sda1, whose parent directory is the disk and holds the flag.
        const QString node =
            QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
        if (node.isEmpty()) return false;
        flag = QFileInfo(node).path() + QStringLiteral("/removable");
    }
    QFile file(flag);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // One byte is enough, as the file holds a digit and a newline.
    return file.read(1) == "1";
}

} // namespace

QStringList SystemVolumes::RemovableRoots() const {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady()) continue;
        if (DeviceIsRemovable(QString::fromLocal8Bit(volume.device())))
            roots.append(volume.rootPath());
    }
    return roots;
}

} // namespace cardwatch

// --- The watch --------------------------------------------------------------------------------

CShellWatch::CShellWatch() : m_volumes(std::make_shared<cardwatch::SystemVolumes>()) {}

CShellWatch::~CShellWatch() = default;

int CShellWatch::StartWatch(QObject* window, int message) {
    StopWatch();
    // StopWatch leaves m_pending alone, so old tickets are dropped here. m_nextTicket keeps
    // counting, so a late message from the former watch can't match a new ticket.
    m_pending.clear();
    if (!window || message == 0 || !m_volumes) return cardwatch::kWatchFailed;
    m_window = window;
    m_message = message;
    // Taken before the timer starts, so the first Poll reports changes since this moment.
    m_known = m_volumes->RemovableRoots();
    m_timer = std::make_unique<QTimer>();
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { Poll(); });
    m_timer->start(cardwatch::kPollMs);
    // Shared by all monitors and incremented before use, so an id is never the 0 that means not
    // watching at first registration.
    static unsigned long registrations = 0;
    m_notifyId = ++registrations;
    return 0;
}

void CShellWatch::StopWatch() {
    m_timer.reset();
    m_window = nullptr;
    m_message = 0;
    m_known.clear();
    m_notifyId = 0;
}

void CShellWatch::Poll() {
    if (m_notifyId == 0 || !m_volumes) return;
    const QStringList now = m_volumes->RemovableRoots();
    // A message carries two integers, so the root waits in m_pending and its ticket travels
    // instead.
    const auto post = [this](intptr_t event, const QString& root) {
        const intptr_t ticket = m_nextTicket++;
        m_pending[ticket] = root;
        platform::PostMessage(m_window, m_message, event, ticket);
    };
    // With A and B known and B and C present now, this posts A removed, then C inserted. Handled
    // in that order, CCardMonitor forgets the old card before it is offered the new one. A volume
    // that leaves and returns at the same root between two polls goes unnoticed.
    for (const QString& root : m_known)
        if (!now.contains(root)) post(SHCNE_MEDIAREMOVED, root);
    for (const QString& root : now)
        if (!m_known.contains(root)) post(SHCNE_MEDIAINSERTED, root);
    m_known = now;
}

bool CShellWatch::TakeNotification(intptr_t wParam, intptr_t lParam, QString* root) {
    const auto it = m_pending.find(lParam);
    if (it == m_pending.end()) return false;
    *root = it->second;
    // A ticket is good for one use, even when the event turns out to be an ignored one.
    m_pending.erase(it);
    return (wParam & cardwatch::kIgnoredEvents) == 0;
}

namespace {

bool IsInsertion(intptr_t event) {
    return event == SHCNE_MEDIAINSERTED || event == SHCNE_DRIVEADD;
}
bool IsRemoval(intptr_t event) {
    return event == SHCNE_MEDIAREMOVED || event == SHCNE_DRIVEREMOVED;
}

} // namespace

// --- Chart cards ------------------------------------------------------------------------------

int CCardMonitor::FindCard() {
    if (!m_volumes) return 0;
    // Without a match, m_cardPath and m_cardFound keep their earlier values. No message is posted
    // either way.
    for (const QString& root : m_volumes->RemovableRoots()) {
        if (QFileInfo::exists(cardwatch::CardMarker(root))) {
            m_cardPath = cardwatch::CardFolder(root);
            m_cardFound = 1;
            return 1;
        }
    }
    return 0;
}

void CCardMonitor::OnShellNotify(intptr_t wParam, intptr_t lParam) {
    QString root;
    if (!TakeNotification(wParam, lParam, &root)) return;
    if (IsInsertion(wParam) && !m_cardFound) {
        if (!QFileInfo::exists(cardwatch::CardMarker(root))) return;
        m_cardPath = cardwatch::CardFolder(root);
        m_cardFound = 1;
        platform::PostMessage(m_window, UWM_KVR_SDMONITOR_ONOFF, 3, 0);
    } else if (IsRemoval(wParam) && m_cardFound && m_cardPath == cardwatch::CardFolder(root)) {
        // The removed volume can't be asked for its marker any more, so the match rests on the
        // remembered folder.
        m_cardPath.clear();
        m_cardFound = 0;
        platform::PostMessage(m_window, UWM_KVR_SDMONITOR_ONOFF, 2, 0);
    }
}

// --- Recordings -------------------------------------------------------------------------------

int CRecordMonitor::Scan(const QString& root) {
    const auto listFolders = [&root] {
        CSADirRead reader;
        reader.ScanFolders(root, true);
        return reader.Folders();
    };
    const QStringList folders = listFolders();
    // Gives 1 if any of the names is present in exactly that spelling.
    const auto has = [&folders, &root](std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (folders.contains(root + QLatin1Char('/') + QLatin1String(name))) return 1;
        return 0;
    };
    m_scanRec = has({"Rec"});
    m_scanRecord = has({"Record", "record", "RECORD"});
    const int records = m_scanRec || m_scanRecord;
    m_scanData = 0;
    // An mvdata folder counts only on a volume that also carries the card marker.
    if (QFileInfo::exists(cardwatch::CardMarker(root))) m_scanData = has({"mvdata", "MVDATA"});
    // On refusal the m_scan fields show this volume, while m_driveRoot and the m_has fields still
    // describe the last accepted one.
    if (!records && !m_scanData) return 0;
    m_hasRecords = records;
    m_hasRec = m_scanRec;
    m_hasRecord = m_scanRecord;
    m_hasDataFolder = m_scanData;
    m_driveRoot = root;
    return 1;
}

void CRecordMonitor::OnShellNotify(intptr_t wParam, intptr_t lParam) {
    QString root;
    if (!TakeNotification(wParam, lParam, &root)) return;
    if (IsInsertion(wParam)) {
        if (!Scan(root)) return;
        // A newly accepted volume replaces one still mounted; removing the earlier one then no
        // longer matches m_driveRoot.
        m_mounted = 1;
        platform::PostMessage(m_window, UWM_KVR_SDMONITOR_REC_ONOFF, 3, 0);
    } else if (IsRemoval(wParam) && m_mounted && m_driveRoot == root) {
        m_driveRoot.clear();
        m_mounted = 0;
        platform::PostMessage(m_window, UWM_KVR_SDMONITOR_REC_ONOFF, 2, 0);
    }
}

void CRecordList::Refresh() {
    m_files.clear();
    if (m_driveRoot.isEmpty()) return;
    // The folders are looked up by name again because the flags don't record which spelling Scan
    // matched.
    if (m_hasRec)
        AddFiles(platform::FindFileNoCase(m_driveRoot, QStringLiteral("Rec")),
                 QStringLiteral("*.dat"));
    if (m_hasRecord)
        AddFiles(platform::FindFileNoCase(m_driveRoot, QStringLiteral("RECORD")),
                 QStringLiteral("*.dat"));
    if (m_hasDataFolder)
        AddFiles(platform::FindFileNoCase(m_driveRoot, QStringLiteral("mvdata")),
                 QStringLiteral("*.mvu"));
}

void CRecordList::AddFiles(const QString& folder, const QString& mask) {
    // An empty path means the folder wasn't found, and it adds no files.
    if (folder.isEmpty()) return;
    CSADirRead reader;
    reader.ScanFolders(folder, false);
    reader.CollectFiles(mask, true, false);
    for (const CSAFileEntry& file : reader.Files()) m_files.append(file.path);
}
