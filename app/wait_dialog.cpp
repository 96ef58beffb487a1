/*
 * Builds and shows a small message box whose text can change while the caller's work keeps the
 * event loop from running.
 */
#include "app/wait_dialog.h"
#include "platform/ui_text.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

CWaitDlg::CWaitDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(uilang::Text("Processing"));
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(uilang::Text(kDefaultText), this);
    m_text->setObjectName(QStringLiteral("WaitText"));
    m_text->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_text);
    // 186 x 41 dialog units of the system font
    const QFontMetrics fm(font());
    const int unitX = fm.averageCharWidth();
    const int unitY = fm.height();
    // A unit is a quarter of the average character width and an eighth of the font height: 8 by 16
    // pixels gives 372 by 82.
    setMinimumSize(186 * unitX / 4, 41 * unitY / 8);
}

void CWaitDlg::Create() {
    setModal(false);
    show();
    QCoreApplication::processEvents();
}

void CWaitDlg::SetText(const QString& text) {
    m_text->setText(text);
}

QString CWaitDlg::Text() const {
    return m_text->text();
}

void CWaitDlg::accept() {
    if (isModal()) QDialog::done(1);
}

void CWaitDlg::reject() {
    // exec() then returns 2, not QDialog::Rejected, which is 0.
    if (isModal()) QDialog::done(2);
}
