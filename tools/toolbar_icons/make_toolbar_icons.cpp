// Draws the program's toolbar pictures as flat pictograms: dark strokes with one blue accent, on
// a transparent ground, drawn on a 24-unit grid and written at 24 and 36 pixels as
// "<name>-24.png" and "<name>-36.png" into the folder given as the only argument. The looks with
// dark panels get light strokes on dark paper: "<name>-dark-24.png" and "<name>-dark-36.png".
//
// Every picture the toolbars use comes from here: the chart's own commands always, the standard
// commands (new, open, save, print, ...) only where the desktop's icon theme has none.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The strokes and the fill of paper-like shapes; the light pair is swapped in for dark panels.
QColor kInk(0x23, 0x26, 0x29);
// Both colours are plain variables because main assigns them before each pass. The draw functions
// read them at the moment they are called, so a pen or brush made from them must not be kept in a
// static or a constant: it would carry the light look's colours into the dark pictures.
QColor kPaper(Qt::white);
// The accent stays the same on light and dark panels, so marks laid on it are plain white and not
// kPaper, which turns dark in the second pass.
const QColor kAccent(0x3D, 0xAE, 0xE9);
// In grid units, not pixels: Render scales the painter, so this gives 1.75 pixels at size 24 and
// 2.625 at size 36.
constexpr double kStroke = 1.75;

// Built anew on each call so that it picks up the current kInk. The round caps reach half the
// width past the end points, so a default stroke ending at x = 22 covers up to 22.875; keep that
// margin inside the 24 units.
QPen Ink(double width = kStroke) {
    return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}
QPen Accent(double width = kStroke) {
    return QPen(kAccent, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// --- Shared shapes --------------------------------------------------------------------------

// A page with its top right corner folded over.
void Page(QPainter& p, double x0, double y0, double x1, double y1) {
    // The fold does not scale with the page, so the page has to be wider and taller than 5 units.
    const double fold = 5;
    QPainterPath path;
    path.moveTo(x0, y0);
    path.lineTo(x1 - fold, y0);
    path.lineTo(x1, y0 + fold);
    path.lineTo(x1, y1);
    path.lineTo(x0, y1);
    path.closeSubpath();
    p.setPen(Ink());
    p.setBrush(kPaper);
    p.drawPath(path);
    // The shared shapes leave the painter without a brush, and a fresh painter has none either.
    // The pictures count on this: drawPath fills open paths too, so a brush left set would flood
    // the next curve.
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{x1 - fold, y0}, {x1 - fold, y0 + fold}, {x1, y0 + fold}}));
}

// Neither part is filled, so nothing hides a line behind the front flap. The back is therefore an
// open path that stops at (19, 10), on the flap's top edge, and both parts share the corner (3,
// 19).
void Folder(QPainter& p) {
    p.setPen(Ink());
    p.setBrush(Qt::NoBrush);
    QPainterPath back;
    back.moveTo(3, 19);
    back.lineTo(3, 5);
    back.lineTo(9, 5);
    back.lineTo(11, 7);
    back.lineTo(19, 7);
    back.lineTo(19, 10);
    p.drawPath(back);
    QPainterPath front;
    front.moveTo(3, 19);
    front.lineTo(6.5, 10);
    front.lineTo(22, 10);
    front.lineTo(19, 19);
    front.closeSubpath();
    p.drawPath(front);
}

// r is half the length of an arm, without the pen's cap. The caller hands in the pen because the
// sign is drawn white on a badge.
void Plus(QPainter& p, double cx, double cy, double r, const QPen& pen) {
    p.setPen(pen);
    p.drawLine(QPointF(cx - r, cy), QPointF(cx + r, cy));
    p.drawLine(QPointF(cx, cy - r), QPointF(cx, cy + r));
}

void Minus(QPainter& p, double cx, double cy, double r, const QPen& pen) {
    p.setPen(pen);
    p.drawLine(QPointF(cx - r, cy), QPointF(cx + r, cy));
}

// A filled round badge behind a plus or minus, so that it reads against the shape beside it.
void Badge(QPainter& p, double cx, double cy, bool plus) {
    // The disc has no outline, so its radius is exactly 5; centred at 18 it ends at 23, inside the
    // grid. The sign's arms reach 2.6 plus a cap of 0.875, about 3.5, and so keep an accent rim
    // around them.
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(cx, cy), 5, 5);
    p.setBrush(Qt::NoBrush);
    const QPen white(Qt::white, 1.75, Qt::SolidLine, Qt::RoundCap);
    if (plus)
        Plus(p, cx, cy, 2.6, white);
    else
        Minus(p, cx, cy, 2.6, white);
}

