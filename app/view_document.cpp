/*
 * Keeps the chart document and its views linked in both directions, and lets the first attached
 * view supply the settings that a save, a close or a message needs. The views are not owned: each
 * holds a pointer back, which AddView and RemoveView keep in step with m_views. SaveModified may
 * call OnSaveDocument itself before the base class takes over, and OnSaveDocument has the views
 * hand over their pending depths before the base class saves.
 */
#include "app/view_document.h"

#include "app/read_failure.h"
#include "platform/archive.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"
#include "view/kelvor_view.h"

#include <algorithm>

CKelvorPCDoc::CKelvorPCDoc() {
    SetTitle(uilang::Text("Untitled"));
}

CKelvorPCDoc::~CKelvorPCDoc() {
    for (CKelvorPCView* view : m_views) view->m_pDocument = nullptr;
}

void CKelvorPCDoc::SetTitle(const QString& title) {
    CDocumentBase::SetTitle(
        JoinCaption(LoadDocumentString(IDS_MAIN_CAPTION), uilang::Text("Main"), title));
}

platform::Prompts& CKelvorPCDoc::Prompts() const {
    if (m_prompts) return *m_prompts;
    if (CKelvorPCView* view = FirstView()) return view->Services().GetPrompts();
    return platform::Prompts::Default();
}

void CKelvorPCDoc::StoreViewParams() {
    const CKelvorPCView* view = FirstView();
    if (!view) return;
    const CGenSet& gen = view->m_genSet;
    m_header.SetViewParams(gen.m_coneAngle, gen.m_latency, gen.m_relPosX, gen.m_relPosY,
                           gen.m_relPosZ, gen.m_tilt, gen.m_useXYTL);
    const CTideCorr& tide = view->m_tideCorr;
    // The value stays 0 for any other mode and for mode 2 with its offset switched off. The mode
    // is stored either way, so that last case writes mode 2 with value 0.
    double tideValue = 0.0;
    if (tide.m_mode == 1)
        tideValue = tide.m_correction1;
    else if (tide.m_mode == 2 && tide.m_useTC2Offset)
        tideValue = tide.m_correction2Offset;
    m_header.SetModeValue(tide.m_mode, static_cast<float>(tideValue));
    m_header.SetExtraValue(view->m_bottomType.m_btSaltWater,
                           static_cast<float>(view->m_bottomType.m_btGlobalGain));
}

bool CKelvorPCDoc::SaveModified() {
    CKelvorPCView* view = FirstView();
    if (view && !GetPathName().isEmpty() && !m_soundings.IsEmpty() && m_newDocument) {
        const CAutoSave& settings = view->m_autoSave;
        if (settings.m_autoSaveOn && IsModified()) {
            // Done here because OnSaveDocument takes in the held soundings only while
            // SaveQuestionOpen() is true, and otherwise just places the waiting samples.
            TakeInHeldSoundings(); // the automatic save stands for a Yes
            OnSaveDocument(GetPathName());
        }
        // Independent of the save above: an unmodified document, or one with auto-save off, is
        // still entered under its path.
        if (settings.m_autoAddToDB) {
            const QString why =
                view->m_chartIndex.AddFileToIndexWhyNot(settings.m_aAddDBPathFile, GetPathName());
            if (!why.isEmpty())
                Prompts().MessageBox(
                    readfailure::NotAddedToIndex({GetPathName()}, settings.m_aAddDBPathFile, why),
                    QStringLiteral("Marevo"), // notr
                    platform::MB_OK | platform::MB_ICONEXCLAMATION);
            // The modified flag stays: changes that were not saved above are still asked for.
        }
    }
    return CChartDocument::SaveModified();
}

void CKelvorPCDoc::TakeInHeldSoundings() {
    for (CKelvorPCView* view : m_views) view->TakeInHeldSoundings();
}

bool CKelvorPCDoc::OnSaveDocument(const QString& path) {
    if (SaveQuestionOpen()) {
        TakeInHeldSoundings();
    } else {
        // Save and Save As take in the depths read up to them, as a Yes at Exit does.
        for (CKelvorPCView* view : m_views) view->PlaceWaitingSamples();
    }
    return CChartDocument::OnSaveDocument(path);
}

void CKelvorPCDoc::OnChanged() {
    for (CKelvorPCView* view : m_views) view->OnDocumentChanged();
}

void CKelvorPCDoc::AddView(CKelvorPCView* view) {
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return;
    // A view belongs to one document at a time. Left in the old document's list, it would have its
    // pointer cleared when that document is destroyed, although it now belongs here.
    if (view->m_pDocument && view->m_pDocument != this) view->m_pDocument->RemoveView(view);
    m_views.push_back(view);
    view->m_pDocument = this;
}

void CKelvorPCDoc::RemoveView(CKelvorPCView* view) {
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end()) return;
    // The order of the rest is kept, so when the first view leaves, the next one supplies the
    // settings and prompts.
    m_views.erase(it);
    if (view->m_pDocument == this) view->m_pDocument = nullptr;
}
