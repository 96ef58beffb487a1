#include "waypoints/waypoints.h"

#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/numbers.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "support/byte_helpers.h"
#include "support/comma_locale.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "support/positions.h"
#include "support/second_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

using testsupport::Bytes;
using testsupport::FileBytes;
using testsupport::WriteBytes;

using testsupport::At;

namespace {

// One metre in degrees of latitude on the store's local plane.
constexpr double kDegPerMetre = 180.0 / (3.1416 * 6370000.0);

Bytes StoreOf(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

//! A store file of the given waypoint lines (raw bytes), with its header and "End".
std::string StoreFile(const std::string& lines) {
    return "Kvr wp data version 2\r\n" + lines + "End\r\n";
}

class WaypointStore : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_data = m_dir.file("data") + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(m_data));
        platform::SetDataFolder(m_data);
        platform::Profile::SetDefaultPath(m_dir.file("profile.ini"));
        platform::Prompts::SetDefault(&m_prompts);
        platform::Clock::SetSystem(&m_clock);
        const char* tz = std::getenv("TZ");
        m_oldTz = tz ? tz : "";
        m_hadTz = tz != nullptr;
        setenv("TZ", "CET-1", 1); // one hour east of UTC, no summer time
        tzset();
    }

    void TearDown() override {
        if (m_hadTz)
            setenv("TZ", m_oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        platform::Clock::SetSystem(nullptr);
        platform::Prompts::SetDefault(nullptr);
        platform::Profile::SetDefaultPath(QString());
        platform::SetDataFolder(QString());
    }

    QString StorePath() const { return m_data + "kvrwptv2.kwp"; }

    //! A store loaded from the given file bytes.
    void LoadFrom(const std::string& bytes) {
        WriteBytes(StorePath(), StoreOf(bytes));
        m_store.Initialize();
    }

    testsupport::TempDir m_dir;
    QString m_data;
    platform::ScriptedPrompts m_prompts;
    platform::ManualClock m_clock;
    std::string m_oldTz;
    bool m_hadTz = false;
    CWaypoints m_store;
};

} // namespace

TEST_F(WaypointStore, AnEmptyDataFolderGetsTheTwoDemoWaypoints) {
    m_store.Initialize();

    EXPECT_EQ(FileBytes(StorePath()),
              StoreOf(StoreFile("DemoWpt1, 57.920333, 11.162333, 0.0, 0, 3, 0\r\n"
                                "DemoWpt2, 57.825363, 11.624220, 0.0, 0, 3, 0\r\n")));
    ASSERT_EQ(m_store.m_positions.GetSize(), 2);
    const CKvrData& first = m_store.m_positions[0];
    EXPECT_EQ(first.lat, 57.920333);
    EXPECT_EQ(first.lon, 11.162333);
    EXPECT_EQ(first.quality, 8);
    EXPECT_EQ(first.aux1, 3.0);
    EXPECT_EQ(m_store.Name(1), "DemoWpt2");
    EXPECT_TRUE(m_prompts.Messages().empty());
}

TEST_F(WaypointStore, InitializeReadsStyleAndIconButNotTheIconSet) {
    platform::Profile& profile = platform::Profile::App();
    profile.WriteProfileInt(platform::kProgramSection, "WptStyle", 2);
    profile.WriteProfileInt(platform::kProgramSection, "WptIconSelection", 7);
    profile.WriteProfileInt(platform::kProgramSection, "WptIconSet", 1);
    m_store.m_iconSet = 5;

    m_store.Initialize();

    EXPECT_EQ(m_store.m_style, 2);
    EXPECT_EQ(m_store.m_iconSelection, 7);
    EXPECT_EQ(m_store.m_iconSet, 3);
    EXPECT_EQ(m_store.m_storePath, StorePath());
}

TEST_F(WaypointStore, SavesAndReloadsByteForByte) {
    const std::string tail = ", 57.300000, 11.400000, 1.25, 1, 5, 12";
    const std::string file = StoreFile("Endeavour, 57.100000, 11.200000, 3.50, 0, 3, 4\r\n"
                                       "Caf\xE9, 57.200000, 11.300000, 0.00, 2, 0, 9\r\n" +
                                       std::string(300 - tail.size(), 'L') + tail + "\r\n" +
                                       "Last, 1.0, 2.0, 0.0, 0, 3, 1\r\n");
    LoadFrom(file);
    ASSERT_EQ(m_store.m_lines.size(), 4);
    EXPECT_EQ(m_store.m_lines[2].size(), 300);
    EXPECT_EQ(m_store.Name(1), QStringLiteral("Caf") + QChar(0xE9));

    ASSERT_TRUE(m_store.SaveFile());
    EXPECT_EQ(FileBytes(StorePath()), StoreOf(file));
    CWaypoints reloaded;
    reloaded.Initialize();
    EXPECT_EQ(reloaded.m_lines, m_store.m_lines);
}

