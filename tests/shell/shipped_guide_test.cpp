// The Getting Started guides the build prints beside the program: the file the Help menu's topic
// resolves to in the build tree, for each language with a guide, is a readable PDF of that
// guide's source, whole and titled.
#include "app/help_topics.h"
#include "platform/folders.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

//! Runs one of poppler's tools; its standard output, or an empty string with the failure
//! recorded in `error`.
QString RunPdfTool(const QString& tool, const QStringList& args, QString* error) {
    QProcess process;
    process.start(tool, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        *error = tool + QStringLiteral(": ") + process.errorString() + QLatin1Char(' ') +
                 QString::fromLocal8Bit(process.readAllStandardError());
        return QString();
    }
    // Compatibility forms fold the typesetter's ligatures ("fi" drawn as one glyph).
    return QString::fromUtf8(process.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC);
}

//! The lines of the guide's source that start with `marker` ("# ", "## "), marker removed.
QStringList GuideHeadings(const QString& markdown, const QString& marker) {
    QStringList headings;
    for (const QString& line : markdown.split(QLatin1Char('\n')))
        if (line.startsWith(marker)) headings << line.mid(marker.size()).trimmed();
    return headings;
}

// Each language's guide is the one its topic resolves to, printed from its own source.
struct ShippedGuideCase {
    uilang::LangId language;
    const char* file;    //!< in the help folder
    const char* source;  //!< in resources/guide/
    const char* caption; //!< the topic's caption in the language, in the guide's title
};

constexpr ShippedGuideCase kShippedGuides[] = {
    {0x409, "GS_guide.pdf", "getting_started.md", "Getting Started"},
    {0x407, "de/GS_guide_de.pdf", "getting_started_de.md", "Erste Schritte"},
};

} // namespace

TEST(ShippedGuide, GettingStartedIsThePrintedGuideInTheProgramsHelpFolder) {
    for (const ShippedGuideCase& guide : kShippedGuides) {
        SCOPED_TRACE(guide.file);
        platform::SetProgramFolder(QStringLiteral(MAREVO_BUILD_DIR));
        const QString helpFolder = help::HelpFolder();
        const QString pdf =
            help::ResolveTopicFile(helpFolder, help::kTopicGettingStarted, guide.language);
        platform::SetProgramFolder(QString());
        ASSERT_EQ(pdf, helpFolder + QString::fromLatin1(guide.file));
        ASSERT_TRUE(QFileInfo(pdf).isFile()) << pdf.toStdString();

        const QString sourcePath = QStringLiteral(MAREVO_SOURCE_DIR "/resources/guide/") +
                                   QString::fromLatin1(guide.source);
        QFile source(sourcePath);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << sourcePath.toStdString();
        const QString markdown = QString::fromUtf8(source.readAll());
        const QStringList titles = GuideHeadings(markdown, QStringLiteral("# "));
        ASSERT_EQ(titles.size(), 1);
        const QString title = titles.front();
        EXPECT_TRUE(title.contains(QString::fromUtf8(guide.caption))) << title.toStdString();

        QString error;
        const QString info = RunPdfTool(QStringLiteral("pdfinfo"), {pdf}, &error);
        ASSERT_FALSE(info.isEmpty()) << error.toStdString();
        const QRegularExpressionMatch pages =
            QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                               QRegularExpression::MultilineOption)
                .match(info);
        ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
        EXPECT_GE(pages.captured(1).toInt(), 3) << "a guide of a few pages";
        const QRegularExpressionMatch titleEntry =
            QRegularExpression(QStringLiteral("^Title:\\s+(.*)$"),
                               QRegularExpression::MultilineOption)
                .match(info);
        ASSERT_TRUE(titleEntry.hasMatch()) << info.toStdString();
        EXPECT_EQ(titleEntry.captured(1).trimmed(), title);

        // Every section of the source made it onto the pages, the last one too (a long
        // heading may be broken over two lines).
        const QString text =
            RunPdfTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &error)
                .simplified();
        ASSERT_FALSE(text.isEmpty()) << error.toStdString();
        EXPECT_TRUE(text.contains(title));
        const QStringList sections = GuideHeadings(markdown, QStringLiteral("## "));
        ASSERT_FALSE(sections.isEmpty());
        for (const QString& section : sections)
            EXPECT_TRUE(text.contains(section)) << section.toStdString();
    }
}
