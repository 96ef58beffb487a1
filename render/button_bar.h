// The full-screen bottom bar as pure drawing over a CDC: the button row (background, logo and
// the menu labels), shared by the chart paint and the start page, and the rest of the bar in
// the chart paint (modifier latches, keyboard button, position, grid and tide boxes, job
// progress) laid out by the room left. The chart view's members are render/view_button_bar.cpp.
//
// Night mode inverts the whole picture at the end of the paint, so colours drawn while the
// picture will be inverted are drawn XOR white here and come out right.
#pragma once

#include "platform/dc.h"

#include <QImage>
#include <QString>

namespace bar {

//! The brand logo (bitmap 719, 32 x 32) and the latch strip (bitmap 234, 180 x 25: Shift, Ctrl,
//! Alt, RCtrl cells of 35 x 25 at x 0, 35, 70, 105, the keyboard cell of 40 x 25 at x 140).
QImage LoadLogo();
QImage LoadLatchStrip();

struct ButtonRowInput {
    int buttonWidth = 0;          //!< w
    bool inverted = false;        //!< night mode with a map origin
    bool browseMode = false;      //!< the "Back" label at the right end
    COLORREF panelColour = 0;     //!< the application look's panel colour
    COLORREF panelTextColour = 0; //!< and its text colour
    const QImage* logo = nullptr;
    CFont* font = nullptr; //!< the labels' font (the view's medium font)
};

//! Draws the bar's button row into (0, y + 1, width, height) and returns the x where the free
//! part of the bar begins, 34 + 6w.
int DrawButtonRow(CDC& dc, int y, int width, int height, const ButtonRowInput& in);

//! Which parts of the rest of the bar fit, from the room right of the button row.
struct BarLayout {
    bool toggles = false;     //!< the four modifier latches
    bool keyboard = false;    //!< the on-screen keyboard button
    int boxX = 0;             //!< x0 after the latches and the keyboard button
    bool positionBox = false; //!< latitude and longitude
    bool secondBox = false;   //!< grid and tide texts
    bool progress = false;    //!< the job's progress bar and status text
};
BarLayout LayoutBar(int clientWidth, int x0, bool browseMode, bool gridJob);

struct BarRestInput {
    int chartHeight = 0; //!< H: the bar's top row
    int clientWidth = 0;
    int barHeight = 0;
    int x0 = 0; //!< the button row's result
    bool browseMode = false;
    bool nightMode = false;
    bool originValid = false;
    int toggleBits = 0; //!< latched: bit 0 Shift, 1 Ctrl, 2 Alt, 3 right Ctrl
    const QImage* latches = nullptr;
    COLORREF panelColour = 0;
    COLORREF panelTextColour = 0;
    CFont* font = nullptr; //!< the view's small font
    QString latitude, longitude, gridText, tideText;
    bool gridJob = false;
    double progress = 0.0; //!< 0..1
    QString statusText;
};

//! Draws the rest of the bar as far as it fits; returns the layout drawn.
BarLayout DrawBarRest(CDC& dc, const BarRestInput& in);

} // namespace bar
