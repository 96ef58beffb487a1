/*
 * Builds the two option dialogs and moves values between their controls and the parameter structs
 * they inherit from. Edit copies the caller's struct into a dialog, the show event fills the
 * controls and applies the opening rules, clicks on certain boxes switch their dependants, and
 * accept reads the controls back before the struct is copied out. The larger dialog finds its
 * widgets by numeric id in m_items, which its constructor fills, and the rules in mapimageopts
 * answer with the same ids. The 3D snapshot dialog keeps its few widgets in members and has its
 * one rule here.
 */
#include "export/map_image_options_dialog.h"

#include "app/data_exchange.h"
#include "app/settings_dialog.h"
#include "platform/ui_text.h"
#include "view/view_services.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <initializer_list>

namespace {

namespace cid = mapimageopts::id;

// The position of a text in the list is the value a combo box member stores, so inserting or
// reordering texts changes the meaning of saved settings. New entries belong at the end.
QStringList List(std::initializer_list<const char*> texts) {
    QStringList items;
    for (const char* t : texts) items << uilang::Text(t);
    return items;
}

// Both ends are included, and `from` above `to` gives an empty list. Numbers(1, 10) puts "1" at
// index 0, so a stored m_minorsCount of 0 stands for one minor contour and 9 for ten.
QStringList Numbers(int from, int to) {
    QStringList items;
    for (int i = from; i <= to; ++i) items << QString::number(i);
    return items;
}

// Returns the column inside the box, not the box itself, so callers add their rows there. The box
// is made without a parent; adding it to `outer` gives it to the widget that owns that layout.
QVBoxLayout* Group(QVBoxLayout* outer, const char* title) {
    auto* group = new QGroupBox(uilang::Text(title));
    auto* column = new QVBoxLayout(group);
    outer->addWidget(group);
    return column;
}

// The row is attached to its column before it gets any widgets, so each widget added later finds
// its parent through the layout chain.
QHBoxLayout* Row(QVBoxLayout* column) {
    auto* row = new QHBoxLayout;
    column->addLayout(row);
    return row;
}

// Lets the dialog work on its own copy of the parameters, so Cancel leaves the caller's struct
// untouched and false tells the caller so. The casts limit both assignments to the Paras base of
// the dialog.
template <class Dialog, class Paras>
bool RunOnCopy(ViewServices& services, Paras& paras) {
    Dialog dialog(services.GetPrompts());
    // Has to come before RunDialog, because the show event fills the controls from these members.
    static_cast<Paras&>(dialog) = paras;
    if (services.RunDialog(dialog) != QDialog::Accepted) return false;
    paras = static_cast<const Paras&>(dialog);
    return true;
}

} // namespace

// Registers the widget under its id, which also becomes its object name in decimal. Ids must be
// unique: adding a second widget under the same id would replace the first in m_items, and the
// rules would no longer reach it.
template <class T>
T* CMapImParasDlg::Add(int id, T* widget) {
    widget->setObjectName(QString::number(id));
    m_items[id] = widget;
    return widget;
}

