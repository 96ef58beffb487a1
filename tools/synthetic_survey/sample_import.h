// Runs Import/Convert over files with the program's default settings and no one to answer:
// the way the bundled sample chart is made and checked.
#pragma once

#include "acquire/import_convert.h"
#include "platform/prompts.h"

#include <QString>
#include <QStringList>

namespace synthetic {

//! Import/Convert's questions with no one to answer: no dialog, start times confirmed, messages
//! to scripted prompts.
class SilentConvertUi : public import::ConvertUi {
public:
    platform::Prompts& Prompts() override { return m_prompts; }
    void Repaint() override {}
    void SetStatusText(const QString&) override {}
    void SetProgress(int) override {}
    bool AskDataType(int*, int*) override { return true; }
    bool AskTide(CTideCorr&) override { return true; }
    bool ConfirmStartTime(CAbsTime&) override { return true; }

    platform::ScriptedPrompts m_prompts;
};

//! Imports `paths` as if chosen with filter `filterIndex` (1 = recordings) and default settings;
//! the messages shown go to `messages`. The profile lives in `profilePath` (a scratch file).
void ImportWithDefaults(const QStringList& paths, int filterIndex, const QString& profilePath,
                        QStringList* messages = nullptr);

} // namespace synthetic
