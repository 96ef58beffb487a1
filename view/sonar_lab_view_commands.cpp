// The sonar-lab window's command table and its handlers. Every handler that needs data asks the
// lab first and does nothing without it.
#include "view/sonar_lab_view.h"

#include "app/file_holder.h"
#include "app/registered_messages.h"
#include "layers/bkg_adjust.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"
#include "sonar/sonar_lab_doc.h"
#include "view/dialogs_for.h"
#include "view/view_dialogs.h"

#include <QFileInfo>
#include <algorithm>
#include <utility>
#include <QtGlobal>

namespace slabcmd {
namespace {

CmdUI On(bool enabled, bool checked = false) {
    return {enabled, checked};
}
CmdUI EditedRule(const RuleState& s) { return On(s.edited); }
CmdUI ShowOriginalRule(const RuleState& s) { return On(true, s.showOriginal); }
CmdUI ShowUpdatedRule(const RuleState& s) { return On(true, s.showUpdated); }
CmdUI ManualDrawRule(const RuleState& s) { return On(true, s.manualDraw); }
CmdUI MiniMapRule(const RuleState& s) { return On(s.hasTrack, s.miniMapSwitch); }
CmdUI RemoveRule(const RuleState& s) { return On(!s.noUpdatedDepth); }
CmdUI BackgroundRule(const RuleState& s) {
    return On(s.hasTrack && s.miniMapAtOpen, s.backgroundLoaded);
}
CmdUI PvRule(const RuleState& s) { return On(s.hasFvPair); }
CmdUI UndoRule(const RuleState& s) { return On(s.undoCount > 1); }
CmdUI RedoRule(const RuleState& s) { return On(s.redoCount > 0); }

using SV = CKelvorPCSonarLabView;

constexpr Command kCommands[] = {
    {546, QT_TRANSLATE_NOOP("uilang", "Zoom In"), &SV::OnZoomIn, nullptr, 0},
    {547, QT_TRANSLATE_NOOP("uilang", "Zoom Out"), &SV::OnZoomOut, nullptr, 0},
    {733, QT_TRANSLATE_NOOP("uilang", "Reduce Sensitivity"), &SV::OnReduceSensitivity, nullptr, 0},
    {734, QT_TRANSLATE_NOOP("uilang", "Increase Sensitivity"), &SV::OnIncreaseSensitivity, nullptr,
     0},
    {735, QT_TRANSLATE_NOOP("uilang", "Reset Sensitivity and Contrast"), &SV::OnResetLevels, nullptr,
     0},
    {736, QT_TRANSLATE_NOOP("uilang", "Reduce Contrast"), &SV::OnReduceContrast, nullptr, 0},
    {737, QT_TRANSLATE_NOOP("uilang", "Increase Contrast"), &SV::OnIncreaseContrast, nullptr, 0},
    {738, QT_TRANSLATE_NOOP("uilang", "Show Original Depth"), &SV::OnShowOriginal, ShowOriginalRule,
     kTicks},
    {739, QT_TRANSLATE_NOOP("uilang", "Show Updated Depth"), &SV::OnShowUpdated, ShowUpdatedRule,
     kTicks},
    {740, QT_TRANSLATE_NOOP("uilang", "Refine Frame"), &SV::OnRefineFrame, nullptr, 0},
    {741, QT_TRANSLATE_NOOP("uilang", "Refine All"), &SV::OnRefineAll, nullptr, 0},
    {742, QT_TRANSLATE_NOOP("uilang", "Smooth Frame"), &SV::OnSmoothFrame, nullptr, 0},
    {743, QT_TRANSLATE_NOOP("uilang", "Smooth All"), &SV::OnSmoothAll, nullptr, 0},
    {744, QT_TRANSLATE_NOOP("uilang", "Manual Draw"), &SV::OnManualDraw, ManualDrawRule, kTicks},
    {745, QT_TRANSLATE_NOOP("uilang", "Show Mini Map"), &SV::OnShowMiniMap, MiniMapRule, kTicks},
    {731, QT_TRANSLATE_NOOP("uilang", "&Save\tCtrl+S"), &SV::OnSave, EditedRule, 0},
    {33006, QT_TRANSLATE_NOOP("uilang", "Remove Updated Depth From File"), &SV::OnRemoveUpdatedDepth,
     RemoveRule, 0},
    {618, QT_TRANSLATE_NOOP("uilang", "Background Map"), &SV::OnBackgroundMap, BackgroundRule,
     kTicks},
    {584, QT_TRANSLATE_NOOP("uilang", "Background Map"), &SV::OnBackgroundMapDialog, nullptr, 0},
    {33008, QT_TRANSLATE_NOOP("uilang", "Create PV from FV"), &SV::OnCreatePv, PvRule, 0},
    {32984, QT_TRANSLATE_NOOP("uilang", "Undo changes"), &SV::OnUndo, UndoRule, 0},
    {32985, QT_TRANSLATE_NOOP("uilang", "Redo changes"), &SV::OnRedo, RedoRule, 0},
    {57603, QT_TRANSLATE_NOOP("uilang", "&Save\tCtrl+S"), &SV::OnSave, EditedRule, 0},
    {57604, QT_TRANSLATE_NOOP("uilang", "Save &As..."), &SV::OnSaveAs, nullptr, 0},
    {57607, QT_TRANSLATE_NOOP("uilang", "&Print...\tCtrl+P"), nullptr, nullptr, kFramework},
    {57608, QT_TRANSLATE_NOOP("uilang", "Quick Print"), nullptr, nullptr, kFramework},
    {57609, QT_TRANSLATE_NOOP("uilang", "Print Pre&view"), nullptr, nullptr, kFramework},
    {579, QT_TRANSLATE_NOOP("uilang", "Save Screenshot"), &SV::OnSaveScreenshot, nullptr, 0},
    {580, QT_TRANSLATE_NOOP("uilang", "Copy To Clipboard"), &SV::OnCopyToClipboard, nullptr, 0},
};

} // namespace

std::span<const Command> Commands() {
    return kCommands;
}

const Command* Find(int id) {
    for (const Command& c : kCommands)
        if (c.id == id) return &c;
    return nullptr;
}

RuleState StateOf(const CKelvorPCSonarLabView& view, const Command* command) {
    const CSonarLab& lab = view.m_lab;
    const CKelvorPCSonarLabDoc& doc = view.GetDocument();
    const CBkgMap& bkg = view.Context().m_bkgMap;
    RuleState s;
    s.hasData = lab.HasData();
    // Save has something to write only where the depth line differs from the file: known from
    // the lab's edits (a look at every ping once after a change, a million in a day's channel),
    // not found again whenever the menus and toolbars are brought up to date.
    if (!command || command->rule == EditedRule)
        s.edited = lab.HasData() && lab.UnsavedAfterEdits();
    s.showOriginal = lab.m_showOriginal != 0;
    s.showUpdated = lab.m_showUpdated != 0;
    s.manualDraw = lab.m_manualDraw != 0;
    s.hasTrack = lab.m_hasTrack != 0;
    s.miniMapAtOpen = lab.m_miniMapAtOpen != 0;
    s.miniMapSwitch = bkg.m_sonarPaneMM != 0;
    s.backgroundLoaded = bkg.m_loaded != 0;
    s.hasFvPair = lab.m_hasFvPair != 0;
    s.noUpdatedDepth = lab.m_noUpdatedDepth != 0;
    s.undoCount = doc.UndoCount();
    s.redoCount = doc.RedoCount();
    return s;
}

CmdUI Update(const Command& command, const RuleState& state) {
    return command.rule ? command.rule(state) : CmdUI{true, false};
}

} // namespace slabcmd

