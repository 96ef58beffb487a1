// Every dialog of the program, opened offscreen as the program opens it, in English and in
// German, at the desktop's font on a 1366x768 screen and at a large font on a 960x600 one: no
// label, radio button, check box or push button is cut, whether by its own geometry, by a parent
// it sticks out of, or by a neighbour lying over it (a control in a scroll area is reached by
// scrolling), no title is wider than its window, and the dialog lies on the screen, so that its
// OK and Cancel can be pressed; on the larger screen nothing scrolls. The same for the main
// frame's status panes, the start page's headings over their buttons and the message boxes.
#include "acquire/abs_time.h"
#include "acquire/enet_srv_scanner.h"
#include "acquire/enet_srv_scanner_dialog.h"
#include "acquire/nmea_com_set.h"
#include "acquire/shift_data.h"
#include "acquire/shp_db_grid.h"
#include "acquire/shp_db_selector_dialog.h"
#include "acquire/tide_corr.h"
#include "acquire/water_temp.h"
#include "app/about_dialog.h"
#include "app/frame_layout.h"
#include "app/auto_save.h"
#include "app/btype.h"
#include "app/chart_index.h"
#include "app/edit_depth_data.h"
#include "app/gen_set.h"
#include "app/import_settings.h"
#include "app/main_frame.h"
#include "app/qt_view_dialogs.h"
#include "app/quick_edit.h"
#include "app/ui_language.h"
#include "app/wait_dialog.h"
#include "app/window_manager_dialog.h"
#include "export/base_map_export.h"
#include "export/contour_export.h"
#include "export/map_image_options.h"
#include "layers/bkg_adjust.h"
#include "layers/bkg_adjust_dialog.h"
#include "layers/bkg_map.h"
#include "layers/bvud_wait.h"
#include "layers/bvud_wait_dialog.h"
#include "layers/chart_layer.h"
#include "layers/social_login.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/qt_prompts.h"
#include "platform/qt_window_titles.h"
#include "platform/secret_store.h"
#include "platform/ui_text.h"
#include "render/chart_overlays.h"
#include "render/chart_readouts.h"
#include "render/start_page.h"
#include "sonar/raw_side_scan.h"
#include "sonar/side_scan.h"
#include "view/qt_view_services.h"
#include "view/view_services.h"
#include "waypoints/manager_host.h"
#include "waypoints/project_wpt.h"
#include "waypoints/project_wpt_dialog.h"
#include "waypoints/waypoint_manager_dialog.h"
#include "waypoints/waypoints.h"
#include "waypoints/wpt_notes.h"
#include "waypoints/wpt_notes_dialog.h"

#include "support/fake_sounder.h"
#include "support/temp_dir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QLayout>
#include <QObject>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace {

// What a dialog of the table is opened with: the chart view's services and dialogs, as the
// chart window hands them to its commands, in a folder of the test's own.
struct DialogBench {
    // The members are built in the order of their declaration: the folder first, then the services
    // with their profile in it, then the dialogs that use the services. Reordering them would hand
    // out objects not yet built.
    DialogBench() : services(dir.file(QStringLiteral("profile.ini"))), dialogs(services) {
        // The data folder is a program-wide setting, so it is pointed into the bench's folder
        // before a dialog opens.
        platform::SetDataFolder(dir.path() + QLatin1Char('/'));
    }
    // The destructor body runs before the members go, so the setting is taken back while the
    // folder it names still exists.
    ~DialogBench() { platform::SetDataFolder(QString()); }

    testsupport::TempDir dir;
    ScriptedViewServices services;
    QtViewDialogs dialogs;
};

using CheckDialog = std::function<void(QDialog&)>;

// An entry has to call `check` before `open` returns, while the dialog and the data behind it are
// still alive; the test takes a missing call as a dialog that did not open.
struct DialogCase {
    // The name appears only in failure messages, so two entries may open the same dialog in
    // different states.
    const char* name;
    //! Opens the dialog as the program does and hands it, shown, to `check`.
    std::function<void(DialogBench&, const CheckDialog&)> open;
};

// A manager host whose dialog runs are checked instead of run.
class CheckingManagerHost : public ScriptedManagerHost {
public:
    CheckingManagerHost(const QString& profilePath, CheckDialog check)
        : ScriptedManagerHost(profilePath), m_check(std::move(check)) {}
    // No event loop runs here. The manager sees a cancelled dialog once the check has returned.
    int RunDialog(QDialog& dialog) override {
        m_check(dialog);
        return QDialog::Rejected;
    }

private:
    CheckDialog m_check;
};

// Opens the dialog by one of the chart view's dialog calls, which run it through the services.
template <class Call>
void ThroughServices(DialogBench& bench, const CheckDialog& check, Call call) {
    // The script holds `check` by reference and stays in the services after this function returns.
    // It may therefore run only during the call below, which is why each bench serves a single
    // case.
    bench.services.m_dialogScript = [&check](QDialog& dialog) {
        check(dialog);
        // QDialog::Rejected is an enumerator; the cast makes the lambda return the int of a dialog
        // result.
        return int(QDialog::Rejected);
    };
    // The call returns only after the script has checked the dialog, so the callers can keep their
    // settings as locals.
    call(bench.dialogs);
}