// Traces the rim as 16 steps of 22.5 degrees, the even ones at radius r (teeth) and the odd ones
// at 0.72 r (gaps). Each step is a straight chord.
void Gear(QPainter& p, double cx, double cy, double r, const QPen& pen) {
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const double inner = r * 0.72;
    QPainterPath path;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        // Step i is centred on i * 22.5 degrees, so step 0 runs from -11.25 to +11.25 degrees. The
        // end angle of one step is the start angle of the next, and as only the radius changes
        // there, the joining line is the straight flank of a tooth.
        const double a0 = (i - 0.5) * M_PI / teeth;
        const double a1 = (i + 0.5) * M_PI / teeth;
        const double radius = i % 2 == 0 ? r : inner;
        const QPointF from(cx + radius * std::cos(a0), cy + radius * std::sin(a0));
        const QPointF to(cx + radius * std::cos(a1), cy + radius * std::sin(a1));
        if (i == 0)
            path.moveTo(from);
        else
            path.lineTo(from);
        path.lineTo(to);
    }
    // Closing draws the last flank, from the gap of step 15 back out to the tooth of step 0.
    path.closeSubpath();
    p.drawPath(path);
    p.drawEllipse(QPointF(cx, cy), r * 0.3, r * 0.3);
}

// An arrow from `from` to `to` with an open head.
void Arrow(QPainter& p, QPointF from, QPointF to, const QPen& pen, double head = 4) {
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawLine(from, to);
    // The two barbs start at the tip and run back at 45 degrees to either side of the shaft,
    // `head` units long. For (12, 3) to (12, 16) with head 5 the angle is 90 degrees, as y grows
    // downwards, and the barbs end at (8.46, 12.46) and (15.54, 12.46).
    const double a = std::atan2(to.y() - from.y(), to.x() - from.x());
    const QPointF left(to.x() - head * std::cos(a - M_PI / 4),
                       to.y() - head * std::sin(a - M_PI / 4));
    const QPointF right(to.x() - head * std::cos(a + M_PI / 4),
                        to.y() - head * std::sin(a + M_PI / 4));
    p.drawPolyline(QPolygonF({left, to, right}));
}

// Filled without an outline, so r is the true radius. The pen is left at NoPen, so a caller must
// set a pen again before it draws a line after a dot.
void Dot(QPainter& p, double cx, double cy, double r, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(cx, cy), r, r);
    p.setBrush(Qt::NoBrush);
}

// A pencil lying from the lower left (its point) to the upper right.
void Pencil(QPainter& p, double x, double y, double length) {
    // The pencil is drawn lying along the x axis with its point at the origin, then moved and
    // turned. save and restore keep the turn, the pen and the brush from reaching whatever is
    // drawn next.
    p.save();
    p.translate(x, y);
    // With y pointing down, -45 degrees turns the x axis towards the upper right. A pencil of
    // length 16 with its point at (9, 22) ends near (20.3, 10.7).
    p.rotate(-45);
    const double w = 3.2;
    QPainterPath body;
    // The first 4 units are the sharpened tip, so length must be more than 4.
    body.moveTo(0, 0);
    body.lineTo(4, -w / 2);
    body.lineTo(length, -w / 2);
    body.lineTo(length, w / 2);
    body.lineTo(4, w / 2);
    body.closeSubpath();
    p.setPen(Ink(1.4));
    p.setBrush(kAccent);
    p.drawPath(body);
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(4, -w / 2), QPointF(4, w / 2));
    p.restore();
}

// Sounding dots spread over the picture.
void Soundings(QPainter& p) {
    // Only one dot lies below y = 12, at the far left, which leaves the lower right free for the
    // cross of DrawDeletePoint and most of the pencil of DrawEditData.
    for (QPointF at : {QPointF(4, 5), QPointF(10, 4), QPointF(16, 6), QPointF(5, 11),
                       QPointF(11, 10), QPointF(4, 17), QPointF(17, 12)})
        Dot(p, at.x(), at.y(), 1.4, kInk);
}

// A fan-shaped sonar beam from a transducer at the top.
void Beam(QPainter& p, double cx, double top, double depth, double halfWidth) {
    QPainterPath fan;
    fan.moveTo(cx, top);
    fan.lineTo(cx - halfWidth, top + depth);
    // A quadratic curve goes half way to its control point, so the lower edge sags by 1.5 units,
    // not 3. Callers that put something under the beam have to leave room for that.
    fan.quadTo(cx, top + depth + 3, cx + halfWidth, top + depth);
    fan.closeSubpath();
    p.setPen(Ink());
    // The fill is partly transparent (110 of 255), so the panel's own colour shows through the
    // beam.
    p.setBrush(QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 110));
    p.drawPath(fan);
    p.setBrush(Qt::NoBrush);
}

// A half-filled disc, the usual sign of contrast.
void ContrastDisc(QPainter& p, double cx, double cy, double r) {
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    // drawPie counts in sixteenths of a degree, anticlockwise from three o'clock. Starting at 90
    // degrees and spanning 180 fills the left half.
    p.drawPie(QRectF(cx - r, cy - r, 2 * r, 2 * r), 90 * 16, 180 * 16);
    p.setBrush(Qt::NoBrush);
    // The full circle comes after the pie, so the empty right half gets its edge and both halves
    // have the same outer size.
    p.setPen(Ink());
    p.drawEllipse(QPointF(cx, cy), r, r);
}

// A bottom profile across the picture.
QPainterPath Profile(double y, double dip) {
    // Only builds the path; the caller chooses the pen. y is the height at the left edge, and a
    // positive dip bends the line down first and then up. With y = 15 and dip = 3 it passes (15,
    // 16.8) and ends at (22, 13.8).
    QPainterPath path;
    path.moveTo(2, y);
    path.cubicTo(7, y + dip, 11, y - dip, 15, y + dip * 0.6);
    path.cubicTo(18, y + dip * 1.2, 20, y, 22, y - dip * 0.4);
    return path;
}

