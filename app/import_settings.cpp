/*
 * Binds the stored import settings to their keys and defaults.
 */
#include "app/import_settings.h"

const settings::Table<CImportSettings>& CImportSettings::Table() {
    using namespace settings;
    // Built on the first call and shared afterwards. Members without a row here, such as
    // m_showNote, are not covered by this table.
    static const settings::Table<CImportSettings> table{
        Flag("SON83", &CImportSettings::m_son83, 0),
        Integer("NMEAImpPos", &CImportSettings::m_nmeaImpPos, 0),
        Integer("NMEAImpSounder", &CImportSettings::m_nmeaImpSounder, 0),
        Flag("TMPTRACKS", &CImportSettings::m_tmpTracks, 0),
        Flag("IMPXYTL", &CImportSettings::m_impXYTL, 0),
        Flag("IMPQVST", &CImportSettings::m_impQVST, 0),
    };
    return table;
}