// The table is built on the first call and then shared by all settings of the test. The entries
// keep no state: what they need comes in with the bench or is created inside them.
const std::vector<DialogCase>& Dialogs() {
    static const std::vector<DialogCase> cases = {
        {"General",
         [](DialogBench& b, const CheckDialog& c) {
             CGenSet settings;
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.EditGeneralSettings(settings); });
         }},
        {"Import Settings",
         [](DialogBench& b, const CheckDialog& c) {
             CImportSettings settings;
             // CutControls passes over hidden controls, so a flag that brings out a part of a
             // dialog has to be set before it opens, or that part goes unmeasured.
             settings.m_showNote = 1;
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.EditImportSettings(settings); });
         }},
        {"Auto Save and Default Index",
         [](DialogBench& b, const CheckDialog& c) {
             CAutoSave settings;
             const QString folder = b.dir.path() + QLatin1Char('/');
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.EditAutoSave(settings, folder); });
         }},
        {"Bottom Type Settings",
         [](DialogBench& b, const CheckDialog& c) {
             CBType settings;
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.EditBottomType(settings); });
         }},
        {"Tide correction",
         [](DialogBench& b, const CheckDialog& c) {
             CTideCorr tide;
             // The tide object gets the bench's prompts, clock and profile before the dialog opens
             // on it, so it works with the test's own services.
             tide.Attach(b.services.m_prompts, b.services.m_clock, b.services.m_profile);
             // Nothing creates this file in the fresh folder, so the dialog opens with a data path
             // that leads nowhere.
             tide.m_dataFilePath = b.dir.file(QStringLiteral("none.txt"));
             tide.m_showCurrentLevel = 1;
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.EditTideCorrection(tide); });
         }},
        {"Tide correction (import)",
         [](DialogBench& b, const CheckDialog& c) {
             CTideCorr tide;
             tide.Attach(b.services.m_prompts, b.services.m_clock, b.services.m_profile);
             tide.m_dataFilePath = b.dir.file(QStringLiteral("none.txt"));
             // This entry opens through AskTide where the one above uses EditTideCorrection, and
             // it leaves m_showCurrentLevel at its default.
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.AskTide(tide); });
         }},
        {"Input depth",
         [](DialogBench& b, const CheckDialog& c) {
             CEditDepthDlg depth;
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.EditDepth(depth); });
         }},
        {"Data point tracer",
         [](DialogBench& b, const CheckDialog& c) {
             CQuickEdit question;
             // Both flags and both texts are set before opening. The long path in the file text
             // tests the width of the control that shows it.
             question.m_editFile = 1;
             question.m_showRemove = 1;
             question.m_foundText = QStringLiteral("Clicked point (depth 12.5m) found in:");
             question.m_fileText = QStringLiteral("Open file (/home/skipper/Lakes/REC0004.mvd)");
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.AskQuickEdit(question); });
         }},
        {"Chart file index manager",
         [](DialogBench& b, const CheckDialog& c) {
             CDataBase index;
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.ManageChartIndex(index); });
         }},
        {"FV file index manager",
         [](DialogBench& b, const CheckDialog& c) {
             CDataBase index;
             // The same dialog call as in the entry above, with this flag cleared, so both states
             // of the manager are measured.
             index.m_isChartIndex = 0;
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.ManageChartIndex(index); });
         }},
        {"Mapvessa - Login",
         [](DialogBench& b, const CheckDialog& c) {
             // The store is declared before the login object that receives it, so it is destroyed
             // after it.
             platform::MemorySecretStore secrets;
             CSLogin login(b.services.m_profile, secrets);
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.SignInCommunity(login); });
         }},
        {"Wait",
         [](DialogBench&, const CheckDialog& c) {
             CWaitDlg wait;
             // The text goes in translated, so the window is measured with the words of the
             // language under test. It is a dialog itself and goes straight to the check, without
             // the services.
             wait.SetText(uilang::Text(CWaitDlg::kDefaultText));
             c(wait);
         }},
        {"Select export file format",
         [](DialogBench& b, const CheckDialog& c) {
             int format = 0;
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.AskLiveChartFormat(&format); });
         }},
        {"Select track file format",
         [](DialogBench& b, const CheckDialog& c) {
             int format = 0;
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.AskTrackFormat(&format); });
         }},
        {"Flankview settings",
         [](DialogBench& b, const CheckDialog& c) {
             CSideScan scan;
             scan.LoadSaveSettings(b.services.m_profile, true);
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.EditSideScan(scan, nullptr); });
         }},
        {"Histogram",
         [](DialogBench& b, const CheckDialog& c) {
             CHistogram histogram;
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.ShowHistogram(histogram); });
         }},
        {"Raw Flankview",
         [](DialogBench& b, const CheckDialog& c) {
             CRawSideScan raw;
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.EditRawSideScan(raw); });
         }},
        {"Brevanta map data",
         [](DialogBench& b, const CheckDialog& c) {
             chartlayer::PathSettings paths;
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.EditChartLayerPaths(paths); });
         }},
        {"Depth unit",
         [](DialogBench& b, const CheckDialog& c) {
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.AskDepthUnit(0); });
         }},
        {"Map image options",
         [](DialogBench& b, const CheckDialog& c) {
             MapImParas paras;
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.EditMapImageOptions(paras); });
         }},
        {"3D snapshot options",
         [](DialogBench& b, const CheckDialog& c) {
             Map3DParas paras;
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.EditMap3DOptions(paras); });
         }},
        {"Background Map",
         [](DialogBench& b, const CheckDialog& c) {
             CBkgMap map;
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.EditBackgroundMap(map); });
         }},
        {"Adjust Background Map",
         [](DialogBench&, const CheckDialog& c) {
             // Modeless: the program shows it and returns.
             CBkgAdjust adjust;
             // The dialog is built on `adjust`, which is declared first and so outlives it.
             CBkgAdjustDialog dialog(adjust);
             c(dialog);
         }},
        {"Set data type",
         [](DialogBench& b, const CheckDialog& c) {
             int type = 0, style = 0;
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.AskDataType(&type, &style); });
         }},
        {"Start time",
         [](DialogBench& b, const CheckDialog& c) {
             CAbsTime times;
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.ConfirmStartTime(times); });
         }},
        {"GPX options",
         [](DialogBench& b, const CheckDialog& c) {
             contourexport::GpxOptions options;
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.AskGpxOptions(&options); });
         }},
        {".lcm/.mp Options",
         [](DialogBench& b, const CheckDialog& c) {
             basemap::MapOptions options;
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.AskMapOptions(&options); });
         }},
        {"NMEA/COM/Ethernet",
         [](DialogBench& b, const CheckDialog& c) {
             CNMEAComSet set;
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.EditLiveSources(set); });
         }},
        {"NMEA",
         [](DialogBench& b, const CheckDialog& c) {
             CNMEAComSet set;
             // Only one member of the set is passed on; the set itself has to live until the call
             // returns.
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.ShowNmeaMonitor(set.m_showNmea); });
         }},
        {"Water Temp",
         [](DialogBench& b, const CheckDialog& c) {
             CWaterTemp temp;
             // The callback does nothing, but unlike an empty function object it can be called.
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.EditWaterTemp(temp, [] {}); });
         }},
        {"Shift data",
         [](DialogBench& b, const CheckDialog& c) {
             CShiftData data;
             // A plain QObject serves as the view here; it lives until the call has returned.
             QObject view;
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.ShowShiftData(data, &view); });
         }},
        {"Shift data (from the chart view)",
         [](DialogBench& b, const CheckDialog& c) {
             CShiftData data;
             // Set before opening, this flag gives the second form of the dialog, which the entry
             // above does not show.
             data.m_hideDataChoice = 1;
             QObject view;
             ThroughServices(b, c, [&](QtViewDialogs& d) { d.ShowShiftData(data, &view); });
         }},
        {"Shapefile columns",
         [](DialogBench&, const CheckDialog& c) {
             // Its chooser runs it modally by itself.
             import::ShpDbGrid grid;
             // The row below holds one value for each column named here, two and two; keep the
             // lengths equal when adding columns.
             grid.columns = {QStringLiteral("DEPTH"), QStringLiteral("NAME")};
             grid.rows.push_back({QStringLiteral("4.5"), QStringLiteral("Reef")});
             CShpDbSelector dialog(grid);
             c(dialog);
         }},
        {"Ethernet units",
         [](DialogBench& b, const CheckDialog& c) {
             CEnetSrvScanner scanner;
             // Binding to port 0 lets the system pick a free port, so the case does not collide
             // with a program that holds a fixed one. The network settings and the kind are filled
             // in before the dialog is built on the scanner.
             scanner.m_network.bindPorts = {0};
             scanner.m_network.port = 9; // nobody answers
             scanner.m_network.interfaceAddress = testsupport::Loopback();
             scanner.m_kind = CEnetSrvScanner::Sonar360;
             CEnetSrvScannerDialog dialog(scanner, b.services.m_prompts);
             c(dialog);
         }},
        {"Waypoint Manager",
         [](DialogBench& b, const CheckDialog& c) {
             CheckingManagerHost host(b.dir.file(QStringLiteral("manager.ini")), c);
             CWaypoints store;
             store.m_storePath = b.dir.file(QStringLiteral("kvrwptv2.kwp"));
             // One short and one long name are listed, so the manager has to find room for both.
             store.m_lines << QStringLiteral("Reef, 57.500000, 11.000000, 4.00, 1, 3, 7")
                           << QStringLiteral("Northern reef by the old ferry pier, 57.600000, "
                                             "11.100000, 2.00, 0, 3, 0");
             // Each line is parsed into a position at the same index, because the manager is given
             // both lists and one picked index for them.
             for (const QString& line : store.m_lines)
                 store.m_positions.Add(CWaypoints::ParseLine(line));
             // The first two references get latitudes a place can have. The third gets 1000, far
             // beyond the 90 degrees a latitude can reach, so the references differ in kind.
             store.m_distanceRefs[0].lat = 57.4;
             store.m_distanceRefs[1].lat = 57.45;
             store.m_distanceRefs[2].lat = 1000.0;
             // Opened on the long-named waypoint, which becomes the distance reference.
             store.m_pickedIndex = 1;
             store.m_openOnPicked = 1;
             store.m_host = &host;
             RunWaypointManagerDialog(store, host);
         }},
        {"Project waypoint",
         [](DialogBench&, const CheckDialog& c) {
             CProjectWpt data;
             // The dialog comes through the runner passed as the last argument, so it is checked
             // at the point where the program would run it, and then reported as cancelled.
             RunProjectWptDialog(data, nullptr, [&c](QDialog& dialog) {
                 c(dialog);
                 return int(QDialog::Rejected);
             });
         }},
        {"Waypoint notes",
         [](DialogBench& b, const CheckDialog& c) {
             CWptNotes notes(b.services.m_prompts);
             // The notes are loaded for a name before the dialog is built on them.
             notes.LoadNotes(QStringLiteral("Reef"));
             CWptNotesDialog dialog(notes);
             c(dialog);
         }},
        {"About",
         [](DialogBench&, const CheckDialog& c) {
             CAboutDlg dialog([](const QString&) { return true; });
             c(dialog);
         }},
        {"Windows",
         [](DialogBench& b, const CheckDialog& c) {
             // The frame is declared before the dialog that works on it and so outlives it.
             CMainFrame frame(b.services.m_profile, b.services.m_clock);
             CWindowManagerDialog dialog(frame);
             c(dialog);
         }},
        {"Content update",
         [](DialogBench&, const CheckDialog& c) {
             CBVUDWaitDlg wait;
             CBVUDWaitDialogWindow dialog(wait);
             c(dialog);
         }},
        {"Customize",
         [](DialogBench& b, const CheckDialog& c) {
             // The frame runs it modally itself: it is checked from within its run.
             CMainFrame frame(b.services.m_profile, b.services.m_clock);
             frame.OnCreate();
             // The timer is queued before the command, because RouteCommand blocks until the
             // dialog is closed. It fires inside the dialog's own event loop. With the frame as
             // context it is dropped if the frame goes first.
             QTimer::singleShot(0, &frame, [&c] {
                 // If no modal dialog is up, the check is not called, and the test reports that
                 // the dialog did not open.
                 if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                     c(*dialog);
                     // Closing the dialog ends its event loop; without this RouteCommand would
                     // never return.
                     dialog->reject();
                 }
             });
             frame.RouteCommand(frame::ID_VIEW_CUSTOMIZE);
         }},
    };
    return cases;
}

