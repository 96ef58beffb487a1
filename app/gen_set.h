// General settings ("Settings" dialog). Its data members hold most settings of the chart view;
// the view loads and saves them through the profile. This class holds the values and the rules
// of the dialog (list texts, ranges, the depth-unit change, the contour-mode list); the dialog's
// controls are in app/gen_set_dialog.h.
#pragma once

#include "platform/settings_table.h"

#include <QStringList>
#include <QtGlobal>
#include <array>

//! General settings. Construction zeroes every value except the ones named below; the chart
//! view then reads the stored values over them.
class CGenSet {
public:
    int m_latency = 0;       //!< Latency [ms]
    int m_coneAngle = 0;     //!< LoobW, cone angle in degrees, 0 to 121
    int m_maxDepth = 0;      //!< MaxDepth, deep end of the depth range (display unit)
    int m_minDepth = 0;      //!< MinDepth, shallow end of the depth range
    int m_relPosX = 0;       //!< RelPosX [cm]
    int m_relPosY = 0;       //!< RelPosY [cm]
    int m_relPosZ = 0;       //!< RelPosZ, keel offset [cm], 0 to 500
    int m_tilt = 0;          //!< Tilt; also carries the service codes (engine/tilt_service_codes.h)
    int m_manualInput = 0;   //!< ManualInput
    int m_mapDecimate = 0;   //!< MapDecimate
    int m_mapSuspend = 0;    //!< MapSuspend
    int m_nightMode = 0;     //!< NightMode
    int m_useXYTL = 0;       //!< UseXYTLa
    int m_mapRangeLimit = 0; //!< MapRangeLimit
    int m_preFilter = 0;     //!< PreFilter
    int m_trueAR3D = 0;      //!< TrueAR3D
    int m_res3D = -1;        //!< Res3DCBox, 3D resolution list index
    int m_courseUp3D = 0;    //!< CourseUp3D
    int m_mesh3D = 0;        //!< Mesh3D
    int m_mapSizeSetting = 0;         //!< InternalMapSizeCBox, index 0 to 9
    int m_automation = 0;             //!< Automation list index
    int m_smoothFast = 0;             //!< SmoothFast
    int m_useShoreLine = 0;           //!< UseShoreLine
    int m_isoLines2D = 0;             //!< IsoLines2D
    int m_units = 0;                  //!< Units: 0 metres, 1 feet
    int m_unitsDistance = 0;          //!< UnitsDistance list index; 0 and 1 are metric
    int m_unitsSpeed = 0;             //!< UnitsSpeed list index
    int m_fillLimitSetting = 0;       //!< IntRange, interpolation limit index 0 to 4
    int m_colorMap = 0;               //!< ColorMap, depth colour-map index
    int m_uiLargeScale = 0;           //!< UILargeScale
    int m_uiLargeIcons = 0;           //!< UILargeIcons
    int m_surveyGridBearing = 0;      //!< SurveyGridBearing [deg]
    int m_blackIsoLines = 0;          //!< BlkIsoLines2
    int m_arCtrl = 0;                 //!< ARCtrl, 3D aspect stretch
    int m_gamepad = 0;                //!< Gamepad
    int m_flipScrollWheel = 0;        //!< FlipScrollWheel
    int m_extrapRange = 0;            //!< ExtrapRange index
    int m_footPrint = 0;              //!< FootPrint
    int m_gamepadMode = 0;            //!< GamepadMode index
    int m_halo = 0;                   //!< Halo
    int m_fullScreen = 1;             //!< FullScreen
    int m_layoutValues[2] = {35, 60}; //!< two layout values of the chart drawing, not stored
    int m_barToggleBits = 0;   //!< on-screen modifier latches: 1 Shift, 2 Ctrl, 4 Alt, 8 right Ctrl
    int m_extrapFiltRange = 0; //!< ExtrapFiltRange
    int m_shorelineSource = 0; //!< ShorelineSource: 0 chart-card data, 1 user data
    int m_contourIntervalSetting = 0; //!< ContourMode index (0 follows the colour range)
    int m_showCommunity = 0;          //!< community depth layer on

    // Ranges the dialog enforces.
    static constexpr int kConeAngleMin = 0;
    static constexpr int kConeAngleMax = 121;
    static constexpr int kKeelOffsetMin = 0;
    static constexpr int kKeelOffsetMax = 500;

    // Depth units (`m_units`).
    static constexpr int kMetres = 0;
    static constexpr int kFeet = 1;

