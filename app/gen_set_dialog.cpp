/*
 * Builds the settings form in code and moves values between its controls and a CGenSet. One
 * routine, Exchange, lists the control and member pairs for both directions, and DoDataExchange
 * runs it against the caller's settings when the dialog opens and when OK is pressed. A change of
 * depth unit instead runs it on a temporary copy: the controls are read, the range is converted
 * and the result is written back to the controls. Two members keep this consistent: m_shownUnits
 * remembers the unit of the displayed range, and m_filling stops the unit handler from reacting to
 * the dialog's own updates.
 */
#include "app/gen_set_dialog.h"

#include "app/data_exchange.h"
#include "app/settings_dialog.h"
#include "platform/ui_text.h"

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
#include <QtGlobal>

using settingsdialog::AddCheck;
using settingsdialog::AddCombo;
using settingsdialog::AddEdit;
using settingsdialog::AddGroup;
using settingsdialog::Items;

// Keeps references to the settings and the prompts, creates the controls group by group, fills
// them, and only then starts listening for unit changes.
GenSetDialog::GenSetDialog(CGenSet& settings, platform::Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_prompts(prompts) {
    setWindowTitle(uilang::Text("Settings"));
    auto* outer = new QVBoxLayout(this);
    // Three columns of groups, folded into fewer and scrolled on a small screen.
    auto* body = new settingsdialog::ColumnsBody(3);
    outer->addWidget(body);
    QVBoxLayout* left = body->Column(0);
    QVBoxLayout* middle = body->Column(1);
    QVBoxLayout* right = body->Column(2);

    QFormLayout* sounder = AddGroup(left, uilang::Text("Transducer"));
    // The last string given to each field is the setting's key in CGenSet::Table(), which can
    // differ from both the label and the member, as with LoobW for the cone angle.
    m_latency = AddEdit(sounder, uilang::Text("Latency [ms]:"), QStringLiteral("Latency"));
    m_coneAngle = AddEdit(sounder, uilang::Text("Cone angle [deg]:"), QStringLiteral("LoobW"));
    m_relPosX = AddEdit(sounder, uilang::Text("X [cm]:"), QStringLiteral("RelPosX"));
    m_relPosY = AddEdit(sounder, uilang::Text("Y [cm]:"), QStringLiteral("RelPosY"));
    m_relPosZ = AddEdit(sounder, uilang::Text("Z (Keel offset) [cm]:"), QStringLiteral("RelPosZ"));
    m_tilt = AddEdit(sounder, uilang::Text("Tilt [deg]:"), QStringLiteral("Tilt"));
    m_useXYTL = AddCheck(sounder, uilang::Text("Use X/Y/T"), QStringLiteral("UseXYTLa"));

    QFormLayout* range = AddGroup(left, uilang::Text("Depth range"));
    m_manualInput =
        AddCheck(range, uilang::Text("Enable manual input"), QStringLiteral("ManualInput"));
    m_maxDepth = AddEdit(range, uilang::Text("Max:"), QStringLiteral("MaxDepth"));
    m_minDepth = AddEdit(range, uilang::Text("Min:"), QStringLiteral("MinDepth"));

    QFormLayout* units = AddGroup(left, uilang::Text("Units"));
    // The row number is the stored value, so the order of kDepthUnitItems has to match kMetres = 0
    // and kFeet = 1. The same goes for the other lists: reordering one changes what already stored
    // indexes mean.
    m_units = AddCombo(units, uilang::Text("Depth:"), QStringLiteral("Units"),
                       Items(CGenSet::kDepthUnitItems));
    m_unitsDistance = AddCombo(units, uilang::Text("Distance:"), QStringLiteral("UnitsDistance"),
                               Items(CGenSet::kDistanceUnitItems));
    m_unitsSpeed = AddCombo(units, uilang::Text("Speed:"), QStringLiteral("UnitsSpeed"),
                            Items(CGenSet::kSpeedUnitItems));

    QFormLayout* map = AddGroup(middle, uilang::Text("Map"));
    // Stores the row, not the size: the default 4 selects "2000 × 2000 m".
    m_mapSize = AddCombo(map, uilang::Text("Internal map size:"),
                         QStringLiteral("InternalMapSizeCBox"), Items(CGenSet::kMapSizeItems));
    m_fillLimit = AddCombo(map, uilang::Text("Interpolation limit:"), QStringLiteral("IntRange"),
                           CGenSet::LengthItems(CGenSet::kInterpolationItems));
    // Counts from 0 like the others, so the default 2 is the last row, 25 m.
    m_extrapRange = AddCombo(map, uilang::Text("Extrapolation limit:"),
                             QStringLiteral("ExtrapRange"), CGenSet::LengthItems(CGenSet::kExtrapolationItems));
    m_automation = AddCombo(map, uilang::Text("Automation:"), QStringLiteral("Automation"),
                            Items(CGenSet::kAutomationItems));
    m_mapDecimate = AddCheck(map, uilang::Text("Decimate"), QStringLiteral("MapDecimate"));
    m_mapRangeLimit = AddCheck(map, uilang::Text("Range limit"), QStringLiteral("MapRangeLimit"));
    m_preFilter = AddCheck(map, uilang::Text("Direct filtering"), QStringLiteral("PreFilter"));
    m_smoothFast = AddCheck(map, uilang::Text("Smooth/Fast"), QStringLiteral("SmoothFast"));
    m_surveyGridBearing = AddEdit(map, uilang::Text("Survey grid inclination (deg):"),
                                  QStringLiteral("SurveyGridBearing"));

    QFormLayout* shore = AddGroup(middle, uilang::Text("Shore lines"));
    m_useShoreLine =
        AddCheck(shore, uilang::Text("Use shore lines"), QStringLiteral("UseShoreLine"));
    // The group is not a visible widget; it makes the two buttons exclusive and gives them ids. As
    // a child of the dialog it is deleted with it.
    m_shorelineSource = new QButtonGroup(this);
    m_shorelineSource->setObjectName(QStringLiteral("ShorelineSource"));
    auto* sources = new QVBoxLayout;
    // QT_TRANSLATE_NOOP only marks the texts for translation; the lookup happens when uilang::Text
    // is called in the loop.
    const char* sourceTexts[] = {QT_TRANSLATE_NOOP("uilang", "Brevanta data"),
                                 QT_TRANSLATE_NOOP("uilang", "User defined data")};
    for (int id = 0; id < 2; ++id) {
        auto* button = new QRadioButton(uilang::Text(sourceTexts[id]));
        // The id is the value of m_shorelineSource, 0 for the first text and 1 for the second, so
        // the array order matters.
        m_shorelineSource->addButton(button, id);
        sources->addWidget(button);
    }
    shore->addRow(uilang::Text("Source:"), sources);

    QFormLayout* display = AddGroup(middle, uilang::Text("Display"));
    m_colorMap = AddCombo(display, uilang::Text("Display colors:"), QStringLiteral("ColorMap"),
                          Items(CGenSet::kColorMapItems));
    // Created empty because its texts depend on the depth unit; DoDataExchange fills it before
    // selecting a row.
    m_contourMode =
        AddCombo(display, uilang::Text("Contour mode:"), QStringLiteral("ContourMode"), {});
    m_isoLines2D =
        AddCheck(display, uilang::Text("Contour lines (2D)"), QStringLiteral("IsoLines2D"));
    m_halo = AddCheck(display, uilang::Text("Halo"), QStringLiteral("Halo"));
    m_nightMode = AddCheck(display, uilang::Text("Night mode"), QStringLiteral("NightMode"));
    m_footPrint = AddCheck(display, uilang::Text("Display sonar footprint on live data"),
                           QStringLiteral("FootPrint"));

    QFormLayout* view3D = AddGroup(right, uilang::Text("3D"));
    // Again an index, not metres: the default 1 selects the 2 m item.
    m_res3D = AddCombo(view3D, uilang::Text("3D Resolution:"), QStringLiteral("Res3DCBox"),
                       CGenSet::LengthItems(CGenSet::kRes3DItems));
    m_trueAR3D = AddCheck(view3D, uilang::Text("True AR (3D)"), QStringLiteral("TrueAR3D"));
    m_mesh3D = AddCheck(view3D, uilang::Text("Mesh (3D)"), QStringLiteral("Mesh3D"));
    m_courseUp3D = AddCheck(view3D, uilang::Text("Course up"), QStringLiteral("CourseUp3D"));

    QFormLayout* ui = AddGroup(right, uilang::Text("User interface"));
    m_uiLargeScale = AddCheck(ui, uilang::Text("Large scale"), QStringLiteral("UILargeScale"));
    m_uiLargeIcons =
        AddCheck(ui, uilang::Text("Large toolbar icons"), QStringLiteral("UILargeIcons"));
    m_fullScreen = AddCheck(ui, uilang::Text("Full screen"), QStringLiteral("FullScreen"));
    m_flipScrollWheel =
        AddCheck(ui, uilang::Text("Flip scroll wheel zoom"), QStringLiteral("FlipScrollWheel"));

    QFormLayout* pad = AddGroup(right, uilang::Text("Gamepad"));
    m_gamepad = AddCheck(pad, uilang::Text("Gamepad"), QStringLiteral("Gamepad"));
    m_gamepadMode = AddCombo(pad, uilang::Text("Mode:"), QStringLiteral("GamepadMode"),
                             Items(CGenSet::kGamepadModeItems));
    // Added to the outer layout, not to a column, so the buttons stay outside the body that folds
    // and scrolls.
    settingsdialog::AddOkCancel(this, outer);

    // The first fill comes before the connection, so setting the stored unit is not taken for a
    // user's change and the stored range is shown unconverted.
    DoDataExchange(false);
    connect(m_units, &QComboBox::currentIndexChanged, this, [this] { OnDepthUnitsChanged(); });
}

// The direction is fixed when dx is constructed, so a single list serves loading and saving. The
// target is a parameter so that OnDepthUnitsChanged can pass a copy. A new control needs a line
// here, otherwise it neither shows nor changes its setting. Stored members without a control, such
// as m_arCtrl and m_extrapFiltRange, keep the value they have in `s`.
void GenSetDialog::Exchange(DataExchange& dx, CGenSet& s) {
    dx.Text(m_latency, s.m_latency);
    // The limits, 0 to 121, come from the settings table, so the dialog and the table cannot
    // disagree.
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
    // Takes its limits from the table as well: 0 to 500 cm.
    dx.Text(m_relPosZ, s.m_relPosZ, CGenSet::Table().RangeOf("RelPosZ"));
    dx.Radio(m_shorelineSource, s.m_shorelineSource);
    // Works by row, so when writing to the controls the contour list must already hold its items.
    dx.ComboIndex(m_contourMode, s.m_contourIntervalSetting);
    dx.ComboIndex(m_unitsDistance, s.m_unitsDistance);
    dx.ComboIndex(m_unitsSpeed, s.m_unitsSpeed);
}

// On saving, the result tells accept() whether the dialog may close. On loading, the order
// matters: contour list, then fields, then the record of the displayed unit.
bool GenSetDialog::DoDataExchange(bool save) {
    DataExchange dx(save, m_prompts);
    if (save) {
        Exchange(dx, m_settings);
        return dx.Finish();
    }
    // The earlier value is put back instead of false, so a call made while the controls are
    // already being filled does not lift the guard too soon.
    const bool wasFilling = m_filling;
    m_filling = true;
    // Has to run before Exchange, which selects a row in this list. Any unit other than metres
    // gets the feet texts.
    FillContourModeCombo(m_settings.m_units == CGenSet::kMetres,
                         m_settings.m_contourIntervalSetting);
    Exchange(dx, m_settings);
    // The range now on screen is in this unit, and the next unit change converts from it.
    m_shownUnits = m_settings.m_units;
    m_filling = wasFilling;
    return dx.Finish();
}

// Copies the combo box into a plain list, lets CGenSet apply the rules there, and copies the
// result back.
void GenSetDialog::FillContourModeCombo(bool metric, int selection) {
    CGenSet::ComboList list;
    for (int i = 0; i < m_contourMode->count(); ++i) list.items.append(m_contourMode->itemText(i));
    // Must be read before clear(), which resets the current index to -1 and would lose the
    // selection a negative argument asks to keep.
    list.selection = m_contourMode->currentIndex();
    CGenSet::FillContourModeCombo(list, metric, selection);
    m_contourMode->clear();
    m_contourMode->addItems(list.items);
    // Needed even for -1, since a QComboBox may select its first row by itself when items are
    // added to an empty list.
    m_contourMode->setCurrentIndex(list.selection);
}

// Picking Feet while the fields show Max 30 and Min 0 in metres rewrites them as 98 and 0 and
// changes the contour texts to feet. Nothing reaches m_settings until OK.
void GenSetDialog::OnDepthUnitsChanged() {
    if (m_filling) return;
    // The depth range in the controls is converted, not the settings: Cancel leaves them alone.
    CGenSet shown = m_settings;
    // Reads every field, not just the range, so that unsaved edits elsewhere in the form survive
    // when the whole copy is written back below. shown.m_units receives the newly chosen unit.
    DataExchange read(true, m_prompts);
    Exchange(read, shown);
    if (!read.Finish()) {
        // A refused field keeps the unit the range is written in.
        const QSignalBlocker block(m_units);
        // The signal is blocked so that restoring the old unit does not call this handler again.
        // If the old unit is not a row of the list, nothing is selected.
        m_units->setCurrentIndex(m_shownUnits >= 0 && m_shownUnits < m_units->count() ? m_shownUnits
                                                                                      : -1);
        return;
    }
    // m_shownUnits supplies the old unit because the combo box already holds the new one.
    shown.ConvertDepthRange(m_shownUnits, shown.m_units);
    // Updated right after the conversion; if it stayed behind, the next change would convert from
    // the wrong unit.
    m_shownUnits = shown.m_units;
    m_filling = true;
    // Passing -1 keeps the chosen row, so the same spacing stays selected and just its text
    // changes unit.
    FillContourModeCombo(shown.m_units == CGenSet::kMetres, -1);
    DataExchange write(false, m_prompts);
    // Sets all controls from the copy, the unit box among them, which is why m_filling is still
    // true here.
    Exchange(write, shown);
    m_filling = false;
}

// The settings are written before the dialog closes, so a caller that sees it accepted finds them
// updated. If a field is refused, the dialog stays open for correction.
void GenSetDialog::accept() {
    if (DoDataExchange(true)) QDialog::accept();
}
