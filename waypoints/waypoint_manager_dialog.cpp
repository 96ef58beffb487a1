/*
 * Builds the Waypoint Manager's window over a CWaypoints store and leaves the decisions to the
 * store. A user action makes a round trip: DoDataExchange(true) copies the controls into the
 * store, a store handler runs, and DoDataExchange(false) shows the result. Call does this for
 * handlers without arguments and then closes the dialog if the store has set an end code. While
 * the controls are being filled, m_filling keeps their signals from starting another round. The
 * constructor lends the store functions that open the sub-dialogs, and the destructor takes them
 * back.
 */
#include "waypoints/waypoint_manager_dialog.h"

#include "app/settings_dialog.h"
#include "platform/ui_text.h"
#include "waypoints/icon_palette_widget.h"
#include "waypoints/project_wpt_dialog.h"
#include "waypoints/waypoints.h"
#include "waypoints/wpt_notes_dialog.h"

#include <QButtonGroup>
#include <algorithm>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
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
#include <QVBoxLayout>

namespace {

// Dialog units in pixels of the 8-point dialog font at 96 dots per inch.
QSize Du(int w, int h) {
    // Four units across make 6 pixels and eight units down make 13. Multiplying before dividing
    // keeps the integer arithmetic from losing more than the last fraction: Du(283, 146) is 424 by
    // 237.
    return QSize(w * 3 / 2, h * 13 / 8);
}

} // namespace