void Floppy(QPainter& p, double x0, double y0, double size) {
    // The proportions are laid out on an 18-unit square and scaled to `size`; the stroke keeps its
    // width. At size 14 the factor is about 0.78, so the cut corner shrinks from 4 to about 3.1
    // units.
    const double s = size / 18.0;
    p.setPen(Ink());
    p.setBrush(Qt::NoBrush);
    QPainterPath body;
    body.moveTo(x0, y0);
    body.lineTo(x0 + 14 * s, y0);
    body.lineTo(x0 + 18 * s, y0 + 4 * s);
    body.lineTo(x0 + 18 * s, y0 + 18 * s);
    body.lineTo(x0, y0 + 18 * s);
    body.closeSubpath();
    p.drawPath(body);
    p.drawRect(QRectF(x0 + 4 * s, y0, 8 * s, 5 * s));
    p.setBrush(kAccent);
    p.drawRect(QRectF(x0 + 3.5 * s, y0 + 10 * s, 11 * s, 8 * s));
    p.setBrush(Qt::NoBrush);
}

void Printer(QPainter& p) {
    p.setPen(Ink());
    p.setBrush(kPaper);
    // The order matters, since each shape is filled and covers what lies under it. The page that
    // comes out has to follow the body, because it hides part of the body's lower edge at y = 17.
    p.drawRect(QRectF(7, 3, 10, 6));                  // paper in
    p.drawRoundedRect(QRectF(3, 9, 18, 8), 1.5, 1.5); // body
    p.setBrush(kAccent);
    p.drawRect(QRectF(7, 14, 10, 7)); // the printed page
    p.setBrush(Qt::NoBrush);
    Dot(p, 18, 12, 1, kInk);
}

// A tray with an arrow coming down into it.
void Import(QPainter& p) {
    p.setPen(Ink());
    p.drawPolyline(QPolygonF({{3, 14}, {3, 21}, {21, 21}, {21, 14}}));
    Arrow(p, QPointF(12, 3), QPointF(12, 16), Accent(2), 5);
}

// A curved arrow turning back to the left (undo) or, mirrored, to the right (redo).
void TurnArrow(QPainter& p, bool right) {
    // Restored at the end, so the mirroring stays within this shape.
    p.save();
    if (right) {
        // Together the two steps map x to 24 - x, a mirror about the middle of the grid: the
        // arrow's tip at x = 4.5 lands at 19.5. Without the shift the scale alone would put the
        // picture at negative x, outside the image.
        p.translate(24, 0);
        p.scale(-1, 1);
    }
    QPainterPath path;
    path.moveTo(5, 9);
    path.lineTo(14, 9);
    path.cubicTo(22, 9, 22, 20, 14, 20);
    path.lineTo(9, 20);
    p.setPen(Ink(2));
    p.drawPath(path);
    p.setPen(Accent(2));
    p.drawPolyline(QPolygonF({{9, 4.5}, {4.5, 9}, {9, 13.5}}));
    p.restore();
}

// A magnifying glass.
void Magnifier(QPainter& p, double cx, double cy, double r) {
    p.setPen(Ink(2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(cx, cy), r, r);
    // 0.707 is the cosine of 45 degrees, so (cx + d, cy + d) is the point of the rim at the lower
    // right. The handle starts one unit further on both axes: for centre 10 and radius 6.5 it runs
    // from about 15.6 to 20.6.
    const double d = r * 0.707;
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(cx + d + 1, cy + d + 1), QPointF(cx + d + 6, cy + d + 6));
}

// --- The pictures ------------------------------------------------------------------------------

void DrawNew(QPainter& p) {
    Page(p, 4, 2, 18, 21);
    // Drawn after the page so that it covers the page's lower right corner at (18, 21).
    Badge(p, 18, 18, true);
}

void DrawOpen(QPainter& p) {
    Folder(p);
    Arrow(p, QPointF(14, 17), QPointF(14, 2.5), Accent(2), 4);
}

void DrawSave(QPainter& p) {
    Floppy(p, 3, 3, 18);
}

void DrawUndo(QPainter& p) {
    TurnArrow(p, false);
}

void DrawRedo(QPainter& p) {
    TurnArrow(p, true);
}

void DrawPrint(QPainter& p) {
    Printer(p);
}

// Draws its own smaller printer in the upper left instead of calling Printer, which fills the
// whole grid and would leave no room for the gear.
void DrawPrintSetup(QPainter& p) {
    p.setPen(Ink());
    p.setBrush(kPaper);
    p.drawRect(QRectF(5, 2, 9, 5));
    p.drawRoundedRect(QRectF(2, 7, 15, 8), 1.5, 1.5);
    p.setBrush(Qt::NoBrush);
    // Left unfilled, so the body's lower edge at y = 15 stays visible through the page.
    p.drawRect(QRectF(5, 12, 9, 6));
    Gear(p, 17.5, 17.5, 5, Accent(1.6));
}

void DrawImportConvert(QPainter& p) {
    Import(p);
}

