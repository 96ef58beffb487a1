/*
 * Lays out the bottom-type settings in groups and moves them between a CBType and the controls.
 * DoDataExchange lists each control with its member once and runs in either direction, first from
 * the constructor to fill the form and then from accept to read it. The limits come from the
 * settings table, so the dialog and the stored values share one set of ranges. Alpha takes part in
 * the exchange although its field is hidden.
 */
#include "app/btype_dialog.h"

#include "app/btype.h"
#include "app/data_exchange.h"
#include "app/settings_dialog.h"
#include "platform/ui_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

using settingsdialog::AddCheck;
using settingsdialog::AddCombo;
using settingsdialog::AddEdit;
using settingsdialog::AddGroup;
using settingsdialog::Items;

BTypeDialog::BTypeDialog(CBType& settings, platform::Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_prompts(prompts) {
    setWindowTitle(uilang::Text("Bottom type settings"));
    auto* outer = new QVBoxLayout(this);

    QFormLayout* analysis = AddGroup(outer, uilang::Text("Selvang .dat/.son analysis"));
    m_saltWater = AddCheck(analysis, uilang::Text("Saltwater"), QStringLiteral("BTSaltWaterQV"));
    m_gain = AddEdit(analysis, uilang::Text("Gain:"), QStringLiteral("BTGlobalGainQV"));
    m_alpha = AddEdit(analysis, uilang::Text("Alpha:"), QStringLiteral("BT2DAlpha"));
    // Alpha is kept and checked but not offered to the user.
    m_alpha->setVisible(false);
    // Hiding the field does not hide its row label, so the label is looked up and hidden
    // separately.
    if (QWidget* label = analysis->labelForField(m_alpha)) label->setVisible(false);

    auto* displayGroup = new QGroupBox(uilang::Text("Display"));
    auto* display = new QVBoxLayout(displayGroup);
    outer->addWidget(displayGroup);

    QFormLayout* hardness = AddGroup(display, uilang::Text("Bottom hardness"));
    // The position in the list is the stored value: 0 is "Original", 1 "Palette 1", 4 "Green".
    // Inserting or reordering items would change the meaning of settings already saved; the
    // vegetation list works the same way.
    m_colorMap = AddCombo(hardness, uilang::Text("Display colors:"), QStringLiteral("BTColorMap"),
                          Items(CBType::kHardnessColorItems));
    m_maxRangeH = AddEdit(hardness, uilang::Text("Max:"), QStringLiteral("BTMaxRangeH"));
    m_minRangeH = AddEdit(hardness, uilang::Text("Min:"), QStringLiteral("BTMinRangeH"));

    QFormLayout* vegetation = AddGroup(display, uilang::Text("Vegetation"));
    m_colorMapW = AddCombo(vegetation, uilang::Text("Display colors:"),
                           QStringLiteral("BTColorMapW"), Items(CBType::kVegetationColorItems));
    m_maxRangeW = AddEdit(vegetation, uilang::Text("Max:"), QStringLiteral("BTMaxRangeW"));
    m_minRangeW = AddEdit(vegetation, uilang::Text("Min:"), QStringLiteral("BTMinRangeW"));

    QFormLayout* layered = AddGroup(display, uilang::Text("2D color display"));
    m_layering = AddCheck(layered, uilang::Text("Layering"), QStringLiteral("BT2DLayering"));
    m_hideBelowMin = AddCheck(layered, uilang::Text("Hide below 'Min' on layered view"),
                              QStringLiteral("BTHideBelowMin"));

    settingsdialog::AddOkCancel(this, outer);
    // Follows AddOkCancel so that the buttons are the last item and stay outside the scrolled
    // part.
    settingsdialog::ScrollAllButLast(outer); // scrolled on a low screen
    DoDataExchange(false);
}

bool BTypeDialog::DoDataExchange(bool save) {
    CBType& s = m_settings;
    DataExchange dx(save, m_prompts);
    dx.ComboIndex(m_colorMap, s.m_btColorMap);
    dx.ComboIndex(m_colorMapW, s.m_btColorMapW);
    const settings::Table<CBType>& table = CBType::Table();
    // The range is looked up by key, so the string must match the table's entry exactly.
    dx.Text(m_maxRangeH, s.m_btMaxRangeH, table.RangeOf("BTMaxRangeH"));
    dx.Text(m_minRangeH, s.m_btMinRangeH, table.RangeOf("BTMinRangeH"));
    dx.Text(m_maxRangeW, s.m_btMaxRangeW);
    dx.Text(m_minRangeW, s.m_btMinRangeW);
    dx.Check(m_layering, s.m_bt2DLayering);
    // The user cannot see alpha to correct it, so a stored value outside the range is shown
    // within it rather than refusing every OK.
    const settings::Range alpha = table.RangeOf("BT2DAlpha");
    // A stored 0.05 is shown as 0.1 and a stored 1.5 as 1. The setting itself changes only on OK,
    // which reads the shown value back.
    double shownAlpha = std::clamp(s.m_bt2DAlpha, alpha.min, alpha.max);
    // Both branches are plain double variables, so the expression refers to the chosen one and not
    // to a copy. When saving, the value read from the field therefore lands in the settings;
    // making shownAlpha const would break this.
    dx.Text(m_alpha, save ? s.m_bt2DAlpha : shownAlpha, alpha);
    dx.Check(m_saltWater, s.m_btSaltWater);
    dx.Text(m_gain, s.m_btGlobalGain, table.RangeOf("BTGlobalGainQV"));
    dx.Check(m_hideBelowMin, s.m_btHideBelowMin);
    return dx.Finish();
}

void BTypeDialog::accept() {
    // A refused field leaves the dialog open, so the user can correct it.
    if (DoDataExchange(true)) QDialog::accept();
}