// The store and the host belong to the caller and must outlive the dialog, whose handlers keep
// using them.
CWaypointManagerDialog::CWaypointManagerDialog(CWaypoints& store, WaypointManagerHost& host,
                                               int dotsPerInch, QWidget* parent)
    : QDialog(parent), m_store(store), m_host(host) {
    setWindowTitle(uilang::Text("Waypoint Manager"));
    // The dialog keeps the 8-point font of its design; its layouts give every control the room
    // its text needs in that font, in any language and style.
    QFont small = font();
    // A font set in pixels reports a point size of -1 and gets 8 points; larger fonts are cut to 8
    // and smaller ones stay.
    small.setPointSizeF(std::min<qreal>(small.pointSizeF() > 0 ? small.pointSizeF() : 8.0, 8.0));
    setFont(small);

    // Takes the untranslated text, which the callers mark with QT_TRANSLATE_NOOP for the
    // translation tools, and looks up the translation here.
    const auto label = [](const char* text, QWidget* owner) {
        auto* l = new QLabel(uilang::Text(text), owner);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    const auto edit = [&](const char* name, QWidget* owner, int width) {
        auto* e = new QLineEdit(owner);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(Du(width, 0).width());
        // textEdited comes from the user's typing and not from setText, so filling a field does
        // not mark the waypoint as changed.
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (!m_filling) Call([](CWaypoints& s) { s.OnEditChanged(); });
        });
        return e;
    };
    // The handler is a plain function pointer, so the lambdas passed in cannot capture anything
    // and reach the store through their argument.
    const auto button = [&](const char* text, QWidget* owner, void (*handler)(CWaypoints&)) {
        auto* b = new QPushButton(uilang::Text(text), owner);
        // With auto-default on, a focused button would take Enter as a click; off, the key reaches
        // keyPressEvent.
        b->setAutoDefault(false);
        // Named by the untranslated text, so the object name is the same in every language.
        b->setObjectName(QString::fromLatin1(text));
        connect(b, &QPushButton::clicked, this, [this, handler] { Call(handler); });
        return b;
    };
    const auto buttonRow = [](std::initializer_list<QWidget*> widgets) {
        auto* r = new QHBoxLayout;
        for (QWidget* w : widgets) r->addWidget(w);
        r->addStretch(1);
        return r;
    };

    // The manager in a body that scrolls where the screen is smaller than the manager.
    auto* top = new QVBoxLayout(this);
    auto* body = new settingsdialog::ScrollingBody;
    top->addWidget(body);
    auto* columns = new QHBoxLayout(body->Content());
    columns->setContentsMargins(0, 0, 0, 0);
    // Holds the content at the size its layout asks for, so that a small window scrolls it instead
    // of squeezing the controls.
    columns->setSizeConstraint(QLayout::SetFixedSize);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right);

    auto* editBox = new QGroupBox(uilang::Text("Edit/Create"), this);
    auto* fields = new QGridLayout(editBox);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    fields->addWidget(label(QT_TRANSLATE_NOOP("uilang", "Name:"), editBox), 0, 0);
    m_name = edit("name", editBox, 99);
    fields->addWidget(m_name, 0, 1);
    fields->addWidget(label(QT_TRANSLATE_NOOP("uilang", "Style:"), editBox), 1, 0);
    m_style = new QComboBox(editBox);
    m_style->setObjectName(QStringLiteral("style"));
    m_style->addItems({uilang::Text("Icon+Text"), uilang::Text("Icon only"),
                       uilang::Text("Text only (centered)")});
    // activated reports a choice by the user, even of the same entry, and not the setCurrentIndex
    // in DoDataExchange.
    connect(m_style, &QComboBox::activated, this, [this] {
        if (!m_filling) Call([](CWaypoints& s) { s.OnEditChanged(); });
    });
    fields->addWidget(m_style, 1, 1);
    fields->addWidget(label(QT_TRANSLATE_NOOP("uilang", "Latitude:"), editBox), 0, 2);
    m_lat = edit("latitude", editBox, 64);
    fields->addWidget(m_lat, 0, 3);
    fields->addWidget(label(QT_TRANSLATE_NOOP("uilang", "Longitude:"), editBox), 1, 2);
    m_lon = edit("longitude", editBox, 64);
    fields->addWidget(m_lon, 1, 3);
    fields->addWidget(label(QT_TRANSLATE_NOOP("uilang", "Depth:"), editBox), 2, 2);
    m_depth = edit("depth", editBox, 47);
    // The unit is a first value; DoDataExchange replaces it with the store's m or ft.
    m_unit = new QLabel(QStringLiteral("m"), editBox); // notr
    auto* depthRow = new QHBoxLayout;
    depthRow->addWidget(m_depth, 1);
    depthRow->addWidget(m_unit);
    fields->addLayout(depthRow, 2, 3);
    fields->addLayout(buttonRow({button(QT_TRANSLATE_NOOP("uilang", "New"), editBox,
                                        [](CWaypoints& s) { s.OnNew(); }),
                                 button(QT_TRANSLATE_NOOP("uilang", "Save"), editBox,
                                        [](CWaypoints& s) { s.OnSave(); }),
                                 button(QT_TRANSLATE_NOOP("uilang", "Delete"), editBox,
                                        [](CWaypoints& s) { s.OnDelete(); }),
                                 button(QT_TRANSLATE_NOOP("uilang", "Project"), editBox,
                                        [](CWaypoints& s) { s.ProjectWaypoint(); })}),
                      3, 0, 1, 4);
    left->addWidget(editBox);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("list"));
    m_list->setMinimumSize(Du(283, 146));
    left->addWidget(m_list, 1);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    // Several rows may be selected at once, which deleting, applying an icon and exporting a
    // selection make use of.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setHeaderLabels({uilang::Text("Name"), uilang::Text("Latitude"),
                             uilang::Text("Longitude"), uilang::Text("Depth"),
                             uilang::Text("Style"), uilang::Text("Icon"),
                             uilang::Text("Distance")});
    const int widths[7] = {91, 72, 77, 43, 35, 35, 55};
    const QFontMetrics fm(m_list->font());
    // At least as wide as the header and, for the coordinates, their fixed-width texts.
    for (int c = 0; c < 7; ++c) {
        // The 12 pixels leave room around the text. A long translated header can widen a column
        // beyond its number in the table.
        int width = std::max(widths[c], fm.horizontalAdvance(m_list->headerItem()->text(c)) + 12);
        if (c == 1 || c == 2)
            width =
                std::max(width, fm.horizontalAdvance(QStringLiteral("W000 00.000")) + 12); // notr
        m_list->setColumnWidth(c, width);
    }
    // A tree's header does not react to clicks unless told to, and sectionClicked would not
    // arrive.
    m_list->header()->setSectionsClickable(true);
    m_list->header()->setSectionsMovable(true);
    m_list->installEventFilter(this);
    // The signal carries the logical column, so a column dragged elsewhere still sorts by its own
    // contents. The round trip is written out here because Call cannot pass an argument; the
    // exchange before it also hands over the top row, which OnColumnClick needs.
    connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        DoDataExchange(true);
        m_store.OnColumnClick(column);
        DoDataExchange(false);
    });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_filling) OnListSelection();
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        // List rows and store rows are the same numbers, since FillListControl creates the items
        // in the order of m_listItems.
        const int row = m_list->indexOfTopLevelItem(item);
        DoDataExchange(true);
        m_store.OnItemDoubleClick(row);
        DoDataExchange(false);
    });

    auto* referenceBox = new QGroupBox(uilang::Text("Distance reference"), this);
    auto* references = new QHBoxLayout(referenceBox);
    m_references = new QButtonGroup(this);
    const char* refTexts[3] = {QT_TRANSLATE_NOOP("uilang", "Current position"),
                               QT_TRANSLATE_NOOP("uilang", "Map center"),
                               QT_TRANSLATE_NOOP("uilang", "Wpt: < not set >")};
    for (int i = 0; i < 3; ++i) {
        m_refRadios[i] = new QRadioButton(uilang::Text(refTexts[i]), referenceBox);
        // The button's id is the store's distance mode, so the order of the texts must stay that
        // of m_distanceRefs.
        m_references->addButton(m_refRadios[i], i);
        references->addWidget(m_refRadios[i]);
    }
    // idClicked follows a click and not setChecked, so showing the store's mode does not set it
    // again.
    connect(m_references, &QButtonGroup::idClicked, this, [this](int mode) {
        DoDataExchange(true);
        m_store.OnDistanceReference(mode);
        DoDataExchange(false);
    });
    references->addStretch(1);
    references->addWidget(button(QT_TRANSLATE_NOOP("uilang", "Set"), referenceBox,
                                 [](CWaypoints& s) { s.OnSetReference(); }));
    left->addWidget(referenceBox);
    left->addLayout(buttonRow(
        {button(QT_TRANSLATE_NOOP("uilang", "Notes..."), this, [](CWaypoints& s) { s.OnNotes(); }),
         button(QT_TRANSLATE_NOOP("uilang", "Map here..."), this,
                [](CWaypoints& s) { s.OnMapHere(); }),
         button(QT_TRANSLATE_NOOP("uilang", "Apply icon"), this,
                [](CWaypoints& s) { s.OnApplyIcon(); })}));

    auto* iconBox = new QGroupBox(uilang::Text("Icon set"), this);
    auto* iconColumn = new QVBoxLayout(iconBox);
    auto* setGrid = new QGridLayout;
    iconColumn->addLayout(setGrid);
    m_iconSets = new QButtonGroup(this);
    // The makers' names stay as they are.
    const char* sets[6] = {QT_TRANSLATE_NOOP("uilang", "Classic"),
                           "Lowrance (HDS)", // notr
                           "Lowrance (LCX)", // notr
                           "Selvang", // notr
                           "Garmin", // notr
                           QT_TRANSLATE_NOOP("uilang", "User")};
    for (int i = 0; i < 6; ++i) {
        auto* radio = new QRadioButton(uilang::Text(sets[i]), iconBox);
        // The id is the number of the icon set as the store keeps it in m_iconSet. The grid has
        // three to a row: set 4 goes to row 1, column 1.
        m_iconSets->addButton(radio, i);
        setGrid->addWidget(radio, i / 3, i % 3);
    }
    connect(m_iconSets, &QButtonGroup::idClicked, this, [this](int set) {
        DoDataExchange(true);
        m_store.OnIconSetChosen(set);
        DoDataExchange(false);
    });
    right->addWidget(iconBox, 1);

    auto* exchangeBox = new QGroupBox(uilang::Text("Import/Export"), this);
    auto* exchange = new QGridLayout(exchangeBox);
    exchange->addWidget(button(QT_TRANSLATE_NOOP("uilang", "Import"), exchangeBox,
                               [](CWaypoints& s) { s.OnImport(); }),
                        0, 0);
    exchange->addWidget(button(QT_TRANSLATE_NOOP("uilang", "Import w. filter"), exchangeBox,
                               [](CWaypoints& s) { s.OnImportFiltered(); }),
                        0, 1);
    exchange->addWidget(button(QT_TRANSLATE_NOOP("uilang", "Export"), exchangeBox,
                               [](CWaypoints& s) { s.OnExport(); }),
                        1, 0);
    exchange->addWidget(button(QT_TRANSLATE_NOOP("uilang", "Export w. filter"), exchangeBox,
                               [](CWaypoints& s) { s.OnExportFiltered(); }),
                        1, 1);
    exchange->addWidget(button(QT_TRANSLATE_NOOP("uilang", "Export selection"), exchangeBox,
                               [](CWaypoints& s) { s.OnExportSelection(); }),
                        1, 2);
    right->addWidget(exchangeBox);

    // The sub-dialogs run through the same host as the manager.
    m_store.m_projectDialog = [this](CProjectWpt& data) {
        // The host is handed on as a function, so the projection dialog runs by the same means as
        // the manager itself.
        return RunProjectWptDialog(data, this, [this](QDialog& d) { return m_host.RunDialog(d); });
    };
    m_store.m_notesDialog = [this](CWptNotes& notes) {
        CWptNotesDialog dialog(notes, this);
        m_host.RunDialog(dialog);
    };

    // The store is set up before the palette is created, because the palette depends on the
    // position worked out there. The first DoDataExchange comes last, when both the controls and
    // the store's values exist.
    m_store.OnInitDialog(dotsPerInch);
    // The palette turns its own points into the store's by the store's palette position, so
    // it may sit wherever the icon set's box has room for it.
    m_palette = new IconPaletteWidget(m_store, iconBox);
    iconColumn->addWidget(m_palette, 0, Qt::AlignHCenter);
    iconColumn->addStretch(1);
    body->setWidget(body->Content());
    DoDataExchange(false);
}

