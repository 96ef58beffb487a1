// The depth-range step commands (Move max/min depth down/up) and the maintenance tasks that
// Move min depth up runs for the service codes of the Tilt setting.
//
// Each step acts on one of three targets: the mosaic's display levels while the mosaic is shown,
// the bottom-type colour range while a bottom-type layer is shown, else the depth range (display
// units). "Down" means deeper: the range's values grow.
#include "app/view_document.h"
#include "engine/grid_level.h"
#include "engine/tilt_maintenance.h"
#include "engine/tilt_service_codes.h"
#include "engine/map_job.h"
#include "platform/profile.h"
#include "view/kelvor_view.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr int kRedrawTimer = 19;

enum class Target { Mosaic, ColourRange, DepthRange };

//! The step the command moves by: 5 with Shift held, else 1; the keys' one-shot flag forces 1.
int Step(CKelvorPCView& v) {
    if (v.m_rangeShiftOnce) return 1;
    return v.Services().GetKeyState(VK_SHIFT) < 0 ? 5 : 1;
}

bool Shift(CKelvorPCView& v) {
    return !v.m_rangeShiftOnce && v.Services().GetKeyState(VK_SHIFT) < 0;
}

Target TargetOf(const CKelvorPCView& v) {
    if (v.m_sideScan.m_mosaicShown == 1) return Target::Mosaic;
    if (v.m_bottomType.m_displayLayer > 0) return Target::ColourRange;
    return Target::DepthRange;
}

//! After a change of the mosaic levels: stored, colours updated, the 3D view rendered again.
void MosaicChanged(CKelvorPCView& v) {
    v.m_sideScan.LoadSaveSettings(v.Services().GetProfile(), false);
    v.SelectScanColorScale(v.m_sideScan.m_scanColorMap);
    if (v.m_view3D) v.RunMapJob(MAPJOB_RENDER);
    v.Services().Invalidate();
}

//! After a change of the colour range: the shown layer's own range follows, the bottom-type
//! settings are stored and the map redrawn.
void ColourRangeChanged(CKelvorPCView& v) {
    CBType& bt = v.m_bottomType;
    if (bt.m_displayLayer == 1) {
        bt.m_btMinRangeH = bt.m_colorRangeMin;
        bt.m_btMaxRangeH = bt.m_colorRangeMax;
    } else if (bt.m_displayLayer == 2) {
        bt.m_btMinRangeW = bt.m_colorRangeMin;
        bt.m_btMaxRangeW = bt.m_colorRangeMax;
    }
    bt.ExchangeProfile(v.Services().GetProfile(), false);
    v.Services().SetTimer(kRedrawTimer, 200);
}

//! After a change of the depth range: the view's settings are stored and the map redrawn.
void DepthRangeChanged(CKelvorPCView& v) {
    v.ExchangeSettings(false);
    v.Services().SetTimer(kRedrawTimer, 200);
}

// The range steps on one range, lo..hi; true when something changed.

bool MaxDown(CKelvorPCView& v, int& lo, int& hi) {
    if (v.m_rangeShiftOnce) {
        v.m_rangeShiftOnce = 0;
        ++hi;
        ++lo;
    } else {
        hi += Step(v);
    }
    return true;
}

bool MaxUp(CKelvorPCView& v, int& lo, int& hi) {
    if (hi - lo < 2) return false;
    hi = Shift(v) ? std::max(hi - 5, lo + 1) : hi - 1;
    return true;
}

bool MinDown(CKelvorPCView& v, int& lo, int& hi) {
    if (hi - lo < 2) return false;
    lo = Shift(v) ? std::min(lo + 5, hi - 1) : lo + 1;
    return true;
}

bool MinUp(CKelvorPCView& v, int& lo, int& hi) {
    if (lo <= 0) return false;
    if (v.m_rangeShiftOnce) {
        v.m_rangeShiftOnce = 0;
        --lo;
        --hi;
    } else {
        lo = Shift(v) ? std::max(lo - 5, 0) : lo - 1;
    }
    return true;
}

