// The chart view's pointer read-out text, as the paint draws it (render/view_readouts.cpp).
#pragma once

#include <QString>

class CKelvorPCView;

namespace readout {

//! The text of the read-out under the resting pointer for a paint of chart height H and client
//! width; empty when none is shown. The 3D form picks the surface under the pointer.
QString PointerReadoutOf(CKelvorPCView& v, int chartHeight, int clientWidth);

} // namespace readout
