/*
 * Builds the Flankview settings window in code and moves values between its controls and a
 * CSideScan that it edits in place. The constructor lays out the groups, fills them through
 * DoDataExchange(false) and then connects the signals. OK runs the same exchange the other way and
 * closes only if it succeeds. Sensitivity and contrast are the exception: they reach the scan
 * while the slider moves, with a redraw posted to the main window, so cancelling has to put back
 * the two levels noted at opening.
 */
#include "sonar/side_scan_dialog.h"

#include "app/data_exchange.h"
#include "app/registered_messages.h"
#include "app/settings_dialog.h"
#include "platform/messages.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"
#include "sonar/side_scan.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

using settingsdialog::AddCheck;
using settingsdialog::AddCombo;
using settingsdialog::AddEdit;
using settingsdialog::AddGroup;

namespace {

// No range is set here, so the slider has Qt's default until DoDataExchange passes the range from
// the settings table along with the value.
QSlider* AddSlider(QFormLayout* form, const QString& label, const QString& name) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(name);
    form->addRow(label, slider);
    return slider;
}

//! A check box with a number field and its unit behind it, as one row of `form`.
QCheckBox* AddLimitRow(QFormLayout* form, const QString& text, const QString& name,
                       QLineEdit** edit, QLabel** unit) {
    // The row and its widgets start without a parent; adding the row to the form hands them over
    // to the dialog's layout, so nothing here is deleted by hand. The field and unit go back
    // through the out pointers because only the box is returned.
    auto* row = new QHBoxLayout;
    auto* box = new QCheckBox(text);
    box->setObjectName(name);
    *edit = new QLineEdit;
    (*edit)->setObjectName(name + QStringLiteral("Val"));
    *unit = new QLabel;
    (*unit)->setObjectName(name + QStringLiteral("Unit"));
    row->addWidget(box);
    row->addWidget(*edit);
    row->addWidget(*unit);
    form->addRow(row);
    return box;
}

} // namespace

// Shared by both correction handlers, so the note reads the same whichever box was clicked.
QString SideScanDialog::SlantRangeNote() {
    return uilang::Text(
        "Note: Slant range correction is required\r\nto use geometrical gain correction.");
}

