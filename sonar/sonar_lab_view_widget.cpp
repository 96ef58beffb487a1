/*
 * Feeds one view object from Qt's event loop and gives it a surface to paint on. Widget events,
 * frame commands and platform messages come in here and mostly end as calls on m_view, mouse
 * events passing through m_mouse on the way. In the other direction, the view's timers and repaint
 * requests return through two sinks on m_services, set in the constructor and cleared in the
 * destructor. Each paint renders the view into m_frame first and then copies that image to the
 * window.
 */
#include "sonar/sonar_lab_view_widget.h"

#include "app/frame_layout.h"
#include "app/registered_messages.h"
#include "platform/messages.h"
#include "view/chart_view_widget.h"
#include "view/sonar_lab_view.h"
#include "view/view_services.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

namespace {

constexpr int kFilePrintDirect = 57608;
constexpr int kFilePrintPreview = 57609;

} // namespace

SonarLabViewWidget::SonarLabViewWidget(CKelvorPCSonarLabView& view, ViewServices& services,
                                       QWidget* parent)
    : QWidget(parent), m_view(view), m_services(services) {
    setObjectName(QStringLiteral("SonarLabView"));
    // Without tracking, Qt sends move events only while a button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The view paints every pixel; the background is never erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Both sinks capture this widget, which the services outlive, so the destructor has to empty
    // them or a late timer would call into a destroyed object.
    m_services.SetTimerSink([this](int id) { m_view.OnTimer(id); });
    m_services.SetInvalidateSink([this] { update(); });
    m_view.m_visible = false;
}

SonarLabViewWidget::~SonarLabViewWidget() {
    m_services.SetTimerSink({});
    m_services.SetInvalidateSink({});
}

bool SonarLabViewWidget::OnCommand(int id) {
    switch (id) {
    case frame::ID_FILE_PRINT:
        m_view.OnFilePrint(ViewServices::PrintMode::Dialog);
        return true;
    case kFilePrintDirect:
        m_view.OnFilePrint(ViewServices::PrintMode::Quick);
        return true;
    case kFilePrintPreview:
        m_view.OnFilePrint(ViewServices::PrintMode::Preview);
        return true;
    default:
        return m_view.OnCommand(id);
    }
}

// Returning false leaves `ui` untouched, so the caller can tell an unknown command from a disabled
// one.
bool SonarLabViewWidget::OnUpdateCommand(int id, CmdUI& ui) {
    const CKelvorPCSonarLabView::CommandState state = m_view.QueryCommand(id);
    if (!state.handled) return false;
    ui.enabled = state.enabled;
    ui.checked = state.checked;
    return true;
}

bool SonarLabViewWidget::event(QEvent* event) {
    if (chartwidget::ClaimsUndoRedoKey(event)) {
        event->accept();
        return true;
    }
    // Every event of the widget passes here, so the cheap type test spares the ordinary ones the
    // dynamic_cast.
    if (event->type() >= QEvent::User)
        if (auto* message = dynamic_cast<platform::MessageEvent*>(event)) {
            if (msgs::IsRegistered(message->Message())) ++m_received[message->Message()];
            if (message->Message() == UWM_KVR_SLAB_DRAW_SYNC_VIEW) {
                m_view.OnSyncView(static_cast<uint32_t>(message->WParam()),
                                  static_cast<uint32_t>(message->LParam()));
                return true;
            }
            // Other registered messages are counted above and end here; unregistered ones go on to
            // QWidget.
            if (msgs::IsRegistered(message->Message())) return true;
        }
    return QWidget::event(event);
}

void SonarLabViewWidget::paintEvent(QPaintEvent*) {
    if (m_frame.size() != size()) m_frame = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    // A widget without area gives a null image, which cannot be drawn on.
    if (!m_frame.isNull()) {
        m_frame.fill(0xFFFFFFFFu);
        CDC dc(m_frame);
        m_view.OnDraw(dc);
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_frame);
    // The message waits for the event loop, since a box opened inside paintEvent could cause a
    // nested repaint. With `this` as context, the call is dropped if the widget is destroyed
    // first.
    if (!m_view.m_paintMessage.isEmpty())
        QTimer::singleShot(0, this, [this] { m_view.ShowPaintMessage(); });
}

void SonarLabViewWidget::resizeEvent(QResizeEvent*) {
    m_view.OnSize(width(), height());
}

void SonarLabViewWidget::showEvent(QShowEvent*) {
    m_view.m_visible = true;
}

void SonarLabViewWidget::hideEvent(QHideEvent*) {
    m_view.m_visible = false;
}

void SonarLabViewWidget::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open when the view refuses to close.
    if (!m_view.CanClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void SonarLabViewWidget::focusOutEvent(QFocusEvent* event) {
    m_view.OnKillFocus();
    QWidget::focusOutEvent(event);
}

void SonarLabViewWidget::mousePressEvent(QMouseEvent* event) {
    m_mouse.Press(event);
}

void SonarLabViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    m_mouse.Release(event);
}

void SonarLabViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    m_mouse.DoubleClick(event);
}

void SonarLabViewWidget::mouseMoveEvent(QMouseEvent* event) {
    m_mouse.Move(event);
}

void SonarLabViewWidget::wheelEvent(QWheelEvent* event) {
    m_mouse.Wheel(event);
}

void SonarLabViewWidget::leaveEvent(QEvent*) {
    m_mouse.Leave();
}

void SonarLabViewWidget::TrackShift(QKeyEvent* event, bool down) {
    // Qt reports one key code for both Shift keys; only the scan code tells left (false) from
    // right (true).
    if (event->key() != Qt::Key_Shift) return;
    if (event->nativeScanCode() == kLeftShiftScanCode) m_services.SetShiftKeyDown(false, down);
    if (event->nativeScanCode() == kRightShiftScanCode) m_services.SetShiftKeyDown(true, down);
}

void SonarLabViewWidget::keyPressEvent(QKeyEvent* event) {
    TrackShift(event, true);
    QWidget::keyPressEvent(event);
}

void SonarLabViewWidget::keyReleaseEvent(QKeyEvent* event) {
    // This runs before the blocked-input test below, so a Shift released during a long command is
    // not left recorded as down.
    if (!event->isAutoRepeat()) TrackShift(event, false);
    // While a long command works the keys are dropped, but Esc asks it to stop.
    if (m_services.InputBlocked() && event->key() == Qt::Key_Escape && !event->isAutoRepeat())
        m_view.AskToStop();
    // A held key repeats press and release pairs; the view acts on the real release only.
    if (m_services.InputBlocked() || event->isAutoRepeat()) return;
    const unsigned vk = chartwidget::VirtualKey(event->key(), event->modifiers());
    // Keys without a virtual key code are left to Qt's default handling.
    if (vk == 0) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    m_view.OnKeyUp(vk);
}

void SonarLabViewWidget::contextMenuEvent(QContextMenuEvent* event) {
    // An ignored context menu event would be passed on to the parent widget.
    event->accept();
}
