// The view of a sonar-lab window: one channel file of a recording shown by its sonar lab
// (sonar/sonar_lab.h), with the window's commands, keys, mouse, timers, undo, printing,
// screenshot and clipboard. A plain object like the sounding editor's view; the widget in
// sonar/sonar_lab_view_widget.h turns Qt events into its handlers and shows what it paints.
//
// Member functions: life cycle, painting, printing and images (view/sonar_lab_view.cpp), the
// command table and its handlers (view/sonar_lab_view_commands.cpp), mouse, keys, timers and
// the synchronisation between windows (view/sonar_lab_view_input.cpp).
#pragma once

#include "app/command_target.h"
#include "platform/dc.h"
#include "platform/gdi_objects.h"
#include "platform/types.h"
#include "render/color_scale.h"
#include "render/page_fit.h"
#include "sonar/sonar_lab.h"
#include "view/view_context.h"
#include "view/view_services.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <span>

class CKelvorPCSonarLabDoc;
class QPainter;

class CKelvorPCSonarLabView;

namespace slabcmd {

//! What the update rules read of the view.
struct RuleState {
    bool hasData = false;
    bool edited = false;
    bool showOriginal = false;
    bool showUpdated = false;
    bool manualDraw = false;
    bool hasTrack = false;
    bool miniMapAtOpen = false;
    bool miniMapSwitch = false;  //!< the background map's "SonarPaneMM"
    bool backgroundLoaded = false;
    bool hasFvPair = false;
    bool noUpdatedDepth = true;
    int undoCount = 0;
    int redoCount = 0;
};

using Handler = void (CKelvorPCSonarLabView::*)();
using Rule = CmdUI (*)(const RuleState&);

enum Flags : unsigned {
    kTicks = 1,     //!< the command can show a tick
    kFramework = 2, //!< the shell runs it (printing); the view answers only its rule
};

struct Command {
    int id;
    const char* label; //!< menu text
    Handler handler;   //!< null for kFramework rows
    Rule rule;         //!< null: always enabled, no tick
    unsigned flags;
};

//! Every command of the sonar-lab window.
std::span<const Command> Commands();
//! The row of `id`, or null.
const Command* Find(int id);
//! The window's state for the commands' rules; with `command` given, only what its rule needs of
//! the costly parts (whether any depth is unsaved).
RuleState StateOf(const CKelvorPCSonarLabView& view, const Command* command = nullptr);
CmdUI Update(const Command& command, const RuleState& state);

} // namespace slabcmd

class CKelvorPCSonarLabView {
public:
    //! Timers of the window.
    enum : int { kTimerRepaint = 4, kTimerHover = 15, kTimerPlayback = 28 };
    static constexpr unsigned kHoverDelayMs = 600;
    static constexpr unsigned kPlaybackStepMs = 50;

    //! Builds the lab, joins the context's sonar-lab views and copies the chart view's settings
    //! (metric flag, control skin, hardness and side-scan colour tables, "FlipScrollWheel").
    //! The document becomes the lab's (its undo snapshots are the lab's depths). The services,
    //! context and document must outlive the view.
    CKelvorPCSonarLabView(ViewServices& services, ViewContext& context, CKelvorPCSonarLabDoc& doc);
    ~CKelvorPCSonarLabView();
    CKelvorPCSonarLabView(const CKelvorPCSonarLabView&) = delete;
    CKelvorPCSonarLabView& operator=(const CKelvorPCSonarLabView&) = delete;

    CKelvorPCSonarLabDoc& GetDocument() const { return m_doc; }
    ViewServices& Services() const { return m_services; }
    ViewContext& Context() const { return m_context; }

    // --- Life cycle, painting, printing, images (view/sonar_lab_view.cpp) ------------------
    //! Opens the document's channel file, takes the first undo snapshot and repaints.
    void OnInitialUpdate();
    void OnSize(int cx, int cy);
    //! Paints the client area into `dc` (client size, white): the lab's drawing over a font of
    //! height 16 and width 7; starts the playback timer while playback runs and announces a
    //! moved position to the other windows.
    void OnDraw(CDC& dc);
    //! The client area painted into a new white client-size image; null without a client area.
    QImage RenderClientImage();
    render::PagePlacement PrintPlacement(int pageWidth, int pageHeight) const {
        return render::FitToPage(m_clientWidth, m_clientHeight, pageWidth, pageHeight);
    }
    //! One page: the client image enlarged by a whole factor and centred.
    void OnPrint(QPainter& page, int pageWidth, int pageHeight);
    //! Print (dialog in its set-up form), Quick Print or Preview through the services.
    void OnFilePrint(ViewServices::PrintMode mode);
    void OnCopyToClipboard();
    void OnSaveScreenshot();
    //! Shows the background-map error the last paint left, once, and clears it.
    void ShowPaintMessage();
    //! Closing the window: the save question when the lab holds edits. False keeps it open.
    bool CanClose();

