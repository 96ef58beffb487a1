// "Mapvessa - Login": the community account's sign-in dialog over CSLogin. The links open the
// account pages through the shell-open service the caller hands in.
#pragma once

#include <QDialog>

#include <functional>

class CSLogin;
class QLineEdit;
class QPushButton;
class QLabel;

class CSLoginDialog : public QDialog {
public:
    using ShellOpen = std::function<void(const QString& url)>;
    CSLoginDialog(CSLogin& login, ShellOpen shellOpen, QWidget* parent = nullptr);

    //! Control access for the dialog's owner and tests: edits 2073 (e-mail) and 2074
    //! (password), links 2072 and 2075, button 1 "Sign In".
    QLineEdit* EmailEdit() const { return m_emailEdit; }
    QLineEdit* PasswordEdit() const { return m_passwordEdit; }
    QPushButton* SignInButton() const { return m_signIn; }
    //! A click on link 2072 (Create Account) or 2075 (Forgot Password).
    void OnLink(int id);

    void accept() override;

private:
    void OnEdit(bool passwordEdited);

    CSLogin& m_login;
    ShellOpen m_shellOpen;
    QLineEdit* m_emailEdit = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QPushButton* m_signIn = nullptr;
    bool m_passwordChanged = false;
};
