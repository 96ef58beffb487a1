// Building blocks of the settings dialogs: labelled fields, check boxes and lists named after
// the value they show (the profile key where there is one), so that code and tests find a
// control by its name, and the OK/Cancel row.
#pragma once

#include "platform/ui_text.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>

class QCheckBox;
class QComboBox;
class QDialog;
class QFormLayout;
class QLayout;
class QLineEdit;
class QVBoxLayout;

namespace settingsdialog {

//! The texts of a fixed list, in the interface language.
template <std::size_t N>
QStringList Items(const std::array<const char*, N>& texts) {
    QStringList items;
    for (const char* text : texts) items.append(uilang::Text(text));
    return items;
}

//! An edit field with its label as a row of `form`.
QLineEdit* AddEdit(QFormLayout* form, const QString& label, const QString& name);
//! A check box spanning a row of `form`.
QCheckBox* AddCheck(QFormLayout* form, const QString& text, const QString& name);
//! A drop-down list with its label as a row of `form`.
QComboBox* AddCombo(QFormLayout* form, const QString& label, const QString& name,
                    const QStringList& items);
//! A titled group box at the end of `column`, with the form that holds its rows.
QFormLayout* AddGroup(QVBoxLayout* column, const QString& title);
//! The OK and Cancel buttons at the end of `layout`, wired to the dialog's accept and reject.
void AddOkCancel(QDialog* dialog, QLayout* layout);

} // namespace settingsdialog
