/*
 * Shows the stored settings in two dialogs and takes the user's changes back. The caller presets
 * plain members, showEvent copies them into the controls, and accept copies the controls back
 * before the dialog ends. Controls altered before the dialog is shown are therefore overwritten by
 * the members. Cancelling the path dialog leaves its members as preset, while the unit dialog also
 * saves its radio when a close event arrives.
 */
#include "layers/bv_path_selector_dialog.h"

#include "platform/prompts.h"
#include "platform/ui_text.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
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

namespace {

QString Id(int id) {
    return QString::number(id);
}

// Returns the pointer it was given, with its own type, so a `new` expression can be wrapped in
// place and still be assigned to a typed member.
template <class W>
W* Named(W* widget, int id) {
    widget->setObjectName(Id(id));
    return widget;
}

} // namespace

CBVPathSelector::CBVPathSelector(platform::Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_prompts(prompts) {
    setWindowTitle(uilang::Text("Brevanta map data"));
    auto* column = new QVBoxLayout(this);

    // `edit` is a reference to the member pointer, so the call fills in m_worldEdit or
    // m_regionalEdit. The click handler copies browseId because it outlives this lambda's
    // parameters.
    const auto folderRow = [this](const QString& title, QLineEdit*& edit, int editId,
                                  int browseId) {
        auto* group = new QGroupBox(title, this);
        auto* row = new QHBoxLayout(group);
        edit = Named(new QLineEdit(group), editId);
        auto* browse = Named(new QPushButton(QStringLiteral("..."), group), browseId);
        connect(browse, &QPushButton::clicked, this, [this, browseId] { OnBrowse(browseId); });
        row->addWidget(edit);
        row->addWidget(browse);
        return group;
    };
    column->addWidget(folderRow(uilang::Text("World map"), m_worldEdit, 2045, 2047));

    auto* regional = folderRow(uilang::Text("Marevo (regional) map"), m_regionalEdit, 2046, 2048);
    // The two radios end up under different parent widgets, as `card` moves to the outer column,
    // so Qt's exclusivity among siblings can't link them; the button group does. Its ids 0 and 1
    // are the values of m_cardMode.
    m_modeGroup = new QButtonGroup(this);
    auto* card = Named(
        new QRadioButton(uilang::Text("Require Marevo SD card being present"), regional), 2000);
    auto* local = Named(new QRadioButton(uilang::Text("Use local copy:"), regional), 2001);
    m_modeGroup->addButton(card, 0);
    m_modeGroup->addButton(local, 1);
    // The cast holds because folderRow gave the group a QHBoxLayout; index 0 puts the radio to the
    // left of the edit.
    static_cast<QHBoxLayout*>(regional->layout())->insertWidget(0, local);
    auto* regionalColumn = new QVBoxLayout;
    regionalColumn->addWidget(card);
    regionalColumn->addWidget(regional);
    column->addLayout(regionalColumn);

    auto* display = new QGroupBox(uilang::Text("Display"), this);
    auto* displayForm = new QFormLayout(display);
    m_depthCombo = Named(new QComboBox(display), 2051);
    // Items 1 to 10 sit at indexes 0 to 9, and the index is what is stored: choosing "4" gives
    // m_depthColors 3.
    for (int i = 1; i <= 10; ++i) m_depthCombo->addItem(QString::number(i));
    displayForm->addRow(uilang::Text("Depth colors:"), m_depthCombo);
    m_landCheck =
        Named(new QCheckBox(uilang::Text("Use land color background tiles"), display), 2061);
    displayForm->addRow(m_landCheck);
    column->addWidget(display);

    auto* custom = new QGroupBox(uilang::Text("Custom map options"), this);
    auto* customForm = new QFormLayout(custom);
    m_spacingCombo = Named(new QComboBox(custom), 2065);
    // The item's position is the stored value, so "Fixed (2m/5ft)" is 2; reordering these items
    // would change the meaning of saved settings.
    m_spacingCombo->addItems({uilang::Text("Default, shallow water"),
                              uilang::Text("Fixed (1m/3ft)"), uilang::Text("Fixed (2m/5ft)"),
                              uilang::Text("Fixed (3m/10ft)")});
    customForm->addRow(uilang::Text("Contour spacing:"), m_spacingCombo);
    column->addWidget(custom);

    auto* img = Named(new QGroupBox(uilang::Text("IMG layers"), this), 2069);
    auto* imgColumn = new QVBoxLayout(img);
    m_lowColourCheck =
        Named(new QCheckBox(
                  uilang::Text("Adapt color encoding to units with too low color resolution"), img),
              2068);
    imgColumn->addWidget(m_lowColourCheck);
    column->addWidget(img);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so this connection reaches the override below, which saves the controls
    // first.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

// Sets the members alone; the controls follow at the next show or DoDataExchange(false).
void CBVPathSelector::SetValues(const chartlayer::PathSettings& v) {
    m_worldMapPath = v.worldMapPath;
    m_regionalPath = v.regionalPath;
    m_shoreExtZoom = v.shoreExtZoom;
    m_depthColors = v.depthColors;
    m_cardMode = v.cardMode;
    m_landTiles = v.landTiles;
    m_contourSpacing = v.contourSpacing;
    m_imgLowColour = v.imgLowColour;
}

chartlayer::PathSettings CBVPathSelector::Values() const {
    // The values are positional, so their order must match that of PathSettings. Edits not yet
    // exchanged are not included.
    return {m_worldMapPath, m_regionalPath, m_shoreExtZoom,   m_depthColors,
            m_cardMode,     m_landTiles,    m_contourSpacing, m_imgLowColour};
}

void CBVPathSelector::DoDataExchange(bool save) {
    if (save) {
        m_worldMapPath = m_worldEdit->text();
        m_regionalPath = m_regionalEdit->text();
        m_depthColors = m_depthCombo->currentIndex();
        // checkedId is -1 while no radio is checked, which is stored as card mode 0.
        m_cardMode = m_modeGroup->checkedId() < 0 ? 0 : m_modeGroup->checkedId();
        m_landTiles = m_landCheck->isChecked() ? 1 : 0;
        m_contourSpacing = m_spacingCombo->currentIndex();
        m_imgLowColour = m_lowColourCheck->isChecked() ? 1 : 0;
        return;
    }
    m_worldEdit->setText(m_worldMapPath);
    m_regionalEdit->setText(m_regionalPath);
    // An item is selected for m_depthColors 0 to 9, and likewise for m_contourSpacing 0 to 3.
    m_depthCombo->setCurrentIndex(m_depthColors);
    // A mode without a button yields null and leaves the radios as they are.
    if (QAbstractButton* mode = m_modeGroup->button(m_cardMode)) mode->setChecked(true);
    m_landCheck->setChecked(m_landTiles != 0);
    m_spacingCombo->setCurrentIndex(m_contourSpacing);
    m_lowColourCheck->setChecked(m_imgLowColour != 0);
}

void CBVPathSelector::OnBrowse(int button) {
    QLineEdit* edit = button == 2047 ? m_worldEdit : button == 2048 ? m_regionalEdit : nullptr;
    if (!edit) return;
    QString folder = edit->text();
    // The chooser runs inside Hold, and accept calls Keep, which ties what the chooser remembers
    // to OK.
    const bool chosen = m_remembered.Hold(
        [&] { return m_prompts.PickFolder(&folder, windowTitle(), edit->text()); });
    if (!chosen || folder.isEmpty()) return;
    // Inserting over a full selection replaces the text but keeps it undoable, whereas setText
    // would clear the undo history.
    edit->selectAll();
    edit->insert(folder);
}

void CBVPathSelector::accept() {
    // Must precede QDialog::accept, which ends the dialog and lets the caller read the members.
    DoDataExchange(true);
    m_remembered.Keep();
    QDialog::accept();
}

void CBVPathSelector::showEvent(QShowEvent* event) {
    DoDataExchange(false);
    QDialog::showEvent(event);
}

// --- Depth unit ------------------------------------------------------------------------------

CBVDptUnitSelector::CBVDptUnitSelector(QWidget* parent) : QDialog(parent) {
    setWindowTitle(uilang::Text("Select the depth unit to use on your Brevanta map"));
    auto* column = new QVBoxLayout(this);
    m_units = new QButtonGroup(this);
    auto* metres = Named(new QRadioButton(uilang::Text("Meters"), this), 2006);
    auto* feet = Named(new QRadioButton(uilang::Text("Feet"), this), 2012);
    // The group ids are the values of m_unit.
    m_units->addButton(metres, 0);
    m_units->addButton(feet, 1);
    column->addWidget(metres);
    column->addWidget(feet);
    auto* ok = Named(new QPushButton(uilang::Text("OK"), this), 1);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(ok);
}

void CBVDptUnitSelector::DoDataExchange(bool save) {
    if (save) {
        // With no radio checked the preset unit stays, unlike the card mode above, which falls
        // back to 0.
        if (m_units->checkedId() >= 0) m_unit = m_units->checkedId();
        return;
    }
    if (QAbstractButton* unit = m_units->button(m_unit)) unit->setChecked(true);
}

void CBVDptUnitSelector::accept() {
    DoDataExchange(true);
    QDialog::accept();
}

void CBVDptUnitSelector::showEvent(QShowEvent* event) {
    DoDataExchange(false);
    QDialog::showEvent(event);
}

void CBVDptUnitSelector::closeEvent(QCloseEvent* event) {
    // Saved first because the base handler rejects a visible dialog; the result is then Rejected,
    // yet m_unit holds the choice.
    DoDataExchange(true);
    QDialog::closeEvent(event);
}
