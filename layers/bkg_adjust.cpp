/*
 * Keeps the background offset in metres as the master value and derives the degrees and the
 * display text from it. A button changes the metres, then Nudged recomputes the rest, tells the
 * dialog through m_textChanged and posts a redraw. Code that writes the metres directly must call
 * ApplyOffset, or the degrees stay old.
 */
#include "layers/bkg_adjust.h"

#include "app/registered_messages.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/ui_text.h"
#include "platform/unit_symbols.h"

#include <cmath>

void CBkgAdjust::UpdateOffsetText() {
    if (!OffsetSet()) {
        m_offsetText = uilang::Text("No offset.");
    } else {
        // The offset stays in metres and only the text is converted: 3.048 m shows as 10.0 ft.
        const double unit = m_metric ? 1.0 : 0.3048;
        const uilang::LengthUnit symbol =
            m_metric ? uilang::LengthUnit::Metres : uilang::LengthUnit::Feet;
        m_offsetText = QStringLiteral("X: %1, Y: %2") // notr
                           .arg(uilang::LengthText(m_offsetEast / unit, 1, symbol),
                                uilang::LengthText(m_offsetNorth / unit, 1, symbol));
    }
}

void CBkgAdjust::ApplyOffset() {
    // Needs m_refLatitude set beforehand; a later change of it takes effect at the next call. At
    // 60 degrees, 100 m east is about 0.0018 degrees, twice what 100 m north gives.
    m_lonOffset = m_offsetEast * 180.0 / (std::cos(m_refLatitude * 3.1416 / 180.0) * 20011992.0);
    m_latOffset = m_offsetNorth * 180.0 / 20011992.0;
    UpdateOffsetText();
    if (m_textChanged) m_textChanged();
}

void CBkgAdjust::Nudged() {
    ApplyOffset();
    if (m_mainWindow) platform::PostMessage(m_mainWindow, UWM_KVR_REDRAW, 0, 0);
}

void CBkgAdjust::North() {
    m_offsetNorth += m_step;
    Nudged();
}

void CBkgAdjust::South() {
    m_offsetNorth -= m_step;
    Nudged();
}

void CBkgAdjust::East() {
    m_offsetEast += m_step;
    Nudged();
}

void CBkgAdjust::West() {
    m_offsetEast -= m_step;
    Nudged();
}

void CBkgAdjust::Reset() {
    m_offsetEast = m_offsetNorth = 0.0;
    Nudged();
}

void CBkgAdjust::AskClearOffset(platform::Prompts& prompts) {
    if (!OffsetSet()) return;
    const int answer = prompts.MessageBox(
        uilang::Text("Warning: an offset has been set for the background map.\r\n"
                     "Clear this offset?"),
        QStringLiteral("Marevo"), // notr
        platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2);
    if (answer != platform::IDYES) return;
    // Metres and degrees are cleared together, since ApplyOffset is not run here. Unlike Reset,
    // this posts no redraw.
    m_offsetEast = m_offsetNorth = 0.0;
    m_lonOffset = m_latOffset = 0.0;
    UpdateOffsetText();
    if (m_textChanged) m_textChanged();
}
