/*
 * Builds the index manager window and passes its button presses to a CDataBase, which holds the
 * path and file list on show. Each button runs its handler and then Refresh, so the widgets mirror
 * the index and are not its source. The index comes from the caller and is used again in the
 * destructor, so it must outlive the dialog.
 */
#include "app/chart_index_manager_dialog.h"

#include "app/chart_index.h"
#include "app/wait_dialog.h"
#include "platform/ui_text.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtGlobal>
#include <QVBoxLayout>

#include <functional>

ChartIndexManagerDialog::ChartIndexManagerDialog(CDataBase& index, QWidget* parent)
    : QDialog(parent), m_index(index) {
    const bool chart = index.m_isChartIndex != 0;
    setWindowTitle(chart ? uilang::Text("Chart File Index Manager")
                         : uilang::Text("FV File Index Manager"));
    auto* layout = new QVBoxLayout(this);

    auto* top =
        new QGroupBox(chart ? uilang::Text("Chart File Index") : uilang::Text("FV Index"), this);
    auto* topLayout = new QHBoxLayout(top);
    m_name = new QLineEdit(top);
    m_name->setObjectName(QStringLiteral("IndexName"));
    m_name->setReadOnly(true);
    topLayout->addWidget(m_name, 1);
    layout->addWidget(top);

    auto* files = new QGroupBox(
        chart ? uilang::Text("Files in index") : uilang::Text("Files in FV Index"), this);
    auto* filesLayout = new QHBoxLayout(files);
    m_list = new QListWidget(files);
    m_list->setObjectName(QStringLiteral("FileList"));
    // Several rows can be selected for Remove, while the two move buttons act on the current row
    // alone.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    filesLayout->addWidget(m_list, 1);
    auto* side = new QVBoxLayout;
    filesLayout->addLayout(side);
    layout->addWidget(files, 1);

    auto add = [this](QBoxLayout* to, const char* text, const char* name,
                      std::function<void()> handler) {
        auto* b = new QPushButton(uilang::Text(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // Keeps Enter from pressing one of these buttons, as a QDialog otherwise lets it do.
        b->setAutoDefault(false);
        // handler is captured by value because the connection outlives this call of add.
        connect(b, &QPushButton::clicked, this, [this, handler] {
            handler();
            Refresh();
        });
        to->addWidget(b);
        return b;
    };
    add(topLayout, QT_TRANSLATE_NOOP("uilang", "New"), "New", [this] { m_index.OnNewIndex(); });
    add(topLayout, QT_TRANSLATE_NOOP("uilang", "Open"), "Open", [this] { m_index.OnOpenIndex(); });
    QPushButton* openDefault = add(topLayout, QT_TRANSLATE_NOOP("uilang", "Open Default"),
                                   "OpenDefault", [this] { m_index.OnOpenDefault(); });
    add(side, QT_TRANSLATE_NOOP("uilang", "Add File(s)"), "AddFiles",
        [this] { m_index.OnAddFiles(); });
    add(side, QT_TRANSLATE_NOOP("uilang", "Add Directory"), "AddDirectory",
        [this] { m_index.OnAddDirectory(); });
    add(side, QT_TRANSLATE_NOOP("uilang", "Remove"), "Remove", [this] {
        QList<int> rows;
        // The rows may come in any order: OnRemove sorts them downwards, so with 1 and 3 selected,
        // 3 goes first and row 1 keeps its number.
        for (const QModelIndex& i : m_list->selectionModel()->selectedRows()) rows.append(i.row());
        m_index.OnRemove(rows);
    });
    QPushButton* up = add(side, QT_TRANSLATE_NOOP("uilang", "Move Up"), "MoveUp", [this] {
        const int focus = m_list->currentRow();
        m_index.OnMoveUp(focus);
        // Runs before Refresh, which restores the current row by number, so the selection follows
        // the moved file.
        if (focus > 0) m_list->setCurrentRow(focus - 1);
    });
    QPushButton* down = add(side, QT_TRANSLATE_NOOP("uilang", "Move Down"), "MoveDown", [this] {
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
        // Repeated calls are harmless: a second "on" makes no second box, and an "off" without a
        // box does nothing.
        if (on && !m_wait) {
            m_wait = new CWaitDlg(this);
            m_wait->setWindowTitle(uilang::Text("Analysing data"));
            m_wait->SetText(uilang::Text(CWaitDlg::kDefaultText));
            m_wait->Create();
        } else if (!on && m_wait) {
            m_wait->hide();
            m_wait->deleteLater();
            m_wait = nullptr;
        }
    });

    // Fills the path and list that Refresh then shows, so the order of the two matters.
    m_index.InitManager();
    Refresh();
    if (m_index.m_openActive) {
        m_name->setFocus();
        m_name->deselect();
        // Puts the cursor at the end without selecting, so a long path shows its file name.
        m_name->end(false);
    }
}

// The hook captures this dialog; left in place, a later add on the index would call into a
// destroyed object.
ChartIndexManagerDialog::~ChartIndexManagerDialog() {
    m_index.SetWaitHook(nullptr);
}

void ChartIndexManagerDialog::Refresh() {
    m_name->setText(m_index.m_editPath);
    // Read before clear(), which loses it. The row is kept by number: after a removal it falls on
    // the file that moved up, or on none past the end.
    const int current = m_list->currentRow();
    m_list->clear();
    m_list->addItems(m_index.m_fileList);
    if (current >= 0 && current < m_list->count()) m_list->setCurrentRow(current);
}
