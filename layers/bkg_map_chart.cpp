// A BSB chart read whole into the background map's image.
#include "layers/bkg_map.h"

#include "layers/bsb_chart.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"

#include <QFile>
#include <QList>

bool CBkgMap::LoadBsbChart(const QString& path, platform::Prompts& prompts) {
    m_mapImage = QImage();
    m_loaded = 0;
    BsbImage chart;
    QImage image;
    if (BsbOpen(QFile::encodeName(path).constData(), &chart))
        image = QImage(chart.width, chart.height, QImage::Format_Indexed8);
    if (image.isNull()) { // not a chart, or more pixels than memory holds
        BsbClose(&chart);
        prompts.MessageBox(uilang::Text("Could not read BSB chart."));
        return false;
    }
    QList<QRgb> palette(256);
    for (int i = 0; i < 256; ++i) palette[i] = qRgb(chart.red[i], chart.green[i], chart.blue[i]);
    image.setColorTable(palette);
    image.fill(0u);
    // A row that cannot be decoded keeps what was written of it.
    for (int y = 0; y < chart.height; ++y)
        if (BsbSeekToRow(&chart, y)) BsbReadRow(&chart, image.scanLine(y));
    BsbClose(&chart);
    m_mapImage = std::move(image);
    m_mapExtent.attr = chart.width;
    m_mapExtent.quality = chart.height;
    return true;
}
