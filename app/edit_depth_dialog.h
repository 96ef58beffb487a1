// The "Input depth" dialog: edits a CEditDepthDlg. Every change of the depth field is read into
// it at once (a ',' typed where the user's decimal separator is a point becomes '.'); OK checks
// the number first, and an untouched field gives back the depth it was shown for. Cancel,
// Escape and the close box discard the text: callers take the values after OK only.
#pragma once

#include <QDialog>

class CEditDepthDlg;
class QCheckBox;
class QLabel;
class QLineEdit;

namespace platform {
class Prompts;
}

class EditDepthDialog : public QDialog {
public:
    //! Shows `depth`, which must outlive the dialog; messages go to `prompts`.
    EditDepthDialog(CEditDepthDlg& depth, platform::Prompts& prompts, QWidget* parent = nullptr);

    //! Values into the controls (false), or the controls into the values (true, with the
    //! number checked; false and the values kept when it is refused).
    bool DoDataExchange(bool save);

    void accept() override;

private:
    void OnDepthChanged();
    //! Takes what the controls hold without complaint: a depth that is no number yet is skipped.
    void ReadQuietly();

    CEditDepthDlg& m_values;
    platform::Prompts& m_prompts;
    QLineEdit* m_depth = nullptr;
    QCheckBox* m_applyToAll = nullptr;
    QLabel* m_unitLabel = nullptr;
};
