// Prints a guide written in Markdown into a PDF file: make_guide <guide.md> <guide.pdf>; an
// output named .html gets the guide as an HTML page instead (the F1 help page).
// The build runs it to make the guides the Help menu opens (data/Help/); it needs no display.
// The guide's first level-one heading is the document's title and the PDF's Title entry.
#include <QFile>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QScreen>
#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr int kResolution = 300;        //!< dots per inch of the PDF's layout
constexpr double kMarginMm = 20.0;      //!< page margin on every side
constexpr double kBodyPointSize = 10.5; //!< text size; headings scale from it
constexpr int kHeaderRows = 1;          //!< a Markdown table's row of column names

//! The text of the first "# " heading, empty when there is none.
QString FirstHeading(const QString& markdown) {
    for (const QString& line : markdown.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("# "))) return trimmed.mid(2).trimmed();
    }
    return QString();
}

//! Text in a fixed-pitch font: a code span or a line of a code block.
bool IsCode(const QTextCharFormat& format) {
    return format.fontFixedPitch() || format.font().fixedPitch();
}

//! A code block's line: every piece of its text in the fixed-pitch font.
bool IsCodeLine(const QTextBlock& block) {
    const QTextBlockFormat format = block.blockFormat();
    if (format.hasProperty(QTextFormat::BlockCodeFence) ||
        format.hasProperty(QTextFormat::BlockCodeLanguage))
        return true;
    bool any = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (!IsCode(it.fragment().charFormat())) return false;
        any = true;
    }
    return any;
}

//! Joins the steps of every menu path ("File > Open") with non-breaking spaces around the ">",
//! so that no line ends or starts at it (a line starting with ">" reads like a quotation). Code
//! is left as written: a command is copied from the guide as it stands.
void KeepMenuPathsTogether(QTextDocument& document) {
    const QString separator = QStringLiteral(" > ");
    const QString joined = QStringLiteral("\u00A0>\u00A0");
    for (QTextCursor found = document.find(separator); !found.isNull();
         found = document.find(separator, found)) {
        if (IsCode(found.charFormat())) continue;
        found.insertText(joined);
    }
}

// The page layout of a printed guide. A command is copied from the guide as it stands, so a code
// line is never wrapped, and a code span that would be split at the end of a line starts the
// next line whole. A heading is kept whole on the page of the text it introduces, a paragraph that
// would leave a single line on a page alone moves to the next page whole, and so does a lead-in
// (a paragraph ending in a colon) whose block starts on the next page. A table's columns keep
// their widths when it goes on to the next page, and neither its first nor its last row stands
// alone on a page.
class GuidePages {
public:
    GuidePages(QTextDocument& document, qreal pageHeight)
        : m_document(document), m_pageHeight(pageHeight) {}

    void Lay() {
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            if (!IsCodeLine(block)) continue;
            QTextBlockFormat format = block.blockFormat();
            format.setNonBreakableLines(true);
            QTextCursor(block).setBlockFormat(format);
        }
        Relayout();
        FixColumnWidths();
        // Each step changes the layout after it: one change a pass, as many passes as needed,
        // the lines first, then the pages, from the top, so no page break is placed on a
        // layout that changes above it afterwards.
        for (int pass = 0; pass < 2000 && KeepCodeSpanWhole(); ++pass) {}
        for (int pass = 0; pass < 2000 && KeepWithNext(); ++pass) {}
    }

