// The waypoint store: one per program, owned by the application object. So far the records, the
// visible-index list with its collection around a centre, and the go-to request that asks the
// chart to centre on a waypoint. The store file, icons and the manager come with the waypoints.
#pragma once

#include "app/records.h"
#include "platform/types.h"

#include <QString>
#include <QStringList>
#include <vector>

class CWaypoints {
public:
    //! Per waypoint a position record (attr label mode, quality name length, aux1 icon set,
    //! aux2 icon number) and, at the same index, a text that begins with its name.
    CKvrDataArray m_points;
    QStringList m_texts;

    std::vector<int> m_visible; //!< indexes of the collected waypoints, in store order
    int m_visibleCount = 0;
    int m_picked = -1; //!< index of the picked waypoint, -1 none

    CKvrData m_collectCentre;    //!< centre of the last CollectAround
    double m_collectRange = 0.0; //!< its range in metres

    // Go-to request left by the manager dialog: centre the chart on a waypoint.
    int m_gotoRequest = 0;   //!< a request is pending
    int m_gotoKeepIndex = 0; //!< keep-index mark: re-activate the chart file index afterwards
    CKvrData m_gotoPos;      //!< the requested position
    QString m_gotoName;      //!< the waypoint's name, empty when none

    //! Reads the store's settings and loads the store file. There is no store file format yet,
    //! so the store stays as it is.
    void Initialize() {}

    //! Remembers centre and range and collects the waypoints whose offset from the centre lies
    //! within plus or minus range metres on both axes.
    void CollectAround(const CKvrData& centre, double range);

    //! Whole-metre offset of position from reference: x east = cos(position latitude) times the
    //! longitude difference, y north = the latitude difference, both in metres (pi as 3.1416,
    //! earth radius 6370000), rounded half away from zero.
    static IntPoint GetOffsetMetres(const CKvrData& position, const CKvrData& reference);
};