    // The dialog's fixed lists, by index.
    //! An item of a list of lengths: metres, and the feet they come to.
    struct MetresAndFeet {
        int metres;
        int feet;
        bool roughly; //!< the feet are rounded: "~"
    };
    //! "25m (82ft)", "1m (~3ft)": both lengths as the interface writes them ("25 m (82 ft)" in
    //! German).
    static QString LengthItem(const MetresAndFeet& item);
    template <std::size_t N>
    static QStringList LengthItems(const std::array<MetresAndFeet, N>& items) {
        QStringList texts;
        for (const MetresAndFeet& item : items) texts << LengthItem(item);
        return texts;
    }
    static constexpr std::array<MetresAndFeet, 3> kRes3DItems = {
        {{1, 3, true}, {2, 7, true}, {5, 16, true}}};
    static constexpr std::array<const char*, 10> kMapSizeItems = {
        "500 × 500 m",   // notr
        "750 × 750 m",   // notr
        "1000 × 1000 m", // notr
        "1500 × 1500 m", // notr
        "2000 × 2000 m", // notr
        "3000 × 3000 m", // notr
        "4000 × 4000 m", // notr
        "5000 × 5000 m", // notr
        "6000 × 6000 m", // notr
        "7000 × 7000 m"  // notr
    };
    static constexpr std::array<const char*, 7> kAutomationItems = {
        QT_TRANSLATE_NOOP("uilang", "None"),
        QT_TRANSLATE_NOOP("uilang", "Auto Re-center"),
        QT_TRANSLATE_NOOP("uilang", "Auto Re-center+Map Calc."),
        QT_TRANSLATE_NOOP("uilang", "Auto Re-center+Map Calc+Auto Range"),
        QT_TRANSLATE_NOOP("uilang", "Auto RC+Look Ahead"),
        QT_TRANSLATE_NOOP("uilang", "Auto RC+MC+Look Ahead"),
        QT_TRANSLATE_NOOP("uilang", "Auto RC+MC+AR+Look Ahead")};
    static constexpr std::array<const char*, 2> kDepthUnitItems = {
        QT_TRANSLATE_NOOP("uilang", "Meters"), QT_TRANSLATE_NOOP("uilang", "Feet")};
    static constexpr std::array<MetresAndFeet, 4> kInterpolationItems = {
        {{25, 82, false}, {50, 164, false}, {100, 328, false}, {250, 820, false}}};
    static constexpr std::array<const char*, 9> kColorMapItems = {
        QT_TRANSLATE_NOOP("uilang", "Standard"),
        QT_TRANSLATE_NOOP("uilang", "Bright"),
        "Brevanta", // notr
        QT_TRANSLATE_NOOP("uilang", "Hot"),
        QT_TRANSLATE_NOOP("uilang", "Grayscale"),
        QT_TRANSLATE_NOOP("uilang", "Grayscale reversed"),
        QT_TRANSLATE_NOOP("uilang", "Custom 1"),
        QT_TRANSLATE_NOOP("uilang", "Custom 2"),
        QT_TRANSLATE_NOOP("uilang", "Custom 3")};
    static constexpr std::array<MetresAndFeet, 3> kExtrapolationItems = {
        {{5, 16, false}, {10, 33, false}, {25, 82, false}}};
    static constexpr std::array<const char*, 2> kGamepadModeItems = {
        "Logitech", // notr
        "Saitek"    // notr
    };
    static constexpr std::array<const char*, 4> kDistanceUnitItems = {
        QT_TRANSLATE_NOOP("uilang", "Meters + km"), QT_TRANSLATE_NOOP("uilang", "Meters + nm"),
        QT_TRANSLATE_NOOP("uilang", "Feet + mi"), QT_TRANSLATE_NOOP("uilang", "Feet + nm")};
    static constexpr std::array<const char*, 3> kSpeedUnitItems = {
        QT_TRANSLATE_NOOP("uilang", "Knots"), QT_TRANSLATE_NOOP("uilang", "Kph"),
        QT_TRANSLATE_NOOP("uilang", "Mph")};

    //! Every stored general setting: keys, members, kinds, defaults and the ranges the dialog
    //! checks. The full-screen bar state, the layout values and m_showCommunity are not stored.
    static const settings::Table<CGenSet>& Table();

    //! A list control's items and its selected index (-1 for none), without the control.
    struct ComboList {
        QStringList items;
        int selection = -1;
    };

    //! Refills the contour-mode list: "Lock to depth color range" and the six fixed spacings in
    //! metres or in feet, then selects `selection`; a negative selection keeps the list's
    //! current one, and one past the list selects nothing.
    static void FillContourModeCombo(ComboList& combo, bool metric, int selection);

    //! Converts the depth range when the depth unit changes from `fromUnits` to `toUnits`:
    //! divided by 0.3048 into feet, times 0.3048 into metres, each rounded by adding 0.5 and
    //! truncating; a negative Min becomes 0. Nothing happens unless both are units and differ.
    void ConvertDepthRange(int fromUnits, int toUnits);

    //! Each returns true and clears its latch when it was set.
    bool TakeShiftLatch() { return TakeLatch(1); }
    bool TakeCtrlLatch() { return TakeLatch(2); }
    bool TakeAltLatch() { return TakeLatch(4); }
    bool TakeRightCtrlLatch() { return TakeLatch(8); }

private:
    bool TakeLatch(int bit) {
        const bool set = (m_barToggleBits & bit) != 0;
        m_barToggleBits &= ~bit;
        return set;
    }
};
