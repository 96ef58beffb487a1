/*
 * Runs the main window: child windows in one or more tab groups, with the menus, toolbars and
 * status bar around them. A command goes from its action through Route to the active view, then
 * the frame, then the application, and UpdateCommandUI asks for its state in the same order. An
 * activated window passes through OnSubWindowActivated and OnChildActivated, which set the
 * caption, the tab mode and the toolbar for its kind. Much of this rests on m_activeArea, the
 * group whose front window counts as active. OnCreate must run before the window is used, as the
 * constructor makes no widgets.
 */
#include "app/main_frame.h"
#include "platform/ui_text.h"

#include "app/chart_window_widget.h"
#include "app/frame_layout.h"
#include "app/ui_language.h"
#include "layers/chart_layer.h"
#include "platform/prompts.h"
#include "app/message_relay.h"
#include "app/registered_messages.h"
#include "app/toolbar_icons.h"
#include "app/ui_language.h"
#include "app/window_manager_dialog.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "view/kelvor_view.h"
#include "view/sonar_lab_view.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QtGlobal>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <QWidgetAction>

using namespace frame;

namespace {

// One command's number and its untranslated text. The translation happens at look-up in
// CommandText, so the table itself can be constant.
struct CommandRow {
    int id;
    const char* text; //!< menu text; "\t" separates the shortcut
};

// Searched before the chart view's and the sonar lab's tables, so a row here decides the text of a
// number that also stands in one of those. QT_TRANSLATE_NOOP only marks a text for the translation
// tools and leaves it unchanged.
constexpr CommandRow kCommands[] = {
    {ID_FILE_NEW, QT_TRANSLATE_NOOP("uilang", "&New\tCtrl+N")},
    {ID_FILE_OPEN, QT_TRANSLATE_NOOP("uilang", "&Open...\tCtrl+O")},
    {ID_FILE_OPEN_EDIT_ONLY, QT_TRANSLATE_NOOP("uilang", "Open (Edit Only Tab)")},
    {ID_FILE_OPEN_SONAR, QT_TRANSLATE_NOOP("uilang", "Open (Sonar)")},
    {ID_FILE_SAVE, QT_TRANSLATE_NOOP("uilang", "&Save\tCtrl+S")},
    {ID_FILE_SAVE_AS, QT_TRANSLATE_NOOP("uilang", "Save &As...")},
    {ID_FILE_PRINT_SETUP, QT_TRANSLATE_NOOP("uilang", "P&rint Setup...")},
    {ID_FILE_PRINT, QT_TRANSLATE_NOOP("uilang", "&Print...\tCtrl+P")},
    {ID_APP_EXIT, QT_TRANSLATE_NOOP("uilang", "E&xit")},
    {ID_APP_ABOUT, QT_TRANSLATE_NOOP("uilang", "&About Marevo...")},
    {ID_HELP_TOPIC_HELP, QT_TRANSLATE_NOOP("uilang", "&Help (F1)\tF1")},
    {ID_HELP_QUILLOX, QT_TRANSLATE_NOOP("uilang", "Open Quillox Help")},
    {ID_HELP_GETTING_STARTED, QT_TRANSLATE_NOOP("uilang", "&Getting Started")},
    {ID_HELP_SHORTCUTS, QT_TRANSLATE_NOOP("uilang", "&Shortcuts")},
    {ID_HELP_OPERATIONS_GUIDE, QT_TRANSLATE_NOOP("uilang", "&Operations Guide")},
    {ID_WINDOW_MANAGER, QT_TRANSLATE_NOOP("uilang", "&Windows...")},
    {ID_VIEW_CUSTOMIZE, QT_TRANSLATE_NOOP("uilang", "&Customize...")},
    {ID_WINDOW_TABS, QT_TRANSLATE_NOOP("uilang", "&Tabs")},
    {ID_TAB_NEW_HORIZONTAL, QT_TRANSLATE_NOOP("uilang", "New Horizontal Tab Group")},
    {ID_TAB_NEW_VERTICAL, QT_TRANSLATE_NOOP("uilang", "New Vertical Tab Group")},
    {ID_TAB_MOVE_PREVIOUS, QT_TRANSLATE_NOOP("uilang", "Move to Previous Tab Group")},
    {ID_TAB_MOVE_NEXT, QT_TRANSLATE_NOOP("uilang", "Move to Next Tab Group")},
    {ID_NAV_FORWARD, QT_TRANSLATE_NOOP("uilang", "&Forward")},
    {ID_NAV_BACK, QT_TRANSLATE_NOOP("uilang", "&Back")},
    {ID_NAV_SEARCH, QT_TRANSLATE_NOOP("uilang", "&Search the Web")},
    {ID_HTML_PRINT, QT_TRANSLATE_NOOP("uilang", "&Print...")},
    {ID_HTML_PREVIEW, QT_TRANSLATE_NOOP("uilang", "Print Pre&view")},
    {ID_FIND_LABEL, QT_TRANSLATE_NOOP("uilang", "Find:")},
    {ID_FIND_BUTTON, QT_TRANSLATE_NOOP("uilang", "Find")},
    {ID_FIND_NEXT, QT_TRANSLATE_NOOP("uilang", "Next")},
    {ID_MARK_ALL, QT_TRANSLATE_NOOP("uilang", "Mark all")},
    {ID_LEAVE_FULL_SCREEN, QT_TRANSLATE_NOOP("uilang", "Leave Full Screen")},
    {ID_EDIT_UNDO, QT_TRANSLATE_NOOP("uilang", "&Undo\tCtrl+Z")},
    {ID_EDIT_REDO, QT_TRANSLATE_NOOP("uilang", "&Redo\tCtrl+Y")},
    {575, QT_TRANSLATE_NOOP("uilang", "Import/Convert")},
    {528, QT_TRANSLATE_NOOP("uilang", "Delete current data point")},
    {559, QT_TRANSLATE_NOOP("uilang", "General")},
    {565, QT_TRANSLATE_NOOP("uilang", "Bottom Type Settings")},
    {577, QT_TRANSLATE_NOOP("uilang", "Auto Save and Default Index")},
    {578, QT_TRANSLATE_NOOP("uilang", "Import Settings...")},
    {586, QT_TRANSLATE_NOOP("uilang", "Edit Data")},
    {620, QT_TRANSLATE_NOOP("uilang", "Re-center")},
    {552, QT_TRANSLATE_NOOP("uilang", "Find Depth Range")},
    {618, QT_TRANSLATE_NOOP("uilang", "Background Map")},
    {581, QT_TRANSLATE_NOOP("uilang", "NMEA/COM/Ethernet")},
    {593, QT_TRANSLATE_NOOP("uilang", "Show NMEA")},
    {587, QT_TRANSLATE_NOOP("uilang", "Demo")},
    {585, QT_TRANSLATE_NOOP("uilang", "Stop Log")},
};

// Asks the three tables in turn. A number from 731 to 752 that none of them names gets a counted
// name, so 733 becomes "Sonar Lab Tool 3"; any other unknown number is shown as its digits. The
// result can still hold the "&" and the tab with the shortcut, which Action and Route take off.
QString CommandText(int id) {
    for (const CommandRow& row : kCommands)
        if (row.id == id) return uilang::Text(row.text);
    if (const viewcmd::Command* command = viewcmd::Find(id)) return uilang::Text(command->label);
    if (const slabcmd::Command* command = slabcmd::Find(id)) return uilang::Text(command->label);
    if (id >= 731 && id <= 752) return uilang::Text("Sonar Lab Tool %1").arg(id - 730);
    return QString::number(id);
}

// The program's icon: depth bands of a lake chart.
QIcon ProgramIcon() {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor bands[] = {QColor(0xCF, 0xE8, 0xF6), QColor(0x8C, 0xC4, 0xE8),
                            QColor(0x3C, 0x8D, 0xC8), QColor(0x1A, 0x4F, 0x8C)};
    painter.setPen(QPen(QColor(0x0B, 0x2E, 0x55), 2));
    for (int i = 0; i < 4; ++i) {
        painter.setBrush(bands[i]);
        // Each band lies 7 pixels further in and is a little flatter, and all stay centred in the
        // 64-pixel square: i = 0 gives 60 by 60 at (2, 2), i = 3 gives 18 by 12 at (23, 26). The
        // darker bands are drawn later and so lie on top.
        const int inset = 2 + i * 7;
        painter.drawEllipse(QRect(inset, inset + i, 64 - 2 * inset, 64 - 2 * inset - i * 2));
    }
    return QIcon(pixmap);
}

QPalette LookPalette(const Look& look) {
    const QColor panel = QColor::fromRgb(BgrToRgb(look.panel));
    const QColor text = QColor::fromRgb(BgrToRgb(look.text));
    // Qt works out the remaining roles, such as the shades of borders, from these two colours; the
    // calls below replace the ones that matter for reading.
    QPalette palette(panel, panel);
    // Lightness runs from 0 to 255, so this splits the looks in the middle. On a dark panel the
    // entry fields take a darker panel colour and the look's own text colour; on a light one they
    // are black on white.
    const bool dark = panel.lightness() < 128;
    palette.setColor(QPalette::Window, panel);
    palette.setColor(QPalette::Button, panel);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Base, dark ? panel.darker(140) : QColor(Qt::white));
    palette.setColor(QPalette::AlternateBase, dark ? panel.darker(120) : panel.lighter(105));
    palette.setColor(QPalette::Text, dark ? text : QColor(Qt::black));
    palette.setColor(QPalette::ToolTipBase, panel);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, dark ? text.darker(150) : QColor(Qt::gray));
    palette.setColor(QPalette::Link, dark ? QColor(0x8A, 0xC4, 0xFF) : QColor(0x00, 0x33, 0x99));
    palette.setColor(QPalette::LinkVisited,
                     dark ? QColor(0xC0, 0xA0, 0xFF) : QColor(0x55, 0x1A, 0x8B));
    palette.setColor(QPalette::Highlight, QColor(0x30, 0x60, 0xB0));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    // Disabled commands must look disabled on every panel colour.
    const QColor disabled = dark ? panel.lighter(190) : panel.darker(160);
    // The calls above set a role for all colour groups, Disabled among them, so these must come
    // after them or they would be overwritten.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    return palette;
}

