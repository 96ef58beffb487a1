// The chart view's sounding edit commands: each hands the document's records to the edit
// operations of view/sounding_edits.h and then marks, snapshots and has the map follow them.

#include "view/kelvor_view.h"

#include "app/edit_depth_data.h"
#include "app/view_document.h"
#include "platform/ui_text.h"
#include "view/dialogs_for.h"
#include "view/sounding_edits.h"
#include "view/view_dialogs.h"

namespace {

using V = CKelvorPCView;

//! The edit questions: "Warning", OK and Cancel; true only for OK. Each loses soundings, so
//! Cancel is the default: Enter keeps them.
bool AskWarning(V& v, const QString& text) {
    return v.Services().GetPrompts().MessageBox(text, uilang::Text("Warning"),
                                                platform::MB_OKCANCEL |
                                                    platform::MB_ICONINFORMATION |
                                                    platform::MB_DEFBUTTON2) == platform::IDOK;
}

//! The common end of an edit: mark, snapshot, and what is made from the soundings follows
//! them (edit mode shows them alone; the map it hides is made again when it ends).
void Finish(V& v, CKelvorPCDoc& doc, bool mark, bool snapshot) {
    if (mark) doc.SetModifiedFlag(true);
    if (snapshot) doc.TakeSnapshot();
    v.FollowSoundings();
}

//! The document when it holds at least `minimum` records.
CKelvorPCDoc* DocWith(V& v, int minimum) {
    CKelvorPCDoc* doc = v.GetDocument();
    return doc && doc->m_soundings.GetSize() >= minimum ? doc : nullptr;
}

//! The document for an edit: only edit mode shows the soundings an edit changes and keeps the
//! history that undoes it, so outside it there is none.
CKelvorPCDoc* EditedDoc(V& v, int minimum) {
    return v.m_editMode ? DocWith(v, minimum) : nullptr;
}

} // namespace

void CKelvorPCView::OnDeleteCurrentPoint() {
    CKelvorPCDoc* doc = EditedDoc(*this, 2);
    if (!doc) return;
    const edits::EditResult res =
        edits::DeleteCurrent(doc->m_soundings, m_editIndex, &m_currentPos);
    if (!res.changed) return;
    m_editIndex = res.editIndex;
    Finish(*this, *doc, true, true);
}

void CKelvorPCView::DeleteRange(int k) {
    CKelvorPCDoc* doc = EditedDoc(*this, 1);
    if (!doc) return;
    const edits::EditResult res =
        edits::DeleteRange(doc->m_soundings, m_editIndex, k, &m_currentPos);
    m_editIndex = res.editIndex;
    if (res.changed) Finish(*this, *doc, true, true);
}

void CKelvorPCView::OnDeleteMoreRecent() {
    CKelvorPCDoc* doc = EditedDoc(*this, 2);
    if (!doc || !AskWarning(*this, uilang::Text("Delete all more recent data?"))) return;
    const edits::EditResult res =
        edits::DeleteMoreRecent(doc->m_soundings, m_editIndex, &m_currentPos);
    if (!res.changed) return;
    m_editIndex = res.editIndex;
    Finish(*this, *doc, true, true);
}

void CKelvorPCView::OnDeleteOlder() {
    CKelvorPCDoc* doc = EditedDoc(*this, 1);
    if (!doc || m_editIndex < 1 || m_editIndex >= doc->m_soundings.GetSize()) return;
    if (!AskWarning(*this, uilang::Text("Delete all older data?"))) return;
    m_editIndex = edits::DeleteOlder(doc->m_soundings, m_editIndex).editIndex;
    Finish(*this, *doc, true, true);
}

void CKelvorPCView::OnRemoveCloseSpacedPoints() {
    CKelvorPCDoc* doc = EditedDoc(*this, 2);
    if (!doc) return;
    const edits::EditResult res = edits::RemoveCloseSpaced(doc->m_soundings, m_editIndex);
    m_editIndex = res.editIndex;
    Finish(*this, *doc, res.changed, true);
}

void CKelvorPCView::OnRemoveZeroDepthPoints() {
    CKelvorPCDoc* doc = EditedDoc(*this, 2);
    if (!doc) return;
    const edits::EditResult res = edits::RemoveZeroDepths(doc->m_soundings, m_editIndex);
    m_editIndex = res.editIndex;
    Finish(*this, *doc, res.changed, true);
}

