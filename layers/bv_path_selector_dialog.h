// The chart-card layer's two dialogs. Each keeps its values in plain members that the caller
// presets and reads back; DoDataExchange moves them to and from the Qt controls, which are
// named after their control ids ("2045", "2051", ...).
//
// CBVPathSelector, "Brevanta map data": the world-map and local-copy folders (with Browse
// buttons), the depth-colour factor, the card mode, land-colour tiles, contour spacing and the
// IMG layers' low-colour encoding. OK takes the controls into the members.
//
// CBVDptUnitSelector, the depth unit of a new custom map: metres or feet. OK and the close box
// take the radio into the member; the caller reads the member whatever closed the dialog.
#pragma once

#include "layers/chart_layer.h"
#include "platform/profile.h"

#include <QDialog>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace platform {
class Prompts;
}

class CBVPathSelector : public QDialog {
public:
    explicit CBVPathSelector(platform::Prompts& prompts, QWidget* parent = nullptr);

    QString m_worldMapPath;
    QString m_regionalPath;
    int m_shoreExtZoom = 0; //!< carried through unchanged
    int m_depthColors = 0;  //!< combo index: factor - 1
    int m_cardMode = 0;     //!< 0 card, 1 local copy
    int m_landTiles = 0;
    int m_contourSpacing = 0;
    int m_imgLowColour = 0;

    void SetValues(const chartlayer::PathSettings& values);
    chartlayer::PathSettings Values() const;
    //! Members into the controls (false) or the controls into the members (true).
    void DoDataExchange(bool save);
    //! Browse button 2047 (world map) or 2048 (local copy): a chosen folder replaces the
    //! edit's whole text; a cancelled choice leaves it.
    void OnBrowse(int button);

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    platform::Prompts& m_prompts;
    platform::DialogProfileWrites m_remembered; //!< the chooser's folder, written on OK
    QLineEdit* m_worldEdit = nullptr;
    QLineEdit* m_regionalEdit = nullptr;
    QComboBox* m_depthCombo = nullptr;
    QButtonGroup* m_modeGroup = nullptr;
    QCheckBox* m_landCheck = nullptr;
    QComboBox* m_spacingCombo = nullptr;
    QCheckBox* m_lowColourCheck = nullptr;
};

class CBVDptUnitSelector : public QDialog {
public:
    explicit CBVDptUnitSelector(QWidget* parent = nullptr);

    int m_unit = 0; //!< 0 metres, 1 feet

    void DoDataExchange(bool save);
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QButtonGroup* m_units = nullptr;
};