const std::vector<int>& EditToolbarButtons() {
    static const std::vector<int> buttons = {ID_EDIT_UNDO, ID_EDIT_REDO, ID_SEPARATOR, 528, 586};
    return buttons;
}

} // namespace

// --- Child frames ------------------------------------------------------------------------

CMDIChildFrame::CMDIChildFrame(int kind, QWidget* view, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_view(view) {
    // The layout must stay a QVBoxLayout: SetFullScreenToolbar casts it to that and inserts the
    // toolbar at the top, above the view.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    view->setParent(this);
    layout->addWidget(view, 1);
    // Focus given to the frame goes on to the view, so that keys reach the view when its window is
    // activated.
    setFocusProxy(view);
}

void CMDIChildFrame::SetFullScreenToolbar(QToolBar* toolbar) {
    m_fullScreenToolbar = toolbar;
    // The toolbar becomes a child of this frame and is deleted with it. It stays hidden until
    // CMainFrame::SetFullScreen shows it.
    toolbar->setParent(this);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, toolbar);
    toolbar->hide();
}

namespace {

// The MDI window around a child frame; the chart window ignores close requests. Any other
// window closes only once its document has had its save prompt (`mayClose`); while the whole
// frame closes, the frame has asked already.
class ChildSubWindow : public QMdiSubWindow {
public:
    ChildSubWindow(CMDIChildFrame* child, std::function<bool(CMDIChildFrame*)> mayClose)
        : m_child(child), m_mayClose(std::move(mayClose)) {
        // Makes the child frame a child widget of this window, which is how ActivateChild gets
        // from a frame back to its window.
        setWidget(child);
        // Closing deletes the window together with its frame and view. The destroyed signal then
        // leads AddChild's handler to remove a group left empty.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(child->windowTitle());
    }
    CMDIChildFrame* Child() const { return m_child; }

protected:
    void closeEvent(QCloseEvent* event) override {
        // A window without this property gives an invalid value, which reads as false, so a window
        // asks about its document unless it has been marked as closing.
        const bool frameClosing = property("closing").toBool();
        // Taking away the close button in AddChild does not stop a call of close(), so the chart
        // window refuses the event itself.
        if (m_child->Kind() == kToolbarChart && !frameClosing) {
            event->ignore();
            return;
        }
        // The question can stop the close, so it comes before the base class handles the event.
        // Without a `mayClose` function the window closes unasked.
        if (!frameClosing && m_mayClose && !m_mayClose(m_child)) {
            event->ignore();
            return;
        }
        QMdiSubWindow::closeEvent(event);
    }

private:
    CMDIChildFrame* m_child;
    std::function<bool(CMDIChildFrame*)> m_mayClose;
};

// Null for a null pointer and for an MDI window of another class, so callers can hand over the
// result of ActiveSubWindow without testing it first.
CMDIChildFrame* ChildOf(QMdiSubWindow* sub) {
    auto* window = dynamic_cast<ChildSubWindow*>(sub);
    return window ? window->Child() : nullptr;
}

} // namespace

// --- The relays ----------------------------------------------------------------------------

class CMainFrame::Relay : public msgs::RelayTarget {
public:
    // Carries relayed messages to their receivers. event() makes one on the stack for a message,
    // so it holds a reference to the frame and no state of its own. The methods that need the
    // chart view, the active child or the application do nothing while that is missing, as it can
    // be during start-up.
    explicit Relay(CMainFrame& frame) : m_frame(frame) {}

    void PostToChartView(int message, intptr_t w, intptr_t l) override {
        // The view and the window that receives its messages are two separate members, and both
        // must be set before anything is posted.
        if (m_frame.m_chartView && m_frame.m_chartWindow)
            platform::PostMessage(m_frame.m_chartWindow, message, w, l);
    }
    void PostToActiveView(int message, intptr_t w, intptr_t l) override {
        if (CMDIChildFrame* child = m_frame.ActiveChild())
            platform::PostMessage(child->View(), message, w, l);
    }
    void SendToDescendants(int message, intptr_t w, intptr_t l) override {
        // The search goes through all levels and asks for plain objects, so timers, actions and
        // layouts get the message as well as widgets. The list is made beforehand: an object that
        // a handler adds gets nothing in this round.
        const QList<QObject*> all = m_frame.findChildren<QObject*>();
        for (QObject* object : all) platform::SendMessage(object, message, w, l);
    }
    void InvalidateChartView() override {
        if (m_frame.m_chartView) m_frame.m_chartView->Services().Invalidate();
    }
    void InvalidateActiveChild() override {
        CMDIChildFrame* child = m_frame.ActiveChild();
        if (!child) return;
        // update() only schedules painting, so several of these requests before the next pass of
        // the event loop normally end in a single repaint.
        child->update();
        for (QWidget* widget : child->findChildren<QWidget*>()) widget->update();
    }
    void SetChartViewTimer(int id, unsigned ms) override {
        if (m_frame.m_chartView) m_frame.m_chartView->Services().SetTimer(id, ms);
    }
    uint32_t CreationTick() const override { return m_frame.m_creationTick; }
    void OnCardChanged() override {
        if (m_frame.m_host) m_frame.m_host->HostChartLayer().OnCardChanged();
    }
    void RemoveCardSource() override {
        if (m_frame.m_host) m_frame.m_host->HostChartLayer().RemoveCardSource();
    }
    // The card monitor is the chart-card layer's.
    void StartCardWatch() override {
        // The frame is the receiver of the monitor's notices, under a message number of its own.
        // The recordings monitor below is started with a different number, so the two kinds of
        // notice can be told apart.
        if (m_frame.m_host)
            m_frame.m_host->HostChartLayer().m_cardMonitor.StartWatch(&m_frame, UWM_KVR_SDMONITOR);
    }
    void StopCardWatch() override {
        if (m_frame.m_host) m_frame.m_host->HostChartLayer().m_cardMonitor.StopWatch();
    }
    void OnCardNotify(intptr_t w, intptr_t l) override {
        if (m_frame.m_host) m_frame.m_host->HostChartLayer().m_cardMonitor.OnShellNotify(w, l);
    }
    void RefreshRecordList() override {
        if (m_frame.m_chartView) m_frame.m_chartView->m_recordList.Refresh();
    }
    void ClearRecordList() override {
        if (m_frame.m_chartView) m_frame.m_chartView->m_recordList.ClearList();
    }
    // The recordings monitor is the chart view's recordings list.
    void StartRecordWatch() override {
        if (m_frame.m_chartView)
            m_frame.m_chartView->m_recordList.StartWatch(&m_frame, UWM_KVR_SDMONITOR_REC);
    }
    void StopRecordWatch() override {
        if (m_frame.m_chartView) m_frame.m_chartView->m_recordList.StopWatch();
    }
    void OnRecordNotify(intptr_t w, intptr_t l) override {
        if (m_frame.m_chartView) m_frame.m_chartView->m_recordList.OnShellNotify(w, l);
    }

private:
    CMainFrame& m_frame;
};

// --- Construction ----------------------------------------------------------------------------

CMainFrame::CMainFrame() : CMainFrame(platform::Profile::App(), platform::Clock::System()) {}

CMainFrame::CMainFrame(platform::Profile& profile, platform::Clock& clock)
    : m_profile(profile), m_creationTick(clock.TickCount()) {
    // Only the settings are read here. The widgets are made in OnCreate, which is why many methods
    // test m_groups or a toolbar pointer before they use it.
    m_look =
        m_profile.GetProfileInt(kWorkspaceSection, QStringLiteral("ApplicationLook"), kDefaultLook);
    // A missing entry takes the default 1 and turns tabs on; any stored number other than 1 turns
    // them off.
    m_tabsEnabled = m_profile.GetProfileInt(kWorkspaceSection, QStringLiteral("UseTabs"), 1) == 1;
    setObjectName(QStringLiteral("MainFrame"));
}