void DrawDeletePoint(QPainter& p) {
    Soundings(p);
    // The pen has to be set after Soundings, whose dots leave none.
    p.setPen(Accent(2.2));
    p.drawLine(QPointF(12, 12), QPointF(21, 21));
    p.drawLine(QPointF(21, 12), QPointF(12, 21));
}

void DrawSettings(QPainter& p) {
    Gear(p, 12, 12, 9, Ink());
    // The gear's hub has a radius of 9 * 0.3 = 2.7, so this dot fills it and leaves the outer part
    // of the hub's stroke as a dark ring.
    Dot(p, 12, 12, 2.6, kAccent);
}

void DrawBottomType(QPainter& p) {
    p.setPen(Accent(1.75));
    QPainterPath wave;
    wave.moveTo(2, 5);
    // Five arcs of 4 units each take the wave from x = 2 to 22. The control points alternate
    // between y = 3 and 7, and as each arc goes only half way to its control point, the crests lie
    // at 4 and the troughs at 6.
    for (int i = 0; i < 5; ++i) wave.quadTo(2 + i * 4 + 2, i % 2 ? 7 : 3, 2 + (i + 1) * 4, 5);
    p.drawPath(wave);
    // Weed standing on the bottom.
    p.drawLine(QPointF(7, 14), QPointF(6, 9));
    p.drawLine(QPointF(9, 13.5), QPointF(10, 8.5));
    QPainterPath bottom = Profile(15, 3);
    p.setPen(Ink());
    p.drawPath(bottom);
    // The hard ground beneath, hatched.
    p.setPen(Ink(1.3));
    // Five strokes, from x = 4 to 20. The step and the limits are whole numbers that a double
    // holds exactly, so the last stroke is not lost to rounding.
    for (double x = 4; x <= 20; x += 4) p.drawLine(QPointF(x, 17.5), QPointF(x - 3, 21.5));
}

void DrawAbout(QPainter& p) {
    p.setPen(Ink());
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    Dot(p, 12, 7.3, 1.5, kAccent);
    // The flat cap keeps the stem within 10.5 to 17.5. A round cap would add 1.2 units and nearly
    // close the gap to the dot, whose lower edge is at 8.8.
    p.setPen(QPen(kAccent, 2.4, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(12, 10.5), QPointF(12, 17.5));
}

void DrawHelp(QPainter& p) {
    p.setPen(Ink());
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    QPainterPath mark;
    mark.moveTo(8.8, 9.3);
    mark.cubicTo(8.8, 5.2, 15.4, 5.2, 15.2, 9.3);
    // The second curve ends straight down at (12, 14.3), in line with the dot. With its cap the
    // stroke reaches 15.35 and the dot begins at 16, so the two stay apart.
    mark.cubicTo(15.0, 11.8, 12, 11.8, 12, 14.3);
    p.setPen(Accent(2.1));
    p.drawPath(mark);
    Dot(p, 12, 17.4, 1.4, kAccent);
}

void DrawOpenEditOnly(QPainter& p) {
    Page(p, 3, 2, 16, 21);
    p.setPen(Ink(1.3));
    for (double y : {9.0, 12.5, 16.0}) p.drawLine(QPointF(6, y), QPointF(12, y));
    // Drawn last so that its filled body covers the page's right edge. The point rests on the
    // page's lower edge.
    Pencil(p, 11, 21, 13);
}

void DrawOpenSonar(QPainter& p) {
    Folder(p);
    QPainterPath fan;
    // Not drawn through Beam, which strokes its outline in ink; here the outline is in the accent,
    // to stand out from the folder's dark lines.
    fan.moveTo(14, 2);
    fan.lineTo(9.5, 15);
    fan.quadTo(14, 17, 18.5, 15);
    fan.closeSubpath();
    p.setPen(Accent(1.5));
    p.setBrush(QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 130));
    p.drawPath(fan);
    p.setBrush(Qt::NoBrush);
}

void DrawEditData(QPainter& p) {
    Soundings(p);
    Pencil(p, 9, 22, 16);
}

void DrawRecenter(QPainter& p) {
    p.setPen(Ink());
    p.drawEllipse(QPointF(12, 12), 7, 7);
    // Each of the four ticks crosses the ring: this one runs from y = 1.5 to 6.5, and the ring's
    // top is at 5.
    p.drawLine(QPointF(12, 1.5), QPointF(12, 6.5));
    p.drawLine(QPointF(12, 17.5), QPointF(12, 22.5));
    p.drawLine(QPointF(1.5, 12), QPointF(6.5, 12));
    p.drawLine(QPointF(17.5, 12), QPointF(22.5, 12));
    Dot(p, 12, 12, 2.8, kAccent);
}

void DrawDepthRange(QPainter& p) {
    // A depth scale with its ticks and the range found on it.
    p.setPen(Ink());
    p.drawLine(QPointF(6, 2), QPointF(6, 22));
    for (int i = 0; i < 5; ++i) {
        const double y = 3 + i * 4.5;
        // The ticks at y = 3, 12 and 21 are long, those at 7.5 and 16.5 short.
        p.drawLine(QPointF(6, y), QPointF(i % 2 ? 9 : 11, y));
    }
    p.setPen(Accent(2));
    p.drawLine(QPointF(13, 5), QPointF(21, 5));
    p.drawLine(QPointF(13, 19), QPointF(21, 19));
    // Two arrows from the same middle point make one double-headed arrow. Their tips stop 1.5
    // units short of the bars at y = 5 and 19.
    Arrow(p, QPointF(17, 12), QPointF(17, 6.5), Accent(2), 3.5);
    Arrow(p, QPointF(17, 12), QPointF(17, 17.5), Accent(2), 3.5);
}