// Other kinds of widget give no text. The result is used in failure messages, to tell controls of
// the same class apart.
QString TextOf(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    return QString();
}

// Whether `widget` is what a scroll area scrolls.
bool IsScrolledContent(const QWidget* widget) {
    // Qt puts the content of a scroll area into a viewport, which is a child of the area, so the
    // area is two parents up. A widget without a parent stops at the first step.
    const QWidget* viewport = widget->parentWidget();
    const auto* area = viewport ? qobject_cast<const QScrollArea*>(viewport->parentWidget()) : nullptr;
    // Asking the area for its widget tells the content apart from other children the viewport may
    // have.
    return area && area->widget() == widget;
}

// A title bar's height, above a window on the screen.
constexpr int kTitleBar = 32;

// Where a dialog does not fit the screen `screen` (a title bar above it), and where it scrolls
// although `wholeShown` asks it to show whole.
QStringList OffScreen(const QDialog& dialog, QSize screen, bool wholeShown) {
    QStringList faults;
    // Offscreen, a window has no frame: its title bar is counted in.
    QRect frame = dialog.frameGeometry();
    // The bar is added to the height, not to the position. A dialog 700 high at y 40 then reaches
    // down to 772 and fails on a screen 768 high, although 740 alone would have fitted.
    if (frame == dialog.geometry()) frame.setHeight(frame.height() + kTitleBar);
    // Edges count as inside, so a dialog exactly as large as the screen passes at 0,0. A negative
    // position fails however small the dialog is.
    if (!QRect(QPoint(0, 0), screen).contains(frame))
        faults << QStringLiteral("the dialog, %1x%2 at %3,%4 with its title bar, lies off the "
                                 "%5x%6 screen")
                      .arg(frame.width())
                      .arg(frame.height())
                      .arg(frame.x())
                      .arg(frame.y())
                      .arg(screen.width())
                      .arg(screen.height());
    // Where `wholeShown` is false, scrolling is accepted and only the position and size above
    // count. Areas hidden within the dialog are passed over.
    if (wholeShown)
        for (const QScrollArea* area : dialog.findChildren<QScrollArea*>())
            if (area->isVisibleTo(&dialog) && (area->verticalScrollBar()->isVisible() ||
                                               area->horizontalScrollBar()->isVisible()))
                faults << QStringLiteral("it scrolls (%1x%2 shown of %3x%4)")
                              .arg(area->viewport()->width())
                              .arg(area->viewport()->height())
                              .arg(area->widget()->sizeHint().width())
                              .arg(area->widget()->sizeHint().height());
    return faults;
}

