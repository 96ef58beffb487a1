/*
 * Reads a regular file at arbitrary offsets through a descriptor the object owns, overwrites
 * pieces of an existing file, and creates and removes private files and folders. Both ways of
 * opening end in Take, which sets the descriptor and the size that ReadAt then relies on.
 * WritePiecesAt checks its whole list first, then copies span by span through shared mappings,
 * with plain positioned writes where mapping fails. While it copies, a thread-local jump target
 * links it to the process-wide SIGBUS handler, so a file that shrinks meanwhile gives a failed
 * write.
 */
#include "platform/random_access_file.h"

#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

RandomAccessFile::~RandomAccessFile() {
    if (m_fd >= 0) ::close(m_fd);
}

// `missing` is set only for ENOENT. Other failures, such as denied permission or a path that is no
// regular file, return false with it left false.
bool RandomAccessFile::Open(const std::string& path, bool* missing) {
    if (missing) *missing = false;
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && missing) *missing = errno == ENOENT;
    return Take(fd);
}

// The caller keeps its own `fd`; this object owns and closes just the duplicate.
bool RandomAccessFile::OpenDuplicate(int fd) {
    return Take(fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1);
}

// Takes ownership of `fd` and closes the one held before, even when the new one is invalid, so a
// failed reopening leaves the object closed with size 0.
bool RandomAccessFile::Take(int fd) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
    m_size = 0;
    if (m_fd < 0) return false;
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    m_size = st.st_size;
    return true;
}

// The size is the one found on opening, so bytes appended later do not move the limit for
// `offset`. A short count means the end of the file or an error: with 10 bytes, reading 4 at
// offset 8 returns 2.
size_t RandomAccessFile::ReadAt(int64_t offset, void* dst, size_t n) const {
    if (m_fd < 0 || offset < 0 || offset >= m_size) return 0;
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(m_fd, static_cast<uint8_t*>(dst) + done, n - done,
                                  static_cast<off_t>(offset + static_cast<int64_t>(done)));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        done += static_cast<size_t>(r);
    }
    return done;
}

bool WriteAll(int fd, const void* data, size_t n) {
    size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(fd, static_cast<const uint8_t*>(data) + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        done += static_cast<size_t>(w);
    }
    return true;
}

namespace {

//! The spans of the file mapped at once: a few mappings a gigabyte, little memory held.
constexpr int64_t kMappedSpan = int64_t(4) << 20;

// A file cut short by someone else while its mapping is written raises a bus error at the
// first byte past its new end: the thread writing turns it into a failed write.
thread_local sigjmp_buf* t_mappedWrite = nullptr;
struct sigaction g_previousBusHandler {};

void OnBusError(int sig, siginfo_t* info, void* context) {
    if (t_mappedWrite) siglongjmp(*t_mappedWrite, 1);
    // Not ours: whatever handled it before does, the default ends the program.
    if (g_previousBusHandler.sa_flags & SA_SIGINFO) {
        if (g_previousBusHandler.sa_sigaction) g_previousBusHandler.sa_sigaction(sig, info, context);
    } else if (g_previousBusHandler.sa_handler == SIG_DFL) {
        ::signal(SIGBUS, SIG_DFL);
        ::raise(SIGBUS);
    } else if (g_previousBusHandler.sa_handler != SIG_IGN) {
        g_previousBusHandler.sa_handler(sig);
    }
}

// Runs once per process: a second installation would save OnBusError as its own predecessor, and a
// foreign bus error would then call it endlessly.
void CatchBusErrors() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &g_previousBusHandler);
    });
}

//! Copies the pieces into the mapping of the file from `start` on; false when the file ended
//! under it.
[[gnu::noinline]] bool CopyIntoMapping(uint8_t* mapping, int64_t start, const FilePiece* pieces,
                                       size_t count) {
    sigjmp_buf jump;
    // The 1 saves the signal mask. SIGBUS is blocked while its handler runs, and jumping out
    // without restoring the mask would leave it blocked in this thread.
    if (sigsetjmp(jump, 1) != 0) {
        t_mappedWrite = nullptr;
        return false;
    }
    t_mappedWrite = &jump;
    for (size_t k = 0; k < count; ++k)
        std::memcpy(mapping + (pieces[k].offset - start), pieces[k].bytes, pieces[k].size);
    t_mappedWrite = nullptr;
    return true;
}

