#include "layers/card_monitor.h"

#include "app/registered_messages.h"
#include "platform/messages.h"

#include <QDir>
#include <QFileSystemWatcher>

namespace {

QStringList DefaultMountRoots() {
    const QString user = qEnvironmentVariable("USER");
    QStringList roots;
    if (!user.isEmpty()) {
        roots << QStringLiteral("/media/") + user << QStringLiteral("/run/media/") + user;
    }
    roots << QStringLiteral("/media");
    return roots;
}

QSet<QString> MountedNow(const QStringList& roots) {
    QSet<QString> found;
    for (const QString& root : roots) {
        const QDir dir(root);
        if (!dir.exists()) continue;
        for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            found.insert(dir.filePath(name));
    }
    return found;
}

} // namespace

CShellMonitor::CShellMonitor(const int& onOffMessage)
    : m_mountRoots(DefaultMountRoots()), m_onOffMessage(onOffMessage) {}

CShellMonitor::~CShellMonitor() = default;

int CShellMonitor::StartWatch(QObject* window, int message) {
    StopWatch();
    if (!window || message == 0) return 1;
    m_window = window;
    m_message = message;
    m_watcher = std::make_unique<QFileSystemWatcher>();
    for (const QString& root : m_mountRoots)
        if (QDir(root).exists()) m_watcher->addPath(root);
    m_mounted = MountedNow(m_mountRoots);
    QObject::connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged,
                     [this](const QString&) { Rescan(); });
    return 0;
}

void CShellMonitor::StopWatch() {
    m_watcher.reset();
    m_window = nullptr;
    m_message = 0;
    m_mounted.clear();
}

void CShellMonitor::Rescan() {
    const QSet<QString> now = MountedNow(m_mountRoots);
    for (const QString& path : now)
        if (!m_mounted.contains(path))
            platform::PostMessage(m_window, m_message, SHCNE_MEDIAINSERTED, 0);
    for (const QString& path : m_mounted)
        if (!now.contains(path)) platform::PostMessage(m_window, m_message, SHCNE_MEDIAREMOVED, 0);
    m_mounted = now;
}

void CShellMonitor::OnShellNotify(intptr_t wParam, intptr_t /*lParam*/) {
    intptr_t code = 0;
    if (wParam == SHCNE_MEDIAINSERTED || wParam == SHCNE_DRIVEADD)
        code = 3;
    else if (wParam == SHCNE_MEDIAREMOVED || wParam == SHCNE_DRIVEREMOVED)
        code = 2;
    if (code != 0) platform::PostMessage(m_window, m_onOffMessage, code, 0);
}

CCardMonitor::CCardMonitor() : CShellMonitor(UWM_KVR_SDMONITOR_ONOFF) {}

CRecordMonitor::CRecordMonitor() : CShellMonitor(UWM_KVR_SDMONITOR_REC_ONOFF) {}
