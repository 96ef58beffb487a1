// The guides' tool (tools/make_guide/guide_source.cpp) on sources of the test's own: a command,
// dialog title or key the program does not have stops it, naming what is wrong; what the
// program has is written as the program shows it, in the guide's language.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int exitCode = -1;
    QString output; //!< the filled guide
    QString errors;
};

//! Runs the tool on `source`, with the German satellite when `german`.
ToolRun FillIn(const QString& source, bool german) {
    QTemporaryDir dir;
    ToolRun run;
    QFile in(dir.filePath(QStringLiteral("guide.md")));
    if (!in.open(QIODevice::WriteOnly)) return run;
    in.write(source.toUtf8());
    in.close();
    QStringList args{QStringLiteral("--titles"),
                     QStringLiteral(MAREVO_BUILD_DIR "/guide_sources/dialog_titles.txt"),
                     in.fileName(), dir.filePath(QStringLiteral("out.md"))};
    if (german) args << QStringLiteral(MAREVO_BUILD_DIR "/MarevoDEU.qm");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(MAREVO_MAKE_GUIDE_SOURCE), args);
    if (!process.waitForFinished(120000)) return run;
    run.exitCode = process.exitCode();
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    QFile out(dir.filePath(QStringLiteral("out.md")));
    if (out.open(QIODevice::ReadOnly)) run.output = QString::fromUtf8(out.readAll());
    return run;
}

const char kGermanKeyNames[] =
    "{{keynames Ctrl=Strg | Shift=Umschalt | Page Up=Bild auf | + (keypad)=+ (Ziffernblock) | "
    "or=oder}}\n";

} // namespace

TEST(GuideSource, WhatTheProgramDoesNotHaveStopsTheBuild) {
    struct Case {
        const char* line;
        const char* error; //!< part of the message
    };
    const Case cases[] = {
        {"[[File > Open Everything]]", "no menu item File > Open Everything"},
        // a title the program does not show, and a text it shows that is no title
        {"the dialog [[dialog: Import Wizard]]", "no dialog titled \"Import Wizard\""},
        {"the dialog [[dialog: Channel A]]", "no dialog titled \"Channel A\""},
        // a command no key runs, a menu path that is no command, a key the window lacks, a key
        // that runs a command named by its name, a window without keys
        {"{{key chart Help > About Marevo...}}", "no key of the chart window runs"},
        {"{{key chart Map > Move everything up}}", "no menu command Map > Move everything up"},
        {"{{key chart K}}", "the chart window has no key K"},
        {"{{key chart R}}", "chart key R runs"},
        {"{{key waterfall Esc}}", "no key table \"waterfall\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ToolRun run = FillIn(QStringLiteral("# Guide\n\nSee %1.\n").arg(QString::fromUtf8(c.line)),
                               false);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.error))) << run.errors.toStdString();
        EXPECT_TRUE(run.output.isEmpty()) << "no guide is written";
    }
    // Contents of sections numbered with a gap, or some numbered and some not, would be
    // numbered wrongly by the printed list.
    for (const char* sections : {"## 1. One\n\n## 3. Three\n", "## 1. One\n\n## Two\n"}) {
        SCOPED_TRACE(sections);
        const ToolRun run = FillIn(
            QStringLiteral("# Guide\n\n{{contents}}\n\n") + QString::fromUtf8(sections), false);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.errors.contains(QStringLiteral("{{contents}}"))) << run.errors.toStdString();
    }
    // A German guide needs the title's German.
    const ToolRun german = FillIn(QStringLiteral("# Anleitung\n\n[[dialog: Import Wizard]]\n"), true);
    EXPECT_EQ(german.exitCode, 1);
}

TEST(GuideSource, CommandsDialogsAndKeysAreWrittenAsTheProgramShowsThem) {
    const QString source = QString::fromUtf8(kGermanKeyNames) + QStringLiteral(
        "# Guide\n\n"
        "**Contents**\n\n{{contents}}\n\n"
        "## 1. Charts\n\n"
        "[[Map > Move min depth up]] ({{key chart Map > Move min depth up}}); "
        "{{key chart U}} moves both ends; [[Display > Zoom In]] ({{key chart Display > Zoom In}});"
        " [[File > Open...]] ({{key frame File > Open...}}); {{key chart Shift+C}}.\n\n"
        "### [[File]]\n\n### [[Map]]\n\n"
        "## 2. Importing\n\n"
        "The chooser \"[[dialog: Select file(s) to import/convert]]\".\n");
    const ToolRun english = FillIn(source, false);
    ASSERT_EQ(english.exitCode, 0) << english.errors.toStdString();
    const ToolRun german = FillIn(source, true);
    ASSERT_EQ(german.exitCode, 0) << german.errors.toStdString();

    // Numbered sections make a numbered list: the number once, not after a bullet too.
    EXPECT_TRUE(english.output.contains(
        QStringLiteral("\n1. Charts: File, Map\n2. Importing\n\n## 1. Charts")))
        << english.output.toStdString();
    EXPECT_TRUE(german.output.contains(
        QStringLiteral("\n1. Charts: Datei, Karte\n2. Importing")))
        << german.output.toStdString();
    // W moves the shallow end up; U moves both.
    EXPECT_TRUE(english.output.contains(QStringLiteral("**Map > Move min depth up** (W); U moves")))
        << english.output.toStdString();
    EXPECT_TRUE(german.output.contains(
        QStringLiteral("(Bild auf, P, + (Ziffernblock) oder +); **Datei > Öffnen…** (Strg+O); "
                       "Umschalt+C.")))
        << german.output.toStdString();
    EXPECT_TRUE(english.output.contains(
        QStringLiteral("The chooser \"Select file(s) to import/convert\".")));
    EXPECT_TRUE(german.output.contains(
        QStringLiteral("The chooser \"Datei(en) zum Importieren/Konvertieren wählen\".")))
        << german.output.toStdString();
}
