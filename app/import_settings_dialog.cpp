/*
 * Builds the import settings dialog and moves values between its controls and a CImportSettings.
 * The constructor creates the controls and then fills them; accept() copies them back and closes
 * the dialog only if that succeeds. Both directions run through DoDataExchange, so a new setting
 * needs a control in the constructor and one line there.
 */
#include "app/import_settings_dialog.h"

#include "app/data_exchange.h"
#include "app/import_settings.h"
#include "app/settings_dialog.h"
#include "platform/ui_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

using settingsdialog::AddCheck;
using settingsdialog::AddCombo;
using settingsdialog::Items;

ImportSettingsDialog::ImportSettingsDialog(CImportSettings& settings, platform::Prompts& prompts,
                                           QWidget* parent)
    : QDialog(parent), m_settings(settings), m_prompts(prompts) {
    setWindowTitle(uilang::Text("Import Settings"));
    auto* outer = new QVBoxLayout(this);

    auto* general = new QFormLayout;
    outer->addLayout(general);
    m_son83 =
        AddCheck(general, uilang::Text("Allow import of non 200kHz data (eg 83kHz - B000.SON)"),
                 QStringLiteral("SON83"));
    // Kept as a member because DoDataExchange shows or hides it. Adding it to the form layout
    // hands its ownership to the dialog.
    m_note = new QLabel(uilang::Text("Note: 200kHz must be used for bottom hardness"));
    m_note->setObjectName(QStringLiteral("Note200kHz"));
    general->addRow(m_note);
    m_addToIndex = AddCheck(
        general, uilang::Text("Add imported files to the CFI selected in the AutoSave settings"),
        QStringLiteral("ImportAddToDB"));
    m_askTide = AddCheck(general, uilang::Text("Ask for tide correction when importing data"),
                         QStringLiteral("TideCorrectionImport"));
    m_trackSmoothing =
        AddCheck(general, uilang::Text("Apply track smoothing"), QStringLiteral("TMPTRACKS"));
    m_askCorrection = AddCheck(general, uilang::Text("Ask for X/Y/Z/Tilt/Latency correction"),
                               QStringLiteral("IMPXYTL"));

    auto* nmeaGroup = new QGroupBox(QStringLiteral("NMEA .log")); // notr
    auto* nmea = new QFormLayout(nmeaGroup);
    nmea->addRow(new QLabel(uilang::Text("Sentences to extract:")));
    // The setting holds a position in the sentence list, not the sentence itself: index 1 means
    // "GPRMC" here. Reordering the list would change the meaning of values already stored.
    m_gpsSentence = AddCombo(nmea, uilang::Text("GPS:"), QStringLiteral("NMEAImpPos"),
                             Items(CImportSettings::kGpsSentenceItems));
    m_sounderSentence = AddCombo(nmea, uilang::Text("Sounder:"), QStringLiteral("NMEAImpSounder"),
                                 Items(CImportSettings::kSounderSentenceItems));
    outer->addWidget(nmeaGroup);

    auto* stGroup = new QGroupBox(QStringLiteral("Selvang .st")); // notr
    auto* st = new QFormLayout(stGroup);
    m_showTrack = AddCheck(st, uilang::Text("Display track content before proceeding"),
                           QStringLiteral("IMPQVST"));
    outer->addWidget(stGroup);

    settingsdialog::AddOkCancel(this, outer);
    // The OK and Cancel row has to be the last item by now, as it is the part left out of the
    // scrolled area.
    settingsdialog::ScrollAllButLast(outer); // scrolled on a small screen
    // Must come after all controls exist, since the exchange uses each of them.
    DoDataExchange(false);
}

// The flag sets the direction for all the lines below, so each control is paired with its member
// just once.
bool ImportSettingsDialog::DoDataExchange(bool save) {
    CImportSettings& s = m_settings;
    // The note is display only: its flag is read when loading and is not written back.
    if (!save) m_note->setVisible(s.m_showNote != 0);
    DataExchange dx(save, m_prompts);
    dx.Check(m_son83, s.m_son83);
    dx.ComboIndex(m_gpsSentence, s.m_nmeaImpPos);
    dx.ComboIndex(m_sounderSentence, s.m_nmeaImpSounder);
    dx.Check(m_addToIndex, s.m_importAddToDB);
    dx.Check(m_askTide, s.m_tideCorrectionImport);
    dx.Check(m_trackSmoothing, s.m_tmpTracks);
    dx.Check(m_askCorrection, s.m_impXYTL);
    dx.Check(m_showTrack, s.m_impQVST);
    // The result tells accept() whether the dialog may close.
    return dx.Finish();
}

void ImportSettingsDialog::accept() {
    // When the exchange returns false the base accept() is skipped, so the dialog stays open for
    // the user to correct the input.
    if (DoDataExchange(true)) QDialog::accept();
}
