// How the list with a highlighted column draws one cell, without widgets: the text it shows, its
// colour and the rectangle it is drawn in. The list itself is app/list_ctrl_hl_widget.h.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>

namespace listhl {

//! The row's text starts this many pixels right of its left edge.
constexpr int kLeftInset = 5;
//! A cell shows at most this many characters.
constexpr int kMaxCellChars = 255;

//! The first 255 characters of a cell's text.
inline QString CellText(const QString& text) {
    return text.left(kMaxCellChars);
}

//! Blue for the highlighted column, black for every other (a highlight of -1 marks none).
inline QColor CellColor(int column, int highlighted) {
    return column == highlighted ? QColor(0, 0, 255) : QColor(0, 0, 0);
}

//! The text rectangle of a cell: the cell moved right by the inset; the first column reaches to
//! the row's right edge, each further one starts where the one before it ends.
inline QRect CellTextRect(const QRect& cell, int column, int rowRight) {
    QRect r = cell.translated(kLeftInset, 0);
    if (column == 0) r.setRight(rowRight);
    return r;
}

} // namespace listhl
