#include "app/quick_edit_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QuickEditDialog::QuickEditDialog(const CQuickEdit& values, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Data point tracer"));
    auto* layout = new QVBoxLayout(this);
    auto* found = new QLabel(values.m_foundText, this);
    found->setObjectName(QStringLiteral("FoundText"));
    auto* file = new QLabel(values.m_fileText, this);
    file->setObjectName(QStringLiteral("FileText"));
    // The dialog grows with a long file line: a label takes the width its text needs.
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(found);
    layout->addWidget(file);
    layout->addWidget(new QLabel(QStringLiteral("What would you like to do?"), this));
    auto* buttons = new QHBoxLayout;
    const struct {
        const char* text;
        const char* name;
        int result;
    } rows[] = {
        {"Delete point", "DeletePoint", CQuickEdit::kDeletePoint},
        {values.m_editFile ? "Edit file" : "Open file", "OpenFile", CQuickEdit::kOpenFile},
        {"Remove file from CFI", "RemoveFromIndex", CQuickEdit::kRemoveFromIndex},
        {"Cancel", "Cancel", CQuickEdit::kCancel},
    };
    for (const auto& row : rows) {
        if (row.result == CQuickEdit::kRemoveFromIndex && !values.m_showRemove) continue;
        auto* b = new QPushButton(QString::fromLatin1(row.text), this);
        b->setObjectName(QString::fromLatin1(row.name));
        const int result = row.result;
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
}
