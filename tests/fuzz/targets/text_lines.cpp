// The text lines of every text file, read through the archive until the data ends; the first
// byte picks the line function. Each line is also parsed as a waypoint line, and the data
// after the first byte is read as a whole waypoint store.
#include "fuzz_target.h"
#include "waypoints/waypoints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    {
        QStringList store;
        QString why;
        const bool whole = CWaypoints::ParseStoreBytes(
            QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)),
            &store, &why);
        if (whole != why.isEmpty() || static_cast<size_t>(store.size()) > size) std::abort();
    }
    CArchive ar(data + 1, size - 1);
    size_t lines = 0;
    try {
        for (;;) {
            QString line;
            switch (data[0] & 3) {
            case 0:
                line = CWaypoints::ArchiveLine(QString(), ar);
                break;
            case 1:
                line = CWaypoints::ArchiveText(QString(), ar);
                break;
            case 2:
                line = CWaypoints::ArchiveLineUntilEnd(QString(), ar);
                break;
            default:
                line = CWaypoints::ArchiveLineUtf8(QString(), ar);
                break;
            }
            if (static_cast<size_t>(line.size()) > size || ++lines > size) std::abort();
            CWaypoints::ParseLine(line);
        }
    } catch (const CArchiveException& e) {
        if (e.m_cause != CArchiveException::endOfFile) std::abort();
    }
    return 0;
}
