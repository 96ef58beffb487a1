// The speckle filters that the chart view's "Reduce Speckle" runs over the drawn part of the
// mosaic.
#include "sonar/side_scan.h"

void CSideScan::RemoveSpeckles(CMosaicRows& /*rows*/) {
    ++m_speckleRuns;
}

void CSideScan::SmoothRows(CMosaicRows& /*rows*/) {
    ++m_smoothRuns;
}
