// Waypoints as the store keeps them, for the file writers' tests: the store's text lines and
// the positions beside them.
#pragma once

#include "waypoints/waypoints.h"

#include <QStringList>

struct WaypointLines {
    QStringList lines;
    CKvrDataArray positions;
    void Add(const QString& name, double lat, double lon, double depth, int iconSet = 3,
             int icon = 7) {
        CKvrData p;
        p.lat = lat;
        p.lon = lon;
        p.depth = depth;
        p.aux1 = iconSet;
        p.aux2 = icon;
        p.attr = 0;
        p.quality = static_cast<int32_t>(name.size());
        lines.append(CWaypoints::FormatLine(name, p));
        positions.Add(p);
    }
};
