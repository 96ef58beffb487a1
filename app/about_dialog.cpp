/*
 * Builds the whole About box in its constructor: a drawn picture beside the version line and a web
 * link, with an OK button below. A click on the link goes out through the shellOpen callback; the
 * dialog does not open the page itself.
 */
#include "app/about_dialog.h"
#include "platform/ui_text.h"

#include "app/help_topics.h"
#include "app/ui_language.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A depth chart in miniature: bands of blue with a contour.
QPixmap AboutPicture() {
    QPixmap pixmap(96, 96);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor bands[] = {QColor(0xCF, 0xE8, 0xF6), QColor(0x8C, 0xC4, 0xE8),
                            QColor(0x3C, 0x8D, 0xC8), QColor(0x1A, 0x4F, 0x8C)};
    for (int i = 0; i < 4; ++i) {
        painter.setBrush(bands[i]);
        painter.setPen(QPen(QColor(0x0B, 0x2E, 0x55), 1));
        // Each ellipse starts 11 pixels further in and is flatter than the last: i = 0 gives 88 by
        // 88 at (4, 4), i = 3 gives 22 by 13 at (37, 43). The loop must run from the outside in,
        // because a later band paints over the middle of the earlier one.
        const int inset = 4 + i * 11;
        painter.drawEllipse(QRect(inset, inset + i * 2, 96 - 2 * inset, 96 - 2 * inset - i * 3));
    }
    return pixmap;
}

} // namespace

CAboutDlg::CAboutDlg(std::function<bool(const QString&)> shellOpen, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(uilang::Text("About Selvang Marevo"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setPixmap(AboutPicture());
    row->addWidget(picture);
    auto* texts = new QVBoxLayout;
    texts->addWidget(new QLabel(QStringLiteral("Marevo - v2.300"), this)); // notr
    auto* link = new QLabel(
        QStringLiteral("<a href=\"%1\">%1</a>").arg(QString::fromLatin1(help::kMakerWebAddress)), // notr
        this);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The callback is captured by value because the constructor's parameter is gone by the time of
    // a click. With an empty callback the click does nothing.
    connect(link, &QLabel::linkActivated, this, [shellOpen](const QString& url) {
        if (shellOpen) shellOpen(url);
    });
    texts->addWidget(link);
    row->addLayout(texts);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