private:
    //! Lays the whole document out again: after an edit, the layout lays out only a part at
    //! once and the rest on a timer, which no event loop runs here.
    void Relayout() {
        m_document.markContentsDirty(0, m_document.characterCount());
        m_document.documentLayout()->documentSize();
    }

    //! Gives each table's columns the share of the width the layout gave them, so that the
    //! part of a table that goes on to the next page lines up with the part above.
    void FixColumnWidths() {
        QAbstractTextDocumentLayout* layout = m_document.documentLayout();
        for (QTextFrame* frame : m_document.rootFrame()->childFrames()) {
            auto* table = qobject_cast<QTextTable*>(frame);
            if (!table || table->rows() == 0 || table->columns() < 2) continue;
            std::vector<qreal> contents;
            qreal total = 0;
            for (int column = 0; column < table->columns(); ++column) {
                const QTextBlock block = table->cellAt(0, column).firstCursorPosition().block();
                contents.push_back(layout->blockBoundingRect(block).width());
                total += contents.back();
            }
            const qreal whole = layout->frameBoundingRect(table).width();
            if (!(total > 0) || !(whole > total)) continue;
            // What the table has beyond its contents (padding, borders) shared out evenly.
            const qreal extra = (whole - total) / static_cast<qreal>(contents.size());
            QList<QTextLength> widths;
            for (const qreal width : contents)
                widths.append(
                    QTextLength(QTextLength::PercentageLength, 100.0 * (width + extra) / whole));
            QTextTableFormat format = table->format();
            format.setColumnWidthConstraints(widths);
            table->setFormat(format);
        }
        Relayout();
    }

    int PageOf(qreal y) const { return static_cast<int>(std::floor(y / m_pageHeight)); }

    //! The page of a block's line, by its top and by its bottom.
    std::pair<int, int> LinePages(const QTextBlock& block, int line) const {
        const QRectF box = m_document.documentLayout()->blockBoundingRect(block);
        const QTextLine l = block.layout()->lineAt(line);
        return {PageOf(box.top() + l.y()), PageOf(box.top() + l.y() + l.height() - 1)};
    }

    bool KeepCodeSpanWhole() {
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            if (IsCodeLine(block)) continue;
            const QTextLayout* layout = block.layout();
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!IsCode(fragment.charFormat()) || fragment.length() < 2) continue;
                const int start = fragment.position() - block.position();
                const QTextLine first = layout->lineForTextPosition(start);
                const QTextLine last = layout->lineForTextPosition(start + fragment.length() - 1);
                if (!first.isValid() || !last.isValid() || first.lineNumber() == last.lineNumber())
                    continue;
                if (first.textStart() == start) continue; // longer than a line: nothing to gain
                // The line ends before the word the span is part of, so that an opening bracket
                // or quote, or a word joined to the span, goes to the next line with it.
                const QString text = block.text();
                int at = start;
                while (at > first.textStart() && !text.at(at - 1).isSpace()) --at;
                if (at == first.textStart()) at = start;
                QTextCursor cursor(&m_document);
                cursor.setPosition(block.position() + at);
                cursor.insertText(QString(QChar::LineSeparator));
                Relayout();
                return true;
            }
        }
        return false;
    }

    static bool BreaksBefore(const QTextBlock& block) {
        return block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    }

    static void SetBreakBefore(const QTextBlock& block, bool on) {
        QTextBlockFormat format = block.blockFormat();
        format.setPageBreakPolicy(on ? QTextFormat::PageBreak_AlwaysBefore
                                     : QTextFormat::PageBreak_Auto);
        QTextCursor(block).setBlockFormat(format);
    }

    //! A paragraph of the page's own flow that ends in a colon: it introduces the block after it.
    bool IsLeadIn(const QTextBlock& block) const {
        return block.isValid() && m_document.frameAt(block.position()) == m_document.rootFrame() &&
               block.blockFormat().headingLevel() == 0 && !IsCodeLine(block) &&
               block.text().trimmed().endsWith(QLatin1Char(':'));
    }

    //! Starts a new page with the block, or with the lead-in and headings right before it, which
    //! go with it; a break the block had moves up to them.
    bool BreakBefore(QTextBlock block) {
        QTextBlock first = block;
        if (IsLeadIn(first.previous()) && first.blockFormat().headingLevel() == 0)
            first = first.previous();
        while (first.previous().isValid() && first.previous().blockFormat().headingLevel() > 0)
            first = first.previous();
        // A table's cell cannot start a page without leaving its row behind: the table does.
        if (auto* table = qobject_cast<QTextTable*>(m_document.frameAt(first.position()))) {
            QTextTableFormat format = table->format();
            if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) return false;
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            table->setFormat(format);
            Relayout();
            return true;
        }
        if (BreaksBefore(first)) return false;
        for (QTextBlock b = first.next(); b.isValid() && b.position() <= block.position();
             b = b.next())
            if (BreaksBefore(b)) SetBreakBefore(b, false);
        SetBreakBefore(first, true);
        Relayout();
        return true;
    }

    //! The pages of the top of a block's first line and of the bottom of its last.
    std::pair<int, int> BlockPages(const QTextBlock& block) const {
        const int lines = block.layout() ? block.layout()->lineCount() : 0;
        if (lines == 0) {
            const QRectF box = m_document.documentLayout()->blockBoundingRect(block);
            return {PageOf(box.top()), PageOf(box.top())};
        }
        return {LinePages(block, 0).first, LinePages(block, lines - 1).second};
    }

    //! A table row that would be split across two pages goes to the next page whole. The rows
    //! from it on become a table of their own that starts the next page under a copy of the
    //! header row; the first row below the header takes the whole table there.
    bool KeepRowWhole(QTextTable& table, int row) {
        int top = -1;
        int bottom = -1;
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (!cell.isValid() || cell.row() != row) continue;
            const int from = BlockPages(cell.firstCursorPosition().block()).first;
            const int to = BlockPages(cell.lastCursorPosition().block()).second;
            top = top < 0 ? from : std::min(top, from);
            bottom = std::max(bottom, to);
        }
        if (top < 0 || top == bottom) return false;
        return SplitBefore(table, row);
    }

    //! The page a table row starts on.
    int RowPage(QTextTable& table, int row) const {
        return BlockPages(table.cellAt(row, 0).firstCursorPosition().block()).first;
    }

    //! Neither the first row under the header nor the last row stands alone on a page: the
    //! table starts the next page, or its last two rows go there together.
    bool KeepRowsTogether(QTextTable& table) {
        const int rows = table.rows();
        if (rows < kHeaderRows + 2) return false;
        if (RowPage(table, kHeaderRows) != RowPage(table, kHeaderRows + 1))
            return SplitBefore(table, kHeaderRows);
        if (RowPage(table, rows - 1) != RowPage(table, rows - 2))
            return SplitBefore(table, rows - 2);
        return false;
    }

    //! The rows from `row` on start the next page as a table of their own under a copy of the
    //! header row; from the first row below the header, the whole table goes.
    bool SplitBefore(QTextTable& table, int row) {
        if (row <= kHeaderRows) return BreakBefore(m_document.findBlock(table.firstPosition()));

        const int rows = table.rows();
        const int columns = table.columns();
        QTextCursor after(&m_document);
        after.setPosition(table.lastPosition() + 1);
        QTextTableFormat format = table.format();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextTable* rest = after.insertTable(kHeaderRows + rows - row, columns, format);
        for (int r = 0; r < rest->rows(); ++r)
            for (int column = 0; column < columns; ++column) {
                const QTextTableCell from = table.cellAt(r < kHeaderRows ? r : row + r - kHeaderRows,
                                                         column);
                QTextCursor source(&m_document);
                source.setPosition(from.firstPosition());
                source.setPosition(from.lastPosition(), QTextCursor::KeepAnchor);
                QTextCursor target = rest->cellAt(r, column).firstCursorPosition();
                target.setBlockFormat(source.blockFormat());
                target.insertFragment(source.selection());
            }
        table.removeRows(row, rows - row);
        Relayout();
        return true;
    }

    bool KeepWithNext() {
        const QTextFrame* root = m_document.rootFrame();
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            // A table row, checked at its first cell's first block.
            if (auto* table = qobject_cast<QTextTable*>(m_document.frameAt(block.position()))) {
                const QTextTableCell cell = table->cellAt(block.position());
                if (cell.isValid() && cell.column() == 0 &&
                    cell.row() >= kHeaderRows &&
                    cell.firstCursorPosition().block() == block && KeepRowWhole(*table, cell.row()))
                    return true;
                if (cell.isValid() && cell.row() == table->rows() - 1 &&
                    cell.column() == table->columns() - 1 &&
                    cell.lastCursorPosition().block() == block && KeepRowsTogether(*table))
                    return true;
                continue;
            }
            // A code block, checked at its first line: it goes to the next page whole.
            if (IsCodeLine(block) && m_document.frameAt(block.position()) == root &&
                !(block.previous().isValid() && IsCodeLine(block.previous()))) {
                QTextBlock last = block;
                while (last.next().isValid() && IsCodeLine(last.next())) last = last.next();
                const int firstPage = BlockPages(block).first;
                if (BlockPages(last).second != firstPage && BreakBefore(block)) return true;
            }
            const QTextLayout* layout = block.layout();
            if (!layout || layout->lineCount() == 0) continue;
            const int lines = layout->lineCount();
            if (block.blockFormat().headingLevel() > 0) {
                // A heading of two lines is never torn over a page break itself.
                if (LinePages(block, 0).first != LinePages(block, lines - 1).second &&
                    BreakBefore(block))
                    return true;
                QTextBlock next = block.next();
                while (next.isValid() && (!next.layout() || next.layout()->lineCount() == 0))
                    next = next.next();
                if (next.isValid() &&
                    LinePages(next, 0).second != LinePages(block, lines - 1).first &&
                    BreakBefore(next))
                    return true;
                continue;
            }
            // A lead-in, a paragraph ending in a colon, goes to the page its block starts on.
            if (IsLeadIn(block) && lines < 12) {
                QTextBlock next = block.next();
                while (next.isValid() && (!next.layout() || next.layout()->lineCount() == 0))
                    next = next.next();
                if (next.isValid() && LinePages(next, 0).first != LinePages(block, 0).first &&
                    BreakBefore(block))
                    return true;
            }
            // A paragraph of the page's own flow (not a table cell) split across two pages.
            if (m_document.frameAt(block.position()) != root || lines < 2) continue;
            const int firstPage = LinePages(block, 0).first;
            const int lastPage = LinePages(block, lines - 1).second;
            if (firstPage == lastPage) continue;
            const bool alone = LinePages(block, 1).first != firstPage ||
                               LinePages(block, lines - 2).second != lastPage;
            if (alone && lines < 12 && BreakBefore(block)) return true;
        }
        return false;
    }

    QTextDocument& m_document;
    qreal m_pageHeight;
};

