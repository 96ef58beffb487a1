// Building blocks of the settings dialogs: labelled fields, check boxes and lists named after
// the value they show (the profile key where there is one), so that code and tests find a
// control by its name, and the OK/Cancel row.
#pragma once

#include "platform/ui_text.h"

#include <QList>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>

class QBoxLayout;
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

//! The body of a dialog above its OK and Cancel, shown whole where the screen has the room and
//! scrolled where it is too low (or narrow), so that the dialog fits on the screen with OK and
//! Cancel on it (the dialog is sized by platform::FitWindowToScreen).
class ScrollingBody : public QScrollArea {
public:
    explicit ScrollingBody(QWidget* parent = nullptr);
    //! The widget that holds the body's controls, laid out by the dialog, which then hands it
    //! to setWidget.
    QWidget* Content() const { return m_content; }

    //! The whole content, with a scroll bar's width where the screen is too low for it.
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    //! Notes whether the screen is too low for the whole content (with the dialog around it).
    void MeasureRoom();

    QWidget* m_content;
    bool m_scrolls = false; //!< whether the screen is too low for the whole content
};

//! Moves every item of a dialog's `outer` layout but the last (its OK and Cancel) into a
//! ScrollingBody that takes their place.
ScrollingBody* ScrollAllButLast(QBoxLayout* outer);

//! The body of a dialog whose groups stand in columns, above its OK and Cancel. Where the
//! screen has the room it shows the columns whole; on a narrower screen it folds them into
//! fewer, and on a lower one its groups scroll, so that the dialog fits on the screen and OK
//! and Cancel stay on it (the dialog is sized by platform::FitWindowToScreen).
class ColumnsBody : public ScrollingBody {
public:
    explicit ColumnsBody(int columns, QWidget* parent = nullptr);
    //! Where the groups of column `index` go (AddGroup), in their order top to bottom.
    QVBoxLayout* Column(int index) const;
    //! The number of columns the groups stand in now.
    int ShownColumns() const { return m_shown; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    //! Puts the groups into `count` columns (Partition).
    void Arrange(int count);
    //! The width of the content with its groups in `count` columns.
    int WidthIn(int count) const;

    //! The groups of each of `count` columns: as the dialog placed them for all its columns,
    //! else their order cut into columns of about even height.
    QList<QList<QWidget*>> Partition(int count) const;

    QList<QVBoxLayout*> m_columns;
    int m_shown;
};

} // namespace settingsdialog
