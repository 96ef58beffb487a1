/*
 * Shows a CBVUDWaitDlg's texts and bar in a modeless Qt window. Data flows in through Refresh,
 * which reads the dialog, and a cancel flows back through OnCancel, so the window keeps no
 * progress state of its own.
 */
#include "layers/bvud_wait_dialog.h"

#include "platform/ui_text.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CBVUDWaitDialogWindow::CBVUDWaitDialogWindow(CBVUDWaitDlg& dialog, QWidget* parent)
    : QDialog(parent), m_dialog(dialog) {
    setWindowTitle(uilang::Text("Brevanta Update"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("2054"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("2055"));
    m_bar->setRange(0, 100);
    auto* cancel = new QPushButton(uilang::Text("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2056"));
    m_step = new QLabel(this);
    m_step->setObjectName(QStringLiteral("2058"));
    layout->addWidget(m_status);
    layout->addWidget(m_bar);
    layout->addWidget(m_step);
    layout->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, this, [this] { m_dialog.OnCancel(); });
    // Needs the labels and the bar to exist already.
    Refresh(dialog);
    show();
}

void CBVUDWaitDialogWindow::Refresh(const CBVUDWaitDlg& dialog) {
    m_status->setText(dialog.StatusText());
    m_bar->setValue(dialog.Percent());
    m_step->setText(dialog.StepText());
}

// Leaves out QDialog::reject, so the window stays up until its owner destroys it.
void CBVUDWaitDialogWindow::reject() { m_dialog.OnCancel(); }

void InstallBvudWaitWindow() {
    CBVUDWaitDlg::WindowFactory() = [](CBVUDWaitDlg& dialog) -> std::unique_ptr<CBVUDWaitWindow> {
        // Created without a parent; the returned unique_ptr owns it.
        return std::make_unique<CBVUDWaitDialogWindow>(dialog);
    };
}
