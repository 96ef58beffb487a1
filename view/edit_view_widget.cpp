#include "view/edit_view_widget.h"

#include "app/kelvor_edit_doc.h"
#include "app/registered_messages.h"
#include "platform/messages.h"

#include <QPainter>

CKelvorPCEditView::CKelvorPCEditView(CKelvorPCEditDoc& doc, QWidget* parent)
    : QWidget(parent), m_doc(doc) {
    setObjectName(QStringLiteral("EditView"));
    setAutoFillBackground(true);
}

bool CKelvorPCEditView::event(QEvent* event) {
    if (auto* message = dynamic_cast<platform::MessageEvent*>(event)) {
        if (message->Message() == UWM_KVR_SETEDITPT) {
            m_currentPoint = static_cast<int>(message->LParam());
            update();
            return true;
        }
    }
    return QWidget::event(event);
}

void CKelvorPCEditView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    const int count = static_cast<int>(m_doc.m_soundings.GetSize());
    QString text = QStringLiteral("%1\n%2 soundings").arg(m_doc.GetPathName()).arg(count);
    if (count > 0 && m_currentPoint >= 0 && m_currentPoint < count) {
        const CBvData& p = m_doc.m_soundings[m_currentPoint];
        text += QStringLiteral("\nPoint %1: %2, %3, %4 m")
                    .arg(m_currentPoint)
                    .arg(p.lat, 0, 'f', 6)
                    .arg(p.lon, 0, 'f', 6)
                    .arg(p.depth, 0, 'f', 2);
    }
    painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignLeft | Qt::AlignTop, text);
}
