/*
 * Hosts the sounding editor's view in a Qt widget, turning Qt events into calls of the view's
 * handlers. Commands go to the view, except the printing ones, which run here and call back into
 * the view's OnPrint. For the screen the view draws into the image m_frame, which paintEvent then
 * copies to the widget. Timers and repaint requests come back through two sinks set on the
 * services, which must still exist when the destructor clears them.
 */
#include "view/edit_view_widget.h"

#include "app/frame_layout.h"
#include "app/registered_messages.h"
#include "platform/messages.h"
#include "view/chart_view_widget.h"
#include "view/edit_view.h"
#include "view/view_services.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <QWheelEvent>

namespace {

// The framework's printing commands besides Print.
constexpr int kFilePrintDirect = 57608;
constexpr int kFilePrintPreview = 57609;

bool IsPrintCommand(int id) {
    return id == frame::ID_FILE_PRINT || id == kFilePrintDirect || id == kFilePrintPreview;
}

} // namespace

EditViewWidget::EditViewWidget(CKelvorPCEditView& view, ViewServices& services, QWidget* parent)
    : QWidget(parent), m_view(view), m_services(services) {
    setObjectName(QStringLiteral("EditView"));
    // Without tracking, Qt sends moves only while a button is down, and the view's hover read-out
    // needs them with no button pressed.
    setMouseTracking(true);
    m_view.m_window = this; // the Shift data dialog posts its moves here
    setFocusPolicy(Qt::StrongFocus);
    // The view paints every pixel itself; the background is never erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_services.SetTimerSink([this](int id) { m_view.OnTimer(id); });
    // update() only schedules a paint, so several invalidations in one handler end in a single
    // paintEvent.
    m_services.SetInvalidateSink([this] { update(); });
}

EditViewWidget::~EditViewWidget() {
    // Both sinks capture this; emptying them keeps a late timer or repaint request from reaching a
    // destroyed widget.
    m_services.SetTimerSink({});
    m_services.SetInvalidateSink({});
}

bool EditViewWidget::OnCommand(int id) {
    if (IsPrintCommand(id)) {
        // With no data the command still counts as handled, so it goes no further. Direct print
        // and preview rely on this, as their update rule leaves them enabled.
        if (!m_view.m_hasData) return true;
        if (id == kFilePrintPreview)
            PrintPreview();
        else
            Print(id == frame::ID_FILE_PRINT);
        return true;
    }
    return m_view.OnCommand(id);
}

bool EditViewWidget::OnUpdateCommand(int id, CmdUI& ui) {
    if (IsPrintCommand(id)) {
        ui.enabled = id != frame::ID_FILE_PRINT || m_view.m_hasData;
        return true;
    }
    const CKelvorPCEditView::CommandState state = m_view.QueryCommand(id);
    // False leaves ui untouched and tells the caller that the view does not know the id.
    if (!state.handled) return false;
    ui.enabled = state.enabled;
    ui.checked = state.checked;
    return true;
}

void EditViewWidget::PrintOn(QPrinter& printer) {
    QPainter painter(&printer);
    if (!painter.isActive()) return;
    // The printable area in device pixels, as the page's horizontal and vertical resolution.
    m_view.OnPrint(painter, printer.width(), printer.height());
}

// Without the dialog the job goes to the printer QPrinter picks by default. A cancelled dialog
// returns before a painter is opened, so no job starts.
void EditViewWidget::Print(bool withDialog) {
    QPrinter printer(QPrinter::HighResolution);
    if (withDialog) {
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, 1);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        if (m_services.RunDialog(dialog) != QDialog::Accepted) return;
    }
    PrintOn(printer);
}

void EditViewWidget::PrintPreview() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    // The preview asks for the pages again when its settings change, so PrintOn can run several
    // times for one dialog, each time with the printer's current size.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* p) { PrintOn(*p); });
    m_services.RunDialog(preview);
}

bool EditViewWidget::event(QEvent* event) {
    if (chartwidget::ClaimsUndoRedoKey(event)) {
        event->accept();
        return true;
    }
    if (event->type() >= QEvent::User)
        if (auto* message = dynamic_cast<platform::MessageEvent*>(event)) {
            if (!msgs::IsRegistered(message->Message())) return QWidget::event(event);
            // Counted before the dispatch, so a registered message with no branch below is still
            // counted and consumed.
            ++m_received[message->Message()];
            if (message->Message() == UWM_KVR_SETEDITPT)
                m_view.OnSetEditPoint(static_cast<long>(message->LParam()));
            else if (message->Message() == UWM_KVR_MOVEDATA)
                m_view.OnMoveData(message->WParam(), message->LParam());
            return true;
        }
    return QWidget::event(event);
}

void EditViewWidget::paintEvent(QPaintEvent*) {
    // The image is kept between paints and replaced only on a size change. New QImage memory is
    // uninitialised, hence the white fill. An empty widget gives a null image, which is not drawn
    // into.
    if (m_frame.size() != size()) {
        m_frame = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        m_frame.fill(0xFFFFFFFFu);
    }
    if (!m_frame.isNull()) {
        CDC dc(m_frame);
        m_view.OnDraw(dc);
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_frame);
    // A message the paint raised is shown once the paint is over, not inside it.
    if (!m_view.m_paintMessage.isEmpty())
        QTimer::singleShot(0, this, [this] { m_view.ShowPaintMessage(); });
}

void EditViewWidget::resizeEvent(QResizeEvent*) {
    m_view.OnSize(width(), height());
}

void EditViewWidget::mousePressEvent(QMouseEvent* event) {
    m_mouse.Press(event);
}

void EditViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    m_mouse.Release(event);
}

void EditViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    m_mouse.DoubleClick(event);
}

void EditViewWidget::mouseMoveEvent(QMouseEvent* event) {
    m_mouse.Move(event);
}

void EditViewWidget::wheelEvent(QWheelEvent* event) {
    m_mouse.Wheel(event);
}

void EditViewWidget::leaveEvent(QEvent*) {
    m_mouse.Leave();
}

void EditViewWidget::keyPressEvent(QKeyEvent* event) {
    // A press dropped here is not noted by the view, so its later release does not act either.
    if (m_services.InputBlocked()) return;
    const unsigned vk = chartwidget::VirtualKey(event->key(), event->modifiers());
    if (vk == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // 0x4000 is the repeat bit OnKeyDown tests, so a held key keeps the Ctrl state of its first
    // press.
    m_view.OnKeyDown(vk, 1, event->isAutoRepeat() ? 0x4000u : 0u);
}

void EditViewWidget::keyReleaseEvent(QKeyEvent* event) {
    // A held key repeats press and release pairs; the view acts on the real release only.
    if (m_services.InputBlocked() || event->isAutoRepeat()) return;
    const unsigned vk = chartwidget::VirtualKey(event->key(), event->modifiers());
    if (vk == 0) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    m_view.OnKeyUp(vk, 1, 0xC000u);
}

void EditViewWidget::focusOutEvent(QFocusEvent* event) {
    // Forgets keys still held, whose release may go to another window; a stale press would let a
    // later, unrelated release run a command.
    m_view.OnKillFocus();
    QWidget::focusOutEvent(event);
}

void EditViewWidget::contextMenuEvent(QContextMenuEvent* event) {
    event->accept(); // the right button's menu is the view's own
}
