// The Waypoint Manager's rules without a window: coordinate texts and their parsing, the list
// and its sorting, distances, saving, deleting, icons, projecting and closing.
#include "waypoints/project_wpt.h"
#include "waypoints/waypoints.h"

#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/prompts.h"
#include "support/temp_dir.h"

#include <QDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Lies outside the latitude range, so a reference holding it counts as not set. SetUp gives it to
// the references, and tests that want one enabled overwrite it with a real latitude.
constexpr double kNoPosition = 1000.0;

// Runs the manager's handlers directly on a CWaypoints store, with a scripted host in place of the
// window. Tests fill the store, call OnInitDialog, set the public text fields or the selection as
// a user would, then call a handler and check the store, the recorded prompts and the file. List
// rows and store indexes are different numbers: m_listItems[row] gives the index and RowOf(index)
// gives the row.
class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The trailing slash belongs to the folder text, because the store path below is formed by
        // plain concatenation.
        const QString data = m_dir.file(QStringLiteral("data")) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(data));
        platform::SetDataFolder(data);
        // The default prompts are a global pointer into this fixture, so each test's questions
        // land in its own m_host and can be answered in advance.
        platform::Prompts::SetDefault(&m_host.m_prompts);
        m_store.m_storePath = data + QStringLiteral("kvrwptv2.kwp");
        m_store.m_host = &m_host;
        for (CKvrData& ref : m_store.m_distanceRefs) ref.lat = kNoPosition;
    }
    // GoogleTest calls this before the fixture is destroyed, so the global pointer is cleared
    // while m_host still exists.
    void TearDown() override { platform::Prompts::SetDefault(nullptr); }

    // Appends to both parallel lists, so that one index means the same waypoint in m_lines and
    // m_positions. Nothing is written to the file here. Call it before OnInitDialog, which fills
    // the list from the store.
    void Add(const QString& line) {
        m_store.m_lines << line;
        m_store.m_positions.Add(CWaypoints::ParseLine(line));
    }
    //! Ten waypoints W0 .. W9 along a meridian.
    void AddTen() {
        // Latitudes run from 57.00 to 57.09. The one-digit names sort in index order, so in the
        // opening name order row and index agree. After the depth, a line holds the style, the
        // icon set and the icon number.
        for (int i = 0; i < 10; ++i)
            Add(QStringLiteral("W%1, %2, 11.000000, 1.00, 0, 3, 0").arg(i).arg(57.0 + 0.01 * i));
    }
    QStringList Shown() const {
        QStringList texts;
        for (const auto& m : m_host.m_prompts.Messages()) texts << m.text;
        return texts;
    }
    //! The store as it reads back from its file.
    CWaypoints Reloaded() const {
        // A separate store that shares just the path, so checks on it see what was written and not
        // what m_store still holds in memory.
        CWaypoints again;
        again.m_storePath = m_store.m_storePath;
        again.LoadFile();
        return again;
    }
    //! Opens the manager and loads nothing: a new waypoint from the texts.
    void NewFromTexts(const QString& name, const QString& lat, const QString& lon,
                      const QString& depth) {
        // OnInitDialog comes first, then OnNew puts the manager into the new-waypoint state (m_row
        // is -1), and the texts are filled in last, as typing would do. The waypoint is not stored
        // until the test calls OnSave.
        m_store.OnInitDialog(96);
        m_store.OnNew();
        m_store.m_nameText = name;
        m_store.m_latText = lat;
        m_store.m_lonText = lon;
        m_store.m_depthText = depth;
    }

    testsupport::TempDir m_dir;
    // Declared after m_dir because its initializer asks m_dir for a path, and before m_store
    // because the store keeps a pointer to it. Members are built in this order and destroyed in
    // reverse.
    ScriptedManagerHost m_host{m_dir.file(QStringLiteral("profile.ini"))};
    CWaypoints m_store;
};

