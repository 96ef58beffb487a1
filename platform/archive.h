// The archive: little-endian loading and storing of the program's binary files, over a file
// descriptor or a memory buffer, with the framework's count and string forms.
#pragma once

#include <QString>
#include <QStringView>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

//! Raised by an archive: a short read, a write error, a malformed value.
class CArchiveException : public std::runtime_error {
public:
    enum Cause {
        none,
        generic,   //!< misuse, such as reading from a closed archive
        readOnly,  //!< writing to a loading archive
        endOfFile, //!< the data ended before the value being read
        writeOnly, //!< reading from a storing archive
        badFormat, //!< a value that the format does not allow
        ioError,   //!< the system refused a read or write (disk full, bad descriptor)
    };

    explicit CArchiveException(Cause cause, const std::string& detail = {});

    //! What a message to the user says (UTF-8): the system's words for a read or write it refused
    //! ("No space left on device"), else the cause as a sentence in the interface language.
    std::string Reason() const;
    //! The detail the thrower gave (a reader's whole sentence naming the file, the system's words
    //! for an I/O error); empty when none.
    const std::string& Detail() const { return m_detail; }

    Cause m_cause;

private:
    std::string m_detail;
};

class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    //! Archive over an open file descriptor, which stays the caller's, from its current offset.
    //! Reads and writes are buffered; a storing archive must be closed (or flushed) to learn
    //! whether the data reached the file.
    CArchive(int fd, Mode mode);
    //! Loading archive over bytes that outlive the archive.
    explicit CArchive(std::span<const uint8_t> bytes);
    CArchive(const void* data, std::size_t size)
        : CArchive(std::span<const uint8_t>(static_cast<const uint8_t*>(data), size)) {}
    //! Storing: appends to `buffer`, which grows geometrically and may hold spare bytes at its
    //! end until Flush(), Close() or the archive's end cut it to the data. Loading: reads
    //! `buffer`, which must outlive the archive and stay unchanged while it reads.
    CArchive(std::vector<uint8_t>& buffer, Mode mode);
    //! Storing over `buffer` from its start: its old bytes are dropped, and the memory they held
    //! (already mapped) is written over before the buffer grows. As the form above, the buffer
    //! is cut to the data by Flush(), Close() or the archive's end.
    struct Overwrite {};
    CArchive(std::vector<uint8_t>& buffer, Overwrite);

    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    //! A storing file archive not closed yet is flushed; an error there can only be logged,
    //! so writers call Close() themselves.
    ~CArchive();

    bool IsLoading() const { return m_loading; }
    bool IsStoring() const { return !m_loading; }

    //! Reads exactly n bytes; fewer available raises CArchiveException::endOfFile.
    void Read(void* dst, std::size_t n) {
        if (n == 0) return;
        if (static_cast<std::size_t>(m_rlim - m_rcur) >= n) {
            std::memcpy(dst, m_rcur, n);
            m_rcur += n;
        } else {
            ReadSlow(dst, n);
        }
    }
    void Write(const void* src, std::size_t n) {
        if (n == 0) return;
        if (static_cast<std::size_t>(m_wlim - m_wcur) >= n) {
            std::memcpy(m_wcur, src, n);
            m_wcur += n;
        } else {
            WriteSlow(src, n);
        }
    }
    //! Storing: the next n bytes of the output (n at most kRoomLimit) for the caller to fill
    //! completely before the next call on the archive; they count as written. Lets a writer
    //! put many fixed-size fields of a block in place without a check per field.
    uint8_t* WriteRoom(std::size_t n) {
        if (static_cast<std::size_t>(m_wlim - m_wcur) >= n) {
            uint8_t* at = m_wcur;
            m_wcur += n;
            return at;
        }
        return WriteRoomSlow(n);
    }
    static constexpr std::size_t kRoomLimit = 64 * 1024;
    //! Storing: announces that about n more bytes follow. A memory buffer that cannot hold them
    //! is enlarged once for all of them (or doubled, when that is more) instead of doubling on
    //! the way, so a large block is neither copied from buffer to buffer nor spread over fresh
    //! memory several times its size. A file archive and a loading one ignore it.
    void ReserveAhead(std::size_t n);
    //! Puts v little-endian at `at`, as WriteValue would write it (for room from WriteRoom).
    template <class T>
    static void PutValue(uint8_t* at, T v) {
        static_assert(std::is_arithmetic_v<T>);
        if constexpr (std::endian::native == std::endian::big) v = Swapped(v);
        std::memcpy(at, &v, sizeof v);
    }
    //! Reads and drops n bytes.
    void Skip(std::size_t n);
    //! Passes over n bytes of a loading archive without reading them where it can: a regular
    //! file seeks past what the buffer does not hold. Fewer bytes left than n raises endOfFile
    //! (the position is then unchanged where the size is known).
    void SkipBySeeking(uint64_t n);
    //! Writes n zero bytes.
    void WriteZeros(std::size_t n);

    template <class T>
    T ReadValue() {
        static_assert(std::is_arithmetic_v<T>);
        T v;
        Read(&v, sizeof v);
        if constexpr (std::endian::native == std::endian::big) v = Swapped(v);
        return v;
    }
    template <class T>
    void WriteValue(T v) {
        static_assert(std::is_arithmetic_v<T>);
        if constexpr (std::endian::native == std::endian::big) v = Swapped(v);
        Write(&v, sizeof v);
    }

    int8_t ReadInt8() { return ReadValue<int8_t>(); }
    uint8_t ReadUInt8() { return ReadValue<uint8_t>(); }
    int16_t ReadInt16() { return ReadValue<int16_t>(); }
    uint16_t ReadUInt16() { return ReadValue<uint16_t>(); }
    int32_t ReadInt32() { return ReadValue<int32_t>(); }
    uint32_t ReadUInt32() { return ReadValue<uint32_t>(); }
    float ReadFloat() { return ReadValue<float>(); }
    double ReadDouble() { return ReadValue<double>(); }
    void WriteInt8(int8_t v) { WriteValue(v); }
    void WriteUInt8(uint8_t v) { WriteValue(v); }
    void WriteInt16(int16_t v) { WriteValue(v); }
    void WriteUInt16(uint16_t v) { WriteValue(v); }
    void WriteInt32(int32_t v) { WriteValue(v); }
    void WriteUInt32(uint32_t v) { WriteValue(v); }
    void WriteFloat(float v) { WriteValue(v); }
    void WriteDouble(double v) { WriteValue(v); }

    // Stream operators for the fixed-size types only: a type whose size differs between
    // platforms (long, wchar_t, size_t, bool, char) does not compile.
    CArchive& operator<<(int8_t v) {
        WriteValue(v);
        return *this;
    }
    CArchive& operator<<(uint8_t v) {
        WriteValue(v);
        return *this;
    }
    CArchive& operator<<(int16_t v) {
        WriteValue(v);
        return *this;
    }
    CArchive& operator<<(uint16_t v) {
        WriteValue(v);
        return *this;
    }
    CArchive& operator<<(int32_t v) {
        WriteValue(v);
        return *this;
    }
    CArchive& operator<<(uint32_t v) {
        WriteValue(v);
        return *this;
    }
    CArchive& operator<<(float v) {
        WriteValue(v);
        return *this;
    }
    CArchive& operator<<(double v) {
        WriteValue(v);
        return *this;
    }
    CArchive& operator<<(const QString& s) {
        WriteString(s);
        return *this;
    }
    template <class T>
    CArchive& operator<<(T) = delete;
    CArchive& operator>>(int8_t& v) {
        v = ReadValue<int8_t>();
        return *this;
    }
    CArchive& operator>>(uint8_t& v) {
        v = ReadValue<uint8_t>();
        return *this;
    }
    CArchive& operator>>(int16_t& v) {
        v = ReadValue<int16_t>();
        return *this;
    }
    CArchive& operator>>(uint16_t& v) {
        v = ReadValue<uint16_t>();
        return *this;
    }
    CArchive& operator>>(int32_t& v) {
        v = ReadValue<int32_t>();
        return *this;
    }
    CArchive& operator>>(uint32_t& v) {
        v = ReadValue<uint32_t>();
        return *this;
    }
    CArchive& operator>>(float& v) {
        v = ReadValue<float>();
        return *this;
    }
    CArchive& operator>>(double& v) {
        v = ReadValue<double>();
        return *this;
    }
    CArchive& operator>>(QString& s) {
        s = ReadString();
        return *this;
    }
    template <class T>
    CArchive& operator>>(T&) = delete;

    //! Element count of the framework's arrays: 16 bits, or 0xFFFF and then 32 bits.
    uint32_t ReadCount();
    void WriteCount(uint32_t count);

    //! The framework's string form. Stored as Windows-1252: a length byte below 255; else 0xFF
    //! and a 16-bit length below 0xFFFE; else 0xFF, 0xFFFF and a 32-bit length. 0xFF 0xFFFE
    //! announces UTF-16LE text whose length (in 16-bit units) follows in the same form: a text
    //! with a character outside Windows-1252 is written so, and read back unchanged.
    QString ReadString();
    void WriteString(QStringView text);

    //! Reads one line of text up to LF; a CR before the LF is dropped. False at the end of the
    //! data with nothing read. The QString form decodes Windows-1252.
    bool ReadTextLine(std::string* line);
    bool ReadTextLine(QString* line);

    //! Bytes read or written through this archive so far.
    uint64_t Position() const;
    //! Bytes that remain to be read (loading); the largest value when the size is not known
    //! (a pipe); 0 for a storing archive. Readers check a count against it before allocating.
    uint64_t BytesLeft() const;
    //! Before reading `count` elements of at least `elementSize` bytes each: raises endOfFile
    //! when the data left cannot hold them, and returns how many may be allocated ahead of
    //! reading: all of them where the size is known; where it is not (a pipe), at most
    //! kCountedChunkBytes worth, so that memory follows the bytes actually read. A reader grows
    //! its array with NextChunk as the elements arrive.
    uint64_t ElementsAhead(uint64_t count, uint64_t elementSize) const;
    //! The size to grow an array to once `read` of `count` elements are in: doubles, at least
    //! one chunk more, never beyond `count`.
    static uint64_t NextChunk(uint64_t read, uint64_t count, uint64_t elementSize);
    static constexpr uint64_t kCountedChunkBytes = 1u << 20;

    //! Writes buffered data to the file (a system error raises CArchiveException::ioError), or
    //! cuts a memory buffer to the data stored.
    void Flush();
    //! Flushes a storing archive and ends the archive; later reads and writes raise.
    void Close();