TEST_F(WaypointStore, LinesParseIntoRecords) {
    struct Case {
        std::string line;
        int style;
        double set;
        double icon;
        int nameLength;
        double lat, lon, depth;
    };
    const Case cases[] = {
        {"A, 57.5, 11.25, 2.5, 1, 5, 12", 1, 5, 12, 1, 57.5, 11.25, 2.5},
        {"Bb, 57.5, 11.25, 2.5, 1, 9, 12", 1, 3, 12, 2, 57.5, 11.25, 2.5},
        {"C, 57.5, 11.25, 2.5, 1.9, 0, 4", 1, 0, 4, 1, 57.5, 11.25, 2.5},
        {"D, 57.5, 11.25, 2.5, 0, x, 4", 0, 3, 4, 1, 57.5, 11.25, 2.5},
        {"Short, 57.5, 11.25", 0, 3, 0, 5, 57.5, 11.25, 0},
        {"NoComma", 0, 3, 0, 7, 0, 0, 0},
    };
    std::string lines;
    for (const Case& c : cases) lines += c.line + "\r\n";
    const std::string file = StoreFile(lines);
    LoadFrom(file);

    ASSERT_EQ(m_store.m_positions.GetSize(), static_cast<int>(std::size(cases)));
    for (int i = 0; i < m_store.m_positions.GetSize(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.line);
        const CKvrData& p = m_store.m_positions[static_cast<std::size_t>(i)];
        EXPECT_EQ(p.attr, c.style);
        EXPECT_EQ(p.aux1, c.set);
        EXPECT_EQ(p.aux2, c.icon);
        EXPECT_EQ(p.quality, c.nameLength);
        EXPECT_EQ(p.lat, c.lat);
        EXPECT_EQ(p.lon, c.lon);
        EXPECT_EQ(p.depth, c.depth);
    }
    // Loading alone does not touch the file, and a save writes every line back unchanged.
    ASSERT_TRUE(m_store.SaveFile());
    EXPECT_EQ(FileBytes(StorePath()), StoreOf(file));
}

TEST_F(WaypointStore, LinesEndingInLfAloneOrMixedAreReadWhole) {
    // As a Linux editor or a copy tool leaves the store: every waypoint read, nothing named,
    // and the next save writes them all back in CR LF.
    const std::string a = "WptA, 57.100000, 11.100000, 0.00, 0, 3, 1";
    const std::string b = "WptB, 57.200000, 11.200000, 0.00, 0, 3, 2";
    const std::string c = "WptC, 57.300000, 11.300000, 0.00, 0, 3, 3";
    const std::string d = "WptD, 57.400000, 11.400000, 0.00, 0, 3, 4";
    const std::string crlf = StoreFile(a + "\r\n" + b + "\r\n" + c + "\r\n" + d + "\r\n");
    for (const std::string& bytes :
         {"Kvr wp data version 2\n" + a + "\n" + b + "\n" + c + "\n" + d + "\nEnd\n",
          "Kvr wp data version 2\r\n" + a + "\n" + b + "\r\n" + c + "\n" + d + "\r\nEnd\n",
          "Kvr wp data version 2\n" + a + "\r\n" + b + "\n" + c + "\r\n" + d + "\nEnd\r\n"}) {
        SCOPED_TRACE(bytes);
        LoadFrom(bytes);
        EXPECT_EQ(m_store.m_lines, (QStringList{QString::fromStdString(a), QString::fromStdString(b),
                                                QString::fromStdString(c),
                                                QString::fromStdString(d)}));
        EXPECT_TRUE(m_store.m_storeNotWhole.isEmpty());
        EXPECT_TRUE(m_prompts.Messages().empty());
        EXPECT_TRUE(m_store.SaveFile());
        EXPECT_EQ(FileBytes(StorePath()), StoreOf(crlf));
        EXPECT_TRUE(m_prompts.Messages().empty());
    }
}

TEST_F(WaypointStore, AStoreNotReadWholeIsNamedAtStartAndKeptUntilTheUserSaysYes) {
    const std::string a = "WptA, 57.100000, 11.100000, 0.00, 0, 3, 1\r\n";
    const std::string b = "WptB, 57.200000, 11.200000, 0.00, 0, 3, 2\r\n";
    const std::string c = "Endpunkt, 57.300000, 11.300000, 0.00, 0, 3, 3\r\n";
    const std::string d = "D, 57.400000, 11.400000, 0.00, 0, 3, 4\r\n";
    const std::string header = "Kvr wp data version 2\r\n";
    std::string binary(600, '\0');
    for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 37 % 251);
    struct Case {
        const char* what;
        std::string bytes;
        int linesShown; // the whole waypoint lines read before the fault
        const char* reason;
    };
    const Case cases[] = {
        {"no header", a + b + c + d + "End\r\n", 4, "first line"},
        {"another header", "Marevo wp data version 2\r\n" + a + b + "End\r\n", 2, "first line"},
        {"binary", binary, 0, "not a text file"},
        {"cut inside its third line", header + a + b + c.substr(0, 12), 2, "ends before"},
        {"cut right after the letters Endp of a name", header + a + b + "Endp", 2, "ends before"},
        {"no End line", header + a + b + c + d, 4, "ends before"},
        {"lines after its End line", header + a + b + "End\r\n" + c + d, 2, "goes on after"},
        {"a line after End without its line end", header + a + "End\n\nx", 1, "goes on after"},
        {"the header alone, without its line end", "Kvr wp data version 2", 0, "ends before"},
        {"emptied", "", 0, "empty"},
    };
    for (const Case& k : cases) {
        for (const int answer : {0, static_cast<int>(platform::IDYES)}) {
            SCOPED_TRACE(std::string(k.what) + (answer ? ", Yes" : ", Enter"));
            const std::size_t n = m_prompts.Messages().size();
            const auto shown = [&](std::size_t i) { return m_prompts.Messages()[n + i]; };
            LoadFrom(k.bytes);
            // Named at start with its reason.
            ASSERT_EQ(m_prompts.Messages().size(), n + 1);
            EXPECT_TRUE(shown(0).text.contains(StorePath()));
            EXPECT_TRUE(shown(0).text.contains(k.reason)) << shown(0).text.toStdString();
            EXPECT_EQ(m_store.m_lines.size(), k.linesShown);
            // "Shown" only when some are.
            EXPECT_EQ(shown(0).text.contains("are shown"), k.linesShown > 0);
            EXPECT_EQ(shown(0).text.contains("No waypoint could be read"), k.linesShown == 0);
            EXPECT_EQ(FileBytes(StorePath()), StoreOf(k.bytes));

            // The first Mark Waypoint asks before the file is written over.
            m_prompts.QueueAnswer(answer ? answer
                                         : platform::DefaultAnswer(
                                               platform::kChangedOnDiskQuestionType));
            m_store.AddWaypoint(At(57.5, 11.5));
            ASSERT_EQ(m_prompts.Messages().size(), n + 2);
            EXPECT_EQ(shown(1).type, platform::kChangedOnDiskQuestionType);
            EXPECT_TRUE(shown(1).text.contains(k.reason));
            if (!answer) {
                EXPECT_EQ(FileBytes(StorePath()), StoreOf(k.bytes));
                // and asks again at the next save (the Waypoint Manager's Save)
                EXPECT_FALSE(m_store.SaveFile());
                EXPECT_EQ(m_prompts.Messages().size(), n + 3);
                EXPECT_EQ(FileBytes(StorePath()), StoreOf(k.bytes));
                continue;
            }
            // Yes: this copy's whole list, whole from then on, no more questions.
            std::string lines;
            for (const QString& line : std::as_const(m_store.m_lines))
                lines += line.toStdString() + "\r\n";
            EXPECT_EQ(FileBytes(StorePath()), StoreOf(StoreFile(lines)));
            EXPECT_TRUE(m_store.SaveFile());
            EXPECT_EQ(m_prompts.Messages().size(), n + 2);
        }
    }
}