bool CKelvorPCSonarLabView::OnCommand(int id) {
    const slabcmd::Command* c = slabcmd::Find(id);
    if (!c) return false;
    // A long command works and pumps the window's events: no other starts meanwhile (the
    // frame's menus and toolbar still reach the window).
    if (m_lab.m_busy) return true;
    // Keys come here as the menus do. What escapes the handler (a damaged file's reader) is told
    // with the command's name; the program goes on.
    // The name as the menu shows it, without its shortcut and mnemonic.
    if (c->handler) {
        QString name = uilang::Text(c->label);
        if (const qsizetype tab = name.indexOf(QLatin1Char('\t')); tab >= 0) name.truncate(tab);
        name.remove(QLatin1Char('&'));
        RunCommandGuarded(name, [this, c] { (this->*c->handler)(); }, m_services.GetPrompts());
    }
    return true;
}

CKelvorPCSonarLabView::CommandState CKelvorPCSonarLabView::QueryCommand(int id) const {
    const slabcmd::Command* c = slabcmd::Find(id);
    if (!c) return {};
    if (m_lab.m_busy) return {true, false, false};
    const CmdUI ui = slabcmd::Update(*c, slabcmd::StateOf(*this, c));
    return {true, ui.enabled, ui.checked};
}

// --- Handlers ----------------------------------------------------------------------------------

