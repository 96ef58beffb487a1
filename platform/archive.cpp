/*
 * Moves bytes between callers and a file descriptor or memory buffer through a window of pointers,
 * and builds counts, strings and text lines on top of it. The inline calls in the header copy
 * while the window has enough bytes or room. Otherwise the slow paths check the archive's state,
 * then refill, flush or grow the window. Closing and a failed write leave the window empty, so the
 * next access of one byte or more reaches that check. A file writer must call Flush or Close to
 * learn whether the last buffered bytes were written.
 */
#include "platform/archive.h"

#include "platform/cp1252.h"
#include "platform/file_handle.h"
#include "platform/ui_text.h"

#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kFileBufferSize = 256 * 1024;

std::string CauseText(CArchiveException::Cause cause) {
    switch (cause) {
    case CArchiveException::none:
        return "no error";
    case CArchiveException::generic:
        return "archive error";
    case CArchiveException::readOnly:
        return "write to a loading archive";
    case CArchiveException::endOfFile:
        return "unexpected end of file";
    case CArchiveException::writeOnly:
        return "read from a storing archive";
    case CArchiveException::badFormat:
        return "bad data format";
    case CArchiveException::ioError:
        return "input/output error";
    }
    // Reached only when the cause holds a value outside the enumerators.
    return "archive error";
}

// Builds the text of what(): ioError with the detail "No space left on device" gives "input/output
// error: No space left on device"; without a detail there is no colon.
std::string WithDetail(CArchiveException::Cause cause, const std::string& detail) {
    return detail.empty() ? CauseText(cause) : CauseText(cause) + ": " + detail;
}

// Takes errno as a value, so callers must pass or copy it before another call can change it.
[[noreturn]] void ThrowErrno(int err) {
    throw CArchiveException(CArchiveException::ioError, platform::ErrnoString(err).toStdString());
}

//! A write after one that failed: the earlier failure's reason, which the caller may not have
//! seen (a writer that lets its commit report the failure). Without the system's words the
//! reason is the cause's own sentence.
[[noreturn]] void ThrowEarlierFailure(int err) {
    throw CArchiveException(CArchiveException::ioError,
                            err != 0 ? platform::ErrnoString(err).toStdString() : std::string());
}

//! The cause as a whole sentence in the interface language, for a message that has no better
//! words (the system's, a reader's): never the English of what(), which is for logs.
QString CauseSentence(CArchiveException::Cause cause) {
    switch (cause) {
    case CArchiveException::endOfFile:
        return uilang::Text("The file ends before its data does (cut short or damaged).");
    case CArchiveException::badFormat:
        return uilang::Text("The data format is not supported.");
    case CArchiveException::ioError:
        return uilang::Text("The system refused to read or write the file.");
    default:
        break;
    }
    // A misused archive (closed, read while storing, more room than allowed): the program's
    // fault, not the file's.
    return uilang::Text("An internal error stopped the work on the file.");
}

} // namespace

// The detail goes into what() behind the cause's English text and is also kept alone, so that
// Reason() can return the system's words without that prefix.
CArchiveException::CArchiveException(Cause cause, const std::string& detail)
    : std::runtime_error(WithDetail(cause, detail)), m_cause(cause), m_detail(detail) {}

std::string CArchiveException::Reason() const {
    // Only an I/O error shows its detail to the user. Other details raised here, such as "string
    // too long", stay in what() and Detail().
    if (m_cause == ioError && !m_detail.empty()) return m_detail;
    return CauseSentence(m_cause).toStdString();
}

