/*
 * Asks for the two GPX options of the contour export and remembers them. AskGpxOptions carries the
 * values from the profile through the dialog's members and back, while Exchange ties those members
 * to the check boxes.
 */
#include "export/lowrance_opt_dialog.h"

#include "app/data_exchange.h"
#include "platform/profile.h"
#include "platform/ui_text.h"
#include "view/view_services.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace {

// These two strings serve both as profile keys and as object names of the boxes, so a change to
// one affects stored settings and widget lookup alike.
const QString kLabelsKey = QString::fromLatin1(contourexport::kGpxLabelsKey);
const QString kSeparateKey = QString::fromLatin1(contourexport::kGpxSeparateKey);

// Returns the box so that the caller can keep it for Exchange.
QCheckBox* AddBox(QVBoxLayout* column, const QString& text, const QString& name) {
    auto* box = new QCheckBox(text);
    box->setObjectName(name);
    column->addWidget(box);
    return box;
}

} // namespace

CLowranceOpt::CLowranceOpt(platform::Prompts& prompts, QWidget* parent)
    : OptionsQuestionDialog(prompts, parent) {
    setWindowTitle(uilang::Text("GPX options"));
    m_labelsBox = AddBox(Column(), uilang::Text("Include depth labels as waypoints"), kLabelsKey);
    m_separateBox =
        AddBox(Column(), uilang::Text("Save contours as separate trails"), kSeparateKey);
}

void CLowranceOpt::Exchange(DataExchange& dx) {
    dx.Check(m_labelsBox, m_labels);
    dx.Check(m_separateBox, m_separate);
}

std::optional<contourexport::GpxOptions> CLowranceOpt::AskGpxOptions(ViewServices& services) {
    platform::Profile& profile = services.GetProfile();
    const QString section = QString::fromLatin1(platform::kProgramSection);
    CLowranceOpt dialog(services.GetPrompts());
    dialog.m_labels = profile.GetProfileInt(section, kLabelsKey, 0);
    dialog.m_separate = profile.GetProfileInt(section, kSeparateKey, 0);
    // A cancel leaves before the writes, so the stored options stay.
    if (services.RunDialog(dialog) != QDialog::Accepted) return std::nullopt;
    profile.WriteProfileInt(section, kLabelsKey, dialog.m_labels);
    profile.WriteProfileInt(section, kSeparateKey, dialog.m_separate);
    // Just the value 1 turns an option on in the result.
    return contourexport::GpxOptions{dialog.m_labels == 1, dialog.m_separate == 1};
}
