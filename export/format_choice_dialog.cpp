/*
 * Asks one-of-several questions with radio buttons whose position is the value returned. Each Ask
 * hands the caller's value to RunOver, which presets a dialog with it, runs it and copies the
 * choice back on acceptance. The two dialog classes supply just a title and their buttons; the
 * base class builds the group and exchanges it with m_format.
 */
#include "export/format_choice_dialog.h"

#include "app/data_exchange.h"
#include "platform/ui_text.h"
#include "view/view_services.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

template <class Dialog>
bool RunOver(ViewServices& services, int* format) {
    Dialog dialog(services.GetPrompts());
    dialog.m_format = *format;
    // A cancel returns before the copy, so the dialog's choice never reaches the caller.
    if (services.RunDialog(dialog) != QDialog::Accepted) return false;
    *format = dialog.m_format;
    return true;
}

} // namespace

FormatChoiceDialog::FormatChoiceDialog(
    platform::Prompts& prompts, const QString& title,
    std::initializer_list<std::pair<const char*, const char*>> buttons, QWidget* parent)
    : OptionsQuestionDialog(prompts, parent) {
    setWindowTitle(title);
    m_group = new QButtonGroup(this);
    // Ids count up from 0 in list order, so reordering the buttons of a dialog changes the meaning
    // of values already stored.
    int id = 0;
    for (const auto& [name, text] : buttons) {
        auto* button = new QRadioButton(uilang::Text(text));
        button->setObjectName(QString::fromLatin1(name));
        m_group->addButton(button, id++);
        Column()->addWidget(button);
    }
}

void FormatChoiceDialog::Exchange(DataExchange& dx) {
    dx.Radio(m_group, m_format);
}

CExportFormat::CExportFormat(platform::Prompts& prompts, QWidget* parent)
    : FormatChoiceDialog(
          prompts, uilang::Text("Select export file format"),
          {{"radio2002",
            QT_TRANSLATE_NOOP(
                "uilang", "MV Live version 10: Tarnis/Kelb 2.700, Sorvane 1.210/7.810 and prior")},
           {"radio2008",
            QT_TRANSLATE_NOOP("uilang",
                              "MV Live version 11: Tarnis/Kelb 3.000, Sorvane 1.330 and later")}},
          parent) {}

bool CExportFormat::Ask(ViewServices& services, int* format) {
    return RunOver<CExportFormat>(services, format);
}

CTrackOutFormatQVOnly::CTrackOutFormatQVOnly(platform::Prompts& prompts, QWidget* parent)
    : FormatChoiceDialog(
          prompts, uilang::Text("Select track file format"),
          {{"radio2042", "Selvang (.st)"}, {"radio2043", "Navorin Link (.snt)"}}, // notr
          parent) {}

// The limit is applied to the caller's own variable before the dialog runs: a 3 becomes 1 there,
// and stays 1 after a cancel.
bool CTrackOutFormatQVOnly::Ask(ViewServices& services, int* format) {
    // A stored value above 1 stands for the SNT route; the dialog shows it so.
    if (*format > 1) *format = 1;
    return RunOver<CTrackOutFormatQVOnly>(services, format);
}
