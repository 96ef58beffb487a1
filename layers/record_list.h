// List of the recordings on an inserted chart card, held by the chart view.
#pragma once

#include <QStringList>

class CRecordList {
public:
    QStringList m_recordings; //!< paths of the recordings found on the card
};
