// The chart view's settings: their load and save through the settings tables of the member
// objects, and the General and Import settings commands.
#include "view/kelvor_view.h"

#include "engine/depth_labels.h"
#include "engine/map_job.h"
#include "platform/same_file.h"
#include "platform/settings_table.h"
#include "platform/ui_text.h"
#include "view/dialogs_for.h"
#include "view/view_dialogs.h"

#include <QFileInfo>

namespace {

using platform::kProgramSection;

// Both sample names are appended to DataFolder() with no separator between, so the folder string
// has to end in one.
const QString kSampleChart = QStringLiteral("synthetic-lake.mvd");
const QString kSampleIndex = QStringLiteral("synthetic-lake.mvi");

// Each row ties a profile key to a member and mostly gives its default. ExchangeSettings uses the
// same table for loading and saving, so a row added here takes part in both directions.
const settings::Table<CNMEAComSet>& LinkSettings() {
    using namespace settings;
    using N = CNMEAComSet;
    // Built on the first call and shared afterwards. The keys are what existing profiles contain:
    // under a renamed key the value a user has stored would no longer be found.
    static const settings::Table<CNMEAComSet> table{
        Text("BaudA", &N::m_baudA, "4800"),
        Text("BaudB", &N::m_baudB, "4800"),
        Text("PortA", &N::m_portA, "COM1"),
        Text("PortB", &N::m_portB, "COM2"),
        Text("GPSSent", &N::m_gpsSent, "INGGA"),
        Text("SounderSent", &N::m_sounderSent, "INDPT"),
        Integer("ComMode", &N::m_comMode, 2),
        Flag("AutoConnect", &N::m_autoConnect, 0),
        Flag("IgnoreChecksum", &N::m_ignoreChecksum, 0),
        Flag("CourseSmoothing", &N::m_courseSmoothing, 0),
        Flag("CourseVector", &N::m_courseVector, 0),
        Flag("UseTrueHeading", &N::m_useTrueHeading, 0),
        Flag("QVEnetGPS", &N::m_enetGps, 0),
        Flag("QVEnet2D", &N::m_enet2D, 0),
        Flag("QVEnetFV", &N::m_enetFV, 0),
        Text("UnitEnetGps", &N::m_unitEnetGps),
        Text("UnitEnet2D", &N::m_unitEnet2D),
        Text("UnitEnetFV", &N::m_unitEnetFV),
        Text("MacEnetGps", &N::m_macEnetGps),
        Text("MacEnet2D", &N::m_macEnet2D),
        Text("MacEnetFV", &N::m_macEnetFV),
        Integer("FV360Sel", &N::m_fv360Sel, 0),
    };
    return table;
}

//! The link value that is loaded but never saved.
const settings::Table<CNMEAComSet>& LinkLoadOnly() {
    // Kept apart from LinkSettings because every row there is also written back; ExchangeSettings
    // calls only Load on this table.
    static const settings::Table<CNMEAComSet> table{
        settings::Flag("QVEnetDovrel", &CNMEAComSet::m_enetDovrel, 0),
    };
    return table;
}

//! The link value that is saved but never loaded.
const settings::Table<CNMEAComSet>& LinkSaveOnly() {
    // ExchangeSettings never calls Load on this table; when settings are loaded it only notes the
    // member's current value, and Save follows in the saving branch.
    static const settings::Table<CNMEAComSet> table{
        settings::Integer("SwitchTime", &CNMEAComSet::m_switchTime, 0),
    };
    return table;
}

// Temperatures are stored truncated, tide values rounded; both keep a value typed with two
// decimals (2.30 stays 230, not 229).
const settings::Table<CWaterTemp>& WaterTempSettings() {
    using namespace settings;
    using W = CWaterTemp;
    // The temperature members hold whole hundredths, so the defaults 1000 and 2000 mean 10.00 and
    // 20.00.
    static const settings::Table<CWaterTemp> table{
        Integer("WTempUnit", &W::m_unitF, 0),
        Hundredths("WATempLow", &W::m_alarmLowTemp, 1000, Rounding::truncate),
        Hundredths("WATempUp", &W::m_alarmHighTemp, 2000, Rounding::truncate),
        Flag("WATempAlarmLow", &W::m_alarmLowOn, 0),
        Flag("WATempAlarmUp", &W::m_alarmHighOn, 0),
    };
    return table;
}

const settings::Table<CTideCorr>& TideSettings() {
    using namespace settings;
    using T = CTideCorr;
    // The corrections are held in hundredths like the temperatures: a member value of 125 stands
    // for 1.25.
    static const settings::Table<CTideCorr> table{
        Integer("TideCorrMode", &T::m_mode, 0),
        Hundredths("TideCorrection1", &T::m_correction1, 0, Rounding::halfAwayFromZero),
        Hundredths("TideCorrection2", &T::m_correction2, 0, Rounding::halfAwayFromZero),
        Hundredths("TideCorrection2Offset", &T::m_correction2Offset, 0, Rounding::halfAwayFromZero),
        Flag("TideCorrectionRequest", &T::m_correctionRequest, 0),
        Flag("LoadTideDataOnStart", &T::m_loadOnStart, 0),
        Flag("UseTC2Offset", &T::m_useTC2Offset, 0),
        Text("TideDataFilePath", &T::m_dataFilePath, ""), // see ChosenOrDefaultFile
        Flag("TideCorrectionImport", &T::m_correctionImport, 0),
    };
    return table;
}

} // namespace

