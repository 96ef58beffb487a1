// The chart view and the sounding editor act on a key's release only when that key's press
// reached them. A press that closed a dialog (Escape, Enter, a letter of a button) went to the
// dialog, and a press that a shortcut of the frame took never reached the view: the release that
// follows is no key stroke of the view. Typed through Qt's dispatch of key events, as the window
// system hands them to the application.
#include "app/view_document.h"
#include "chart_view_fixture.h"
#include "edit_commands_fixture.h"
#include "engine/coordinates.h"
#include "view/chart_view_widget.h"
#include "view/edit_view_widget.h"
#include "view/key_help.h"
#include "view/mouse_relay_widget.h"
#include "view/view_dialogs.h"
#include "waypoints/waypoints.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// Qt's dispatch of a key press to the shortcuts (exported by QtGui; QtTest's key events use it):
// true when a shortcut took the press, which then never reaches the widget.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods, const QString& text,
                                               bool autorep, ushort count);

namespace {

//! A key of a window's table as the keyboard types it.
struct GuardStroke {
    int qtKey = 0;
    bool keypad = false;
    bool ctrl = false;
    bool shift = false;
};

//! The key the keyboard types for a table's virtual-key code and modifiers (the widgets' own
//! translation run backwards); qtKey 0 when none does.
GuardStroke StrokeOf(const keyhelp::Key& key) {
    GuardStroke stroke;
    stroke.ctrl = key.modifiers & keyhelp::kCtrl;
    stroke.shift = key.modifiers & keyhelp::kShift;
    static const int kCandidates[] = {
        Qt::Key_Escape, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Left,  Qt::Key_Up,
        Qt::Key_Right,  Qt::Key_Down,   Qt::Key_Delete,   Qt::Key_Plus,  Qt::Key_Minus,
        Qt::Key_F1,     Qt::Key_F3,     Qt::Key_F11,
    };
    for (bool keypad : {false, true}) {
        const Qt::KeyboardModifiers mods = keypad ? Qt::KeypadModifier : Qt::NoModifier;
        auto matches = [&](int qtKey) {
            return chartwidget::VirtualKey(qtKey, mods) == static_cast<unsigned>(key.code);
        };
        for (int qtKey = Qt::Key_0; qtKey <= Qt::Key_Z; ++qtKey)
            if ((qtKey <= Qt::Key_9 || qtKey >= Qt::Key_A) && matches(qtKey)) {
                stroke.qtKey = qtKey;
                return stroke;
            }
        for (int qtKey : kCandidates)
            if (matches(qtKey)) {
                stroke.qtKey = qtKey;
                stroke.keypad = keypad;
                return stroke;
            }
    }
    return stroke;
}

std::string NameOf(const keyhelp::Key& key) {
    return keyhelp::KeyName(key.code, key.modifiers).toStdString();
}

//! Types as the window system does: a press goes to the active window's shortcuts first, then
//! to the focus widget; a release goes to the focus widget. The views' key state follows Ctrl
//! and Shift.
class GuardKeyboard {
public:
    explicit GuardKeyboard(ScriptedViewServices& services) : m_services(services) {}

    //! Presses the stroke's modifiers, then its key.
    void Press(const GuardStroke& stroke) {
        if (stroke.ctrl) Send(QEvent::KeyPress, Qt::Key_Control, false);
        if (stroke.shift) Send(QEvent::KeyPress, Qt::Key_Shift, false);
        Send(QEvent::KeyPress, stroke.qtKey, stroke.keypad);
    }
    //! Lets go of the stroke's key.
    void ReleaseKey(const GuardStroke& stroke) {
        Send(QEvent::KeyRelease, stroke.qtKey, stroke.keypad);
    }
    //! Lets go of the stroke's modifiers.
    void ReleaseModifiers(const GuardStroke& stroke) {
        if (stroke.shift) Send(QEvent::KeyRelease, Qt::Key_Shift, false);
        if (stroke.ctrl) Send(QEvent::KeyRelease, Qt::Key_Control, false);
    }

private:
    void Send(QEvent::Type type, int key, bool keypad) {
        const bool down = type == QEvent::KeyPress;
        Qt::KeyboardModifier modifier = Qt::NoModifier;
        int vk = 0;
        if (key == Qt::Key_Control) {
            modifier = Qt::ControlModifier;
            vk = VK_CONTROL;
        } else if (key == Qt::Key_Shift) {
            modifier = Qt::ShiftModifier;
            vk = VK_SHIFT;
        }
        if (vk) {
            if (down)
                m_services.m_keysDown.insert(vk);
            else
                m_services.m_keysDown.erase(vk);
        }
        QObject* target = QApplication::focusWidget();
        if (!target) target = QApplication::activeWindow();
        ASSERT_NE(target, nullptr) << "no window has the keyboard";
        const Qt::KeyboardModifiers mods = m_mods | (keypad ? Qt::KeypadModifier : Qt::NoModifier);
        if (!(down && qt_sendShortcutOverrideEvent(target, 0, key, mods, QString(), false, 1))) {
            QKeyEvent event(type, key, mods);
            QApplication::sendEvent(target, &event);
        }
        if (modifier != Qt::NoModifier) m_mods.setFlag(modifier, down);
    }