CMainFrame::~CMainFrame() = default;

// The order matters. The icon theme and the look come before the first action, because Action
// takes its icon as it makes one, and before NewArea, which takes its background from the palette.
// BuildMenus runs before the toolbars exist, so its toolbar submenu is filled only when it opens.
int CMainFrame::OnCreate() {
    toolbaricons::UseInstalledIconTheme();
    OnApplicationLook(m_look);
    setWindowTitle(QString::fromLatin1(kCaption));
    setWindowIcon(ProgramIcon());
    setAcceptDrops(true);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);

    m_groups = new QSplitter(Qt::Vertical, this);
    m_groups->setObjectName(QStringLiteral("TabGroups"));
    // A group dragged small stops at its minimum size and does not vanish from view.
    m_groups->setChildrenCollapsible(false);
    setCentralWidget(m_groups);
    m_activeArea = NewArea();
    // A click into the window of another tab group makes that window the active one: the group
    // keeps its own window active while the user works in another, so it says nothing then.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Climbs from the widget with the focus to the MDI window around it. The climb ends at the
        // frame, so focus in a toolbar or the output pane leaves the active window as it is.
        for (QWidget* w = now; w && w != this; w = w->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
                // Skips the window that is already the frame's active one; otherwise moving the
                // focus between two fields of one view would run the whole activation again.
                if (ChildOf(sub) && (sub->mdiArea() != m_activeArea || ActiveSubWindow() != sub))
                    ActivateChild(ChildOf(sub));
                return;
            }
    });

    BuildMenus();

    m_standardToolbar = addToolBar(uilang::Text("Standard"));
    // saveState and restoreState recognise toolbars and docks by their object names. A changed
    // name makes the stored layout miss that toolbar.
    m_standardToolbar->setObjectName(QStringLiteral("Standard"));
    m_editToolbar = addToolBar(uilang::Text("Edit Toolbar"));
    m_editToolbar->setObjectName(QStringLiteral("EditToolbar"));
    for (QToolBar* bar : {m_standardToolbar, m_editToolbar}) {
        bar->setIconSize(QSize(24, 24));
        bar->setMovable(true);
        bar->setAllowedAreas(Qt::AllToolBarAreas);
    }
    for (int id : EditToolbarButtons()) {
        if (id == ID_SEPARATOR)
            m_editToolbar->addSeparator();
        else
            m_editToolbar->addAction(Action(id));
    }
    // Hidden until an edit-only window becomes active (SetToolbarMode) or the user asks for it.
    m_editToolbar->hide();

    m_findBox = new QLineEdit(this);
    m_findBox->setObjectName(QStringLiteral("FindBox"));
    m_findBox->setFixedWidth(kFindBoxWidth);
    m_findBox->setPlaceholderText(uilang::Text("Find text"));
    // Return in the box runs as an ordinary command, so the active view has the first chance to
    // search.
    connect(m_findBox, &QLineEdit::returnPressed, this, [this] { RouteCommand(ID_FIND_BOX); });
    // The application's copy follows each change of the text; SetToolbarMode fills the box from
    // that copy when a help window becomes active.
    connect(m_findBox, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_host) m_host->HostFindText() = text;
    });
    // The action belongs to the frame. Clearing the toolbar takes the box out without deleting it,
    // and it can be put back for the next help window.
    m_findBoxAction = new QWidgetAction(this);
    m_findBoxAction->setDefaultWidget(m_findBox);

    // Standard toolbar with every button until the first child window sets its arrangement.
    for (int id : StandardToolbarButtons()) {
        if (id == ID_SEPARATOR)
            m_standardToolbar->addSeparator();
        else
            m_standardToolbar->addAction(Action(id));
    }

    BuildStatusBar();
    BuildOutputPane();

    // Four times a second the commands are asked for their enabled and ticked states, so a handler
    // need not announce that a state changed. The first tick comes from the event loop, after the
    // find box that UpdateCommandUI uses has been made.
    auto* idle = new QTimer(this);
    connect(idle, &QTimer::timeout, this, [this] { UpdateCommandUI(); });
    idle->start(250);
    return 0;
}

QMdiArea* CMainFrame::NewArea() {
    auto* area = new QMdiArea(m_groups);
    area->setObjectName(QStringLiteral("TabGroup"));
    area->setDocumentMode(true);
    area->setTabsMovable(false); // tab i stays the i-th window, so the chart's tab is known
    area->setTabShape(QTabWidget::Rounded);
    area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    area->setBackground(palette().color(QPalette::Dark));
    m_groups->addWidget(area);
    // Qt sends null when the group's window is deactivated, for example as another program comes
    // to the front. That is ignored, so the frame keeps its active window meanwhile.
    connect(area, &QMdiArea::subWindowActivated, this, [this, area](QMdiSubWindow* sub) {
        if (sub) OnSubWindowActivated(area, sub);
    });
    area->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(area, &QWidget::customContextMenuRequested, this,
            [this, area](const QPoint& at) { ShowTabMenu(area, area->mapToGlobal(at)); });
    // A group made while tabs are on must take the current mode itself, because SetMDITabsMode
    // returns early when the mode does not change. The view mode is set first, as the tab bar
    // exists only in tabbed view.
    if (m_tabMode != kTabsOff) {
        area->setViewMode(QMdiArea::TabbedView);
        area->setTabsClosable(m_tabMode == kTabsOther);
        ClickedTabsActivate(area);
    }
    return area;
}

void CMainFrame::OnSubWindowActivated(QMdiArea* area, QMdiSubWindow* sub) {
    // Set before anything else: the caption and the code behind OnChildActivated ask for the
    // active child, and that is looked up in this group only.
    m_activeArea = area;
    // The window in front of a tab group fills it, whatever state it had before (a window
    // moved between groups or opened beside a restored one comes restored or shrunk).
    if (area->viewMode() == QMdiArea::TabbedView && !sub->isMaximized()) sub->showMaximized();
    UpdateCaption();
    OnChildActivated(ChildOf(sub));
}

void CMainFrame::ClickedTabsActivate(QMdiArea* area) {
    // A click on the tab in front of another group changes nothing in that group, so the group
    // sends no activation: the click makes its window the active one all the same.
    auto* tabs = area->findChild<QTabBar*>();
    // The mark on the tab bar keeps it from being connected twice, which would activate a window
    // several times for one click after tabs were switched off and on. A new tab bar has no mark
    // and is connected.
    if (!tabs || tabs->property("clickActivates").toBool()) return;
    tabs->setProperty("clickActivates", true);
    connect(tabs, &QTabBar::tabBarClicked, this, [this, area](int index) {
        // Tab i stands for the i-th window in creation order, which holds because NewArea makes
        // the tabs immovable. Qt sends -1 for a click beside the tabs, and the range test drops
        // it.
        const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
        if (index >= 0 && index < windows.size()) ActivateChild(ChildOf(windows[index]));
    });
}

void CMainFrame::ShowFrontWindows() {
    // Uses the current window of a group, not its active one: a group in which the user is not
    // working can have a front window without an active window.
    for (int i = 0; m_groups && i < m_groups->count(); ++i)
        if (auto* area = qobject_cast<QMdiArea*>(m_groups->widget(i)))
            if (QMdiSubWindow* front = area->currentSubWindow())
                if (area->viewMode() == QMdiArea::TabbedView && !front->isMaximized())
                    front->showMaximized();
}

void CMainFrame::HideChartCloseButtons(QMdiArea* area) {
    // The chart window cannot be closed, so its tab has no close button.
    QTabBar* tabs = area->findChild<QTabBar*>();
    // Buttons exist only while the tabs are closable, so there is nothing to hide before that.
    // AddChild and SetMDITabsMode therefore call this after they add a window or switch the
    // buttons on.
    if (!tabs || !area->tabsClosable()) return;
    const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
    for (int i = 0; i < tabs->count() && i < windows.size(); ++i) {
        const CMDIChildFrame* child = ChildOf(windows[i]);
        if (!child || child->Kind() != kToolbarChart) continue;
        // The style decides on which side of a tab its close button sits, so both sides are tried.
        for (QTabBar::ButtonPosition side : {QTabBar::LeftSide, QTabBar::RightSide})
            if (QWidget* button = tabs->tabButton(i, side)) button->hide();
    }
}

QMdiArea* CMainFrame::ActiveArea() const {
    return m_activeArea;
}