void CKelvorPCSonarLabView::RunLong(bool stoppable, const std::function<void()>& work) {
    const bool wasBusy = std::exchange(m_lab.m_busy, true);
    m_stopAsked = false;
    if (stoppable)
        m_services.SetStatusPaneText(0, uilang::Text("Working through the channel; Esc stops it "
                                                     "and changes nothing."));
    struct End {
        CKelvorPCSonarLabView& view;
        bool stoppable, wasBusy;
        ~End() {
            if (stoppable) view.m_services.SetStatusPaneText(0, QString());
            // An Esc meant for this command stops no later one.
            view.m_stopAsked = false;
            // Last: what waited for the command (an Exit given meanwhile) may close the window.
            view.m_doc.EndBusy(wasBusy);
        }
    } end{*this, stoppable, wasBusy};
    work();
}

bool CKelvorPCSonarLabView::KeepGoing() {
    // The window repaints from the lab as it is; its own clicks and keys are dropped meanwhile,
    // but for Esc (SonarLabViewWidget).
    Repaint();
    m_services.PumpMessages();
    return !m_stopAsked;
}

void CKelvorPCSonarLabView::OnZoomIn() {
    m_hovering = 0;
    m_services.KillTimer(kTimerHover);
    if (!m_lab.HasData()) return;
    m_lab.Zoom(true);
    Repaint();
}

void CKelvorPCSonarLabView::OnZoomOut() {
    m_hovering = 0;
    m_services.KillTimer(kTimerHover);
    if (!m_lab.HasData()) return;
    m_lab.Zoom(false);
    Repaint();
}

void CKelvorPCSonarLabView::StepLevel(int& value, int step) {
    if (!m_lab.HasData()) return;
    if (m_services.GetKeyState(VK_SHIFT) < 0) step *= 5;
    value = std::clamp(value + step, 0, 100);
    m_lab.LoadSaveSettings(false);
    Repaint();
}

void CKelvorPCSonarLabView::OnReduceSensitivity() { StepLevel(m_lab.m_sensitivity, -1); }
void CKelvorPCSonarLabView::OnIncreaseSensitivity() { StepLevel(m_lab.m_sensitivity, 1); }
void CKelvorPCSonarLabView::OnReduceContrast() { StepLevel(m_lab.m_contrast, -1); }
void CKelvorPCSonarLabView::OnIncreaseContrast() { StepLevel(m_lab.m_contrast, 1); }

void CKelvorPCSonarLabView::OnResetLevels() {
    if (!m_lab.HasData()) return;
    m_lab.m_sensitivity = m_lab.m_contrast = 50;
    m_lab.LoadSaveSettings(false);
    Repaint();
}

void CKelvorPCSonarLabView::OnShowOriginal() {
    if (!m_lab.HasData()) return;
    m_lab.m_showOriginal = !m_lab.m_showOriginal;
    Repaint();
}

void CKelvorPCSonarLabView::OnShowUpdated() {
    if (!m_lab.HasData()) return;
    m_lab.m_showUpdated = !m_lab.m_showUpdated;
    Repaint();
}