void DrawBackgroundMap(QPainter& p) {
    // A folded map of three panels with a lake shore on it.
    const QPolygonF outline(
        {{2, 5}, {8, 3}, {16, 5}, {22, 3}, {22, 19}, {16, 21}, {8, 19}, {2, 21}});
    p.setPen(Ink());
    p.setBrush(kPaper);
    p.drawPolygon(outline);
    p.setBrush(Qt::NoBrush);
    // The folds join corners of the outline, so moving a corner at x = 8 or 16 means moving its
    // fold as well.
    p.drawLine(QPointF(8, 3), QPointF(8, 19));
    p.drawLine(QPointF(16, 5), QPointF(16, 21));
    QPainterPath lake;
    lake.moveTo(5, 10);
    lake.cubicTo(6, 6, 13, 7, 15, 10);
    lake.cubicTo(18, 13, 19, 16, 13, 16);
    lake.cubicTo(9, 16, 4, 14, 5, 10);
    p.setPen(Accent(1.5));
    // The partly transparent fill lets the folds, drawn before it, show through the lake.
    p.setBrush(QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 110));
    p.drawPath(lake);
    p.setBrush(Qt::NoBrush);
}

void DrawNmeaSettings(QPainter& p) {
    // A serial connector with its cable.
    QPainterPath shell;
    shell.moveTo(3, 5);
    shell.lineTo(21, 5);
    shell.lineTo(18.5, 14);
    shell.lineTo(5.5, 14);
    shell.closeSubpath();
    p.setPen(Ink());
    p.setBrush(Qt::NoBrush);
    p.drawPath(shell);
    for (double x : {7.0, 10.0, 13.0, 16.0, 19.0}) Dot(p, x - 0.6, 8, 1.1, kInk);
    for (double x : {8.5, 11.5, 14.5}) Dot(p, x + 0.5, 11, 1.1, kInk);
    // Has to follow the pins, as Dot leaves no pen. It also leaves no brush, which keeps the open
    // curve of the cable from being filled.
    p.setPen(Accent(2));
    QPainterPath cable;
    cable.moveTo(12, 14);
    cable.cubicTo(12, 19, 6, 17, 5, 22);
    p.drawPath(cable);
}

void DrawShowNmea(QPainter& p) {
    // A screen of sentences, the newest one marked.
    p.setPen(Ink());
    p.drawRoundedRect(QRectF(2, 3, 20, 15), 1.5, 1.5);
    p.drawLine(QPointF(8, 21.5), QPointF(16, 21.5));
    p.drawLine(QPointF(12, 18), QPointF(12, 21.5));
    p.setPen(Accent(2));
    p.drawLine(QPointF(5, 7), QPointF(16, 7));
    p.setPen(Ink(1.5));
    p.drawLine(QPointF(5, 10.5), QPointF(19, 10.5));
    p.drawLine(QPointF(5, 14), QPointF(13, 14));
}

void DrawDemo(QPainter& p) {
    // A recorded track played back.
    p.setPen(QPen(kInk, 1.6, Qt::DashLine, Qt::RoundCap));
    QPainterPath track;
    track.moveTo(2, 20);
    track.cubicTo(5, 12, 9, 22, 12, 16);
    p.drawPath(track);
    QPainterPath play;
    play.moveTo(11, 3);
    play.lineTo(22, 9.5);
    play.lineTo(11, 16);
    play.closeSubpath();
    p.setPen(Accent(1.5));
    p.setBrush(kAccent);
    p.drawPath(play);
    p.setBrush(Qt::NoBrush);
}

void DrawStopLog(QPainter& p) {
    // The log's page and the stop sign on it.
    Page(p, 3, 2, 15, 20);
    p.setPen(Ink(1.3));
    for (double y : {9.0, 12.0, 15.0}) p.drawLine(QPointF(5.5, y), QPointF(10, y));
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(16.5, 16.5), 6, 6);
    // White and not kPaper: the square lies on the accent disc, which looks the same on dark
    // panels. It runs from 14 to 19 and so shares the disc's centre, 16.5.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(14, 14, 5, 5));
    p.setBrush(Qt::NoBrush);
}

void DrawAutoSave(QPainter& p) {
    Floppy(p, 2, 2, 14);
    // The circular arrow of a repeated save.
    p.setPen(Accent(2));
    // Angles are in sixteenths of a degree, anticlockwise from three o'clock. The arc starts at
    // 100 degrees and spans 270, so it ends at 370, which is 10 degrees.
    p.drawArc(QRectF(11, 11, 11, 11), 100 * 16, 270 * 16);
    const double a = (100 + 270) * M_PI / 180;
    // Works out where the arc ends, so that the arrowhead meets it. The sine is subtracted because
    // y points down: at 10 degrees the point is about (21.9, 15.5). A change to the arc's
    // rectangle or angles has to be repeated here.
    const QPointF end(16.5 + 5.5 * std::cos(a), 16.5 - 5.5 * std::sin(a));
    p.drawPolyline(QPolygonF({end + QPointF(-3, -1), end, end + QPointF(-0.6, 3)}));
}

