/*
 * Shows the raw sentences of two channels in two lists and keeps them current from a repeating
 * timer. Each tick calls Refresh, which rewrites the dropped-sentence text if it changed and
 * refills both lists from the monitor's stored lines when Drain reports sentences moved. The
 * dialog keeps no sentences of its own besides the list items; it holds the monitor by reference,
 * so the monitor must outlive it, and switches it through m_running alone.
 */
#include "acquire/show_nmea_dialog.h"

#include "acquire/nmea_com_set.h"
#include "platform/ui_text.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

CShowNmeaDialog::CShowNmeaDialog(CShowNMEA& monitor, QWidget* parent)
    : QDialog(parent), m_monitor(monitor) {
    setWindowTitle(QStringLiteral("NMEA")); // notr
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(uilang::Text("Channel A:"), this), 0, 0);
    grid->addWidget(new QLabel(uilang::Text("Channel B:"), this), 2, 0);
    for (int i = 0; i < 2; ++i) {
        m_lists[i] = new QListWidget(this);
        m_lists[i]->setObjectName(i == 0 ? QStringLiteral("list1049") : QStringLiteral("list1051"));
        m_lists[i]->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_lists[i]->setMinimumWidth(500);
        grid->addWidget(m_lists[i], i * 2 + 1, 0);
    }
    auto* startStop = new QPushButton(uilang::Text("Start/Stop"), this);
    startStop->setObjectName(QStringLiteral("button1053"));
    connect(startStop, &QPushButton::clicked, this,
            [this] { m_monitor.m_running = m_monitor.m_running ? 0 : 1; });
    m_dropped = new QLabel(this);
    m_dropped->setObjectName(QStringLiteral("droppedSentences"));
    m_dropped->setWordWrap(true);
    grid->addWidget(m_dropped, 4, 0);
    grid->addWidget(startStop, 5, 0, Qt::AlignRight);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &CShowNmeaDialog::Refresh);
    m_timer->start(kDrainMs);
    // Fills the window at once instead of after the first 50 ms tick.
    Refresh();
}

void CShowNmeaDialog::Refresh() {
    const uint64_t dropped = m_monitor.DroppedTotal();
    const QString sentences =
        dropped == 0 ? uilang::Text("Sentences dropped: %1").arg(dropped)
                     : uilang::Text("Sentences dropped: %1 (bad checksum %2, bytes not allowed %3, "
                                    "cut short %4, queue full %5)")
                           .arg(dropped)
                           .arg(m_monitor.Dropped(CShowNMEA::BadChecksum))
                           .arg(m_monitor.Dropped(CShowNMEA::BadBytes))
                           .arg(m_monitor.Dropped(CShowNMEA::CutShort))
                           .arg(m_monitor.Dropped(CShowNMEA::QueueFull));
    const uint64_t unplaced = m_monitor.DepthsWithoutFix();
    const QString text =
        unplaced == 0
            ? sentences
            : sentences + QLatin1Char('\n') +
                  uilang::Text("Depths not stored, no fix to place them: %1").arg(unplaced);
    // At 20 ticks a second the text is mostly unchanged; comparing first spares the label a
    // needless update.
    if (m_dropped->text() != text) m_dropped->setText(text);
    // With nothing drained, filled lists are left alone, which keeps the user's selection. While
    // both are empty the refill runs anyway, so lines the monitor already held when the window
    // opened still appear.
    if (!m_monitor.Drain() && m_lists[0]->count() + m_lists[1]->count() > 0) return;
    for (int i = 0; i < 2; ++i) {
        QStringList lines;
        for (const QString& line : m_monitor.Lines(i)) lines << line;
        m_lists[i]->clear();
        m_lists[i]->addItems(lines);
    }
}

void CShowNmeaDialog::done(int result) {
    // accept, reject and closing the window all end in done, so the monitor stops whichever way
    // the dialog is left.
    m_monitor.m_running = 0;
    m_timer->stop();
    QDialog::done(result);
}
