// The chart view's dialogs in the program: the import's questions (QtImportDialogs) and the
// settings dialogs of the view's commands, each run through the view's services.
#pragma once

#include "acquire/import_dialogs_dialog.h"

#include "app/wait_dialog.h"
#include "layers/bkg_adjust_dialog.h"

#include <memory>

// Dialogs that block until they close live on the stack of the method that runs them. The two that
// stay open between calls, the background offset dialog and the community wait, are owned by the
// members below and so go with this object at the latest.
class QtViewDialogs : public QtImportDialogs {
public:
    explicit QtViewDialogs(ViewServices& services)
        : QtImportDialogs(services), m_viewServices(services) {}

    bool EditGeneralSettings(CGenSet& settings) override;
    bool EditImportSettings(CImportSettings& settings) override;
    bool EditAutoSave(CAutoSave& settings, const QString& dataFolder) override;
    bool EditBottomType(CBType& settings) override;
    bool EditTideCorrection(CTideCorr& tide) override;
    bool EditDepth(CEditDepthDlg& depth) override;
    int AskQuickEdit(const CQuickEdit& question) override;
    void ManageChartIndex(CDataBase& index) override;
    // `extended` stays set on the side scan after the call, while the index's open-active flag is
    // put back to 0.
    void ManageScanIndex(CSideScan& sideScan, bool extended) override;
    bool AskLiveChartFormat(int* format) override;
    bool AskTrackFormat(int* format) override;
    bool EditSideScan(CSideScan& sideScan, QObject* mainWindow) override;
    void ShowHistogram(CHistogram& histogram) override;
    bool EditRawSideScan(CRawSideScan& raw) override;
    bool EditChartLayerPaths(chartlayer::PathSettings& settings) override;
    int AskDepthUnit(int unit) override;
    bool EditMapImageOptions(MapImParas& paras) override;
    bool EditMap3DOptions(Map3DParas& paras) override;
    bool EditBackgroundMap(CBkgMap& map) override;
    // The first call binds the dialog to `adjust`; later calls only bring that dialog forward and
    // do not look at the argument, so the first object must outlive it.
    void ShowBackgroundAdjust(CBkgAdjust& adjust) override;
    bool SignInCommunity(CSLogin& login) override;
    // True replaces a wait that is already up; false with none up does nothing.
    void ShowCommunityWait(bool show) override;
    ~QtViewDialogs() override;

private:
    // Not owned; it must outlive this object.
    ViewServices& m_viewServices;
    std::unique_ptr<CBkgAdjustDialog> m_bkgAdjust; //!< the modeless offset dialog, once shown
    std::unique_ptr<CWaitDlg> m_communityWait;     //!< while community tiles download
};