    ScriptedViewServices& m_services;
    Qt::KeyboardModifiers m_mods;
};

//! A dialog over the window that a press of the stroke closes, as Escape closes Edit depth and
//! a letter picks a button of a message box. Its button holds the keyboard.
class PressClosedDialog : public QDialog {
public:
    PressClosedDialog(QWidget* parent, const GuardStroke& stroke) : QDialog(parent) {
        setModal(true);
        auto* layout = new QVBoxLayout(this);
        auto* button = new QPushButton(QStringLiteral("OK"), this);
        layout->addWidget(button);
        int sequence = stroke.qtKey;
        if (stroke.ctrl) sequence |= Qt::ControlModifier;
        if (stroke.shift) sequence |= Qt::ShiftModifier;
        // A keypad key matches with or without its keypad bit, as the platform reports it.
        std::vector<int> sequences{sequence};
        if (stroke.keypad) sequences.push_back(sequence | Qt::KeypadModifier);
        for (int keys : sequences) {
            auto* shortcut = new QShortcut(QKeySequence(keys), this);
            QObject::connect(shortcut, &QShortcut::activated, this, &QDialog::accept);
        }
        button->setFocus();
    }
};

//! Shows the window and gives it the keyboard, as the window system does when the window
//! above it closes.
void Activate(QWidget& window) {
    window.show();
    window.activateWindow();
    QApplication::processEvents();
}

//! Every key of a window's table, pressed to close a dialog over the window and let go once the
//! window has the keyboard again, against the same key typed in the window. `prepare` sets up
//! the state in which the key acts, `trace` lists what the view did. Keys that do nothing in
//! the view in any state are named in `inert`.
void CheckEveryKey(const std::vector<keyhelp::Key>& keys, QWidget& frame, QWidget& view,
                   GuardKeyboard& keyboard, const std::function<void(const keyhelp::Key&)>& prepare,
                   const std::function<std::string()>& trace, const std::vector<std::string>& inert) {
    for (const keyhelp::Key& key : keys) {
        const std::string name = NameOf(key);
        const GuardStroke stroke = StrokeOf(key);
        ASSERT_NE(stroke.qtKey, 0) << name << ": no key types it";
        const bool acts = std::find(inert.begin(), inert.end(), name) == inert.end();

        // Typed in the window, the key acts on its release (the press alone does nothing).
        prepare(key);
        Activate(frame);
        ASSERT_EQ(QApplication::focusWidget(), &view) << name;
        keyboard.Press(stroke);
        std::string before = trace();
        keyboard.ReleaseKey(stroke);
        std::string after = trace();
        keyboard.ReleaseModifiers(stroke);
        if (acts)
            EXPECT_NE(after, before) << name << " typed in the window did nothing";
        else
            EXPECT_EQ(after, before) << name;

        // Pressed to close a dialog: its release reaches the window and does nothing.
        prepare(key);
        {
            PressClosedDialog dialog(&frame, stroke);
            Activate(dialog);
            ASSERT_EQ(QApplication::activeWindow(), &dialog) << name;
            keyboard.Press(stroke);
            EXPECT_FALSE(dialog.isVisible()) << name << " did not close the dialog";
        }
        Activate(frame);
        ASSERT_EQ(QApplication::focusWidget(), &view) << name;
        before = trace();
        keyboard.ReleaseKey(stroke);
        after = trace();
        keyboard.ReleaseModifiers(stroke);
        EXPECT_EQ(after, before) << name << " acted on the release of a press that closed a dialog";
    }
}

//! Counts the chart view's dialogs that its keys open.
class GuardDialogs : public ViewDialogs {
public:
    bool AskDataType(int*, int*) override { return true; }
    bool AskTide(CTideCorr&) override { return true; }
    bool ConfirmStartTime(CAbsTime&) override { return false; }
    import::ShpColumnChooser* ColumnChooser() override { return nullptr; }
    bool EditGeneralSettings(CGenSet&) override { return ++opened, false; }
    void ManageChartIndex(CDataBase&) override { ++opened; }
    bool EditBackgroundMap(CBkgMap&) override { return ++opened, false; }
    bool EditLiveSources(CNMEAComSet&) override { return ++opened, false; }
    int opened = 0;
};

class ChartKeyGuardTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        WriteSetting("InternalMapSizeCBox", 0);
        m_view = MakeView();
        m_doc.AddView(m_view.get());
        Context().m_chartDoc = &m_doc;
        Context().m_waypoints.Initialize(Profile());
        Context().m_waypoints.m_managerRunner = [this](CWaypoints&, WaypointManagerHost&) {
            ++m_managerRuns;
        };
        m_view->m_runMapJobHook = [this](int mode) { m_jobs.push_back(mode); };
        m_services->SetDialogs(&m_dialogs);
        m_widget = new ChartViewWidget(*m_view, *m_services, &m_frameWindow);
        auto* layout = new QVBoxLayout(&m_frameWindow);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_widget);
        m_frameWindow.resize(320, 240);
        m_widget->setFocus();
    }
    void TearDown() override {
        m_services->m_keysDown.clear();
        m_frameWindow.hide();
        delete m_widget;
        m_services->SetDialogs(nullptr);
        Context().m_waypoints.m_managerRunner = nullptr;
        m_services->SetTimerSink({});
        m_view.reset();
        ChartViewTest::TearDown();
    }

    //! A chart in 2D at the origin with three soundings, nothing pending: the state each key
    //! starts from.
    void Reset() {
        CKelvorPCView& v = *m_view;
        if (v.m_editMode) v.OnEditData();
        v.m_view3D = 0;
        v.m_origin.lat = 58.0;
        v.m_origin.lon = 12.0;
        v.m_originValid = 1;
        v.m_currentPos = v.m_origin;
        v.m_referencePos = v.m_origin;
        v.m_viewCentre = v.m_origin;
        v.m_drawScale = 2.0;
        v.m_zoomStep = 60;
        v.m_browseMode = 0;
        v.m_panOffset = {};
        v.m_showWaypoints = 0;
        v.m_mapExists = 0;
        v.m_cfiActive = 0;
        v.m_dataRes.RemoveAll();
        v.m_genSet.m_minDepth = 2;
        v.m_genSet.m_maxDepth = 20;
        v.m_genSet.m_barToggleBits = 0;
        v.m_nmeaComSet.m_comMode = 0;
        Context().m_bkgMap.m_layerOn = 1; // G switches it off, loading nothing
        m_doc.m_soundings.RemoveAll();
        for (int i = 0; i < 3; ++i) {
            const CKvrData p = coords::LocalToLatLon(v.m_origin, 10.0 * i, 0, 1);
            CBvData s;
            s.lat = p.lat;
            s.lon = p.lon;
            s.depth = 2.0f + i;
            m_doc.m_soundings.Add(s);
        }
        m_doc.ClearHistory();
        m_services->m_keysDown.clear();
    }

    //! Edit mode with one edit made, undone when `undone`.
    void EditOnce(bool undone) {
        CKelvorPCView& v = *m_view;
        v.OnEditData();
        m_doc.m_soundings[0].depth += 1.0f;
        m_doc.SetModifiedFlag();
        m_doc.TakeSnapshot();
        if (undone) v.OnCommand(32984);
    }

    void Prepare(const keyhelp::Key& key) {
        Reset();
        CKelvorPCView& v = *m_view;
        switch (key.code) {
        case VK_ESCAPE:
        case VK_DELETE:
            EditOnce(false);
            break;
        case '3':
            v.m_mapExists = 1;
            break;
        case '4':
            v.m_view3D = 1;
            break;
        case 'O': {
            // The deepest sounding of the index's files lies in none of them: it says so.
            v.m_cfiActive = 1;
            v.m_cfiLoading = 0;
            CBvDataRes deep;
            deep.lat = v.m_origin.lat;
            deep.lon = v.m_origin.lon;
            deep.depth = 9.0f;
            v.m_dataRes.Add(deep);
            break;
        }
        case 'Y':
        case 'Z':
            EditOnce(key.code == 'Y');
            if (!(key.modifiers & keyhelp::kCtrl)) v.m_genSet.m_barToggleBits = 2; // Ctrl latch
            break;
        case VK_F1 + 2: // F3
            v.m_nmeaComSet.m_comMode = 2; // no source chosen: the link asks to check settings
            break;
        }
    }

    std::string Trace() {
        CKelvorPCView& v = *m_view;
        std::ostringstream s;
        s << "invalidates " << m_services->m_invalidateCount << " jobs " << m_jobs.size()
          << " timers";
        for (const auto& [id, ms] : m_services->m_timers)
            if (id != 15) s << ' ' << id; // the hover wait, which any release ends
        s << " soundings " << m_doc.m_soundings.GetSize() << " undo " << m_doc.UndoCount() << '/'
          << m_doc.RedoCount() << " edit " << v.m_editMode << " 3D " << v.m_view3D << " res "
          << v.m_genSet.m_res3D << " zoom " << v.m_zoomStep << " browse " << v.m_browseMode
          << " pan " << v.m_panOffset.x << ',' << v.m_panOffset.y << " range "
          << v.m_genSet.m_minDepth << '-' << v.m_genSet.m_maxDepth << " waypoints "
          << Context().m_waypoints.m_positions.GetSize() << " dialogs " << m_dialogs.opened
          << " manager " << m_managerRuns << " choosers "
          << m_services->m_prompts.FilterIndexesShown().size() << " messages "
          << m_services->m_prompts.Messages().size() << " full screen " << m_frame.m_fullScreen
          << " background " << Context().m_bkgMap.m_layerOn;
        return s.str();
    }

    CKelvorPCDoc m_doc;
    std::unique_ptr<CKelvorPCView> m_view;
    std::vector<int> m_jobs;
    GuardDialogs m_dialogs;
    int m_managerRuns = 0;
    QWidget m_frameWindow;
    ChartViewWidget* m_widget = nullptr;
};

