#include "waypoints/waypoint_manager_dialog.h"

#include "waypoints/icon_palette_widget.h"
#include "waypoints/project_wpt_dialog.h"
#include "waypoints/waypoints.h"
#include "waypoints/wpt_notes_dialog.h"

#include <QButtonGroup>
#include <algorithm>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>

namespace {

// Dialog units in pixels of the 8-point dialog font at 96 dots per inch, the measure the icon
// palette's position is given in.
QRect Du(int x, int y, int w, int h) {
    return QRect(x * 3 / 2, y * 13 / 8, w * 3 / 2, h * 13 / 8);
}

// Places `widget` at its rectangle; a label too narrow for its text grows to the left, so that
// it still ends where its field begins.
template <class W>
W* Place(W* widget, int x, int y, int w, int h) {
    QRect r = Du(x, y, w, h);
    if (qobject_cast<QLabel*>(widget)) {
        const int wanted = widget->sizeHint().width();
        if (wanted > r.width()) r.setLeft(r.right() + 1 - wanted);
    }
    widget->setGeometry(r);
    return widget;
}

} // namespace

CWaypointManagerDialog::CWaypointManagerDialog(CWaypoints& store, WaypointManagerHost& host,
                                               int dotsPerInch, QWidget* parent)
    : QDialog(parent), m_store(store), m_host(host) {
    setWindowTitle(QStringLiteral("Waypoint Manager"));
    // The layout is in the units of an 8-point dialog font; texts of that size fit it.
    QFont small = font();
    small.setPointSizeF(std::min<qreal>(small.pointSizeF() > 0 ? small.pointSizeF() : 8.0, 8.0));
    setFont(small);
    setFixedSize(Du(0, 0, 516, 289).size());

    const auto label = [&](const char* text, int x, int y, int w, int h) {
        return Place(new QLabel(QString::fromLatin1(text), this), x, y, w, h);
    };
    const auto edit = [&](const char* name, int x, int y, int w, int h) {
        auto* e = Place(new QLineEdit(this), x, y, w, h);
        e->setObjectName(QString::fromLatin1(name));
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (!m_filling) Call([](CWaypoints& s) { s.OnEditChanged(); });
        });
        return e;
    };
    const auto button = [&](const char* text, int x, int y, int w, int h,
                            void (*handler)(CWaypoints&)) {
        auto* b = Place(new QPushButton(QString::fromLatin1(text), this), x, y, w, h);
        b->setAutoDefault(false);
        b->setObjectName(QString::fromLatin1(text));
        connect(b, &QPushButton::clicked, this, [this, handler] { Call(handler); });
        return b;
    };

    Place(new QGroupBox(QStringLiteral("Edit/Create"), this), 7, 3, 284, 79);
    label("Name:", 22, 17, 22, 8);
    m_name = edit("name", 57, 15, 99, 14);
    label("Style:", 26, 33, 18, 8);
    m_style = Place(new QComboBox(this), 57, 32, 81, 14);
    m_style->setObjectName(QStringLiteral("style"));
    m_style->addItems({QStringLiteral("Icon+Text"), QStringLiteral("Icon only"),
                       QStringLiteral("Text only (centered)")});
    connect(m_style, &QComboBox::activated, this, [this] {
        if (!m_filling) Call([](CWaypoints& s) { s.OnEditChanged(); });
    });
    label("Latitude:", 173, 17, 28, 8);
    m_lat = edit("latitude", 214, 15, 64, 14);
    label("Longitude:", 167, 33, 34, 8);
    m_lon = edit("longitude", 214, 31, 64, 14);
    label("Depth:", 179, 49, 22, 8);
    m_depth = edit("depth", 214, 46, 47, 14);
    m_unit = label("m", 268, 49, 12, 8);
    button("New", 19, 61, 33, 14, [](CWaypoints& s) { s.OnNew(); });
    button("Save", 57, 61, 33, 14, [](CWaypoints& s) { s.OnSave(); });
    button("Delete", 95, 61, 33, 14, [](CWaypoints& s) { s.OnDelete(); });
    button("Project", 133, 61, 33, 14, [](CWaypoints& s) { s.ProjectWaypoint(); });

    m_list = Place(new QTreeWidget(this), 7, 87, 283, 146);
    m_list->setObjectName(QStringLiteral("list"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Latitude"),
                             QStringLiteral("Longitude"), QStringLiteral("Depth"),
                             QStringLiteral("Style"), QStringLiteral("Icon"),
                             QStringLiteral("Distance")});
    const int widths[7] = {91, 72, 77, 43, 35, 35, 55};
    const QFontMetrics fm(m_list->font());
    // At least as wide as the header and, for the coordinates, their fixed-width texts.
    for (int c = 0; c < 7; ++c) {
        int width = std::max(widths[c], fm.horizontalAdvance(m_list->headerItem()->text(c)) + 12);
        if (c == 1 || c == 2)
            width = std::max(width, fm.horizontalAdvance(QStringLiteral("W000 00.000")) + 12);
        m_list->setColumnWidth(c, width);
    }
    m_list->header()->setSectionsClickable(true);
    m_list->header()->setSectionsMovable(true);
    m_list->installEventFilter(this);
    connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        DoDataExchange(true);
        m_store.OnColumnClick(column);
        DoDataExchange(false);
    });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_filling) OnListSelection();
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        const int row = m_list->indexOfTopLevelItem(item);
        DoDataExchange(true);
        m_store.OnItemDoubleClick(row);
        DoDataExchange(false);
    });

    Place(new QGroupBox(QStringLiteral("Distance reference"), this), 7, 237, 284, 24);
    m_references = new QButtonGroup(this);
    const char* refTexts[3] = {"Current postion", "Map center", "Wpt: < not set >"};
    const int refX[3] = {15, 82, 140}, refW[3] = {63, 52, 112};
    for (int i = 0; i < 3; ++i) {
        m_refRadios[i] = Place(new QRadioButton(QString::fromLatin1(refTexts[i]), this), refX[i],
                               247, refW[i], 10);
        m_references->addButton(m_refRadios[i], i);
    }
    connect(m_references, &QButtonGroup::idClicked, this, [this](int mode) {
        DoDataExchange(true);
        m_store.OnDistanceReference(mode);
        DoDataExchange(false);
    });
    button("Set", 260, 244, 24, 14, [](CWaypoints& s) { s.OnSetReference(); });
    button("Notes...", 6, 265, 46, 14, [](CWaypoints& s) { s.OnNotes(); });
    button("Map here...", 58, 265, 46, 14, [](CWaypoints& s) { s.OnMapHere(); });
    button("Apply icon", 110, 265, 46, 14, [](CWaypoints& s) { s.OnApplyIcon(); });

    Place(new QGroupBox(QStringLiteral("Icon set"), this), 297, 3, 215, 230);
    m_iconSets = new QButtonGroup(this);
    const struct {
        const char* text;
        int x, y, w;
    } sets[6] = {{"Classic", 307, 16, 38},  {"Lowrance (HDS)", 352, 16, 69},
                 {"Lowrance (LCX)", 427, 16, 67}, {"Selvang", 307, 29, 53},
                 {"Garmin", 372, 29, 38}, {"User", 427, 29, 31}};
    for (int i = 0; i < 6; ++i)
        m_iconSets->addButton(
            Place(new QRadioButton(QString::fromLatin1(sets[i].text), this), sets[i].x, sets[i].y,
                  sets[i].w, 10),
            i);
    connect(m_iconSets, &QButtonGroup::idClicked, this, [this](int set) {
        DoDataExchange(true);
        m_store.OnIconSetChosen(set);
        DoDataExchange(false);
    });

    Place(new QGroupBox(QStringLiteral("Import/Export"), this), 298, 236, 215, 47);
    button("Import", 305, 248, 40, 14, [](CWaypoints& s) { s.OnImport(); });
    button("Import w. filter", 355, 248, 70, 14, [](CWaypoints& s) { s.OnImportFiltered(); });
    button("Export", 305, 265, 40, 14, [](CWaypoints& s) { s.OnExport(); });
    button("Export w. filter", 355, 265, 70, 14, [](CWaypoints& s) { s.OnExportFiltered(); });
    button("Export selection", 435, 265, 70, 14, [](CWaypoints& s) { s.OnExportSelection(); });

    // The sub-dialogs run through the same host as the manager.
    m_store.m_projectDialog = [this](CProjectWpt& data) {
        return RunProjectWptDialog(data, this,
                                   [this](QDialog& d) { return m_host.RunDialog(d); });
    };
    m_store.m_notesDialog = [this](CWptNotes& notes) {
        CWptNotesDialog dialog(notes, this);
        m_host.RunDialog(dialog);
    };

    m_store.OnInitDialog(dotsPerInch);
    m_palette = new IconPaletteWidget(m_store, this);
    m_palette->move(m_store.m_palettePos.x, m_store.m_palettePos.y);
    DoDataExchange(false);
}