CArchive::CArchive(int fd, Mode mode)
    : m_loading(mode == load), m_backing(Backing::file), m_fd(fd) {
    if (m_loading) {
        std::size_t bufferSize = kFileBufferSize;
        struct stat st;
        // The size is known only for a regular file whose offset can be read; otherwise
        // m_sizeKnown stays false and BytesLeft() reports the largest value.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            const off_t at = ::lseek(fd, 0, SEEK_CUR);
            if (at >= 0) {
                m_sizeKnown = true;
                // Counted from the current offset, not the file's start, to match Position(),
                // which begins at 0. An offset at or past the end gives 0.
                m_fileSize = st.st_size > at ? static_cast<uint64_t>(st.st_size - at) : 0;
                // A small file needs no full buffer (one more byte lets the read see the end).
                bufferSize = static_cast<std::size_t>(
                    std::min<uint64_t>(kFileBufferSize, std::max<uint64_t>(m_fileSize + 1, 4096)));
            }
        }
        // With 100 bytes left the buffer is 4096 bytes, with 10,000 left it is 10,001, and from
        // 262,143 upwards it is the full 262,144. The window starts empty, so the first read goes
        // through Refill.
        m_buf.resize(bufferSize);
        m_rcur = m_rlim = m_buf.data();
    } else {
        m_buf.resize(kFileBufferSize);
        m_wcur = m_buf.data();
        m_wlim = m_buf.data() + m_buf.size();
    }
}

CArchive::CArchive(std::span<const uint8_t> bytes)
    : m_loading(true), m_backing(Backing::memory), m_memStart(bytes.data()) {
    m_rcur = bytes.data();
    m_rlim = bytes.data() + bytes.size();
}

CArchive::CArchive(std::vector<uint8_t>& buffer, Mode mode)
    : m_loading(mode == load), m_backing(Backing::memory) {
    if (m_loading) {
        m_memStart = buffer.data();
        m_rcur = buffer.data();
        m_rlim = buffer.data() + buffer.size();
    } else {
        // The window starts empty at the end of the existing bytes, so the first write calls
        // GrowMemory and leaves them untouched. m_outStart lets Position() count only what this
        // archive adds.
        m_out = &buffer;
        m_outStart = buffer.size();
        m_wcur = m_wlim = buffer.data() + buffer.size();
    }
}

CArchive::CArchive(std::vector<uint8_t>& buffer, Overwrite)
    : m_loading(false), m_backing(Backing::memory) {
    m_out = &buffer;
    m_outStart = 0;
    // The whole old content is free room: storing 300 bytes over a buffer of 1000 moves no memory,
    // and the trim then cuts it to 300.
    m_wcur = buffer.data();
    m_wlim = buffer.data() + buffer.size();
}

// An unclosed memory archive resizes the caller's vector here, so the vector must outlive it.
// After a failed write nothing is flushed, since Flush would only raise the same failure again.
CArchive::~CArchive() {
    if (!m_loading && m_backing == Backing::memory && !m_closed) {
        TrimMemory();
        return;
    }
    if (!m_loading && m_backing == Backing::file && !m_closed && !m_failed) {
        try {
            Flush();
        } catch (const CArchiveException& e) {
            qWarning("CArchive: data lost when the archive was destroyed unclosed: %s", e.what());
        }
    }
}

// The state check of the slow paths; the inline calls skip it because an unusable window is empty.
// Wrong direction is reported before an earlier write failure, which only a storing file archive
// can have.
void CArchive::CheckUsable(bool forLoading) const {
    if (m_closed) throw CArchiveException(CArchiveException::generic, "archive closed");
    if (forLoading && !m_loading) throw CArchiveException(CArchiveException::writeOnly);
    if (!forLoading && m_loading) throw CArchiveException(CArchiveException::readOnly);
    if (m_failed) ThrowEarlierFailure(m_failedErrno);
}