void CKelvorPCSonarLabView::Refine(bool all) {
    if (!m_lab.HasData()) return;
    // Left Shift asks for the edge search; so do high-frequency channels other than 004.
    const bool leftShift = m_services.GetKeyState(VK_LSHIFT) < 0;
    const bool rightShift = m_services.GetKeyState(VK_RSHIFT) < 0;
    // A stopped refinement changes no depth: it takes no Undo step.
    RunLong(true, [&] {
        if (leftShift || (!m_lab.IsChannel004() && m_lab.m_frequencyKHz > 220))
            m_lab.RefineDepthBySearch(all);
        else
            m_lab.RefineDepthByDetector(all, rightShift);
    });
    if (!m_lab.m_stopped) m_doc.TakeSnapshot();
    Repaint();
}

void CKelvorPCSonarLabView::OnRefineFrame() { Refine(false); }
void CKelvorPCSonarLabView::OnRefineAll() { Refine(true); }

void CKelvorPCSonarLabView::Smooth(bool all) {
    if (!m_lab.HasData()) return;
    m_lab.SmoothDepth(all, true);
    m_doc.TakeSnapshot();
    Repaint();
}

void CKelvorPCSonarLabView::OnSmoothFrame() { Smooth(false); }
void CKelvorPCSonarLabView::OnSmoothAll() { Smooth(true); }

void CKelvorPCSonarLabView::OnManualDraw() {
    if (!m_lab.HasData()) return;
    m_lab.m_manualDraw = !m_lab.m_manualDraw;
    if (m_lab.m_manualDraw) m_lab.m_showUpdated = 1;
    Repaint();
}

void CKelvorPCSonarLabView::OnShowMiniMap() {
    if (!m_lab.HasData()) return;
    CBkgMap& bkg = m_context.m_bkgMap;
    bkg.m_sonarPaneMM = !bkg.m_sonarPaneMM;
    bkg.LoadSaveSettings(m_services.GetProfile(), false);
    // Every sonar-lab window repaints.
    if (m_announce) m_announce(0, 0);
    Repaint();
}

void CKelvorPCSonarLabView::OnSave() {
    // With nothing to write (greyed) it asks nothing and writes nothing.
    if (!m_lab.HasData() || !m_lab.HasUnsavedDepths()) return;
    // Its questions come first; then its backup copy (Esc stops it, nothing written) and the
    // write, which goes on to its end.
    RunLong(false, [&] { m_doc.OnSaveDocument(m_doc.GetPathName()); });
    Repaint();
}

void CKelvorPCSonarLabView::OnSaveAs() {
    if (!m_lab.HasData()) return;
    platform::Prompts& prompts = m_services.GetPrompts();
    // Its own file and a file another window holds are refused in the chooser, before it asks
    // whether to replace the file there.
    const auto refuse = [this](const QString& chosen) {
        if (m_doc.IsOwnPath(chosen))
            return uilang::Text("A copy cannot be saved over its own file %1; choose "
                                "another name, or Save to write into it.")
                .arg(chosen);
        return fileholder::Refusal(m_doc.FileHolder(), chosen);
    };
    // The chooser gives the name written: a channel file's extension, added to a name typed
    // without it or with another (copy.mvd is written as copy.mvd.SON).
    QString path;
    int type = 1;
    if (!prompts.SaveFileOfType(&path, &type, uilang::Text("Save As"),
                                {CKelvorPCSonarLabDoc::ChannelFilter()},
                                QFileInfo(m_doc.GetPathName()).fileName(), refuse) ||
        path.isEmpty())
        return;
    // The copy is written under a temporary name: stopped, it leaves no file.
    bool saved = false;
    RunLong(true, [&] { saved = m_doc.DoSave(path); });
    if (saved && m_titleChanged) m_titleChanged();
    Repaint();
}

void CKelvorPCSonarLabView::OnRemoveUpdatedDepth() {
    if (!m_lab.HasData()) return;
    // Answered No (or failed) it changed nothing: no Undo step.
    bool removed = false;
    RunLong(false, [&] { removed = m_lab.RemoveUpdatedDepth(); });
    if (!removed) return;
    m_doc.TakeSnapshot();
    Repaint();
}

