#include "app/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace settingsdialog {

QLineEdit* AddEdit(QFormLayout* form, const QString& label, const QString& name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    form->addRow(label, edit);
    return edit;
}

QFormLayout* AddGroup(QVBoxLayout* column, const QString& title) {
    auto* group = new QGroupBox(title);
    auto* form = new QFormLayout(group);
    column->addWidget(group);
    return form;
}

QCheckBox* AddCheck(QFormLayout* form, const QString& text, const QString& name) {
    auto* box = new QCheckBox(text);
    box->setObjectName(name);
    form->addRow(box);
    return box;
}

QComboBox* AddCombo(QFormLayout* form, const QString& label, const QString& name,
                    const QStringList& items) {
    auto* combo = new QComboBox;
    combo->setObjectName(name);
    combo->addItems(items);
    form->addRow(label, combo);
    return combo;
}

void AddOkCancel(QDialog* dialog, QLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("buttons"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace settingsdialog
