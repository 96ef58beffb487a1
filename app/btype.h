// Bottom-type settings ("Bottom type settings" dialog) held by the chart view: hardness and
// vegetation colour maps and ranges, layering, the shown layer and the bottom colour scales.
// The dialog's controls are in app/btype_dialog.h.
#pragma once

#include "platform/settings_table.h"
#include "render/color_scale.h"

#include <QtGlobal>
#include <array>

class CBType {
public:
    int m_btColorMap = 0;    //!< BTColorMap, hardness colour-map index
    int m_btColorMapW = 0;   //!< BTColorMapW, vegetation colour-map index
    int m_colorRangeMax = 0; //!< current colour range of the shown bottom-type layer
    int m_colorRangeMin = 0;
    int m_btMaxRangeH = 0;         //!< BTMaxRangeH, stored hardness range
    int m_btMinRangeH = 0;         //!< BTMinRangeH
    int m_btMaxRangeW = 0;         //!< BTMaxRangeW, stored vegetation range
    int m_btMinRangeW = 0;         //!< BTMinRangeW
    int m_bt2DLayering = 0;        //!< BT2DLayering: bottom type drawn as a layer over the depths
    double m_bt2DAlpha = 0.0;      //!< BT2DAlpha, 0.1 to 1
    int m_btSaltWater = 0;         //!< BTSaltWaterQV
    double m_btGlobalGain = 0.0;   //!< BTGlobalGainQV, 0.01 to 10000
    int m_btHideBelowMin = 0;      //!< BTHideBelowMin: values below the range are transparent
    int m_hardnessAvailable = 0;   //!< layer availability: hardness
    int m_roughnessAvailable = 0;  //!< layer availability: roughness
    int m_vegetationAvailable = 0; //!< layer availability: vegetation
    int m_displayFlag = 0;         //!< a bottom-type layer is displayed
    int m_displayLayer = 0;        //!< 0 depth, 1 hardness, 2 vegetation, 3 roughness, -1 mosaic
    int m_forceDepthGrid = 0;      //!< one-shot: the next trace uses the depth grid
    int m_bottomDepthColours = 0;  //!< a bottom-type layer is painted in depth colours
    CColorScale m_colors;          //!< bottom-type colour scale in use
    CColorScale m_hardnessColors;  //!< copy of the last hardness scale (for the sonar-lab views)

    // Ranges the dialog enforces.
    static constexpr int kHardnessRangeMin = -10000;
    static constexpr int kHardnessRangeMax = 100000;
    static constexpr double kAlphaMin = 0.1;
    static constexpr double kAlphaMax = 1.0;
    static constexpr double kGainMin = 0.01;
    static constexpr double kGainMax = 10000.0;

    // The dialog's colour-map lists, by index.
    static constexpr std::array<const char*, 10> kHardnessColorItems = {
        QT_TRANSLATE_NOOP("uilang", "Original"),      QT_TRANSLATE_NOOP("uilang", "Palette 1"),
        QT_TRANSLATE_NOOP("uilang", "Palette 2"),     QT_TRANSLATE_NOOP("uilang", "Palette 3"),
        QT_TRANSLATE_NOOP("uilang", "Green"),         QT_TRANSLATE_NOOP("uilang", "Gray"),
        QT_TRANSLATE_NOOP("uilang", "Gray reversed"), QT_TRANSLATE_NOOP("uilang", "Custom 1"),
        QT_TRANSLATE_NOOP("uilang", "Custom 2"),      QT_TRANSLATE_NOOP("uilang", "Custom 3")};
    static constexpr std::array<const char*, 10> kVegetationColorItems = {
        QT_TRANSLATE_NOOP("uilang", "Vegetation palette 1"),
        QT_TRANSLATE_NOOP("uilang", "Vegetation palette 2"),
        QT_TRANSLATE_NOOP("uilang", "Vegetation palette 3"),
        QT_TRANSLATE_NOOP("uilang", "Vegetation palette 4"),
        QT_TRANSLATE_NOOP("uilang", "Vegetation palette 5"),
        QT_TRANSLATE_NOOP("uilang", "Vegetation palette 6"),
        QT_TRANSLATE_NOOP("uilang", "Vegetation palette 7"),
        QT_TRANSLATE_NOOP("uilang", "Custom 1"),
        QT_TRANSLATE_NOOP("uilang", "Custom 2"),
        QT_TRANSLATE_NOOP("uilang", "Custom 3")};

    //! A fraction as the profile stores it: thousandths, truncated (0.7499 gives 749). A value
    //! that is a whole number of thousandths but lies a rounding error below it (1.001 times
    //! 1000 is 1000.9999...) gives that whole number, so a value survives load and save (the
    //! shared rule of platform/fixed_point.h).
    static int ToThousandths(double value);

    //! The eleven stored BT values: keys, defaults, kinds (alpha and gain as thousandths,
    //! truncated) and the ranges the dialog checks.
    static const settings::Table<CBType>& Table();

    //! Loads (true) or saves (false) the eleven BT values in the program section.
    void ExchangeProfile(platform::Profile& profile, bool load);
};