//! Prints the document page by page, as QTextDocument::print lays it out (2 cm inside the
//! page's margins), over the page layout of GuidePages, each page numbered in the middle of
//! its foot margin, clear of the last line (so that a reader's text of it keeps them apart).
void PrintGuide(QTextDocument& document, QPdfWriter& writer) {
    const qreal dpi = writer.logicalDpiY();
    const qreal margin = 2.0 / 2.54 * dpi;
    // The layout scales the frame's lengths from the screen's resolution to the writer's, as
    // Qt's own printing does.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal screenDpi = screen ? std::round(screen->logicalDotsPerInchY()) : 100.0;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    layout->setPaintDevice(&writer);
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    frame.setMargin(2.0 / 2.54 * screenDpi);
    document.rootFrame()->setFrameFormat(frame);
    const QSizeF page(writer.width(), writer.height());
    document.setPageSize(page);
    GuidePages(document, page.height()).Lay();

    QPainter painter(&writer);
    const QFontMetricsF metrics(document.defaultFont(), &writer);
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0) writer.newPage();
        painter.save();
        const QRectF view(0, i * page.height(), page.width(), page.height());
        painter.translate(0, -view.top());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        layout->draw(&painter, context);
        painter.restore();
        const QString number = QString::number(i + 1);
        painter.setFont(document.defaultFont());
        painter.drawText(QPointF(page.width() - margin - metrics.horizontalAdvance(number),
                                 page.height() - margin / 2 + metrics.ascent() / 2),
                         number);
    }
}

