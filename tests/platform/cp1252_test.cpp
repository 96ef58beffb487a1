/*
 * Checks the conversion between Windows-1252 bytes and Unicode in both directions, including the
 * bytes the code page leaves unassigned and the characters it cannot hold.
 */
#include "platform/cp1252.h"

#include <gtest/gtest.h>

using platform::FromCp1252;
using platform::ToCp1252;

TEST(Cp1252, EveryByteRoundTrips) {
    QByteArray all;
    // The counter is an int because an 8-bit one could never reach 256.
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    const QString text = FromCp1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(ToCp1252(text), all);
}

TEST(Cp1252, MapsTheHighBlockAsTheCodePage) {
    struct Case {
        unsigned char byte;
        char16_t ch;
    };
    // 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in the code page and map to the control of
    // the same value, so they still round-trip.
    const Case cases[] = {
        {0x80, u'€'},   {0x81, 0x0081}, {0x8A, u'Š'}, {0x8D, 0x008D}, {0x8F, 0x008F},
        {0x90, 0x0090}, {0x93, u'“'},   {0x96, u'–'}, {0x99, u'™'},   {0x9D, 0x009D},
        {0x9F, u'Ÿ'},   {0xA0, 0x00A0}, {0xE9, u'é'}, {0xFF, u'ÿ'},   {0x41, u'A'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte);
        EXPECT_EQ(platform::Cp1252ToUnicode(c.byte), c.ch);
        EXPECT_EQ(ToCp1252(QString(QChar(c.ch))), QByteArray(1, static_cast<char>(c.byte)));
    }
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    // Greek omega, a C1 control the code page redefines, a character outside the BMP (one
    // '?' for the pair), and a lone surrogate.
    QString text =
        QStringLiteral("a\u03A9b\u0080c") + QString::fromUcs4(U"\U0001F41F") + QStringLiteral("d");
    // Appended last, this high surrogate has no partner to pair with.
    text.append(QChar(0xD800));
    EXPECT_EQ(ToCp1252(text), QByteArray("a?b?c?d?"));
}
