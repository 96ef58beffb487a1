// The symbols of the units of length a distance is shown in, in the interface language: every
// distance text of the program (the status bar's grid, the chart's read-outs, the Waypoint
// Manager, the map image's scale bar) takes them from this one table, so that a unit reads the
// same everywhere ("sm" for the nautical mile in German, as the settings name it). Files keep
// their own unit names. Numbers shown with a unit are written through `DisplayNumber` and
// `WithUnit`, in the interface language's convention.
#pragma once

#include <QString>

namespace uilang {

enum class LengthUnit { Metres, Kilometres, Feet, Miles, NauticalMiles };

//! The unit's symbol as shown after a number ("m", "km", "ft", "mi", "nm").
QString UnitSymbol(LengthUnit unit);

//! A number with `decimals` decimals as the interface writes it: "0.5" in English, "0,5" in
//! German (the decimal separator is a text of the translation, so it follows the interface
//! language, not the system's locale). A whole part of five digits or more is grouped in threes
//! where the language does so ("828 961" in German, "828961" in English). Every number the
//! interface shows is written here; files, exports and profile values keep their '.'.
QString DisplayNumber(double value, int decimals);
//! A number with as many decimals as it has (15 significant digits at most) as the interface
//! writes it, grouped as `DisplayNumber` groups: the bounds of a range in a message ("0,01",
//! "100 000").
QString DisplayNumber(double value);
//! A number of `decimals` decimals, zero-padded in front to `width` characters, as the interface
//! writes it: the decimal minutes of a position ("01.500", "01,500").
QString PaddedNumber(double value, int width, int decimals);
//! A number text and a unit symbol as the interface writes them: "0.5m" in English, "0,5 m" in
//! German.
QString WithUnit(const QString& number, const QString& unit);
//! A length in `unit` with `decimals` decimals and the unit's symbol: "7.3ft", "7,3 ft".
QString LengthText(double value, int decimals, LengthUnit unit);

} // namespace uilang