void CMainFrame::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));

    QMenu* file = bar->addMenu(uilang::Text("&File"));
    for (int id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_OPEN_EDIT_ONLY, ID_FILE_OPEN_SONAR})
        file->addAction(Action(id));
    // The chart view's file commands (Import/Convert, the chart file index); its Exit is the
    // framework's Exit at the end of the menu.
    for (const viewcmd::Command& command : viewcmd::Commands())
        if (command.menu && std::strcmp(command.menu, "&File") == 0 && command.id != viewcmd::kExit)
            file->addAction(Action(command.id));
    file->addSeparator();
    file->addAction(Action(ID_FILE_SAVE));
    file->addAction(Action(ID_FILE_SAVE_AS));
    file->addSeparator();
    file->addAction(Action(ID_FILE_PRINT));
    file->addAction(Action(ID_FILE_PRINT_SETUP));
    m_recentSeparator = file->addSeparator();
    // The eight entries are made once, hidden, so that they keep their place in the menu.
    // SetRecentFiles later gives them their text and shows as many as there are files.
    for (int i = 0; i < 8; ++i) {
        QAction* action = Action(ID_FILE_MRU_FIRST + i);
        action->setVisible(false);
        file->addAction(action);
        m_recentActions.push_back(action);
    }
    file->addSeparator();
    file->addAction(Action(ID_APP_EXIT));

    QMenu* edit = bar->addMenu(uilang::Text("&Edit"));
    edit->addAction(Action(ID_EDIT_UNDO));
    edit->addAction(Action(ID_EDIT_REDO));

    QMenu* view = bar->addMenu(uilang::Text("&View"));
    QMenu* toolbars = view->addMenu(uilang::Text("&Toolbars and Docking Windows"));
    // Filled on opening, since the toolbars and the output pane do not exist yet while the menus
    // are built.
    connect(toolbars, &QMenu::aboutToShow, this, [this, toolbars] {
        toolbars->clear();
        toolbars->addAction(m_standardToolbar->toggleViewAction());
        toolbars->addAction(m_editToolbar->toggleViewAction());
        toolbars->addAction(m_output->toggleViewAction());
        toolbars->addSeparator();
        toolbars->addAction(Action(ID_VIEW_CUSTOMIZE));
    });
    QAction* statusBarAction = view->addAction(uilang::Text("&Status Bar"));
    statusBarAction->setCheckable(true);
    statusBarAction->setChecked(true);
    connect(statusBarAction, &QAction::toggled, this,
            [this](bool on) { statusBar()->setVisible(on); });
    QMenu* looks = view->addMenu(uilang::Text("&Application Look"));
    // An action group is exclusive by default, so choosing one look takes the tick off the one
    // before.
    auto* lookGroup = new QActionGroup(this);
    for (const Look* look : MenuLooks()) {
        QAction* action = Action(look->command);
        // The look table's text replaces the one that Action took from CommandText.
        action->setText(uilang::Text(look->menuText));
        action->setCheckable(true);
        lookGroup->addAction(action);
        looks->addAction(action);
    }
    QMenu* language = view->addMenu(uilang::Text("Language"));
    language->menuAction()->setData(ID_LANGUAGE);
    // Built afresh on each opening, so the list and its tick follow the languages found at that
    // moment.
    connect(language, &QMenu::aboutToShow, this, [this, language] { FillLanguageMenu(language); });

    // The chart view's menus, in the order of its command table. Every command of the table
    // has an action, also those that sit in no menu.
    std::map<std::string, QMenu*> chartMenus;
    for (const viewcmd::Command& command : viewcmd::Commands()) {
        QAction* action = Action(command.id);
        if (!command.menu || std::strcmp(command.menu, "&File") == 0) continue;
        // The reference points into the map, so a new menu is stored as soon as it is made. A menu
        // is added to the bar when its name first turns up, which keeps the order of the command
        // table and not the map's alphabetical order.
        QMenu*& menu = chartMenus[command.menu];
        if (!menu) {
            menu = bar->addMenu(uilang::Text(command.menu));
            menu->setObjectName(QStringLiteral("ChartMenu"));
        }
        menu->addAction(action);
    }

    // The sonar lab's tools, shown while a sonar-lab tab is active.
    QMenu* sonarLab = bar->addMenu(uilang::Text("S&onar Lab"));
    // SetToolbarMode finds the menu by this object name to show or hide it, so the two places must
    // agree.
    sonarLab->setObjectName(QStringLiteral("SonarLabMenu"));
    sonarLab->menuAction()->setVisible(false);
    for (int id : {733, 734, 735, 736, 737, 0, 738, 739, 744, 745, 0, 740, 741, 742, 743, 0, 731,
                   33006, 33008}) {
        if (id == 0)
            sonarLab->addSeparator();
        else
            sonarLab->addAction(Action(id));
    }

    QMenu* navigate = bar->addMenu(uilang::Text("&Navigate"));
    for (int id : {ID_NAV_BACK, ID_NAV_FORWARD}) navigate->addAction(Action(id));
    navigate->addSeparator();
    for (int id : {ID_HTML_PRINT, ID_HTML_PREVIEW}) navigate->addAction(Action(id));

    QMenu* window = bar->addMenu(uilang::Text("&Window"));
    connect(window, &QMenu::aboutToShow, this, [this, window] {
        // Deletes the window entries of the last opening, which belong to this menu, together with
        // their connections. The commands from Action belong to the frame and survive.
        window->clear();
        window->addAction(Action(ID_WINDOW_MANAGER));
        window->addAction(Action(ID_WINDOW_TABS));
        window->addSeparator();
        for (int id :
             {ID_TAB_NEW_HORIZONTAL, ID_TAB_NEW_VERTICAL, ID_TAB_MOVE_PREVIOUS, ID_TAB_MOVE_NEXT})
            window->addAction(Action(id));
        window->addSeparator();
        const std::vector<CMDIChildFrame*> children = Children();
        for (std::size_t i = 0; i < children.size(); ++i) {
            CMDIChildFrame* child = children[i];
            // The first window reads "1" and its title, with the digit as access key. The numbers
            // run through all groups in the order of Children().
            QAction* item =
                window->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(child->windowTitle()));
            item->setCheckable(true);
            item->setChecked(child == ActiveChild());
            connect(item, &QAction::triggered, this, [this, child] { ActivateChild(child); });
        }
        UpdateCommandUI();
    });

    QMenu* helpMenu = bar->addMenu(uilang::Text("&Help"));
    for (int id : {ID_HELP_TOPIC_HELP, ID_HELP_QUILLOX, ID_HELP_GETTING_STARTED, ID_HELP_SHORTCUTS,
                   ID_HELP_OPERATIONS_GUIDE})
        helpMenu->addAction(Action(id));
    helpMenu->addSeparator();
    helpMenu->addAction(Action(ID_APP_ABOUT));

    // Takes in the submenus too, as the search covers all levels; it must stay after the last menu
    // is added. Without it a menu could open with states up to a quarter of a second old.
    for (QMenu* menu : bar->findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
}

void CMainFrame::FillLanguageMenu(QMenu* menu) {
    // Without an application the menu stays empty, so the entries' handlers below can use m_host
    // without a test.
    if (!m_host) return;
    CUILanguage& language = m_host->HostUILanguage();
    language.ListLanguages();
    menu->clear();
    const std::vector<uilang::LangId>& ids = language.Languages();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // The command number is the first language command plus the place in the list, so the
        // third language has the first number plus 2. Languages beyond the last number reserved
        // for them are left out.
        const int command = uilang::kFirstLanguageCommand + static_cast<int>(i);
        if (command > uilang::kLastLanguageCommand) break;
        QAction* action = menu->addAction(uilang::LanguageName(ids[i]));
        action->setCheckable(true);
        action->setChecked(language.IsCurrent(static_cast<int>(i)));
        // Goes straight to the language object and not through RouteCommand: these entries are not
        // in m_actions, and OnLanguageCommand needs the profile and the prompts.
        connect(action, &QAction::triggered, this, [this, command] {
            m_host->HostUILanguage().OnLanguageCommand(command, m_profile, m_host->HostPrompts());
        });
    }
}