CWaypointManagerDialog::~CWaypointManagerDialog() {
    m_store.m_projectDialog = nullptr;
    m_store.m_notesDialog = nullptr;
}

void CWaypointManagerDialog::DoDataExchange(bool save) {
    if (save) {
        m_store.m_nameText = m_name->text();
        m_store.m_latText = m_lat->text();
        m_store.m_lonText = m_lon->text();
        m_store.m_depthText = m_depth->text();
        m_store.m_style = m_style->currentIndex();
        const int top = m_list->indexOfTopLevelItem(m_list->itemAt(0, 0));
        m_store.m_listTop = std::max(top, 0);
        return;
    }
    m_filling = true;
    m_name->setText(m_store.m_nameText);
    m_lat->setText(m_store.m_latText);
    m_lon->setText(m_store.m_lonText);
    m_depth->setText(m_store.m_depthText);
    m_unit->setText(m_store.m_unitText);
    m_style->setCurrentIndex(std::clamp(m_store.m_style, 0, 2));
    for (int i = 0; i < 2; ++i) m_refRadios[i]->setEnabled(m_store.m_referenceEnabled[i]);
    m_refRadios[2]->setText(m_store.m_refWaypointText);
    if (QAbstractButton* b = m_references->button(m_store.m_distanceMode)) b->setChecked(true);
    if (QAbstractButton* b = m_iconSets->button(m_store.m_iconSet)) b->setChecked(true);
    FillListControl();
    if (m_store.m_selectNameSuffix) {
        m_store.m_selectNameSuffix = false;
        m_name->setFocus();
        const int n = static_cast<int>(m_name->text().size());
        m_name->setSelection(std::max(n - 3, 0), 3);
    }
    if (m_store.m_listFocus) {
        m_store.m_listFocus = false;
        m_list->setFocus();
    }
    if (m_palette) m_palette->update();
    m_filling = false;
}