// With load true the members are filled from the profile, otherwise they are written to it.
// Loading is more than the mirror image of saving: it also repairs or fills in file paths, and
// these steps need the tables they correct to be loaded first.
void CKelvorPCView::ExchangeSettings(bool load) {
    platform::Profile& profile = m_services.GetProfile();
    if (load) {
        LinkSettings().Load(m_nmeaComSet, profile);
        LinkLoadOnly().Load(m_nmeaComSet, profile);
        LinkSaveOnly().NoteCurrent(m_nmeaComSet, profile);
        CGenSet::Table().Load(m_genSet, profile);
        CAutoSave::Table().Load(m_autoSave, profile);
        const QString sampleIndex = m_context.DataFolder() + kSampleIndex;
        // The empty path is left to the first-run block below. After this replacement the path is
        // no longer empty, so that block is skipped and the add-to-index switches and the
        // shore-line source stay as loaded.
        if (!m_autoSave.m_aAddDBPathFile.isEmpty() &&
            platform::SameFile(m_autoSave.m_aAddDBPathFile, sampleIndex)) {
            // An earlier run made the sample's index the one imports and new charts are added
            // to; it serves the sample alone, so the data folder's own index takes its place.
            m_autoSave.m_aAddDBPathFile =
                m_context.DataFolder() + QStringLiteral("ChartFileIndex.mvi");
            // Written at once, because the loading branch does not save the tables.
            profile.WriteProfileString(kProgramSection, QStringLiteral("AAddDBPathFile"),
                                       m_autoSave.m_aAddDBPathFile);
        }
        if (m_autoSave.m_aAddDBPathFile.isEmpty()) {
            // First run: the data folder's index, with adding to it switched on, stored at once.
            // The sample chart's shore lines, when their copies are in the data folder, mask the
            // sample's map as a user's own would, so user data is the shore-line source unless
            // one was chosen. Their index is activated whenever the sample opens, never added to.
            if (QFileInfo(sampleIndex).isFile() &&
                profile
                    .GetProfileString(kProgramSection, QStringLiteral("ShorelineSource"), QString())
                    .isEmpty()) {
                // The test above asks the profile and not the member, since the loaded member
                // alone does not tell a stored choice from a default.
                m_genSet.m_shorelineSource = 1;
                profile.WriteProfileInt(kProgramSection, QStringLiteral("ShorelineSource"), 1);
            }
            m_autoSave.m_aAddDBPathFile =
                m_context.DataFolder() + QStringLiteral("ChartFileIndex.mvi");
            profile.WriteProfileString(kProgramSection, QStringLiteral("AAddDBPathFile"),
                                       m_autoSave.m_aAddDBPathFile);
            // The members are set for this session and the profile for the next one. The tables
            // were loaded before this point, so setting only the profile would leave this run with
            // the old values.
            m_autoSave.m_autoAddDB = 1;
            m_autoSave.m_autoAddToDB = 1;
            m_autoSave.m_importAddToDB = 1;
            profile.WriteProfileInt(kProgramSection, QStringLiteral("AutoAddDB"), 1);
            profile.WriteProfileInt(kProgramSection, QStringLiteral("AutoAddToDB"), 1);
            profile.WriteProfileInt(kProgramSection, QStringLiteral("ImportAddToDB"), 1);
        }
        WaterTempSettings().Load(m_waterTemp, profile);
        TideSettings().Load(m_tideCorr, profile);
        // The order matters: load, fill in the default, then note the result as current. Noted
        // before the filling in, the default path would look like a change by the user at the next
        // save.
        m_tideCorr.m_dataFilePath = CTideCorr::ChosenOrDefaultFile(m_tideCorr.m_dataFilePath);
        // The default file filled in is not stored until the user chooses a file: a profile
        // without one keeps following the data folder.
        TideSettings().NoteCurrent(m_tideCorr, profile);
        CImportSettings::Table().Load(m_importSettings, profile);
    } else {
        LinkSettings().Save(m_nmeaComSet, profile);
        LinkSaveOnly().Save(m_nmeaComSet, profile);
        CGenSet::Table().Save(m_genSet, profile);
        CAutoSave::Table().Save(m_autoSave, profile);
        WaterTempSettings().Save(m_waterTemp, profile);
        TideSettings().Save(m_tideCorr, profile);
        CImportSettings::Table().Save(m_importSettings, profile);
    }
    // Takes the direction as a flag, so it stands outside both branches and runs for loading and
    // saving alike.
    m_context.m_bkgMap.LoadSaveSettings(profile, load);
}

