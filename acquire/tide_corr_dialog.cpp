/*
 * Builds the form in the constructor, fills it from the CTideCorr it was given, and on closing
 * writes the controls back and lets that object do its closing work. The controls hold the user's
 * entries until CloseWork has passed them, except that typing in the tide file field is handed on
 * at once. CTideCorr does the loading and browsing, after which just the affected controls are
 * refreshed. Whether the form is for viewing or for import is settled once, at construction, and
 * decides both what is hidden and how reject() behaves.
 */
#include "acquire/tide_corr_dialog.h"

#include "acquire/tide_corr.h"
#include "app/data_exchange.h"
#include "platform/number_fields.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

QPushButton* MakeButton(const QString& text, const QString& name) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setAutoDefault(false); // Enter closes the dialog, it never presses a button
    return button;
}

QLabel* MakeUnit(const QString& name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    return label;
}

QLineEdit* MakeEdit(const QString& name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    return edit;
}

} // namespace

// Both forms create every control and hide what they don't need, so Exchange and CloseWork can use
// the pointers without null checks.
TideCorrDialog::TideCorrDialog(CTideCorr& tide, platform::Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_tide(tide), m_prompts(prompts) {
    const bool viewForm = tide.m_showCurrentLevel != 0;
    m_importForm = !viewForm;
    setWindowTitle(viewForm ? uilang::Text("Tide/water level correction")
                            : uilang::Text("Import tide/water level correction"));
    // Installing the layout on the dialog makes the dialog the parent of each widget added to it,
    // so the parentless widgets made here and by the helpers are deleted with it.
    auto* grid = new QGridLayout(this);

    m_mode = new QButtonGroup(this);
    const QString modeTexts[] = {uilang::Text("No correction"),
                                 uilang::Text("Fixed correction (TC1)"),
                                 uilang::Text("Variable correction (TC2)")};
    QRadioButton* modeButtons[3] = {};
    for (int i = 0; i < 3; ++i) {
        modeButtons[i] = new QRadioButton(modeTexts[i]);
        modeButtons[i]->setObjectName(QStringLiteral("TideCorrMode%1").arg(i));
        // The button ids 0, 1 and 2 are the mode numbers that CloseWork compares with checkedId(),
        // so the order of modeTexts must not change alone.
        m_mode->addButton(modeButtons[i], i);
        // The buttons go to rows 0, 1 and 3; row 2 is left for the value of the fixed correction,
        // below its own button.
        grid->addWidget(modeButtons[i], i == 0 ? 0 : (i == 1 ? 1 : 3), 0, 1, 4);
    }

    auto* correctionLabel = new QLabel(uilang::Text("Correction:"));
    m_fixedText = MakeEdit(QStringLiteral("TideCorrection1"));
    m_fixedUnit = MakeUnit(QStringLiteral("FixedUnit"));
    correctionLabel->setBuddy(m_fixedText);
    grid->addWidget(correctionLabel, 2, 1);
    grid->addWidget(m_fixedText, 2, 2);
    grid->addWidget(m_fixedUnit, 2, 3);

    auto* tideFileLabel = new QLabel(uilang::Text("Tide data: "));
    m_tideFile = MakeEdit(QStringLiteral("TideDataFilePath"));
    m_tideFile->setMinimumWidth(280);
    auto* browse = MakeButton(uilang::Text("Browse..."), QStringLiteral("Browse"));
    grid->addWidget(tideFileLabel, 4, 1);
    grid->addWidget(m_tideFile, 4, 2);
    grid->addWidget(browse, 4, 3);

    m_loadData = MakeButton(uilang::Text("Load data"), QStringLiteral("LoadData"));
    m_levelText = MakeEdit(QStringLiteral("LevelText"));
    m_levelText->setReadOnly(true);
    m_levelUnit = MakeUnit(QStringLiteral("LevelUnit"));
    grid->addWidget(m_loadData, 5, 1);
    grid->addWidget(m_levelText, 5, 2);
    grid->addWidget(m_levelUnit, 5, 3);

    m_loadOnStart = new QCheckBox(uilang::Text("Automatically load data on start"));
    m_loadOnStart->setObjectName(QStringLiteral("LoadTideDataOnStart"));
    grid->addWidget(m_loadOnStart, 6, 1, 1, 3);

    m_useOffset = new QCheckBox(uilang::Text("Use offset:"));
    m_useOffset->setObjectName(QStringLiteral("UseTC2Offset"));
    m_offsetText = MakeEdit(QStringLiteral("TideCorrection2Offset"));
    m_offsetUnit = MakeUnit(QStringLiteral("OffsetUnit"));
    grid->addWidget(m_useOffset, 7, 1);
    grid->addWidget(m_offsetText, 7, 2);
    grid->addWidget(m_offsetUnit, 7, 3);

    m_showOnStart = new QCheckBox(uilang::Text("Display this dialog when I start Marevo"));
    m_showOnStart->setObjectName(QStringLiteral("TideCorrectionRequest"));
    grid->addWidget(m_showOnStart, 8, 0, 1, 4);
    m_askAtImport = new QCheckBox(uilang::Text("Ask for tide correction when importing data"));
    m_askAtImport->setObjectName(QStringLiteral("TideCorrectionImport"));
    grid->addWidget(m_askAtImport, 9, 0, 1, 4);

    // Without buttons, the keys are said below the controls.
    auto* hint = new QLabel(viewForm ? KeyHint() : ImportKeyHint());
    hint->setObjectName(QStringLiteral("KeyHint"));
    hint->setEnabled(false); // greyed: a hint, not a control
    grid->addWidget(hint, 10, 0, 1, 4);

    // Hidden controls still take part in the exchange, so their values pass through unchanged.
    // Without m_fileOption the third mode goes too, leaving modes 0 and 1 to choose from.
    if (!viewForm) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_loadData, m_levelText, m_levelUnit,
                                                          m_showOnStart, m_askAtImport})
            w->hide();
        if (!tide.m_fileOption)
            for (QWidget* w : std::initializer_list<QWidget*>{
                     modeButtons[2], tideFileLabel, m_tideFile, browse, m_loadOnStart, m_useOffset,
                     m_offsetText, m_offsetUnit})
                w->hide();
    }

    connect(m_loadData, &QPushButton::clicked, this, [this] { OnLoadData(); });
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    // textEdited is sent for the user's typing but not for setText(), so filling the field from
    // DoDataExchange or OnBrowse does not call back into the object.
    connect(m_tideFile, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_tide.OnTideFileChanged(text); });

    // Must come before the exchange, which copies the object's texts and units as they stand at
    // that moment.
    m_tide.InitDialogTexts();
    DoDataExchange(false);
}

