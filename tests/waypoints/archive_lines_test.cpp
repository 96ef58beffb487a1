/*
 * Checks the line functions of CWaypoints against a CArchive, both storing and loading. They share
 * one signature, so the tests pass them around as LineFunction pointers and run one table through
 * several of them. On the storing side, Stored collects the bytes a function writes, while its
 * return value is the text with its line end. On the loading side, ReadAll calls a function over
 * and over until the archive raises, then hands back the lines read so far together with the
 * cause.
 */
#include "waypoints/waypoints.h"

#include "platform/archive.h"
#include "support/byte_helpers.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::Bytes;
using testsupport::CauseOf;
using testsupport::Stored;

namespace {

using LineFunction = QString (*)(const QString&, CArchive&);

Bytes Of(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

//! The lines that `read` returns one after another until the data raises; the cause it raised.
struct ReadResult {
    QStringList lines;
    CArchiveException::Cause cause = CArchiveException::none;
};

// The loop has no exit of its own: it ends when `read` raises and CauseOf catches it. The call
// that raises appends nothing, so a rest the function refuses never shows up in `lines`.
ReadResult ReadAll(const Bytes& bytes, LineFunction read) {
    ReadResult result;
    CArchive ar(bytes.data(), bytes.size());
    result.cause = CauseOf([&] {
        for (;;) result.lines << read(QStringLiteral("ignored"), ar);
    });
    return result;
}

} // namespace

TEST(ArchiveLines, StoringWritesTheTextAndTheLineEndTheFunctionAsksFor) {
    struct Case {
        const char* name;
        LineFunction write;
        QString text;
        Bytes bytes;
        QString result;
    };
    // U+00E9 tells the two encodings apart: ArchiveLine stores it as the single byte E9,
    // ArchiveLineUtf8 as the pair C3 A9.
    const QString e = QString(QChar(0xE9));
    const Case cases[] = {
        {"line", &CWaypoints::ArchiveLine, "abc", {0x61, 0x62, 0x63, 0x0D, 0x0A}, "abc\r\n"},
        {"text", &CWaypoints::ArchiveText, "abc", {0x61, 0x62, 0x63}, "abc"},
        {"until end",
         &CWaypoints::ArchiveLineUntilEnd,
         "End",
         {0x45, 0x6E, 0x64, 0x0D, 0x0A},
         "End\r\n"},
        {"line, code page", &CWaypoints::ArchiveLine, e, {0xE9, 0x0D, 0x0A}, e + "\r\n"},
        {"utf-8", &CWaypoints::ArchiveLineUtf8, e, {0xC3, 0xA9, 0x0D, 0x0A}, e + "\r\n"},
        {"empty", &CWaypoints::ArchiveLine, "", {0x0D, 0x0A}, "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString result;
        EXPECT_EQ(Stored([&](CArchive& ar) { result = c.write(c.text, ar); }), c.bytes);
        EXPECT_EQ(result, c.result);
    }
}

TEST(ArchiveLines, LoadingSplitsAtCrLfAndKeepsEverythingElse) {
    struct Case {
        const char* name;
        std::string bytes;
        QStringList lines;
    };
    const Case cases[] = {
        {"two lines", "ab\r\nc\r\n", {"ab", "c"}},
        {"empty line", "\r\n", {""}},
        {"lone LF is part of the line", "a\nb\r\n", {"a\nb"}},
        {"code page", "caf\xE9\r\n", {QStringLiteral("caf") + QChar(0xE9)}},
        {"long name starting with End", "Endeavour\r\nEnd\r\n", {"Endeavour", "End"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ArchiveText stores no line end, yet in loading it splits at CR LF just as the other two
        // do, so one table serves all three.
        for (LineFunction read : {&CWaypoints::ArchiveLine, &CWaypoints::ArchiveText,
                                  &CWaypoints::ArchiveLineUntilEnd}) {
            const ReadResult r = ReadAll(Of(c.bytes), read);
            EXPECT_EQ(r.lines, c.lines);
            EXPECT_EQ(r.cause, CArchiveException::endOfFile);
        }
    }
}

TEST(ArchiveLines, OnlyTheUntilEndReaderTakesAnEndWithoutLineEnd) {
    const Bytes end = {0x45, 0x6E, 0x64};
    EXPECT_EQ(ReadAll(end, &CWaypoints::ArchiveLineUntilEnd).lines, QStringList{"End"});
    const ReadResult plain = ReadAll(end, &CWaypoints::ArchiveLine);
    EXPECT_TRUE(plain.lines.isEmpty());
    EXPECT_EQ(plain.cause, CArchiveException::endOfFile);

    // "End" with a line end, a lone CR at the end of the data, and longer lines read whole.
    EXPECT_EQ(ReadAll(Of("End\r\nx\r\n"), &CWaypoints::ArchiveLineUntilEnd).lines,
              (QStringList{"End", "x"}));
    // The CR is not part of the result, although the LF that would complete the line end never
    // comes.
    EXPECT_EQ(ReadAll(Of("End\r"), &CWaypoints::ArchiveLineUntilEnd).lines, QStringList{"End"});
    EXPECT_EQ(ReadAll(Of("Endless\r\nEn\r\nEnd"), &CWaypoints::ArchiveLineUntilEnd).lines,
              (QStringList{"Endless", "En", "End"}));
}

TEST(ArchiveLines, LongLinesComeBackWholeUpToOneMebibyte) {
    const std::string line300(300, 'x');
    EXPECT_EQ(ReadAll(Of(line300 + "\r\nnext\r\n"), &CWaypoints::ArchiveLine).lines,
              (QStringList{QString(300, QLatin1Char('x')), "next"}));

    // Beyond the limit the rest of the line is skipped, and the next line is read as it stands.
    const std::size_t limit = std::size_t(1) << 20;
    // The line is 1048576 + 10 characters long: the first 1048576 come back, the last ten are
    // dropped, and "next" must still be a line of its own.
    const ReadResult huge =
        ReadAll(Of(std::string(limit + 10, 'y') + "\r\nnext\r\n"), &CWaypoints::ArchiveLine);
    ASSERT_EQ(huge.lines.size(), 2);
    EXPECT_EQ(huge.lines[0], QString(static_cast<qsizetype>(limit), QLatin1Char('y')));
    EXPECT_EQ(huge.lines[1], "next");
}

TEST(ArchiveLines, Utf8ReaderDecodesTheLineItWrote) {
    // In UTF-8 U+00F6 takes two bytes and U+2013 three, so the text covers sequences of both
    // lengths.
    const QString text = QStringLiteral("Sj") + QChar(0xF6) + QChar(0x2013) + QStringLiteral("n");
    const Bytes bytes = Stored([&](CArchive& ar) { CWaypoints::ArchiveLineUtf8(text, ar); });
    EXPECT_EQ(ReadAll(bytes, &CWaypoints::ArchiveLineUtf8).lines, QStringList{text});
}
