// Prints a guide written in Markdown into a PDF file: make_guide <guide.md> <guide.pdf>; an
// output named .html gets the guide as an HTML page instead (the F1 help page).
// The build runs it to make the guides the Help menu opens (data/Help/); it needs no display.
// The guide's first level-one heading is the document's title and the PDF's Title entry.
#include <QFile>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextTable>

#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr int kResolution = 300;        //!< dots per inch of the PDF's layout
constexpr double kMarginMm = 20.0;      //!< page margin on every side
constexpr double kBodyPointSize = 10.5; //!< text size; headings scale from it

//! The text of the first "# " heading, empty when there is none.
QString FirstHeading(const QString& markdown) {
    for (const QString& line : markdown.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("# "))) return trimmed.mid(2).trimmed();
    }
    return QString();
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
        document.print(&writer); // numbers the pages at their foot
    }
    if (!out.commit()) return Fail("cannot write", pdfPath);
    return 0;
}
