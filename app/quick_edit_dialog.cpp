/*
 * Builds the question window from a CQuickEdit's texts and flags: two text lines, the question and
 * a row of buttons. The values are read only during construction, so later changes to them do not
 * reach the window. A button click closes the window with that row's CQuickEdit::Result, which is
 * how the choice gets back to the code that ran the dialog.
 */
#include "app/quick_edit_dialog.h"
#include "platform/ui_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QtGlobal>
#include <QVBoxLayout>

QuickEditDialog::QuickEditDialog(const CQuickEdit& values, QWidget* parent) : QDialog(parent) {
    setWindowTitle(uilang::Text("Data point tracer"));
    auto* layout = new QVBoxLayout(this);
    auto* found = new QLabel(values.m_foundText, this);
    found->setObjectName(QStringLiteral("FoundText"));
    auto* file = new QLabel(values.m_fileText, this);
    file->setObjectName(QStringLiteral("FileText"));
    // The dialog grows with a long file line: a label takes the width its text needs.
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(found);
    layout->addWidget(file);
    layout->addWidget(new QLabel(uilang::Text("What would you like to do?"), this));
    auto* buttons = new QHBoxLayout;
    // The texts are only marked for translation here; the lookup happens when the button is made.
    const struct {
        const char* text;
        const char* name;
        int result;
    } rows[] = {
        {QT_TRANSLATE_NOOP("uilang", "Delete point"), "DeletePoint", CQuickEdit::kDeletePoint},
        {values.m_editFile ? QT_TRANSLATE_NOOP("uilang", "Edit file")
                           : QT_TRANSLATE_NOOP("uilang", "Open file"),
         "OpenFile", CQuickEdit::kOpenFile},
        {QT_TRANSLATE_NOOP("uilang", "Remove file from CFI"), "RemoveFromIndex",
         CQuickEdit::kRemoveFromIndex},
        {QT_TRANSLATE_NOOP("uilang", "Cancel"), "Cancel", CQuickEdit::kCancel},
    };
    for (const auto& row : rows) {
        if (row.result == CQuickEdit::kRemoveFromIndex && !values.m_showRemove) continue;
        auto* b = new QPushButton(uilang::Text(row.text), this);
        b->setObjectName(QString::fromLatin1(row.name));
        // The click handler runs after `rows` is gone, so it captures the code by value, not the
        // row.
        const int result = row.result;
        // Escape does not pass through here: QDialog rejects with 0, a different code from
        // kCancel's 2.
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        buttons->addWidget(b);
        // Delete point takes a sounding out of a file on disk, with no undo: Enter keeps it.
        if (result == CQuickEdit::kCancel) {
            b->setDefault(true);
            b->setFocus();
        }
    }
    layout->addLayout(buttons);
}
