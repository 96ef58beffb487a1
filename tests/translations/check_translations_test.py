#!/usr/bin/env python3
"""tools/check-translations and tools/update-translations: which literals count as shown
untranslated, what is collected, and which texts with a count lack their forms."""

import importlib.machinery
import importlib.util
import os
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
_loader = importlib.machinery.SourceFileLoader(
    "check_translations", os.path.join(ROOT, "tools", "check-translations"))
_spec = importlib.util.spec_from_loader("check_translations", _loader)
check = importlib.util.module_from_spec(_spec)
_loader.exec_module(check)


class ScanSource(unittest.TestCase):
    CASES = [
        # (source, literals reported)
        ('setWindowTitle(QStringLiteral("Background Map"));', ["Background Map"]),
        ('setWindowTitle(uilang::Text("Background Map"));', []),
        ('label->setText("Depth");', ["Depth"]),
        ('auto* b = new QPushButton(QStringLiteral("Browse..."), this);', ["Browse..."]),
        ('QCheckBox box(QStringLiteral("Enable"));', ["Enable"]),
        ('form->addRow(QStringLiteral("Layer:"), combo);', ["Layer:"]),
        ('combo->addItems({QStringLiteral("Blue"), uilang::Text("Green")});', ["Blue"]),
        # a message box's every argument, over several lines and in both arms of a choice
        ('prompts.MessageBox(done ? QStringLiteral("Done")\n'
         '                        : uilang::Text("Cancelled"),\n'
         '                   QStringLiteral("Warning"));', ["Done", "Warning"]),
        ('Prompts().MessageBox(QStringLiteral("Saving will add data "\n'
         '                                    "to the file."));',
         ["Saving will add data ", "to the file."]),
        # a chooser's title and filters; the initial pattern marked as staying as it is
        ('ask.OpenFile(&path, QStringLiteral("Select BSB Chart"),\n'
         '             uilang::Text("BSB Chart (*.kap)"), QStringLiteral("*.kap")); // notr',
         ["Select BSB Chart"]),
        ('dc.DrawText(QString::asprintf("%d kHz", khz), box, DT_LEFT);', ["%d kHz"]),
        ('dc.DrawText(QString::asprintf("%d kHz", khz), box, DT_LEFT); // notr', []),
        ('SetStatusPaneText(1, QStringLiteral("Filtering map..."));', ["Filtering map..."]),
        ('settingsdialog::AddCheck(form, QStringLiteral("Use X/Y"), QStringLiteral("ScanUseXY"));',
         ["Use X/Y"]),
        # marked for translation where the table is made
        ('button(QT_TRANSLATE_NOOP("uilang", "North"), 1022);', []),
        # literals that are not the text: profile keys inside other calls, arguments of .arg(),
        # numbers and units only, comments, object names
        ('label->setText(profile.GetString(QStringLiteral("Section"), QStringLiteral("Key")));', []),
        ('label->setText(uilang::Text("Grid %1").arg(QStringLiteral("ft")));', []),
        ('label->setText(QStringLiteral("%1 %2"));', []),
        ('// label->setText(QStringLiteral("Old text"));', []),
        ('/* setWindowTitle(QStringLiteral("Old")); */', []),
        ('box->setObjectName(QStringLiteral("ScanDrawingMode"));', []),
        ('m_layerCombo->addItem(QStringLiteral("Default")); // notr: a layer source name', []),
        # message boxes of Qt's own: the statics' title and text, the constructor's texts
        ('QMessageBox::warning(this, QStringLiteral("Export"), QStringLiteral("Disk full"));',
         ["Export", "Disk full"]),
        ('QMessageBox::question(this, uilang::Text("Export"), uilang::Text("Overwrite?"));', []),
        ('QMessageBox box(QMessageBox::Warning, QStringLiteral("Export"),\n'
         '                uilang::Text("Disk full"), QMessageBox::Ok, this);', ["Export"]),
        ('auto* box = new QMessageBox(QMessageBox::Information,\n'
         '                            QStringLiteral("Marevo"), // notr: the product\n'
         '                            uilang::Text("Saved."));', []),
        # the input and file dialogs' titles (and the input dialog's label)
        ('QInputDialog::getText(this, QStringLiteral("Rename"), QStringLiteral("Name:"));',
         ["Rename", "Name:"]),
        ('QInputDialog::getInt(this, uilang::Text("Depth"), uilang::Text("Metres:"), 3);', []),
        ('QFileDialog::getOpenFileName(this, QStringLiteral("Open Chart"), folder, filter);',
         ["Open Chart"]),
        ('QFileDialog::getSaveFileName(this, uilang::Text("Save Chart"), folder, filter);', []),
        ('QFileDialog dialog(this, QStringLiteral("Pick Folder"));', ["Pick Folder"]),
        # an action or a button with an icon before its text, a toolbar's icon text
        ('auto* a = new QAction(QIcon(QStringLiteral(":/open.png")), QStringLiteral("Open"), this);',
         ["Open"]),
        ('QAction action(icon, uilang::Text("Open"));', []),
        ('menu->addAction(icon, QStringLiteral("Close"));', ["Close"]),
        ('action->setIconText(QStringLiteral("Zoom"));', ["Zoom"]),
        ('action->setIconText(uilang::Text("Zoom"));', []),
        # table, tree and list items and the texts of their columns
        ('table->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Depth")));', ["Depth"]),
        ('table->setHorizontalHeaderItem(0, new QTableWidgetItem(uilang::Text("Depth")));', []),
        ('new QTreeWidgetItem(tree, QStringList{QStringLiteral("Waypoints"), name});',
         ["Waypoints"]),
        ('auto* row = new QTreeWidgetItem(QStringList() << uilang::Text("Tracks"));', []),
        ('item->setText(1, QStringLiteral("unknown"));', ["unknown"]),
        ('item->setText(1, QStringLiteral("SWR")); // notr: a format', []),
        ('item->setToolTip(0, QStringLiteral("Hidden"));', ["Hidden"]),
        ('model.appendRow(new QStandardItem(QStringLiteral("Layer")));', ["Layer"]),
        ('new QListWidgetItem(QStringLiteral("Channel A"), list);', ["Channel A"]),
    ]

    def test_reports_the_literals_shown_without_translation(self):
        for source, expected in self.CASES:
            with self.subTest(source=source):
                found = [literal for _, literal in check.ScanSource("x.cpp", source)]
                self.assertEqual(sorted(found), sorted(expected))

    def test_reports_the_line_of_each_literal(self):
        source = ('void f() {\n'
                  '    prompts.MessageBox(\n'
                  '        QStringLiteral("First line"),\n'
                  '        QStringLiteral("Caption"));\n'
                  '}\n')
        self.assertEqual(check.ScanSource("x.cpp", source), [(3, "First line"), (4, "Caption")])


