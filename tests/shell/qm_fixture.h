// Writes small Qt translation files byte by byte: a language tag and a few messages.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace qmfixture {

struct Message {
    const char* context;
    const char* source;
    QString translation;
    const char* comment = ""; //!< the disambiguation
    //! A text with a count: its forms, singular first (`translation` is then not written).
    std::vector<QString> forms = {};
};

inline void Put32(QByteArray& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.append(static_cast<char>((v >> shift) & 0xFF));
}

inline uint32_t ElfHash(const QByteArray& text) {
    uint32_t h = 0;
    for (const unsigned char* k = reinterpret_cast<const unsigned char*>(text.constData()); *k;
         ++k) {
        h = (h << 4) + *k;
        const uint32_t g = h & 0xF0000000u;
        if (g) h ^= g >> 24;
        h &= ~g;
    }
    return h ? h : 1;
}

inline void Section(QByteArray& out, uint8_t tag, const QByteArray& body) {
    out.append(static_cast<char>(tag));
    Put32(out, static_cast<uint32_t>(body.size()));
    out.append(body);
}

//! A translation file in the language `language` ("de_DE"; empty writes no language tag).
inline QByteArray QmBytes(const QString& language, const std::vector<Message>& messages = {}) {
    static const unsigned char kMagic[16] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                             0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};
    QByteArray out(reinterpret_cast<const char*>(kMagic), 16);
    QByteArray records;
    std::vector<std::pair<uint32_t, uint32_t>> hashes;
    for (const Message& m : messages) {
        const QByteArray source(m.source), context(m.context), comment(m.comment);
        // A message is found by the hash of its source and disambiguation together.
        hashes.emplace_back(ElfHash(source + comment), static_cast<uint32_t>(records.size()));
        records.append(char(6));
        Put32(records, source.size());
        records.append(source);
        records.append(char(7));
        Put32(records, context.size());
        records.append(context);
        if (!comment.isEmpty()) {
            records.append(char(8));
            Put32(records, comment.size());
            records.append(comment);
        }
        for (const QString& text : m.forms.empty() ? std::vector<QString>{m.translation} : m.forms) {
            records.append(char(3));
            Put32(records, text.size() * 2);
            for (QChar c : text) {
                records.append(static_cast<char>(c.unicode() >> 8));
                records.append(static_cast<char>(c.unicode() & 0xFF));
            }
        }
        records.append(char(1));
    }
    std::sort(hashes.begin(), hashes.end());
    if (!messages.empty()) {
        QByteArray table;
        for (const auto& [hash, offset] : hashes) {
            Put32(table, hash);
            Put32(table, offset);
        }
        Section(out, 0x42, table);
        Section(out, 0x69, records);
        // The plural rule of English and German: the first form for one, the second for others.
        Section(out, 0x88, QByteArray("\x01\x01", 2));
    }
    if (!language.isEmpty()) Section(out, 0xa7, language.toUtf8());
    return out;
}

inline bool WriteQm(const QString& path, const QString& language,
                    const std::vector<Message>& messages = {}) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QmBytes(language, messages)) > 0;
}

} // namespace qmfixture