bool WriteAllAt(int fd, const uint8_t* data, size_t n, int64_t offset) {
    size_t done = 0;
    while (done < n) {
        const ssize_t w = ::pwrite(fd, data + done, n - done, static_cast<off_t>(offset + int64_t(done)));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        done += static_cast<size_t>(w);
    }
    return true;
}

} // namespace

// Pieces must be in ascending order, must not overlap and must lie within the file's present size,
// since a mapping cannot extend a file. A list that breaks this is refused before anything is
// written; a later failure can leave earlier pieces written.
bool WritePiecesAt(int fd, const FilePiece* pieces, size_t count) {
    if (count == 0) return true;
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    for (size_t k = 0; k < count; ++k) {
        const int64_t end = pieces[k].offset + int64_t(pieces[k].size);
        if (pieces[k].offset < 0 || end > st.st_size ||
            (k > 0 && pieces[k].offset < pieces[k - 1].offset + int64_t(pieces[k - 1].size)))
            return false;
    }
    CatchBusErrors();
    const int64_t page = ::sysconf(_SC_PAGESIZE);
    bool mapped = false;
    size_t k = 0;
    while (k < count) {
        // The pieces within one span of the file, from the page of the first on.
        const int64_t start = pieces[k].offset / page * page;
        // The first piece is taken whatever its size, so the loop always advances. With 4096-byte
        // pages, a piece at 10000 gives start 8192, and a following one ending at 4201000 still
        // joins: 4192808 is within 4194304.
        size_t last = k + 1;
        while (last < count && pieces[last].offset + int64_t(pieces[last].size) - start <= kMappedSpan)
            ++last;
        const int64_t end = pieces[last - 1].offset + int64_t(pieces[last - 1].size);
        const size_t length = size_t(end - start);
        // An empty piece on a page boundary gives length 0, which mmap refuses; it goes to the
        // fallback, which then writes nothing.
        void* mapping = length > 0 ? ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd,
                                            static_cast<off_t>(start))
                                   : MAP_FAILED;
        if (mapping != MAP_FAILED) {
#ifdef MADV_POPULATE_WRITE
            ::madvise(mapping, length, MADV_POPULATE_WRITE);
#endif
            const bool copied = CopyIntoMapping(static_cast<uint8_t*>(mapping), start, pieces + k, last - k);
            ::munmap(mapping, length);
            if (!copied) return false;
            mapped = true;
        } else {
            // A file that cannot be mapped takes its pieces one write each.
            for (size_t j = k; j < last; ++j)
                if (!WriteAllAt(fd, pieces[j].bytes, pieces[j].size, pieces[j].offset)) return false;
        }
        k = last;
    }
    if (mapped) {
        // Stamped as a write stamps it (a mapping's writes need not touch the times).
        const struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
        ::futimens(fd, times);
    }
    return true;
}

bool RemoveFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

// mkdtemp fills in the X's in place, so `pattern` holds the real path afterwards. An empty result
// means failure; removing the folder is left to the caller.
std::string MakePrivateFolder(const char* prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

bool WriteNewFile(const std::string& path, const void* data, size_t n) {
    int fd;
    do {
        // O_EXCL makes an existing name, even a symbolic link, fail here, so the unlink below
        // removes only a file this call created.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, data, n);
    // Closed even after a failed write, and its result counts, because some file systems report a
    // write error only on closing.
    const bool closed = ::close(fd) == 0;
    if (written && closed) return true;
    ::unlink(path.c_str());
    return false;
}

PrivateTempFolder::PrivateTempFolder(const char* prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
    if (::mkdtemp(pattern.data())) m_path = pattern;
}

PrivateTempFolder::~PrivateTempFolder() {
    if (m_path.empty()) return;
    std::error_code ec;
    // With `ec`, file system errors are dropped instead of thrown out of the destructor.
    std::filesystem::remove_all(m_path, ec);
}

} // namespace platform