class Titles(unittest.TestCase):
    def test_lists_the_titles_of_windows_choosers_and_message_boxes(self):
        header = 'inline constexpr const char* kChooserTitle =\n' \
                 '    QT_TRANSLATE_NOOP("uilang", "Select file(s) to import/convert");\n'
        source = ('Dialog::Dialog() {\n'
                  '    setWindowTitle(uilang::Text("NMEA/Ethernet Settings"));\n'
                  '    label->setText(uilang::Text("Channel A"));\n'
                  '}\n'
                  'void Other::Run(const QString& title) {\n'
                  '    setWindowTitle(title);\n'
                  '    m_prompts.OpenFiles(&m_paths, &m_filterIndex, uilang::Text(kChooserTitle),\n'
                  '                        ImportFilters());\n'
                  '    prompts.MessageBox(uilang::Text("Disk full"), uilang::Text("Export "\n'
                  '                                                              "failed"));\n'
                  '}\n')
        self.assertEqual(check.Titles([("a.h", header), ("a.cpp", source)]),
                         ["Export failed", "NMEA/Ethernet Settings",
                          "Select file(s) to import/convert"])


class Collect(unittest.TestCase):
    """tools/update-translations over a planted tree of sources."""

    SOURCE = (
        'namespace uilang { QString Text(const char* text); }\n'
        'void Ask(const char* question, const char* name) {\n'
        '    prompts.MessageBox(uilang::Text(question), uilang::Text("Warning"), 1);\n'
        '    label->setText(uilang::Text(name) + uilang::Text("Planted after a name"));\n'
        '    label->setText(uilang::Text("Planted alone"));\n'
        '}\n')
    SHIPPED = (
        '<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n<TS version="2.1" language="de_DE">\n'
        '<context>\n    <name>uilang</name>\n    <message>\n'
        '        <location filename="../app/planted.cpp" line="3"/>\n'
        '        <source>Warning</source>\n        <translation>Warnung</translation>\n'
        '    </message>\n</context>\n</TS>\n')

    def Run(self, root):
        env = dict(os.environ, MAREVO_TS_ROOT=root, MAREVO_TS_DIR=os.path.join(root, "ts"))
        subprocess.run([os.path.join(ROOT, "tools", "update-translations"), "shell"], check=True,
                       env=env, capture_output=True)
        with open(os.path.join(root, "ts", "MarevoDEU_shell.ts"), encoding="utf-8") as file:
            return file.read()

    def test_a_text_after_a_text_of_a_name_is_collected_and_keeps_its_translation(self):
        with tempfile.TemporaryDirectory() as root:
            for folder in ("app", "platform", "view", "ts"):  # the area "shell"
                os.makedirs(os.path.join(root, folder))
            with open(os.path.join(root, "app", "planted.cpp"), "w") as file:
                file.write(self.SOURCE)
            with open(os.path.join(root, "ts", "MarevoDEU_shell.ts"), "w") as file:
                file.write(self.SHIPPED)
            first = self.Run(root)
            messages = {}
            for context in ElementTree.fromstring(first).iter("context"):
                self.assertEqual(context.findtext("name"), "uilang")
                for message in context.iter("message"):
                    translation = message.find("translation")
                    messages[message.findtext("source")] = (translation.text or "",
                                                            translation.get("type"))
            self.assertEqual(messages, {"Warning": ("Warnung", None),
                                        "Planted after a name": ("", "unfinished"),
                                        "Planted alone": ("", "unfinished")})
            # Collecting again changes nothing.
            self.assertEqual(self.Run(root), first)


