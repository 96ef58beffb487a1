#include "app/gen_set_dialog.h"

#include "app/data_exchange.h"
#include "app/settings_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using settingsdialog::AddCheck;
using settingsdialog::AddCombo;
using settingsdialog::AddEdit;
using settingsdialog::AddGroup;
using settingsdialog::Items;

GenSetDialog::GenSetDialog(CGenSet& settings, platform::Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_prompts(prompts) {
    setWindowTitle(QStringLiteral("Settings"));
    auto* outer = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns);
    auto* left = new QVBoxLayout;
    auto* middle = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(middle);
    columns->addLayout(right);

    QFormLayout* sounder = AddGroup(left, QStringLiteral("Transducer"));
    m_latency = AddEdit(sounder, QStringLiteral("Latency [ms]:"), QStringLiteral("Latency"));
    m_coneAngle = AddEdit(sounder, QStringLiteral("Cone angle [deg]:"), QStringLiteral("LoobW"));
    m_relPosX = AddEdit(sounder, QStringLiteral("X [cm]:"), QStringLiteral("RelPosX"));
    m_relPosY = AddEdit(sounder, QStringLiteral("Y [cm]:"), QStringLiteral("RelPosY"));
    m_relPosZ =
        AddEdit(sounder, QStringLiteral("Z (Keel offset) [cm]:"), QStringLiteral("RelPosZ"));
    m_tilt = AddEdit(sounder, QStringLiteral("Tilt [deg]:"), QStringLiteral("Tilt"));
    m_useXYTL = AddCheck(sounder, QStringLiteral("Use X/Y/T"), QStringLiteral("UseXYTLa"));

    QFormLayout* range = AddGroup(left, QStringLiteral("Depth range"));
    m_manualInput =
        AddCheck(range, QStringLiteral("Enable manual input"), QStringLiteral("ManualInput"));
    m_maxDepth = AddEdit(range, QStringLiteral("Max:"), QStringLiteral("MaxDepth"));
    m_minDepth = AddEdit(range, QStringLiteral("Min:"), QStringLiteral("MinDepth"));

    QFormLayout* units = AddGroup(left, QStringLiteral("Units"));
    m_units = AddCombo(units, QStringLiteral("Depth:"), QStringLiteral("Units"),
                       Items(CGenSet::kDepthUnitItems));
    m_unitsDistance = AddCombo(units, QStringLiteral("Distance:"), QStringLiteral("UnitsDistance"),
                               Items(CGenSet::kDistanceUnitItems));
    m_unitsSpeed = AddCombo(units, QStringLiteral("Speed:"), QStringLiteral("UnitsSpeed"),
                            Items(CGenSet::kSpeedUnitItems));

    QFormLayout* map = AddGroup(middle, QStringLiteral("Map"));
    m_mapSize = AddCombo(map, QStringLiteral("Internal map size:"),
                         QStringLiteral("InternalMapSizeCBox"), Items(CGenSet::kMapSizeItems));
    m_fillLimit = AddCombo(map, QStringLiteral("Interpolation limit:"), QStringLiteral("IntRange"),
                           Items(CGenSet::kInterpolationItems));
    m_extrapRange = AddCombo(map, QStringLiteral("Extrapolation limit:"),
                             QStringLiteral("ExtrapRange"), Items(CGenSet::kExtrapolationItems));
    m_automation = AddCombo(map, QStringLiteral("Automation:"), QStringLiteral("Automation"),
                            Items(CGenSet::kAutomationItems));
    m_mapDecimate = AddCheck(map, QStringLiteral("Decimate"), QStringLiteral("MapDecimate"));
    m_mapRangeLimit = AddCheck(map, QStringLiteral("Range limit"), QStringLiteral("MapRangeLimit"));
    m_preFilter = AddCheck(map, QStringLiteral("Direct filtering"), QStringLiteral("PreFilter"));
    m_smoothFast = AddCheck(map, QStringLiteral("Smooth/Fast"), QStringLiteral("SmoothFast"));
    m_surveyGridBearing = AddEdit(map, QStringLiteral("Survey grid inclination (deg):"),
                                  QStringLiteral("SurveyGridBearing"));

    QFormLayout* shore = AddGroup(middle, QStringLiteral("Shore lines"));
    m_useShoreLine =
        AddCheck(shore, QStringLiteral("Use shore lines"), QStringLiteral("UseShoreLine"));
    m_shorelineSource = new QButtonGroup(this);
    m_shorelineSource->setObjectName(QStringLiteral("ShorelineSource"));
    auto* sources = new QVBoxLayout;
    const char* sourceTexts[] = {"Brevanta data", "User defined data"};
    for (int id = 0; id < 2; ++id) {
        auto* button = new QRadioButton(QString::fromLatin1(sourceTexts[id]));
        m_shorelineSource->addButton(button, id);
        sources->addWidget(button);
    }
    shore->addRow(QStringLiteral("Source:"), sources);

    QFormLayout* display = AddGroup(middle, QStringLiteral("Display"));
    m_colorMap = AddCombo(display, QStringLiteral("Display colors:"), QStringLiteral("ColorMap"),
                          Items(CGenSet::kColorMapItems));
    m_contourMode =
        AddCombo(display, QStringLiteral("Contour mode:"), QStringLiteral("ContourMode"), {});
    m_isoLines2D =
        AddCheck(display, QStringLiteral("Contour lines (2D)"), QStringLiteral("IsoLines2D"));
    m_halo = AddCheck(display, QStringLiteral("Halo"), QStringLiteral("Halo"));
    m_nightMode = AddCheck(display, QStringLiteral("Night mode"), QStringLiteral("NightMode"));
    m_footPrint = AddCheck(display, QStringLiteral("Display sonar footprint on live data"),
                           QStringLiteral("FootPrint"));

    QFormLayout* view3D = AddGroup(right, QStringLiteral("3D"));
    m_res3D = AddCombo(view3D, QStringLiteral("3D Resolution:"), QStringLiteral("Res3DCBox"),
                       Items(CGenSet::kRes3DItems));
    m_trueAR3D = AddCheck(view3D, QStringLiteral("True AR (3D)"), QStringLiteral("TrueAR3D"));
    m_mesh3D = AddCheck(view3D, QStringLiteral("Mesh (3D)"), QStringLiteral("Mesh3D"));
    m_courseUp3D = AddCheck(view3D, QStringLiteral("Course up"), QStringLiteral("CourseUp3D"));

    QFormLayout* ui = AddGroup(right, QStringLiteral("User interface"));
    m_uiLargeScale = AddCheck(ui, QStringLiteral("Large scale"), QStringLiteral("UILargeScale"));
    m_uiLargeIcons =
        AddCheck(ui, QStringLiteral("Large toolbar icons"), QStringLiteral("UILargeIcons"));
    m_fullScreen = AddCheck(ui, QStringLiteral("Full screen"), QStringLiteral("FullScreen"));
    m_flipScrollWheel =
        AddCheck(ui, QStringLiteral("Flip scroll wheel zoom"), QStringLiteral("FlipScrollWheel"));

    QFormLayout* pad = AddGroup(right, QStringLiteral("Gamepad"));
    m_gamepad = AddCheck(pad, QStringLiteral("Gamepad"), QStringLiteral("Gamepad"));
    m_gamepadMode = AddCombo(pad, QStringLiteral("Mode:"), QStringLiteral("GamepadMode"),
                             Items(CGenSet::kGamepadModeItems));
    left->addStretch();
    middle->addStretch();
    right->addStretch();

    settingsdialog::AddOkCancel(this, outer);

    DoDataExchange(false);
    connect(m_units, &QComboBox::currentIndexChanged, this, [this] { OnDepthUnitsChanged(); });
}

