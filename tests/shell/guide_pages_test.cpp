// The guides' printer (tools/make_guide/make_guide.cpp) on a guide of the test's own, long enough
// that its tables, code blocks and bracketed file names meet page and line ends at many places:
// what belongs together is read on one page, and a line never ends in an opening bracket.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

//! Words that fill a line; `count` of them.
QString FillerWords(int count) {
    static const QStringList words{QStringLiteral("soundings"), QStringLiteral("chart"),
                                   QStringLiteral("depth"),     QStringLiteral("lake"),
                                   QStringLiteral("shore"),     QStringLiteral("contour")};
    QStringList out;
    for (int i = 0; i < count; ++i) out << words[i % words.size()];
    return out.join(QLatin1Char(' '));
}

//! The guide: a table of rows one to four lines high, then code blocks after lead-ins (paragraphs
//! ending in a colon) of different lengths, then file names in brackets and menu paths at every
//! place of a line.
QString PagesSource() {
    QString md = QStringLiteral("# Pages\n\n## Table\n\n| Headkey | Headdoes |\n|---|---|\n");
    for (int row = 1; row <= 90; ++row)
        md += QStringLiteral("| row%1 | %2 end%1 |\n")
                  .arg(row, 2, 10, QLatin1Char('0'))
                  .arg(FillerWords(11 * (row % 4) + 3));
    md += QStringLiteral("\n## Code\n\n");
    for (int block = 1; block <= 30; ++block) {
        md += QStringLiteral("lead%1 ").arg(block, 2, 10, QLatin1Char('0')) +
              FillerWords(7 * (block % 9) + 2) + QStringLiteral(":\n\n");
        for (int line = 1; line <= 5; ++line)
            md += QStringLiteral("    code%1-%2 --prefix /usr/local\n")
                      .arg(block, 2, 10, QLatin1Char('0'))
                      .arg(line);
        md += QLatin1Char('\n');
    }
    md += QStringLiteral("## Brackets\n\n");
    for (int paragraph = 1; paragraph <= 40; ++paragraph)
        md += FillerWords(paragraph) +
              QStringLiteral(" the sample (`synthetic-lake-%1.mvd`, a made-up lake) and „`a-quoted-name-%1.st`“ %2.\n\n")
                  .arg(paragraph)
                  .arg(FillerWords(paragraph % 7));
    md += QStringLiteral("## Menus\n\n");
    for (int paragraph = 1; paragraph <= 40; ++paragraph)
        md += FillerWords(paragraph) +
              QStringLiteral(" Flankview and Charts > Load Flankview Data, File > Print Setup and Edit > Undo %1.\n\n")
                  .arg(FillerWords(paragraph % 5));
    return md;
}

//! The text of each page of the printed guide; empty with the failure in `error`.
QStringList PrintedPages(const QString& markdown, QString* error) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("pages.md"));
    const QString pdf = dir.filePath(QStringLiteral("pages.pdf"));
    QFile in(source);
    if (!in.open(QIODevice::WriteOnly)) return {};
    in.write(markdown.toUtf8());
    in.close();
    QProcess make;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    make.setProcessEnvironment(env);
    make.start(QStringLiteral(MAREVO_MAKE_GUIDE), {source, pdf});
    if (!make.waitForFinished(300000) || make.exitCode() != 0) {
        *error = QStringLiteral("make_guide: ") + QString::fromLocal8Bit(make.readAllStandardError());
        return {};
    }
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!text.waitForFinished(60000) || text.exitCode() != 0) {
        *error = QStringLiteral("pdftotext: ") + text.errorString();
        return {};
    }
    QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

//! The page whose text holds `word` as a whole word, -1 if none does.
int PageOf(const QStringList& pages, const QString& word) {
    const QRegularExpression whole(QStringLiteral("\\b") + QRegularExpression::escape(word) +
                                   QStringLiteral("\\b"));
    for (int i = 0; i < pages.size(); ++i)
        if (whole.match(pages[i]).hasMatch()) return i;
    return -1;
}

} // namespace

TEST(GuidePages, RowsCodeBlocksAndBracketsAreNotTornApart) {
    QString error;
    const QStringList pages = PrintedPages(PagesSource(), &error);
    ASSERT_GE(pages.size(), 6) << error.toStdString();

    // A table row is read on one page, and each page the table goes on to starts with its header.
    std::vector<int> tablePages;
    for (int row = 1; row <= 90; ++row) {
        const QString number = QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0'));
        const int page = PageOf(pages, QStringLiteral("row") + number);
        ASSERT_GE(page, 0) << "row" << number.toStdString();
        EXPECT_EQ(PageOf(pages, QStringLiteral("end") + number), page) << "row" << number.toStdString();
        if (tablePages.empty() || tablePages.back() != page) tablePages.push_back(page);
    }
    EXPECT_GE(tablePages.size(), 2u) << "the table spans pages";
    // Neither its first nor its last row stands alone on a page.
    EXPECT_EQ(PageOf(pages, QStringLiteral("row01")), PageOf(pages, QStringLiteral("row02")));
    EXPECT_EQ(PageOf(pages, QStringLiteral("row90")), PageOf(pages, QStringLiteral("row89")));
    for (int page : tablePages) {
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Headkey"))) << "page " << page + 1;
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Headdoes"))) << "page " << page + 1;
    }

    // A code block is read on one page, with the lead-in that introduces it.
    for (int block = 1; block <= 30; ++block) {
        const QString number = QStringLiteral("%1").arg(block, 2, 10, QLatin1Char('0'));
        const QString name = QStringLiteral("code") + number + QLatin1Char('-');
        const int page = PageOf(pages, name + QLatin1Char('1'));
        ASSERT_GE(page, 0) << name.toStdString();
        EXPECT_EQ(PageOf(pages, name + QLatin1Char('5')), page) << name.toStdString();
        EXPECT_EQ(PageOf(pages, QStringLiteral("lead") + number), page) << name.toStdString();
    }

    // No line ends in an opening bracket or quote, and each code span is on one line.
    for (int i = 0; i < pages.size(); ++i)
        for (const QString& line : pages[i].split(QLatin1Char('\n'))) {
            const QString trimmed = line.trimmed();
            EXPECT_FALSE(trimmed.endsWith(QLatin1Char('(')) ||
                         trimmed.endsWith(QString::fromUtf8("„")))
                << "page " << i + 1 << ": " << trimmed.toStdString();
            // A menu path is never broken at its ">".
            EXPECT_FALSE(trimmed.startsWith(QLatin1Char('>')) || trimmed.endsWith(QLatin1Char('>')))
                << "page " << i + 1 << ": " << trimmed.toStdString();
        }
    const QString all = pages.join(QLatin1Char('\n'));
    for (int paragraph = 1; paragraph <= 40; ++paragraph) {
        EXPECT_TRUE(all.contains(QStringLiteral("(synthetic-lake-%1.mvd,").arg(paragraph)))
            << paragraph;
        EXPECT_TRUE(all.contains(QString::fromUtf8("„a-quoted-name-%1.st“").arg(paragraph)))
            << paragraph;
    }
}