// Where a control is cut: its size against what it asks for, its rectangle against each parent
// up to the dialog, and against the other controls it could lie under or over.
QStringList CutControls(QDialog& dialog) {
    QStringList cuts;
    std::vector<QWidget*> controls;
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        // QAbstractButton covers push buttons, radio buttons and check boxes alike. Edit fields
        // and lists are left out: their contents may be longer than what they show.
        if (!qobject_cast<QLabel*>(widget) && !qobject_cast<QAbstractButton*>(widget)) continue;
        // The question is whether the widget would show with the dialog, so controls hidden on
        // their own or inside a hidden parent are not measured.
        if (!widget->isVisibleTo(&dialog)) continue;
        controls.push_back(widget);
    }
    // Class and text identify a control in a message, for example QPushButton "OK". Both go into
    // one arg call, so a percent sequence in the control's text is not replaced.
    const auto name = [](const QWidget* w) {
        return QStringLiteral("%1 \"%2\"")
            .arg(QLatin1String(w->metaObject()->className()), TextOf(w));
    };
    for (QWidget* w : controls) {
        const QSize size = w->size();
        const auto* label = qobject_cast<QLabel*>(w);
        // The size hint of a wrapped label is just one possible shape. A label narrower but taller
        // than its hint can still show all its text, so the height is asked for at the width it
        // really has.
        if (label && label->wordWrap()) {
            // A wrapped label may break its text into lines: its longest word and the height
            // of its lines at its width must fit.
            if (size.width() < w->minimumSizeHint().width() ||
                size.height() < label->heightForWidth(size.width()))
                cuts << QStringLiteral("%1 is %2x%3, its lines need %4x%5")
                            .arg(name(w))
                            .arg(size.width())
                            .arg(size.height())
                            .arg(w->minimumSizeHint().width())
                            .arg(label->heightForWidth(size.width()));
        } else {
            // Both directions count, and a control may be larger than its hint. A button 80 wide
            // whose hint asks for 92 is reported even if its height is right.
            const QSize hint = w->sizeHint();
            if (size.width() < hint.width() || size.height() < hint.height())
                cuts << QStringLiteral("%1 is %2x%3, it needs %4x%5")
                            .arg(name(w))
                            .arg(size.width())
                            .arg(size.height())
                            .arg(hint.width())
                            .arg(hint.height());
        }
        // A control can have its full size and still be clipped by a group box or page further up,
        // so each parent on the way is tested. The walk ends at the dialog, even if that has a
        // parent window itself.
        for (QWidget* parent = w->parentWidget(); parent; parent = parent->parentWidget()) {
            // mapTo gives the position in the coordinates of that parent, which the parent's
            // rect() uses too.
            const QRect inParent(w->mapTo(parent, QPoint(0, 0)), size);
            if (!parent->rect().contains(inParent)) {
                cuts << QStringLiteral("%1 sticks out of %2")
                            .arg(name(w), parent->metaObject()->className());
                // One report for a control is enough; parents further up would often repeat the
                // same fault.
                break;
            }
            // The content of a scroll area shows as far as it is scrolled.
            if (parent == &dialog || IsScrolledContent(parent)) break;
        }
    }
    // Where a control shows in the dialog: a control in a scroll area as far as its view shows.
    const auto shown = [&dialog](const QWidget* w) {
        // All rectangles are brought into the coordinates of the dialog, since controls with
        // different parents could not be compared otherwise.
        QRect rect(w->mapTo(&dialog, QPoint(0, 0)), w->size());
        for (const QWidget* parent = w->parentWidget(); parent && parent != &dialog;
             parent = parent->parentWidget())
            if (IsScrolledContent(parent)) {
                const QWidget* viewport = parent->parentWidget();
                // The rectangle is cut down to the viewport, once for each scroll area around the
                // control. A control scrolled wholly out of view ends with a null rectangle, which
                // intersects nothing, so it is not reported against a button below the area.
                rect &= QRect(viewport->mapTo(&dialog, QPoint(0, 0)), viewport->size());
            }
        return rect;
    };
    // The inner loop starts after i, so a pair is compared once and no control with itself: three
    // controls give the pairs 0-1, 0-2 and 1-2.
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const QRect a = shown(controls[i]);
            const QRect b = shown(controls[j]);
            // A control lying inside another one overlaps it by design and is left out. Neighbours
            // that only touch do not intersect: one at x 0 and 80 wide ends at pixel 79, and the
            // next may begin at 80.
            if (a.intersects(b) && !controls[i]->isAncestorOf(controls[j]) &&
                !controls[j]->isAncestorOf(controls[i]))
                cuts << QStringLiteral("%1 and %2 overlap")
                            .arg(name(controls[i]), name(controls[j]));
        }
    return cuts;
}

