#include "sonar/sonar_lab_view_widget.h"

#include "app/registered_messages.h"
#include "platform/messages.h"
#include "sonar/sonar_lab_doc.h"

#include <QFileInfo>
#include <QPainter>

CKelvorPCSonarLabView::CKelvorPCSonarLabView(CKelvorPCSonarLabDoc& doc, bool firstOfGroup,
                                             QWidget* parent)
    : QWidget(parent), m_firstOfGroup(firstOfGroup), m_doc(doc) {
    setObjectName(QStringLiteral("SonarLabView"));
}

bool CKelvorPCSonarLabView::event(QEvent* event) {
    if (auto* message = dynamic_cast<platform::MessageEvent*>(event)) {
        if (message->Message() == UWM_KVR_SLAB_DRAW_SYNC_VIEW) {
            m_syncW = message->WParam();
            m_syncL = message->LParam();
            update();
            return true;
        }
    }
    return QWidget::event(event);
}

void CKelvorPCSonarLabView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x10, 0x18, 0x20));
    painter.setPen(QColor(0xE0, 0xE8, 0xF0));
    const QFileInfo file(m_doc.GetPathName());
    painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("%1\n%2\n%3 bytes")
                         .arg(file.fileName(), file.absolutePath())
                         .arg(static_cast<qulonglong>(m_doc.FileSize())));
}