// Gives the sample's index only when the chart is the sample itself and the index file exists; an
// empty string means that the chart has no such index.
QString CKelvorPCView::SampleIndexFor(const QString& chartPath) {
    const QString folder = m_context.DataFolder();
    if (chartPath.isEmpty() || !platform::SameFile(chartPath, folder + kSampleChart)) return QString();
    const QString index = folder + kSampleIndex;
    return QFileInfo(index).isFile() ? index : QString();
}

void CKelvorPCView::OnGeneralSettings() {
    ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services);
    if (!dialogs) return;
    // The dialog edits m_genSet in place, so this copy is the only record of the old values. Each
    // step below compares against it to run just the work that a changed setting calls for.
    const CGenSet before = m_genSet;
    if (!dialogs->EditGeneralSettings(m_genSet)) return;
    ExchangeSettings(false);
    // A reference, not a second copy: the depth correction below shows through it too.
    const CGenSet& now = m_genSet;
    platform::Prompts& prompts = m_services.GetPrompts();

    if (now.m_maxDepth != before.m_maxDepth || now.m_minDepth != before.m_minDepth) {
        // Keeps the maximum above the minimum: with both at 20 the maximum becomes 21. The pair
        // was already stored as entered, hence the second save.
        if (m_genSet.m_minDepth >= m_genSet.m_maxDepth) {
            m_genSet.m_maxDepth = m_genSet.m_minDepth + 1;
            ExchangeSettings(false);
        }
        PauseLocalUpdate(5000);
        RunMapJob(m_showMap && m_mapExists ? MAPJOB_SETTINGS : MAPJOB_PLOT_SOUNDINGS);
        ResumeLocalUpdate();
    }
    const bool look3DChanged =
        now.m_res3D != before.m_res3D || now.m_trueAR3D != before.m_trueAR3D ||
        now.m_mesh3D != before.m_mesh3D || now.m_courseUp3D != before.m_courseUp3D ||
        now.m_nightMode != before.m_nightMode ||
        now.m_contourIntervalSetting != before.m_contourIntervalSetting;
    // A 3D render is started only in the 3D view and while no map job runs. The busy flag is
    // raised before the job is started.
    if (look3DChanged && m_view3D && !m_mapJobBusy) {
        m_render3DBusy = 1;
        RunMapJob(MAPJOB_RENDER);
    }
    // Applies when course-up for 3D has just been switched off while the 2D view still has a pan
    // rotation.
    if (before.m_courseUp3D && !now.m_courseUp3D && !m_view3D && m_panRotation != 0)
        m_browseMode = 0;
    // Compared with the size in use, not with the previous setting. The reminder therefore returns
    // after every accepted dialog until the restart, and stays away when the user goes back to the
    // running size.
    if (m_mapSizeIndex != now.m_mapSizeSetting)
        prompts.MessageBox(
            uilang::Text("You must restart Marevo\r\nfor a change in map size\r\nto have effect."),
            uilang::Text("Map size changed"), platform::MB_OK | platform::MB_ICONINFORMATION);
    if (now.m_smoothFast != before.m_smoothFast) BuildSmoothingWeights();
    const bool contourModeChanged = now.m_contourIntervalSetting != before.m_contourIntervalSetting;
    // The 2D counterpart of the render above; a changed contour interval reaches one or the other
    // depending on the view.
    if ((contourModeChanged || now.m_isoLines2D != before.m_isoLines2D) && !m_view3D &&
        !m_mapJobBusy && m_showMap && m_mapExists) {
        // Labels are rebuilt ahead of the redraw, and only for a new contour interval; switching
        // the iso lines alone keeps the present ones.
        if (contourModeChanged) UpdateDepthLabels(contours::kRebuildScreenLabels);
        RunMapJob(MAPJOB_REDRAW_PLOT);
    }
    if (now.m_units != before.m_units) {
        ApplyUnits();
        RunDisplayJob();
    }
    // Distance units 0 and 1 count as metric, 2 and above do not. Set on every pass, as it follows
    // from the setting alone.
    m_sideScan.m_metricDistance = now.m_unitsDistance < 2 ? 1 : 0;
    if (now.m_colorMap != before.m_colorMap) {
        SelectDepthColorScale(now.m_colorMap);
        RunDisplayJob();
    }
    // Warns on a change to any value above 1, even a lower one: 1 to 2 and 3 to 2 both warn, while
    // an untouched 2 stays silent.
    if (now.m_fillLimitSetting > 1 && now.m_fillLimitSetting != before.m_fillLimitSetting)
        prompts.MessageBox(uilang::Text("Mapping errors may be very large when\r\nusing a large "
                                        "interpolation limit."),
                           uilang::Text("Warning"), platform::MB_OK | platform::MB_ICONINFORMATION);
    if (now.m_uiLargeIcons != before.m_uiLargeIcons && m_context.m_frame)
        m_context.m_frame->SetLargeToolbarIcons(now.m_uiLargeIcons != 0);
    // Called after every accepted dialog, changed or not, unlike the steps around it.
    StartGamepad(now.m_gamepad);
    if (now.m_fullScreen != before.m_fullScreen && m_context.m_frame)
        m_context.m_frame->SetFullScreen(now.m_fullScreen != 0);
    // Some changes, such as the distance unit, start no job here, so a repaint is requested in
    // every case.
    m_services.Invalidate();
}

// Two of the dialog's values belong to the auto-save and tide objects. They are copied into the
// import settings before the dialog and back afterwards, so the dialog has to deal with one object
// only.
void CKelvorPCView::OnImportSettings() {
    ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services);
    if (!dialogs) return;
    m_importSettings.m_importAddToDB = m_autoSave.m_importAddToDB;
    m_importSettings.m_tideCorrectionImport = m_tideCorr.m_correctionImport;
    m_importSettings.m_showNote = 1;
    if (!dialogs->EditImportSettings(m_importSettings)) return;
    // Copied back before the save, because the auto-save and tide tables write these values from
    // their own members.
    m_autoSave.m_importAddToDB = m_importSettings.m_importAddToDB;
    m_tideCorr.m_correctionImport = m_importSettings.m_tideCorrectionImport;
    ExchangeSettings(false);
}
