// "Project waypoint": the offsets, in whole metres north and east, by which the Waypoint
// Manager projects the selected waypoint into a new one, and the projection itself. The thin
// dialog over it is waypoints/project_wpt_dialog.h.
#pragma once

#include "app/records.h"

#include <QString>

class CProjectWpt {
public:
    //! The caption line naming the waypoint: "Project waypoint: <name>".
    static QString Caption(const QString& name);

    int m_north = 0;   //!< metres to the north (negative: south)
    int m_east = 0;    //!< metres to the east (negative: west)
    QString m_caption; //!< shown above the offsets
};

namespace projectwpt {

//! A name that, with Ctrl held, shows kCodeNumber instead of projecting: the program's
//! signature, kept in one place.
struct CodeWord {
    const char* word; //!< nine lower-case letters
    int number;       //!< five digits
};
inline constexpr CodeWord kCodeWord{"driftwood", 40417};

//! `from` moved `north` and `east` metres on the sphere of 20,011,992 m per 180 degrees, the
//! longitude scaled by the cosine of `from`'s own latitude (pi as 3.1416). Other fields stay.
CKvrData Project(const CKvrData& from, int north, int east);

} // namespace projectwpt