void CMainFrame::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < 5; ++i) {
        // The progress bar takes this place, so it has no label. Pane() returns the bar for this
        // index, while SetPaneText and PaneText test for the missing label.
        if (i == kProgressPane) continue;
        m_panes[i] = new QLabel(bar);
        m_panes[i]->setObjectName(QStringLiteral("Pane%1").arg(i));
        if (i == 0)
            m_panes[i]->setMinimumWidth(kPaneWidths[i]);
        else
            m_panes[i]->setFixedWidth(kPaneWidths[i]);
    }
    m_progress = new QProgressBar(bar);
    m_progress->setObjectName(QStringLiteral("Pane3"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(kPaneWidths[kProgressPane]);
    // A menu item's status tip takes the first pane's place only, as the fly-by text does: the
    // other panes, the progress bar among them, stay in view whatever the pointer rests on.
    bar->addWidget(Pane(0), 1);
    for (int i = 1; i < 5; ++i) bar->addPermanentWidget(Pane(i));
}

void CMainFrame::BuildOutputPane() {
    m_output = new QDockWidget(uilang::Text("Output"), this);
    m_output->setObjectName(QStringLiteral("Output"));
    auto* tabs = new QTabWidget(m_output);
    for (const char* name :
         {QT_TRANSLATE_NOOP("uilang", "Build"), QT_TRANSLATE_NOOP("uilang", "Debug"),
          QT_TRANSLATE_NOOP("uilang", "Find")}) {
        auto* list = new QListWidget(tabs);
        list->addItem(uilang::Text("%1 output is being displayed here.").arg(uilang::Text(name)));
        list->addItem(uilang::Text("The output is being displayed in rows of a list view"));
        list->addItem(uilang::Text("but you can change the way it is displayed as you wish..."));
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
            QMenu menu;
            QAction* copy = menu.addAction(uilang::Text("&Copy"));
            QAction* clear = menu.addAction(uilang::Text("C&lear"));
            menu.addSeparator();
            QAction* hide = menu.addAction(uilang::Text("&Hide"));
            // Null when the menu is dismissed without a choice, which matches none of the branches
            // below.
            QAction* chosen = menu.exec(list->mapToGlobal(at));
            if (chosen == copy && m_host)
                m_host->HostPrompts().MessageBox(uilang::Text("Copy output"));
            else if (chosen == clear && m_host)
                m_host->HostPrompts().MessageBox(uilang::Text("Clear output"));
            else if (chosen == hide)
                m_output->hide();
        });
        tabs->addTab(list, uilang::Text(name));
    }
    m_output->setWidget(tabs);
    m_output->setMinimumSize(100, 100);
    addDockWidget(Qt::BottomDockWidgetArea, m_output);
    m_output->hide();
}

// --- Status bar ------------------------------------------------------------------------------

QWidget* CMainFrame::Pane(int index) const {
    if (index == kProgressPane) return m_progress;
    return index >= 0 && index < 5 ? m_panes[index] : nullptr;
}

void CMainFrame::SetPaneText(int index, const QString& text, const QString& toolTip) {
    // An index out of range is ignored, and so is the progress bar's, which has no label to write
    // to.
    if (index < 0 || index >= 5 || !m_panes[index]) return;
    QLabel* pane = m_panes[index];
    pane->setText(text);
    pane->setToolTip(toolTip);
    // The first pane's text says what a long command does and how to stop it: a status tip
    // shown over it goes, and none is shown while it is there (event).
    if (index == 0 && !text.isEmpty()) statusBar()->clearMessage();
    // A pane of fixed width grows to the widest text it is given (a translation, a larger
    // font) and keeps that width, so that its neighbours do not move with every new text; the
    // first pane stretches over what is left.
    if (index == 0) return;
    // setFixedWidth sets the maximum width as well, so that is the width to compare with. A pane
    // of 80 pixels whose text needs 95 grows to 95, and stays there when the next text needs only
    // 60.
    const int needed = pane->sizeHint().width();
    if (pane->maximumWidth() < needed) pane->setFixedWidth(needed);
}

QString CMainFrame::PaneText(int index) const {
    return index >= 0 && index < 5 && m_panes[index] ? m_panes[index]->text() : QString();
}

void CMainFrame::SetProgress(int position) {
    // QProgressBar ignores a value outside its range, so without the clamp a position of 120 would
    // leave the bar where it was instead of showing it full.
    if (m_progress) m_progress->setValue(std::clamp(position, 0, 100));
}

// --- Child windows ---------------------------------------------------------------------------

CMDIChildFrame* CMainFrame::AddChild(int kind, QWidget* view, const QString& title) {
    // The view goes into a child frame, the frame into an MDI window and that into the active
    // group; each is owned by the one around it. The caller gets the frame.
    auto* child = new CMDIChildFrame(kind, view);
    child->setWindowTitle(title);
    // Before the window closes, the application puts the save prompt of its document; without an
    // application it may close at once.
    auto* sub = new ChildSubWindow(
        child, [this](CMDIChildFrame* closing) { return !m_host || m_host->HostQueryCloseChild(closing); });
    sub->setWindowIcon(windowIcon());
    if (kind == kToolbarChart) sub->setWindowFlags(sub->windowFlags() & ~Qt::WindowCloseButtonHint);
    // A document's new title travels from the child frame to the MDI window, which names the tab,
    // and from there to the frame's caption.
    connect(child, &QWidget::windowTitleChanged, sub, [this, sub](const QString& text) {
        sub->setWindowTitle(text);
        UpdateCaption();
    });
    // The signal comes in the middle of the window's destruction, when its group may still list
    // it. The zero timer puts the clean-up off to the next pass of the event loop, and the frame
    // as context drops it if the frame has gone by then.
    connect(sub, &QObject::destroyed, this,
            [this] { QTimer::singleShot(0, this, [this] { RemoveEmptyAreas(); }); });
    QMdiArea* area = ActiveArea();
    area->addSubWindow(sub);
    // A new window is shown in front, filling its group, whichever arrangement is on.
    sub->showMaximized();
    area->setActiveSubWindow(sub);
    // Comes after the activation, which can change the tab mode and with it switch the close
    // buttons on.
    HideChartCloseButtons(area);
    UpdateCaption();
    return child;
}

QMdiSubWindow* CMainFrame::ActiveSubWindow() const {
    // No MDI window is active while a dialog or another program has the focus. The current window
    // still names the one in front, so commands and the caption keep their target meanwhile.
    return m_activeArea ? m_activeArea->activeSubWindow() ? m_activeArea->activeSubWindow()
                                                          : m_activeArea->currentSubWindow()
                        : nullptr;
}

CMDIChildFrame* CMainFrame::ActiveChild() const {
    return ChildOf(ActiveSubWindow());
}

// Ordered by group and, within a group, by creation, not by recent use. Empty before OnCreate has
// made the groups.
std::vector<CMDIChildFrame*> CMainFrame::Children() const {
    std::vector<CMDIChildFrame*> children;
    if (!m_groups) return children;
    for (int i = 0; i < m_groups->count(); ++i)
        if (auto* area = qobject_cast<QMdiArea*>(m_groups->widget(i)))
            for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
                if (CMDIChildFrame* child = ChildOf(sub)) children.push_back(child);
    return children;
}

void CMainFrame::ActivateChild(CMDIChildFrame* child) {
    if (!child) return;
    // The parent of a child frame is its MDI window, set by setWidget in ChildSubWindow. A frame
    // outside such a window, or a window in no group, is left alone.
    auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
    if (!sub) return;
    QMdiArea* area = sub->mdiArea();
    if (!area) return;
    if (area->activeSubWindow() == sub) {
        // Active in its own group already, which then says nothing: the frame takes it so.
        OnSubWindowActivated(area, sub);
    } else {
        // Set first, because code that runs on the activation asks for the active child in this
        // group. The rest follows from the group's signal, which calls OnSubWindowActivated.
        m_activeArea = area;
        area->setActiveSubWindow(sub);
    }
}

void CMainFrame::MaximizeActiveChild() {
    QMdiSubWindow* sub = ActiveSubWindow();
    // The active group may have lost its last window just now (a window closed after its
    // question, which took the activation along): the front window of the first group that
    // holds one fills it, as the chart window does alone.
    for (int i = 0; !sub && m_groups && i < m_groups->count(); ++i)
        if (auto* area = qobject_cast<QMdiArea*>(m_groups->widget(i)))
            if (!area->subWindowList().isEmpty())
                sub = area->currentSubWindow() ? area->currentSubWindow()
                                               : area->subWindowList().constLast();
    // Still null when no group holds a window; then only the caption is refreshed.
    if (sub) sub->showMaximized();
    UpdateCaption();
}

int CMainFrame::TabGroupCount() const {
    return m_groups ? m_groups->count() : 0;
}

void CMainFrame::NewTabGroup(bool horizontal) {
    QMdiSubWindow* sub = ActiveSubWindow();
    if (!sub || !m_activeArea) return;
    // All groups share one splitter and so one direction. It is chosen at the first split; a third
    // group follows it whichever command made it. A horizontal group lies above or below its
    // neighbour, hence Qt::Vertical.
    if (m_groups->count() == 1)
        m_groups->setOrientation(horizontal ? Qt::Vertical : Qt::Horizontal);
    // Remembered here, since taking the window out can activate another one and run the frame's
    // activation code before the move is complete.
    QMdiArea* from = m_activeArea;
    // The new group goes to the end of the splitter, not next to the group the window comes from.
    QMdiArea* to = NewArea();
    from->removeSubWindow(sub);
    to->addSubWindow(sub);
    sub->showMaximized();
    m_activeArea = to;
    to->setActiveSubWindow(sub);
    // Drops the old group if the move emptied it, and activates the moved window in the usual way,
    // so that toolbar and menus fit it.
    RemoveEmptyAreas();
}

