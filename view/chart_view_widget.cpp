/*
 * Connects the chart's view object to Qt: events arriving at the widget are turned into calls on
 * the view, with Windows-style key codes and flags, and paintEvent copies the view's finished
 * frame image to the screen. In the other direction, the view's timers and redraw requests come
 * back through two sinks set on the shared services object. The constructor sets these links and
 * the destructor has to undo them, as they hold pointers to the widget. Key presses, key releases
 * and the context menu are held back while the services report input as blocked; mouse events go
 * to a separate mouse handler.
 */
#include "view/chart_view_widget.h"
#include "platform/ui_text.h"

#include "platform/messages.h"
#include "view/kelvor_view.h"
#include "view/qt_gamepad_input.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QtGlobal>
#include <QTimer>
#include <QWheelEvent>

namespace chartwidget {

// Only answers the question; accepting the event is left to the caller. The keypad flag is masked
// out and the rest must be exactly Ctrl, so Ctrl+Shift+Z gives false.
bool ClaimsUndoRedoKey(const QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return (key->key() == Qt::Key_Z || key->key() == Qt::Key_Y) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// Packs the state into one word as Windows mouse messages do: the left button with Ctrl gives
// MK_LBUTTON | MK_CONTROL, 0x0001 | 0x0008 = 0x0009. Other buttons and modifiers are dropped.
unsigned MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    unsigned flags = 0;
    if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

// Returns 0 for a key without a counterpart, which the key handlers take as a sign to leave the
// event to QWidget. The keypad flag matters only for plus and minus; a keypad digit gives the same
// code as the digit row.
unsigned VirtualKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<unsigned>(qtKey); // the codes are the upper-case letters and digits
    // Both sets number the function keys in sequence, so the distance from F1 carries over: F5
    // becomes VK_F1 + 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return static_cast<unsigned>(VK_F1 + (qtKey - Qt::Key_F1));
    const bool keypad = modifiers & Qt::KeypadModifier;
    struct Pair {
        int qt;
        int vk;
    };
    static constexpr Pair kKeys[] = {
        {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},       {Qt::Key_Return, VK_RETURN},
        {Qt::Key_Enter, VK_RETURN},   {Qt::Key_Shift, VK_SHIFT},   {Qt::Key_Control, VK_CONTROL},
        {Qt::Key_Alt, VK_MENU},       {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
        {Qt::Key_PageUp, VK_PRIOR},   {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
        {Qt::Key_Home, VK_HOME},      {Qt::Key_Left, VK_LEFT},     {Qt::Key_Up, VK_UP},
        {Qt::Key_Right, VK_RIGHT},    {Qt::Key_Down, VK_DOWN},     {Qt::Key_Insert, VK_INSERT},
        {Qt::Key_Delete, VK_DELETE},
    };
    for (const Pair& p : kKeys)
        if (p.qt == qtKey) return static_cast<unsigned>(p.vk);
    if (qtKey == Qt::Key_Plus) return keypad ? VK_ADD : VK_OEM_PLUS;
    // The Windows code names the key and not the character, so "=" and "+" outside the keypad give
    // the same code.
    if (qtKey == Qt::Key_Equal) return VK_OEM_PLUS;
    if (qtKey == Qt::Key_Minus) return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    return 0;
}

} // namespace chartwidget

ChartViewWidget::ChartViewWidget(CKelvorPCView& view, ViewServices& services, QWidget* parent)
    : QWidget(parent), m_view(view), m_services(services) {
    // Without this, Qt sends move events only while a button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Tells Qt not to clear the background first, so paintEvent has to cover the whole area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Both lambdas hold `this`, so they must not outlive the widget; the destructor replaces them
    // with empty ones.
    m_services.SetTimerSink([this](int id) { m_view.OnTimer(id); });
    m_services.SetInvalidateSink([this] { update(); });
    m_gamepadInput = std::make_unique<QtGamepadInput>();
    m_view.AttachGamepad(this, m_gamepadInput.get());
}

ChartViewWidget::~ChartViewWidget() {
    // The view holds a bare pointer to the gamepad input, which this widget owns. Detaching here
    // comes before the members are destroyed.
    m_view.AttachGamepad(nullptr, nullptr);
    m_services.SetTimerSink({});
    m_services.SetInvalidateSink({});
}

bool ChartViewWidget::event(QEvent* event) {
    // Ctrl+W is the view's key for the Waypoint Manager; the MDI window's own Close would take it
    // as a shortcut before the view saw it.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_W &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary press, so it
            // arrives in keyPressEvent and no shortcut fires.
            event->accept();
            return true;
        }
    }
    // Other senders may use event numbers in this range too, so the cast checks the real type. A
    // message the view does not handle goes on to QWidget.
    if (event->type() >= QEvent::User)
        if (auto* m = dynamic_cast<platform::MessageEvent*>(event))
            if (m_view.OnRegisteredMessage(m->Message(), m->WParam(), m->LParam())) return true;
    return QWidget::event(event);
}