// The opening levels are copied from the scan in the initialiser list, before a slider can change
// them. The dialog keeps references to the scan and the prompts, so both must outlive it;
// mainWindow may be null, in which case no redraw is posted.
SideScanDialog::SideScanDialog(CSideScan& scan, platform::Prompts& prompts, QObject* mainWindow,
                               QWidget* parent)
    : QDialog(parent), m_scan(scan), m_prompts(prompts), m_mainWindow(mainWindow),
      m_openingSensitivity(scan.m_scanSensitivity), m_openingContrast(scan.m_scanContrast) {
    setWindowTitle(uilang::Text("Flankview Settings"));
    auto* top = new QVBoxLayout(this);
    auto* outer = new QHBoxLayout;
    top->addLayout(outer);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    outer->addLayout(left);
    outer->addLayout(right);

    QFormLayout* drawing = AddGroup(left, uilang::Text("Drawing"));
    m_sensitivity =
        AddSlider(drawing, uilang::Text("Sensitivity:"), QStringLiteral("ScanSensitivity"));
    m_contrast = AddSlider(drawing, uilang::Text("Contrast:"), QStringLiteral("ScanContrast"));
    m_colorMap = AddCombo(drawing, uilang::Text("Display colors:"), QStringLiteral("ScanColorMap"),
                          CSideScan::ColorMapItems());
    m_resolution = AddCombo(drawing, uilang::Text("Image resolution [m]:"),
                            QStringLiteral("ScanImRes"), CSideScan::ResolutionItems());
    m_screenResample = AddCheck(drawing, uilang::Text("Screen optimized resampling"),
                                QStringLiteral("ScreenResample"));
    m_layering2D =
        AddCheck(drawing, uilang::Text("2D: Layering"), QStringLiteral("Scan2DLayering"));
    m_fill3D = AddCheck(drawing, uilang::Text("3D: Fill terrain"), QStringLiteral("3DFill"));

    QFormLayout* mode = AddGroup(left, uilang::Text("Drawing mode"));
    m_drawMode = new QButtonGroup(this);
    m_drawMode->setObjectName(QStringLiteral("ScanDrawingMode"));
    // QT_TRANSLATE_NOOP only marks the texts for extraction; the lookup happens in uilang::Text
    // when each button is made.
    const char* modeTexts[] = {
        QT_TRANSLATE_NOOP("uilang", "Overwrite"), QT_TRANSLATE_NOOP("uilang", "Blend"),
        QT_TRANSLATE_NOOP("uilang", "Keep max"), QT_TRANSLATE_NOOP("uilang", "Keep nearest")};
    // Ids are given explicitly as 0 to 3, so "Keep max" is 2. Without them QButtonGroup would hand
    // out negative ids. Since the group is exchanged with m_drawMode, reordering the texts would
    // change what a stored mode means.
    for (int id = 0; id < 4; ++id) {
        auto* button = new QRadioButton(uilang::Text(modeTexts[id]));
        m_drawMode->addButton(button, id);
        mode->addRow(button);
    }

    QFormLayout* layback = AddGroup(left, uilang::Text("Transducers (layback)"));
    m_relPosX = AddEdit(layback, uilang::Text("X [cm]:"), QStringLiteral("ScanRelPosX"));
    m_relPosY = AddEdit(layback, uilang::Text("Y [cm]:"), QStringLiteral("ScanRelPosY"));
    m_useXY = AddCheck(layback, uilang::Text("Use X/Y"), QStringLiteral("ScanUseXYTLa"));

    QFormLayout* pre = AddGroup(right, uilang::Text("Pre-processing"));
    m_slantCorr =
        AddCheck(pre, uilang::Text("Slant range correction"), QStringLiteral("SlantCorr"));
    m_geoGainCorr =
        AddCheck(pre, uilang::Text("Geometrical gain correction"), QStringLiteral("GeoGainCorr"));
    m_refineDepth =
        AddCheck(pre, uilang::Text("Refine depth estimate"), QStringLiteral("RefineDepth"));
    m_headingStab = AddCheck(pre, uilang::Text("Stabilize heading"), QStringLiteral("HeadingStab"));
    m_trackSmoothing =
        AddCheck(pre, uilang::Text("Extra track smoothing"), QStringLiteral("ScanTrkSmooting"));
    m_depthSmoothing = AddCheck(pre, uilang::Text("Filter depths in log files"),
                                QStringLiteral("ScanDptSmooting"));
    m_limitRange = AddLimitRow(pre, uilang::Text("Limit drawing range (crop):"),
                               QStringLiteral("LimitDrawingRange"), &m_limitRangeVal, &m_rangeUnit);
    // The radius field keeps its profile key as its name.
    m_limitRadius =
        AddLimitRow(pre, uilang::Text("Turn radius limit:"), QStringLiteral("LimitDrawingRadius"),
                    &m_limitRadiusVal, &m_radiusUnit);
    // AddLimitRow has just named this field "LimitDrawingRadiusVal", from the box name plus "Val",
    // while the settings table is asked for "LimitRadiusVal".
    m_limitRadiusVal->setObjectName(QStringLiteral("LimitRadiusVal"));
    m_radiusUnit->setObjectName(QStringLiteral("LimitRadiusUnit"));

    QFormLayout* files = AddGroup(right, uilang::Text("Files"));
    m_replaySpeed = AddSlider(files, uilang::Text("Replay speed:"), QStringLiteral("ReplaySpeed"));
    m_directReplay =
        AddCheck(files, uilang::Text("Start replay immediately"), QStringLiteral("DirectReplay"));
    m_indexFiles = AddCheck(files, uilang::Text("Use index files"), QStringLiteral("IndexFiles"));
    files->addRow(new QLabel(uilang::Text("On dual channel files, draw:")));
    auto* sides = new QHBoxLayout;
    m_drawPort = new QCheckBox(uilang::Text("Port"));
    m_drawPort->setObjectName(QStringLiteral("DrawPort"));
    m_drawStbd = new QCheckBox(uilang::Text("Stbd"));
    m_drawStbd->setObjectName(QStringLiteral("DrawStbd"));
    sides->addWidget(m_drawPort);
    sides->addWidget(m_drawStbd);
    files->addRow(sides);

    QFormLayout* raw = AddGroup(right, uilang::Text("Flankview 'raw'"));
    auto* rawRow = new QHBoxLayout;
    m_enableRaw = new QCheckBox(uilang::Text("Enable"));
    m_enableRaw->setObjectName(QStringLiteral("EnableRawSidescan"));
    auto* rawSettings = new QPushButton(uilang::Text("Settings"));
    rawSettings->setObjectName(QStringLiteral("RawSettings"));
    // Push buttons in a QDialog are auto-default, so without this Enter in a number field could
    // open the raw settings.
    rawSettings->setAutoDefault(false);
    rawRow->addWidget(m_enableRaw);
    rawRow->addWidget(rawSettings);
    raw->addRow(rawRow);

    // The buttons are added to the outer layout after everything else, which makes them the last
    // entry, the one that stays out of the scrolled part.
    settingsdialog::AddOkCancel(this, top);
    settingsdialog::ScrollAllButLast(top); // scrolled on a low screen

    // The unit of the two lengths.
    const QString unit = m_scan.m_metricDistance ? QStringLiteral("m") : QStringLiteral("ft");
    // Both labels must be set before the exchange below, which copies them into the unit texts
    // beside the fields.
    m_scan.m_rangeUnitLabel = unit;
    m_scan.m_radiusUnitLabel = unit;
    // Filling comes before the connections, so the initial values don't arrive as user changes.
    DoDataExchange(false);

    connect(m_sensitivity, &QSlider::valueChanged, this,
            [this](int position) { OnSliderMoved(false, position); });
    connect(m_contrast, &QSlider::valueChanged, this,
            [this](int position) { OnSliderMoved(true, position); });
    // clicked is emitted for user action but not for setChecked, so loading values never brings up
    // the note.
    connect(m_slantCorr, &QCheckBox::clicked, this, [this] { OnSlantCorrClicked(); });
    connect(m_geoGainCorr, &QCheckBox::clicked, this, [this] { OnGeoGainClicked(); });
    // At least one side stays selected.
    connect(m_drawPort, &QCheckBox::clicked, this, [this] {
        // The click has already toggled the box when this runs. With Port on and Stbd off,
        // clicking Port clears it, Stbd is found unchecked, and Port is set again. With both on,
        // Port simply goes off.
        if (!m_drawStbd->isChecked()) m_drawPort->setChecked(true);
    });
    connect(m_drawStbd, &QCheckBox::clicked, this, [this] {
        if (!m_drawPort->isChecked()) m_drawStbd->setChecked(true);
    });
    connect(rawSettings, &QPushButton::clicked, this,
            [this] { m_scan.m_rawSideScan.EditSettings(); });
}

