#include "export/buttonless_options_dialog.h"

#include "app/data_exchange.h"
#include "platform/ui_text.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

ButtonlessOptionsDialog::ButtonlessOptionsDialog(platform::Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_column(new QVBoxLayout) {
    // Without buttons, the keys are said below the controls.
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(m_column);
    auto* hint = new QLabel(KeyHint());
    hint->setObjectName(QStringLiteral("KeyHint"));
    hint->setEnabled(false); // greyed: a hint, not a control
    outer->addWidget(hint);
}

QString ButtonlessOptionsDialog::KeyHint() {
    return uilang::Text("Enter: take these settings. Esc: leave them as they were.");
}

bool ButtonlessOptionsDialog::DoDataExchange(bool save) {
    DataExchange dx(save, m_prompts);
    Exchange(dx);
    return dx.Finish();
}

void ButtonlessOptionsDialog::accept() {
    if (DoDataExchange(true)) QDialog::accept();
}

void ButtonlessOptionsDialog::showEvent(QShowEvent* event) {
    // The members as the caller preset them, each time the dialog opens.
    if (!event->spontaneous()) DoDataExchange(false);
    QDialog::showEvent(event);
}

void ButtonlessOptionsDialog::closeEvent(QCloseEvent* event) {
    if (!isVisible()) {
        event->accept();
        return;
    }
    if (!DoDataExchange(true)) {
        event->ignore(); // a refused field keeps the dialog open
        return;
    }
    done(QDialog::Accepted);
    event->accept();
}

void ButtonlessOptionsDialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        accept(); // there is no default button to take Enter
        return;
    }
    QDialog::keyPressEvent(event); // Escape rejects
}
