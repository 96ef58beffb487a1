// A limit on the size of the files this process writes, for as long as the object lives: a
// write past it fails as on a full disk, with the system's own reason ("File too large"). The
// signal the system sends with it is ignored meanwhile. Pipes and terminals are not limited,
// so the test's output goes on.
#pragma once

#include <csignal>
#include <cstring>
#include <string>
#include <sys/resource.h>

namespace testsupport {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        m_set = ::getrlimit(RLIMIT_FSIZE, &m_previous) == 0;
        if (m_set) {
            rlimit limit = m_previous;
            limit.rlim_cur = bytes;
            m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
    }
    ~FileSizeLimit() {
        if (m_set) ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousSignal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool IsSet() const { return m_set; }
    //! The text the system gives for a write the limit refused.
    static std::string Reason() { return std::strerror(EFBIG); }

private:
    rlimit m_previous{};
    bool m_set = false;
    void (*m_previousSignal)(int) = SIG_DFL;
};

} // namespace testsupport
