// The "Automatic Save" dialog: shows a CAutoSave in its controls (empty fields filled with the
// data-folder defaults) and writes them back on OK; two Browse buttons choose the folder and the
// chart file index.
#pragma once

#include "platform/profile.h"

#include <QDialog>
#include <QString>

class CAutoSave;
class DataExchange;
class QCheckBox;
class QLineEdit;
class QPushButton;

namespace platform {
class Prompts;
}

class AutoSaveDialog : public QDialog {
public:
    //! Shows `settings`, which must outlive the dialog; choosers and messages go to `prompts`;
    //! `dataFolder` (ending with a slash) gives the defaults of empty fields.
    AutoSaveDialog(CAutoSave& settings, platform::Prompts& prompts, const QString& dataFolder,
                   QWidget* parent = nullptr);

    //! Settings into the controls (false), or the controls into the settings (true).
    bool DoDataExchange(bool save);

    void accept() override;

private:
    void Exchange(DataExchange& dx, CAutoSave& s);
    void OnBrowseDirectory();
    void OnBrowseIndexFile();

    CAutoSave& m_settings;
    platform::Prompts& m_prompts;
    QString m_dataFolder;
    platform::DialogProfileWrites m_remembered; //!< the choosers' folders, written on OK

    QCheckBox* m_autoSave = nullptr;
    QCheckBox* m_addIndexOnNew = nullptr;
    QLineEdit* m_filename = nullptr;
    QLineEdit* m_directory = nullptr;
    QCheckBox* m_addNewFiles = nullptr;
    QLineEdit* m_indexFile = nullptr;
    QCheckBox* m_addImported = nullptr;
};