void DrawLeaveFullScreen(QPainter& p) {
    // Four corners drawn in towards the middle.
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
            const QPointF corner(12 + sx * 9.5, 12 + sy * 9.5);
            const QPointF inner(12 + sx * 3.5, 12 + sy * 3.5);
            // A head of 0.1 is too small to see, which makes this a plain line; the real head
            // follows in the accent colour. For the upper left corner the line runs from (2.5,
            // 2.5) to (8.5, 8.5), and the head's arms go to (4, 8.5) and (8.5, 4).
            Arrow(p, corner, inner, Ink(1.8), 0.1);
            p.setPen(Accent(1.8));
            p.drawPolyline(
                QPolygonF({inner + QPointF(sx * 4.5, 0), inner, inner + QPointF(0, sy * 4.5)}));
        }
}

void DrawImportSettings(QPainter& p) {
    p.setPen(Ink());
    // The tray has no right wall, and its floor stops at x = 13, where the gear begins.
    p.drawPolyline(QPolygonF({{2, 12}, {2, 19}, {13, 19}}));
    Arrow(p, QPointF(8, 2), QPointF(8, 14), Ink(2), 4.5);
    Gear(p, 17.5, 16.5, 5.5, Accent(1.6));
}

void DrawTabs(QPainter& p) {
    p.setPen(Ink());
    p.setBrush(Qt::NoBrush);
    // The tab at the back has no lower edge of its own; the top of the frame at y = 8 closes it.
    p.drawPolyline(QPolygonF({{13, 8}, {14, 4}, {21, 4}, {22, 8}}));
    p.drawRect(QRectF(2, 8, 20, 13));
    p.setPen(Accent(2));
    p.setBrush(kAccent);
    // Drawn after the frame, so the accent covers the frame's top line below this tab and marks it
    // as the one in front.
    p.drawPolygon(QPolygonF({{2, 8}, {3, 4}, {11, 4}, {12, 8}}));
    p.setBrush(Qt::NoBrush);
}

