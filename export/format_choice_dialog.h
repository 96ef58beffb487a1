// The two small format questions of the file conversions, each a radio group: "Select export
// file format" (live chart-card version) and "Select track file format" (ST or SNT). OK and
// Enter take the button selected; Cancel, Escape and the close box end the command.
#pragma once

#include "export/options_question_dialog.h"

#include <initializer_list>
#include <utility>

class QButtonGroup;
class ViewServices;

//! A radio group whose buttons stand for 0, 1, ...; `m_format` is exchanged with it.
class FormatChoiceDialog : public OptionsQuestionDialog {
public:
    int m_format = 0;

protected:
    //! Buttons as (object name, text), in value order.
    FormatChoiceDialog(platform::Prompts& prompts, const QString& title,
                       std::initializer_list<std::pair<const char*, const char*>> buttons,
                       QWidget* parent);
    void Exchange(DataExchange& dx) override;

private:
    QButtonGroup* m_group = nullptr;
};

//! The live chart-card version: 0 version 10, 1 version 11 (buttons "radio2002", "radio2008").
class CExportFormat : public FormatChoiceDialog {
public:
    explicit CExportFormat(platform::Prompts& prompts, QWidget* parent = nullptr);
    //! Runs the dialog over `format`; taken, the choice is left in it and true returned.
    static bool Ask(ViewServices& services, int* format);
};

//! The track format: 0 ST, 1 SNT (buttons "radio2042", "radio2043").
class CTrackOutFormatQVOnly : public FormatChoiceDialog {
public:
    explicit CTrackOutFormatQVOnly(platform::Prompts& prompts, QWidget* parent = nullptr);
    static bool Ask(ViewServices& services, int* format);
};
