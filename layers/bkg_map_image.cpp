// The loaded background image as the chart card's image layer takes it: its ground resolution
// and its colour reduction.
#include "layers/bkg_map.h"

double CBkgMap::GetMetresPerPixel() const {
    const int height = m_mapImage.height();
    if (height <= 0) return 0.0;
    return (m_mapExtent.lat - m_mapExtent.aux2) * 3.1416 / 180.0 * 6370000.0 / height;
}

void CBkgMap::QuantizeImage() {
    if (m_mapImage.isNull() || m_mapImage.format() == QImage::Format_Indexed8) return;
    m_mapImage = m_mapImage.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
}
