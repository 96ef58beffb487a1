// The on-screen "Brevanta Update" box of a CBVUDWaitDlg: modeless, its controls named after
// their ids (static 2054, bar 2055, Cancel 2056, static 2058). Cancel sets the dialog's
// continue state to false; the write in progress stops at its next progress report.
#pragma once

#include "layers/bvud_wait.h"

#include <QDialog>

class QLabel;
class QProgressBar;

class CBVUDWaitDialogWindow : public QDialog, public CBVUDWaitWindow {
public:
    explicit CBVUDWaitDialogWindow(CBVUDWaitDlg& dialog, QWidget* parent = nullptr);
    void Refresh(const CBVUDWaitDlg& dialog) override;

protected:
    void reject() override; // Escape and the close box cancel as the button does

private:
    CBVUDWaitDlg& m_dialog;
    QLabel* m_status;
    QProgressBar* m_bar;
    QLabel* m_step;
};

//! Makes the shell's window the one progress dialogs show in.
void InstallBvudWaitWindow();
