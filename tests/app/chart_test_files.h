// Helpers of the index and document tests: file bytes, chart data files with given records,
// and a file-size limit that makes a write fail part-way.
#pragma once

#include "app/chart_data_file.h"
#include "support/byte_helpers.h"
#include "platform/archive.h"
#include "platform/safe_file_writer.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <sys/resource.h>
#include <vector>

namespace testfiles {

using testsupport::At;
using testsupport::Bytes;
using testsupport::FileBytes;
using testsupport::Put;
using testsupport::WriteBytes;

//! Soundings on a small diagonal with distinct fields.
inline CBvDataArray Soundings(int n, double lat0 = 58.0, double lon0 = 12.0) {
    CBvDataArray a(n);
    for (int i = 0; i < n; ++i) {
        CBvData& r = a[static_cast<std::size_t>(i)];
        r.lat = lat0 + i * 0.001;
        r.lon = lon0 - i * 0.002;
        r.depth = 1.5f + i;
        r.attr = i * 100;
        r.quality = 10 + i;
        r.hardness = 0.25f * i;
        r.reserved56 = 0xA0000000u + i;
    }
    return a;
}

//! The bytes of a chart data file of `records` in record type `type`.
inline Bytes MvdBytes(CBvDataArray records, int type = 2) {
    CBvDataHeader h;
    h.recordType = type;
    Bytes b;
    CArchive ar(b, CArchive::store);
    h.SerializeWithRecords(ar, records);
    ar.Close();
    return b;
}

inline void WriteMvd(const QString& path, const CBvDataArray& records, int type = 2) {
    WriteBytes(path, MvdBytes(records, type));
}

//! Files written while it lives cannot grow beyond `bytes`: a longer write fails (EFBIG).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace testfiles