void CMainFrame::MoveToTabGroup(bool next) {
    QMdiSubWindow* sub = ActiveSubWindow();
    if (!sub || m_groups->count() < 2) return;
    // There is no wrapping round. With 3 groups and the active one at 1, next gives 2 and previous
    // gives 0; from 2, next gives 3, which is out of range, and nothing moves.
    const int index = m_groups->indexOf(m_activeArea) + (next ? 1 : -1);
    if (index < 0 || index >= m_groups->count()) return;
    auto* to = qobject_cast<QMdiArea*>(m_groups->widget(index));
    m_activeArea->removeSubWindow(sub);
    to->addSubWindow(sub);
    sub->showMaximized();
    m_activeArea = to;
    to->setActiveSubWindow(sub);
    RemoveEmptyAreas();
}

void CMainFrame::RemoveEmptyAreas() {
    if (!m_groups) return;
    int activeGone = -1; // the place of the active group, when it goes
    // Goes from the last group to the first, so that removing one does not shift those still to be
    // looked at. One group stays even when it is empty, because AddChild needs a group to put the
    // next window in.
    for (int i = m_groups->count() - 1; i >= 0 && m_groups->count() > 1; --i) {
        auto* area = qobject_cast<QMdiArea*>(m_groups->widget(i));
        if (area && area->subWindowList().isEmpty()) {
            if (area == m_activeArea) {
                // If the active group at place 2 goes, place 1 takes over. If place 0 goes as
                // well, a single group is left and the clamp below turns 1 into 0. The same clamp
                // turns the -1 of a vanished first group into 0.
                m_activeArea = nullptr;
                activeGone = i;
            }
            area->hide();
            // The deletion waits for the event loop, as this can run while the group is still
            // handling an event. Taking away the parent removes the group from the splitter at
            // once, which the loop's count() relies on.
            area->deleteLater();
            area->setParent(nullptr);
        }
    }
    // The group before the one that went takes its place as the active one.
    if (!m_activeArea)
        m_activeArea = qobject_cast<QMdiArea*>(
            m_groups->widget(std::clamp(activeGone - 1, 0, m_groups->count() - 1)));
    // The windows left in front of their groups show themselves, and the caption names the
    // active one (a closed window's title may have been put back into it).
    ShowFrontWindows();
    UpdateCaption();
    // The window now in front is activated as a click on its tab would: a closed window's
    // toolbar and menus go with it, though no group may have said that another became active.
    ActivateChild(ActiveChild());
}

void CMainFrame::InvalidateAllViews() {
    for (CMDIChildFrame* child : Children()) {
        child->View()->update();
        for (QWidget* widget : child->View()->findChildren<QWidget*>()) widget->update();
    }
}

void CMainFrame::UpdateCaption() {
    const CMDIChildFrame* child = ActiveChild();
    const QString caption = QString::fromLatin1(kCaption);
    // A maximised window without tabs writes its title into the frame's caption in Qt's form
    // "%1 - [%2]", unless the caption holds "- [title]" already; the caption is made in that
    // form in every arrangement, so that it names the active window's document once.
    setWindowTitle(child && !child->windowTitle().isEmpty()
                       ? QMdiSubWindow::tr("%1 - [%2]").arg(caption, child->windowTitle())
                       : caption);
}

// --- Modes -------------------------------------------------------------------------------------

void CMainFrame::SetMDITabsMode(int mode) {
    // The requested mode is only a wish: DecideTabMode weighs it against the user's setting and
    // the number of secondary windows. What it returns is stored and carried out here for all
    // groups.
    const TabModeChange change =
        DecideTabMode(m_tabMode, mode, m_tabsEnabled, static_cast<int>(SecondaryWindows()));
    if (!change.changed) return;
    m_tabMode = change.mode;
    for (int i = 0; m_groups && i < m_groups->count(); ++i) {
        auto* area = qobject_cast<QMdiArea*>(m_groups->widget(i));
        if (!area) continue;
        if (change.tabbed) {
            // Must come first, as the tab bar and its buttons exist only in tabbed view; the next
            // three calls work on them.
            area->setViewMode(QMdiArea::TabbedView);
            area->setTabsClosable(change.activeCloseButton);
            HideChartCloseButtons(area);
            ClickedTabsActivate(area);
        } else {
            area->setViewMode(QMdiArea::SubWindowView);
        }
    }
    if (change.maximizeActive) MaximizeActiveChild();
    ShowFrontWindows();
    UpdateCaption();
}

void CMainFrame::OnTabs() {
    m_tabsEnabled = !m_tabsEnabled;
    // Stored at once, unlike the toolbar layout, which is written when the frame closes.
    m_profile.WriteProfileInt(kWorkspaceSection, QStringLiteral("UseTabs"), m_tabsEnabled ? 1 : 0);
    if (m_tabsEnabled) {
        const CMDIChildFrame* active = ActiveChild();
        // With the chart window alone there is nothing to switch between, so it fills the frame
        // without tabs although the setting is on. Otherwise the kind of the active window picks
        // the mode, and only kTabsOther gives tabs a close button.
        if (SecondaryWindows() == 0) {
            MaximizeActiveChild();
            SetMDITabsMode(kTabsOff);
        } else if (active && active->Kind() == kToolbarChart) {
            SetMDITabsMode(kTabsChart);
        } else {
            SetMDITabsMode(kTabsOther);
        }
    } else {
        SetMDITabsMode(kTabsOff);
    }
}

void CMainFrame::OnChildActivated(CMDIChildFrame* child) {
    if (!child) return;
    // The answer depends on the kind of window, the user's setting and the number of secondary
    // windows. m_wantedTabMode is handed over by address, so the last wish is remembered from one
    // activation to the next. A negative answer leaves the tabs as they are.
    const int request = ActivationTabRequest(
        child->Kind(), m_tabsEnabled, static_cast<int>(SecondaryWindows()), &m_wantedTabMode);
    if (request >= 0) SetMDITabsMode(request);
    if (m_host)
        m_host->HostChildActivated(child); // the help window's find text first, for the find box
    SetToolbarMode(child->Kind());
}

void CMainFrame::SetToolbarMode(int mode) {
    if (!m_standardToolbar) return;
    // Another window of the same kind needs the same buttons, so the toolbar is not rebuilt. The
    // find text is the exception and is taken over from the application again.
    if (mode == m_toolbarMode) {
        if (mode == kToolbarHelp) m_findBox->setText(FindText());
        return;
    }
    // The full-screen toolbar belongs to the chart window, so the other kinds leave full screen.
    // This comes before the hiding below, because SetFullScreen shows the standard toolbar again.
    // Unlike OnLeaveFullScreen, it leaves the stored setting alone.
    if (mode == kToolbarEdit || mode == kToolbarHelp || mode == kToolbarSonarLab)
        SetFullScreen(false);

    m_editToolbar->hide();
    m_standardToolbar->hide();
    // Takes the actions out without deleting them; they belong to the frame and come back for the
    // next kind that uses them.
    m_standardToolbar->clear();
    for (QToolButton* button : m_standardToolbar->findChildren<QToolButton*>())
        button->setToolButtonStyle(Qt::ToolButtonFollowStyle);
    for (int id : ToolbarButtonsForMode(mode, StandardToolbarButtons())) {
        if (id == ID_SEPARATOR) {
            m_standardToolbar->addSeparator();
        } else if (mode == kToolbarHelp && id == ID_FIND_BUTTON) {
            // In a help window the text box stands in the place of the Find button. That button's
            // command still decides whether the box is enabled (UpdateCommandUI).
            m_findBox->setText(FindText());
            m_standardToolbar->addAction(m_findBoxAction);
        } else {
            QAction* action = Action(id);
            m_standardToolbar->addAction(action);
            if (mode == kToolbarHelp &&
                (id == ID_FIND_LABEL || id == ID_FIND_NEXT || id == ID_MARK_ALL))
                if (auto* button =
                        qobject_cast<QToolButton*>(m_standardToolbar->widgetForAction(action)))
                    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
    }
    if (mode == kToolbarEdit) ShowEditToolbar(true);
    if (auto* sonarLab = menuBar()->findChild<QMenu*>(QStringLiteral("SonarLabMenu")))
        sonarLab->menuAction()->setVisible(mode == kToolbarSonarLab);
    // In full screen the new buttons are ready but stay hidden; SetFullScreen shows the toolbar on
    // the way out.
    m_standardToolbar->setVisible(!m_fullScreen);
    m_toolbarMode = mode;
}

std::vector<int> CMainFrame::StandardToolbarIds() const {
    std::vector<int> ids;
    if (!m_standardToolbar) return ids;
    for (QAction* action : m_standardToolbar->actions()) {
        // The box's action is recognised by its pointer, as it carries no command number. The
        // others keep theirs in the data that Action stored.
        if (action == m_findBoxAction)
            ids.push_back(ID_FIND_BOX);
        else if (action->isSeparator())
            ids.push_back(ID_SEPARATOR);
        else
            ids.push_back(action->data().toInt());
    }
    return ids;
}

void CMainFrame::ShowEditToolbar(bool show) {
    m_editToolbarShown = show;
    if (m_editToolbar) m_editToolbar->setVisible(show);
}

void CMainFrame::OnApplicationLook(int command) {
    // An unknown number changes nothing, the stored setting included. OnCreate calls this before
    // the groups exist and perhaps before an application is attached, hence the tests below.
    const Look* look = FindLook(command);
    if (!look) return;
    // Override cursors are stacked, so this call needs its partner at the end; a return added
    // between the two would leave the wait cursor on.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_look = command;
    if (look->changesColours) {
        // Set once: a new style object would orphan the icons taken from the old one.
        if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) !=
            0)
            QApplication::setStyle(QStringLiteral("Fusion"));
        // Set after the style, because a change of style can put the palette back to its defaults.
        QApplication::setPalette(LookPalette(*look));
        if (m_host) m_host->SetLookColours(look->panel, look->text, look->image1, look->image2);
    }
    if (m_host) m_host->SetLook(command);
    // Light pictures on dark panels, dark ones on light panels.
    if (toolbaricons::SetDarkPanels(QApplication::palette().color(QPalette::Button).lightness() <
                                    128))
        for (const auto& [id, action] : m_actions) action->setIcon(toolbaricons::Icon(id));
    // A group took its background from the palette when it was made and holds it as its own brush,
    // so a new palette does not reach it by itself.
    if (m_groups)
        for (int i = 0; i < m_groups->count(); ++i)
            if (auto* area = qobject_cast<QMdiArea*>(m_groups->widget(i)))
                area->setBackground(QApplication::palette().color(QPalette::Dark));
    update();
    for (QWidget* widget : findChildren<QWidget*>()) widget->update();
    m_profile.WriteProfileInt(kWorkspaceSection, QStringLiteral("ApplicationLook"), command);
    QGuiApplication::restoreOverrideCursor();
}