TEST_F(ChartKeyGuardTest, EveryKeyActsOnlyOnTheReleaseOfAPressThatReachedTheChart) {
    GuardKeyboard keyboard(*m_services);
    // F1 is the frame's Help: the chart's table hands it on and does nothing itself.
    CheckEveryKey(
        keyhelp::ChartWindowKeys(), m_frameWindow, *m_widget, keyboard,
        [this](const keyhelp::Key& key) { Prepare(key); }, [this] { return Trace(); }, {"F1"});
}

TEST_F(ChartKeyGuardTest, APressBeforeTheChartLostTheKeyboardIsForgotten) {
    // Escape goes down in edit mode; a dialog comes up before it is let go and gets the release;
    // Escape then closes the dialog, and that press's release reaches the chart.
    GuardKeyboard keyboard(*m_services);
    const GuardStroke escape{Qt::Key_Escape};
    Reset();
    EditOnce(false);
    const int undo = m_doc.UndoCount();
    Activate(m_frameWindow);
    ASSERT_EQ(QApplication::focusWidget(), m_widget);
    keyboard.Press(escape);
    {
        PressClosedDialog dialog(&m_frameWindow, escape);
        Activate(dialog);
        ASSERT_EQ(QApplication::activeWindow(), &dialog);
        keyboard.ReleaseKey(escape);
        keyboard.Press(escape);
        EXPECT_FALSE(dialog.isVisible());
    }
    Activate(m_frameWindow);
    ASSERT_EQ(QApplication::focusWidget(), m_widget);
    keyboard.ReleaseKey(escape);
    EXPECT_EQ(m_view->m_editMode, 1);
    EXPECT_EQ(m_doc.UndoCount(), undo);

    // Typed in the chart, Escape still leaves edit mode.
    keyboard.Press(escape);
    keyboard.ReleaseKey(escape);
    EXPECT_EQ(m_view->m_editMode, 0);
}

