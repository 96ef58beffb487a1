/*
 * Asks for the two drawing options of the base-map export and remembers them in the profile.
 * AskMapOptions loads the stored values into the members, runs the dialog, and on acceptance
 * stores and returns them; Exchange ties the members to the radio group and the check box.
 */
#include "export/lcm_mp_base_dialog.h"

#include "app/data_exchange.h"
#include "platform/profile.h"
#include "platform/ui_text.h"
#include "view/view_services.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QVBoxLayout>

CLcmMpBase::CLcmMpBase(platform::Prompts& prompts, QWidget* parent)
    : OptionsQuestionDialog(prompts, parent) {
    setWindowTitle(QStringLiteral(".lcm/.mp Options")); // notr
    m_styleGroup = new QButtonGroup(this);
    m_styleGroup->setObjectName(QString::fromLatin1(basemap::kStyleKey));
    // The macro just marks the texts for translation; uilang::Text looks them up when the buttons
    // are made.
    const char* styles[] = {
        QT_TRANSLATE_NOOP("uilang", "Lines only"),
        QT_TRANSLATE_NOOP("uilang", "Blue lake outline (outer shorelines must be looped!)")};
    for (int id = 0; id < 2; ++id) {
        auto* button = new QRadioButton(uilang::Text(styles[id]));
        // The profile key followed by the id names the button, so the two names end in 0 and 1.
        button->setObjectName(
            QStringLiteral("%1%2").arg(QLatin1String(basemap::kStyleKey)).arg(id));
        // The id is the value that lands in m_style and in the profile, so it must keep its
        // meaning.
        m_styleGroup->addButton(button, id);
        Column()->addWidget(button);
    }
    m_mergeBox = new QCheckBox(uilang::Text("Merge inner polygons"));
    m_mergeBox->setObjectName(QString::fromLatin1(basemap::kMergeKey));
    Column()->addWidget(m_mergeBox);
}

void CLcmMpBase::Exchange(DataExchange& dx) {
    dx.Radio(m_styleGroup, m_style);
    dx.Check(m_mergeBox, m_merge);
}

std::optional<basemap::MapOptions> CLcmMpBase::AskMapOptions(ViewServices& services) {
    platform::Profile& profile = services.GetProfile();
    const QString section = QString::fromLatin1(platform::kProgramSection);
    const QString styleKey = QString::fromLatin1(basemap::kStyleKey);
    const QString mergeKey = QString::fromLatin1(basemap::kMergeKey);
    CLcmMpBase dialog(services.GetPrompts());
    dialog.m_style = profile.GetProfileInt(section, styleKey, 0);
    // Just a stored 1 ticks the box; a 2, say, opens it unticked.
    dialog.m_merge = profile.GetProfileInt(section, mergeKey, 0) == 1 ? 1 : 0;
    if (services.RunDialog(dialog) != QDialog::Accepted) return std::nullopt;
    profile.WriteProfileInt(section, styleKey, dialog.m_style);
    profile.WriteProfileInt(section, mergeKey, dialog.m_merge != 0 ? 1 : 0);
    return basemap::MapOptions{dialog.m_style, dialog.m_merge != 0 ? 1 : 0};
}
