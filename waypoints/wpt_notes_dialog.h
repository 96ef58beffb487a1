// "Waypoint notes": the note of one waypoint, over CWptNotes. The name is read-only; "Save"
// marks the note to be written when the dialog closes; the close box writes it (asking first
// when the note changed since "Save"); Escape closes without writing anything. A note that
// could not be written keeps the dialog open.
#pragma once

#include "waypoints/wpt_notes.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CWptNotesDialog : public QDialog {
public:
    //! `notes` has had LoadNotes for the waypoint; it outlives the dialog.
    explicit CWptNotesDialog(CWptNotes& notes, QWidget* parent = nullptr);

    //! Members into the controls (false) or the controls into the members (true).
    void DoDataExchange(bool save);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnInitDialog();

    CWptNotes& m_notes;
    QLineEdit* m_nameEdit = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPlainTextEdit* m_noteEdit = nullptr;
    bool m_initialised = false;
    bool m_filling = false;
};