void CKelvorPCSonarLabView::LoadMiniMapBackground() {
    CBkgMap& bkg = m_context.m_bkgMap;
    // The mini map is 160 pixels wide and the window high, at the track's scale.
    const double scale = m_lab.m_miniScale > 0.0 ? m_lab.m_miniScale : 1.0;
    bkg.m_loaded = bkg.LoadBackground(m_lab.m_mapCentre, 160.0 / scale, m_clientHeight / scale, 0,
                                      scale, &m_services.GetPrompts(), &m_services.GetProfile());
}

void CKelvorPCSonarLabView::OnBackgroundMap() {
    CBkgMap& bkg = m_context.m_bkgMap;
    if (bkg.m_loaded) {
        bkg.m_loaded = 0;
        bkg.m_layerSwitchedOff = 1;
        bkg.m_loadError = 0;
    } else if (m_lab.HasData() && m_lab.m_hasTrack && m_lab.m_miniMapAtOpen) {
        bkg.m_adjust.AskClearOffset(m_services.GetPrompts());
        LoadMiniMapBackground();
    } else {
        return;
    }
    bkg.LoadSaveSettings(m_services.GetProfile(), false);
    if (m_announce) m_announce(0, 0);
    Repaint();
}

void CKelvorPCSonarLabView::OnBackgroundMapDialog() {
    CBkgMap& bkg = m_context.m_bkgMap;
    ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services);
    if (!dialogs) return;
    const int source = bkg.m_source, geType = bkg.m_geMapType, geZoom = bkg.m_geZoom;
    const int enType = bkg.m_enMapTypeV2, enZoom = bkg.m_enZoom, enMax = bkg.m_enMaxZoom;
    if (!dialogs->EditBackgroundMap(bkg)) return;
    bkg.LoadSaveSettings(m_services.GetProfile(), false);
    const bool sourceChanged = bkg.m_source != source ||
                               (bkg.m_source == 0 && bkg.m_geMapType != geType) ||
                               (bkg.m_source == 1 && bkg.m_enMapTypeV2 != enType);
    if (sourceChanged) bkg.m_loadedArea = 0;
    bool selectCard = true;
    if (bkg.m_loaded && m_lab.HasData() && m_lab.m_hasTrack) {
        if (sourceChanged) {
            bkg.m_adjust.AskClearOffset(m_services.GetPrompts());
            LoadMiniMapBackground();
        } else if (bkg.m_source == 0) {
            if (bkg.m_geZoom != geZoom || bkg.m_geMapType != geType) LoadMiniMapBackground();
        } else if (bkg.m_source == 1) {
            // Zoom or map type: a new load; a new largest zoom may no longer fit the offset.
            bool reload = bkg.m_enZoom != enZoom || bkg.m_enMapTypeV2 != enType;
            if (bkg.m_enMaxZoom != enMax) {
                bkg.m_adjust.AskClearOffset(m_services.GetPrompts());
                reload = true;
            }
            if (reload)
                LoadMiniMapBackground();
            else
                selectCard = false;
        } else if (bkg.m_source == 2) {
            bkg.m_adjust.AskClearOffset(m_services.GetPrompts());
            LoadMiniMapBackground();
        }
    }
    if ((!bkg.m_loaded || bkg.m_source == 0) && selectCard && bkg.m_chartLayer)
        bkg.m_chartLayer->SelectSourceByName(bkg.m_layerName);
    if (m_announce) m_announce(0, 0);
    Repaint();
}

void CKelvorPCSonarLabView::OnCreatePv() {
    if (!m_lab.HasData()) return;
    m_lab.CreatePVFromFV();
}

void CKelvorPCSonarLabView::OnUndo() {
    if (!m_doc.CanUndo()) return;
    m_doc.Undo();
    m_lab.m_edited = 1;
    Repaint();
}

void CKelvorPCSonarLabView::OnRedo() {
    if (!m_doc.CanRedo()) return;
    m_doc.Redo();
    m_lab.m_edited = 1;
    Repaint();
}