class EditorKeyGuardTest : public EditViewTest {
protected:
    void SetUp() override {
        EditViewTest::SetUp();
        m_widget = new EditViewWidget(View(), *m_services, &m_frameWindow);
        auto* layout = new QVBoxLayout(&m_frameWindow);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_widget);
        m_frameWindow.resize(320, 240);
        m_widget->setFocus();
    }
    void TearDown() override {
        m_services->m_keysDown.clear();
        m_frameWindow.hide();
        delete m_widget;
        EditViewTest::TearDown();
    }

    void Prepare(const keyhelp::Key& key) {
        Fill(6);
        m_services->m_keysDown.clear();
        CKelvorPCEditView& v = View();
        v.m_minDepth = 2;
        v.m_maxDepth = 10;
        v.m_centreMode = 0;
        Context().m_bkgMap.m_layerOn = 1; // G switches it off, loading nothing
        switch (key.code) {
        case VK_ESCAPE:
            v.m_centreMode = 1;
            break;
        case VK_RIGHT:
            v.m_editIndex = 0;
            break;
        case VK_UP:
            v.m_editMode = 0; // pans; in edit mode it does nothing
            break;
        case 'Y':
        case 'Z':
            v.OnCommand(528);
            if (key.code == 'Y') v.OnCommand(32984);
            break;
        }
    }

    std::string Trace() {
        CKelvorPCEditView& v = View();
        std::ostringstream s;
        s << "invalidates " << Invalidates() << " timers";
        for (const auto& [id, ms] : m_services->m_timers)
            if (id != 15) s << ' ' << id; // the hover wait, which any release ends
        s << " soundings " << m_doc.m_soundings.GetSize() << " undo " << m_doc.UndoCount() << '/'
          << m_doc.RedoCount() << " edit " << v.m_editMode << " index " << v.m_editIndex
          << " zoom " << v.m_zoomStep << " centre " << v.m_centreMode << " pan " << v.m_panEast
          << ',' << v.m_panSouth << " range " << v.m_minDepth << '-' << v.m_maxDepth
          << " index manager " << m_dialogs.openActiveShown.size() << " choosers "
          << Prompts().FilterIndexesShown().size() << " messages " << Prompts().Messages().size()
          << " background " << Context().m_bkgMap.m_layerOn;
        return s.str();
    }

    QWidget m_frameWindow;
    EditViewWidget* m_widget = nullptr;
};