// Whether the window shows its whole title: as wide as the title in the bold application font
// beside the title bar's icon and buttons.
QString CutTitle(const QWidget& window) {
    QFont bold = QApplication::font();
    bold.setBold(true);
    // The 100 pixels are the share of the icon and buttons. A title 180 pixels wide in bold needs
    // a window of 280, so one of 260 is reported.
    const int needed = QFontMetrics(bold).horizontalAdvance(window.windowTitle()) + 100;
    // A null string means that the title fits; the callers test for an empty result.
    if (window.width() >= needed) return QString();
    return QStringLiteral("the title \"%1\" needs %2 pixels, the window is %3 wide")
        .arg(window.windowTitle())
        .arg(needed)
        .arg(window.width());
}

// A language of the interface, at the desktop's font or at a larger one, on a screen of a size.
struct Setting {
    // The name becomes the suffix of the test's name, so it must be unique and made of letters,
    // digits or underscores, without spaces.
    const char* name;
    uilang::LangId id;
    int pointSize; //!< 0: the desktop's font
    QSize screen;
};

// GoogleTest finds this function through the namespace of Setting, so it has to stay beside the
// struct. Without it a failing parameter is printed as raw bytes.
void PrintTo(const Setting& setting, std::ostream* out) {
    *out << setting.name;
}

