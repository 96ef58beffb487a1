// Base of the exports' small option dialogs that have no OK or Cancel button: the caller
// presets the members, runs the dialog, ignores the result and reads the members back. The
// close box and Enter take the controls into the members (accepted); Escape leaves the members
// as the caller set them (rejected). A hint line below the controls says so.
#pragma once

#include <QDialog>

class DataExchange;
class QVBoxLayout;

namespace platform {
class Prompts;
}

class ButtonlessOptionsDialog : public QDialog {
public:
    //! Refused fields show their message through `prompts`.
    explicit ButtonlessOptionsDialog(platform::Prompts& prompts, QWidget* parent = nullptr);

    //! Members into the controls (false), or the controls into the members (true); saving is
    //! false, and no member changes, when a field was refused.
    bool DoDataExchange(bool save);

    //! Takes the controls into the members and closes, unless a field was refused.
    void accept() override;
    //! The hint line below the controls that names the keys closing the dialog.
    static QString KeyHint();

protected:
    //! Exchanges every control with its member.
    virtual void Exchange(DataExchange& dx) = 0;
    //! The column the derived dialog puts its controls in.
    QVBoxLayout* Column() const { return m_column; }

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    platform::Prompts& m_prompts;
    QVBoxLayout* m_column = nullptr;
};
