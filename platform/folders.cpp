#include "platform/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <mutex>

#include <cerrno>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace platform {

namespace {

constexpr int kMaxTreePath = 260;  //!< paths this long or longer are not created
constexpr int kMaxTreeCreates = 10; //!< create calls, failed or not, before giving up

struct Overrides {
    std::mutex lock;
    QString dataFolder;
    QString cacheFolder;
    QString programFolder;
};

Overrides& State() {
    static Overrides state;
    return state;
}

QString WithSlash(QString path) {
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

QString ExecutableFolder() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    // Before the application object exists (static initialisation, tools): ask the kernel.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath())
        .absolutePath();
}

//! The entry of `folder` named `name`, exact spelling first, then ignoring case. Among several
//! spellings that differ only in case the first in name order is taken, so the choice is stable.
QString FindEntryNoCase(const QDir& folder, const QString& name) {
    if (name == QLatin1String(".") || name == QLatin1String("..")) return folder.filePath(name);
    if (QFileInfo::exists(folder.filePath(name))) return folder.filePath(name);
    const QStringList entries = folder.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return folder.filePath(entry);
    }
    return QString();
}

} // namespace

QString DataFolder() {
    QString folder;
    {
        std::lock_guard guard(State().lock);
        folder = State().dataFolder;
    }
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                 QStringLiteral("/Marevo/UserData/");
    folder = WithSlash(folder);
    QDir().mkpath(folder); // with all missing parents; a failure shows when the file is written
    return folder;
}

void SetDataFolder(const QString& path) {
    std::lock_guard guard(State().lock);
    State().dataFolder = path;
}

QString CacheFolder() {
    QString folder;
    {
        std::lock_guard guard(State().lock);
        folder = State().cacheFolder;
    }
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                 QStringLiteral("/Marevo/");
    folder = WithSlash(folder);
    QDir().mkpath(folder); // a failure shows when the file is written
    return folder;
}

void SetCacheFolder(const QString& path) {
    std::lock_guard guard(State().lock);
    State().cacheFolder = path;
}

QString ProgramFolder() {
    {
        std::lock_guard guard(State().lock);
        if (!State().programFolder.isEmpty()) return WithSlash(State().programFolder);
    }
    return WithSlash(ExecutableFolder());
}

void SetProgramFolder(const QString& path) {
    std::lock_guard guard(State().lock);
    State().programFolder = path;
}

QString ShippedFile(const QString& relative) {
    return ProgramFolder() + QStringLiteral("data/") + relative;
}

QString FindFileNoCase(const QString& folder, const QString& name) {
    if (name.isEmpty()) return QString();
    // A relative name with folders ("Rec0001/B001.SON") is matched one level at a time.
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty() || name.startsWith(QLatin1Char('/'))) return QString();
    QString found = folder.isEmpty() ? QStringLiteral(".") : folder;
    for (const QString& part : parts) {
        found = FindEntryNoCase(QDir(found), part);
        if (found.isEmpty()) return QString();
    }
    return found;
}

bool CreateDirectoryTree(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.isEmpty() || encoded.size() >= kMaxTreePath) return false;
    // Cuts the path back at its separators until a create succeeds, then puts them back one by
    // one: each level is made parent first. Every create, failed or not, counts toward the 10.
    std::string buffer(encoded.constData(), static_cast<std::size_t>(encoded.size()));
    const std::size_t whole = buffer.size();
    std::size_t cut = whole;
    for (int attempt = 0; attempt < kMaxTreeCreates; ++attempt) {
        if (::mkdir(buffer.c_str(), 0777) != 0 && errno != EEXIST) {
            if (errno != ENOENT) return false;
            const std::size_t slash = cut > 0 ? buffer.rfind('/', cut - 1) : std::string::npos;
            if (slash == std::string::npos) return false;
            cut = slash;
            buffer[cut] = '\0';
            continue;
        }
        if (cut == whole) {
            // What exists there must be a folder: a plain file of that name is no success.
            struct stat info {};
            return ::stat(buffer.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        buffer[cut] = '/';
        const std::size_t next = std::strlen(buffer.c_str() + cut + 1);
        cut = cut + 1 + next;
    }
    return false;
}

bool IsReadOnlyVolume(const QString& path) {
    struct statvfs info {};
    if (path.isEmpty() || ::statvfs(QFile::encodeName(path).constData(), &info) != 0) return false;
    return (info.f_flag & ST_RDONLY) != 0;
}

} // namespace platform