// The fixture changes the language, the application font and the screen size for the whole
// process. Each test must run between SetUp and TearDown, or it would measure with what an earlier
// one left behind.
class DialogLayoutTest : public ::testing::TestWithParam<Setting> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        platform::Profile profile(m_dir.file(QStringLiteral("language.ini")));
        // The language is chosen by way of a stored setting: it is written into a profile of the
        // test's own, and ChooseLanguage gets the same profile below.
        profile.WriteProfileInt(platform::kProgramSection, QStringLiteral("LanguageId"),
                                GetParam().id);
        // As the program starts in the language the Language menu stored.
        m_language = std::make_unique<CUILanguage>(QStringLiteral(MAREVO_BUILD_DIR "/"));
        // The environment is given fixed values, with a locale file that does not exist in the
        // test's folder, so that the language of the machine running the test does not decide the
        // result. It has to be set before ChooseLanguage.
        uilang::LanguageEnvironment env;
        env.lang = "C";
        env.systemLocaleFile = m_dir.file(QStringLiteral("no-locale"));
        m_language->SetEnvironment(env);
        m_language->ChooseLanguage(profile);
        // This is fatal, because with another language loaded the tests would measure the wrong
        // texts under this setting's name.
        ASSERT_EQ(m_language->GetLanguageId(), GetParam().id);
        // The font is kept before it is changed, because TearDown puts it back. The large font is
        // a copy of it with only the point size altered, so the family stays the same.
        m_desktopFont = QApplication::font();
        if (GetParam().pointSize > 0) {
            QFont large = m_desktopFont;
            large.setPointSize(GetParam().pointSize);
            QApplication::setFont(large);
        }
        // As the program does at its start.
        platform::InstallWindowTitleFit();
        platform::SetScreenSizeForTrying(GetParam().screen);
    }
    // Screen size and font belong to the process and not to the fixture; left as they are, they
    // would carry over into the next test. An invalid size takes the trial screen back.
    void TearDown() override {
        platform::SetScreenSizeForTrying(QSize());
        QApplication::setFont(m_desktopFont);
    }

    testsupport::TempDir m_dir;
    // The language object is created in SetUp, once the profile is written, and destroyed with the
    // fixture, before the folder declared above it.
    std::unique_ptr<CUILanguage> m_language;
    QFont m_desktopFont;
};

TEST_P(DialogLayoutTest, NoControlOfAnyDialogIsCut) {
    // The German texts are longer than the English ones they replace.
    if (GetParam().id != uilang::kBuiltInLanguage) {
        // If the lookup falls back to the source text, the dialogs would be measured with English
        // words and could pass. One known caption is enough to tell.
        ASSERT_NE(uilang::Text("About Selvang Marevo"), QStringLiteral("About Selvang Marevo"));
    }
    for (const DialogCase& dialogCase : Dialogs()) {
        // A new bench for each dialog gives it an empty folder and profile, so that nothing stored
        // by one case changes how the next one opens.
        DialogBench bench;
        bool shown = false;
        dialogCase.open(bench, [&](QDialog& dialog) {
            dialog.show();
            // Showing a dialog queues layout and resize events; its sizes are final only after
            // these are handled.
            QApplication::processEvents();
            // A layout still marked as out of date is brought up to date before measuring. A
            // dialog that places its controls by hand has no layout.
            if (dialog.layout()) dialog.layout()->activate();
            shown = true;
            QStringList cuts = CutControls(dialog);
            if (const QString title = CutTitle(dialog); !title.isEmpty()) cuts << title;
            // At the desktop's font every dialog shows whole on the common laptop screen.
            cuts << OffScreen(dialog, GetParam().screen, GetParam().pointSize == 0);
            // The failures are not fatal, so a single run lists the faults of all dialogs and not
            // just the first.
            for (const QString& cut : cuts)
                ADD_FAILURE() << dialogCase.name << " (" << GetParam().name
                              << "): " << cut.toStdString();
            // The dialog is taken off the screen before its opener goes on, since the opener will
            // treat it as finished.
            dialog.hide();
        });
        // The checks run only inside the callback, so a dialog that never reached it would
        // otherwise count as faultless.
        EXPECT_TRUE(shown) << dialogCase.name << " did not open";
    }
}