//! Applies a step to the colour range or, when `toDepth` says so for that range, to the depth
//! range instead.
template <class StepFn, class FallsBack>
void RangeStep(CKelvorPCView& v, StepFn step, FallsBack toDepth) {
    CBType& bt = v.m_bottomType;
    if (TargetOf(v) == Target::ColourRange && !toDepth(bt.m_colorRangeMin, bt.m_colorRangeMax)) {
        if (step(v, bt.m_colorRangeMin, bt.m_colorRangeMax)) ColourRangeChanged(v);
        return;
    }
    if (step(v, v.m_genSet.m_minDepth, v.m_genSet.m_maxDepth)) DepthRangeChanged(v);
}

bool Never(int, int) {
    return false;
}

} // namespace

void CKelvorPCView::OnMaxDepthDown() {
    if (TargetOf(*this) == Target::Mosaic) {
        const int step = Step(*this);
        m_rangeShiftOnce = 0;
        m_sideScan.m_scanSensitivity = std::max(m_sideScan.m_scanSensitivity - step, 0);
        MosaicChanged(*this);
        return;
    }
    RangeStep(*this, MaxDown, Never);
    m_rangeShiftOnce = 0; // one-shot, also when the step declined
}

void CKelvorPCView::OnMaxDepthUp() {
    if (TargetOf(*this) == Target::Mosaic) {
        m_sideScan.m_scanSensitivity = std::min(m_sideScan.m_scanSensitivity + Step(*this), 100);
        MosaicChanged(*this);
        return;
    }
    // A colour range narrower than 2 leaves the step to the depth range.
    RangeStep(*this, MaxUp, [](int lo, int hi) { return hi - lo < 2; });
}

void CKelvorPCView::OnMinDepthDown() {
    if (TargetOf(*this) == Target::Mosaic) {
        m_sideScan.m_scanContrast = std::max(m_sideScan.m_scanContrast - Step(*this), 0);
        MosaicChanged(*this);
        return;
    }
    // On a colour range narrower than 2 nothing happens (the step declines).
    RangeStep(*this, MinDown, Never);
}

void CKelvorPCView::OnMinDepthUp() {
    using tilt::Service;
    const int code = m_genSet.m_tilt;
    if (tilt::Is(code, Service::RemoveBrokenPositions)) {
        if (CKelvorPCDoc* doc = GetDocument()) {
            const maintenance::BrokenLatitudes removed =
                maintenance::RemoveBrokenLatitudes(doc->m_soundings);
            if (removed.Total() > 0) {
                doc->SetModifiedFlag(true);
                FollowSoundings();
            }
            m_services.GetPrompts().MessageBox(maintenance::BrokenLatitudesText(removed));
        }
        return;
    }
    if (tilt::Is(code, Service::CharacterRows)) {
        for (int n = 0; n <= 250; n += 10)
            m_services.GetPrompts().MessageBox(maintenance::CharacterRow(n));
        return;
    }
    if (tilt::Is(code, Service::CharacterTable)) {
        m_services.GetPrompts().MessageBox(maintenance::CharacterTable());
        return;
    }
    if (tilt::Is(code, Service::MapDrop)) {
        // Callers on this thread may have given up waiting for a job: change it under the lock.
        const std::lock_guard lock(m_viewLock);
        if (m_depthGrid) gridlevel::AddToWindow(*m_depthGrid, m_activeWindow, -2000, false);
    }

    if (TargetOf(*this) == Target::Mosaic) {
        const int step = Step(*this);
        m_rangeShiftOnce = 0;
        m_sideScan.m_scanContrast = std::min(m_sideScan.m_scanContrast + step, 100);
        MosaicChanged(*this);
        return;
    }
    // A colour minimum of 0 leaves the step to the depth range.
    RangeStep(*this, MinUp, [](int lo, int) { return lo <= 0; });
    m_rangeShiftOnce = 0; // one-shot, also when the step declined
}
