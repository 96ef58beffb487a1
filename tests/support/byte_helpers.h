// Byte-level helpers for format tests: values at offsets of a byte image, images stored through
// the archive, whole files, and the cause of an archive exception.
#pragma once

#include "platform/archive.h"

#include <QFile>
#include <QString>
#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace testsupport {

using Bytes = std::vector<uint8_t>;

//! The value of type T stored little-endian at `offset`; a failure when it lies beyond the image.
template <class T>
T At(const Bytes& b, std::size_t offset) {
    T v{};
    if (offset + sizeof(T) <= b.size())
        std::memcpy(&v, b.data() + offset, sizeof(T));
    else
        ADD_FAILURE() << "offset " << offset << " beyond " << b.size() << " bytes";
    return v;
}

//! Overwrites the value of type T at `offset`.
template <class T>
void Put(Bytes& b, std::size_t offset, T v) {
    std::memcpy(b.data() + offset, &v, sizeof(T));
}

//! The bytes that `write` stores through a memory archive.
inline Bytes Stored(const std::function<void(CArchive&)>& write) {
    Bytes out;
    CArchive ar(out, CArchive::store);
    write(ar);
    ar.Close();
    return out;
}

//! A whole file; empty when it cannot be read.
inline Bytes FileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = f.readAll();
    return Bytes(all.begin(), all.end());
}

inline void WriteBytes(const QString& path, const Bytes& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())),
        static_cast<qint64>(bytes.size()));
}

//! The cause of the archive exception that `f` raises; `none` when it raises none.
inline CArchiveException::Cause CauseOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return CArchiveException::none;
}

} // namespace testsupport