// With save false the scan's values go to the controls, with save true the controls' values go to
// the scan. The result is that of DataExchange::Finish, and accept relies on it.
bool SideScanDialog::DoDataExchange(bool save) {
    CSideScan& s = m_scan;
    const settings::Table<CSideScan>& table = CSideScan::SettingsTable();
    // valueChanged also fires when a slider is set from code, so this flag makes OnSliderMoved
    // ignore moves caused by loading.
    m_filling = !save;
    DataExchange dx(save, m_prompts);
    dx.Slider(m_sensitivity, s.m_scanSensitivity, table.RangeOf("ScanSensitivity"));
    // Both combos are exchanged by index, so the order of the lists from CSideScan gives the
    // stored number its meaning.
    dx.ComboIndex(m_colorMap, s.m_scanColorMap);
    dx.ComboIndex(m_resolution, s.m_resolution);
    dx.Text(m_relPosX, s.m_scanRelPosX);
    dx.Text(m_relPosY, s.m_scanRelPosY);
    dx.Check(m_useXY, s.m_scanUseXY);
    dx.Slider(m_contrast, s.m_scanContrast, table.RangeOf("ScanContrast"));
    dx.Check(m_trackSmoothing, s.m_scanTrackSmoothing);
    dx.Radio(m_drawMode, s.m_drawMode);
    dx.Check(m_depthSmoothing, s.m_scanDepthSmoothing);
    dx.Slider(m_replaySpeed, s.m_replaySpeed, table.RangeOf("ReplaySpeed"));
    dx.Check(m_headingStab, s.m_headingStab);
    dx.Check(m_geoGainCorr, s.m_geoGainCorr);
    dx.Check(m_refineDepth, s.m_refineDepth);
    dx.Check(m_indexFiles, s.m_indexFiles);
    dx.Check(m_fill3D, s.m_fill3D);
    dx.Check(m_slantCorr, s.m_slantCorr);
    dx.Check(m_drawPort, s.m_drawPort);
    dx.Check(m_drawStbd, s.m_drawStbd);
    dx.Check(m_limitRange, s.m_limitDrawingRange);
    // The limits come from the settings table under the profile key, as they do for the sliders,
    // so dialog and table can't drift apart.
    dx.Text(m_limitRangeVal, s.m_limitDrawingRangeVal, table.RangeOf("LimitDrawingRangeVal"));
    dx.Check(m_directReplay, s.m_directReplay);
    dx.Check(m_screenResample, s.m_screenResample);
    dx.Check(m_enableRaw, s.m_enableRawSidescan);
    dx.Check(m_layering2D, s.m_scan2DLayering);
    dx.Check(m_limitRadius, s.m_limitDrawingRadius);
    dx.Text(m_limitRadiusVal, s.m_limitRadiusVal, table.RangeOf("LimitRadiusVal"));
    if (!save) {
        m_rangeUnit->setText(s.m_rangeUnitLabel);
        m_radiusUnit->setText(s.m_radiusUnitLabel);
    }
    const bool ok = dx.Finish();
    m_filling = false;
    return ok;
}