bool CMainFrame::SetFullScreen(bool on) {
    CMDIChildFrame* chart = nullptr;
    // Stays null when there is no chart window; full screen then works without its toolbar.
    for (CMDIChildFrame* child : Children())
        if (child->Kind() == kToolbarChart) chart = child;
    // Both branches test the present state, so a repeated call does nothing. Otherwise a second
    // call to enter would store the full-screen state in m_wasMaximized and lose how the window
    // looked before.
    if (on && !m_fullScreen) {
        m_wasMaximized = isMaximized();
        m_fullScreen = true;
        showFullScreen();
        if (m_standardToolbar) m_standardToolbar->hide();
        if (chart && chart->FullScreenToolbar()) chart->FullScreenToolbar()->show();
    } else if (!on && m_fullScreen) {
        if (chart && chart->FullScreenToolbar()) chart->FullScreenToolbar()->hide();
        m_fullScreen = false;
        if (m_wasMaximized)
            showMaximized();
        else
            showNormal();
        if (m_standardToolbar) m_standardToolbar->show();
    }
    return true;
}

void CMainFrame::OnLeaveFullScreen() {
    if (m_fullScreen) SetFullScreen(false);
    // The setting is held both by the chart view and in the profile. Both are cleared, also when
    // the frame was not in full screen, so that they agree.
    if (m_chartView) m_chartView->m_genSet.m_fullScreen = 0;
    m_profile.WriteProfileInt(platform::kProgramSection, QStringLiteral("FullScreen"), 0);
}