// Creates every control once, whatever the mode; OnInitDialog later hides and disables what does
// not apply. The type made for an id matters, because DoDataExchange and OnInitDialog cast to it
// without a check.
CMapImParasDlg::CMapImParasDlg(platform::Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_prompts(prompts) {
    setWindowTitle(uilang::Text("Marevo map generator"));
    auto* outer = new QVBoxLayout(this);
    auto label = [this](int id, const char* text) {
        return Add(id, new QLabel(uilang::Text(text)));
    };
    auto check = [this](int id, const char* text) {
        QCheckBox* box = Add(id, new QCheckBox(uilang::Text(text)));
        return box;
    };
    auto combo = [this](int id, const QStringList& items) {
        auto* c = Add(id, new QComboBox);
        c->addItems(items);
        return c;
    };
    auto edit = [this](int id) { return Add(id, new QLineEdit); };

    QVBoxLayout* drawing = Group(outer, QT_TRANSLATE_NOOP("uilang", "Drawing"));
    QHBoxLayout* row = Row(drawing);
    row->addWidget(label(1155, QT_TRANSLATE_NOOP("uilang", "Map resolution (pixels/m):")));
    row->addWidget(combo(cid::kResolution, List({"1", "2", "3", "5", "10"})));
    // Shares the row with the resolution list, and the rules show just one of the two. The text is
    // a placeholder that DoDataExchange replaces with m_fvResolutionText.
    row->addWidget(label(cid::kFvResolution, QT_TRANSLATE_NOOP("uilang", "16 (FV resolution)")));
    row = Row(drawing);
    row->addWidget(label(1158, QT_TRANSLATE_NOOP("uilang", "Shore line (pixels):")));
    const QStringList pens = List({"1", "2", "3", "4", "5", "8", "10", "15", "20"});
    row->addWidget(combo(cid::kShoreWidth, pens));
    row = Row(drawing);
    row->addWidget(
        check(cid::kContourLines, QT_TRANSLATE_NOOP("uilang", "Contour lines (pixels):")));
    // Has the same text as the check box before it: the box is shown when contours are optional,
    // this plain label in the contour-line mode, where they are always drawn.
    row->addWidget(
        label(cid::kContourWidthLabel, QT_TRANSLATE_NOOP("uilang", "Contour lines (pixels):")));
    row->addWidget(combo(cid::kContourWidth, pens));
    row->addWidget(check(cid::kAllBlack, QT_TRANSLATE_NOOP("uilang", "All black")));
    row = Row(drawing);
    row->addWidget(check(cid::kMinors, QT_TRANSLATE_NOOP("uilang", "Minor contours:")));
    row->addWidget(combo(cid::kMinorsCount, Numbers(1, 10)));
    row = Row(drawing);
    auto* everywhere = Add(cid::kMinorsEverywhere, new QRadioButton(uilang::Text("Everywhere")));
    // Needs no text of its own, since the two edits and the unit that follow it in the row read as
    // its caption.
    auto* inRange = Add(cid::kMinorsInRange, new QRadioButton);
    m_minorsRangeGroup = new QButtonGroup(this);
    // The group ids 0 and 1 are the values of m_minorsRange, so they must not change.
    m_minorsRangeGroup->addButton(everywhere, 0);
    m_minorsRangeGroup->addButton(inRange, 1);
    row->addWidget(everywhere);
    row->addWidget(inRange);
    row->addWidget(edit(cid::kMinorsFrom));
    row->addWidget(label(cid::kMinorsToLabel, QT_TRANSLATE_NOOP("uilang", "to")));
    row->addWidget(edit(cid::kMinorsTo));
    // Placeholder until the first exchange puts m_unitText here.
    row->addWidget(label(cid::kUnitText, "ft")); // notr
    row = Row(drawing);
    row->addWidget(label(2014, QT_TRANSLATE_NOOP("uilang", "Margin (m):")));
    row->addWidget(combo(cid::kMargin, List({"5", "10", "20", "50", "100", "200", "500", "1000"})));

    QVBoxLayout* objects = Group(outer, QT_TRANSLATE_NOOP("uilang", "Included map objects"));
    row = Row(objects);
    row->addWidget(check(cid::kLegend, QT_TRANSLATE_NOOP("uilang", "Scale/Legend")));
    row->addWidget(label(cid::kMapNameLabel, QT_TRANSLATE_NOOP("uilang", "Map name:")));
    row->addWidget(edit(cid::kMapName));
    row = Row(objects);
    row->addWidget(check(cid::kGrid, QT_TRANSLATE_NOOP("uilang", "Grid lines (WGS 84) every")));
    row->addWidget(combo(cid::kGridSeparation, List({QT_TRANSLATE_NOOP("uilang", "Auto"), "0.01",
                                                     "0.02", "0.05", "0.1", "0.2", "0.5", "1"})));
    row->addWidget(label(1159, QT_TRANSLATE_NOOP("uilang", "minutes")));
    row = Row(objects);
    row->addWidget(label(cid::kGridLabels, QT_TRANSLATE_NOOP("uilang", "Labels:")));
    row->addWidget(check(cid::kGridLat, QT_TRANSLATE_NOOP("uilang", "Latitude")));
    row->addWidget(check(cid::kGridLong, QT_TRANSLATE_NOOP("uilang", "Longitude")));
    row->addWidget(label(cid::kGridLabelSizeLabel, QT_TRANSLATE_NOOP("uilang", "Size (m):")));
    row->addWidget(edit(cid::kGridLabelSize));
    row = Row(objects);
    row->addWidget(check(cid::kWaypoints, QT_TRANSLATE_NOOP("uilang", "Waypoints")));
    row->addWidget(label(cid::kWaypointSizeLabel, QT_TRANSLATE_NOOP("uilang", "Size (m):")));
    row->addWidget(edit(cid::kWaypointSize));
    row = Row(objects);
    row->addWidget(check(cid::kDepthLabels, QT_TRANSLATE_NOOP("uilang", "Depth labels")));
    row->addWidget(label(cid::kLabelSizeLabel, QT_TRANSLATE_NOOP("uilang", "Size (m):")));
    row->addWidget(edit(cid::kLabelSize));
    row->addWidget(label(cid::kLabelStyleLabel, QT_TRANSLATE_NOOP("uilang", "Style:")));
    row->addWidget(combo(cid::kLabelStyle, List({QT_TRANSLATE_NOOP("uilang", "Slant"),
                                                 QT_TRANSLATE_NOOP("uilang", "Horizontal")})));
    row = Row(objects);
    row->addWidget(label(cid::kLabelDensityLabel, QT_TRANSLATE_NOOP("uilang", "Density:")));
    row->addWidget(combo(cid::kLabelDensity, List({"S", "M", "L"}))); // notr
    row->addWidget(label(cid::kLabelsToShowLabel, QT_TRANSLATE_NOOP("uilang", "Show:")));
    row->addWidget(combo(cid::kLabelsToShow, List({"1/1", "1/2", "1/5", "1/10"})));
    row->addWidget(label(cid::kLabelFormatLabel, QT_TRANSLATE_NOOP("uilang", "Format:")));
    row->addWidget(combo(cid::kLabelFormat, List({QT_TRANSLATE_NOOP("uilang", "Integers"),
                                                  QT_TRANSLATE_NOOP("uilang", "One decimal"),
                                                  QT_TRANSLATE_NOOP("uilang", "Two decimals")})));

    QVBoxLayout* calibration =
        Group(outer, QT_TRANSLATE_NOOP("uilang", "Generate calibration file for"));
    row = Row(calibration);
    row->addWidget(check(cid::kFugawi, "Fugawi (.jpr)"));    // notr
    row->addWidget(check(cid::kOzi, "OziExplorer (.map)"));  // notr
    row->addWidget(check(cid::kKml, "Google Earth (.kml)")); // notr

    QVBoxLayout* extras = Group(outer, QT_TRANSLATE_NOOP("uilang", "Extras"));
    row = Row(extras);
    row->addWidget(check(cid::kTracks, QT_TRANSLATE_NOOP("uilang", "Add/CFI Tracks")));
    row->addWidget(check(cid::kMarkerLines, QT_TRANSLATE_NOOP("uilang", "Marker lines (pixels):")));
    row->addWidget(combo(cid::kMarkerLineWidth, List({"1", "2", "3", "5"})));
    row = Row(extras);
    row->addWidget(check(cid::kShading, QT_TRANSLATE_NOOP("uilang", "Shading")));
    row->addWidget(label(cid::kLightLabel, QT_TRANSLATE_NOOP("uilang", "Light source:")));
    row->addWidget(edit(cid::kLightAzimuth));
    row->addWidget(check(cid::kBackgroundMap, QT_TRANSLATE_NOOP("uilang", "Background map")));

    settingsdialog::AddOkCancel(this, outer);
    settingsdialog::ScrollAllButLast(outer); // scrolled on a low screen

    // These are the ids that mapimageopts::OnCheckClicked has cases for; a new case there also
    // needs its id in this list. The loop must follow the creation of the boxes, because looking
    // up a missing id with [] would yield a null pointer.
    for (int id : {cid::kLegend, cid::kGrid, cid::kWaypoints, cid::kDepthLabels, cid::kShading,
                   cid::kMarkerLines, cid::kContourLines, cid::kAllBlack}) {
        auto* box = static_cast<QCheckBox*>(m_items[id]);
        // `clicked` reports user clicks but not setChecked, so filling the controls does not set
        // off the rules. The opening state comes from OnInitDialog instead.
        connect(box, &QCheckBox::clicked, this, [this, id, box] { OnCheckClicked(id, box); });
    }
}

// Gives null for an id without a widget, so the loops that apply the rules can skip it.
QWidget* CMapImParasDlg::Item(int id) const {
    const auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

// One list serves both directions: with `save` false the members fill the controls, with `save`
// true the controls are read into the members. A new control needs one line here to work both
// ways. The result of Finish decides whether accept may close the dialog.
bool CMapImParasDlg::DoDataExchange(bool save) {
    auto combo = [this](int id) { return static_cast<QComboBox*>(Item(id)); };
    auto box = [this](int id) { return static_cast<QCheckBox*>(Item(id)); };
    auto edit = [this](int id) { return static_cast<QLineEdit*>(Item(id)); };
    const settings::Table<MapImParas>& table = MapImParas::Table();
    DataExchange dx(save, m_prompts);
    dx.ComboIndex(combo(cid::kResolution), m_resolution);
    dx.ComboIndex(combo(cid::kShoreWidth), m_shoreWidth);
    dx.ComboIndex(combo(cid::kContourWidth), m_contourWidth);
    dx.Text(edit(cid::kMapName), m_mapName);
    dx.ComboIndex(combo(cid::kGridSeparation), m_gridSeparation);
    dx.Check(box(cid::kLegend), m_legend);
    dx.Check(box(cid::kGrid), m_grid);
    dx.Check(box(cid::kWaypoints), m_waypoints);
    dx.Check(box(cid::kContourLines), m_contourLines);
    dx.Check(box(cid::kDepthLabels), m_depthLabels);
    // The limits come from the settings table by key, so the dialog and the stored value share one
    // definition, here 1 to 100. A misspelt key would not be noticed by the compiler.
    dx.Text(edit(cid::kWaypointSize), m_waypointSize, table.RangeOf("MapImPWaypointSize"));
    dx.Text(edit(cid::kLabelSize), m_labelSize, table.RangeOf("MapImPLabelSize"));
    dx.ComboIndex(combo(cid::kLabelStyle), m_labelStyle);
    dx.Text(edit(cid::kGridLabelSize), m_gridLabelSize, table.RangeOf("MapImPGridLabelSize"));
    dx.Check(box(cid::kGridLat), m_gridLat);
    dx.Check(box(cid::kGridLong), m_gridLong);
    dx.Check(box(cid::kFugawi), m_calibFugawi);
    dx.Check(box(cid::kOzi), m_calibOzi);
    dx.Check(box(cid::kKml), m_calibKml);
    dx.Check(box(cid::kAllBlack), m_allBlack);
    dx.ComboIndex(combo(cid::kLabelsToShow), m_labelsToShow);
    dx.ComboIndex(combo(cid::kLabelFormat), m_labelFormat);
    dx.ComboIndex(combo(cid::kLabelDensity), m_labelDensity);
    dx.Check(box(cid::kTracks), m_tracks);
    dx.Check(box(cid::kShading), m_shading);
    dx.Text(edit(cid::kLightAzimuth), m_lightAzimuth, table.RangeOf("MapImShadingLight"));
    dx.Check(box(cid::kMarkerLines), m_markerLines);
    dx.ComboIndex(combo(cid::kMarkerLineWidth), m_markerLineWidth);
    dx.Check(box(cid::kBackgroundMap), m_backgroundMap);
    dx.Check(box(cid::kMinors), m_minors);
    dx.ComboIndex(combo(cid::kMinorsCount), m_minorsCount);
    // The table gives no range for these two rows, so none is passed.
    dx.Text(edit(cid::kMinorsFrom), m_minorsFrom);
    dx.Text(edit(cid::kMinorsTo), m_minorsTo);
    dx.Radio(m_minorsRangeGroup, m_minorsRange);
    if (!save) {
        // The two statics show what the command set.
        static_cast<QLabel*>(Item(cid::kUnitText))->setText(m_unitText);
        static_cast<QLabel*>(Item(cid::kFvResolution))->setText(m_fvResolutionText);
    }
    dx.ComboIndex(combo(cid::kMargin), m_margin);
    return dx.Finish();
}

// Fills the controls first and then applies the rules to them. Returns 0 when it has set the focus
// itself and 1 otherwise, as a Windows dialog procedure does; showEvent ignores the value.
int CMapImParasDlg::OnInitDialog() {
    DoDataExchange(false);
    const mapimageopts::InitialControls c = mapimageopts::OnInitDialog(*this);
    for (const auto& [id, shown] : c.visible)
        if (QWidget* w = Item(id)) w->setVisible(shown);
    for (const auto& [id, on] : c.enabled)
        if (QWidget* w = Item(id)) w->setEnabled(on);
    // An empty text means that the box keeps the caption from the constructor.
    if (!c.allBlackText.isEmpty())
        static_cast<QCheckBox*>(Item(cid::kAllBlack))->setText(c.allBlackText);
    if (!c.focusMapName) return 1;
    // Follows the loop that enables the controls, because a disabled edit does not accept the
    // focus. Selecting the text lets the user type a new name straight over the old one.
    auto* name = static_cast<QLineEdit*>(Item(cid::kMapName));
    name->setFocus();
    name->selectAll();
    return 0;
}

// The members passed to the rules still hold the values of the last exchange, not the boxes'
// present state. That is enough, because the clicked box's state is passed separately and the
// rules otherwise read only m_bottomLayer, which has no control.
void CMapImParasDlg::OnCheckClicked(int id, QCheckBox* box) {
    for (const auto& [dependant, on] : mapimageopts::OnCheckClicked(id, box->isChecked(), *this))
        if (QWidget* w = Item(dependant)) w->setEnabled(on);
}

// When the exchange fails, the base accept is not called, so the dialog stays open for the user to
// correct the entry and the caller's struct stays as it was.
void CMapImParasDlg::accept() {
    if (DoDataExchange(true)) QDialog::accept();
}

// A spontaneous event comes from the window system, for example when a minimized window is
// restored. Initializing again then would refill the controls from the members and lose what the
// user had typed, so only a show made by the program does it.
void CMapImParasDlg::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) OnInitDialog();
    QDialog::showEvent(event);
}