// The fraction of a degree times 60 gives the minutes: 57.925 has 0.925 * 60 = 55.5. Latitude
// degrees are padded to two digits and longitude degrees to three. Zero takes S and W, so N and E
// need a value above zero. The formatting does no range check, as 123.25 in a latitude text shows.
TEST(ManagerTexts, CoordinatesAsDegreesAndMinutes) {
    struct Case {
        double value;
        const char* lat;
        const char* lon;
        const char* latFine;
    } cases[] = {
        {57.925, "N 57 55.500", "E057 55.500", "N 57 55.5000"},
        {-11.5, "S 11 30.000", "W011 30.000", "S 11 30.0000"},
        {0.0, "S 00 00.000", "W000 00.000", "S 00 00.0000"},
        // Minutes that round up to 60 stay with the lower degree.
        {57.9999999, "N 57 60.000", "E057 60.000", "N 57 60.0000"},
        {123.25, "N 123 15.000", "E123 15.000", "N 123 15.0000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CWaypoints::LatitudeText(c.value), QLatin1String(c.lat)) << c.value;
        EXPECT_EQ(CWaypoints::LongitudeText(c.value), QLatin1String(c.lon)) << c.value;
        EXPECT_EQ(CWaypoints::LatitudeTextFine(c.value), QLatin1String(c.latFine)) << c.value;
    }
    // The whole degrees are 0 here and cannot carry a sign, so the west side has to come from the
    // value itself.
    EXPECT_EQ(CWaypoints::LongitudeTextFine(-0.5), QStringLiteral("W000 30.0000"));
}

// The accepted form is a capital hemisphere letter, at most one space, the degrees, a space and
// the minutes. Degrees and minutes must not be negative, minutes must be below 60, and exactly 90
// or 180 degrees passes with zero minutes alone. A refused text gives one message naming the
// coordinate at fault and leaves the store unchanged.
TEST_F(ManagerTest, SaveReadsTheCoordinateTextsOrRefusesThem) {
    struct Case {
        const char* lat;
        const char* lon;
        bool saved;
        double latValue, lonValue;
        const char* message;
    } cases[] = {
        {"N 57 55.5", "E011 30", true, 57.925, 11.5, nullptr},
        {"N57 55.220", "W011 30", true, 57 + 55.22 / 60, -11.5, nullptr},
        {"S 12 30", "E 011 15.5", true, -12.5, 11 + 15.5 / 60, nullptr},
        {"n 57 55.5", "E011 30", false, 0, 0, "Please check Latitude format"},
        {"N 57", "E011 30", false, 0, 0, "Please check Latitude format"},
        {"N  57 55", "E011 30", false, 0, 0, "Please check Latitude format"},
        {"N5755", "E011 30", false, 0, 0, "Please check Latitude format"},
        {"N 57 55.5", "e011 30", false, 0, 0, "Please check Longitude format"},
        {"N 57 55.5", "", false, 0, 0, "Please check Longitude format"},
        // No place lies beyond a pole or the date line, and a degree has 60 minutes.
        {"N 90 0", "E180 0", true, 90.0, 180.0, nullptr},
        {"N 95 0", "E011 30", false, 0, 0, "Please check Latitude format"},
        {"N 89 75", "E011 30", false, 0, 0, "Please check Latitude format"},
        {"N 89 60", "E011 30", false, 0, 0, "Please check Latitude format"},
        {"N 90 0.5", "E011 30", false, 0, 0, "Please check Latitude format"},
        {"N 57 -5", "E011 30", false, 0, 0, "Please check Latitude format"},
        {"N -57 5", "E011 30", false, 0, 0, "Please check Latitude format"},
        {"N 57 55.5", "E200 0", false, 0, 0, "Please check Longitude format"},
        {"N 57 55.5", "W011 75", false, 0, 0, "Please check Longitude format"},
        {"N 57 55.5", "W011 -5", false, 0, 0, "Please check Longitude format"},
        {"N 57 55.5", "E180 0.5", false, 0, 0, "Please check Longitude format"},
    };
    for (const Case& c : cases) {
        // Both lists are emptied together to keep them parallel, so each case can expect exactly
        // one waypoint or none.
        m_store.m_lines.clear();
        m_store.m_positions.RemoveAll();
        // The prompt log grows across the cases, so the checks compare with the count before this
        // save.
        const std::size_t before = m_host.m_prompts.Messages().size();
        NewFromTexts(QStringLiteral("Spot"), QLatin1String(c.lat), QLatin1String(c.lon),
                     QStringLiteral("2"));
        EXPECT_EQ(m_store.OnSave(), c.saved) << c.lat << " " << c.lon;
        if (c.saved) {
            ASSERT_EQ(m_store.m_positions.GetSize(), 1);
            // The record keeps the parsed value at full precision. 57 + 55.22 / 60 is
            // 57.9203333..., and rounding it to six decimals would already miss this tolerance.
            EXPECT_NEAR(m_store.m_positions[0].lat, c.latValue, 1e-9) << c.lat;
            EXPECT_NEAR(m_store.m_positions[0].lon, c.lonValue, 1e-9) << c.lon;
            EXPECT_EQ(m_store.m_row, 0); // the new waypoint's row is the edited one
            EXPECT_EQ(m_host.m_prompts.Messages().size(), before);
        } else {
            EXPECT_EQ(m_store.m_positions.GetSize(), 0) << c.lat << " " << c.lon;
            ASSERT_EQ(m_host.m_prompts.Messages().size(), before + 1);
            EXPECT_EQ(m_host.m_prompts.Messages().back().text, QLatin1String(c.message));
            EXPECT_EQ(m_store.m_row, -1); // still a new waypoint being entered
        }
    }
}

TEST_F(ManagerTest, SaveInFeetStoresMetresAndBlanksTheNamesCommas) {
    // Zero selects feet and nautical miles, so the depth text "10" is read as feet: 10 * 0.3048 =
    // 3.048 m.
    m_store.m_metricDistance = 0;
    // -1 means that no icon is chosen, and the save has to turn it into icon 0.
    m_store.m_iconSelection = -1;
    m_store.m_iconSet = 3;
    NewFromTexts(QStringLiteral("a,b"), QStringLiteral("N 57 55.5"), QStringLiteral("E011 30"),
                 QStringLiteral("10"));
    ASSERT_TRUE(m_store.OnSave());
    NewFromTexts(QStringLiteral("c, d"), QStringLiteral("N 57 55.5"), QStringLiteral("E011 30"),
                 QStringLiteral("x"));
    // OnNew leaves the texts in place: the refused "x" below and the later name "c  d" both come
    // from the fields filled before it.
    m_store.OnNew();
    // A depth that is no number is named in a message, not stored as 0.
    const std::size_t shown = m_host.m_prompts.Messages().size();
    EXPECT_FALSE(m_store.OnSave());
    ASSERT_EQ(m_host.m_prompts.Messages().size(), shown + 1);
    EXPECT_EQ(m_host.m_prompts.Messages().back().text,
              QStringLiteral("Depth: please enter a number, such as 1.5."));
    m_store.m_depthText = QStringLiteral("0");
    ASSERT_TRUE(m_store.OnSave());

    const CWaypoints file = Reloaded();
    // Two lines, since the refused save in between added none.
    ASSERT_EQ(file.m_lines.size(), 2);
    EXPECT_EQ(file.Name(0), QStringLiteral("a b"));
    // Commas separate the fields of a stored line, so one inside a name would shift all that
    // follow. Each becomes a space, and "c, d" keeps its own space as well, which gives two.
    EXPECT_EQ(file.Name(1), QStringLiteral("c  d"));
    EXPECT_NEAR(file.m_positions[0].depth, 3.05, 1e-9); // 3.048 m, two decimals in the file
    // Rounding to two decimals happens in the written line, while the record in memory keeps the
    // exact conversion.
    EXPECT_NEAR(m_store.m_positions[0].depth, 3.048, 1e-12);
    EXPECT_EQ(m_store.CellText(0, 3), QStringLiteral("10.0"));
    EXPECT_EQ(file.m_positions[1].depth, 0.0);
    // No icon chosen: icon 0 in the line and the record.
    EXPECT_TRUE(file.m_lines[0].endsWith(QStringLiteral(", 0, 3, 0")));
    EXPECT_EQ(m_store.m_positions[0].aux2, 0.0);
}

TEST_F(ManagerTest, EditedWaypointIsReplacedInPlace) {
    AddTen();
    m_store.OnInitDialog(96);
    const int row = m_store.RowOf(4);
    // A double-click loads the row's waypoint into the text fields. The latitude 57.04 shows as
    // 2.400 minutes, from 0.04 * 60.
    m_store.OnItemDoubleClick(row);
    EXPECT_EQ(m_store.m_nameText, QStringLiteral("W4"));
    EXPECT_EQ(m_store.m_latText, QStringLiteral("N 57 02.400"));
    EXPECT_EQ(m_store.m_depthText, QStringLiteral("1.00"));
    // "Moved" sorts before "W0", so a re-sort on saving would take the waypoint from row 4 to row
    // 0, and the row check below would notice.
    m_store.m_nameText = QStringLiteral("Moved");
    // No window reports the typing here, so the test has to raise the change flag itself.
    m_store.OnEditChanged();
    EXPECT_EQ(m_store.m_changed, 1);
    ASSERT_TRUE(m_store.OnSave());
    EXPECT_EQ(m_store.m_changed, 0);
    EXPECT_EQ(m_store.m_positions.GetSize(), 10);
    EXPECT_EQ(m_store.Name(4), QStringLiteral("Moved"));
    EXPECT_EQ(m_store.RowOf(4), row); // no re-sort
    EXPECT_EQ(Reloaded().Name(4), QStringLiteral("Moved"));
}

// The sort key is the icon set first and the icon number second, both compared as numbers. D (set
// 2, icon 60) therefore comes before C (set 3, icon 5), and C comes before A (set 3, icon 12),
// where a text comparison would put 12 before 5.
TEST_F(ManagerTest, IconSortPutsSetAndNumberInOrderAndSetsSurviveAReload) {
    Add(QStringLiteral("A, 57.0, 11.0, 0.00, 0, 3, 12"));
    Add(QStringLiteral("B, 57.0, 11.0, 0.00, 0, 0, 2"));
    Add(QStringLiteral("C, 57.0, 11.0, 0.00, 0, 3, 5"));
    Add(QStringLiteral("D, 57.0, 11.0, 0.00, 0, 2, 60"));
    Add(QStringLiteral("E, 57.0, 11.0, 0.00, 0, 1, 0"));
    m_store.OnInitDialog(96);
    m_store.OnColumnClick(5);
    std::vector<int> order = m_store.m_listItems;
    EXPECT_EQ(order, (std::vector<int>{1, 4, 3, 2, 0}));
    m_store.OnColumnClick(5); // the same column again: descending
    order = m_store.m_listItems;
    EXPECT_EQ(order, (std::vector<int>{0, 2, 3, 4, 1}));

    // A waypoint saved with set 0 is in set 0 after the store reloads.
    m_store.OnIconSetChosen(0);
    // NewFromTexts runs OnInitDialog again, so the set and icon chosen here have to survive a
    // reopening to reach the saved waypoint.
    m_store.m_iconSelection = 1;
    NewFromTexts(QStringLiteral("Classic"), QStringLiteral("N 57 00"), QStringLiteral("E011 00"),
                 QStringLiteral("0"));
    ASSERT_TRUE(m_store.OnSave());
    const CWaypoints file = Reloaded();
    // Index 5 is the new waypoint, appended after the five above. aux1 holds the icon set and aux2
    // the icon number, and set 0 must not be mistaken for a missing value.
    EXPECT_EQ(file.m_positions[5].aux1, 0.0);
    EXPECT_EQ(file.m_positions[5].aux2, 1.0);
}

TEST_F(ManagerTest, NamesSortAsBytesCaseSensitively) {
    Add(QStringLiteral("beta, 57.0, 11.0, 0.00, 0, 3, 0"));
    Add(QStringLiteral("Zulu, 57.0, 11.0, 0.00, 0, 3, 0"));
    Add(QString::fromUtf8("\xc3\x85sa, 57.0, 11.0, 0.00, 0, 3, 0")); // Å, 0xC5
    Add(QStringLiteral("Alpha, 57.0, 11.0, 0.00, 0, 3, 0"));
    m_store.OnInitDialog(96);
    // Capitals come before small letters ("Z" is 0x5A, "b" is 0x62), and the accented name comes
    // last. Comparing the bytes as signed values would make 0xC5 negative and put that name first.
    EXPECT_EQ(m_store.m_listItems, (std::vector<int>{3, 1, 0, 2}));
}

TEST_F(ManagerTest, WithoutReferencesDistancesReadNaAndTheirColumnDoesNotSort) {
    AddTen();
    m_store.OnInitDialog(96);
    EXPECT_FALSE(m_store.m_referenceEnabled[0]);
    EXPECT_FALSE(m_store.m_referenceEnabled[1]);
    // Mode 2 measures from a reference waypoint. It is what remains when neither other reference
    // is set, and with no waypoint chosen either, the distances have no value.
    EXPECT_EQ(m_store.m_distanceMode, 2);
    EXPECT_EQ(m_store.CellText(3, 6), QStringLiteral("NA"));
    EXPECT_EQ(m_store.m_distanceShown, 0);
    m_store.OnColumnClick(1);
    // Sorting by latitude downwards differs from the opening order in both column and direction,
    // so the checks below can tell an ignored click from a reset to the defaults.
    m_store.OnColumnClick(1); // latitude descending
    const std::vector<int> before = m_store.m_listItems;
    m_store.OnColumnClick(6);
    EXPECT_EQ(m_store.m_sortColumn, 1);
    EXPECT_EQ(m_store.m_sortAscending, 0);
    EXPECT_EQ(m_store.m_listItems, before);
    // A disabled radio cannot be chosen.
    m_store.OnDistanceReference(0);
    EXPECT_EQ(m_store.m_distanceMode, 2);
}

TEST_F(ManagerTest, ReferencesChooseTheModeAndDistancesFollowTheReference) {
    Add(QStringLiteral("Far, 60.0, 11.02, 0.00, 0, 3, 0"));
    Add(QStringLiteral("Near, 60.0, 11.0, 0.00, 0, 3, 0"));
    m_store.m_distanceRefs[1].lat = 60.0;
    m_store.m_distanceRefs[1].lon = 11.0;
    m_store.OnInitDialog(96);
    EXPECT_FALSE(m_store.m_referenceEnabled[0]);
    EXPECT_TRUE(m_store.m_referenceEnabled[1]);
    // Reference 0 is disabled, so the mode falls to the next one that is set.
    EXPECT_EQ(m_store.m_distanceMode, 1);
    // cos at the reference's latitude (60 degrees, pi as 3.1416) times 0.02 degrees.
    const double k = 3.1416 / 180 * 6370000;
    // One degree is 3.1416 / 180 * 6370000, about 111178 m. Far lies 0.02 degrees east at latitude
    // 60, where the cosine is about 0.5, so its distance is about 1112 m.
    EXPECT_NEAR(m_store.GetDistance(0), std::cos(60 * 3.1416 / 180) * 0.02 * k, 1e-6);
    EXPECT_EQ(m_store.CellText(1, 6), QStringLiteral("0.0m"));
    m_store.OnColumnClick(6);
    // The name order would be Far, Near, that is {0, 1}; the reversed result comes from the
    // distances.
    EXPECT_EQ(m_store.m_listItems, (std::vector<int>{1, 0}));

    // "Set" takes the one selected waypoint as the reference waypoint.
    m_store.OnSetReference();
    EXPECT_EQ(m_host.m_prompts.Messages().back().text,
              QStringLiteral("Select one waypoint in the list"));
    // The handler takes rows, and the sort has just moved Far to another one, so its index must go
    // through RowOf.
    m_store.OnSelectionChanged({m_store.RowOf(0)});
    m_store.OnSetReference();
    EXPECT_EQ(m_store.m_refWaypointText, QStringLiteral("Wpt: Far"));
    m_store.OnDistanceReference(2);
    EXPECT_EQ(m_store.GetDistance(0), 0.0);

    // With the current position set, the mode starts at 0.
    m_store.m_distanceRefs[0].lat = 59.0;
    m_store.OnInitDialog(96);
    EXPECT_EQ(m_store.m_distanceMode, 0);
    EXPECT_TRUE(m_store.m_referenceEnabled[0]);
}

// A negative distance means unknown. Values below 100 in their unit get one decimal, larger ones
// none. Unit and decimals are chosen before rounding: 999.6 m is still below a kilometre and reads
// "1000m", and 99999 m is 99.999 km and reads "100.0km".
TEST_F(ManagerTest, DistanceTextsInBothUnits) {
    struct Case {
        int metric;
        double metres;
        const char* text;
    } cases[] = {
        {1, -1.0, "NA"},          {1, 42.25, "42.2m"},        {1, 99.94, "99.9m"},
        {1, 100.0, "100m"},       {1, 999.6, "1000m"},        {1, 1234.0, "1.2km"},
        {1, 99999.0, "100.0km"},  {1, 123500.0, "124km"},     {0, 3.048, "10.0ft"},
        {0, 30.48, "100ft"},      {0, 304.0, "997ft"},        {0, 1852.0 * 2.5, "2.5nm"},
        {0, 1852.0 * 150.5, "151nm"},
    };
    for (const Case& c : cases) {
        m_store.m_metricDistance = c.metric;
        EXPECT_EQ(m_store.DistanceTextOf(c.metres), QLatin1String(c.text)) << c.metres;
    }
}

TEST_F(ManagerTest, DeletingSelectedWaypointsKeepsTheOthersInOrder) {
    AddTen();
    m_store.OnInitDialog(96);
    // Three separated waypoints: removing one shifts the indexes of those after it, so a removal
    // that ignored the shift would take the wrong ones.
    m_store.OnSelectionChanged({m_store.RowOf(2), m_store.RowOf(5), m_store.RowOf(7)});
    // The answer is queued before the call because the handler asks its question and uses the
    // reply before it returns.
    m_host.m_prompts.QueueAnswer(platform::IDNO);
    m_store.OnDelete();
    EXPECT_EQ(m_store.m_positions.GetSize(), 10);
    EXPECT_EQ(m_host.m_prompts.Messages().back().text,
              QStringLiteral("Delete the selected waypoints?"));

    // The refused deletion kept the selection, so the same three rows are still selected for this
    // one.
    m_host.m_prompts.QueueAnswer(platform::IDYES);
    m_store.OnDelete();
    const QStringList expected = {QStringLiteral("W0"), QStringLiteral("W1"), QStringLiteral("W3"),
                                  QStringLiteral("W4"), QStringLiteral("W6"), QStringLiteral("W8"),
                                  QStringLiteral("W9")};
    QStringList names;
    for (int i = 0; i < m_store.m_positions.GetSize(); ++i) names << m_store.Name(i);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(m_store.m_lines.size(), m_store.m_positions.GetSize());
    EXPECT_EQ(m_store.m_listItems.size(), 7u);
    EXPECT_TRUE(m_store.SelectedRows().empty());
    // -2 means that no waypoint is loaded in the fields, unlike -1 for a new one and 0 or above
    // for the row being edited.
    EXPECT_EQ(m_store.m_row, -2);
    const CWaypoints file = Reloaded();
    QStringList fileNames;
    for (int i = 0; i < file.m_positions.GetSize(); ++i) fileNames << file.Name(i);
    EXPECT_EQ(fileNames, expected);

    // One selected row asks in the singular; none asks nothing.
    m_store.OnSelectionChanged({0});
    m_host.m_prompts.QueueAnswer(platform::IDNO);
    m_store.OnDelete();
    EXPECT_EQ(m_host.m_prompts.Messages().back().text, QStringLiteral("Delete this waypoint?"));
    m_store.OnSelectionChanged({});
    const std::size_t shown = m_host.m_prompts.Messages().size();
    m_store.OnDelete();
    EXPECT_EQ(m_host.m_prompts.Messages().size(), shown);
}

TEST_F(ManagerTest, SelectingAnotherRowOffersToSaveChangedFields) {
    AddTen();
    m_store.OnInitDialog(96);
    m_store.OnSelectionChanged({1});
    m_store.OnItemDoubleClick(1);
    m_store.m_depthText = QStringLiteral("7.5");
    m_store.OnEditChanged();
    m_host.m_prompts.QueueAnswer(platform::IDYES);
    // Yes stores the edit in the waypoint that was loaded, row 1, before the fields are cleared.
    // Selecting row 3 does not load it; that takes a double-click.
    m_store.OnSelectionChanged({3});
    EXPECT_EQ(m_host.m_prompts.Messages().back().text, QStringLiteral("Save unsaved waypoint data?"));
    EXPECT_EQ(m_host.m_prompts.Messages().back().caption, QStringLiteral("Waypoint changed"));
    EXPECT_DOUBLE_EQ(m_store.m_positions[1].depth, 7.5);
    EXPECT_EQ(m_store.m_row, -2);
    EXPECT_TRUE(m_store.m_nameText.isEmpty());
    EXPECT_EQ(m_store.m_changed, 0);
}

TEST_F(ManagerTest, ApplyIconGivesEverySelectedWaypointTheChosenIcon) {
    AddTen();
    m_store.OnInitDialog(96);
    // The selection is checked before the icon, so with both missing it is the selection message
    // that appears.
    m_store.OnApplyIcon();
    EXPECT_EQ(m_host.m_prompts.Messages().back().text,
              QStringLiteral("You must first select the waypoints to apply the icon to."));
    m_store.OnSelectionChanged({1, 2});
    m_store.OnIconSetChosen(3);
    m_store.OnApplyIcon();
    EXPECT_EQ(m_host.m_prompts.Messages().back().text,
              QStringLiteral("Please select an icon from the icon set."));
    m_store.m_iconSelection = 41;
    m_store.OnApplyIcon();
    // Rows 1 and 2 are also indexes 1 and 2 in this name order; index 3 shows that an unselected
    // neighbour keeps its icon.
    EXPECT_EQ(m_store.m_positions[1].aux2, 41.0);
    EXPECT_EQ(m_store.m_positions[2].aux2, 41.0);
    EXPECT_EQ(m_store.m_positions[3].aux2, 0.0);
    EXPECT_EQ(m_store.CellText(2, 5), QStringLiteral("41"));
    EXPECT_TRUE(Reloaded().m_lines[1].endsWith(QStringLiteral(", 0, 3, 41")));
}

TEST_F(ManagerTest, OpeningOnAPickedWaypointLoadsIt) {
    AddTen();
    m_store.m_pickedIndex = 6;
    // A one-time request, cleared by OnInitDialog so that the next opening is an ordinary one. The
    // picked waypoint is loaded, selected and made the distance reference, hence its own distance
    // of 0.0m.
    m_store.m_openOnPicked = 1;
    m_store.OnInitDialog(96);
    EXPECT_EQ(m_store.m_openOnPicked, 0);
    EXPECT_EQ(m_store.m_distanceMode, 2);
    EXPECT_EQ(m_store.m_refWaypointText, QStringLiteral("Wpt: W6"));
    EXPECT_EQ(m_store.m_row, m_store.RowOf(6));
    EXPECT_EQ(m_store.m_nameText, QStringLiteral("W6"));
    EXPECT_EQ(m_store.SelectedRows(), (std::vector<int>{m_store.RowOf(6)}));
    EXPECT_EQ(m_store.CellText(6, 6), QStringLiteral("0.0m"));
}

TEST_F(ManagerTest, CloseAsksAboutChangesAndWritesTheIconChoiceEscapeWritesNothing) {
    AddTen();
    const QString section = QString::fromLatin1(platform::kProgramSection);
    m_store.OnInitDialog(96);
    m_store.m_style = 2;
    m_store.OnIconSetChosen(3);
    m_store.m_iconSelection = 9;
    m_store.OnCancel();
    EXPECT_EQ(m_store.m_endDialog, platform::IDCANCEL);
    // The default of -7 comes back when the key is absent, which shows that Escape stored nothing,
    // although the style had been changed.
    EXPECT_EQ(m_host.m_profile.GetProfileInt(section, QStringLiteral("WptStyle"), -7), -7);

    m_store.OnInitDialog(96);
    m_store.OnItemDoubleClick(0);
    m_store.m_nameText = QStringLiteral("Renamed");
    m_store.OnEditChanged();
    m_store.m_iconSelection = 9;
    // No drops the new name but does not stop the closing: the dialog still ends with OK and the
    // icon choices are still written.
    m_host.m_prompts.QueueAnswer(platform::IDNO);
    m_store.OnClose();
    EXPECT_EQ(m_host.m_prompts.Messages().back().text, QStringLiteral("Save unsaved waypoint data?"));
    EXPECT_EQ(m_store.Name(m_store.m_listItems[0]), QStringLiteral("W0"));
    EXPECT_EQ(m_store.m_endDialog, platform::IDOK);
    EXPECT_EQ(m_host.m_profile.GetProfileInt(section, QStringLiteral("WptStyle"), -7), 0);
    EXPECT_EQ(m_host.m_profile.GetProfileInt(section, QStringLiteral("WptIconSet"), -7), 3);
    EXPECT_EQ(m_host.m_profile.GetProfileInt(section, QStringLiteral("WptIconSelection"), -7), 9);
}

TEST_F(ManagerTest, DeleteQuestionsDefaultToKeepingTheWaypoints) {
    AddTen();
    m_store.OnInitDialog(96);
    // One row and several rows bring up different questions, so both are tried. The rows are
    // worked out before the loop starts and stay valid because no pass deletes anything.
    for (const std::vector<int>& rows : {std::vector<int>{m_store.RowOf(2)},
                                         std::vector<int>{m_store.RowOf(2), m_store.RowOf(5)}}) {
        m_store.OnSelectionChanged(rows);
        // Enter answers the question.
        m_host.m_prompts.SetWhileShown([this](const platform::ScriptedPrompts::Shown& shown) {
            m_host.m_prompts.QueueAnswer(platform::DefaultAnswer(shown.type));
        });
        m_store.OnDelete();
        m_host.m_prompts.SetWhileShown(nullptr);
        EXPECT_EQ(platform::DefaultAnswer(m_host.m_prompts.Messages().back().type),
                  platform::IDNO);
        EXPECT_EQ(m_store.m_positions.GetSize(), 10);
    }
}

TEST_F(ManagerTest, OkWritesOnlyTheStyleSettingsChangedSoTwoCopiesKeepEachOthers) {
    const QString section = QString::fromLatin1(platform::kProgramSection);
    const QString ini = m_dir.file(QStringLiteral("shared.ini"));
    {
        platform::Profile start(ini);
        start.WriteProfileInt(section, QStringLiteral("WptStyle"), 1);
        start.WriteProfileInt(section, QStringLiteral("WptIconSelection"), 4);
        start.WriteProfileInt(section, QStringLiteral("WptIconSet"), 5);
    }
    // Two running copies over one profile file, each with its store and manager.
    ScriptedManagerHost hostA(ini), hostB(ini);
    CWaypoints a, b;
    // Each copy reads the shared profile into its own memory before either closes, so both start
    // with style 1 and icon 4.
    for (auto [store, host] : {std::pair{&a, &hostA}, std::pair{&b, &hostB}}) {
        platform::Prompts::SetDefault(&host->m_prompts);
        store->Initialize(host->m_profile);
        store->m_host = host;
        store->OnInitDialog(96);
    }
    // The loop left the global pointer on hostB, which is destroyed at the end of this test.
    platform::Prompts::SetDefault(&m_host.m_prompts);
    // B chooses style 2 and closes with OK; then A picks icon 9 and closes with OK.
    b.m_style = 2;
    b.OnClose();
    a.m_iconSelection = 9;
    // A still holds the style 1 it read at the start. Writing all its settings would put that over
    // B's 2, so a setting may be written only if this copy changed it.
    a.OnClose();

    platform::Profile after(ini);
    EXPECT_EQ(after.GetProfileInt(section, QStringLiteral("WptStyle"), -7), 2);
    EXPECT_EQ(after.GetProfileInt(section, QStringLiteral("WptIconSelection"), -7), 9);
    // The icon set, never read at start, stays as stored while neither chose another.
    EXPECT_EQ(after.GetProfileInt(section, QStringLiteral("WptIconSet"), -7), 5);
    a.OnIconSetChosen(1);
    a.OnClose();
    EXPECT_EQ(platform::Profile(ini).GetProfileInt(section, QStringLiteral("WptIconSet"), -7), 1);
}

TEST_F(ManagerTest, MapHereNeedsOneRowAndEndsTheDialog) {
    AddTen();
    m_store.OnInitDialog(96);
    // With no row selected the request is ignored and the dialog stays open.
    m_store.OnMapHere();
    EXPECT_EQ(m_store.m_gotoRequest, 0);
    EXPECT_EQ(m_store.m_endDialog, 0);
    m_store.OnSelectionChanged({m_store.RowOf(3)});
    m_store.OnMapHere();
    EXPECT_EQ(m_store.m_gotoRequest, 1);
    EXPECT_EQ(m_store.m_gotoKeepIndex, 0);
    EXPECT_EQ(m_store.m_gotoName, QStringLiteral("W3"));
    EXPECT_DOUBLE_EQ(m_store.m_gotoPos.lat, 57.03);
    EXPECT_EQ(m_store.m_endDialog, platform::IDOK);
}

// The positions are not a plain scaling: 144 dpi gives a smaller x than 139. Densities of 50 and
// 200 get the same position as 96.
TEST(ManagerPalette, PositionFollowsTheScreensDotsPerInch) {
    struct Case {
        int dpi, x, y;
    } cases[] = {{96, 456, 70},  {72, 372, 57},  {120, 621, 95}, {66, 341, 52},
                 {139, 719, 110}, {144, 716, 137}, {169, 834, 155}, {200, 456, 70},
                 {50, 456, 70}};
    for (const Case& c : cases) {
        const IntPoint p = CWaypoints::PalettePosition(c.dpi);
        EXPECT_EQ(p.x, c.x) << c.dpi;
        EXPECT_EQ(p.y, c.y) << c.dpi;
    }
}

// ---- Project waypoint ----

TEST(ProjectWaypoint, OffsetsOnTheSphere) {
    CKvrData from;
    from.lat = 0.0;
    from.lon = 10.0;
    // The offsets are metres, north first and then east. 1000 m divided by about 111178 m per
    // degree is 0.0089946 degrees, and a zero east offset leaves the longitude exactly equal.
    const CKvrData north = projectwpt::Project(from, 1000, 0);
    EXPECT_NEAR(north.lat - from.lat, 0.0089946, 1e-7);
    EXPECT_EQ(north.lon, from.lon);
    const double equator = projectwpt::Project(from, 0, 1000).lon - from.lon;
    from.lat = 60.0;
    const double sixty = projectwpt::Project(from, 0, 1000).lon - from.lon;
    // Meridians draw together towards the poles, so an east offset is divided by the cosine of the
    // latitude. The expected value uses the same 3.1416 as the projection; the standard pi would
    // miss this tolerance.
    EXPECT_NEAR(sixty / equator, 1.0 / std::cos(60 * 3.1416 / 180), 1e-12);
    EXPECT_NEAR(sixty / equator, 2.0, 1e-4);
    EXPECT_EQ(CProjectWpt::Caption(QStringLiteral("Reef")), QStringLiteral("Project waypoint: Reef"));
}

TEST_F(ManagerTest, ProjectFillsTheFieldsAsANewWaypoint) {
    Add(QStringLiteral("Reef, 57.500000, 11.000000, 4.00, 1, 3, 7"));
    Add(QStringLiteral("Bay, 57.600000, 11.000000, 2.00, 0, 3, 0"));
    m_store.m_metricDistance = 0;
    m_store.OnInitDialog(96);
    m_store.ProjectWaypoint();
    EXPECT_EQ(m_host.m_prompts.Messages().back().text,
              QStringLiteral("Select one waypoint to project!"));

    const int row = m_store.RowOf(0);
    m_store.OnSelectionChanged({row});
    // Cancel changes nothing.
    QString captionSeen;
    // Takes the place of the dialog: the callback may set the offsets, and its result means OK
    // when true and Cancel when false. The 5000 m set here must be dropped.
    m_store.m_projectDialog = [&](CProjectWpt& d) {
        captionSeen = d.m_caption;
        d.m_north = 5000;
        return false;
    };
    m_store.ProjectWaypoint();
    EXPECT_EQ(captionSeen, QStringLiteral("Project waypoint: Reef"));
    EXPECT_EQ(m_store.m_row, -2);
    EXPECT_TRUE(m_store.m_nameText.isEmpty());
    EXPECT_EQ(m_store.SelectedRows(), (std::vector<int>{row}));

    m_store.m_projectDialog = [](CProjectWpt& d) {
        d.m_north = 1000;
        d.m_east = -200;
        return true;
    };
    m_store.ProjectWaypoint();
    EXPECT_EQ(m_store.m_nameText, QStringLiteral("Reef_Pr"));
    // 20011992 is 3.1416 * 6370000, the metres in 180 degrees. The result is 57.5089946, and
    // 0.5089946 * 60 gives the 30.5397 minutes expected below.
    const double lat = 57.5 + 1000 * 180.0 / 20011992.0;
    EXPECT_EQ(m_store.m_latText, CWaypoints::LatitudeTextFine(lat));
    EXPECT_EQ(m_store.m_latText, QStringLiteral("N 57 30.5397"));
    // 200 m west at this latitude is about 0.2 minutes, which carries the longitude from E011 back
    // into degree 10.
    EXPECT_TRUE(m_store.m_lonText.startsWith(QStringLiteral("E010 59.")));
    EXPECT_EQ(m_store.m_depthText, QStringLiteral("13.12")); // 4 m in feet
    EXPECT_EQ(m_store.m_style, 1);
    EXPECT_EQ(m_store.m_row, -1);
    // The projected waypoint exists in the fields alone until it is saved, so it counts as an
    // unsaved change from the start.
    EXPECT_EQ(m_store.m_changed, 1);
    EXPECT_TRUE(m_store.SelectedRows().empty());

    // Saved, the four-decimal minutes come back within their rounding.
    ASSERT_TRUE(m_store.OnSave());
    ASSERT_EQ(m_store.m_positions.GetSize(), 3);
    // Half of the last decimal, 0.00005 minutes, divided by 60 to get degrees.
    EXPECT_NEAR(m_store.m_positions[2].lat, lat, 0.00005 / 60);
    // The depth returns through its text as well: 13.12 ft is 3.99898 m, about 0.001 m short of 4.
    EXPECT_NEAR(m_store.m_positions[2].depth, 4.0, 0.003);
}

TEST_F(ManagerTest, ProjectWithCtrlOnTheCodeWordShowsItsNumber) {
    Add(QStringLiteral("driftwood, 57.5, 11.0, 0.00, 0, 3, 0"));
    m_store.OnInitDialog(96);
    m_store.OnSelectionChanged({0});
    int runs = 0;
    m_store.m_projectDialog = [&](CProjectWpt&) {
        ++runs;
        return false;
    };
    // 0x11 is the Windows virtual-key code for Ctrl. With it held, this waypoint's name brings up
    // a message and the dialog callback does not run; once it is released, the same waypoint
    // projects as usual.
    m_host.m_keysDown.insert(0x11);
    m_store.ProjectWaypoint();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(m_host.m_prompts.Messages().back().text, QStringLiteral("40417"));
    m_host.m_keysDown.clear();
    m_store.ProjectWaypoint();
    EXPECT_EQ(runs, 1);
}

} // namespace

