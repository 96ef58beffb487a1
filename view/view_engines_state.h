// Member engines and settings dialogs of the chart view. They live as long as the view.
//
// Threads: written on the user-interface thread; the engines' own threads touch only their
// engine's atomics (link flags, side-scan run and replay flags). m_viewLock guards none of it.
#pragma once

#include "acquire/enet_link.h"
#include "acquire/nmea_com_set.h"
#include "acquire/shift_data.h"
#include "acquire/tide_corr.h"
#include "acquire/water_temp.h"
#include "app/auto_save.h"
#include "app/btype.h"
#include "app/chart_index.h"
#include "app/gen_set.h"
#include "app/import_settings.h"
#include "layers/record_list.h"
#include "sonar/side_scan.h"

struct ViewEngines {
    CEnetLink m_enetLink;             //!< Ethernet sounder link
    CBType m_bottomType;              //!< bottom-type settings, shown layer, bottom colour scales
    CSideScan m_sideScan;             //!< side-scan mosaic engine and its settings
    CRecordList m_recordList;         //!< recordings on an inserted chart card
    CShiftData m_shiftData;           //!< Shift data dialog; holds the two unit labels
    CDataBase m_chartIndex;           //!< active chart file index; holds the community tiles
    CAutoSave m_autoSave;             //!< auto-save settings
    CWaterTemp m_waterTemp;           //!< water-temperature settings, range and legend brushes
    CTideCorr m_tideCorr;             //!< tide correction
    CImportSettings m_importSettings; //!< import settings
    CNMEAComSet m_nmeaComSet;         //!< serial link state and settings
    CGenSet m_genSet;                 //!< general settings
};