void GenSetDialog::Exchange(DataExchange& dx, CGenSet& s) {
    dx.Text(m_latency, s.m_latency);
    dx.Text(m_coneAngle, s.m_coneAngle, CGenSet::Table().RangeOf("LoobW"));
    dx.Check(m_manualInput, s.m_manualInput);
    dx.Check(m_mapDecimate, s.m_mapDecimate);
    dx.Text(m_maxDepth, s.m_maxDepth);
    dx.Text(m_minDepth, s.m_minDepth);
    dx.Text(m_relPosX, s.m_relPosX);
    dx.Text(m_relPosY, s.m_relPosY);
    dx.Text(m_tilt, s.m_tilt);
    dx.Check(m_nightMode, s.m_nightMode);
    dx.Check(m_useXYTL, s.m_useXYTL);
    dx.Check(m_mapRangeLimit, s.m_mapRangeLimit);
    dx.Check(m_preFilter, s.m_preFilter);
    dx.Check(m_trueAR3D, s.m_trueAR3D);
    dx.ComboIndex(m_res3D, s.m_res3D);
    dx.Check(m_mesh3D, s.m_mesh3D);
    dx.Check(m_courseUp3D, s.m_courseUp3D);
    dx.ComboIndex(m_mapSize, s.m_mapSizeSetting);
    dx.ComboIndex(m_automation, s.m_automation);
    dx.Check(m_smoothFast, s.m_smoothFast);
    dx.Check(m_useShoreLine, s.m_useShoreLine);
    dx.Check(m_isoLines2D, s.m_isoLines2D);
    dx.ComboIndex(m_units, s.m_units);
    dx.ComboIndex(m_fillLimit, s.m_fillLimitSetting);
    dx.ComboIndex(m_colorMap, s.m_colorMap);
    dx.Check(m_uiLargeScale, s.m_uiLargeScale);
    dx.Check(m_uiLargeIcons, s.m_uiLargeIcons);
    dx.Text(m_surveyGridBearing, s.m_surveyGridBearing);
    dx.Check(m_gamepad, s.m_gamepad);
    dx.Check(m_flipScrollWheel, s.m_flipScrollWheel);
    dx.ComboIndex(m_extrapRange, s.m_extrapRange);
    dx.Check(m_footPrint, s.m_footPrint);
    dx.ComboIndex(m_gamepadMode, s.m_gamepadMode);
    dx.Check(m_halo, s.m_halo);
    dx.Check(m_fullScreen, s.m_fullScreen);
    dx.Text(m_relPosZ, s.m_relPosZ, CGenSet::Table().RangeOf("RelPosZ"));
    dx.Radio(m_shorelineSource, s.m_shorelineSource);
    dx.ComboIndex(m_contourMode, s.m_contourIntervalSetting);
    dx.ComboIndex(m_unitsDistance, s.m_unitsDistance);
    dx.ComboIndex(m_unitsSpeed, s.m_unitsSpeed);
}

