// The summary of one indexed chart data file, as its own header states it: the overview of an
// index's files drawn by the chart view and listed by the index manager.
#pragma once

#include "app/records.h"
#include "platform/array.h"

#include <QString>

class CCFIFileInfo {
public:
    CKvrData m_northWest;  //!< lat = the header's north bound, lon = its west bound
    CKvrData m_southEast;  //!< lat = south bound, lon = east bound
    int m_dataKind = 0;    //!< 0 soundings, 1 shore line, 2 marker line; 0 when unreadable
    int m_recordCount = 0; //!< the header's record count; 0 when unreadable
    QString m_path;        //!< path of the data file
};

using CCFIFileInfoArray = CArray<CCFIFileInfo>;
