/*
 * Shows the automatic-save settings as a form and takes them back on OK. One Exchange routine
 * serves both directions: the DataExchange object knows whether it is filling the controls or
 * reading them, so the pairing of control and member is written down once. Browse buttons change
 * only the text in the edit fields, and the settings follow when accept runs the exchange in the
 * saving direction. What the choosers want to remember is held back in m_remembered until that
 * exchange has succeeded.
 */
#include "app/auto_save_dialog.h"

#include "app/auto_save.h"
#include "app/data_exchange.h"
#include "app/settings_dialog.h"
#include "platform/ui_text.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using settingsdialog::AddCheck;
using settingsdialog::AddEdit;

namespace {

//! An edit field with a Browse button beside it, as a labelled row of `form`.
QLineEdit* AddPathRow(QFormLayout* form, const QString& label, const QString& name,
                      QPushButton** browse) {
    // The edit and the button are created without a parent; they get one through the layouts once
    // the row is part of the dialog's form. The button's object name is derived from the field's,
    // so "ASDirectory" gives "BrowseASDirectory".
    auto* row = new QHBoxLayout;
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setMinimumWidth(320); // paths are long
    *browse = new QPushButton(uilang::Text("Browse..."));
    (*browse)->setObjectName(QStringLiteral("Browse") + name);
    row->addWidget(edit);
    row->addWidget(*browse);
    form->addRow(label, row);
    return edit;
}

} // namespace

AutoSaveDialog::AutoSaveDialog(CAutoSave& settings, platform::Prompts& prompts,
                               const QString& dataFolder, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_prompts(prompts), m_dataFolder(dataFolder) {
    setWindowTitle(uilang::Text("Automatic Save"));
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    outer->addLayout(form);

    m_autoSave = AddCheck(form, uilang::Text("'Auto Save' On"), QStringLiteral("AutoSave"));
    m_addIndexOnNew = AddCheck(form, uilang::Text("'Add Chart File Index on New' On"),
                               QStringLiteral("AutoAddDB"));
    m_filename = AddEdit(form, uilang::Text("Filename:"), QStringLiteral("ASFilename"));
    QPushButton* browseDirectory = nullptr;
    m_directory = AddPathRow(form, uilang::Text("Directory:"), QStringLiteral("ASDirectory"),
                             &browseDirectory);
    m_addNewFiles =
        AddCheck(form, uilang::Text("Add new files to above index"), QStringLiteral("AutoAddToDB"));
    QPushButton* browseIndex = nullptr;
    m_indexFile = AddPathRow(form, uilang::Text("Index file:"), QStringLiteral("AAddDBPathFile"),
                             &browseIndex);
    m_addImported = AddCheck(form, uilang::Text("Add imported files to above index"),
                             QStringLiteral("ImportAddToDB"));

    connect(browseDirectory, &QPushButton::clicked, this, [this] { OnBrowseDirectory(); });
    connect(browseIndex, &QPushButton::clicked, this, [this] { OnBrowseIndexFile(); });

    settingsdialog::AddOkCancel(this, outer);
    // Has to come after all controls are made, since Exchange hands over the member pointers,
    // which are null until then.
    DoDataExchange(false);
}

// A new setting needs one line here, besides its control and its entry in the settings table;
// loading and saving then both cover it.
void AutoSaveDialog::Exchange(DataExchange& dx, CAutoSave& s) {
    dx.Check(m_autoSave, s.m_autoSaveOn);
    dx.Check(m_addIndexOnNew, s.m_autoAddDB);
    dx.Text(m_filename, s.m_asFilename);
    dx.Text(m_directory, s.m_asDirectory);
    dx.Check(m_addNewFiles, s.m_autoAddToDB);
    dx.Text(m_indexFile, s.m_aAddDBPathFile);
    dx.Check(m_addImported, s.m_importAddToDB);
}

bool AutoSaveDialog::DoDataExchange(bool save) {
    DataExchange dx(save, m_prompts);
    if (save) {
        Exchange(dx, m_settings);
        return dx.Finish();
    }
    // The defaults are only shown; OK makes them the settings.
    CAutoSave shown = m_settings;
    // Works on a copy, so cancelling the dialog leaves empty settings empty. After OK the defaults
    // are read back from the controls like typed text.
    shown.FillEmptyFields(m_dataFolder);
    Exchange(dx, shown);
    return dx.Finish();
}

void AutoSaveDialog::OnBrowseDirectory() {
    QString directory = m_directory->text();
    // The chooser starts from the text now in the field, which may differ from the stored setting.
    // On cancel the field is not touched.
    if (m_remembered.Hold([&] { return CAutoSave::BrowseDirectory(m_prompts, &directory); }))
        m_directory->setText(directory);
}

void AutoSaveDialog::OnBrowseIndexFile() {
    QString indexFile = m_indexFile->text();
    if (m_remembered.Hold([&] { return CAutoSave::BrowseIndexFile(m_prompts, &indexFile); }))
        m_indexFile->setText(indexFile);
}

void AutoSaveDialog::accept() {
    if (!DoDataExchange(true)) return;
    // Comes after the exchange on purpose: when a field is refused the dialog stays open, and a
    // later Cancel must still be able to drop the remembered folders.
    m_remembered.Keep();
    QDialog::accept();
}
