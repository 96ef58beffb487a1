/*
 * Edits the caller's CEditDepthDlg in place: the constructor shows its values, each change of the
 * depth text is read straight back, and OK runs the checked exchange. Nothing restores the values
 * on Cancel, so by then they may already hold a typed depth.
 */
#include "app/edit_depth_dialog.h"

#include "app/data_exchange.h"
#include "app/edit_depth_data.h"
#include "app/settings_dialog.h"
#include "platform/number_fields.h"
#include "platform/ui_text.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

EditDepthDialog::EditDepthDialog(CEditDepthDlg& depth, platform::Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_values(depth), m_prompts(prompts) {
    setWindowTitle(uilang::Text("Input depth"));
    auto* outer = new QVBoxLayout(this);

    auto* row = new QHBoxLayout;
    outer->addLayout(row);
    auto* depthLabel = new QLabel(uilang::Text("Depth:"));
    row->addWidget(depthLabel);
    m_depth = new QLineEdit;
    m_depth->setObjectName(QStringLiteral("Depth"));
    depthLabel->setBuddy(m_depth); // names the field in its message
    row->addWidget(m_depth);
    m_unitLabel = new QLabel(QStringLiteral("[m]")); // notr
    m_unitLabel->setObjectName(QStringLiteral("UnitLabel"));
    row->addWidget(m_unitLabel);

    m_applyToAll = new QCheckBox(uilang::Text("Apply to all"));
    m_applyToAll->setObjectName(QStringLiteral("ApplyToAll"));
    outer->addWidget(m_applyToAll);

    auto* note = new QLabel(
        uilang::Text("Shore line data: a depth of -1 marks a point that the map calculation "
                     "does not use."));
    note->setWordWrap(true);
    outer->addWidget(note);

    settingsdialog::AddOkCancel(this, outer);
    DoDataExchange(false);
    // Connected only after the fields are filled: otherwise setting the depth text would run
    // ReadQuietly while the box is still unchecked and overwrite the caller's m_applyToAll with 0
    // before it is shown.
    connect(m_depth, &QLineEdit::textChanged, this, [this] { OnDepthChanged(); });
}

bool EditDepthDialog::DoDataExchange(bool save) {
    if (!save && !m_values.m_unitLabel.isEmpty()) m_unitLabel->setText(m_values.m_unitLabel);
    DataExchange dx(save, m_prompts);
    dx.Text(m_depth, m_values.m_depth);
    // The depth shown as the caller wrote it (cut to hundredths), remembered with its value.
    if (!save && !m_values.m_depthText.isEmpty())
        uilang::ShowNumber(m_depth, m_values.m_depth, m_values.m_depthText);
    dx.Check(m_applyToAll, m_values.m_applyToAll);
    return dx.Finish();
}

// With m_decimalPoint set, "3,5" is rewritten as "3.5"; the nested call reads 3.5 into m_values,
// so the outer one returns without reading.
void EditDepthDialog::OnDepthChanged() {
    QString text = m_depth->text();
    if (m_values.m_decimalPoint && CEditDepthDlg::CommaToPoint(&text)) {
        // Setting the text comes back here with no comma left.
        m_depth->setText(text);
        m_depth->setFocus();
        m_depth->setCursorPosition(static_cast<int>(text.size()));
        return;
    }
    ReadQuietly();
}

// A half-typed number such as "-" leaves the last depth that could be read. Toggling the box alone
// does not come here; accept picks it up.
void EditDepthDialog::ReadQuietly() {
    double depth = 0.0;
    if (uilang::ReadNumber(m_depth, &depth)) m_values.m_depth = depth;
    m_values.m_applyToAll = m_applyToAll->isChecked() ? 1 : 0;
}

void EditDepthDialog::accept() {
    if (DoDataExchange(true)) QDialog::accept();
}
