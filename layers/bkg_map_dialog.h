// The "Background Map" dialog over the background-map engine's settings: the source, the online
// map type, the custom map's and the BSB chart's files with their Browse buttons, and the
// rendering options. Its values are plain members the caller presets from the engine
// (SetValues) and takes back on OK (TakeValues); the Qt controls are named after their ids.
#pragma once

#include "platform/profile.h"

#include <QDialog>
#include <QString>

class CBkgMap;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace platform {
class Profile;
class Prompts;
} // namespace platform

class CBkgMapDialog : public QDialog {
public:
    CBkgMapDialog(platform::Prompts& prompts, platform::Profile& profile,
                  QWidget* parent = nullptr);

    int m_source = 0;      //!< radio group 1365
    int m_mapType = 0;     //!< combo 1156 (ENMapTypeV2)
    int m_custMapDef = 0;  //!< radios 1360/1361
    int m_bsbDef = 0;      //!< radios 1362/1363
    int m_bsbLoadAll = 0;  //!< check box 1364
    QString m_custMapPathFile; //!< edit 1099
    QString m_bsbPathFile;     //!< edit 1105
    int m_antiAlias = 0;   //!< check box 2016
    int m_maxZoom = 0;     //!< combo 1136 (index of 14..18)
    QString m_layerName;   //!< combo 2057 (text)

    //! The engine's values into the members, and the chart-card layers into combo 2057.
    void SetValues(CBkgMap& map);
    //! The members into the engine.
    void TakeValues(CBkgMap& map) const;
    //! Members into the controls (false) or the controls into the members (true).
    void DoDataExchange(bool save);
    //! Browse 1214: the calibration file, its filter index through BkgCalibFType.
    void OnBrowseCalibration();
    //! Browse 1217: the BSB chart.
    void OnBrowseChart();

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    platform::Prompts& m_prompts;
    platform::Profile& m_profile;
    platform::DialogProfileWrites m_remembered; //!< the choosers' folders and type, on OK
    QButtonGroup* m_sourceGroup = nullptr;
    QComboBox* m_mapTypeCombo = nullptr;
    QButtonGroup* m_custGroup = nullptr;
    QButtonGroup* m_bsbGroup = nullptr;
    QCheckBox* m_loadAllCheck = nullptr;
    QLineEdit* m_custEdit = nullptr;
    QLineEdit* m_bsbEdit = nullptr;
    QCheckBox* m_antiAliasCheck = nullptr;
    QComboBox* m_maxZoomCombo = nullptr;
    QComboBox* m_layerCombo = nullptr;
};
