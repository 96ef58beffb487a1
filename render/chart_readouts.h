// The chart's read-outs as pure functions: status icons, the status-bar texts, the live
// information box, lengths and distances, the position texts, the pointer read-out and the
// water-temperature alarm boxes. Texts are written in the C locale.
#pragma once

#include "app/records.h"
#include "platform/dc.h"
#include "platform/types.h"

#include <QImage>
#include <QString>
#include <array>
#include <vector>

namespace readout {

//! Source x in the status-icon strip (24 x 24 each) of the icons shown, in slot order.
struct IconState {
    bool connected = false;
    int comMode = 2;
    bool ethernetOpen = false;
    bool chartIndexActive = false;
    bool flankviewIndexActive = false;
};
std::vector<int> StatusIcons(const IconState& s);
//! Draws the icons at (W - 25, 1 + 25 k), transparent on white.
void DrawStatusIcons(CDC& dc, const QImage& strip, int chartWidth, const std::vector<int>& icons);

//! "TC off", "TC1: 0.3m", "TC2: ..ft", "TC2o: ..m": the tide correction in force (metres).
QString TideText(int mode, double metres, bool metric, bool useOffset);
//! Status pane 2: latitude, longitude, HDOP and the tide text joined by two spaces.
QString PositionPaneText(const QString& lat, const QString& lon, const QString& hdop,
                         const QString& tide);

//! "N 58° 01.500'" / "S ...": v > 0 is north; "E012° 30.000'" / "W...": v > 0 is east.
QString LatitudeText(double v);
QString LongitudeText(double v);

//! A length of `metres` in the distance units (0 m/km, 1 m/nm, 2 ft/mi, 3 and others ft/nm):
//! "<word>: 12.5m", "<word>: 250m", "<word>: 1.10km" ... (word "Length" or "Distance", marked for
//! translation and shown in the interface language).
QString DistanceText(double metres, int unitsDistance, const char* word);
//! Length of a line in metres: the segments in whole centimetres, summed.
double LineLengthMetres(const CKvrDataArray& line);

//! The information box: (0, 0) to (x1, y1).
struct InfoTexts {
    QString depth, speed, course, temperature;
};
IntRect InfoBoxRect(bool editMode, bool haveHeading, const InfoTexts& t);
//! The translucent white backing (constant alpha 200) and the texts.
void DrawInfoBox(CDC& dc, const IntRect& box, bool editMode, const InfoTexts& t, CFont* large,
                 CFont* medium);

//! A text in a box centred at the top of the chart (the drawn line's length).
void DrawTopTextBox(CDC& dc, int chartWidth, const QString& text);

//! The 2D pointer read-out's values under the pointer.
struct PointerValues {
    int depthCm = -1; //!< depth grid cell, -1 outside or empty
    bool mapExists = false;
    int bottomValue = -1; //!< bottom-type cell x 100, -1 none
    int displayLayer = 0; //!< 1 hardness, else vegetation for the bottom value
    int echo = 0;         //!< mosaic byte, 0 none
    bool metric = true;
};
//! "Dpt: 3.2m I: 12 N 58° ... E012° ...": depth, bottom and position parts.
QString PointerText(const PointerValues& v, const CKvrData& position);
//! The read-out box beside the pointer with its leader line; background white afterwards.
void DrawPointerReadout(CDC& dc, int x, int y, const QString& text);

//! The alarm boxes in the client area (w x h): lower red, upper green on top.
void DrawTempAlarms(CDC& dc, int clientWidth, int clientHeight, bool lower, bool upper,
                    CFont* font);

} // namespace readout