TEST_P(DialogLayoutTest, StatusPanesShowTheirWholeTexts) {
    testsupport::TempDir dir;
    platform::Profile profile(dir.file(QStringLiteral("frame.ini")));
    // The clock belongs to the test, so the frame does not depend on the time of the run.
    platform::ManualClock clock;
    CMainFrame frame(profile, clock);
    frame.OnCreate();
    // The frame has this size in all settings, also where the setting's screen is only 960 wide.
    frame.resize(1024, 700);
    frame.show();
    // What the panes are given: the grid in every unit, the position with its tide, the
    // export and map jobs' progress.
    std::vector<std::pair<int, QString>> texts;
    // Four units at six zoom steps give 24 texts for pane 1.
    for (int units = 0; units < 4; ++units)
        for (int zoom : {4, 60, 240, 480, 1500, 3000})
            texts.emplace_back(1, overlay::DistanceGridText(zoom, units));
    texts.emplace_back(1, QStringLiteral("R16-394x262ft"));
    // The position is put together from a negative latitude, a longitude with three digits before
    // the point and a negative tide, so the signs and digits that lengthen the text are there. The
    // text after it covers the case without a fix, where the coordinates are empty.
    texts.emplace_back(2, readout::PositionPaneText(readout::LatitudeText(-58.0251),
                                                    readout::LongitudeText(-112.5),
                                                    QStringLiteral("HDOP 12.5"),
                                                    readout::TideText(2, -1.25, true, true)));
    texts.emplace_back(2, readout::PositionPaneText(uilang::Text("No Fix"), QString(), QString(),
                                                    readout::TideText(0, 0.0, true, false)));
    // The constants hold source texts, so they are translated here before they go to pane 4.
    for (const char* job : {contourexport::kStatusText, basemap::kStatusText})
        texts.emplace_back(4, uilang::Text(job));
    // The panes keep what they were given, so the texts of the later panes are measured with the
    // earlier panes still filled and competing for the same bar.
    for (const auto& [index, text] : texts) {
        frame.SetPaneText(index, text);
        // The status bar lays its panes out again in response to events; without this the width
        // would still belong to the previous text.
        QApplication::processEvents();
        const auto* pane = qobject_cast<QLabel*>(frame.Pane(index));
        ASSERT_NE(pane, nullptr);
        EXPECT_GE(pane->width(), pane->sizeHint().width())
            << "pane " << index << " cuts \"" << text.toStdString() << "\"";
        // A pane may have its full width and yet be pushed past the end of the bar, which the
        // width check above would not notice.
        const QRect inBar(pane->mapTo(frame.statusBar(), QPoint(0, 0)), pane->size());
        EXPECT_TRUE(frame.statusBar()->rect().contains(inBar))
            << "pane " << index << " lies outside the status bar";
    }
}

// A status text that names a file (the automatic save's) shows the file's name whole in a main
// window as wide as the common laptop screen, with the widest grid text beside it; the folder,
// however long, is in the pane's tooltip.
TEST_P(DialogLayoutTest, StatusTextsNamingAFileShowItsName) {
    // The two large-font settings use a screen 960 wide and are reported as skipped, not as
    // passed.
    if (GetParam().screen.width() < 1366) GTEST_SKIP() << "for screens 1366 pixels wide";
    testsupport::TempDir dir;
    platform::Profile profile(dir.file(QStringLiteral("frame.ini")));
    platform::ManualClock clock;
    platform::SilentPrompts prompts;
    CMainFrame frame(profile, clock);
    frame.OnCreate();
    frame.resize(GetParam().screen);
    frame.show();
    QtViewServices services(profile, prompts, clock);
    // The services write into the panes of this frame from here on, so this has to come before the
    // first text.
    services.SetStatusPanes(&frame);
    for (int units = 0; units < 4; ++units)
        services.SetStatusPaneText(1, overlay::DistanceGridText(480, units));
    const QString folder =
        QStringLiteral("/home/annemarie.lindqvist/.local/share/Marevo/UserData/MarevoData");
    const QString file = folder + QStringLiteral("/mvdata20261215_102435_2.mvd");
    // QT_TRANSLATE_NOOP leaves the text as it is and only marks it for the translation tools. The
    // translation happens in the loop below, where uilang::Text looks the same text up.
    const std::pair<const char*, QString> texts[] = {
        {QT_TRANSLATE_NOOP("uilang", "Saved automatically as %1."), file},
        {QT_TRANSLATE_NOOP("uilang", "Saved automatically to %1."), file},
        {QT_TRANSLATE_NOOP("uilang", "Not saved automatically: %1 was not written."), file},
    };
    for (const auto& [text, path] : texts) {
        // The text is handed over with its %1 still open and the path beside it, so the callee
        // decides how much of the path goes into the pane.
        services.SetStatusPaneFileText(0, uilang::Text(text), path);
        QApplication::processEvents();
        const auto* pane = qobject_cast<QLabel*>(frame.Pane(0));
        ASSERT_NE(pane, nullptr);
        // The file name has to be there in full, mvdata20261215_102435_2.mvd for this path. A name
        // shortened in the middle would not be found.
        EXPECT_TRUE(pane->text().contains(QFileInfo(path).fileName()));
        EXPECT_GE(pane->width(), pane->sizeHint().width())
            << "the status bar cuts \"" << pane->text().toStdString() << "\"";
        // The tooltip must equal the whole path, folder included, because the pane may leave the
        // folder out.
        EXPECT_EQ(pane->toolTip(), path);
    }
}

