// The guides and the help page the build makes beside the program: the file the Help menu's
// topic resolves to in the build tree, for each language with a guide, is a readable PDF of that
// guide's source, whole and titled; the help page's links reach the guides of its language; the
// Shortcuts guide lists every key of the windows' key tables.
#include "app/help_topics.h"
#include "app/main_frame.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "view/key_help.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <map>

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
    int topic;
    uilang::LangId language;
    const char* file;    //!< in the help folder
    const char* source;  //!< in resources/guide/
    const char* caption; //!< the topic's caption in the language, in the guide's title
    int minPages;
};

constexpr ShippedGuideCase kShippedGuides[] = {
    {help::kTopicGettingStarted, 0x409, "GS_guide.pdf", "getting_started.md", "Getting Started", 3},
    {help::kTopicGettingStarted, 0x407, "de/GS_guide_de.pdf", "getting_started_de.md",
     "Erste Schritte", 3},
    {help::kTopicShortcuts, 0x409, "mv_shortcuts.pdf", "shortcuts.md", "Shortcuts", 3},
    {help::kTopicShortcuts, 0x407, "de/mv_shortcuts_de.pdf", "shortcuts_de.md", "Tastenkürzel",
     3},
    {help::kTopicOperationsGuide, 0x409, "Marevo_Installation_Operations_Guide.pdf",
     "operations_guide.md", "Operations Guide", 6},
    {help::kTopicOperationsGuide, 0x407, "de/Marevo_Installation_Operations_Guide_de.pdf",
     "operations_guide_de.md", "Bedienungsanleitung", 6},
};

//! The file topic `topic` opens in `language`, from the build's help folder.
QString BuiltTopicFile(int topic, uilang::LangId language) {
    platform::SetProgramFolder(QStringLiteral(MAREVO_BUILD_DIR));
    const QString file = help::ResolveTopicFile(help::HelpFolder(), topic, language);
    platform::SetProgramFolder(QString());
    return file;
}