// Replaces the whole buffer, so it may be called only when every buffered byte has been consumed.
// False means the end of the data; a memory archive has nothing beyond its window.
bool CArchive::Refill() {
    if (m_backing != Backing::file) return false;
    ssize_t got;
    do {
        got = ::read(m_fd, m_buf.data(), m_buf.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) ThrowErrno(errno);
    m_fileDone += static_cast<uint64_t>(got);
    m_rcur = m_buf.data();
    m_rlim = m_buf.data() + got;
    return got > 0;
}

// Takes what the window holds, then fetches the rest. When the data ends early, the bytes already
// copied stay consumed, so the position has moved although the read raised.
void CArchive::ReadSlow(void* dst, std::size_t n) {
    CheckUsable(true);
    auto* out = static_cast<uint8_t*>(dst);
    for (;;) {
        const std::size_t avail = static_cast<std::size_t>(m_rlim - m_rcur);
        const std::size_t take = std::min(avail, n);
        if (take > 0) {
            std::memcpy(out, m_rcur, take);
            m_rcur += take;
            out += take;
            n -= take;
        }
        if (n == 0) return;
        // With a 262,144-byte buffer holding 10 unread bytes, a read of 300,000 copies the 10 and
        // asks the file for 299,990 directly. If only 200,000 arrive, the remaining 99,990 are
        // below the buffer size and come through Refill.
        if (m_backing == Backing::file && n >= m_buf.size()) {
            // Large blocks go straight into the caller's memory.
            ssize_t got;
            do {
                got = ::read(m_fd, out, n);
            } while (got < 0 && errno == EINTR);
            if (got < 0) ThrowErrno(errno);
            if (got == 0) throw CArchiveException(CArchiveException::endOfFile);
            m_fileDone += static_cast<uint64_t>(got);
            out += got;
            n -= static_cast<std::size_t>(got);
            if (n == 0) return;
            continue;
        }
        if (!Refill()) throw CArchiveException(CArchiveException::endOfFile);
    }
}

// Repeats until everything is out, since write() may accept only part of the data.
void CArchive::WriteToFile(const uint8_t* data, std::size_t n) {
    while (n > 0) {
        const ssize_t put = ::write(m_fd, data, n);
        if (put < 0) {
            if (errno == EINTR) continue;
            // Later writes must fail as well, not fill the buffer unseen.
            const int err = errno;
            m_failed = true;
            m_failedErrno = err;
            // Empties the window so that the next inline write has no room and ends in
            // CheckUsable, which raises the stored reason.
            m_wcur = m_wlim = m_buf.data();
            ThrowErrno(err);
        }
        m_fileDone += static_cast<uint64_t>(put);
        data += put;
        n -= static_cast<std::size_t>(put);
    }
}

void CArchive::WriteSlow(const void* src, std::size_t n) {
    CheckUsable(false);
    const auto* in = static_cast<const uint8_t*>(src);
    if (m_backing == Backing::memory) {
        GrowMemory(n);
        std::memcpy(m_wcur, in, n);
        m_wcur += n;
        return;
    }
    // The buffered bytes must go out first, or a large block written directly would land ahead of
    // them in the file.
    Flush();
    if (n >= m_buf.size()) {
        WriteToFile(in, n);
        return;
    }
    std::memcpy(m_wcur, in, n);
    m_wcur += n;
}

void CArchive::GrowMemory(std::size_t n) {
    // The buffer is kept at its full capacity while storing, so that fields are copied
    // without a size check each; Flush, Close and the destructor cut it to the data.
    const std::size_t used = static_cast<std::size_t>(m_wcur - m_out->data());
    // Example: 100 bytes used, size and capacity 100, 8 more wanted: the largest of 108, 200 and
    // 4096 is 4096. With a capacity of 1000 the size becomes 1000 instead, and nothing moves.
    std::size_t want = std::max({used + n, m_out->size() * 2, std::size_t{4096}});
    // Space the caller reserved is filled before the buffer moves: a buffer reserved for
    // its data is then never copied.
    if (want > m_out->capacity() && used + n <= m_out->capacity()) want = m_out->capacity();
    m_out->resize(want);
    // The resize may have moved the vector, so both pointers are rebuilt from the offset taken
    // before it.
    m_wcur = m_out->data() + used;
    m_wlim = m_out->data() + m_out->size();
}

void CArchive::ReserveAhead(std::size_t n) {
    if (m_loading || m_closed || m_backing != Backing::memory) return;
    if (static_cast<std::size_t>(m_wlim - m_wcur) >= n) return;
    const std::size_t used = static_cast<std::size_t>(m_wcur - m_out->data());
    if (used + n <= m_out->capacity()) return;
    // Spare bytes past the data need not move; the buffer grows over the reserved space as
    // the bytes arrive (GrowMemory fills the reservation before it moves the buffer).
    m_out->resize(used);
    // The size was cut to the data first, so a move copies only stored bytes. With 1000 used,
    // capacity 4096 and 5000 announced, this reserves the larger of 6000 and 8192.
    m_out->reserve(std::max(used + n, m_out->capacity() * 2));
    m_wcur = m_wlim = m_out->data() + used;
}

uint8_t* CArchive::WriteRoomSlow(std::size_t n) {
    CheckUsable(false);
    // The limit is below the 262,144-byte file buffer, so the room fits once Flush has emptied it.
    if (n > kRoomLimit)
        throw CArchiveException(CArchiveException::generic, "room asked beyond the limit");
    if (m_backing == Backing::memory)
        GrowMemory(n);
    else
        Flush(); // the file buffer is larger than the limit
    // Valid only until the next call on the archive, which may write the buffer out or move the
    // vector.
    uint8_t* at = m_wcur;
    m_wcur += n;
    return at;
}

// Leaves no free room, so storing can go on after a Flush: the next write grows the buffer again.
void CArchive::TrimMemory() {
    const std::size_t used = static_cast<std::size_t>(m_wcur - m_out->data());
    m_out->resize(used);
    m_wcur = m_wlim = m_out->data() + used;
}

void CArchive::Flush() {
    if (m_loading || m_closed) return;
    if (m_backing == Backing::memory) {
        TrimMemory();
        return;
    }
    if (m_failed) ThrowEarlierFailure(m_failedErrno);
    const std::size_t pending = static_cast<std::size_t>(m_wcur - m_buf.data());
    // Reset before the write, so the same bytes are never sent twice.
    m_wcur = m_buf.data();
    WriteToFile(m_buf.data(), pending);
}

void CArchive::Close() {
    if (m_closed) return;
    // If this raises, the archive is not marked closed, and a second Close raises the stored
    // failure again.
    Flush();
    m_closed = true;
    m_rcur = m_rlim = nullptr;
    m_wcur = m_wlim = nullptr;
}

void CArchive::Skip(std::size_t n) {
    uint8_t scratch[256];
    while (n > 0) {
        const std::size_t step = std::min(n, sizeof scratch);
        Read(scratch, step);
        n -= step;
    }
}

void CArchive::SkipBySeeking(uint64_t n) {
    CheckUsable(true);
    const uint64_t buffered = static_cast<uint64_t>(m_rlim - m_rcur);
    if (n <= buffered) {
        m_rcur += n;
        return;
    }
    // Checked before seeking, because lseek accepts an offset past the end of a file without an
    // error.
    if (m_backing == Backing::memory || (m_sizeKnown && n > BytesLeft()))
        throw CArchiveException(CArchiveException::endOfFile);
    if (!m_sizeKnown) {
        // A pipe cannot seek: read through it.
        while (n > 0) {
            // Steps of at most 1 GiB keep the count within size_t where that has 32 bits.
            const auto step = static_cast<std::size_t>(std::min<uint64_t>(n, 1u << 30));
            Skip(step);
            n -= step;
        }
        return;
    }
    // The file offset is already past the buffered bytes, so only the rest is sought. With 1000
    // bytes fetched and 200 unread the position is 800; skipping 500 seeks 300 and gives position
    // 1300.
    const uint64_t ahead = n - buffered;
    if (::lseek(m_fd, static_cast<off_t>(ahead), SEEK_CUR) < 0) ThrowErrno(errno);
    m_fileDone += ahead;
    m_rcur = m_rlim = m_buf.data();
}

void CArchive::WriteZeros(std::size_t n) {
    static const uint8_t zeros[256] = {};
    while (n > 0) {
        const std::size_t step = std::min(n, sizeof zeros);
        Write(zeros, step);
        n -= step;
    }
}

uint64_t CArchive::Position() const {
    if (m_backing == Backing::memory) {
        if (m_loading) return static_cast<uint64_t>(m_rcur - m_memStart);
        // Close has cut the buffer to the data and cleared the window, so the size now marks the
        // end.
        if (m_closed) return m_out->size() - m_outStart;
        return static_cast<uint64_t>(m_wcur - m_out->data()) - m_outStart;
    }
    // Bytes fetched but still unread do not count as read.
    if (m_loading) return m_fileDone - static_cast<uint64_t>(m_rlim - m_rcur);
    return m_fileDone + static_cast<uint64_t>(m_wcur - m_buf.data());
}

uint64_t CArchive::BytesLeft() const {
    if (!m_loading || m_closed) return 0;
    if (m_backing == Backing::memory) return static_cast<uint64_t>(m_rlim - m_rcur);
    if (!m_sizeKnown) return std::numeric_limits<uint64_t>::max();
    const uint64_t at = Position();
    return m_fileSize > at ? m_fileSize - at : 0;
}

uint64_t CArchive::ElementsAhead(uint64_t count, uint64_t elementSize) const {
    const uint64_t size = std::max<uint64_t>(elementSize, 1);
    if (m_loading && !m_closed && m_backing == Backing::file && !m_sizeKnown)
        return std::min(count, std::max<uint64_t>(kCountedChunkBytes / size, 1));
    // Divides instead of multiplying, so a huge declared count cannot overflow. With 100 bytes
    // left and 8-byte elements, 12 pass and 13 raise.
    if (count > BytesLeft() / size)
        throw CArchiveException(CArchiveException::endOfFile,
                                std::to_string(count) + " elements declared, the data holds fewer");
    return count;
}

uint64_t CArchive::NextChunk(uint64_t read, uint64_t count, uint64_t elementSize) {
    const uint64_t chunk =
        std::max<uint64_t>(kCountedChunkBytes / std::max<uint64_t>(elementSize, 1), 1);
    // For 1-byte elements and a count of 3,000,000, the sizes after 1,048,576 are 2,097,152 and
    // then 3,000,000.
    return std::min(count, std::max(read * 2, read + chunk));
}

uint32_t CArchive::ReadCount() {
    const uint16_t small = ReadUInt16();
    if (small != 0xFFFF) return small;
    return ReadUInt32();
}

void CArchive::WriteCount(uint32_t count) {
    // 65,535 itself needs the long form, because its 16-bit value is the marker: 65,534 takes two
    // bytes, 65,535 takes six.
    if (count < 0xFFFF) {
        WriteUInt16(static_cast<uint16_t>(count));
    } else {
        WriteUInt16(0xFFFF);
        WriteUInt32(count);
    }
}

// Sets *wide when the marker appears, so the caller must pass it as false. A length of 300 is read
// from FF 2C 01, and a wide length of 5 from FF FE FF 05.
uint32_t CArchive::ReadStringLength(bool* wide) {
    for (;;) {
        const uint8_t small = ReadUInt8();
        if (small < 0xFF) return small;
        const uint16_t medium = ReadUInt16();
        if (medium == 0xFFFE) {
            // One marker at most; otherwise data made of markers would keep the loop running.
            if (*wide)
                throw CArchiveException(CArchiveException::badFormat,
                                        "repeated wide-string marker");
            *wide = true;
            continue;
        }
        if (medium == 0xFFFF) return ReadUInt32();
        return medium;
    }
}

QString CArchive::ReadString() {
    bool wide = false;
    const uint32_t length = ReadStringLength(&wide);
    const uint64_t unit = wide ? 2 : 1;
    const uint64_t bytes = static_cast<uint64_t>(length) * unit;
    // Rejects a false length before memory is allocated for it, where the size is known.
    if (bytes > BytesLeft())
        throw CArchiveException(CArchiveException::endOfFile, "string longer than the data left");
    if (bytes > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        throw CArchiveException(CArchiveException::badFormat, "string too long");
    // Where the size is not known the text arrives in bounded steps, so that a huge length
    // costs no more memory than the bytes actually sent.
    std::string raw(static_cast<std::size_t>(ElementsAhead(length, unit) * unit), '\0');
    Read(raw.data(), raw.size());
    while (raw.size() < bytes) {
        const std::size_t done = raw.size();
        raw.resize(static_cast<std::size_t>(NextChunk(done / unit, length, unit) * unit));
        Read(raw.data() + done, raw.size() - done);
    }
    if (wide) {
        QString text(static_cast<qsizetype>(length), Qt::Uninitialized);
        std::memcpy(text.data(), raw.data(), raw.size());
        if constexpr (std::endian::native == std::endian::big) {
            // The copy bypasses ReadValue, so the swap from little-endian is done here.
            for (QChar& c : text) c = QChar(Swapped(c.unicode()));
        }
        return text;
    }
    return platform::FromCp1252(raw.data(), raw.size());
}

void CArchive::WriteString(QStringView text) {
    if (!platform::FitsCp1252(text)) {
        // The Unicode form: the marker, the length in 16-bit units, UTF-16LE text.
        WriteUInt8(0xFF);
        WriteUInt16(0xFFFE);
        const auto units = static_cast<uint64_t>(text.size());
        if (units < 0xFF) {
            WriteUInt8(static_cast<uint8_t>(units));
        } else if (units < 0xFFFE) {
            WriteUInt8(0xFF);
            WriteUInt16(static_cast<uint16_t>(units));
        } else {
            WriteUInt8(0xFF);
            WriteUInt16(0xFFFF);
            WriteUInt32(static_cast<uint32_t>(units));
        }
        // A character outside the 16-bit range goes out as its two surrogates, which the length
        // above counts as two units.
        for (QChar c : text) WriteUInt16(c.unicode());
        return;
    }
    const QByteArray bytes = platform::ToCp1252(text);
    const auto n = static_cast<uint64_t>(bytes.size());
    // 254 is the last one-byte length, since 0xFF announces the longer forms: 255 is written as FF
    // FF 00. From 0xFFFE on, the 32-bit form keeps clear of the two 16-bit markers.
    if (n < 0xFF) {
        WriteUInt8(static_cast<uint8_t>(n));
    } else if (n < 0xFFFE) {
        WriteUInt8(0xFF);
        WriteUInt16(static_cast<uint16_t>(n));
    } else {
        WriteUInt8(0xFF);
        WriteUInt16(0xFFFF);
        WriteUInt32(static_cast<uint32_t>(n));
    }
    Write(bytes.constData(), bytes.size());
}

// Collects a line across as many refills as it needs. "a\r\nb" gives "a", then "b" with true
// although no LF follows, then false.
bool CArchive::ReadTextLine(std::string* line) {
    CheckUsable(true);
    line->clear();
    // Tells an empty line, which returns true, from the end of the data.
    bool any = false;
    for (;;) {
        if (m_rcur == m_rlim && !Refill()) break;
        any = true;
        const std::size_t avail = static_cast<std::size_t>(m_rlim - m_rcur);
        const auto* nl = static_cast<const uint8_t*>(std::memchr(m_rcur, '\n', avail));
        if (nl) {
            line->append(reinterpret_cast<const char*>(m_rcur),
                         static_cast<std::size_t>(nl - m_rcur));
            m_rcur = nl + 1;
            // Checked on the assembled line, because the CR may have ended one buffer and the LF
            // begun the next.
            if (!line->empty() && line->back() == '\r') line->pop_back();
            return true;
        }
        line->append(reinterpret_cast<const char*>(m_rcur), avail);
        m_rcur = m_rlim;
    }
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return any;
}

bool CArchive::ReadTextLine(QString* line) {
    std::string raw;
    // *line is assigned even when this is false, so its old text does not survive the end of the
    // data.
    const bool ok = ReadTextLine(&raw);
    *line = platform::FromCp1252(raw.data(), raw.size());
    return ok;
}