TEST_P(DialogLayoutTest, StartPageHeadingsFitOverTheirButtons) {
    // The chart view's start page, painted as the view paints it.
    CFont medium;
    medium.CreateFont(20, 0, 0, FW_BOLD, QStringLiteral("Arial"));
    CCFIFileInfoArray files;
    // The page widths are the same in all settings and do not follow the setting's screen; 640
    // tests the narrow page.
    for (const int width : {1024, 640}) {
        QImage image(width, 700, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is filled with opaque white before the page
        // is painted on it.
        image.fill(0xFFFFFFFFu);
        CDC dc(image);
        startpage::PageInput in;
        in.startupDone = true;
        in.fade = 200;
        in.german = GetParam().id == 0x407;
        // The page gets pointers to `medium` and `files`, so both are declared outside the loop
        // and outlive each drawing.
        in.font = &medium;
        in.files = &files;
        startpage::PageOutput out;
        startpage::DrawPage(dc, width, 700, in, out);
        // The count is fatal: with fewer headings the loop below would check less, and with none
        // it would pass.
        ASSERT_EQ(out.headings.size(), 3u);
        // The width of a text depends on the font selected in the device context, and the drawing
        // may have left another one there. Selecting the page's own font again makes the
        // measurement match what was painted.
        dc.SelectObject(&medium);
        for (const auto& heading : out.headings) {
            const int textWidth = dc.GetTextExtent(heading.text).cx;
            EXPECT_LE(textWidth, heading.box.Width()) << heading.text.toStdString();
            EXPECT_GE(heading.box.left, 0) << heading.text.toStdString();
            EXPECT_LE(heading.box.right, width) << heading.text.toStdString();
            // Its column's buttons sit under it, centred.
            const int column = heading.box.left == 0 ? out.left : out.rightX;
            // Both sides are the overhang of the heading's box over the button. For a column at
            // 100, a button 100 wide and a box from 80 to 220, the left side is 100 - 80 = 20 and
            // the right side 220 - 100 - 100 = 20. A box that starts at 0 is measured against the
            // left column, any other against the right one.
            EXPECT_EQ(column - heading.box.left, heading.box.right - column - startpage::kButton)
                << heading.text.toStdString();
        }
    }
}

// Qt's own width rule for message boxes does not count the title: the prompt layer widens them.
TEST_P(DialogLayoutTest, MessageBoxesShowTheirWholeTitles) {
    // The string starts out as a fault, so the test fails if no message box ever comes up; the
    // timer replaces it with the real result.
    QString cut = QStringLiteral("no message box shown");
    // MessageBox blocks until the box is closed, so the check is queued first and runs inside the
    // box's event loop.
    QTimer::singleShot(0, [&cut] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            QApplication::processEvents();
            cut = CutTitle(*box);
            // Without this the call below would wait forever for somebody to press a button.
            box->reject();
        }
    });
    platform::QtPrompts prompts;
    // The message is much shorter than the title, so the width the box needs for its text alone
    // does not make room for the title.
    prompts.MessageBox(uilang::Text("Done."), uilang::Text("Adjust Background Map"),
                       platform::MB_OK | platform::MB_ICONINFORMATION);
    EXPECT_EQ(cut, QString()) << cut.toStdString();
}

// Each of the five tests above runs once for each of the four settings, 20 runs in all. The last
// argument names a run after its setting, so that a failure shows the language and font without
// looking up an index.
INSTANTIATE_TEST_SUITE_P(
    Languages, DialogLayoutTest,
    ::testing::Values(Setting{"English", uilang::kBuiltInLanguage, 0, QSize(1366, 768)},
                      Setting{"German", 0x407, 0, QSize(1366, 768)},
                      Setting{"EnglishLargeFont", uilang::kBuiltInLanguage, 14, QSize(960, 600)},
                      Setting{"GermanLargeFont", 0x407, 14, QSize(960, 600)}),
    [](const ::testing::TestParamInfo<Setting>& info) { return std::string(info.param.name); });

} // namespace
