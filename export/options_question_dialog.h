// Base of the small option questions an export asks after its file chooser: the caller presets
// the members, runs the dialog and goes on only when it was accepted. OK and Enter take the
// controls into the members; Cancel, Escape and the close box end the command, the members
// left as the caller set them.
#pragma once

#include <QDialog>

class DataExchange;
class QVBoxLayout;

namespace platform {
class Prompts;
}

class OptionsQuestionDialog : public QDialog {
public:
    //! Refused fields show their message through `prompts`.
    explicit OptionsQuestionDialog(platform::Prompts& prompts, QWidget* parent = nullptr);

    //! Members into the controls (false), or the controls into the members (true); saving is
    //! false, and no member changes, when a field was refused.
    bool DoDataExchange(bool save);

    //! Takes the controls into the members and closes, unless a field was refused.
    void accept() override;

protected:
    //! Exchanges every control with its member.
    virtual void Exchange(DataExchange& dx) = 0;
    //! The column the derived dialog puts its controls in.
    QVBoxLayout* Column() const { return m_column; }

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    platform::Prompts& m_prompts;
    QVBoxLayout* m_column = nullptr;
};