void ChartViewWidget::paintEvent(QPaintEvent*) {
    // Runs before the frame image is looked at. While that image is null, the whole widget is
    // filled with the window colour, as Qt has not cleared it.
    m_view.OnDraw();
    QPainter painter(this);
    if (m_view.m_frameImage.isNull())
        painter.fillRect(rect(), palette().window());
    else
        painter.drawImage(0, 0, m_view.m_frameImage);
    // A message the paint raised is shown once the paint is over, not inside it.
    if (!m_view.m_paintMessage.isEmpty())
        QTimer::singleShot(0, this, [this] { m_view.ShowPaintMessage(); });
}

void ChartViewWidget::resizeEvent(QResizeEvent*) {
    m_view.OnSize(0, width(), height());
}

void ChartViewWidget::mousePressEvent(QMouseEvent* event) {
    m_mouse.Press(event);
}

void ChartViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    m_mouse.Release(event);
}

void ChartViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    m_mouse.DoubleClick(event);
}

void ChartViewWidget::mouseMoveEvent(QMouseEvent* event) {
    m_mouse.Move(event);
}

void ChartViewWidget::wheelEvent(QWheelEvent* event) {
    m_mouse.Wheel(event);
}

void ChartViewWidget::leaveEvent(QEvent*) {
    m_mouse.Leave();
}

void ChartViewWidget::TrackRightControl(QKeyEvent* event, bool down) {
    constexpr quint32 kX11ControlR = 0xffe4; // the X keysym of the right Ctrl key
    // Qt reports both Ctrl keys as Key_Control; only the native code tells right from left.
    if (event->key() == Qt::Key_Control && event->nativeVirtualKey() == kX11ControlR)
        m_services.SetRightControlDown(down);
}

void ChartViewWidget::keyPressEvent(QKeyEvent* event) {
    // Comes before the test for blocked input, so the state of the right Ctrl key stays correct
    // while input is blocked.
    TrackRightControl(event, true);
    if (m_services.InputBlocked()) return;
    const unsigned vk = chartwidget::VirtualKey(event->key(), event->modifiers());
    if (vk == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // 0x4000 is the Windows flag for a key that was already down, so the view can tell a repeat
    // from the first press.
    m_view.OnKeyDown(vk, 1, event->isAutoRepeat() ? 0x4000u : 0u);
}

void ChartViewWidget::keyReleaseEvent(QKeyEvent* event) {
    // The releases that auto-repeat makes up are skipped, or a held right Ctrl would seem to be
    // let go again and again.
    if (!event->isAutoRepeat()) TrackRightControl(event, false);
    // A held key repeats press and release pairs; the view acts on the real release only.
    if (m_services.InputBlocked() || event->isAutoRepeat()) return;
    const unsigned vk = chartwidget::VirtualKey(event->key(), event->modifiers());
    if (vk == 0) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // 0xC000 joins the Windows flags for "was down" (0x4000) and "is being released" (0x8000), as
    // every real key release carries both.
    m_view.OnKeyUp(vk, 1, 0xC000u);
}

void ChartViewWidget::focusOutEvent(QFocusEvent* event) {
    // Keys let go after the focus has moved are not reported here, so recorded presses are dropped
    // now and cannot stay behind as held.
    m_view.m_keyPresses.Clear();
    QWidget::focusOutEvent(event);
}

void ChartViewWidget::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() != QContextMenuEvent::Keyboard || m_services.InputBlocked()) {
        event->accept(); // the right button is handled by the view's own press handler
        return;
    }
    // The chart window has no clipboard editing of its own: the items show disabled.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("EditPopup"));
    // QT_TRANSLATE_NOOP only marks the texts for the translation tools; uilang::Text looks each
    // one up when the menu is built.
    for (const char* text :
         {QT_TRANSLATE_NOOP("uilang", "Cu&t"), QT_TRANSLATE_NOOP("uilang", "&Copy"),
          QT_TRANSLATE_NOOP("uilang", "&Paste")})
        menu.addAction(uilang::Text(text))->setEnabled(false);
    // exec returns only when the menu has closed, so the menu can live on the stack.
    menu.exec(event->globalPos());
}