void DrawWindows(QPainter& p) {
    p.setPen(Ink());
    p.setBrush(kPaper);
    p.drawRect(QRectF(2, 3, 13, 11));
    // The paper fill hides the corner of the first window that lies under this one, from (9, 10)
    // to (15, 14). Without the fill, or in the other order, the overlap would be lost.
    p.drawRect(QRectF(9, 10, 13, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRect(QRectF(9, 10, 13, 3));
    p.setBrush(kInk);
    p.drawRect(QRectF(2, 3, 13, 2.5));
    p.setBrush(Qt::NoBrush);
}

void DrawCustomize(QPainter& p) {
    // A toolbar strip of buttons with a new one being added.
    p.setPen(Ink());
    p.drawRoundedRect(QRectF(2, 4, 20, 8), 1.5, 1.5);
    for (double x : {4.5, 9.5, 14.5}) p.drawRect(QRectF(x, 6.5, 3, 3));
    Badge(p, 16, 17, true);
}

void DrawOperationsGuide(QPainter& p) {
    // An open book with a bookmark.
    p.setPen(Ink());
    QPainterPath left;
    left.moveTo(12, 6);
    left.cubicTo(9, 4, 5, 4, 2, 5);
    left.lineTo(2, 19);
    left.cubicTo(5, 18, 9, 18, 12, 20);
    QPainterPath right;
    // The right page mirrors the left about x = 12: each x becomes 24 - x, so 9 turns into 15 and
    // 2 into 22. Change both pages together. Both are left open at the spine, which the straight
    // line then closes.
    right.moveTo(12, 6);
    right.cubicTo(15, 4, 19, 4, 22, 5);
    right.lineTo(22, 19);
    right.cubicTo(19, 18, 15, 18, 12, 20);
    p.drawPath(left);
    p.drawPath(right);
    p.drawLine(QPointF(12, 6), QPointF(12, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawPolygon(QPolygonF({{15.5, 4.8}, {19, 4.3}, {19, 13}, {17.25, 11.3}, {15.5, 13}}));
    p.setBrush(Qt::NoBrush);
}

void DrawBack(QPainter& p) {
    Arrow(p, QPointF(20, 12), QPointF(4, 12), Accent(2.4), 7);
}

void DrawForward(QPainter& p) {
    Arrow(p, QPointF(4, 12), QPointF(20, 12), Accent(2.4), 7);
}

void DrawFind(QPainter& p) {
    Magnifier(p, 10, 10, 6.5);
}

void DrawFindNext(QPainter& p) {
    Magnifier(p, 8.5, 8.5, 5.5);
    Arrow(p, QPointF(19, 9), QPointF(19, 21), Accent(2), 4);
}

void DrawMarkAll(QPainter& p) {
    // Lines of text with every match highlighted.
    for (int i = 0; i < 3; ++i) {
        const double y = 5 + i * 7;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 150));
        // The highlight goes down before the line of text, so that the line stays dark on top of
        // it. It sits further left in the middle row, so the matches do not form a column.
        p.drawRect(QRectF(i == 1 ? 4 : 10, y - 2.5, 9, 5));
        p.setBrush(Qt::NoBrush);
        p.setPen(Ink(1.5));
        p.drawLine(QPointF(2, y), QPointF(22, y));
    }
}

void DrawSonarLab(QPainter& p) {
    // A boat sounding the bottom beneath it.
    p.setPen(Ink());
    p.setBrush(kInk);
    p.drawPolygon(QPolygonF({{5, 2}, {19, 2}, {16, 5}, {8, 5}}));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(2, 5), QPointF(22, 5)); // the water surface
    // The beam starts at the water surface under the hull. Its lowest point is 5 + 12 + 1.5 =
    // 18.5, which leaves a gap above the bottom drawn around y = 20.5.
    Beam(p, 12, 5, 12, 8);
    p.setPen(Ink());
    p.drawPath(Profile(20.5, 1.5));
}

// The picture table holds functions that take a painter and nothing else, so this one cannot be
// listed there; the two wrappers below fix the sign.
void DrawSensitivity(QPainter& p, bool more) {
    Beam(p, 9, 2, 15, 7);
    Badge(p, 18, 18, more);
}

void DrawReduceSensitivity(QPainter& p) {
    DrawSensitivity(p, false);
}

void DrawIncreaseSensitivity(QPainter& p) {
    DrawSensitivity(p, true);
}

void DrawResetLevels(QPainter& p) {
    ContrastDisc(p, 12, 12, 5.5);
    p.setPen(Accent(2));
    // Runs anticlockwise from 60 degrees through 300 and ends at three o'clock, which leaves a gap
    // of 60 degrees at the upper right.
    p.drawArc(QRectF(2.5, 2.5, 19, 19), 60 * 16, 300 * 16);
    const double a = 60 * M_PI / 180;
    // Unlike the arc in DrawAutoSave, this one carries its head at the start, at about (16.75,
    // 3.77).
    const QPointF start(12 + 9.5 * std::cos(a), 12 - 9.5 * std::sin(a));
    p.drawPolyline(QPolygonF({start + QPointF(-4, -1), start, start + QPointF(0.5, 4)}));
}

void DrawContrast(QPainter& p, bool more) {
    ContrastDisc(p, 10, 10, 8);
    Badge(p, 18, 18, more);
}

void DrawReduceContrast(QPainter& p) {
    DrawContrast(p, false);
}

void DrawIncreaseContrast(QPainter& p) {
    DrawContrast(p, true);
}

void DrawOriginalDepth(QPainter& p) {
    // The bottom as the sounder recorded it, sounding by sounding.
    p.setPen(Ink(1.2));
    p.drawLine(QPointF(2, 3), QPointF(22, 3));
    // The same depths as in DrawUpdatedDepth, so that the two pictures show the same record;
    // change both together. The loop's 7 is the length of this array.
    const double ys[] = {11, 14, 12, 16, 13, 17, 15};
    for (int i = 0; i < 7; ++i) {
        const double x = 3 + i * 3;
        // Set on every turn, because the Dot below leaves no pen. The dotted line stops 2 units
        // above the sounding's centre, just clear of the dot's radius of 1.6.
        p.setPen(QPen(kInk, 1, Qt::DotLine));
        p.drawLine(QPointF(x, 4.5), QPointF(x, ys[i] - 2));
        Dot(p, x, ys[i], 1.6, kInk);
    }
    p.setPen(Accent(1.5));
    p.drawLine(QPointF(2, 21), QPointF(22, 21));
}

void DrawUpdatedDepth(QPainter& p) {
    // The recorded soundings and the corrected bottom drawn through them.
    const double ys[] = {11, 14, 12, 16, 13, 17, 15};
    for (int i = 0; i < 7; ++i) Dot(p, 3 + i * 3, ys[i], 1.3, kInk);
    QPainterPath bottom;
    bottom.moveTo(2, 15);
    bottom.cubicTo(8, 12, 14, 18, 22, 16);
    // Drawn after the dots so that the corrected bottom lies over them; the pen is needed because
    // Dot left none.
    p.setPen(Accent(2.2));
    p.drawPath(bottom);
    p.setPen(Ink(1.2));
    p.drawLine(QPointF(2, 3), QPointF(22, 3));
}

void DrawRefineFrame(QPainter& p) {
    // One frame of the record with its bottom line traced again.
    p.setPen(Ink());
    p.drawPolyline(QPolygonF({{7, 3}, {3, 3}, {3, 21}, {7, 21}}));
    p.drawPolyline(QPolygonF({{17, 3}, {21, 3}, {21, 21}, {17, 21}}));
    p.setPen(Accent(2));
    QPainterPath bottom;
    bottom.moveTo(5.5, 15);
    bottom.cubicTo(9, 10, 13, 17, 18.5, 12);
    p.drawPath(bottom);
}

void DrawRefineAll(QPainter& p) {
    // Every frame: three frames side by side, the bottom line traced through them all.
    p.setPen(Ink(1.5));
    // The frames are 6 wide and start 7 apart, so a gap of one unit stays between them. The traced
    // line starts before the first and ends after the last.
    for (double x : {2.0, 9.0, 16.0}) p.drawRect(QRectF(x, 4, 6, 16));
    p.setPen(Accent(2));
    QPainterPath bottom;
    bottom.moveTo(1.5, 14);
    bottom.cubicTo(7, 9, 13, 18, 22.5, 12);
    p.drawPath(bottom);
}

// One row of the table. `draw` gets a painter already scaled to the 24-unit grid, with a
// transparent ground and no brush, and must not assume a pixel size.
struct Picture {
    const char* name;
    void (*draw)(QPainter&);
};

// A new picture appears only once it has a row here. The name becomes the start of the file names
// and so must be unique: with a duplicate, the later row would overwrite the files of the earlier
// one.
constexpr Picture kPictures[] = {
    {"new", DrawNew},
    {"open", DrawOpen},
    {"save", DrawSave},
    {"undo", DrawUndo},
    {"redo", DrawRedo},
    {"print", DrawPrint},
    {"print-setup", DrawPrintSetup},
    {"import-convert", DrawImportConvert},
    {"delete-point", DrawDeletePoint},
    {"settings", DrawSettings},
    {"bottom-type", DrawBottomType},
    {"about", DrawAbout},
    {"help", DrawHelp},
    {"open-edit-only", DrawOpenEditOnly},
    {"open-sonar", DrawOpenSonar},
    {"edit-data", DrawEditData},
    {"recenter", DrawRecenter},
    {"depth-range", DrawDepthRange},
    {"background-map", DrawBackgroundMap},
    {"nmea-settings", DrawNmeaSettings},
    {"show-nmea", DrawShowNmea},
    {"demo", DrawDemo},
    {"stop-log", DrawStopLog},
    {"auto-save", DrawAutoSave},
    {"leave-full-screen", DrawLeaveFullScreen},
    {"import-settings", DrawImportSettings},
    {"tabs", DrawTabs},
    {"windows", DrawWindows},
    {"customize", DrawCustomize},
    {"operations-guide", DrawOperationsGuide},
    {"back", DrawBack},
    {"forward", DrawForward},
    {"find", DrawFind},
    {"find-next", DrawFindNext},
    {"mark-all", DrawMarkAll},
    {"sonar-lab", DrawSonarLab},
    {"reduce-sensitivity", DrawReduceSensitivity},
    {"increase-sensitivity", DrawIncreaseSensitivity},
    {"reset-levels", DrawResetLevels},
    {"reduce-contrast", DrawReduceContrast},
    {"increase-contrast", DrawIncreaseContrast},
    {"original-depth", DrawOriginalDepth},
    {"updated-depth", DrawUpdatedDepth},
    {"refine-frame", DrawRefineFrame},
    {"refine-all", DrawRefineAll},
};

// Each call makes its own image and painter, so a pen or brush that a picture leaves set cannot
// reach the next one.
QImage Render(const Picture& picture, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on, one unit is a twenty-fourth of the picture: 1 pixel at size 24, 1.5 at size
    // 36.
    painter.scale(size / 24.0, size / 24.0);
    picture.draw(painter);
    // Ended before the pixels are read, so that all drawing has reached the image.
    painter.end();
    // The painter draws premultiplied; a PNG holds straight colour. QImage::convertToFormat
    // divides by the alpha through the processor's approximate reciprocal, whose last bits
    // differ from one processor to another, so a channel lying exactly halfway between two
    // values rounds down on one machine and up on the next, and the files would depend on the
    // machine that drew them. qUnpremultiply is plain integer arithmetic: the same bytes on every
    // machine and in every build.
    QImage straight(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(straight.scanLine(y));
        // Both formats keep a pixel in 32 bits with alpha on top, so the rows can be read and
        // written as QRgb. A pixel with alpha 0 becomes 0.
        for (int x = 0; x < size; ++x) to[x] = qUnpremultiply(from[x]);
    }
    return straight;
}

} // namespace