    // --- Commands (view/sonar_lab_view_commands.cpp) -----------------------------------------
    struct CommandState {
        bool handled = false;
        bool enabled = true;
        bool checked = false;
    };
    bool OnCommand(int id);
    CommandState QueryCommand(int id) const;

    void OnZoomIn();
    void OnZoomOut();
    void OnReduceSensitivity();
    void OnIncreaseSensitivity();
    void OnResetLevels();
    void OnReduceContrast();
    void OnIncreaseContrast();
    void OnShowOriginal();
    void OnShowUpdated();
    void OnRefineFrame();
    void OnRefineAll();
    void OnSmoothFrame();
    void OnSmoothAll();
    void OnManualDraw();
    void OnShowMiniMap();
    void OnSave();
    void OnSaveAs();
    void OnRemoveUpdatedDepth();
    void OnBackgroundMap();
    void OnBackgroundMapDialog();
    void OnCreatePv();
    void OnUndo();
    void OnRedo();

    // --- Mouse, keys, timers, synchronisation (view/sonar_lab_view_input.cpp) ----------------
    // Flags are MK_*, keys VK_* (view/view_services.h); points in client pixels.
    void OnLButtonDown(unsigned flags, IntPoint point);
    void OnMouseMove(unsigned flags, IntPoint point);
    void OnLButtonUp(unsigned flags, IntPoint point);
    void OnLButtonDblClk(unsigned flags, IntPoint point);
    void OnRButtonDown(unsigned flags, IntPoint point);
    void OnMouseWheel(unsigned flags, short delta, IntPoint point);
    void OnMouseLeave();
    //! The key table: keys act when released.
    void OnKeyUp(unsigned key);
    void OnKillFocus();
    void OnTimer(int id);
    //! The main frame's relay of another window's position ((0, 0): repaint).
    void OnSyncView(uint32_t wParam, uint32_t lParam);

    // --- State ------------------------------------------------------------------------------
    CSonarLab m_lab;
    int m_buttonDown = 0;
    int m_tracking = 0;
    int m_hovering = 0;
    int m_mouseX = 0, m_mouseY = 0;
    IntPoint m_hoverCursor; //!< the pointer on the screen when the hover timer was set
    int m_pressX = 0, m_pressY = 0;
    uint32_t m_startTime = 0;
    int m_metricDepth = 1;
    QImage m_skin;      //!< the control skin: square cells side by side
    int m_skinSize = 32; //!< its cell size
    CColorScale m_hardnessColors;
    CColorScale m_scanColors;
    int m_flipScrollWheel = 0;
    bool m_visible = true;      //!< the window is shown (the relay skips hidden windows)
    bool m_firstOfGroup = false; //!< opened as the first channel of its recording
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    CFont m_font; //!< the paint's font, height 16, width 7
    QString m_paintMessage;
    //! Hands an announcement to the main frame (wParam, lParam of UWM_KVR_SLAB_DRAW_SYNC; (0, 0)
    //! has every window repaint); the application points it at the frame. A paint that moved
    //! the window announces its position itself, through the lab's `m_mainFrame`.
    std::function<void(uint32_t, uint32_t)> m_announce;
    //! The document's caption changed (Save As); the application updates the tab.
    std::function<void()> m_titleChanged;
    //! Asks the long command under way (m_lab.m_busy) to stop where it has written nothing yet:
    //! Esc while it works.
    void AskToStop() { m_stopAsked = true; }

private:
    //! A level command: `value` moved by `step` (5 with Shift) within 0..100, saved, repaint.
    void StepLevel(int& value, int step);
    void Refine(bool all);
    void Smooth(bool all);
    //! Loads the background around the track for the mini map; the result is the loaded flag.
    void LoadMiniMapBackground();
    void EndStroke();
    void Repaint() { m_services.Invalidate(); }
    //! Runs a command over the whole channel: the window keeps being drawn (the lab's
    //! m_keepGoing pumps the window's events, its input dropped), the other commands of the
    //! window wait (they do nothing while m_lab.m_busy), and where it may stop (`stoppable`:
    //! nothing written yet), the status bar says that Esc stops it.
    void RunLong(bool stoppable, const std::function<void()>& work);
    //! The lab's m_keepGoing: pumps the window's events; false once Esc asked to stop.
    bool KeepGoing();
    bool m_stopAsked = false;

    ViewServices& m_services;
    ViewContext& m_context;
    CKelvorPCSonarLabDoc& m_doc;
};
