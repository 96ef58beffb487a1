// The "Bottom type settings" dialog: shows a CBType's colour maps, ranges, layering, alpha and
// analysis values in its controls and writes them back on OK.
#pragma once

#include <QDialog>

class CBType;
class DataExchange;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace platform {
class Prompts;
}

class BTypeDialog : public QDialog {
public:
    //! Shows `settings`, which must outlive the dialog; messages go to `prompts`.
    BTypeDialog(CBType& settings, platform::Prompts& prompts, QWidget* parent = nullptr);

    //! Settings into the controls (false), or the controls into the settings (true): all
    //! fields or none; false when a field was refused (its message shown).
    bool DoDataExchange(bool save);

    //! Closes with OK only when every field is accepted.
    void accept() override;

private:
    CBType& m_settings;
    platform::Prompts& m_prompts;

    QComboBox* m_colorMap = nullptr;
    QComboBox* m_colorMapW = nullptr;
    QLineEdit* m_maxRangeH = nullptr;
    QLineEdit* m_minRangeH = nullptr;
    QLineEdit* m_maxRangeW = nullptr;
    QLineEdit* m_minRangeW = nullptr;
    QCheckBox* m_layering = nullptr;
    QLineEdit* m_alpha = nullptr;
    QCheckBox* m_saltWater = nullptr;
    QLineEdit* m_gain = nullptr;
    QCheckBox* m_hideBelowMin = nullptr;
};
