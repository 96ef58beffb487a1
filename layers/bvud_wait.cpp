/*
 * Keeps the state of a progress box and passes changes on to an optional window. The setters store
 * a value and then call Refresh, which does nothing without a window. The renderer's callback
 * finds the box through one shared pointer, set by SetCurrent.
 */
#include "layers/bvud_wait.h"

#include "platform/ui_text.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace {
CBVUDWaitDlg* g_currentProgress = nullptr;
}

CBVUDWaitDlg::CBVUDWaitDlg(std::function<void()> pump) : m_pump(std::move(pump)) {}

CBVUDWaitDlg::~CBVUDWaitDlg() {
    if (g_currentProgress == this) g_currentProgress = nullptr;
}

// Returns a reference so that an installer can assign to it; the function stays empty until then.
std::function<std::unique_ptr<CBVUDWaitWindow>(CBVUDWaitDlg&)>& CBVUDWaitDlg::WindowFactory() {
    static std::function<std::unique_ptr<CBVUDWaitWindow>(CBVUDWaitDlg&)> factory;
    return factory;
}

CBVUDWaitDlg* CBVUDWaitDlg::Current() { return g_currentProgress; }

void CBVUDWaitDlg::SetCurrent(CBVUDWaitDlg* dialog) { g_currentProgress = dialog; }

void CBVUDWaitDlg::Show() {
    // Close is final: nothing sets m_open back to true.
    if (!m_open) return;
    if (!m_window && WindowFactory()) m_window = WindowFactory()(*this);
    Refresh();
}

void CBVUDWaitDlg::Close() {
    m_open = false;
    m_window.reset();
}

bool CBVUDWaitDlg::SetProgress(int total, int done) {
    // With total 8 and done 5 this is 500 / 8 = 62.
    m_percent = total > 0 ? done * 100 / total : 0;
    Refresh();
    PumpMessages();
    // Read after pumping, so an OnCancel made meanwhile counts at once.
    return m_continue;
}

void CBVUDWaitDlg::SetStatusText(const QString& text) {
    m_statusText = text;
    Refresh();
}

void CBVUDWaitDlg::SetStepText(const QString& text) {
    m_stepText = text;
    Refresh();
}

void CBVUDWaitDlg::SetLayerText(const QString& name) {
    m_stepText = uilang::Text("%1 layer").arg(name);
    Refresh();
}

void CBVUDWaitDlg::PumpMessages() {
    if (!m_open) return;
    if (m_pump)
        m_pump();
    else if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CBVUDWaitDlg::Refresh() {
    if (m_window) m_window->Refresh(*this);
}

bool BvudProgressCallback(int total, int done) {
    CBVUDWaitDlg* dialog = CBVUDWaitDlg::Current();
    return dialog ? dialog->SetProgress(total, done) : true;
}