TEST_F(WaypointStore, EndEndsTheListOnlyAsAWholeLine) {
    // "Endpunkt" and "End " are waypoints; "End" ends the list with or without its line end, and
    // empty or blank lines after it are no waypoints' (an editor's last line end).
    const std::string lines = "Endpunkt, 57.3, 11.3, 0.0, 0, 3, 3\r\nEnd2, 1.0, 2.0, 0.0, 0, 3, 0\r\n"
                              "End \r\n";
    for (const char* end : {"End\r\n", "End\n", "End", "End\r", "End\r\n\r\n", "End\n \t\n\n"}) {
        SCOPED_TRACE(end);
        LoadFrom("Kvr wp data version 2\r\n" + lines + end);
        EXPECT_EQ(m_store.m_lines, (QStringList{"Endpunkt, 57.3, 11.3, 0.0, 0, 3, 3",
                                                "End2, 1.0, 2.0, 0.0, 0, 3, 0", "End "}));
        EXPECT_TRUE(m_store.m_storeNotWhole.isEmpty());
        EXPECT_TRUE(m_prompts.Messages().empty());
    }
}

TEST_F(WaypointStore, AStoreWithAByteOrderMarkIsReadAsUtf8AndSavedInItsCodePage) {
    // As an editor that saves UTF-8 leaves it: the mark read past, the names as typed, nothing
    // named; the next save writes the store's own form.
    LoadFrom("\xEF\xBB\xBFKvr wp data version 2\r\nSj\xC3\xB6, 57.100000, 11.100000, 0.00, 0, 3, 1\n"
             "Wpt\xE4, 57.200000, 11.200000, 0.00, 0, 3, 2\r\nEnd\n");
    EXPECT_EQ(m_store.m_lines,
              (QStringList{QString::fromUtf8("Sj\xC3\xB6, 57.100000, 11.100000, 0.00, 0, 3, 1"),
                           QString::fromUtf8("Wpt\xC3\xA4, 57.200000, 11.200000, 0.00, 0, 3, 2")}));
    EXPECT_TRUE(m_store.m_storeNotWhole.isEmpty());
    EXPECT_TRUE(m_prompts.Messages().empty());
    m_store.AddWaypoint(At(57.5, 11.5));
    EXPECT_TRUE(m_prompts.Messages().empty());
    ASSERT_EQ(m_store.m_lines.size(), 3);
    EXPECT_EQ(FileBytes(StorePath()),
              StoreOf(StoreFile("Sj\xF6, 57.100000, 11.100000, 0.00, 0, 3, 1\r\n"
                                "Wpt\xE4, 57.200000, 11.200000, 0.00, 0, 3, 2\r\n" +
                                m_store.m_lines[2].toStdString() + "\r\n")));
}

TEST_F(WaypointStore, AStoreCutOrGoingOnAfterEndIsNoOtherCopysDeletions) {
    // The store as read, then another program writes it cut within "Endpunkt", or with the
    // lines after "End" that an editor left: this copy's next save must not take Endpunkt and
    // D for deleted, nor write over the file unasked.
    const std::string whole = StoreFile("A, 1.000000, 1.000000, 0.00, 0, 3, 0\r\n"
                                        "Endpunkt, 2.000000, 2.000000, 0.00, 0, 3, 0\r\n"
                                        "D, 3.000000, 3.000000, 0.00, 0, 3, 0\r\n");
    const std::string a = "Kvr wp data version 2\r\nA, 1.000000, 1.000000, 0.00, 0, 3, 0\r\n";
    const struct {
        std::string bytes;
        const char* why;
    } cases[] = {
        {a + "Endp", "ends before"},
        {a + "End\r\nEndpunkt, 2.000000, 2.000000, 0.00, 0, 3, 0\r\n"
             "D, 3.000000, 3.000000, 0.00, 0, 3, 0\r\nEnd\r\n",
         "goes on after"},
    };
    int32_t now = 1706706309;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::size_t n = m_prompts.Messages().size();
        LoadFrom(whole);
        ASSERT_EQ(m_store.m_lines.size(), 3);
        m_clock.SetNow(now += 10);
        WriteBytes(StorePath(), StoreOf(c.bytes));
        m_prompts.QueueAnswer(platform::DefaultAnswer(platform::kChangedOnDiskQuestionType));
        m_store.AddWaypoint(At(57.5, 11.5));

        EXPECT_EQ(m_store.m_lines.size(), 4); // nothing taken out of the list
        ASSERT_EQ(m_prompts.Messages().size(), n + 1);
        EXPECT_TRUE(m_prompts.Messages()[n].text.contains(c.why));
        EXPECT_EQ(FileBytes(StorePath()), StoreOf(c.bytes)); // No kept the file
    }
}