TEST_F(ManagerTest, SavingAfterChangingOnlyTheDepthKeepsThePositionExactly) {
    // The fields show minutes to three decimals: a position between them, saved with only its
    // depth (or nothing) changed, stays where it was, not up to 0.93 m away; the depth left as
    // shown ("1.00") keeps its own value.
    for (const bool depthToo : {false, true}) {
        SCOPED_TRACE(depthToo);
        AddTen();
        m_store.OnInitDialog(96);
        CKvrData p = m_store.m_positions[4];
        p.lat = 57.0400083333; // 2.400499' past 57 degrees
        p.lon = -11.5000083;
        p.depth = 1.0049;
        // Replaces the record alone, with digits that the texts cannot show. The longitude's
        // 30.000498 minutes and the depth 1.0049 appear as 30.000 and 1.00, so reading the texts
        // back would lose them.
        m_store.m_positions.SetAt(4, p);
        const int row = m_store.RowOf(4);
        m_store.OnItemDoubleClick(row);
        EXPECT_EQ(m_store.m_depthText, QStringLiteral("1.00"));
        // A decimal comma is accepted in the depth and read as 2.5.
        if (depthToo) m_store.m_depthText = QStringLiteral("2,5");
        m_store.OnEditChanged();
        ASSERT_TRUE(m_store.OnSave());
        // Compared for exact equality, because an untouched coordinate must keep its stored value
        // and not pass through its text.
        EXPECT_EQ(m_store.m_positions[4].lat, p.lat);
        EXPECT_EQ(m_store.m_positions[4].lon, p.lon);
        EXPECT_EQ(m_store.m_positions[4].depth, depthToo ? 2.5 : p.depth);
        // An edited coordinate is read as typed.
        m_store.OnItemDoubleClick(row);
        m_store.m_latText = QStringLiteral("N 57 02.500");
        // This save works without a call to OnEditChanged: the changed text itself is enough for
        // the new latitude to be read.
        ASSERT_TRUE(m_store.OnSave());
        EXPECT_DOUBLE_EQ(m_store.m_positions[4].lat, 57 + 2.5 / 60);
        // Empties both lists so that the second pass starts again with ten waypoints and index 4
        // is W4 once more.
        m_store.m_lines.clear();
        m_store.m_positions.RemoveAll();
    }
}
