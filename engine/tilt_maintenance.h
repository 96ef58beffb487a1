// The maintenance tasks that Move min depth up runs when the `Tilt` setting holds one of their
// codes (engine/tilt_service_codes.h): a clean-up of broken positions, two tables of the
// program font's characters. (The 20 m drop of the map is engine/grid_level.h's.)
#pragma once

#include "app/records.h"

#include <QString>

namespace maintenance {

//! How many records RemoveBrokenLatitudes took out, by kind.
struct BrokenLatitudes {
    int zero = 0;      //!< latitude exactly 0 (a record that never had a fix)
    int notFinite = 0; //!< infinite or not a number
    int Total() const { return zero + notFinite; }
};

//! Removes every record whose latitude is exactly 0 or not finite, keeping the order of the rest.
BrokenLatitudes RemoveBrokenLatitudes(CBvDataArray& records);

//! The clean-up's report: "0: %d, Inf: %d".
QString BrokenLatitudesText(const BrokenLatitudes& removed);

//! One row of the character listing: "%d:  %c,%c,...,%c" with n and the ten characters n to n+9
//! of the program's code page (codes wrap at 256; the text ends at a character 0).
QString CharacterRow(int n);

//! The character table of the program font: a heading, the column numbers, then a line for
//! n = 120, 130, ..., 250 with n and the characters n to n+9 separated by tabs (codes wrap at
//! 256; the text ends at a character 0).
QString CharacterTable();

} // namespace maintenance
