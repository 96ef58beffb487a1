/*
 * Edits a copy of the background map's settings, so the map stays untouched until the caller takes
 * the values back. SetValues copies the map's fields into the members, and DoDataExchange moves
 * them between members and controls in either direction. On OK, accept reads the controls back
 * into the members and keeps the choosers' remembered state. The caller must therefore run
 * SetValues before showing the dialog and TakeValues only after it was accepted.
 */
#include "layers/bkg_map_dialog.h"

#include "layers/bkg_map.h"
#include "layers/chart_layer.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

// The object name is the control's id in decimal, which lets findChild reach a control by id.
// Returning the same pointer allows creating, naming and storing a control in one expression.
template <class W>
W* Named(W* widget, int id) {
    widget->setObjectName(QString::number(id));
    return widget;
}

//! Replaces the edit's text as a selection replaced by typing would.
void ReplaceText(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    // insert() overwrites the selection made above and stays undoable, whereas setText() would
    // clear the edit's undo history.
    edit->insert(text);
    // Puts the cursor at the end without selecting, so a path longer than the edit shows its file
    // name.
    edit->end(false);
}

} // namespace

// Only builds and connects the controls; they show the members' values once DoDataExchange(false)
// has run. Prompts and profile are held by reference and must outlive the dialog.
CBkgMapDialog::CBkgMapDialog(platform::Prompts& prompts, platform::Profile& profile,
                             QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_profile(profile) {
    setWindowTitle(uilang::Text("Background Map"));
    auto* column = new QVBoxLayout(this);

    auto* sources = new QGroupBox(this);
    auto* sourceRow = new QHBoxLayout(sources);
    m_sourceGroup = new QButtonGroup(this);
    // The position in this array becomes the button id and so the stored m_source value, which
    // ties the order to the map's own source numbers: 1 is the online maps there too.
    const char* sourceNames[] = {"Brevanta", // notr
                                 QT_TRANSLATE_NOOP("uilang", "Online Maps"),
                                 QT_TRANSLATE_NOOP("uilang", "Custom Map"),
                                 QT_TRANSLATE_NOOP("uilang", "BSB Chart")};
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(uilang::Text(sourceNames[i]), sources);
        // The four radios share one id, so their names carry the index as well: "1365_0" to
        // "1365_3".
        radio->setObjectName(QStringLiteral("1365_%1").arg(i));
        m_sourceGroup->addButton(radio, i);
        sourceRow->addWidget(radio);
    }
    column->addWidget(sources);

    auto* online = new QFormLayout;
    // The row index is what gets stored, so rows must keep their places. They stand in the order
    // of cases 0 to 5 in CBkgMap::TileUrl.
    m_mapTypeCombo = Named(new QComboBox(this), 1156);
    // The map services' own names.
    m_mapTypeCombo->addItems({
        QStringLiteral("OpenStreetMap"),     // notr
        QStringLiteral("OpenCycleMap"),      // notr
        QStringLiteral("USGS Topo"),         // notr
        QStringLiteral("USGS Imagery"),      // notr
        QStringLiteral("USGS Imagery Topo"), // notr
        QStringLiteral("USGS Hydro-NHD"),    // notr
    });
    online->addRow(uilang::Text("Map type:"), m_mapTypeCombo);
    column->addLayout(online);

    // Builds one "ask or use this file" box. Group and edit come in as references to the member
    // pointers and are filled here; the box and its Browse button are returned for the caller to
    // place and connect.
    const auto fileGroup = [this](QButtonGroup*& group, int askId, const char* askText,
                                  int useId, QLineEdit*& edit, int editId, int browseId) {
        auto* box = new QGroupBox(this);
        auto* rows = new QVBoxLayout(box);
        group = new QButtonGroup(this);
        auto* ask = Named(new QRadioButton(uilang::Text(askText), box), askId);
        auto* use = Named(new QRadioButton(uilang::Text("Use:"), box), useId);
        // Ids 0 and 1 are the values that m_custMapDef and m_bsbDef take: 0 asks each time, 1 uses
        // the file in the edit.
        group->addButton(ask, 0);
        group->addButton(use, 1);
        rows->addWidget(ask);
        auto* useRow = new QHBoxLayout;
        edit = Named(new QLineEdit(box), editId);
        auto* browse = Named(new QPushButton(uilang::Text("Browse..."), box), browseId);
        useRow->addWidget(use);
        useRow->addWidget(edit);
        useRow->addWidget(browse);
        rows->addLayout(useRow);
        return std::make_pair(box, browse);
    };
    auto [custBox, custBrowse] = fileGroup(
        m_custGroup, 1360, QT_TRANSLATE_NOOP("uilang", "Select map when turning background map on"),
        1361, m_custEdit, 1099, 1214);
    connect(custBrowse, &QPushButton::clicked, this, [this] { OnBrowseCalibration(); });
    column->addWidget(custBox);
    auto [bsbBox, bsbBrowse] =
        fileGroup(m_bsbGroup, 1362,
                  QT_TRANSLATE_NOOP("uilang", "Select chart when turning background map on"), 1363,
                  m_bsbEdit, 1105, 1217);
    connect(bsbBrowse, &QPushButton::clicked, this, [this] { OnBrowseChart(); });
    m_loadAllCheck = Named(new QCheckBox(uilang::Text("Load complete chart"), bsbBox), 1364);
    // The cast holds because fileGroup gives its box a QVBoxLayout; another layout type there
    // would break this line.
    static_cast<QVBoxLayout*>(bsbBox->layout())->addWidget(m_loadAllCheck);
    column->addWidget(bsbBox);

    auto* rendering = new QGroupBox(uilang::Text("Rendering"), this);
    auto* form = new QFormLayout(rendering);
    m_antiAliasCheck =
        Named(new QCheckBox(uilang::Text("Anti-alias (2D North up)"), rendering), 2016);
    form->addRow(m_antiAliasCheck);
    m_maxZoomCombo = Named(new QComboBox(rendering), 1136);
    // The member stores the row, not the zoom: row 0 is zoom 14 and row 4 is zoom 18.
    m_maxZoomCombo->addItems({QStringLiteral("14"), QStringLiteral("15"), QStringLiteral("16"),
                              QStringLiteral("17"), QStringLiteral("18")});
    form->addRow(uilang::Text("Max zoom:"), m_maxZoomCombo);
    m_layerCombo = Named(new QComboBox(rendering), 2057);
    // Until a chart card lists its layers: the default layer, shown in the interface language
    // and stored by its name.
    m_layerCombo->addItem(uilang::Text("Default"), QStringLiteral("Default")); // notr: stored
    form->addRow(uilang::Text("Layer:"), m_layerCombo);
    column->addWidget(rendering);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept() is virtual, so this connection reaches the override below, which saves the controls
    // first.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

void CBkgMapDialog::SetValues(CBkgMap& map) {
    m_source = map.m_source;
    m_mapType = map.m_enMapTypeV2;
    m_custMapDef = map.m_custMapDef;
    m_bsbDef = map.m_bsbDef;
    m_bsbLoadAll = map.m_bsbLoadAll;
    m_custMapPathFile = map.m_custMapPathFile;
    m_bsbPathFile = map.m_bsbPathFile;
    m_antiAlias = map.m_antiAlias;
    m_maxZoom = map.m_enMaxZoom;
    m_layerName = map.m_layerName;
    if (map.m_chartLayer) {
        chartlayer::LayerList list;
        // Without a usable list the combo keeps the "Default" entry from the constructor.
        if (map.m_chartLayer->FillLayerList(&list) && !list.items.isEmpty()) {
            m_layerCombo->clear();
            for (const QString& name : list.items) m_layerCombo->addItem(name, name);
            // A layer name already stored in the map wins; the card's own selection only fills an
            // empty one.
            if (m_layerName.isEmpty() && list.selection >= 0)
                m_layerName = list.items[list.selection];
        }
        m_layerCombo->setEnabled(list.enabled);
    }
    DoDataExchange(false);
}

// Reads the members, not the controls, so changes made by the user arrive here only after accept()
// has run.
void CBkgMapDialog::TakeValues(CBkgMap& map) const {
    map.m_source = m_source;
    map.m_enMapTypeV2 = m_mapType;
    map.m_custMapDef = m_custMapDef;
    map.m_bsbDef = m_bsbDef;
    map.m_bsbLoadAll = m_bsbLoadAll;
    map.m_custMapPathFile = m_custMapPathFile;
    map.m_bsbPathFile = m_bsbPathFile;
    map.m_antiAlias = m_antiAlias;
    map.m_enMaxZoom = m_maxZoom;
    map.m_layerName = m_layerName;
}

void CBkgMapDialog::DoDataExchange(bool save) {
    if (save) {
        // checkedId() is -1 while no radio is checked, and max() turns that into 0, the first
        // choice.
        m_source = std::max(0, m_sourceGroup->checkedId());
        m_mapType = m_mapTypeCombo->currentIndex();
        m_custMapDef = std::max(0, m_custGroup->checkedId());
        m_bsbDef = std::max(0, m_bsbGroup->checkedId());
        m_bsbLoadAll = m_loadAllCheck->isChecked() ? 1 : 0;
        m_custMapPathFile = m_custEdit->text();
        m_bsbPathFile = m_bsbEdit->text();
        m_antiAlias = m_antiAliasCheck->isChecked() ? 1 : 0;
        m_maxZoom = m_maxZoomCombo->currentIndex();
        // Takes the item's data instead of its text, because "Default" is shown translated but
        // stored untranslated.
        m_layerName = m_layerCombo->currentData().toString();
        return;
    }
    // button() returns null for a number without a radio; a source of 7, say, leaves the selection
    // as it was.
    if (QAbstractButton* b = m_sourceGroup->button(m_source)) b->setChecked(true);
    // A type outside the rows shows an empty combo instead of a wrong service: with six rows, 6
    // becomes -1.
    m_mapTypeCombo->setCurrentIndex(m_mapType >= 0 && m_mapType < m_mapTypeCombo->count() ? m_mapType
                                                                                        : -1);
    if (QAbstractButton* b = m_custGroup->button(m_custMapDef ? 1 : 0)) b->setChecked(true);
    if (QAbstractButton* b = m_bsbGroup->button(m_bsbDef ? 1 : 0)) b->setChecked(true);
    m_loadAllCheck->setChecked(m_bsbLoadAll != 0);
    m_custEdit->setText(m_custMapPathFile);
    m_bsbEdit->setText(m_bsbPathFile);
    m_antiAliasCheck->setChecked(m_antiAlias != 0);
    m_maxZoomCombo->setCurrentIndex(m_maxZoom >= 0 && m_maxZoom < 5 ? m_maxZoom : -1);
    const int layer = m_layerCombo->findData(m_layerName);
    // A stored layer missing from the list leaves the current row alone, and OK then stores that
    // row's name in its place.
    if (layer >= 0) m_layerCombo->setCurrentIndex(layer);
    for (QAbstractButton* radio : m_sourceGroup->buttons()) radio->setEnabled(true);
}

void CBkgMapDialog::OnBrowseCalibration() {
    QString path;
    // Goes in as the file type to preselect and comes back as the one the user picked. It refers
    // to the filters below, so their order matters to the remembered value.
    int filterIndex = CBkgMap::CalibrationFilterIndex(m_profile);
    const QStringList filters = {uilang::Text("Google Earth kml files (*.kml)"),
                                 uilang::Text("Fugawi calibration file(*.jpr)"),
                                 uilang::Text("OziExplorer calibration file(*.map)")};
    const bool chosen = m_remembered.Hold([&] {
        if (!m_prompts.OpenFileOfType(&path, &filterIndex,
                                      uilang::Text("Select map calibration file"), filters))
            return false;
        CBkgMap::SetCalibrationFilterIndex(m_profile, filterIndex);
        return true;
    });
    // A cancelled chooser leaves the edit as it was. The path reaches m_custMapPathFile only with
    // OK.
    if (chosen) ReplaceText(m_custEdit, path);
}

void CBkgMapDialog::OnBrowseChart() {
    QString path;
    if (!m_remembered.Hold([&] {
            return m_prompts.OpenFile(&path, uilang::Text("Select BSB Chart"),
                                      uilang::Text("BSB Chart (*.kap)"),
                                      QStringLiteral("*.kap")); // notr
        }))
        return;
    ReplaceText(m_bsbEdit, path);
}

void CBkgMapDialog::accept() {
    // The members must be current before QDialog::accept() ends the dialog, since the caller reads
    // them right after that.
    DoDataExchange(true);
    m_remembered.Keep();
    QDialog::accept();
}

void CBkgMapDialog::showEvent(QShowEvent* event) {
    // Refreshes the controls from the members, so values the caller set directly after SetValues
    // are shown too.
    DoDataExchange(false);
    QDialog::showEvent(event);
}
