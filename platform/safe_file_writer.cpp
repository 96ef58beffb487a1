/*
 * Collects output in a temporary file and puts it in the target's place with one rename. Open
 * follows the target's links and creates the temporary in the resulting folder, Write appends to
 * it, Sync may push the data to disk early, and Commit flushes, closes and renames. m_fd tells the
 * calls whether the temporary is open, m_temp names what is still to be unlinked, and m_error
 * carries the reason of a failure. Discard serves both the destructor and a repeated Open.
 */
#include "platform/safe_file_writer.h"

#include "platform/file_handle.h"
#include "platform/ui_text.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString RandomLetters(int n) {
    // Holds 62 characters (26 + 26 + 10); the exclusive bound 62 below must change with it.
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString s;
    for (int i = 0; i < n; ++i)
        s.append(QLatin1Char(kLetters[QRandomGenerator::global()->bounded(62)]));
    return s;
}

//! The folder of a target path as it was given ("." for a bare name), without resolving it.
QString FolderOf(const QString& target) {
    const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return QStringLiteral(".");
    // "/a" gives "/" here, since cutting at the slash would leave an empty folder; "dir/a" gives
    // "dir".
    if (slash == 0) return QStringLiteral("/");
    return target.left(slash);
}

} // namespace

QString WriteTargetOf(const QString& path) {
    QString target = path;
    for (int hops = 0; hops < 40; ++hops) { // the system's own limit on a chain of links
        const QByteArray name = QFile::encodeName(target);
        struct stat st {};
        // A name that does not exist ends the walk like a regular file, so a dangling link yields
        // the file it would create.
        if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
        QByteArray link(4096, '\0');
        const ssize_t n = ::readlink(name.constData(), link.data(), std::size_t(link.size()));
        // A result that fills the buffer may be cut short, so such a link is not followed.
        if (n <= 0 || n >= link.size()) return target;
        link.truncate(n);
        const QString to = QFile::decodeName(link);
        // A link /a/x to "../b/f" becomes "/a/../b/f"; the ".." is left for the system to resolve.
        target = to.startsWith(QLatin1Char('/')) ? to : FolderOf(target) + QLatin1Char('/') + to;
    }
    return target;
}

