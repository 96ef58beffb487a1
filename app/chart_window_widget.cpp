/*
 * Puts the chart view's widget into a window without margins and hands on what reaches it.
 * Commands return the view's own answer, so the caller can ask the next target; posted messages
 * come in through event().
 */
#include "app/chart_window_widget.h"

#include "app/registered_messages.h"
#include "platform/messages.h"
#include "view/chart_view_widget.h"
#include "view/kelvor_view.h"

#include <QVBoxLayout>

ChartWindowWidget::ChartWindowWidget(CKelvorPCView& view, ViewServices& services, QWidget* parent)
    : QWidget(parent), m_view(view) {
    setObjectName(QStringLiteral("ChartWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* chart = new ChartViewWidget(view, services, this);
    chart->setObjectName(QStringLiteral("ChartView"));
    layout->addWidget(chart);
    // Focus given to this window goes on to the chart.
    setFocusProxy(chart);
}

bool ChartWindowWidget::event(QEvent* event) {
    if (auto* message = dynamic_cast<platform::MessageEvent*>(event)) {
        // Unregistered messages are not counted and get Qt's default handling.
        if (!msgs::IsRegistered(message->Message())) return QWidget::event(event);
        ++m_received[message->Message()];
        m_view.OnRegisteredMessage(message->Message(), message->WParam(), message->LParam());
        return true;
    }
    return QWidget::event(event);
}

bool ChartWindowWidget::OnCommand(int id) {
    return m_view.OnCommand(id);
}

bool ChartWindowWidget::OnUpdateCommand(int id, CmdUI& ui) {
    return m_view.OnUpdateCommand(id, ui);
}
