#!/usr/bin/env python3
"""The source scan of tools/check-translations: which literals count as shown untranslated."""

import importlib.machinery
import importlib.util
import os
import unittest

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


if __name__ == "__main__":
    unittest.main()
