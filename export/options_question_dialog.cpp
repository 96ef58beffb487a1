/*
 * Carries values between a derived dialog's members and its controls. They go into the controls
 * when the dialog is shown and come back in accept, which closes it only if the exchange
 * succeeded. Derived classes supply Exchange and fill the column above the buttons.
 */
#include "export/options_question_dialog.h"

#include "app/data_exchange.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QShowEvent>
#include <QVBoxLayout>

OptionsQuestionDialog::OptionsQuestionDialog(platform::Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_column(new QVBoxLayout) {
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(m_column);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(buttons);
}

bool OptionsQuestionDialog::DoDataExchange(bool save) {
    DataExchange dx(save, m_prompts);
    Exchange(dx);
    return dx.Finish();
}

void OptionsQuestionDialog::accept() {
    if (DoDataExchange(true)) QDialog::accept();
}

void OptionsQuestionDialog::showEvent(QShowEvent* event) {
    // The members as the caller preset them, each time the dialog opens.
    if (!event->spontaneous()) DoDataExchange(false);
    QDialog::showEvent(event);
}

void OptionsQuestionDialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, so that bit is masked out; Enter with Shift or
    // Ctrl goes on to QDialog.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        accept(); // whichever control has the focus
        return;
    }
    QDialog::keyPressEvent(event); // Escape rejects, as the close box does
}
