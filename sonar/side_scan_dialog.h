// The "Flankview Settings" dialog: shows the side-scan engine's settings in its controls and
// writes them back on OK. Its sensitivity and contrast sliders act at once while the mosaic has
// content, so the picture follows them; Cancel, Escape and the close box put them back.
#pragma once

#include <QDialog>

class CSideScan;
class DataExchange;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace platform {
class Prompts;
} // namespace platform

class SideScanDialog : public QDialog {
public:
    //! The note shown when geometric gain correction is on without slant range correction.
    static QString SlantRangeNote();

    //! Shows the settings of `scan`, which must outlive the dialog. Messages go to `prompts`;
    //! the live sliders post the chart's repaint to `mainWindow` (none when null).
    SideScanDialog(CSideScan& scan, platform::Prompts& prompts, QObject* mainWindow,
                   QWidget* parent = nullptr);

    //! Settings into the controls (false), or the controls into the settings (true): all
    //! fields or none; false when a field was refused (its message shown).
    bool DoDataExchange(bool save);

    //! Closes with OK only when every field is accepted.
    void accept() override;
    //! Cancel, Escape and the close box: the levels the sliders moved are put back.
    void reject() override;

private:
    void OnSliderMoved(bool contrast, int position);
    void OnSlantCorrClicked();
    void OnGeoGainClicked();

    CSideScan& m_scan;
    platform::Prompts& m_prompts;
    QObject* m_mainWindow;
    int m_openingSensitivity; //!< the levels when the dialog opened, put back on Cancel
    int m_openingContrast;
    bool m_filling = false; //!< the controls are being set, not moved by the user

    QSlider* m_sensitivity = nullptr;
    QComboBox* m_colorMap = nullptr;
    QComboBox* m_resolution = nullptr;
    QLineEdit* m_relPosX = nullptr;
    QLineEdit* m_relPosY = nullptr;
    QCheckBox* m_useXY = nullptr;
    QSlider* m_contrast = nullptr;
    QCheckBox* m_trackSmoothing = nullptr;
    QButtonGroup* m_drawMode = nullptr;
    QCheckBox* m_depthSmoothing = nullptr;
    QSlider* m_replaySpeed = nullptr;
    QCheckBox* m_headingStab = nullptr;
    QCheckBox* m_geoGainCorr = nullptr;
    QCheckBox* m_refineDepth = nullptr;
    QCheckBox* m_indexFiles = nullptr;
    QCheckBox* m_fill3D = nullptr;
    QCheckBox* m_slantCorr = nullptr;
    QCheckBox* m_drawPort = nullptr;
    QCheckBox* m_drawStbd = nullptr;
    QCheckBox* m_limitRange = nullptr;
    QLineEdit* m_limitRangeVal = nullptr;
    QCheckBox* m_directReplay = nullptr;
    QCheckBox* m_screenResample = nullptr;
    QCheckBox* m_enableRaw = nullptr;
    QCheckBox* m_layering2D = nullptr;
    QCheckBox* m_limitRadius = nullptr;
    QLineEdit* m_limitRadiusVal = nullptr;
    QLabel* m_rangeUnit = nullptr;
    QLabel* m_radiusUnit = nullptr;
};