// On failure the base accept is skipped and the dialog stays open with the user's entries.
void SideScanDialog::accept() {
    if (DoDataExchange(true)) QDialog::accept();
}

// Passes the position to the scan at once, without waiting for OK; contrast chooses which of the
// two levels is meant. A redraw is posted only when TakeSliderLevel returns true.
void SideScanDialog::OnSliderMoved(bool contrast, int position) {
    if (m_filling) return;
    if (m_scan.TakeSliderLevel(contrast, position) && m_mainWindow)
        platform::PostMessage(m_mainWindow, UWM_KVR_REDRAW, 0, 0);
}

// QDialog also comes here for Escape and the window's close button, so those restore the levels
// too.
void SideScanDialog::reject() {
    // Must be worked out before the restore below; afterwards the levels would match and the view
    // would keep the abandoned picture.
    const bool moved = m_scan.m_scanSensitivity != m_openingSensitivity ||
                       m_scan.m_scanContrast != m_openingContrast;
    m_scan.m_scanSensitivity = m_openingSensitivity;
    m_scan.m_scanContrast = m_openingContrast;
    if (moved && m_mainWindow) platform::PostMessage(m_mainWindow, UWM_KVR_REDRAW, 0, 0);
    QDialog::reject();
}

// Shows the note when slant correction is switched off while gain correction is on. It only
// informs: neither box is changed.
void SideScanDialog::OnSlantCorrClicked() {
    if (!m_slantCorr->isChecked() && m_geoGainCorr->isChecked())
        m_prompts.MessageBox(SlantRangeNote());
}

// The mirror case, reaching the same pair of states from the other box: gain correction just
// switched on while slant correction is off.
void SideScanDialog::OnGeoGainClicked() {
    if (m_geoGainCorr->isChecked() && !m_slantCorr->isChecked())
        m_prompts.MessageBox(SlantRangeNote());
}
