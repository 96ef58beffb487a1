// The "Tide/water level correction" dialog: shows a CTideCorr in its controls and hands its
// buttons to the object. It has no OK or Cancel button: the close box, Enter and Escape all
// take the fields back and do the closing work (CTideCorr::OnClose); a correction that is no
// number is named in a message and keeps the dialog open. The import form hides the
// level display and the view-only options, and the tide table unless the import offers it;
// there Enter goes on with the import, and Escape and the close box end it, taking nothing.
#pragma once

#include <QDialog>

class CTideCorr;
class DataExchange;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Prompts;
}

class TideCorrDialog : public QDialog {
public:
    //! Shows `tide`, which must outlive the dialog; field messages go to `prompts`.
    TideCorrDialog(CTideCorr& tide, platform::Prompts& prompts, QWidget* parent = nullptr);

    //! The object's fields into the controls (false), or the controls into the fields (true).
    bool DoDataExchange(bool save);

    //! Enter: the closing work, then closes with Accepted.
    void accept() override;
    //! Escape and the close box: the same work, then closes with Rejected; in the import form
    //! nothing is taken.
    void reject() override;
    //! The hint line below the controls that names the keys closing the dialog.
    static QString KeyHint();
    //! The import form's hint line.
    static QString ImportKeyHint();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Exchange(DataExchange& dx);
    //! The closing work; false, with a message and nothing taken, when the field the mode
    //! takes is no number.
    bool CloseWork();
    void OnLoadData();
    void OnBrowse();

    CTideCorr& m_tide;
    platform::Prompts& m_prompts;
    bool m_importForm = false; //!< asked part way through Import/Convert

    QButtonGroup* m_mode = nullptr;
    QCheckBox* m_showOnStart = nullptr;
    QLineEdit* m_fixedText = nullptr;
    QLabel* m_fixedUnit = nullptr;
    QPushButton* m_loadData = nullptr;
    QLineEdit* m_levelText = nullptr;
    QLabel* m_levelUnit = nullptr;
    QCheckBox* m_loadOnStart = nullptr;
    QLineEdit* m_tideFile = nullptr;
    QCheckBox* m_useOffset = nullptr;
    QLineEdit* m_offsetText = nullptr;
    QLabel* m_offsetUnit = nullptr;
    QCheckBox* m_askAtImport = nullptr;
};