class CountedTexts(unittest.TestCase):
    """Texts with a count: collected with their forms in German and English, and the texts that
    put a count before a noun without being given it."""

    SOURCE = (
        'namespace uilang { QString Text(const char* text); }\n'
        'const char* const kPings = QT_TRANSLATE_N_NOOP("uilang", "%n pings were drawn");\n'
        'void Tell(int n, int m) {\n'
        '    label->setText(uilang::Text("%n file(s) could not be read.", "", n));\n'
        '    label->setText(uilang::Text(kPings, "", m));\n'
        '    label->setText(uilang::Text("Only %1 of its %2 pings were read.").arg(n).arg(m));\n'
        '    label->setText(uilang::Text("%n files, uncounted"));\n'
        '    label->setText(uilang::Text("The file %1 holds no pings.").arg(n));\n'
        '}\n')

    def Run(self, root):
        env = dict(os.environ, MAREVO_TS_ROOT=root, MAREVO_TS_DIR=os.path.join(root, "ts"))
        subprocess.run([os.path.join(ROOT, "tools", "update-translations"), "shell"], check=True,
                       env=env, capture_output=True)
        found = {}
        for language in ("DEU", "ENU"):
            path = os.path.join(root, "ts", "Marevo%s_shell.ts" % language)
            tree = ElementTree.parse(path).getroot()
            found[language] = (tree.get("language"), {
                message.findtext("source"): (message.get("numerus"),
                                             len(message.findall("translation/numerusform")))
                for message in tree.iter("message")})
        return found

    def test_german_has_every_text_and_english_the_counted_ones_each_with_two_forms(self):
        with tempfile.TemporaryDirectory() as root:
            for folder in ("app", "platform", "view", "ts"):
                os.makedirs(os.path.join(root, folder))
            with open(os.path.join(root, "app", "counted.cpp"), "w") as file:
                file.write(self.SOURCE)
            found = self.Run(root)
            counted = {"%n file(s) could not be read.": ("yes", 2),
                       "%n pings were drawn": ("yes", 2)}
            self.assertEqual(found["ENU"], ("en_US", counted))
            self.assertEqual(found["DEU"], ("de_DE", dict(counted, **{
                "Only %1 of its %2 pings were read.": (None, 0),
                "%n files, uncounted": (None, 0),
                "The file %1 holds no pings.": (None, 0)})))
            # Collecting again changes neither file.
            self.assertEqual(self.Run(root), found)

    def test_counts_before_nouns(self):
        cases = [
            ("Conversion done: %1 files converted.", ["%1 files"]),
            ("%1 of %2 files were converted.", ["%1 of %2 files"]),
            ("Only %2 of its pings were converted.", ["%2 of its pings"]),
            ("The PV channel %1 holds only %2 of the %3 pings.", ["%2 of the %3 pings"]),
            ("It holds %1 %2 sentences and %3 single points.", ["%1 %2 sentences",
                                                                "%3 single points"]),
            ("%1 track points (trkpt) and %2 route points", ["%1 track points",
                                                            "%2 route points"]),
            ("%n file(s) could not be read.", ["%n file(s)"]),
            # a name followed by what it does, units, small words, names of things
            ("%1 keeps changing; %2 holds no pings; %3 does not exist.", []),
            ("The note of %1 in the notes file %2", []),
            ("Results for depth > %1 m, %2 ms late", []),
            ("Maps %1 OpenStreetMap contributors; %1 source unit", []),
            ("Sentences dropped: %1 (bad checksum %2, bytes not allowed %3)", []),
        ]
        for source, expected in cases:
            with self.subTest(source=source):
                self.assertEqual(check.CountsBeforeNouns(source), expected)

    def test_forms_missing_and_counts_not_given_are_reported(self):
        place = [("app/x.cpp", 4)]
        collected = [
            ("DEU", "%n file(s)", True, "", ["%n Datei", "%n Dateien"], place),
            ("ENU", "%n file(s)", True, "", ["%n file", "%n files"], place),
            ("DEU", "%n ping(s)", True, "", ["%n Ping", ""], [("app/x.cpp", 5)]),
            ("ENU", "%n ping(s)", True, "unfinished", ["", ""], [("app/x.cpp", 5)]),
            ("DEU", "%1 of %2 files were read", False, "", ["%1 von %2 Dateien"],
             [("app/x.cpp", 6)]),
            ("DEU", "%n files, uncounted", False, "", ["%n Dateien"], [("app/x.cpp", 7)]),
            ("DEU", "The file %1 holds no pings.", False, "", ["…"], [("app/x.cpp", 8)]),
            ("DEU", "%1 old files", False, "vanished", [""], [("app/x.cpp", 9)]),
        ]
        self.assertEqual(sorted(check.Unfinished(collected)),
                         [("app/x.cpp", 5, "%n ping(s)", "DEU"),
                          ("app/x.cpp", 5, "%n ping(s)", "ENU")])
        self.assertEqual(sorted(check.Uncounted(collected)), [
            ("app/x.cpp", 6, "%1 of %2 files were read",
             'puts a count before a noun ("%1 of %2 files") but is not given the count'),
            ("app/x.cpp", 7, "%n files, uncounted", "has %n but is not given a count")])


