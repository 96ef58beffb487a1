/*
 * Checks how settings travel between the profile, the view's structs and the background map in the
 * shared context. Most tests store values or set fields, call ExchangeSettings with true to load
 * or false to save, and compare the other side. A load comes before a save in these tests, because
 * a save writes from the structs. The later tests run commands instead and compare the profile
 * file before and after: first with two views on one file, then with dialogs that all answer
 * Cancel.
 */
#include "chart_view_fixture.h"

#include "platform/profile.h"
#include "view/view_dialogs.h"

#include <QFile>
#include <functional>
#include <map>

namespace {

class ViewSettingsTest : public ChartViewTest {
protected:
    QString ReadText(const char* key) {
        return Profile().GetProfileString(platform::kProgramSection, QString::fromLatin1(key),
                                          QStringLiteral("<none>"));
    }
};

} // namespace

TEST_F(ViewSettingsTest, LoadTakesTheTablesDefaultsAndTheFirstRunIndex) {
    auto view = MakeView();
    // No setting was written by this test beforehand, so the values checked below are the defaults
    // that a load fills in.
    view->ExchangeSettings(true);

    // The construction's own defaults are replaced by the tables'.
    EXPECT_EQ(view->m_genSet.m_smoothFast, 1);
    EXPECT_EQ(view->m_genSet.m_unitsDistance, 3);
    EXPECT_EQ(view->m_genSet.m_unitsSpeed, 0);
    EXPECT_EQ(view->m_nmeaComSet.m_comMode, 2);
    EXPECT_EQ(view->m_nmeaComSet.m_portB, QStringLiteral("COM2"));
    EXPECT_DOUBLE_EQ(view->m_waterTemp.m_alarmHighTemp, 20.0);
    EXPECT_EQ(view->m_tideCorr.m_dataFilePath, DataFolder() + QStringLiteral("kvrtidedata.txt"));
    EXPECT_EQ(view->m_autoSave.m_asFilename, QStringLiteral("mvdata"));
    // The background map's settings belong to the context and not to the view, so views on one
    // context share them.
    EXPECT_EQ(Context().m_bkgMap.m_geMapType, 3);
    EXPECT_EQ(Context().m_bkgMap.m_enMapTypeV2, 1);

    // First run: the index in the data folder with the three index switches on, stored at once.
    const QString index = DataFolder() + QStringLiteral("ChartFileIndex.mvi");
    EXPECT_EQ(view->m_autoSave.m_aAddDBPathFile, index);
    EXPECT_EQ(ReadText("AAddDBPathFile"), index);
    // No save was called: the load itself must have written the three switches and the index path.
    // StoredValuesLoadByTheirKind checks the opposite, that a stored index path keeps them
    // unwritten.
    for (const char* key : {"AutoAddDB", "AutoAddToDB", "ImportAddToDB"})
        EXPECT_EQ(ReadSetting(key), 1) << key;
    EXPECT_EQ(view->m_autoSave.m_autoAddDB, 1);
    EXPECT_EQ(view->m_autoSave.m_autoAddToDB, 1);
    EXPECT_EQ(view->m_autoSave.m_importAddToDB, 1);
}