int main(int argc, char** argv) {
    // The pictures are painted into memory and use no windows or fonts, so the core application is
    // enough and no display is needed.
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_toolbar_icons FOLDER\n");
        // Wrong use returns 2; a folder or file that cannot be written returns 1, so a calling
        // build script can tell them apart.
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath also makes missing parent folders.
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    for (bool dark : {false, true}) {
        // Set before any Render of the pass, since the draw functions take their colours from
        // these two. The first pass assigns the light look's colours again, the same values they
        // start with.
        kInk = dark ? QColor(0xEF, 0xF0, 0xF1) : QColor(0x23, 0x26, 0x29);
        kPaper = dark ? QColor(0x31, 0x36, 0x3B) : QColor(Qt::white);
        for (const Picture& picture : kPictures)
            for (int size : {24, 36}) {
                // "open-sonar" at size 36 in the dark pass gives "open-sonar-dark-36.png". Each
                // arg() also looks at the text put in by the one before, so a name must not
                // contain a place marker such as %2.
                const QString path = folder.filePath(QStringLiteral("%1%2-%3.png")
                                                         .arg(QLatin1String(picture.name))
                                                         .arg(QLatin1String(dark ? "-dark" : ""))
                                                         .arg(size));
                // The first failure ends the run; files written before it stay in the folder.
                if (!Render(picture, size).save(path, "PNG")) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                    return 1;
                }
            }
    }
    return 0;
}
