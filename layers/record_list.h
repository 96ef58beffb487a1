// List of the recordings on an inserted chart card, held by the chart view.
#pragma once

#include <QStringList>

class CRecordList {
public:
    QStringList m_recordings; //!< paths of the recordings found on the card

    //! Refills the list from the card; no card folder is known yet, so it stays as it is.
    void Refresh() {}
    //! Empties the list.
    void ClearList() { m_recordings.clear(); }
};