class Conflicts(unittest.TestCase):
    """One text translated two ways in a language's files, which one satellite cannot hold."""

    @staticmethod
    def File(messages):
        body = "".join(
            '    <message>\n        <location filename="../x.cpp" line="1"/>\n'
            '        <source>%s</source>\n%s        <translation%s>%s</translation>\n'
            '    </message>\n' % (source, "        <comment>%s</comment>\n" % comment
                                  if comment else "", ' type="unfinished"' if unfinished else "",
                                  german)
            for source, comment, german, unfinished in messages)
        return ('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n'
                '<TS version="2.1" language="de_DE">\n<context>\n    <name>uilang</name>\n' +
                body + '</context>\n</TS>\n')

    def Check(self, *files):
        with tempfile.TemporaryDirectory() as folder:
            paths = []
            for index, messages in enumerate(files):
                paths.append(os.path.join(folder, "MarevoDEU_area%d.ts" % index))
                with open(paths[-1], "w", encoding="utf-8") as file:
                    file.write(self.File(messages))
            run = subprocess.run([os.path.join(ROOT, "tools", "check-translations"),
                                  "--conflicts"] + paths, capture_output=True, text=True)
            return run.returncode, run.stdout.replace(folder + os.sep, "")

    def test_a_text_translated_two_ways_fails_with_both_places(self):
        status, output = self.Check(
            [("Add/CFI Tracks", "", "Tracks hinzugefügter/indexierter Daten", False),
             ("North", "", "Norden", False)],
            [("North", "", "Norden", False),
             ("Add/CFI Tracks", "", "Hinzufügen-/CFI-Tracks", False)])
        self.assertEqual(status, 1)
        self.assertEqual(output.splitlines(), [
            'MarevoDEU_area1.ts:11: "Add/CFI Tracks" is translated "Hinzufügen-/CFI-Tracks" '
            'here but "Tracks hinzugefügter/indexierter Daten" in MarevoDEU_area0.ts:6; one '
            'text, one translation (or tell the meanings apart by a disambiguation)'])

    def test_meanings_told_apart_agreeing_files_and_open_entries_pass(self):
        self.assertEqual(self.Check(
            [("North", "compass", "N", False), ("Drawing", "", "Darstellung", False),
             ("Depth", "", "", True)],
            [("North", "button", "Norden", False), ("Drawing", "", "Darstellung", False),
             ("Depth", "", "Tiefe", False)]), (0, ""))

    def test_the_shipped_files_agree(self):
        for language in check.LANGUAGES:  # one satellite each
            with self.subTest(language=language):
                self.assertEqual(check.Conflicts(check.LanguageFiles(language)), [])


if __name__ == "__main__":
    unittest.main()
