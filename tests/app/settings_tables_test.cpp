// Every settings object's table: defaults, save and load agree row by row, and stored values out
// of their range load as the kind says and are reported by the range check.
#include "app/auto_save.h"
#include "app/btype.h"
#include "app/gen_set.h"
#include "app/import_settings.h"
#include "platform/profile.h"
#include "platform/settings_table.h"
#include "sonar/side_scan.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

using platform::kProgramSection;

namespace {

//! Compares two objects on every row of a table.
template <class T>
void ExpectEqualRows(const settings::Table<T>& table, const T& a, const T& b) {
    // The rows drive the comparison, so a row added to a table is covered without a change here.
    // The trace names the key of a row that differs.
    for (const settings::Row<T>& row : table.Rows()) {
        SCOPED_TRACE(row.key);
        // row.member is a variant of pointers to int, double or QString members, and the one it
        // holds picks the comparison.
        if (auto m = std::get_if<int T::*>(&row.member)) {
            EXPECT_EQ(a.*(*m), b.*(*m));
        } else if (auto d = std::get_if<double T::*>(&row.member)) {
            // A double is stored as a whole number and divided again on load, so it is compared
            // within gtest's tolerance of a few units in the last place, not bit for bit.
            EXPECT_DOUBLE_EQ(a.*(*d), b.*(*d));
        } else {
            EXPECT_EQ(a.*std::get<QString T::*>(row.member), b.*std::get<QString T::*>(row.member));
        }
    }
}

//! Gives every row a value other than its default that its kind stores exactly.
template <class T>
void SetOtherValues(const settings::Table<T>& table, T& object) {
    // Counts rows from 1 and shifts the numbers that have no range, so two integer rows with the
    // same default still differ: a default of 0 gives 7 in row 1 and 14 in row 2.
    int n = 0;
    for (const settings::Row<T>& row : table.Rows()) {
        ++n;
        switch (row.kind) {
        case settings::Kind::integer:
            // Taking the largest allowed value also makes the later range check prove that the
            // bound itself is accepted. std::get throws std::bad_variant_access if a row's kind
            // and its member's type disagree.
            object.*std::get<int T::*>(row.member) =
                row.range ? static_cast<int>(row.range->max) : row.defaultValue + 7 * n;
            break;
        case settings::Kind::flag:
            object.*std::get<int T::*>(row.member) = row.defaultValue == 1 ? 0 : 1;
            break;
        case settings::Kind::text:
            // The key makes each text distinct within its table, and the letter ő has no place in
            // Windows-1252, so text narrowed to that code page would not come back equal.
            object.*std::get<QString T::*>(row.member) =
                QStringLiteral("/data/Balaton_ő/") + QString::fromLatin1(row.key);
            break;
        case settings::Kind::thousandths:
        case settings::Kind::hundredths:
            // A range is in the member's own units but a default is in stored units, so only the
            // default is divided. With a default of 1000 hundredths, row 3 gets 1003 / 100 =
            // 10.03, a whole number of stored steps that survives the save.
            object.*std::get<double T::*>(row.member) =
                row.range ? row.range->min : (row.defaultValue + n) / double(row.Scale());
            break;
        }
    }
}

//! Defaults equal a load from an empty profile; other values survive save and load.
template <class T>
void ExpectRoundTrip(const settings::Table<T>& table, const QString& dir) {
    platform::Profile empty(dir + QStringLiteral("/empty.ini"));
    auto defaults = std::make_unique<T>();
    table.SetDefaults(*defaults);
    auto loaded = std::make_unique<T>();
    // Filled with other values first, so that a row Load skipped would keep one of them and differ
    // from the defaults.
    SetOtherValues(table, *loaded);
    table.Load(*loaded, empty);
    ExpectEqualRows(table, *defaults, *loaded);
    EXPECT_TRUE(table.OutOfRange(*defaults).isEmpty());

    platform::Profile profile(dir + QStringLiteral("/profile.ini"));
    auto saved = std::make_unique<T>();
    SetOtherValues(table, *saved);
    table.Save(*saved, profile);
    auto back = std::make_unique<T>();
    table.Load(*back, profile);
    ExpectEqualRows(table, *saved, *back);
    EXPECT_TRUE(table.OutOfRange(*back).isEmpty());
}

class SettingsTables : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on without its
    // folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Dir() const { return m_dir.path(); }
    testsupport::TempDir m_dir;
};

} // namespace

TEST_F(SettingsTables, EachTableRoundTripsItsDefaultsAndValues) {
    {
        SCOPED_TRACE("CGenSet");
        // ExpectRoundTrip uses the same two file names each time, so each table gets a folder of
        // its own; otherwise one table could read what another saved.
        ExpectRoundTrip(CGenSet::Table(), Dir() + "/g");
    }
    {
        SCOPED_TRACE("CBType");
        ExpectRoundTrip(CBType::Table(), Dir() + "/b");
    }
    {
        SCOPED_TRACE("CAutoSave");
        ExpectRoundTrip(CAutoSave::Table(), Dir() + "/a");
    }
    {
        SCOPED_TRACE("CImportSettings");
        ExpectRoundTrip(CImportSettings::Table(), Dir() + "/i");
    }
    {
        SCOPED_TRACE("CSideScan");
        ExpectRoundTrip(CSideScan::SettingsTable(), Dir() + "/s");
    }
    // Keys stay unique within a table.
    for (const auto& row : CGenSet::Table().Rows())
        EXPECT_EQ(&CGenSet::Table()[row.key], &row) << row.key;
}

