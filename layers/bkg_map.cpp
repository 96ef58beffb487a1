#include "layers/bkg_map.h"

#include "platform/settings_table.h"

namespace {

const settings::Table<CBkgMap>& StoredSettings() {
    using namespace settings;
    using B = CBkgMap;
    static const settings::Table<CBkgMap> table{
        Integer("BkgSourceMV", &B::m_source, 0),
        Integer("GEMapType", &B::m_geMapType, 3),
        Integer("GEZoom", &B::m_geZoom, 3),
        Integer("ENImgType", &B::m_enImgType, 0),
        Integer("CustMapDef", &B::m_custMapDef, 0),
        Integer("BSBDef", &B::m_bsbDef, 0),
        Flag("BSBLoadAll", &B::m_bsbLoadAll, 0),
        Text("CustMapPathFile", &B::m_custMapPathFile),
        Text("BSBPathFile", &B::m_bsbPathFile),
        Integer("GEImgType", &B::m_geImgType, 0),
        Flag("AntiAlias", &B::m_antiAlias, 1),
        Integer("ENMaxZoom", &B::m_enMaxZoom, 3),
        Integer("ENMapTypeV2", &B::m_enMapTypeV2, 1),
        Integer("SonarPaneMM", &B::m_sonarPaneMM, 0),
    };
    return table;
}

//! Read on loading only.
const settings::Table<CBkgMap>& LoadOnlySettings() {
    static const settings::Table<CBkgMap> table{
        settings::Integer("ENZoom", &CBkgMap::m_enZoom, 2),
    };
    return table;
}

} // namespace

void CBkgMap::LoadSaveSettings(platform::Profile& profile, bool load) {
    if (!load) {
        StoredSettings().Save(*this, profile);
        return;
    }
    StoredSettings().Load(*this, profile);
    LoadOnlySettings().Load(*this, profile);
    if (m_enMapTypeV2 > 5) m_enMapTypeV2 = 0;
}
