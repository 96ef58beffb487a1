// The raw waterfall's range ruler: where its ticks stand and what they read.
#pragma once

#include <QString>
#include <vector>

namespace rawsidescan {

struct RulerTick {
    int x;         //!< pixel from the pane's left edge
    QString label; //!< "%dm" or "%dft", port negative
};

//! The ticks of a pane `width` pixels wide at `scale` metres a pixel, pixel 0 at `offset`
//! metres: every multiple of the rounded step from the centre line, in metres or feet, none
//! closer than 20 pixels to either end.
std::vector<RulerTick> RulerTicks(int width, double scale, double offset, bool metric);

} // namespace rawsidescan