void CMainFrame::QueueCloseMainWindow() {
    // The close runs from the event loop once the caller has returned, so a handler can ask for it
    // without its window going away beneath it. closeEvent still puts the save questions.
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void CMainFrame::SetLargeToolbarIcons(bool large) {
    const QSize size = large ? QSize(36, 36) : QSize(24, 24); // the large images are 1.5 times
    // Reaches toolbars at any depth, the chart window's full-screen toolbar among them.
    for (QToolBar* bar : findChildren<QToolBar*>()) bar->setIconSize(size);
}

// --- Commands ----------------------------------------------------------------------------------

QAction* CMainFrame::Action(int id) {
    // A number has one action for the life of the frame. Menus and toolbars share it, so its text,
    // tick and enabled state agree wherever it is shown.
    auto found = m_actions.find(id);
    if (found != m_actions.end()) return found->second;
    const QString text = CommandText(id);
    // "&Save", a tab and "Ctrl+S" are cut at place 5 into the menu text "&Save" and the shortcut
    // "Ctrl+S". A text without a tab gives -1 and is used whole.
    const int tab = text.indexOf(QLatin1Char('\t'));
    auto* action = new QAction(tab >= 0 ? text.left(tab) : text, this);
    action->setData(id);
    // The sonar lab's own Save shows the frame's Ctrl+S, which stays the frame's Save.
    const bool sonarOnly = slabcmd::Find(id) && !viewcmd::Find(id) &&
                           std::none_of(std::begin(kCommands), std::end(kCommands),
                                        [id](const CommandRow& row) { return row.id == id; });
    // Two enabled actions with one shortcut are ambiguous to Qt, which then triggers neither. So a
    // command found only in the sonar lab's table gets no shortcut here.
    if (tab >= 0 && !sonarOnly) action->setShortcut(QKeySequence(text.mid(tab + 1)));
    QString plain = (tab >= 0 ? text.left(tab) : text);
    // Tips show the "&" as a character, where a menu turns it into an underline.
    plain.remove(QLatin1Char('&'));
    action->setToolTip(plain);
    action->setStatusTip(plain); // the status bar's fly-by text
    action->setIcon(toolbaricons::Icon(id));
    action->setIconVisibleInMenu(false);
    // UpdateCommandUI sets ticks on checkable actions only, so a command that shows a tick must be
    // made checkable here.
    if (id == ID_MARK_ALL || id == ID_WINDOW_TABS) action->setCheckable(true);
    if (const viewcmd::Command* command = viewcmd::Find(id))
        if (command->flags & viewcmd::kTicks) action->setCheckable(true);
    if (const slabcmd::Command* command = slabcmd::Find(id))
        if (command->flags & slabcmd::kTicks) action->setCheckable(true);
    connect(action, &QAction::triggered, this, [this, id] { RouteCommand(id); });
    m_actions.emplace(id, action);
    return action;
}

int CMainFrame::SecondaryWindows() const {
    return m_host ? m_host->SecondaryWindowCount() : 0;
}

QString CMainFrame::FindText() const {
    return m_host ? m_host->HostFindText() : QString();
}

// The usual way in, used by the actions and the find box: the active view is asked first and can
// take over a command of the frame.
bool CMainFrame::RouteCommand(int id) {
    return Route(id, true);
}

// Leaves the active view out, so a view that passes a command on this way does not get it back.
bool CMainFrame::RunFrameCommand(int id) {
    return Route(id, false);
}

bool CMainFrame::Route(int id, bool viewFirst) {
    // What escapes a handler of the view, the frame or the application (a damaged file's
    // reader) is told with the command's name, and the program goes on with its windows.
    bool handled = false;
    // The first target that returns true ends the search. The answer leaves through `handled`,
    // because the result of RunCommandGuarded only says whether the run came to its end.
    const auto route = [&] {
        if (CMDIChildFrame* child = viewFirst ? ActiveChild() : nullptr)
            if (auto* target = dynamic_cast<CommandTarget*>(child->View()))
                if ((handled = target->OnCommand(id))) return;
        if ((handled = OnFrameCommand(id))) return;
        handled = m_host && m_host->OnCommand(id);
    };
    // The name for a message has neither shortcut nor access key: "&New", a tab and "Ctrl+N"
    // become "New".
    QString name = CommandText(id);
    if (const int tab = static_cast<int>(name.indexOf(QLatin1Char('\t'))); tab >= 0) name.truncate(tab);
    name.remove(QLatin1Char('&'));
    platform::Prompts& prompts = m_host ? m_host->HostPrompts() : platform::Prompts::Default();
    // A command that was broken off counts as handled, so the caller does not offer it to another
    // target.
    if (!RunCommandGuarded(name, route, prompts)) return true;
    return handled;
}

void CMainFrame::UpdateCommandUI() {
    CommandTarget* view = nullptr;
    if (CMDIChildFrame* child = ActiveChild()) view = dynamic_cast<CommandTarget*>(child->View());
    for (auto& [id, action] : m_actions) {
        CmdUI ui;
        // Asks in the same order as Route, and the first to answer decides, so the state shown is
        // that of the target that would run the command. The fresh CmdUI keeps one command's state
        // from reaching the next.
        const bool handled = (view && view->OnUpdateCommand(id, ui)) || OnFrameUpdate(id, ui) ||
                             (m_host && m_host->OnUpdateCommand(id, ui));
        // A command that nobody answers for is greyed out and loses its tick.
        action->setEnabled(handled && ui.enabled);
        if (action->isCheckable()) action->setChecked(handled && ui.checked);
    }
    // The count comes first, since [] on a missing number would add a null action to the map.
    m_findBox->setEnabled(m_actions.count(ID_FIND_BUTTON) &&
                          m_actions[ID_FIND_BUTTON]->isEnabled());
}

// A command handled here needs its case in OnFrameUpdate too. If nobody answers for its state,
// UpdateCommandUI disables the action and it cannot be chosen.
bool CMainFrame::OnFrameCommand(int id) {
    // A number in this range counts as handled even if no look belongs to it; OnApplicationLook
    // then leaves everything unchanged.
    if (id >= ID_VIEW_APPLOOK_FIRST && id <= ID_VIEW_APPLOOK_LAST) {
        OnApplicationLook(id);
        return true;
    }
    switch (id) {
    case ID_WINDOW_TABS:
        OnTabs();
        return true;
    case ID_LEAVE_FULL_SCREEN:
        OnLeaveFullScreen();
        return true;
    case ID_VIEW_CUSTOMIZE:
        OnCustomize();
        return true;
    case ID_TAB_NEW_HORIZONTAL:
        NewTabGroup(true);
        return true;
    case ID_TAB_NEW_VERTICAL:
        NewTabGroup(false);
        return true;
    case ID_TAB_MOVE_PREVIOUS:
        MoveToTabGroup(false);
        return true;
    case ID_TAB_MOVE_NEXT:
        MoveToTabGroup(true);
        return true;
    case ID_WINDOW_MANAGER: {
        CWindowManagerDialog dialog(*this);
        dialog.exec();
        return true;
    }
    default:
        return false;
    }
}

bool CMainFrame::OnFrameUpdate(int id, CmdUI& ui) {
    if (id >= ID_VIEW_APPLOOK_FIRST && id <= ID_VIEW_APPLOOK_LAST) {
        ui.checked = id == m_look;
        return true;
    }
    const bool tabbed = m_tabMode != kTabsOff;
    const int groups = TabGroupCount();
    const int here = m_activeArea ? m_activeArea->subWindowList().size() : 0;
    // -1 stands for no active group and turns both move commands off below.
    const int index = m_groups && m_activeArea ? m_groups->indexOf(m_activeArea) : -1;
    switch (id) {
    case ID_WINDOW_TABS:
        ui.checked = m_tabsEnabled;
        return true;
    case ID_LEAVE_FULL_SCREEN:
        ui.enabled = m_fullScreen;
        return true;
    case ID_VIEW_CUSTOMIZE:
    case ID_WINDOW_MANAGER:
        return true;
    case ID_TAB_NEW_HORIZONTAL:
    case ID_TAB_NEW_VERTICAL:
        // Splitting off the only window would leave an empty group behind, which RemoveEmptyAreas
        // would take away again.
        ui.enabled = tabbed && here > 1;
        return true;
    case ID_TAB_MOVE_PREVIOUS:
        ui.enabled = tabbed && index > 0;
        return true;
    case ID_TAB_MOVE_NEXT:
        // With 3 groups the windows of places 0 and 1 can move on; from 2 the next place would be
        // 3, which does not exist.
        ui.enabled = tabbed && index >= 0 && index + 1 < groups;
        return true;
    default:
        return false;
    }
}

void CMainFrame::ShowTabMenu(QMdiArea* area, const QPoint& globalPos) {
    const QTabBar* tabs = area->findChild<QTabBar*>();
    // The group asks for a menu wherever it is right-clicked; this one belongs to the visible tab
    // bar only.
    if (!tabs || !tabs->isVisible() || !tabs->rect().contains(tabs->mapFromGlobal(globalPos)))
        return;
    // The commands and their states refer to the active group, so the one under the pointer must
    // become it before they are asked.
    m_activeArea = area;
    // Bits: new horizontal, new vertical, previous, next group.
    CmdUI ui;
    m_tabContextItems = 0;
    const int ids[] = {ID_TAB_NEW_HORIZONTAL, ID_TAB_NEW_VERTICAL, ID_TAB_MOVE_PREVIOUS,
                       ID_TAB_MOVE_NEXT};
    // With tabs on and two groups, a menu on the first one with a single window sets only the bit
    // for the next group, 1 << 3 = 8. If no bit is set, no menu appears.
    for (int i = 0; i < 4; ++i)
        if (OnFrameUpdate(ids[i], ui) && ui.enabled) m_tabContextItems |= 1 << i;
    if (m_tabContextItems == 0) return;
    QMenu menu(this);
    menu.setTitle(uilang::Text("Tab menu"));
    for (int i = 0; i < 4; ++i) {
        QAction* action = Action(ids[i]);
        action->setEnabled(m_tabContextItems & (1 << i));
        menu.addAction(action);
    }
    // The result is not needed: the chosen action runs through its own connection to RouteCommand.
    menu.exec(globalPos);
}

void CMainFrame::OnCustomize() {
    QDialog dialog(this);
    dialog.setWindowTitle(uilang::Text("Customize"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* standard = new QCheckBox(uilang::Text("Standard"), &dialog);
    auto* edit = new QCheckBox(uilang::Text("Edit Toolbar"), &dialog);
    auto* labels = new QCheckBox(uilang::Text("Show text labels"), &dialog);
    auto* large = new QCheckBox(uilang::Text("Large icons"), &dialog);
    standard->setChecked(m_standardToolbar->isVisible());
    edit->setChecked(m_editToolbar->isVisible());
    labels->setChecked(m_standardToolbar->toolButtonStyle() == Qt::ToolButtonTextUnderIcon);
    // 24 is the small size that OnCreate sets, so only the 36 of SetLargeToolbarIcons ticks the
    // box.
    large->setChecked(m_standardToolbar->iconSize().width() > 24);
    for (QCheckBox* box : {standard, edit, labels, large}) layout->addWidget(box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // The boxes change nothing until here, so Cancel leaves the toolbars as they were.
    if (dialog.exec() != QDialog::Accepted) return;
    m_standardToolbar->setVisible(standard->isChecked());
    // Goes through ShowEditToolbar, which keeps m_editToolbarShown in step with the toolbar.
    ShowEditToolbar(edit->isChecked());
    for (QToolBar* bar : {m_standardToolbar, m_editToolbar})
        bar->setToolButtonStyle(labels->isChecked() ? Qt::ToolButtonTextUnderIcon
                                                    : Qt::ToolButtonIconOnly);
    SetLargeToolbarIcons(large->isChecked());
}

void CMainFrame::SetRecentFiles(const QStringList& files) {
    for (std::size_t i = 0; i < m_recentActions.size(); ++i) {
        QAction* action = m_recentActions[i];
        // With 3 files the entries 0 to 2 are shown, numbered 1 to 3, and the other five are
        // hidden. Files beyond the last entry are not shown.
        const bool used = static_cast<int>(i) < files.size();
        action->setVisible(used);
        if (used)
            action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(files[static_cast<int>(i)]));
    }
}

// --- Events -------------------------------------------------------------------------------------

bool CMainFrame::event(QEvent* event) {
    // While the first pane holds a command's own words (a long command's progress and how to
    // stop it), the menus' status tips would hide them: they are not shown meanwhile.
    if (event->type() == QEvent::StatusTip && m_panes[0] && !m_panes[0]->text().isEmpty())
        return true;
    // Messages sent between the program's windows arrive as this event. One that the relay does
    // not take goes on to Qt's own handling.
    if (auto* message = dynamic_cast<platform::MessageEvent*>(event)) {
        Relay relay(*this);
        if (msgs::RelayFrameMessage(relay, message->Message(), message->WParam(),
                                    message->LParam()))
            return true;
    }
    return QMainWindow::event(event);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Exit, the close box, Alt+F4: every document is asked first, and a refusal keeps it all.
    if (m_host && !m_host->HostSaveAllModified()) {
        event->ignore();
        return;
    }
    // Written only once the documents have agreed, so a refused close stores nothing, and before
    // the application is told to let its windows go.
    SaveWorkspace();
    if (m_host) m_host->HostFrameClosing();
    QMainWindow::closeEvent(event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    if (!m_dropHandler) return;
    // dragEnterEvent accepts anything that holds an address, so web addresses can get this far and
    // are left out here. Local files are handed on one by one in the order of the drop.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) m_dropHandler(url.toLocalFile());
    event->acceptProposedAction();
}

void CMainFrame::SaveWorkspace() {
    // saveState gives binary data; Base64 turns it into plain text that fits a profile string, and
    // LoadWorkspace turns it back.
    m_profile.WriteProfileString(kWorkspaceSection, QStringLiteral("Layout"),
                                 QString::fromLatin1(saveState().toBase64()));
    m_profile.WriteProfileInt(kWorkspaceSection, QStringLiteral("Maximized"),
                              isMaximized() ? 1 : 0);
}

bool CMainFrame::LoadWorkspace() {
    const QString layout =
        m_profile.GetProfileString(kWorkspaceSection, QStringLiteral("Layout"), QString());
    // Nothing stored yet, as on a first start: false tells the caller that the toolbars kept their
    // built-in places.
    if (layout.isEmpty()) return false;
    // Toolbars and docks are matched by object name, so OnCreate must have made them already.
    // False also when Qt cannot use the stored data.
    return restoreState(QByteArray::fromBase64(layout.toLatin1()));
}
