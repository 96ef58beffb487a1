// General settings ("Settings" dialog). Its data members hold most settings of the chart view;
// the view loads and saves them through the profile. Only the data lives here so far; the
// dialog and its controls come with the settings dialogs.
#pragma once

//! General settings. Construction zeroes every value except the ones named below; the chart
//! view then reads the stored values over them.
class CGenSet {
public:
    int m_latency = 0;                 //!< Latency [ms]
    int m_coneAngle = 0;               //!< LoobW, cone angle in degrees, 0 to 121
    int m_maxDepth = 0;                //!< MaxDepth, deep end of the depth range (display unit)
    int m_minDepth = 0;                //!< MinDepth, shallow end of the depth range
    int m_relPosX = 0;                 //!< RelPosX [cm]
    int m_relPosY = 0;                 //!< RelPosY [cm]
    int m_relPosZ = 0;                 //!< RelPosZ, keel offset [cm], 0 to 500
    int m_tilt = 0;                    //!< Tilt; also carries the service codes (engine/tilt_service_codes.h)
    int m_manualInput = 0;             //!< ManualInput
    int m_mapDecimate = 0;             //!< MapDecimate
    int m_mapSuspend = 0;              //!< MapSuspend
    int m_nightMode = 0;               //!< NightMode
    int m_useXYTL = 0;                 //!< UseXYTLa
    int m_mapRangeLimit = 0;           //!< MapRangeLimit
    int m_preFilter = 0;               //!< PreFilter
    int m_trueAR3D = 0;                //!< TrueAR3D
    int m_res3D = -1;                  //!< Res3DCBox, 3D resolution list index
    int m_courseUp3D = 0;              //!< CourseUp3D
    int m_mesh3D = 0;                  //!< Mesh3D
    int m_mapSizeSetting = 0;          //!< InternalMapSizeCBox, index 0 to 9
    int m_automation = 0;              //!< Automation list index
    int m_smoothFast = 0;              //!< SmoothFast
    int m_useShoreLine = 0;            //!< UseShoreLine
    int m_isoLines2D = 0;              //!< IsoLines2D
    int m_units = 0;                   //!< Units: 0 metres, 1 feet
    int m_unitsDistance = 0;           //!< UnitsDistance list index; 0 and 1 are metric
    int m_unitsSpeed = 0;              //!< UnitsSpeed list index
    int m_fillLimitSetting = 0;        //!< IntRange, interpolation limit index 0 to 4
    int m_colorMap = 0;                //!< ColorMap, depth colour-map index
    int m_uiLargeScale = 0;            //!< UILargeScale
    int m_uiLargeIcons = 0;            //!< UILargeIcons
    int m_surveyGridBearing = 0;       //!< SurveyGridBearing [deg]
    int m_blackIsoLines = 0;           //!< BlkIsoLines2
    int m_arCtrl = 0;                  //!< ARCtrl, 3D aspect stretch
    int m_gamepad = 0;                 //!< Gamepad
    int m_flipScrollWheel = 0;         //!< FlipScrollWheel
    int m_extrapRange = 0;             //!< ExtrapRange index
    int m_footPrint = 0;               //!< FootPrint
    int m_gamepadMode = 0;             //!< GamepadMode index
    int m_halo = 0;                    //!< Halo
    int m_fullScreen = 1;              //!< FullScreen
    int m_layoutValues[2] = {35, 60};  //!< two layout values of the chart drawing, not stored
    int m_barToggleBits = 0;           //!< on-screen modifier latches: 1 Shift, 2 Ctrl, 4 Alt, 8 right Ctrl
    int m_extrapFiltRange = 0;         //!< ExtrapFiltRange
    int m_shorelineSource = 0;         //!< ShorelineSource: 0 chart-card data, 1 user data
    int m_contourIntervalSetting = 0;  //!< ContourMode index (0 follows the colour range)
    int m_showCommunity = 0;           //!< community depth layer on

    //! Each returns true and clears its latch when it was set.
    bool TakeShiftLatch() { return TakeLatch(1); }
    bool TakeCtrlLatch() { return TakeLatch(2); }
    bool TakeAltLatch() { return TakeLatch(4); }
    bool TakeRightCtrlLatch() { return TakeLatch(8); }

private:
    bool TakeLatch(int bit)
    {
        const bool set = (m_barToggleBits & bit) != 0;
        m_barToggleBits &= ~bit;
        return set;
    }
};