TEST_F(EditorKeyGuardTest, EveryKeyActsOnlyOnTheReleaseOfAPressThatReachedTheEditor) {
    GuardKeyboard keyboard(*m_services);
    // Ctrl+G, the chart's background-map settings, has no handler in the editor.
    CheckEveryKey(
        keyhelp::EditorKeys(), m_frameWindow, *m_widget, keyboard,
        [this](const keyhelp::Key& key) { Prepare(key); }, [this] { return Trace(); },
        {"Ctrl+G"});
}

TEST_F(EditorKeyGuardTest, APressBeforeTheEditorLostTheKeyboardIsForgotten) {
    // Delete goes down; a dialog comes up before it is let go and gets the release; Delete then
    // closes the dialog, and that press's release reaches the editor.
    GuardKeyboard keyboard(*m_services);
    const GuardStroke del{Qt::Key_Delete};
    Activate(m_frameWindow);
    ASSERT_EQ(QApplication::focusWidget(), m_widget);
    keyboard.Press(del);
    {
        PressClosedDialog dialog(&m_frameWindow, del);
        Activate(dialog);
        ASSERT_EQ(QApplication::activeWindow(), &dialog);
        keyboard.ReleaseKey(del);
        keyboard.Press(del);
        EXPECT_FALSE(dialog.isVisible());
    }
    Activate(m_frameWindow);
    ASSERT_EQ(QApplication::focusWidget(), m_widget);
    keyboard.ReleaseKey(del);
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 6);

    // Typed in the editor, Delete still deletes the current sounding.
    keyboard.Press(del);
    keyboard.ReleaseKey(del);
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 5);
}

} // namespace