TEST_F(WaypointStore, AnUnreadableStoreIsReportedOnceAndNeverReplaced) {
    // A folder in the file's place cannot be read, even by root.
    ASSERT_TRUE(QDir().mkdir(StorePath()));
    m_store.Initialize();

    EXPECT_TRUE(m_store.m_lines.isEmpty());
    EXPECT_TRUE(m_store.m_storeUnreadable);
    ASSERT_EQ(m_prompts.Messages().size(), 1u);
    EXPECT_TRUE(m_prompts.Messages()[0].text.contains(StorePath()));

    m_store.AddWaypoint(At(57.0, 11.0));
    EXPECT_FALSE(m_store.SaveFile());
    EXPECT_EQ(m_prompts.Messages().size(), 3u); // one per refused save
    EXPECT_TRUE(QFileInfo(StorePath()).isDir());
    EXPECT_EQ(QDir(m_data).entryList(QDir::Files), QStringList());
}

TEST_F(WaypointStore, AFailedSaveLeavesTheOldFileWholeAndSaysWhichFile) {
    // A name as long as a name may be, and a write the system refuses (as a full disk does).
    const QString path = m_data + QString(250, QLatin1Char('w'));
    const Bytes old = StoreOf(StoreFile("Old, 1.0, 2.0, 0.0, 0, 3, 0\r\n"));
    WriteBytes(path, old);
    m_store.m_storePath = path;
    m_store.LoadFile();
    ASSERT_EQ(m_store.m_lines.size(), 1);

    m_store.m_lines.append("New, 3.000000, 4.000000, 0.00, 0, 3, 0");
    m_store.m_positions.Add(CWaypoints::ParseLine(m_store.m_lines.last()));
    {
        testsupport::FileSizeLimit full(16);
        ASSERT_TRUE(full.IsSet());
        EXPECT_FALSE(m_store.SaveFile());
    }

    EXPECT_EQ(FileBytes(path), old);
    ASSERT_EQ(m_prompts.Messages().size(), 1u);
    // The system's words alone, without the program's English before them.
    EXPECT_EQ(m_prompts.Messages()[0].text,
              QStringLiteral("The waypoint file %1 could not be saved (%2).")
                  .arg(path, QString::fromStdString(testsupport::FileSizeLimit::Reason())))
        << m_prompts.Messages()[0].text.toStdString();
    EXPECT_EQ(QDir(m_data).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
}

TEST_F(WaypointStore, AddWaypointNamesItAfterTheLocalTimeAndSaves) {
    m_store.Initialize();
    m_clock.SetNow(1706706309); // 2024-01-31 13:05:09 UTC, 14:05:09 in the zone set above
    m_store.m_style = 1;
    m_store.m_iconSelection = -1;
    m_store.CollectAround(At(57.9, 11.4), 50000);
    m_store.m_row = 4;
    CKvrData position = At(57.91, 11.41);
    position.depth = 7.5;

    m_store.AddWaypoint(position);

    ASSERT_EQ(m_store.m_lines.size(), 3);
    const QString line = m_store.m_lines.last();
    EXPECT_EQ(line, "20240131_14:05:09, 57.910000, 11.410000, 7.50, 1, 3, 0");
    const CKvrData& p = m_store.m_positions[2];
    EXPECT_EQ(p.quality, 17);
    EXPECT_EQ(p.attr, 1);
    EXPECT_EQ(p.aux1, 3.0);
    EXPECT_EQ(p.aux2, 0.0);
    EXPECT_EQ(p.depth, 7.5);
    EXPECT_EQ(m_store.m_visible, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(m_store.m_row, -2);
    CWaypoints reloaded;
    reloaded.Initialize();
    EXPECT_EQ(reloaded.m_lines, m_store.m_lines);
}

TEST_F(WaypointStore, TheFileIsTheSameUnderADecimalCommaLocale) {
    testsupport::CommaLocale comma;
    if (!comma.Set()) GTEST_SKIP() << "no decimal-comma locale can be made here";
    m_clock.SetNow(1706706309);
    LoadFrom(StoreFile("A, 57.5, 11.25, 2.5, 1, 5, 12\r\n"));
    ASSERT_EQ(m_store.m_positions[0].lat, 57.5);

    m_store.AddWaypoint(At(57.125, 11.5));

    EXPECT_EQ(FileBytes(StorePath()),
              StoreOf(StoreFile("A, 57.5, 11.25, 2.5, 1, 5, 12\r\n"
                                "20240131_14:05:09, 57.125000, 11.500000, 10.00, 0, 3, 0\r\n")));
}

TEST_F(WaypointStore, CollectsAroundACentreAndInsideARectangle) {
    CWaypoints& wp = m_store;
    for (const CKvrData& p :
         {At(57.0 + 900 * kDegPerMetre, 11.0), At(57.0 - 1099.9 * kDegPerMetre, 11.0),
          At(57.0, 11.0), At(57.0, 11.05)})
        wp.m_positions.Add(p);
    wp.m_visible = {3, 2, 1};
    wp.m_visibleCount = 3;

    wp.CollectAround(At(57.0, 11.0), 0); // no range: nothing changes
    EXPECT_EQ(wp.m_visible, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(wp.m_range, 0);

    wp.CollectAround(At(57.0, 11.0), 1000);
    EXPECT_EQ(wp.m_visible, (std::vector<int>{0, 2}));
    EXPECT_EQ(wp.m_visibleCount, 2);
    EXPECT_EQ(wp.m_range, 1000);
    EXPECT_EQ(wp.m_centre.lon, 11.0);

    // Inclusive but unrounded: 1100.4 m lies outside a range of 1100.
    wp.CollectAround(At(57.0, 11.0), 1100);
    EXPECT_EQ(wp.m_visible, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(wp.IsInRange(At(57.0 - 1100.4 * kDegPerMetre, 11.0)));
    EXPECT_TRUE(wp.IsInRange(At(57.0 + 1099.9 * kDegPerMetre, 11.0)));

    // Strictly inside: a waypoint on an edge is left out, and the collect keeps the centre.
    wp.CollectInArea(At(57.0 + 900 * kDegPerMetre, 10.9), At(56.9, 11.05));
    EXPECT_EQ(wp.m_visible, (std::vector<int>{1, 2}));
    EXPECT_EQ(wp.m_visibleCount, 2);
    EXPECT_EQ(wp.m_range, 1100);

    // The query into a caller's list leaves the store's own list alone.
    std::vector<int> mine = {7};
    EXPECT_EQ(wp.CollectInArea(At(58.0, 10.0), At(56.0, 12.0), mine), 4);
    EXPECT_EQ(mine, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(wp.m_visible, (std::vector<int>{1, 2}));
}

TEST_F(WaypointStore, HitTestPicksTheNearestAndTheEarlierOfEquals) {
    CWaypoints& wp = m_store;
    wp.m_lines << "A, 0, 0, 0, 0, 3, 0"
               << "B, 0, 0, 0, 0, 3, 0"
               << "C, 0, 0, 0, 0, 3, 0";
    wp.m_positions.Add(At(57.0 + 10 * kDegPerMetre, 11.0)); // 10 m north
    wp.m_positions.Add(At(57.0 - 10 * kDegPerMetre, 11.0)); // 10 m south: as near
    wp.m_positions.Add(At(57.0 + 20 * kDegPerMetre, 11.0)); // 20 m north

    EXPECT_TRUE(wp.HitTest(At(57.0, 11.0), 30));
    EXPECT_EQ(wp.m_pickedIndex, 0);
    EXPECT_EQ(wp.m_picked.lat, wp.m_positions[0].lat);

    EXPECT_TRUE(wp.HitTest(At(57.0 + 19 * kDegPerMetre, 11.0), 30));
    EXPECT_EQ(wp.m_pickedIndex, 2);

    // Exactly at the limit is no hit, and a miss keeps the previous pick.
    EXPECT_FALSE(wp.HitTest(At(57.0 + 40 * kDegPerMetre, 11.0), 20));
    EXPECT_EQ(wp.m_pickedIndex, 2);
    EXPECT_EQ(wp.m_picked.lat, wp.m_positions[2].lat);
}

TEST_F(WaypointStore, MovePickedShiftsFromThePickPositionAndRewritesTheLine) {
    LoadFrom(StoreFile("Pike, 60.000000, 11.000000, 4.50, 2, 5, 12\r\n"));
    ASSERT_TRUE(m_store.HitTest(At(60.0, 11.0), 5));

    m_store.MovePicked(100, 50, 2.0);   // 50 m east and 25 m south at 2 pixels a metre
    m_store.MovePicked(200, -100, 2.0); // the total offset: 100 m east, 50 m north

    const CKvrData& p = m_store.m_positions[0];
    EXPECT_EQ(CWaypoints::GetOffsetMetres(p, At(60.0, 11.0)), (IntPoint{100, 50}));
    EXPECT_EQ(m_store.m_picked.lat, 60.0);
    EXPECT_EQ(m_store.m_lines[0],
              QString::fromStdString("Pike, " + platform::FormatC("%.6f, %.6f", p.lat, p.lon) +
                                     ", 4.50, 2, 5, 12"));
    EXPECT_EQ(p.aux2, 12.0);
}

TEST_F(WaypointStore, LabelCodeComesFromAnExactQvlabelOfSetThree) {
    struct Case {
        std::string lines;
        int code;
    };
    const Case cases[] = {
        {"", 22},
        {"qvlabel, 1, 1, 0, 0, 3, 40\r\n", 22},
        {"QVLABEL, 1, 1, 0, 0, 0, 40\r\n", 22},
        {"QVLABELS, 1, 1, 0, 0, 3, 40\r\n", 22},
        {"QVLABEL, 1, 1, 0, 0, 0, 40\r\nQVLABEL, 1, 1, 0, 0, 3, 41\r\n", 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        LoadFrom(StoreFile(c.lines));
        EXPECT_EQ(m_store.GetLabelCode(), c.code);
    }
}

// ---- Two running copies of the program share the store file ----

namespace {

//! The store file's waypoint lines as they are on disk.
QStringList LinesOnDisk(const QString& path) {
    CWaypoints reader;
    reader.m_storePath = path;
    reader.LoadFile();
    return reader.m_lines;
}

//! A waypoint line with the given name and depth.
QString LineOf(const char* name, double lat, double depth = 0.0) {
    CKvrData r = At(lat, 11.5);
    r.depth = depth;
    r.aux1 = 3;
    r.quality = static_cast<int32_t>(std::strlen(name));
    return CWaypoints::FormatLine(QString::fromLatin1(name), r);
}

//! One change to the store as the Waypoint Manager makes it: "add NAME" (a waypoint at 57.7),
//! "delete NAME", "depth NAME METRES" (the depth changed), "rewrite NAME" (saved untouched: its
//! line written again in the manager's form).
void ApplyStep(CWaypoints& store, const QString& step) {
    const QStringList words = step.split(QLatin1Char(' '));
    ASSERT_GE(words.size(), 2) << step.toStdString();
    const QString& verb = words[0];
    const QString& name = words[1];
    if (verb == QLatin1String("add")) {
        store.m_lines.append(LineOf(name.toLatin1().constData(), 57.7));
        store.m_positions.Add(CWaypoints::ParseLine(store.m_lines.last()));
        return;
    }
    int index = -1;
    for (int i = 0; i < store.m_lines.size(); ++i)
        if (store.Name(i) == name) index = i;
    ASSERT_GE(index, 0) << step.toStdString();
    if (verb == QLatin1String("delete")) {
        store.m_lines.removeAt(index);
        store.m_positions.RemoveAt(index);
        return;
    }
    CKvrData r = store.m_positions[static_cast<std::size_t>(index)];
    if (verb == QLatin1String("depth")) {
        ASSERT_EQ(words.size(), 3) << step.toStdString();
        r.depth = words[2].toDouble();
    } else {
        ASSERT_EQ(verb, QLatin1String("rewrite"));
    }
    store.m_positions.SetAt(index, r);
    store.m_lines[index] = CWaypoints::FormatLine(name, r);
}

} // namespace

// The second copy of the program in the tests below. Its job: the data folder on the first
// line, then one change per line (ApplyStep), saved at the end as the Waypoint Manager saves.
TEST_F(WaypointStore, DISABLED_SecondCopy) {
    const QStringList job = testsupport::SecondCopyJob().split(QLatin1Char('\n'));
    ASSERT_GE(job.size(), 2) << "runs only as the second copy of a two-process test";
    platform::SetDataFolder(job[0]);
    m_store.Initialize();
    for (const QString& step : job.mid(1)) ApplyStep(m_store, step);
    ASSERT_TRUE(m_store.SaveFile());
}

// Two copies of the program run at once: the other one adds, deletes and changes waypoints and
// saves while this one holds the store; this one's next save keeps all of that, and its own
// changes too. Before, each save wrote its own list over the other's.
TEST_F(WaypointStore, TwoRunningCopiesKeepEachOthersWaypoints) {
    const QString shared = LineOf("Shared", 57.1), doomed = LineOf("Doomed", 57.2),
                  deepened = LineOf("Deepened", 57.3), mine = LineOf("Mine", 57.4);
    LoadFrom(StoreFile((shared + "\r\n" + doomed + "\r\n" + deepened + "\r\n").toStdString()));
    ASSERT_EQ(m_store.m_lines.size(), 3);

    ASSERT_TRUE(testsupport::RunSecondCopy(
        QStringLiteral("WaypointStore.DISABLED_SecondCopy"),
        m_data + QStringLiteral("\nadd Theirs\ndelete Doomed\ndepth Deepened 9.5")));
    const QStringList theirs = LinesOnDisk(StorePath());
    ASSERT_EQ(theirs.size(), 3);

    // This copy adds a waypoint of its own, as the manager's New and Save do.
    m_store.m_lines.append(mine);
    m_store.m_positions.Add(CWaypoints::ParseLine(mine));
    ASSERT_TRUE(m_store.SaveFile());

    const QStringList expected{shared, theirs[1], mine, theirs[2]};
    EXPECT_EQ(theirs[1], LineOf("Deepened", 57.3, 9.5));
    EXPECT_EQ(theirs[2], LineOf("Theirs", 57.7));
    EXPECT_EQ(LinesOnDisk(StorePath()), expected);
    EXPECT_EQ(m_store.m_lines, expected);
    ASSERT_EQ(m_store.m_positions.GetSize(), 4);
    EXPECT_EQ(m_store.m_positions[1].depth, 9.5);
    EXPECT_EQ(m_store.m_positions[3].lat, 57.7);
    EXPECT_TRUE(m_prompts.Messages().empty());

    // And the other way round: this copy deletes, the other adds, this one saves again.
    ASSERT_TRUE(testsupport::RunSecondCopy(QStringLiteral("WaypointStore.DISABLED_SecondCopy"),
                                           m_data + QStringLiteral("\nadd Later")));
    m_store.m_lines.removeAt(0);
    m_store.m_positions.RemoveAt(0);
    ASSERT_TRUE(m_store.SaveFile());
    EXPECT_EQ(LinesOnDisk(StorePath()),
              (QStringList{theirs[1], mine, theirs[2], LineOf("Later", 57.7)}));
}

// A waypoint both copies changed is kept in both versions; one this copy changed and the other
// deleted stays. What this copy holds by store index (the manager's list, its selection, the
// waypoint being edited, the pick) follows its waypoints when the other's deletions go.
TEST_F(WaypointStore, MergedChangesKeepTheIndexesHeldOnTheirWaypoints) {
    const QString a = LineOf("A", 57.1), b = LineOf("B", 57.2), c = LineOf("C", 57.3),
                  d = LineOf("D", 57.4), e = LineOf("E", 57.5);
    LoadFrom(StoreFile((a + "\r\n" + b + "\r\n" + c + "\r\n" + d + "\r\n" + e + "\r\n")
                           .toStdString()));
    m_store.FillList();
    m_store.SetRowSelected(m_store.RowOf(2), true); // C
    m_store.m_editIndex = 3;                        // D
    m_store.m_row = m_store.RowOf(3);
    m_store.m_pickedIndex = 4; // E

    // The other copy deletes A and B and changes C and E (its own file, written in its place).
    const QString theirC = LineOf("C", 57.3, 1.0), theirE = LineOf("E", 57.5, 2.0);
    WriteBytes(StorePath(),
               StoreOf(StoreFile((theirC + "\r\n" + d + "\r\n" + theirE + "\r\n").toStdString())));
    // This copy changes B (so it stays) and E (so both versions stay).
    const QString myB = LineOf("B", 57.2, 3.0), myE = LineOf("E", 57.5, 4.0);
    m_store.m_lines[1] = myB;
    m_store.m_lines[4] = myE;
    ASSERT_TRUE(m_store.SaveFile());

    EXPECT_EQ(m_store.m_lines, (QStringList{myB, theirC, d, myE, theirE}));
    EXPECT_EQ(LinesOnDisk(StorePath()), m_store.m_lines);
    EXPECT_EQ(m_store.m_positions.GetSize(), 5);
    EXPECT_EQ(m_store.m_positions[1].depth, 1.0);
    EXPECT_EQ(m_store.Name(m_store.m_editIndex), QStringLiteral("D"));
    EXPECT_EQ(m_store.m_row, m_store.RowOf(m_store.m_editIndex));
    EXPECT_EQ(m_store.m_pickedIndex, 3);
    std::vector<int> selected;
    for (int row : m_store.SelectedRows()) selected.push_back(m_store.m_listItems[row]);
    EXPECT_EQ(selected, std::vector<int>{1}); // C
    EXPECT_EQ(m_store.m_listItems.size(), 5u);  // the other's E shown at the end
    EXPECT_EQ(m_store.m_listItems.back(), 4);
}

// A store file another program replaced with something this copy cannot read is asked about
// before it is written over; No keeps it.
TEST_F(WaypointStore, AChangedStoreThatCannotBeReadIsAskedAbout) {
    LoadFrom(StoreFile("A, 57.1, 11.2, 0.0, 0, 3, 0\r\n"));
    ASSERT_TRUE(QFile::remove(StorePath()));
    ASSERT_TRUE(QDir().mkdir(StorePath())); // unreadable in its place
    m_prompts.QueueAnswer(platform::IDNO);
    m_store.AddWaypoint(At(57.0, 11.0));
    EXPECT_TRUE(QFileInfo(StorePath()).isDir());
    ASSERT_EQ(m_prompts.Messages().size(), 1u);
    EXPECT_TRUE(m_prompts.Messages()[0].text.contains(StorePath()));
    EXPECT_EQ(m_prompts.Messages()[0].type & platform::MB_TYPEMASK, platform::MB_YESNO);
}

// ---- What a save does with a store file changed since it was read ----

namespace {

//! What happens to the store file, beside a second copy's save.
enum class OnDisk {
    Nothing,
    CutInsideC,   //!< cut short inside the line of waypoint C
    Emptied,      //!< made empty
    WholeWithLate //!< replaced by a whole store: the base and one waypoint "Late"
};

struct SaveCase {
    const char* what;
    QStringList base = {};   //!< the store's lines when this copy starts; empty: no file yet
    QStringList mine = {};   //!< this copy's changes (ApplyStep) before it saves
    QString theirs = {};     //!< a second copy's changes, saved before this copy saves
    OnDisk disk = OnDisk::Nothing;      //!< then done to the file
    OnDisk whileAsked = OnDisk::Nothing; //!< done to the file while the first question is up
    std::vector<int> answers = {};      //!< the questions asked, answered in order
    bool fullDisk = false;   //!< the first save fails for a full disk; `after` and a second save
    QStringList after = {};
    bool saved = true;       //!< what the last save returned
    QStringList expected = {}; //!< the lines on disk and in this copy at the end
    bool fileKept = false;   //!< the file is left as the other copy made it, `expected` unsaved
};

//! The lines one to a line, for readable failures.
std::string Text(const QStringList& lines) {
    return lines.join(QLatin1Char('\n')).toStdString();
}

//! The store file's bytes with these lines.
Bytes StoreBytes(const QStringList& lines) {
    std::string text;
    for (const QString& line : lines) text += line.toStdString() + "\r\n";
    return StoreOf(StoreFile(text));
}

} // namespace

// A save first compares the store file with what this copy last read or wrote. Another copy's
// whole store is merged (its changes taken in once, what both copies did alike once); a cut,
// emptied or unreadable one is never taken as deletions: it is named and asked about (Yes
// writes this copy's whole list, No keeps the file and leaves the list unsaved). The comparison
// comes again after every question, and a merge is not made twice when its write failed.
TEST_F(WaypointStore, ASaveTakesInOnlyAWholeStoreAndEachChangeOnce) {
    const QString a = LineOf("A", 57.1), b = LineOf("B", 57.2), c = LineOf("C", 57.3),
                  d = LineOf("D", 57.4);
    const QStringList abcd{a, b, c, d};
    const QString mine = LineOf("Mine", 57.7), theirs = LineOf("Theirs", 57.7),
                  late = LineOf("Late", 57.7), b95 = LineOf("B", 57.2, 9.5),
                  b30 = LineOf("B", 57.2, 3.0);
    const QString demo1 = QStringLiteral("DemoWpt1, 57.920333, 11.162333, 0.00, 0, 3, 0"),
                  demo2 = QStringLiteral("DemoWpt2, 57.825363, 11.624220, 0.0, 0, 3, 0");
    const std::vector<SaveCase> cases = {
        {.what = "another copy changed a waypoint (a file of the same size)",
         .base = abcd, .mine = {"add Mine"}, .theirs = "depth B 9.5",
         .expected = {a, b95, c, d, mine}},
        {.what = "another copy added one (a longer file)",
         .base = abcd, .mine = {"add Mine"}, .theirs = "add Theirs",
         .expected = {a, b, c, d, mine, theirs}},
        {.what = "cut inside line C, Yes", .base = abcd, .mine = {"add Mine"},
         .disk = OnDisk::CutInsideC, .answers = {platform::IDYES},
         .expected = {a, b, c, d, mine}},
        {.what = "cut inside line C, No", .base = abcd, .mine = {"add Mine"},
         .disk = OnDisk::CutInsideC, .answers = {platform::IDNO}, .saved = false,
         .expected = {a, b, c, d, mine}, .fileKept = true},
        {.what = "emptied, Yes", .base = abcd, .mine = {"delete A"}, .disk = OnDisk::Emptied,
         .answers = {platform::IDYES}, .expected = {b, c, d}},
        {.what = "emptied, No", .base = abcd, .mine = {"add Mine"}, .disk = OnDisk::Emptied,
         .answers = {platform::IDNO}, .saved = false, .expected = {a, b, c, d, mine},
         .fileKept = true},
        {.what = "cut, then replaced by a whole store while asked", .base = abcd,
         .mine = {"add Mine"}, .disk = OnDisk::CutInsideC, .whileAsked = OnDisk::WholeWithLate,
         .answers = {platform::IDYES}, .expected = {a, b, c, d, mine, late}},
        {.what = "cut, then emptied while asked", .base = abcd, .mine = {"add Mine"},
         .disk = OnDisk::CutInsideC, .whileAsked = OnDisk::Emptied,
         .answers = {platform::IDYES, platform::IDNO}, .saved = false,
         .expected = {a, b, c, d, mine}, .fileKept = true},
        {.what = "both copies saved DemoWpt1 untouched", .mine = {"rewrite DemoWpt1"},
         .theirs = "rewrite DemoWpt1", .expected = {demo1, demo2}},
        {.what = "both copies imported the same waypoints", .base = abcd,
         .mine = {"add G1", "add G2"}, .theirs = "add G1\nadd G2",
         .expected = {a, b, c, d, LineOf("G1", 57.7), LineOf("G2", 57.7)}},
        {.what = "both copies made the same change", .base = abcd, .mine = {"depth B 9.5"},
         .theirs = "depth B 9.5", .expected = {a, b95, c, d}},
        {.what = "a merge whose write failed, then changed and saved again", .base = abcd,
         .mine = {"add Mine"}, .theirs = "depth B 9.5", .fullDisk = true,
         .after = {"depth B 3"}, .expected = {a, b30, c, d, mine}},
    };
    for (const SaveCase& t : cases) {
        SCOPED_TRACE(t.what);
        QDir(m_data).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_data));
        m_prompts = platform::ScriptedPrompts();
        m_store = CWaypoints();
        if (!t.base.isEmpty()) WriteBytes(StorePath(), StoreBytes(t.base));
        m_store.Initialize();
        for (const QString& step : t.mine) ApplyStep(m_store, step);
        if (!t.theirs.isEmpty()) {
            ASSERT_TRUE(testsupport::RunSecondCopy(
                QStringLiteral("WaypointStore.DISABLED_SecondCopy"), m_data + '\n' + t.theirs));
        }
        const auto change = [&](OnDisk what) {
            if (what == OnDisk::CutInsideC) {
                const Bytes whole = StoreBytes(t.base);
                const std::string text(whole.begin(), whole.end());
                const std::size_t at = text.find(c.toStdString()) + 5;
                WriteBytes(StorePath(), Bytes(whole.begin(), whole.begin() + long(at)));
            } else if (what == OnDisk::Emptied) {
                WriteBytes(StorePath(), Bytes());
            } else if (what == OnDisk::WholeWithLate) {
                WriteBytes(StorePath(), StoreBytes(t.base + QStringList{late}));
            }
        };
        change(t.disk);
        bool asked = false;
        m_prompts.SetWhileShown([&](const platform::ScriptedPrompts::Shown&) {
            if (!asked) change(t.whileAsked);
            asked = true;
        });
        for (int answer : t.answers) m_prompts.QueueAnswer(answer);
        const Bytes before = FileBytes(StorePath());

        if (t.fullDisk) {
            testsupport::FileSizeLimit full(16);
            ASSERT_TRUE(full.IsSet());
            EXPECT_FALSE(m_store.SaveFile());
            for (const QString& step : t.after) ApplyStep(m_store, step);
        }
        EXPECT_EQ(m_store.SaveFile(), t.saved);
        EXPECT_EQ(Text(m_store.m_lines), Text(t.expected));
        EXPECT_EQ(m_store.m_positions.GetSize(), t.expected.size());
        const Bytes onDisk = FileBytes(StorePath());
        const Bytes wanted = !t.fileKept                         ? StoreBytes(t.expected)
                             : t.whileAsked == OnDisk::Nothing ? before
                                                               : Bytes();
        EXPECT_EQ(std::string(onDisk.begin(), onDisk.end()),
                  std::string(wanted.begin(), wanted.end()));
        std::size_t questions = 0;
        for (const auto& shown : m_prompts.Messages()) {
            if ((shown.type & platform::MB_TYPEMASK) != platform::MB_YESNO) continue;
            ++questions;
            EXPECT_TRUE(shown.text.contains(StorePath())) << shown.text.toStdString();
            EXPECT_EQ(shown.type & platform::MB_DEFMASK, platform::MB_DEFBUTTON2);
        }
        EXPECT_EQ(questions, t.answers.size());
        EXPECT_EQ(m_prompts.Messages().size(), questions + (t.fullDisk ? 1 : 0));
    }
}