QString TideCorrDialog::KeyHint() {
    return uilang::Text("Enter or Esc closes this window and keeps its settings.");
}

QString TideCorrDialog::ImportKeyHint() {
    return uilang::Text("Enter goes on with the import; Esc ends it with nothing written.");
}

// One list serves both directions, which the DataExchange was given when it was made; a new field
// therefore needs a single line here to be both shown and taken back.
void TideCorrDialog::Exchange(DataExchange& dx) {
    dx.Radio(m_mode, m_tide.m_mode);
    dx.Check(m_showOnStart, m_tide.m_correctionRequest);
    dx.Text(m_fixedText, m_tide.m_fixedText);
    dx.Text(m_levelText, m_tide.m_levelText);
    dx.Check(m_loadOnStart, m_tide.m_loadOnStart);
    dx.Text(m_tideFile, m_tide.m_dataFilePath);
    dx.Text(m_offsetText, m_tide.m_offsetText);
    dx.Check(m_useOffset, m_tide.m_useTC2Offset);
    dx.Check(m_askAtImport, m_tide.m_correctionImport);
}

// The units are labels the user can't edit, so they are copied towards the dialog and never back.
bool TideCorrDialog::DoDataExchange(bool save) {
    DataExchange dx(save, m_prompts);
    Exchange(dx);
    if (!save) {
        m_fixedUnit->setText(m_tide.m_fixedUnit);
        m_levelUnit->setText(m_tide.m_levelUnit);
        m_offsetUnit->setText(m_tide.m_offsetUnit);
    }
    return dx.Finish();
}

// Checks first and writes afterwards, so a refused number leaves the object as it was before the
// attempt to close.
bool TideCorrDialog::CloseWork() {
    // The field the chosen mode takes must hold a number; else the dialog says which and stays
    // open with nothing taken.
    const int mode = m_mode->checkedId();
    // Mode 0, or no button checked, gives no field to test and passes straight on.
    QLineEdit* field = mode == 1 ? m_fixedText : mode == 2 ? m_offsetText : nullptr;
    // Receives the parsed value for the check alone; what the object takes is the text, through
    // the exchange.
    double metres = 0.0;
    if (field && !CTideCorr::ReadValue(field->text(), true, &metres)) {
        // The offset's caption is its check box, not a label. The mnemonic mark and the final
        // colon are dropped for the message: "Use offset:" is named as "Use offset".
        QString name = mode == 1 ? dataexchange::FieldLabel(field) : m_useOffset->text();
        name.remove(QLatin1Char('&'));
        if (name.endsWith(QLatin1Char(':'))) name.chop(1);
        m_prompts.MessageBox(uilang::NotANumberMessage(name), QStringLiteral("Marevo"), // notr
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        field->setFocus();
        field->selectAll();
        return false;
    }
    // The fields have to be in the object before OnClose runs, or it would work on the values from
    // before the edit.
    DoDataExchange(true);
    m_tide.OnClose();
    return true;
}

void TideCorrDialog::accept() {
    if (CloseWork()) QDialog::accept();
}

// In the import form the first test is enough, so CloseWork is not run and a bad number can't hold
// the dialog open. The close box arrives here too, as QDialog's close event calls reject().
void TideCorrDialog::reject() {
    if (m_importForm || CloseWork()) QDialog::reject();
}

void TideCorrDialog::keyPressEvent(QKeyEvent* event) {
    // Handled here because QDialog would look for a default button to press, and this dialog sets
    // none.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event); // Escape rejects
}

void TideCorrDialog::OnLoadData() {
    if (!m_tide.OnLoadData()) return;
    // Refreshes the level alone; a full exchange would overwrite entries the user has made but not
    // yet closed with.
    m_levelText->setText(m_tide.m_levelText);
    m_levelUnit->setText(m_tide.m_levelUnit);
}

void TideCorrDialog::OnBrowse() {
    if (m_tide.OnBrowse()) m_tideFile->setText(m_tide.m_dataFilePath);
}