namespace {

// Makes a rename durable; failure here does not undo the rename, so it is not reported.
void SyncFolder(const QString& folder) {
    const int dfd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

} // namespace

QString TemporaryName(const QString& folder) {
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // The fixed part "mv.tmp-" takes 7 of the 15 characters, which leaves 8 random ones.
    return prefix + QStringLiteral("mv.tmp-") + RandomLetters(kTemporaryNameLength - 7);
}

SafeFileWriter::SafeFileWriter(QString targetPath) : m_target(std::move(targetPath)) {}

SafeFileWriter::~SafeFileWriter() {
    Discard();
}

bool SafeFileWriter::Open() {
    Discard();
    m_error.clear();
    m_committed = false;
    // The temporary has to lie in the folder of the file really replaced, because rename cannot
    // cross file systems.
    m_writePath = WriteTargetOf(m_target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = TemporaryName(FolderOf(m_writePath));
        // O_EXCL refuses a name already taken, even by a link, so no existing file is opened; the
        // loop then draws another name.
        const int fd = ::open(QFile::encodeName(candidate).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temp = candidate;
            // A replaced file keeps its permissions.
            struct stat st;
            // For a new target stat fails, and the mode from 0666 and the umask stands. The mask
            // 0777 leaves out the set-id and sticky bits.
            if (::stat(QFile::encodeName(m_writePath).constData(), &st) == 0)
                ::fchmod(m_fd, st.st_mode & 0777);
            return true;
        }
        if (errno != EEXIST && errno != EINTR) {
            m_error = ErrnoString(errno);
            return false;
        }
    }
    m_error = uilang::Text("No free name for a temporary file");
    return false;
}

bool SafeFileWriter::Write(const void* data, std::size_t size) {
    if (m_fd < 0) {
        // An earlier reason, such as the one Open left, is kept rather than covered by this
        // general one.
        if (m_error.isEmpty()) m_error = uilang::Text("File not open");
        return false;
    }
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        // The system may take fewer bytes than asked, so the loop goes on from where it stopped.
        const ssize_t n = ::write(m_fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            m_error = ErrnoString(errno);
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool SafeFileWriter::Sync(const std::function<void(int64_t, int64_t)>& between,
                          int64_t pieceBytes) {
    if (m_fd < 0) {
        if (m_error.isEmpty()) m_error = uilang::Text("File not open");
        return false;
    }
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        m_error = ErrnoString(errno);
        return false;
    }
    const int64_t size = st.st_size;
    // The lower bound also turns a zero or negative piece size into a step that advances the loop
    // below.
    pieceBytes = std::max<int64_t>(pieceBytes, 4096);
    // Each piece's writing is started before the one before it is waited for, so that the disk
    // always has the next piece to write. A file system without ranged flushes (the call is
    // refused as such) leaves all of it to Commit.
    const auto range = [this](int64_t from, int64_t n, unsigned flags, bool* unsupported) {
        while (::sync_file_range(m_fd, from, n, flags) != 0) {
            if (errno == EINTR) continue;
            if (errno == ENOSYS || errno == EINVAL || errno == ESPIPE || errno == EOPNOTSUPP) {
                *unsupported = true;
                // Counts as success: the flag stops the loop in Sync, and Commit's fdatasync does
                // the work.
                return true;
            }
            m_error = ErrnoString(errno);
            return false;
        }
        return true;
    };
    constexpr unsigned kStart = SYNC_FILE_RANGE_WRITE;
    // Waits for writing already under way, starts what is still dirty in the range, and waits for
    // that too.
    constexpr unsigned kWait =
        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    bool unsupported = false;
    // With 80 MiB and pieces of 32, the passes start the pieces at 0, 32 and 64; the second waits
    // for the first piece and reports 32, the third waits for the second and reports 64. The last
    // piece is waited for after the loop.
    for (int64_t at = 0; at < size && !unsupported; at += pieceBytes) {
        const int64_t n = std::min(pieceBytes, size - at);
        if (!range(at, n, kStart, &unsupported)) return false;
        if (at > 0) {
            if (!range(at - pieceBytes, pieceBytes, kWait, &unsupported)) return false;
            if (between) between(at, size);
        }
    }
    if (size > 0 && !unsupported) {
        // Start of the last piece. Subtracting 1 matters for exact multiples: 64 MiB in pieces of
        // 32 gives 32, where size / pieceBytes would give 64, the end of the file.
        const int64_t last = (size - 1) / pieceBytes * pieceBytes;
        if (!range(last, size - last, kWait, &unsupported)) return false;
    }
    if (between) between(size, size);
    return true;
}

bool SafeFileWriter::Commit() {
    if (m_fd < 0) {
        if (m_error.isEmpty()) m_error = uilang::Text("File not open");
        return false;
    }
    bool ok = true;
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete content.
    if (::fdatasync(m_fd) != 0) {
        m_error = ErrnoString(errno);
        ok = false;
    }
    // Closes even after a failed sync; ok then keeps the first error from being overwritten. After
    // EINTR Linux has already released the descriptor, so it is not closed again.
    if (::close(m_fd) != 0 && ok && errno != EINTR) {
        m_error = ErrnoString(errno);
        ok = false;
    }
    m_fd = -1;
    // Renames over m_writePath, not m_target, which would replace the link itself.
    if (ok && std::rename(QFile::encodeName(m_temp).constData(),
                          QFile::encodeName(m_writePath).constData()) != 0) {
        m_error = ErrnoString(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(QFile::encodeName(m_temp).constData());
        m_temp.clear();
        return false;
    }
    m_committed = true;
    // With the name cleared and m_fd at -1, a later Discard finds nothing to remove.
    m_temp.clear();
    SyncFolder(QFileInfo(m_writePath).absolutePath());
    return true;
}

void SafeFileWriter::Discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty() && !m_committed) ::unlink(QFile::encodeName(m_temp).constData());
    m_temp.clear();
}

} // namespace platform
