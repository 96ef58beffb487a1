// The recordings and live chart-card files on an accepted removable volume, held by the chart
// view; the watch itself is CRecordMonitor's (layers/card_monitor.h).
#pragma once

#include "layers/card_monitor.h"

#include <QStringList>

class CRecordList : public CRecordMonitor {
public:
    CRecordList() = default;
    ~CRecordList() override { StopWatch(); }

    QStringList m_files; //!< full paths, in the folder reader's order

    //! Rebuilds the list: "*.dat" of the short and the long recordings folder, "*.mvu" of the
    //! data folder, each as the last scan found them.
    void Refresh();
    void ClearList() { m_files.clear(); }
    //! Appends the files in `folder` (not below) matching `mask` (ignoring case); a missing
    //! folder adds none.
    void AddFiles(const QString& folder, const QString& mask);
};
