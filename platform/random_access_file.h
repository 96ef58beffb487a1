// Files named by byte strings for readers that seek: a read-only regular file read at offsets,
// writing a whole block to a descriptor or pieces into a file at their offsets, removing a
// file, and a private temporary folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class RandomAccessFile {
public:
    RandomAccessFile() = default;
    RandomAccessFile(const RandomAccessFile&) = delete;
    RandomAccessFile& operator=(const RandomAccessFile&) = delete;
    ~RandomAccessFile();

    //! Opens a regular file for reading; `missing` (may be null) is set when it does not exist.
    bool Open(const std::string& path, bool* missing = nullptr);
    //! Reads the regular file an open descriptor reaches, through a duplicate of it (closed
    //! with this object; the caller's descriptor and its position stay as they are).
    bool OpenDuplicate(int fd);
    bool IsOpen() const { return m_fd >= 0; }
    int64_t Size() const { return m_size; }
    //! Reads up to n bytes at the offset: the number read, short at the end of the file or on
    //! an error.
    size_t ReadAt(int64_t offset, void* dst, size_t n) const;

private:
    //! Holds the descriptor (closing the one held before) if it reaches a regular file.
    bool Take(int fd);

    int m_fd = -1;
    int64_t m_size = 0;
};

//! Writes all n bytes to the descriptor; false on a system error.
bool WriteAll(int fd, const void* data, size_t n);
//! Bytes to lay into a file at an offset.
struct FilePiece {
    int64_t offset = 0;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
};
//! Lays the pieces (in rising order of offset, none overlapping, all within the file) into the
//! regular file the descriptor reaches (open for reading and writing), their bytes and no
//! others: what lies between them stays as it is on disk, whoever wrote it. They go in through
//! shared mappings of the spans of the file they lie in, no system call per piece (one write
//! each where the file cannot be mapped), and the file's modification time is set as a write
//! sets it. False when a piece lies outside the file (nothing is written then), or when a write
//! fails or the file is cut short meanwhile (the pieces before it may be written).
bool WritePiecesAt(int fd, const FilePiece* pieces, size_t count);
//! Removes a file; false when it could not be removed.
bool RemoveFile(const std::string& path);
//! A folder only this user can enter, made under $TMPDIR (else /tmp) with the name prefix and
//! kept; empty when it could not be made.
std::string MakePrivateFolder(const char* prefix);
//! Creates the file, which must not exist yet and is never reached through a link, and writes
//! the bytes (mode 0600); false on any failure (a partly written file is removed).
bool WriteNewFile(const std::string& path, const void* data, size_t n);

//! A folder only this user can enter, made under $TMPDIR (else /tmp) with the name prefix;
//! removed with everything in it when the object ends.
class PrivateTempFolder {
public:
    explicit PrivateTempFolder(const char* prefix);
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;
    ~PrivateTempFolder();
    bool IsValid() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace platform