TEST_F(ViewSettingsTest, TheTideTableFileIsTheDataFoldersUnlessOneWasChosen) {
    // The case with nothing stored comes first, and each later one overwrites the path of the case
    // before it.
    const struct {
        const char* name;
        QString stored; // empty: nothing stored
        QString loaded;
    } cases[] = {
        {"nothing stored", QString(), DataFolder() + QStringLiteral("kvrtidedata.txt")},
        {"the Windows path earlier versions stored",
         QStringLiteral("C:\\Program\\Kelvor\\kvrtidedata.txt"),
         DataFolder() + QStringLiteral("kvrtidedata.txt")},
        {"a file the user chose", QStringLiteral("/tides/harbour.txt"),
         QStringLiteral("/tides/harbour.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Profile().WriteProfileString(platform::kProgramSection, QStringLiteral("TideDataFilePath"),
                                     c.stored);
        // A new view for each case, so the path checked cannot be left over from the case before.
        auto view = MakeView();
        view->ExchangeSettings(true);
        EXPECT_EQ(view->m_tideCorr.m_dataFilePath, c.loaded);
    }
}

TEST_F(ViewSettingsTest, StoredValuesLoadByTheirKind) {
    WriteSetting("NightMode", 2); // a flag is on only when stored exactly 1
    WriteSetting("Halo", 1);
    // Temperatures and tide corrections are stored as whole hundredths: 1050 loads as 10.5 and the
    // -13 below as -0.13.
    WriteSetting("WATempLow", 1050);
    WriteSetting("TideCorrection1", -13);
    WriteSetting("QVEnetDovrel", 1);
    WriteSetting("ENMapTypeV2", 7); // beyond the tile sources
    Profile().WriteProfileString(platform::kProgramSection, QStringLiteral("AAddDBPathFile"),
                                 QStringLiteral("/charts/my.mvi"));
    auto view = MakeView();
    view->ExchangeSettings(true);
    // The stored 2 is not read as "non-zero, so on"; only 1 switches the flag on, as with Halo.
    EXPECT_EQ(view->m_genSet.m_nightMode, 0);
    EXPECT_EQ(view->m_genSet.m_halo, 1);
    EXPECT_DOUBLE_EQ(view->m_waterTemp.m_alarmLowTemp, 10.5);
    EXPECT_DOUBLE_EQ(view->m_tideCorr.m_correction1, -0.13);
    EXPECT_EQ(view->m_nmeaComSet.m_enetDovrel, 1);
    // A number out of range falls back to 0, which is not the default of 1 that a load gives when
    // nothing is stored.
    EXPECT_EQ(Context().m_bkgMap.m_enMapTypeV2, 0);
    EXPECT_EQ(view->m_autoSave.m_aAddDBPathFile, QStringLiteral("/charts/my.mvi"));
    EXPECT_EQ(ReadSetting("AutoAddDB"), -12345); // an index was set: nothing written
}

TEST_F(ViewSettingsTest, SaveWritesHundredthsWithoutLosingAUnit) {
    auto view = MakeView();
    view->ExchangeSettings(true);
    struct Case {
        double temperature, tide;
        int storedTemperature, storedTide;
    };
    // The two kinds are cut differently. Temperatures drop the fraction towards zero: 10.557 gives
    // 1055 and -0.019 gives -1. But 2.30 * 100 is just under 230 in binary and must still give
    // 230, so a bare cast, which gives 229, is not enough. Tides round to the nearest, halves away
    // from zero: -0.125 gives -13 and 0.125 gives 13.
    for (const Case& c : {Case{10.557, -0.125, 1055, -13}, Case{2.30, 0.125, 230, 13},
                          Case{-0.019, 0.57, -1, 57}, Case{20.0, 0.145, 2000, 15}}) {
        view->m_waterTemp.m_alarmLowTemp = c.temperature;
        view->m_tideCorr.m_correction1 = c.tide;
        view->ExchangeSettings(false);
        EXPECT_EQ(ReadSetting("WATempLow"), c.storedTemperature) << c.temperature;
        EXPECT_EQ(ReadSetting("TideCorrection1"), c.storedTide) << c.tide;
    }
}

TEST_F(ViewSettingsTest, DovrelIsOnlyLoadedAndSwitchTimeOnlySaved) {
    // Each stored value differs from the one put in the field later, so the checks can tell a key
    // that was written from one left alone.
    WriteSetting("QVEnetDovrel", 5);
    WriteSetting("SwitchTime", 77);
    WriteSetting("ENZoom", 9);
    auto view = MakeView();
    view->ExchangeSettings(true);
    // The stored 77 is ignored by the load, and the field keeps its initial 0; the save below does
    // write its 3.
    EXPECT_EQ(view->m_nmeaComSet.m_switchTime, 0);
    EXPECT_EQ(Context().m_bkgMap.m_enZoom, 9);
    view->m_nmeaComSet.m_enetDovrel = 1;
    view->m_nmeaComSet.m_switchTime = 3;
    Context().m_bkgMap.m_enZoom = 4;
    view->ExchangeSettings(false);
    EXPECT_EQ(ReadSetting("QVEnetDovrel"), 5);
    EXPECT_EQ(ReadSetting("SwitchTime"), 3);
    // The zoom goes one way as well: 9 was loaded, but the 4 set afterwards is not saved.
    EXPECT_EQ(ReadSetting("ENZoom"), 9);

    // Everything else survives a save and a load.
    view->m_genSet.m_coneAngle = 33;
    view->m_importSettings.m_nmeaImpSounder = 2;
    view->m_nmeaComSet.m_macEnetFV = QStringLiteral("00:11:22");
    view->m_tideCorr.m_correction2Offset = 1.25;
    Context().m_bkgMap.m_bsbPathFile = QStringLiteral("/charts/a.kap");
    view->ExchangeSettings(false);
    // The context is shared by both views, so the path has to be emptied here; otherwise the last
    // check would pass without anything being loaded.
    Context().m_bkgMap.m_bsbPathFile.clear();
    // A second view begins without the values set above, so it can only have them from the
    // profile.
    auto other = MakeView();
    other->ExchangeSettings(true);
    EXPECT_EQ(other->m_genSet.m_coneAngle, 33);
    EXPECT_EQ(other->m_importSettings.m_nmeaImpSounder, 2);
    EXPECT_EQ(other->m_nmeaComSet.m_macEnetFV, QStringLiteral("00:11:22"));
    EXPECT_DOUBLE_EQ(other->m_tideCorr.m_correction2Offset, 1.25);
    EXPECT_EQ(Context().m_bkgMap.m_bsbPathFile, QStringLiteral("/charts/a.kap"));
}

namespace {

//! The profile file's lines by "[section]key", each "key=value" line as it is in the file.
std::map<QString, QString> ProfileValues(const QString& path) {
    QFile file(path);
    std::map<QString, QString> values;
    // A file that cannot be opened, such as one not yet created, counts as having no values.
    if (!file.open(QIODevice::ReadOnly)) return values;
    QString section;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        // Trimming also removes the carriage return left when lines end in CR LF.
        const QString line = QString::fromUtf8(raw).trimmed();
        // The section keeps its brackets, and its name stays as written in the file:
        // "[Version%201.0]" followed by "MaxDepth=29" gives the key "[Version%201.0]MaxDepth" with
        // the value "29".
        if (line.startsWith(QLatin1Char('['))) section = line;
        else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0)
            values[section + line.left(eq)] = line.mid(eq + 1);
    }
    return values;
}

} // namespace

