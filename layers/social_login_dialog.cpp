/*
 * Builds the sign-in form over a CSLogin and passes the entered values back to it. The fields are
 * filled first and their change signals connected afterwards; from then on each edit goes through
 * OnEdit, which re-evaluates the button. Accepting hands both texts to CSLogin::Accept together
 * with the flag telling whether the password text is new or still the stored digest. The CSLogin
 * is held by reference and must outlive the dialog.
 */
#include "layers/social_login_dialog.h"

#include "layers/social_login.h"
#include "platform/ui_text.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CSLoginDialog::CSLoginDialog(CSLogin& login, ShellOpen shellOpen, QWidget* parent)
    : QDialog(parent), m_login(login), m_shellOpen(std::move(shellOpen)) {
    setWindowTitle(uilang::Text("Mapvessa - Login"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(uilang::Text("To use Comvara data you need a Mapvessa account:"), this));
    auto* form = new QFormLayout;
    m_emailEdit = new QLineEdit(this);
    m_emailEdit->setObjectName(QStringLiteral("2073"));
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setObjectName(QStringLiteral("2074"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    form->addRow(uilang::Text("Email:"), m_emailEdit);
    form->addRow(uilang::Text("Password:"), m_passwordEdit);
    layout->addLayout(form);
    auto* create = new QLabel(uilang::Text("<a href=\"0\">Create Account</a>"), this);
    create->setObjectName(QStringLiteral("2072"));
    auto* forgot = new QLabel(uilang::Text("<a href=\"1\">Forgot Password</a>"), this);
    forgot->setObjectName(QStringLiteral("2075"));
    connect(create, &QLabel::linkActivated, this, [this] { OnLink(2072); });
    connect(forgot, &QLabel::linkActivated, this, [this] { OnLink(2075); });
    layout->addWidget(create);
    layout->addWidget(forgot);
    auto* buttons = new QDialogButtonBox(this);
    m_signIn = buttons->addButton(uilang::Text("Sign In"), QDialogButtonBox::AcceptRole);
    buttons->addButton(uilang::Text("Cancel"), QDialogButtonBox::RejectRole);
    // QDialog::accept is virtual, so this connection runs the override below, which saves the
    // values before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Opening: the stored digest stands in the password field as a masked placeholder.
    m_emailEdit->setText(m_login.m_email);
    m_passwordEdit->setText(m_login.m_digest);
    m_passwordChanged = false;
    m_signIn->setEnabled(m_login.CanSignIn() != 0);
    // Connected only after the setText calls above; otherwise filling in the digest would count as
    // a password edit, and Accept would hash the digest as if it were a password.
    connect(m_emailEdit, &QLineEdit::textChanged, this, [this] { OnEdit(false); });
    connect(m_passwordEdit, &QLineEdit::textChanged, this, [this] { OnEdit(true); });
}

// The flag is only ever raised here: typing the old text back still counts as an edit, and an
// e-mail edit leaves it as it was.
void CSLoginDialog::OnEdit(bool passwordEdited) {
    if (passwordEdited)
        m_passwordChanged = true;
    m_signIn->setEnabled(CSLogin::SignInEnabled(m_emailEdit->text(), m_passwordEdit->text()));
}

void CSLoginDialog::OnLink(int id) {
    // Calling an empty std::function throws, so without a service the click does nothing.
    if (m_shellOpen)
        m_shellOpen(m_login.LinkUrl(id == 2072 ? 0 : 1));
}

void CSLoginDialog::accept() {
    // accept() can also be called directly, not just through the button, so the condition is
    // tested again here.
    if (!m_signIn->isEnabled())
        return;
    m_login.Accept(m_emailEdit->text(), m_passwordEdit->text(), m_passwordChanged);
    QDialog::accept();
}