// Both functions hold a pointer to this dialog, and the store lives on after it. Emptied, they
// make OnNotes and ProjectWaypoint skip the sub-dialog.
CWaypointManagerDialog::~CWaypointManagerDialog() {
    m_store.m_projectDialog = nullptr;
    m_store.m_notesDialog = nullptr;
}

// With save true the controls are read into the store; with false the store is shown in the
// controls. A handler called without the first step would work on old texts, and the second step
// would then wipe what the user had typed.
void CWaypointManagerDialog::DoDataExchange(bool save) {
    if (save) {
        m_store.m_nameText = m_name->text();
        m_store.m_latText = m_lat->text();
        m_store.m_lonText = m_lon->text();
        m_store.m_depthText = m_depth->text();
        m_store.m_style = m_style->currentIndex();
        // The item at the corner of the view is the first visible row. An empty list has none,
        // which gives index -1 and is stored as 0.
        const int top = m_list->indexOfTopLevelItem(m_list->itemAt(0, 0));
        m_store.m_listTop = std::max(top, 0);
        return;
    }
    // Selecting items from here raises itemSelectionChanged, which would otherwise run
    // OnListSelection in the middle of the refill.
    m_filling = true;
    m_name->setText(m_store.m_nameText);
    m_lat->setText(m_store.m_latText);
    m_lon->setText(m_store.m_lonText);
    m_depth->setText(m_store.m_depthText);
    m_unit->setText(m_store.m_unitText);
    m_style->setCurrentIndex(std::clamp(m_store.m_style, 0, 2));
    // The third choice, the waypoint, is not switched off even when none has been set.
    for (int i = 0; i < 2; ++i) m_refRadios[i]->setEnabled(m_store.m_referenceEnabled[i]);
    m_refRadios[2]->setText(m_store.m_refWaypointText);
    // An id without a button yields null, and the marked choice then stays as it was.
    if (QAbstractButton* b = m_references->button(m_store.m_distanceMode)) b->setChecked(true);
    if (QAbstractButton* b = m_iconSets->button(m_store.m_iconSet)) b->setChecked(true);
    FillListControl();
    // This flag and m_listFocus are requests for a single refresh and are cleared as they are
    // carried out; otherwise each later refresh would pull the focus away again.
    if (m_store.m_selectNameSuffix) {
        m_store.m_selectNameSuffix = false;
        m_name->setFocus();
        const int n = static_cast<int>(m_name->text().size());
        // For "Buoy_Pr", seven characters, the selection starts at 4 and covers "_Pr", ready to be
        // typed over.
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
    // Each item carries its waypoint's index in the user role of column 0, and comparing these
    // shows whether the rows still stand for the same waypoints in the same order.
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
            // Writes a cell only when its text differs, which spares needless item changes on the
            // frequent refreshes.
            if (item->text(c) != text) item->setText(c, text);
        }
        const bool selected = m_store.IsRowSelected(r);
        if (item->isSelected() != selected) item->setSelected(selected);
    }
    // A column grows to its widest text (a long name, a German unit), never below its set width.
    for (int c = 0; c < m_list->columnCount(); ++c) {
        // QTreeView makes this function protected while its base class has it public. The call
        // through the base still reaches the tree's own version.
        const int needed = static_cast<QAbstractItemView*>(m_list)->sizeHintForColumn(c);
        // A column is widened but not narrowed, so a width the user has enlarged by hand stays.
        if (m_list->columnWidth(c) < needed) m_list->setColumnWidth(c, needed);
    }
    if (m_store.m_focusRow >= 0 && m_store.m_focusRow < rows) {
        // NoUpdate moves the current item, where the keyboard continues, without touching the
        // selection just taken from the store.
        m_list->setCurrentItem(m_list->topLevelItem(m_store.m_focusRow), 0,
                               QItemSelectionModel::NoUpdate);
        m_store.m_focusRow = -1;
    }
    if (m_store.m_scrollTo >= 0 && m_store.m_scrollTo < rows) {
        m_list->scrollToBottom();
        m_list->scrollToItem(m_list->topLevelItem(m_store.m_scrollTo),
                             QAbstractItemView::PositionAtTop);
    }
    // Cleared even if the row was out of range, so that a later refresh does not make the list
    // jump.
    m_store.m_scrollTo = -1;
}

