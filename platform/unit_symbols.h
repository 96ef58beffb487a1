// The symbols of the units of length a distance is shown in, in the interface language: every
// distance text of the program (the status bar's grid, the chart's read-outs, the Waypoint
// Manager, the map image's scale bar) takes them from this one table, so that a unit reads the
// same everywhere ("sm" for the nautical mile in German, as the settings name it). Files keep
// their own unit names.
#pragma once

#include <QString>

namespace uilang {

enum class LengthUnit { Metres, Kilometres, Feet, Miles, NauticalMiles };

//! The unit's symbol as shown after a number ("m", "km", "ft", "mi", "nm").
QString UnitSymbol(LengthUnit unit);

} // namespace uilang