bool GenSetDialog::DoDataExchange(bool save) {
    DataExchange dx(save, m_prompts);
    if (save) {
        Exchange(dx, m_settings);
        return dx.Finish();
    }
    const bool wasFilling = m_filling;
    m_filling = true;
    FillContourModeCombo(m_settings.m_units == CGenSet::kMetres,
                         m_settings.m_contourIntervalSetting);
    Exchange(dx, m_settings);
    m_shownUnits = m_settings.m_units;
    m_filling = wasFilling;
    return dx.Finish();
}

void GenSetDialog::FillContourModeCombo(bool metric, int selection) {
    CGenSet::ComboList list;
    for (int i = 0; i < m_contourMode->count(); ++i) list.items.append(m_contourMode->itemText(i));
    list.selection = m_contourMode->currentIndex();
    CGenSet::FillContourModeCombo(list, metric, selection);
    m_contourMode->clear();
    m_contourMode->addItems(list.items);
    m_contourMode->setCurrentIndex(list.selection);
}

void GenSetDialog::OnDepthUnitsChanged() {
    if (m_filling) return;
    // The depth range in the controls is converted, not the settings: Cancel leaves them alone.
    CGenSet shown = m_settings;
    DataExchange read(true, m_prompts);
    Exchange(read, shown);
    if (!read.Finish()) {
        // A refused field keeps the unit the range is written in.
        const QSignalBlocker block(m_units);
        m_units->setCurrentIndex(m_shownUnits >= 0 && m_shownUnits < m_units->count() ? m_shownUnits
                                                                                      : -1);
        return;
    }
    shown.ConvertDepthRange(m_shownUnits, shown.m_units);
    m_shownUnits = shown.m_units;
    m_filling = true;
    FillContourModeCombo(shown.m_units == CGenSet::kMetres, -1);
    DataExchange write(false, m_prompts);
    Exchange(write, shown);
    m_filling = false;
}

void GenSetDialog::accept() {
    if (DoDataExchange(true)) QDialog::accept();
}