private:
    enum class Backing { file, memory };

    void ReadSlow(void* dst, std::size_t n);
    void WriteSlow(const void* src, std::size_t n);
    uint8_t* WriteRoomSlow(std::size_t n);
    void GrowMemory(std::size_t n);
    void CheckUsable(bool forLoading) const;
    bool Refill();
    void WriteToFile(const uint8_t* data, std::size_t n);
    void TrimMemory();
    uint32_t ReadStringLength(bool* wide);

    template <class T>
    static T Swapped(T v) {
        uint8_t b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
        std::memcpy(&v, b, sizeof(T));
        return v;
    }

    bool m_loading;
    Backing m_backing;
    bool m_closed = false;
    bool m_failed = false;
    int m_failedErrno = 0; //!< the system's reason of the write that failed

    // Loading: unread bytes [m_rcur, m_rlim). Storing to a file: free buffer space [m_wcur, m_wlim).
    const uint8_t* m_rcur = nullptr;
    const uint8_t* m_rlim = nullptr;
    uint8_t* m_wcur = nullptr;
    uint8_t* m_wlim = nullptr;

    // File backing.
    int m_fd = -1;
    std::vector<uint8_t> m_buf;
    uint64_t m_fileDone = 0; // bytes moved between the file and the buffer so far
    uint64_t m_fileSize = 0; // loading: bytes from the start offset to the end of the file
    bool m_sizeKnown = false;

    // Memory backing.
    const uint8_t* m_memStart = nullptr;
    std::vector<uint8_t>* m_out = nullptr;
    std::size_t m_outStart = 0;
};