TEST_F(ViewSettingsTest, ACommandWritesOnlyWhatItChangedSoAnotherCopyKeepsItsChanges) {
    const QString path = Profile().FilePath();
    // Each row: how copy B is shown (depth, bottom-type colours, mosaic) and what its command
    // changes; copy A has moved its max depth up meanwhile.
    const struct {
        const char* name;
        int command;
        std::function<void(CKelvorPCView&)> show;
        QStringList changes;
    } rows[] = {
        {"Move min depth up on the depth range", 551,
         [](CKelvorPCView& v) { v.m_genSet.m_minDepth = 5; }, {"MinDepth"}},
        {"Move min depth down on the depth range", 550,
         [](CKelvorPCView& v) { v.m_genSet.m_minDepth = 5; }, {"MinDepth"}},
        {"Move min depth up on the hardness colours", 551,
         [](CKelvorPCView& v) {
             v.m_bottomType.m_displayLayer = 1;
             v.m_bottomType.m_colorRangeMin = 10;
             v.m_bottomType.m_colorRangeMax = 100;
         },
         {"BTMinRangeH"}},
        {"Move min depth down on the mosaic", 550,
         [](CKelvorPCView& v) { v.m_sideScan.m_mosaicShown = 1; }, {"ScanContrast"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row starts without a profile, so nothing written by the row before can count as a
        // change.
        QFile::remove(path);
        // Two services and two contexts on one path act as two running copies of the program that
        // share nothing but the file.
        ScriptedViewServices servicesA(path), servicesB(path);
        ViewContext contextA, contextB;
        for (ViewContext* context : {&contextA, &contextB}) context->m_dataFolder = DataFolder();
        auto copyA = std::make_unique<CKelvorPCView>(servicesA, contextA);
        auto copyB = std::make_unique<CKelvorPCView>(servicesB, contextB);
        copyA->ExchangeSettings(true);
        // Both copies load before either one changes anything. Copy B therefore still holds max
        // depth 30 after A has stored 29, and a command of B that saved all settings would put the
        // 30 back.
        copyB->ExchangeSettings(true);
        // Sets fields in memory only; the profile does not know these values when B's command
        // runs.
        row.show(*copyB);
        // Taken after both loads, since a first load stores the index path and its switches by
        // itself.
        const std::map<QString, QString> started = ProfileValues(path);

        ASSERT_TRUE(RunCommandHandler(*copyA, 554)); // Move max depth up: 30 -> 29
        const std::map<QString, QString> afterA = ProfileValues(path);
        ASSERT_EQ(afterA.at(QStringLiteral("[Version%201.0]MaxDepth")), QStringLiteral("29"));
        // Nothing else: a value the program fills in for a setting never stored stays unstored.
        std::map<QString, QString> writtenByA = afterA;
        writtenByA.erase(QStringLiteral("[Version%201.0]MaxDepth"));
        // With MaxDepth taken out, A's file must equal the one from the start, key for key.
        EXPECT_EQ(writtenByA, started);

        ASSERT_TRUE(RunCommandHandler(*copyB, row.command));
        std::map<QString, QString> afterB = ProfileValues(path);
        for (const QString& key : row.changes) {
            const QString full = QStringLiteral("[Version%201.0]") + key;
            EXPECT_TRUE(afterB.count(full)) << key.toStdString();
            // A key missing from A's file counts as empty, so a setting stored for the first time
            // passes as changed too.
            EXPECT_NE(afterB[full], afterA.count(full) ? afterA.at(full) : QString());
            afterB.erase(full);
        }
        std::map<QString, QString> expected = afterA;
        for (const QString& key : row.changes) expected.erase(QStringLiteral("[Version%201.0]") + key);
        // What is left of B's file must match A's, including MaxDepth at 29, which shows that A's
        // change survived B's command.
        EXPECT_EQ(afterB, expected);
    }
}

namespace {

//! Dialogs that are all cancelled: every settings dialog answers Cancel (the base's answer).
class CancellingDialogs : public ViewDialogs {
public:
    bool AskDataType(int*, int*) override { return false; }
    bool AskTide(CTideCorr&) override { return false; }
    bool ConfirmStartTime(CAbsTime&) override { return false; }
    import::ShpColumnChooser* ColumnChooser() override { return nullptr; }
};

} // namespace

// Every settings dialog cancelled (Cancel, Escape and the close box answer alike) leaves the
// profile's bytes as they were. (Tide Correction has no Cancel: Enter and Escape both keep.)
TEST_F(ViewSettingsTest, EverySettingsDialogCancelledLeavesTheProfileAsItWas) {
    CancellingDialogs dialogs;
    m_services->SetDialogs(&dialogs);
    auto view = MakeView();
    // Has to come before the first snapshot: a first load writes to the profile, and that must not
    // be taken for the work of a cancelled dialog.
    view->ExchangeSettings(true);
    const struct {
        int command;
        const char* name;
    } commands[] = {
        {559, "General"},         {578, "Import Settings"}, {582, "Water Temp"},
        {577, "Auto Save"},       {565, "Bottom type"},     {581, "NMEA/COM/Ethernet"},
        {584, "Background Map"},  {32999, "Brevanta"},      {567, "Flankview"},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        QFile file(Profile().FilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        // Closed before the command runs, because the same QFile is opened again afterwards, and
        // opening one that is still open fails.
        file.close();
        // Stops the test if the command is not handled; otherwise a wrong number would pass, as it
        // would change nothing.
        ASSERT_TRUE(RunCommandHandler(*view, c.command));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
    }
}