bool CMapImParasDlg::Edit(ViewServices& services, MapImParas& paras) {
    return RunOnCopy<CMapImParasDlg>(services, paras);
}

// ---- 3D snapshot parameters ----

CMap3DParasDlg::CMap3DParasDlg(platform::Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_prompts(prompts) {
    setWindowTitle(uilang::Text("3D snapshot parameters"));
    auto* outer = new QVBoxLayout(this);
    m_legendBox = new QCheckBox(uilang::Text("Scale/Legend"));
    m_legendBox->setObjectName(QString::number(cid::kLegend3D));
    outer->addWidget(m_legendBox);
    auto* row = new QHBoxLayout;
    m_nameLabel = new QLabel(uilang::Text("Map name:"));
    m_nameLabel->setObjectName(QString::number(cid::kMapNameLabel3D));
    m_nameEdit = new QLineEdit;
    m_nameEdit->setObjectName(QString::number(cid::kMapName3D));
    row->addWidget(m_nameLabel);
    row->addWidget(m_nameEdit);
    // Attaching the row makes the label and the edit children of the dialog, which then deletes
    // them.
    outer->addLayout(row);
    settingsdialog::AddOkCancel(this, outer);
    connect(m_legendBox, &QCheckBox::clicked, this, [this] { OnScaleLegend(); });
}

// Works in both directions like its counterpart in the larger dialog, but needs no ranges: a name
// and a flag are all it carries.
bool CMap3DParasDlg::DoDataExchange(bool save) {
    DataExchange dx(save, m_prompts);
    dx.Text(m_nameEdit, m_mapName);
    dx.Check(m_legendBox, m_legend);
    return dx.Finish();
}

// The legend flag is read after the exchange and governs the name controls. With m_legend 0 both
// are disabled, the focus stays with Qt's default and the result is 1.
int CMap3DParasDlg::OnInitDialog() {
    DoDataExchange(false);
    const bool on = m_legend != 0;
    m_nameLabel->setEnabled(on);
    m_nameEdit->setEnabled(on);
    if (!on) return 1;
    m_nameEdit->setFocus();
    m_nameEdit->selectAll();
    return 0;
}

// Reads the box rather than m_legend, which does not change until accept. It must enable the same
// two widgets as OnInitDialog.
void CMap3DParasDlg::OnScaleLegend() {
    const bool on = m_legendBox->isChecked();
    m_nameLabel->setEnabled(on);
    m_nameEdit->setEnabled(on);
}

void CMap3DParasDlg::accept() {
    if (DoDataExchange(true)) QDialog::accept();
}

void CMap3DParasDlg::showEvent(QShowEvent* event) {
    // Guards typed input against a repeated initialization, as in the larger dialog.
    if (!event->spontaneous()) OnInitDialog();
    QDialog::showEvent(event);
}

bool CMap3DParasDlg::Edit(ViewServices& services, Map3DParas& paras) {
    return RunOnCopy<CMap3DParasDlg>(services, paras);
}