TEST_F(SettingsTables, StoredValuesOutOfRangeLoadAsTheirKindSays) {
    // One profile serves all three objects below, and each Load picks out the keys of its own
    // table.
    platform::Profile p(Dir() + QStringLiteral("/profile.ini"));
    // integer: kept as stored, reported by the range check the dialog makes.
    p.WriteProfileInt(kProgramSection, "LoobW", 500);
    p.WriteProfileInt(kProgramSection, "RelPosZ", -1);
    CGenSet gen;
    CGenSet::Table().Load(gen, p);
    EXPECT_EQ(gen.m_coneAngle, 500);
    EXPECT_EQ(gen.m_relPosZ, -1);
    // The list must hold exactly these two keys: rows with nothing stored load their defaults,
    // which pass the range check.
    EXPECT_EQ(CGenSet::Table().OutOfRange(gen), QStringList({"LoobW", "RelPosZ"}));

    // flag: anything but exactly 1 is off.
    p.WriteProfileInt(kProgramSection, "BT2DLayering", 2);
    p.WriteProfileInt(kProgramSection, "BTHideBelowMin", -1);
    // thousandths: divided as stored, range checked on the number.
    p.WriteProfileInt(kProgramSection, "BT2DAlpha", 5000);
    p.WriteProfileInt(kProgramSection, "BTGlobalGainQV", 5);
    p.WriteProfileInt(kProgramSection, "BTMaxRangeH", 100001);
    CBType bt;
    CBType::Table().Load(bt, p);
    EXPECT_EQ(bt.m_bt2DLayering, 0);
    EXPECT_EQ(bt.m_btHideBelowMin, 0);
    EXPECT_DOUBLE_EQ(bt.m_bt2DAlpha, 5.0);
    EXPECT_DOUBLE_EQ(bt.m_btGlobalGain, 0.005);
    // The flags are not listed because both already became 0 on load. The stored 5000 and 5 load
    // as 5000 / 1000 = 5.0 and 5 / 1000 = 0.005, neither pulled into range, and both are reported.
    EXPECT_EQ(CBType::Table().OutOfRange(bt),
              QStringList({"BTMaxRangeH", "BT2DAlpha", "BTGlobalGainQV"}));

    // text: whatever is stored, even empty where the default is not.
    p.WriteProfileString(kProgramSection, "ASFilename", QString());
    CAutoSave autoSave;
    CAutoSave::Table().Load(autoSave, p);
    // A stored empty string has to be told apart from an absent key, which would load the default.
    EXPECT_EQ(autoSave.m_asFilename, QString());
}

TEST(SettingsTable, HundredthsRoundOrTruncateAsTheRowSays) {
    struct Values {
        double tide = 0;
        double temperature = 0;
    };
    // Defaults are given in stored hundredths, so 1000 means 10.0, while the range is in the
    // member's own units. Temp has no range.
    const settings::Table<Values> table{
        settings::Hundredths("Tide", &Values::tide, 0, settings::Rounding::halfAwayFromZero,
                             settings::Range{-10, 10}),
        settings::Hundredths("Temp", &Values::temperature, 1000, settings::Rounding::truncate),
    };
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::Profile p(dir.file(QStringLiteral("profile.ini")));
    Values v;
    table.SetDefaults(v);
    EXPECT_DOUBLE_EQ(v.temperature, 10.0);
    struct Case {
        double tide, temperature;
        int storedTide, storedTemperature;
    };
    // The tides -0.125 and 0.125 are exact in binary, so they scale to true halves, -12.5 and
    // 12.5, and round away from zero to -13 and 13. Truncation goes toward zero: 1055.7 becomes
    // 1055, and -1.9 becomes -1 where rounding down would give -2.
    for (const Case& c : {Case{-0.125, 10.557, -13, 1055}, Case{0.125, 10.5, 13, 1050},
                          Case{0.996, -0.019, 100, -1}}) {
        v = {c.tide, c.temperature};
        table.Save(v, p);
        EXPECT_EQ(p.GetProfileInt(kProgramSection, "Tide", 0), c.storedTide) << c.tide;
        EXPECT_EQ(p.GetProfileInt(kProgramSection, "Temp", 0), c.storedTemperature)
            << c.temperature;
    }
    p.WriteProfileInt(kProgramSection, "Tide", 1050); // 10.5 m: out of range, kept
    // Temp still holds -1 from the last case and loads as -0.01; without a range it cannot appear
    // in the list below.
    table.Load(v, p);
    EXPECT_DOUBLE_EQ(v.tide, 10.5);
    EXPECT_EQ(table.OutOfRange(v), QStringList({"Tide"}));
}