int Fail(const char* what, const QString& path) {
    std::fprintf(stderr, "make_guide: %s %s\n", what, qPrintable(path));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_guide <guide.md> <guide.pdf|guide.html>\n");
        return 2;
    }
    // Text layout needs the GUI module's fonts, not a screen: the build may run without one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString sourcePath = QString::fromLocal8Bit(argv[1]);
    const QString pdfPath = QString::fromLocal8Bit(argv[2]);

    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) return Fail("cannot read", sourcePath);
    const QString markdown = QString::fromUtf8(source.readAll());
    const QString title = FirstHeading(markdown);
    if (title.isEmpty()) return Fail("no level-one heading (the title) in", sourcePath);

    QTextDocument document;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(kBodyPointSize);
    document.setDefaultFont(font);
    document.setMarkdown(markdown);
    KeepMenuPathsTogether(document);
    document.setMetaInformation(QTextDocument::DocumentTitle, title);
    // Tables (the Shortcuts' key lists) across the page, their cells given room.
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table) continue;
        QTextTableFormat format = table->format();
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setCellPadding(4);
        format.setCellSpacing(0);
        format.setBorderCollapse(true);
        // The Markdown table's first row names the columns: repeated on each page it goes on to.
        format.setHeaderRowCount(kHeaderRows);
        table->setFormat(format);
    }

    // Written beside the target and renamed over it, so a failed run leaves no half a file.
    QSaveFile out(pdfPath);
    if (!out.open(QIODevice::WriteOnly)) return Fail("cannot write", pdfPath);
    if (pdfPath.endsWith(QLatin1String(".html"))) {
        // Links in the colour the help window's look gives them, not the printed blue.
        std::vector<std::pair<int, int>> links; // position, length
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isAnchor())
                    links.emplace_back(it.fragment().position(), it.fragment().length());
        for (const auto& [position, length] : links) {
            QTextCursor cursor(&document);
            cursor.setPosition(position);
            cursor.setPosition(position + length, QTextCursor::KeepAnchor);
            QTextCharFormat format = cursor.charFormat();
            format.clearForeground();
            cursor.setCharFormat(format);
        }
        out.write(document.toHtml().toUtf8());
    } else {
        QPdfWriter writer(&out);
        writer.setResolution(kResolution);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Marevo"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                         QPageLayout::Millimeter));
        PrintGuide(document, writer); // numbers the pages at their foot
    }
    if (!out.commit()) return Fail("cannot write", pdfPath);
    return 0;
}