void CWaypointManagerDialog::OnListSelection() {
    // The rows are collected before the exchange because the refill at the end may delete the
    // items and create new ones.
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
    // The end code is looked at after the exchange, so the controls show the store's final state
    // before the dialog closes. With neither code set, the dialog stays open.
    if (m_store.m_endDialog == platform::IDOK)
        done(QDialog::Accepted);
    else if (m_store.m_endDialog == platform::IDCANCEL)
        done(QDialog::Rejected);
}

// QDialog calls this for Escape. Closing is left to Call, which ends with done(), so the dialog
// goes away only if OnCancel has set an end code.
void CWaypointManagerDialog::reject() {
    // Escape: nothing asked, nothing written.
    Call([](CWaypoints& s) { s.OnCancel(); });
}

void CWaypointManagerDialog::closeEvent(QCloseEvent* event) {
    // The close box does what Escape does: nothing asked, nothing written.
    event->accept();
    Call([](CWaypoints& s) { s.OnCancel(); });
}

// Enter is handled here and not passed on, as QDialog would use it to click a default button.
// Other keys go on, among them Escape, which leads to reject().
void CWaypointManagerDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Call([](CWaypoints& s) { s.OnOK(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

// The filter watches the list alone, so Delete removes waypoints when the list has the focus and
// still deletes characters in the edit fields. Returning true keeps the key from the list itself.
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
    // Without a screen the usual 96 dots per inch are assumed; the value goes to the store, which
    // places the palette by it.
    const int dpi = screen ? static_cast<int>(screen->logicalDotsPerInchX()) : 96;
    // The dialog lives only for this call, so its destructor has taken the sub-dialog functions
    // back by the time the caller has the store again.
    CWaypointManagerDialog dialog(store, host, dpi);
    host.RunDialog(dialog);
}
