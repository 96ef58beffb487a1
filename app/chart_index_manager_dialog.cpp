#include "app/chart_index_manager_dialog.h"

#include "app/chart_index.h"
#include "app/wait_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

ChartIndexManagerDialog::ChartIndexManagerDialog(CDataBase& index, QWidget* parent)
    : QDialog(parent), m_index(index) {
    const bool chart = index.m_isChartIndex != 0;
    setWindowTitle(chart ? QStringLiteral("Chart File Index Manager")
                         : QStringLiteral("FV File Index Manager"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QGroupBox(
        chart ? QStringLiteral("Chart File Index") : QStringLiteral("FV Index"), this);
    auto* topLayout = new QHBoxLayout(top);
    m_name = new QLineEdit(top);
    m_name->setObjectName(QStringLiteral("IndexName"));
    m_name->setReadOnly(true);
    topLayout->addWidget(m_name, 1);
    layout->addWidget(top);

    auto* files = new QGroupBox(
        chart ? QStringLiteral("Files in index") : QStringLiteral("Files in FV Index"), this);
    auto* filesLayout = new QHBoxLayout(files);
    m_list = new QListWidget(files);
    m_list->setObjectName(QStringLiteral("FileList"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    filesLayout->addWidget(m_list, 1);
    auto* side = new QVBoxLayout;
    filesLayout->addLayout(side);
    layout->addWidget(files, 1);

    auto add = [this](QBoxLayout* to, const char* text, const char* name,
                      std::function<void()> handler) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, handler] {
            handler();
            Refresh();
        });
        to->addWidget(b);
        return b;
    };
    add(topLayout, "New", "New", [this] { m_index.OnNewIndex(); });
    add(topLayout, "Open", "Open", [this] { m_index.OnOpenIndex(); });
    QPushButton* openDefault =
        add(topLayout, "Open Default", "OpenDefault", [this] { m_index.OnOpenDefault(); });
    add(side, "Add File(s)", "AddFiles", [this] { m_index.OnAddFiles(); });
    add(side, "Add Directory", "AddDirectory", [this] { m_index.OnAddDirectory(); });
    add(side, "Remove", "Remove", [this] {
        QList<int> rows;
        for (const QModelIndex& i : m_list->selectionModel()->selectedRows()) rows.append(i.row());
        m_index.OnRemove(rows);
    });
    QPushButton* up = add(side, "Move Up", "MoveUp", [this] {
        const int focus = m_list->currentRow();
        m_index.OnMoveUp(focus);
        if (focus > 0) m_list->setCurrentRow(focus - 1);
    });
    QPushButton* down = add(side, "Move Down", "MoveDown", [this] {
        const int focus = m_list->currentRow();
        m_index.OnMoveDown(focus);
        if (focus >= 0 && focus + 1 < m_list->count()) m_list->setCurrentRow(focus + 1);
    });
    side->addStretch(1);
    if (chart) {
        up->hide();
        down->hide();
    } else {
        openDefault->hide();
    }

    // Long adds show the wait box while they run.
    m_index.SetWaitHook([this](bool on) {
        if (on && !m_wait) {
            m_wait = new CWaitDlg(this);
            m_wait->setWindowTitle(QStringLiteral("Analysing data"));
            m_wait->SetText(QString::fromLatin1(CWaitDlg::kDefaultText));
            m_wait->Create();
        } else if (!on && m_wait) {
            m_wait->hide();
            m_wait->deleteLater();
            m_wait = nullptr;
        }
    });

    m_index.InitManager();
    Refresh();
    if (m_index.m_openActive) {
        m_name->setFocus();
        m_name->deselect();
        m_name->end(false);
    }
}

ChartIndexManagerDialog::~ChartIndexManagerDialog() {
    m_index.SetWaitHook(nullptr);
}

void ChartIndexManagerDialog::Refresh() {
    m_name->setText(m_index.m_editPath);
    const int current = m_list->currentRow();
    m_list->clear();
    m_list->addItems(m_index.m_fileList);
    if (current >= 0 && current < m_list->count()) m_list->setCurrentRow(current);
}