void CWaypointManagerDialog::FillListControl() {
    const int rows = static_cast<int>(m_store.m_listItems.size());
    // The same rows in the same order are updated in place: the list is often refreshed from
    // inside its own selection signals, where its items must stay.
    bool same = m_list->topLevelItemCount() == rows;
    for (int r = 0; same && r < rows; ++r)
        same = m_list->topLevelItem(r)->data(0, Qt::UserRole).toInt() ==
               m_store.m_listItems[static_cast<std::size_t>(r)];
    if (!same) {
        m_list->clear();
        QList<QTreeWidgetItem*> items;
        items.reserve(rows);
        for (int r = 0; r < rows; ++r) {
            auto* item = new QTreeWidgetItem;
            item->setData(0, Qt::UserRole, m_store.m_listItems[static_cast<std::size_t>(r)]);
            item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
            for (int c : {4, 5, 6}) item->setTextAlignment(c, Qt::AlignCenter);
            items.append(item);
        }
        m_list->addTopLevelItems(items);
    }
    for (int r = 0; r < rows; ++r) {
        QTreeWidgetItem* item = m_list->topLevelItem(r);
        const int index = m_store.m_listItems[static_cast<std::size_t>(r)];
        for (int c = 0; c < 7; ++c) {
            const QString text = m_store.CellText(index, c);
            if (item->text(c) != text) item->setText(c, text);
        }
        const bool selected = m_store.IsRowSelected(r);
        if (item->isSelected() != selected) item->setSelected(selected);
    }
    if (m_store.m_focusRow >= 0 && m_store.m_focusRow < rows) {
        m_list->setCurrentItem(m_list->topLevelItem(m_store.m_focusRow), 0,
                               QItemSelectionModel::NoUpdate);
        m_store.m_focusRow = -1;
    }
    if (m_store.m_scrollTo >= 0 && m_store.m_scrollTo < rows) {
        m_list->scrollToBottom();
        m_list->scrollToItem(m_list->topLevelItem(m_store.m_scrollTo),
                             QAbstractItemView::PositionAtTop);
    }
    m_store.m_scrollTo = -1;
}

void CWaypointManagerDialog::OnListSelection() {
    std::vector<int> rows;
    for (QTreeWidgetItem* item : m_list->selectedItems())
        rows.push_back(m_list->indexOfTopLevelItem(item));
    DoDataExchange(true);
    m_store.OnSelectionChanged(rows);
    DoDataExchange(false);
}

void CWaypointManagerDialog::Call(void (*handler)(CWaypoints&)) {
    DoDataExchange(true);
    handler(m_store);
    DoDataExchange(false);
    if (m_store.m_endDialog == platform::IDOK)
        done(QDialog::Accepted);
    else if (m_store.m_endDialog == platform::IDCANCEL)
        done(QDialog::Rejected);
}

void CWaypointManagerDialog::reject() {
    // Escape: nothing asked, nothing written.
    Call([](CWaypoints& s) { s.OnCancel(); });
}

void CWaypointManagerDialog::closeEvent(QCloseEvent* event) {
    event->accept();
    Call([](CWaypoints& s) { s.OnClose(); });
}

void CWaypointManagerDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Call([](CWaypoints& s) { s.OnOK(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CWaypointManagerDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        Call([](CWaypoints& s) { s.OnDelete(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void RunWaypointManagerDialog(CWaypoints& store, WaypointManagerHost& host) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? static_cast<int>(screen->logicalDotsPerInchX()) : 96;
    CWaypointManagerDialog dialog(store, host, dpi);
    host.RunDialog(dialog);
}
