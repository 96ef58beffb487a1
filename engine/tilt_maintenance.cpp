/*
 * Removes unusable position records in place while counting them by kind, and builds listings of
 * the program font's characters. The listings gather raw code-page bytes and decode them in one go
 * at the end, so a zero byte anywhere cuts off everything after it.
 */
#include "engine/tilt_maintenance.h"

#include "platform/cp1252.h"

#include <cmath>
#include <string>

namespace maintenance {

namespace {

//! The byte of character code k as the C library's %c writes it (the low eight bits).
char CodeByte(int k) {
    return static_cast<char>(static_cast<unsigned char>(k & 0xFF));
}

//! The text up to its first character 0, decoded from the program's code page.
QString Decode(const std::string& bytes) {
    const std::size_t end = bytes.find('\0');
    return platform::FromCp1252(bytes.data(), end == std::string::npos ? bytes.size() : end);
}

} // namespace

BrokenLatitudes RemoveBrokenLatitudes(CBvDataArray& records) {
    BrokenLatitudes removed;
    int kept = 0;
    for (int i = 0; i < records.GetSize(); ++i) {
        const double lat = records[i].lat;
        // A NaN compares unequal to 0.0, so the zero test below would let it through.
        if (!std::isfinite(lat)) {
            ++removed.notFinite;
            continue;
        }
        if (lat == 0.0) {
            ++removed.zero;
            continue;
        }
        // kept never exceeds i, so no unread record is overwritten. With latitudes 60, 0, 61 the
        // third record moves to slot 1 and the size becomes 2.
        if (kept != i) records[kept] = records[i];
        ++kept;
    }
    records.SetSize(kept);
    return removed;
}

QString BrokenLatitudesText(const BrokenLatitudes& removed) {
    return QStringLiteral("0: %1, Inf: %2").arg(removed.zero).arg(removed.notFinite);
}

QString CharacterRow(int n) {
    std::string bytes = std::to_string(n) + ":  ";
    for (int k = n; k < n + 10; ++k) {
        if (k > n) bytes += ',';
        bytes += CodeByte(k);
    }
    return Decode(bytes);
}

QString CharacterTable() {
    std::string bytes = "Ascii in prg font:\r\n \t0\t1\t2\t3\t4\t5\t6\t7\t8\t9\r\n";
    // In the last row code 256 wraps to 0, so the decoded table stops after character 255 and its
    // tab, without the final line break.
    for (int n = 120; n <= 250; n += 10) {
        bytes += std::to_string(n) + ": ";
        for (int k = n; k < n + 10; ++k) {
            bytes += '\t';
            bytes += CodeByte(k);
        }
        bytes += "\r\n";
    }
    return Decode(bytes);
}

} // namespace maintenance
