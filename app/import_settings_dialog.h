// The "Import Settings" dialog: shows a CImportSettings in its controls and writes them back on
// OK. Its 200 kHz note shows when the settings' show-note flag is set.
#pragma once

#include <QDialog>

class CImportSettings;
class QCheckBox;
class QComboBox;
class QLabel;

namespace platform {
class Prompts;
}

class ImportSettingsDialog : public QDialog {
public:
    //! Shows `settings`, which must outlive the dialog; messages go to `prompts`.
    ImportSettingsDialog(CImportSettings& settings, platform::Prompts& prompts,
                         QWidget* parent = nullptr);

    //! Settings into the controls (false), or the controls into the settings (true).
    bool DoDataExchange(bool save);

    void accept() override;

private:
    CImportSettings& m_settings;
    platform::Prompts& m_prompts;

    QCheckBox* m_son83 = nullptr;
    QComboBox* m_gpsSentence = nullptr;
    QComboBox* m_sounderSentence = nullptr;
    QCheckBox* m_addToIndex = nullptr;
    QCheckBox* m_askTide = nullptr;
    QCheckBox* m_trackSmoothing = nullptr;
    QCheckBox* m_askCorrection = nullptr;
    QCheckBox* m_showTrack = nullptr;
    QLabel* m_note = nullptr;
};