void CKelvorPCView::OnRemoveOutsideRange() {
    CKelvorPCDoc* doc = EditedDoc(*this, 1);
    if (!doc) return;
    if (!AskWarning(*this, uilang::Text("Apply range limit (and lose) data?"))) return;
    const double unit = m_metricDepth ? 1.0 : 0.3048;
    const double minM = m_genSet.m_minDepth * unit;
    const double maxM = m_genSet.m_maxDepth * unit;
    if (!edits::AnyInRange(doc->m_soundings, minM, maxM)) {
        m_services.GetPrompts().MessageBox(
            uilang::Text("There is no data in the set range.\r\nPlease set a range that "
                         "includes data points."),
            uilang::Text("Warning"), platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    m_editIndex = edits::RemoveOutsideRange(doc->m_soundings, m_editIndex, minM, maxM).editIndex;
    Finish(*this, *doc, true, true);
}

void CKelvorPCView::OnDecimate() {
    CKelvorPCDoc* doc = EditedDoc(*this, 1);
    if (!doc || !AskWarning(*this, uilang::Text("Decimate (and lose) data?"))) return;
    m_editIndex = edits::Decimate(doc->m_soundings, m_editIndex).editIndex;
    Finish(*this, *doc, true, true);
}

void CKelvorPCView::OnCleanShoreline() {
    CKelvorPCDoc* doc = EditedDoc(*this, 2);
    if (!doc) return;
    const edits::EditResult res = edits::CleanShoreline(doc->m_soundings, m_editIndex);
    m_editIndex = res.editIndex;
    Finish(*this, *doc, res.changed, res.changed);
}

void CKelvorPCView::OnEditDepth() {
    CKelvorPCDoc* doc = EditedDoc(*this, 1);
    if (!doc || m_editIndex < 0 || m_editIndex >= doc->m_soundings.GetSize()) return;
    const bool metric = m_metricDepth != 0;
    CEditDepthDlg dialog;
    edits::PresetEditDepth(doc->m_soundings[m_editIndex].depth, metric, &dialog);
    ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services);
    // Only OK edits: Cancel, Escape and the close box leave the soundings and the document alone,
    // and so does OK on the depth as it was shown.
    if (!dialogs || !dialogs->EditDepth(dialog)) return;
    if (!edits::TakeEditedDepth(doc->m_soundings, m_editIndex, dialog, metric)) return;
    Finish(*this, *doc, true, true);
}

void CKelvorPCView::OnSetDataType() {
    CKelvorPCDoc* doc = EditedDoc(*this, 1);
    if (!doc) return;
    const edits::LineKind now = edits::ReadLineKind(doc->m_soundings);
    int type = now.type;
    int style = now.style;
    // Cancel, Escape and the close box leave the data alone.
    ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services);
    if (!dialogs || !dialogs->AskDataType(&type, &style)) return;
    edits::DocumentKind kind;
    if (!edits::ApplyLineKind(doc->m_soundings, {type, style}, &kind, &doc->m_beforeMarker))
        return;
    if (type > 0) doc->WidenForLineMarker();
    doc->m_dataKind = kind.dataKind;
    doc->m_lineStyle = kind.lineStyle;
    doc->m_lineType = kind.lineType;
    // A line file's kind decides whether its points are soundings or a shore of the map.
    Finish(*this, *doc, true, true);
}

intptr_t CKelvorPCView::OnMoveData(intptr_t, intptr_t) {
    CKelvorPCDoc* doc = DocWith(*this, 1);
    if (!doc) return 0;
    CShiftData& shift = m_shiftData;
    const int action = shift.m_direction;
    if (action >= 11 && action <= 14 && shift.m_movePositions) {
        // A step in feet moves by the feet typed, not by whole metres.
        const double g = shift.m_positionStep * (m_metricLengths ? 1.0 : 0.3048);
        const double north = action == 11 ? g : action == 13 ? -g : 0.0;
        const double east = action == 12 ? g : action == 14 ? -g : 0.0;
        // The shift acts in and out of edit mode: either way Undo takes it back.
        doc->TakeStartingSnapshot();
        edits::MovePositions(doc->m_soundings, north, east, m_origin.lat);
    } else if ((action == 15 || action == 16) && shift.m_moveDepths) {
        double f = shift.m_depthStep * (m_metricDepth ? 1.0 : 0.3048);
        if (action == 15) f = -f;
        doc->TakeStartingSnapshot();
        edits::MoveDepths(doc->m_soundings, f);
    } else {
        return 0;
    }
    Finish(*this, *doc, true, true);
    return 0;
}
