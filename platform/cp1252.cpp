#include "platform/cp1252.h"

namespace platform {

namespace {

// 0x80..0x9F; the five undefined bytes map to the C1 control character of the same value.
constexpr char16_t kHighBlock[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

//! The byte of one character, or -1 when the code page has none.
int EncodeOrNone(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (int i = 0; i < 32; ++i) {
        if (kHighBlock[i] == c) return 0x80 + i;
    }
    return -1;
}

char EncodeOne(char32_t c) {
    const int byte = EncodeOrNone(c);
    return byte < 0 ? '?' : static_cast<char>(byte);
}

} // namespace

char16_t Cp1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return kHighBlock[byte - 0x80];
    return byte;
}

QByteArray ToCp1252(QStringView text) {
    QByteArray out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < n &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i; // one character outside the code page, one '?'
            out.append('?');
        } else if (QChar::isSurrogate(u)) {
            out.append('?');
        } else {
            out.append(EncodeOne(u));
        }
    }
    return out;
}

bool FitsCp1252(QStringView text) {
    for (QChar c : text) {
        if (c.isSurrogate() || EncodeOrNone(c.unicode()) < 0) return false;
    }
    return true;
}

QString FromCp1252(const char* data, std::size_t size) {
    QString out;
    out.resize(static_cast<qsizetype>(size));
    QChar* dst = out.data();
    for (std::size_t i = 0; i < size; ++i)
        dst[i] = QChar(Cp1252ToUnicode(static_cast<unsigned char>(data[i])));
    return out;
}

} // namespace platform
