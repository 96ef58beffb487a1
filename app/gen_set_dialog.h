// The "Settings" dialog: shows a CGenSet in its controls and writes them back on OK. Changing the
// depth unit converts the depth range and the contour-mode list in place.
#pragma once

#include "app/gen_set.h"

#include <QDialog>

class DataExchange;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace platform {
class Prompts;
}

class GenSetDialog : public QDialog {
public:
    //! Shows `settings`, which must outlive the dialog; messages go to `prompts`.
    GenSetDialog(CGenSet& settings, platform::Prompts& prompts, QWidget* parent = nullptr);

    //! Settings into the controls (false), or the controls into the settings (true): all
    //! fields or none; false when a field was refused (its message shown).
    bool DoDataExchange(bool save);
    //! Refills the contour-mode list for the unit; a negative selection keeps the current one.
    void FillContourModeCombo(bool metric, int selection);

    //! Closes with OK only when every field is accepted.
    void accept() override;

private:
    void Exchange(DataExchange& dx, CGenSet& s);
    void OnDepthUnitsChanged();

    CGenSet& m_settings;
    platform::Prompts& m_prompts;
    int m_shownUnits = 0;   // the unit the depth range in the controls is expressed in
    bool m_filling = false; // the controls are being set, not changed by the user

    QLineEdit* m_latency = nullptr;
    QLineEdit* m_coneAngle = nullptr;
    QCheckBox* m_manualInput = nullptr;
    QCheckBox* m_mapDecimate = nullptr;
    QLineEdit* m_maxDepth = nullptr;
    QLineEdit* m_minDepth = nullptr;
    QLineEdit* m_relPosX = nullptr;
    QLineEdit* m_relPosY = nullptr;
    QLineEdit* m_tilt = nullptr;
    QCheckBox* m_nightMode = nullptr;
    QCheckBox* m_useXYTL = nullptr;
    QCheckBox* m_mapRangeLimit = nullptr;
    QCheckBox* m_preFilter = nullptr;
    QCheckBox* m_trueAR3D = nullptr;
    QComboBox* m_res3D = nullptr;
    QCheckBox* m_mesh3D = nullptr;
    QCheckBox* m_courseUp3D = nullptr;
    QComboBox* m_mapSize = nullptr;
    QComboBox* m_automation = nullptr;
    QCheckBox* m_smoothFast = nullptr;
    QCheckBox* m_useShoreLine = nullptr;
    QCheckBox* m_isoLines2D = nullptr;
    QComboBox* m_units = nullptr;
    QComboBox* m_fillLimit = nullptr;
    QComboBox* m_colorMap = nullptr;
    QCheckBox* m_uiLargeScale = nullptr;
    QCheckBox* m_uiLargeIcons = nullptr;
    QLineEdit* m_surveyGridBearing = nullptr;
    QCheckBox* m_gamepad = nullptr;
    QCheckBox* m_flipScrollWheel = nullptr;
    QComboBox* m_extrapRange = nullptr;
    QCheckBox* m_footPrint = nullptr;
    QComboBox* m_gamepadMode = nullptr;
    QCheckBox* m_halo = nullptr;
    QCheckBox* m_fullScreen = nullptr;
    QLineEdit* m_relPosZ = nullptr;
    QButtonGroup* m_shorelineSource = nullptr;
    QComboBox* m_contourMode = nullptr;
    QComboBox* m_unitsDistance = nullptr;
    QComboBox* m_unitsSpeed = nullptr;
};
