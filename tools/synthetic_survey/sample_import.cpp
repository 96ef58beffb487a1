/*
 * Runs one unattended import with objects that exist for this call alone: scripted prompts supply
 * the files and collect the messages, and the settings, index, clock and busy flag go to the
 * converter in one bundle.
 */
#include "sample_import.h"

#include "acquire/abs_time.h"
#include "acquire/import_convert.h"
#include "app/auto_save.h"
#include "app/btype.h"
#include "app/chart_index.h"
#include "app/gen_set.h"
#include "app/import_settings.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/prompts.h"

#include <atomic>

namespace synthetic {

void ImportWithDefaults(const QStringList& paths, int filterIndex, const QString& profilePath,
                        QStringList* messages) {
    SilentConvertUi ui;
    // Nobody is there to pick files, so the queue has to be filled before the import starts.
    ui.m_prompts.QueueFiles(paths, filterIndex);
    platform::Profile profile(profilePath);
    CImportSettings importSettings;
    CAutoSave autoSave;
    CGenSet genSet;
    CBType bottomType;
    bottomType.ExchangeProfile(profile, true); // the defaults of an empty profile
    CDataBase index;
    index.SetPrompts(&ui.m_prompts);
    platform::ManualClock clock;
    // A fixed moment, one hour before the sample recording's start time, keeps the machine's own
    // time out of the import.
    clock.SetNow(1686816000);
    std::atomic<int> busy{0};
    const import::ConvertInputs in{.importSettings = importSettings,
                                   .autoSave = autoSave,
                                   .genSet = genSet,
                                   .bottomType = bottomType,
                                   .chartIndex = index,
                                   .profile = profile,
                                   .clock = clock,
                                   .busyFlag = busy};
    import::RunImportConvert(in, ui);
    // Texts are appended, so entries already in the caller's list stay.
    if (messages)
        for (const auto& m : ui.m_prompts.Messages()) messages->append(m.text);
}

} // namespace synthetic