QString ReadGuideSource(const char* name) {
    QFile file(QStringLiteral(MAREVO_SOURCE_DIR "/resources/guide/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(ShippedGuide, EachGuideIsThePrintedGuideInTheProgramsHelpFolder) {
    for (const ShippedGuideCase& guide : kShippedGuides) {
        SCOPED_TRACE(guide.file);
        platform::SetProgramFolder(QStringLiteral(MAREVO_BUILD_DIR));
        const QString helpFolder = help::HelpFolder();
        platform::SetProgramFolder(QString());
        const QString pdf = BuiltTopicFile(guide.topic, guide.language);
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
        EXPECT_GE(pages.captured(1).toInt(), guide.minPages) << "a guide of a few pages";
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

// Each printed guide, in each language, keeps a code block of its source on one page and ends no
// line in an opening bracket or quote.
TEST(ShippedGuide, CodeBlocksStayOnOnePageAndNoLineEndsInAnOpeningBracket) {
    for (const ShippedGuideCase& guide : kShippedGuides) {
        SCOPED_TRACE(guide.file);
        QString error;
        QStringList pages = RunPdfTool(QStringLiteral("pdftotext"),
                                       {BuiltTopicFile(guide.topic, guide.language),
                                        QStringLiteral("-")},
                                       &error)
                                .split(QLatin1Char('\f'));
        ASSERT_GE(pages.size(), 2) << error.toStdString();
        for (int i = 0; i < pages.size(); ++i)
            for (const QString& line : pages[i].split(QLatin1Char('\n'))) {
                const QString trimmed = line.trimmed();
                EXPECT_FALSE(trimmed.endsWith(QLatin1Char('(')) ||
                             trimmed.endsWith(QString::fromUtf8("„")))
                    << "page " << i + 1 << ": " << trimmed.toStdString();
            }
        // The source's code blocks: lines indented by four spaces after an empty line.
        const QStringList source = ReadGuideSource(guide.source).split(QLatin1Char('\n'));
        for (int i = 1; i < source.size(); ++i) {
            if (!source[i].startsWith(QLatin1String("    ")) || !source[i - 1].trimmed().isEmpty())
                continue;
            int last = i;
            while (last + 1 < source.size() && source[last + 1].startsWith(QLatin1String("    ")))
                ++last;
            const QString first = source[i].trimmed();
            const QString end = source[last].trimmed();
            int page = 0;
            while (page < pages.size() && !pages[page].contains(first)) ++page;
            ASSERT_LT(page, pages.size()) << first.toStdString();
            EXPECT_TRUE(pages[page].contains(end)) << first.toStdString() << " / " << end.toStdString();
            i = last;
        }
    }
}

// The F1 help page of each language is made from its source: its title and sections are there,
// and its links to the guides reach the files the Help menu opens in that language.
TEST(ShippedGuide, TheHelpPageOfEachLanguageLinksToItsLanguagesGuides) {
    struct PageCase {
        uilang::LangId language;
        const char* source;
    };
    for (const PageCase& pageCase : {PageCase{0x409, "help.md"}, PageCase{0x407, "help_de.md"}}) {
        SCOPED_TRACE(pageCase.source);
        const QString pagePath = BuiltTopicFile(help::kTopicHelp, pageCase.language);
        QFile file(pagePath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << pagePath.toStdString();
        QTextDocument page;
        page.setHtml(QString::fromUtf8(file.readAll()));
        const QString text = page.toPlainText();

        const QString markdown = ReadGuideSource(pageCase.source);
        const QStringList titles = GuideHeadings(markdown, QStringLiteral("# "));
        ASSERT_EQ(titles.size(), 1);
        EXPECT_EQ(page.metaInformation(QTextDocument::DocumentTitle), titles.front());
        for (const QString& section : GuideHeadings(markdown, QStringLiteral("## ")))
            EXPECT_TRUE(text.contains(section)) << section.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("[["))) << "a menu path left unresolved";

        // The page's links, resolved as the help window resolves them: against the page.
        QStringList targets;
        for (QTextBlock block = page.begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isAnchor())
                    targets << QDir::cleanPath(
                        QUrl::fromLocalFile(pagePath)
                            .resolved(QUrl(it.fragment().charFormat().anchorHref()))
                            .toLocalFile());
        ASSERT_FALSE(targets.isEmpty());
        for (const QString& target : targets)
            EXPECT_TRUE(QFileInfo(target).isFile()) << target.toStdString();
        for (int topic : {help::kTopicGettingStarted, help::kTopicShortcuts,
                          help::kTopicOperationsGuide, help::kTopicQuillox}) {
            const QString guide = QDir::cleanPath(BuiltTopicFile(topic, pageCase.language));
            EXPECT_TRUE(targets.contains(guide)) << guide.toStdString();
        }
    }
}

namespace {

//! The key's name as a guide's source names it in its language (`{{keynames English=Shown |
//! ...}}`): the whole name, else each of its parts.
QString NameInGuide(const QString& english, const QString& markdown) {
    std::map<QString, QString> names;
    const QRegularExpressionMatch line =
        QRegularExpression(QStringLiteral("^\\{\\{keynames (.*)\\}\\}$"),
                           QRegularExpression::MultilineOption)
            .match(markdown);
    if (line.hasMatch())
        for (const QString& pair : line.captured(1).split(QLatin1Char('|'))) {
            const int eq = pair.indexOf(QLatin1Char('='));
            names[pair.left(eq).trimmed()] = pair.mid(eq + 1).trimmed();
        }
    if (names.count(english)) return names[english];
    QStringList parts = english.size() > 1 && english.endsWith(QLatin1Char('+'))
                            ? QStringList{english.chopped(2), QStringLiteral("+")}
                            : english.split(QLatin1Char('+'));
    if (english == QLatin1String("+")) parts = {english};
    for (QString& part : parts)
        if (names.count(part)) part = names[part];
    return parts.join(QLatin1Char('+'));
}

} // namespace

// The Shortcuts guide of each language lists, in each window's section, every key of that
// window's key table, in the table's order, each on a row of its own with what it does.
TEST(ShippedGuide, TheShortcutsGuideListsEveryKeyOfTheKeyTables) {
    struct Window {
        const char* keysLine; //!< the source's line that the build fills with the table
        std::vector<keyhelp::Key> keys;
    };
    const Window windows[] = {
        {"{{keys chart}}", keyhelp::ChartWindowKeys()},
        {"{{keys 3d}}", keyhelp::View3DKeys()},
        {"{{keys editor}}", keyhelp::EditorKeys()},
        {"{{keys sonarlab}}", keyhelp::SonarLabKeys()},
    };
    for (const ShippedGuideCase& guide : kShippedGuides) {
        if (guide.topic != help::kTopicShortcuts) continue;
        SCOPED_TRACE(guide.file);
        const QString markdown = ReadGuideSource(guide.source);
        QString error;
        const QString layout = RunPdfTool(QStringLiteral("pdftotext"),
                                          {QStringLiteral("-layout"),
                                           BuiltTopicFile(guide.topic, guide.language),
                                           QStringLiteral("-")},
                                          &error);
        ASSERT_FALSE(layout.isEmpty()) << error.toStdString();
        const QStringList lines = layout.split(QLatin1Char('\n'));
        const QStringList sourceLines = markdown.split(QLatin1Char('\n'));
        const QStringList sections = GuideHeadings(markdown, QStringLiteral("## "));

        for (const Window& window : windows) {
            SCOPED_TRACE(window.keysLine);
            ASSERT_FALSE(window.keys.empty());
            // The window's section: the heading above its table, up to the next heading.
            QString heading;
            for (const QString& line : sourceLines) {
                if (line.startsWith(QLatin1String("## "))) heading = line.mid(3).trimmed();
                if (line.trimmed() == QLatin1String(window.keysLine)) break;
            }
            ASSERT_FALSE(heading.isEmpty());
            const int index = int(sections.indexOf(heading));
            const QString next = index + 1 < sections.size() ? sections[index + 1] : QString();
            int at = int(lines.indexOf(QRegularExpression(
                QStringLiteral("^\\s*") + QRegularExpression::escape(heading) + "\\s*$")));
            ASSERT_GE(at, 0) << heading.toStdString();
            int end = next.isEmpty() ? int(lines.size())
                                     : int(lines.indexOf(QRegularExpression(
                                           QStringLiteral("^\\s*") +
                                           QRegularExpression::escape(next) + "\\s*$")));
            ASSERT_GT(end, at);
            // Each key, in order: a row that starts with its name and says what it does.
            for (const keyhelp::Key& key : window.keys) {
                const QString name = NameInGuide(keyhelp::KeyName(key.code, key.modifiers),
                                                 markdown);
                const QRegularExpression row(QStringLiteral("^\\s*") +
                                             QRegularExpression::escape(name) +
                                             QStringLiteral("\\s+\\S"));
                int found = -1;
                for (int i = at + 1; i < end && found < 0; ++i)
                    if (row.match(lines[i]).hasMatch()) found = i;
                EXPECT_GE(found, 0) << name.toStdString() << " after line " << at;
                if (found >= 0) at = found;
            }
        }
    }
}

namespace {

//! The texts of every menu and menu item of the main frame as the program builds it in the
//! language of the installed translator, in menu order, without mnemonics and shortcuts.
QStringList MenuTexts(const QString& profilePath) {
    platform::Profile profile(profilePath);
    CMainFrame frame(profile, platform::Clock::System());
    frame.OnCreate();
    QStringList texts;
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& level) {
        for (QAction* action : level) {
            if (action->isSeparator()) continue;
            QString text = action->text();
            if (text.contains(QLatin1Char('\t'))) text.truncate(text.indexOf(QLatin1Char('\t')));
            texts << text.remove(QLatin1Char('&'));
            if (QMenu* menu = action->menu()) {
                emit menu->aboutToShow();
                walk(menu->actions());
            }
        }
    };
    walk(frame.menuBar()->actions());
    return texts;
}

} // namespace

// The German guides name every command, dialog and key in German: no English menu text, dialog
// title or key name that has a German of its own is left in their printed text.
TEST(ShippedGuide, TheGermanGuidesHoldNoEnglishCommandDialogOrKeyName) {
    QTemporaryDir profiles;
    const QStringList english = MenuTexts(profiles.filePath(QStringLiteral("en.ini")));
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(MAREVO_BUILD_DIR "/MarevoDEU.qm")));
    QCoreApplication::installTranslator(&translator);
    const QStringList german = MenuTexts(profiles.filePath(QStringLiteral("de.ini")));
    QCoreApplication::removeTranslator(&translator);
    ASSERT_EQ(english.size(), german.size());
    ASSERT_GT(english.size(), 100);

    // (English, German) of each name; the same in both languages ("Export", "Demo") is no fault.
    std::vector<std::pair<QString, QString>> names;
    for (qsizetype i = 0; i < english.size(); ++i) names.emplace_back(english[i], german[i]);
    QFile titles(QStringLiteral(MAREVO_BUILD_DIR "/guide_sources/dialog_titles.txt"));
    ASSERT_TRUE(titles.open(QIODevice::ReadOnly));
    for (const QString& title : QString::fromUtf8(titles.readAll()).split(QLatin1Char('\n'))) {
        if (title.trimmed().isEmpty()) continue;
        names.emplace_back(title, translator.translate("uilang", title.toUtf8().constData()));
    }
    ASSERT_GT(names.size(), english.size() + 50);
    for (const char* key : {"Ctrl", "Shift", "Page Up", "Page Down", "Left", "Right", "Up", "Down",
                            "Delete", "keypad"})
        names.emplace_back(QString::fromLatin1(key), QString());

    const struct {
        int topic;
        const char* source;
    } guides[] = {{help::kTopicGettingStarted, "getting_started_de.md"},
                  {help::kTopicShortcuts, "shortcuts_de.md"},
                  {help::kTopicOperationsGuide, "operations_guide_de.md"}};
    for (const auto& guide : guides) {
        SCOPED_TRACE(guide.source);
        QString error;
        const QString text =
            RunPdfTool(QStringLiteral("pdftotext"),
                       {BuiltTopicFile(guide.topic, 0x407), QStringLiteral("-")}, &error)
                .simplified();
        ASSERT_FALSE(text.isEmpty()) << error.toStdString();
        for (const auto& [name, shown] : names) {
            const QString plain = name.simplified().normalized(QString::NormalizationForm_KC);
            if (plain.isEmpty() || shown.simplified().normalized(QString::NormalizationForm_KC) ==
                                       plain)
                continue;
            const QRegularExpression word(QStringLiteral("(?<![\\w-])") +
                                          QRegularExpression::escape(plain) +
                                          QStringLiteral("(?![\\w-])"));
            EXPECT_FALSE(word.match(text).hasMatch()) << "English \"" << plain.toStdString()
                                                      << "\" in the German guide";
        }
    }
}
