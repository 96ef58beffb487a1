// Chart data files exported as live chart-card files: the version question, the layouts per
// record type, the import reading them back, the message table and the files refused.
#include "export/live_chart_export.h"

#include "acquire/track_file_fixtures.h"
#include "acquire/track_import.h"
#include "app/chart_data_file.h"
#include "app/mvu_file.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "support/byte_helpers.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using testsupport::At;
using testsupport::Bytes;
using testsupport::FileBytes;

namespace {

// Latitude rises and longitude falls with the index, so record 0 is the south-east corner and the
// last one the north-west. Record 1 is 58.001, 11.998, depth 2.5, attr 4001, hardness 0.5,
// vegetation 0.625. The float steps are halves, quarters and eighths, which binary floats hold
// exactly, so tests can compare them with ==.
CBvDataArray Soundings(int n) {
    CBvDataArray a(n);
    for (int i = 0; i < n; ++i) {
        CBvData& r = a[static_cast<std::size_t>(i)];
        r.lat = 58.0 + i * 0.001;
        r.lon = 12.0 - i * 0.002;
        r.depth = 1.5f + static_cast<float>(i);
        r.attr = 4000 + i;
        r.hardness = 0.25f * static_cast<float>(i + 1);
        r.vegetation = 0.5f + 0.125f * static_cast<float>(i);
    }
    return a;
}

// The source file's bytes, built in memory. The records come by value, so a caller can reuse its
// own array for the comparison afterwards. The header values set here, such as time 1690000000 and
// source 14, are the ones the tests look for in the output.
Bytes MvdBytes(CBvDataArray records, int type, int dataKind = CBvDataHeader::kSoundings) {
    CBvDataHeader h;
    h.recordType = type;
    h.createTime = 1690000000;
    h.sourceCode = 14;
    h.saltWater = 1;
    h.hardnessGain = 1.75f;
    h.dataKind = dataKind;
    Bytes b;
    CArchive ar(b, CArchive::store);
    h.SerializeWithRecords(ar, records);
    ar.Close();
    return b;
}

class LiveChartExportTest : public ::testing::Test {
protected:
    QString Write(const QString& name, const Bytes& bytes) {
        const QString path = m_dir.file(name);
        testsupport::WriteBytes(path, bytes);
        return path;
    }

    // The callbacks capture the fixture and the struct refers to its prompts and profile, so the
    // result must not outlive the test. Since m_answer is read when the question is put, a test
    // may set it after this call.
    livechart::Services Services() {
        return {.prompts = m_prompts,
                .profile = m_profile,
                .askFormat =
                    [this](int* format) {
                        // The preset is noted before the answer overwrites it; m_asked thus shows
                        // both how often the question came and what it offered.
                        m_asked.push_back(*format);
                        if (m_answer >= 0) *format = m_answer;
                        return true;
                    },
                .started = [this] { ++m_started; },
                .status = [this](const QString& t) { m_status << t; },
                .progress = [this](int p) { m_progress.push_back(p); }};
    }

    //! Exports, answering Yes to replacing the outputs an earlier export left.
    void Export(const QStringList& paths) {
        // Only Yes/No questions get an answer queued. The mask is needed because the type carries
        // other flags beside the button set. The lambda goes through the fixture, so the answer
        // lands in whatever object m_prompts is at that moment, and each Export installs it anew,
        // which matters where a test swaps m_prompts.
        m_prompts.SetWhileShown([this](const platform::ScriptedPrompts::Shown& shown) {
            if ((shown.type & platform::MB_TYPEMASK) == platform::MB_YESNO)
                m_prompts.QueueAnswer(platform::IDYES);
        });
        livechart::Services s = Services();
        livechart::ExportFiles(paths, s);
    }

    //! The texts shown, but the questions about replacing outputs.
    QStringList Messages() const {
        // The replacement questions are left out so that a test can compare the outcome messages
        // alone, whether or not an earlier export left files behind.
        QStringList out;
        for (const auto& m : m_prompts.Messages())
            if (!m.text.startsWith(QStringLiteral("These files exist already"))) out << m.text;
        return out;
    }

    // Gives -1 as long as no format has been stored.
    int Stored() const {
        return m_profile.GetProfileInt(QString::fromLatin1(platform::kProgramSection),
                                       QString::fromLatin1(livechart::kFormatKey), -1);
    }

    // Must stay ahead of m_profile, whose initialiser calls m_dir.file: members are initialised in
    // the order they are declared.
    testsupport::TempDir m_dir;
    platform::Profile m_profile{m_dir.file("profile.ini")};
    platform::ScriptedPrompts m_prompts;
    int m_answer = -1; //!< what the format dialog is left on; -1 keeps the preset
    std::vector<int> m_asked;
    int m_started = 0;
    QStringList m_status;
    std::vector<int> m_progress;
};

} // namespace

TEST_F(LiveChartExportTest, TypeOneFileAloneIsVersionTenWithoutAsking) {
    const QString src = Write("lake.mvd", MvdBytes(Soundings(3), 1));
    Export({src});
    EXPECT_TRUE(m_asked.empty());
    EXPECT_EQ(Messages(), QStringList{"Export/conversion done"});
    EXPECT_EQ(m_status, QStringList{"Exporting data..."});
    EXPECT_EQ(m_started, 1);
    EXPECT_EQ(m_progress, (std::vector<int>{0, 100, 100}));

    const Bytes b = FileBytes(m_dir.file("lake.mvu"));
    // Version 10 is a 56-byte header followed by 20 bytes a record: two doubles for the position
    // and a float for the depth. Three soundings make 116 bytes.
    ASSERT_EQ(b.size(), 56u + 3 * 20);
    EXPECT_EQ(At<int32_t>(b, 0), 10);
    EXPECT_EQ(At<int32_t>(b, 4), 1690000000);
    EXPECT_EQ(At<int32_t>(b, 8), 14);
    EXPECT_EQ(At<int32_t>(b, 12), 1);
    // The box is stored in the order north, south, east, west. With three soundings north is 58.0
    // + 2 * 0.001 and west is 12.0 - 2 * 0.002 = 11.996.
    const double north = At<double>(b, 16), south = At<double>(b, 24);
    const double east = At<double>(b, 32), west = At<double>(b, 40);
    EXPECT_DOUBLE_EQ(north, 58.002);
    EXPECT_DOUBLE_EQ(south, 58.0);
    EXPECT_DOUBLE_EQ(east, 12.0);
    EXPECT_DOUBLE_EQ(west, 11.996);
    // Computed from the bounds as read back from the file, so it checks against the very doubles
    // stored and not against decimal literals that might differ in the last bit.
    EXPECT_EQ(At<int32_t>(b, 48), mvu::CheckValue(1690000000, north, south, east, west));
    EXPECT_EQ(At<int32_t>(b, 52), 3);
    // Record 1 starts at byte 76, its depth 16 bytes further on at 92.
    EXPECT_DOUBLE_EQ(At<double>(b, 56 + 20), 58.001);
    EXPECT_FLOAT_EQ(At<float>(b, 56 + 20 + 16), 2.5f);
}

TEST_F(LiveChartExportTest, EmptySourcesGiveTheBareHeader) {
    // Record type 2 brings up the version question even with no records, so m_answer picks the
    // header: 56 bytes for 0, 64 for 1. The second round replaces the first one's output, which
    // Export agrees to.
    for (int version : {0, 1}) {
        const QString src = Write("empty.mvd", MvdBytes(CBvDataArray(), 2));
        m_answer = version;
        Export({src});
        const Bytes b = FileBytes(m_dir.file("empty.mvu"));
        EXPECT_EQ(b.size(), version ? 64u : 56u);
        EXPECT_EQ(At<int32_t>(b, 52), 0);
    }
}

TEST_F(LiveChartExportTest, BottomValuesAskOnceAndShapeBothVersions) {
    const QString plain = Write("a.mvd", MvdBytes(Soundings(2), 1));
    const QString bottom = Write("b.mvd", MvdBytes(Soundings(2), 2));

    // Only the second file has bottom values, yet the one answer holds for the whole run,
    // including a.mvd.
    m_answer = 1;
    Export({plain, bottom});
    EXPECT_EQ(m_asked, std::vector<int>{0}); // preset from the unset profile value
    EXPECT_EQ(Stored(), 1);
    EXPECT_EQ(Messages(), QStringList{"Export/conversion done"});
    EXPECT_EQ(m_progress, (std::vector<int>{0, 50, 100}));
    Bytes b = FileBytes(m_dir.file("b.mvu"));
    // In version 11 the header grows by 8 bytes and a record with bottom values by 12, to 32.
    // Record 1 then starts at 64 + 32 = 96, with attr at 116, hardness at 120 and vegetation at
    // 124.
    ASSERT_EQ(b.size(), 64u + 2 * 32);
    EXPECT_EQ(At<int32_t>(b, 0), 11);
    EXPECT_EQ(At<uint8_t>(b, 56), 1);
    // Goes with the record size: 7 here, where each record has the three extra values, and 0 in
    // a.mvu below, where records stay at 20 bytes.
    EXPECT_EQ(At<uint8_t>(b, 59), 7);
    EXPECT_EQ(At<float>(b, 60), 1.75f);
    EXPECT_EQ(At<int32_t>(b, 64 + 32 + 20), 4001);
    EXPECT_EQ(At<float>(b, 64 + 32 + 24), 0.5f);
    EXPECT_EQ(At<float>(b, 64 + 32 + 28), 0.625f);
    // version 11 for a file without bottom values: the extension with an empty mask
    Bytes a = FileBytes(m_dir.file("a.mvu"));
    ASSERT_EQ(a.size(), 64u + 2 * 20);
    EXPECT_EQ(At<int32_t>(a, 0), 11);
    EXPECT_EQ(At<uint8_t>(a, 59), 0);

    // The stored choice is the next preset; version 10 drops the bottom values.
    m_answer = 0;
    Export({plain, bottom});
    // The list still holds the first run's entry, as nothing clears it; the new one is 1, the
    // format stored by that run.
    EXPECT_EQ(m_asked, (std::vector<int>{0, 1}));
    EXPECT_EQ(Stored(), 0);
    b = FileBytes(m_dir.file("b.mvu"));
    // Back to 56 + 2 * 20 = 96 bytes, though the source is unchanged and still has its bottom
    // values.
    ASSERT_EQ(b.size(), 56u + 2 * 20);
    EXPECT_EQ(At<int32_t>(b, 0), 10);
}

TEST_F(LiveChartExportTest, TheImportReadsEveryExportBack) {
    const CBvDataArray records = Soundings(4);
    for (int type : {0, 1, 2, 3}) {
        for (int version : {0, 1}) {
            const QString src = Write("r.mvd", MvdBytes(records, type));
            m_answer = version;
            Export({src});
            trackfix::TrackReaderRun run;
            run.RunPath(m_dir.file("r.mvu"), import::ReadMvuFile);
            // Has to stop the test, since the loop below indexes four points.
            ASSERT_EQ(run.points.GetSize(), 4) << type << version;
            // Bottom values survive only where both sides have them: a source of type 2 or 3 and a
            // version 11 output. The reader reports type 2 for these and type 1 for everything
            // else, so the source's 0 or 3 does not come back.
            const bool bottom = version == 1 && type >= 2;
            EXPECT_EQ(run.header.recordType, bottom ? 2 : 1) << type << version;
            for (int i = 0; i < 4; ++i) {
                const CBvData& p = run.points[static_cast<std::size_t>(i)];
                const CBvData& r = records[static_cast<std::size_t>(i)];
                // Exact comparison is right here: the position goes through the file as doubles
                // and the depth as a float, with no rounding between.
                EXPECT_EQ(p.lat, r.lat);
                EXPECT_EQ(p.lon, r.lon);
                EXPECT_EQ(p.depth, r.depth);
                // Where the file has no bottom values the reader must give NO_VALUE, not 0, which
                // would pass for a measurement.
                EXPECT_EQ(p.hardness, bottom ? r.hardness : NO_VALUE) << type << version;
                EXPECT_EQ(p.vegetation, bottom ? r.vegetation : NO_VALUE) << type << version;
            }
            EXPECT_EQ(run.header.createTime, 1690000000);
        }
    }
}

TEST_F(LiveChartExportTest, MessageTableForOneAndSeveralFiles) {
    const QString missing = m_dir.file("missing.mvd");
    // Parentheses matter: 200 bytes of value 7, where braces would make two bytes.
    const QString foreign = Write("foreign.mvd", Bytes(200, 7));
    const QString marker =
        Write("marker.mvd", MvdBytes(Soundings(2), 1, CBvDataHeader::kMarkerLine));
    // Ten bytes short, so the header still announces three records but the last is incomplete.
    Bytes cut = MvdBytes(Soundings(3), 1);
    cut.resize(cut.size() - 10);
    const QString truncated = Write("cut.mvd", cut);
    QDir().mkpath(m_dir.file("blocked.mvu")); // a folder where the output would go
    const QString blocked = Write("blocked.mvd", MvdBytes(Soundings(1), 1));
    const QString good = Write("good.mvd", MvdBytes(Soundings(1), 1));

    struct Case {
        QString path;
        QString one;
        QString several;
    };
    // The texts for several files end in a line break because the name of the failing file
    // follows; alone, a file needs no naming.
    const Case cases[] = {
        {missing, "Error: Could not open file.", "Error. Could not open file: \r\n"},
        {foreign, "Data format not supported", "Data format not supported in file: \r\n"},
        {marker, "The file contains a marker line which cannot be used on MV Live.",
         "The file contains a marker line which cannot be used on MV Live: \r\n"},
        {truncated, "Data format not supported", "Data format not supported in file: \r\n"},
        {blocked, "Error: Could not create file.", "Error. Could not create file: \r\n"},
    };
    // The output in the way is asked about first; a Yes goes on to the failure, which names
    // the file and why.
    const QString blockedWhy = "\r\nCannot write the file " + m_dir.file("blocked.mvu") + ": ";
    const auto told = [this] { return Messages(); };
    for (const Case& c : cases) {
        const bool isBlocked = c.path == blocked;
        // Swapping in a fresh object empties the message list, so the count below covers this
        // export only.
        platform::ScriptedPrompts one;
        std::swap(m_prompts, one);
        Export({c.path});
        QStringList said = told();
        ASSERT_EQ(said.size(), 1) << c.path.toStdString();
        EXPECT_TRUE(said[0].startsWith(c.one + (isBlocked ? blockedWhy : QString())))
            << said[0].toStdString();
        // For the blocked output a reason must follow the colon; its wording is left open. The
        // other messages stop well short of that length.
        EXPECT_EQ(said[0].size() > (c.one + blockedWhy).size(), isBlocked);

        platform::ScriptedPrompts several;
        std::swap(m_prompts, several);
        // Progress has piled up from the earlier exports and would hide the three values expected
        // of this one.
        m_progress.clear();
        // The good file comes second on purpose: progress reaching 100 and good.mvu at the end
        // show that a failure does not stop the files after it.
        Export({c.path, good});
        said = told();
        // The file named is the one that failed: the output that could not be made, else the
        // chart that could not be read. After a failure nothing says "done".
        const QString named = isBlocked ? m_dir.file("blocked.mvu") : c.path;
        ASSERT_EQ(said.size(), 1) << c.path.toStdString();
        EXPECT_TRUE(said[0].startsWith(c.several + named + (isBlocked ? blockedWhy : QString())))
            << said[0].toStdString();
        EXPECT_EQ(m_progress, (std::vector<int>{0, 50, 100}));
    }
    // nothing is left of the failed outputs, not even a temporary file
    const QStringList left = QDir(m_dir.path()).entryList({"*.mvu*"}, QDir::Files);
    // The trailing wildcard also catches names with something added after the extension, and
    // QDir::Files leaves out the folder blocked.mvu that was made above.
    EXPECT_EQ(left, QStringList{"good.mvu"});
}

TEST_F(LiveChartExportTest, TruncatedSourceLeavesAnExistingOutputAlone) {
    const Bytes old{1, 2, 3};
    testsupport::WriteBytes(m_dir.file("cut.mvu"), old);
    Bytes cut = MvdBytes(Soundings(3), 1);
    // One byte missing is the smallest possible damage. The old output must survive it even though
    // Export says Yes to any question about replacing.
    cut.resize(cut.size() - 1);
    Export({Write("cut.mvd", cut)});
    EXPECT_EQ(FileBytes(m_dir.file("cut.mvu")), old);
}

TEST_F(LiveChartExportTest, OutputReplacesTheExtensionAndNeverTheSource) {
    struct Case {
        QString source;
        QString output;
    };
    // Only a dot in the last path component starts an extension, so the folder d.x keeps its name
    // and lake simply gains one. The base name keeps its case while the new extension is lower
    // case.
    const Case cases[] = {{"/d/lake.mvd", "/d/lake.mvu"},
                          {"/d/data.m", "/d/data.mvu"},
                          {"/d/lake", "/d/lake.mvu"},
                          {"/d.x/lake", "/d.x/lake.mvu"},
                          {"/d/LAKE.MVD", "/d/LAKE.mvu"}};
    for (const Case& c : cases) EXPECT_EQ(livechart::OutputPath(c.source), c.output);

    // Valid chart data under a name that already ends in .mvu makes the output path equal to the
    // source path. Writing would destroy the only copy, so the export must refuse and leave the
    // bytes as they are.
    const Bytes bytes = MvdBytes(Soundings(2), 1);
    const QString src = Write("lake.mvu", bytes);
    Export({src});
    EXPECT_EQ(Messages(), QStringList{"Error: Could not create file.\r\nCannot write the file " + src +
                                      ": it is the chart data file itself"});
    EXPECT_EQ(FileBytes(src), bytes);
}

TEST_F(LiveChartExportTest, ChooserRefusesWhatItCannotHandOver) {
    // cancelled: nothing at all
    livechart::Services s = Services();
    livechart::RunCommand(s);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(m_prompts.ChooserTitles(), QStringList{"Select file(s) to export"});

    // more names than the buffer holds
    QStringList many;
    // Long enough together to overflow the list of names, though each path by itself is fine.
    for (int i = 0; i < 1200; ++i) many << m_dir.file(QStringLiteral("survey_%1.mvd").arg(i));
    m_prompts.QueueFiles(many, 1);
    livechart::RunCommand(s);
    EXPECT_EQ(Messages(), QStringList{livechart::kTooManyFiles});

    // a path too short to be a file name
    m_prompts.QueueFiles({"a.mvd"}, 1);
    livechart::RunCommand(s);
    // The previous round's message is still in the list, so only the last one belongs to this
    // round.
    EXPECT_EQ(Messages().last(), QString::fromLatin1(livechart::kTooManyFilesShortPath));
    // Covers all three rounds: none of them got as far as starting an export.
    EXPECT_EQ(m_started, 0);
}

// Ended at its format question or at the question about replacing an output, the export leaves
// the profile's bytes as they were: the format chosen is remembered once it writes.
TEST_F(LiveChartExportTest, EndedAtAQuestionTheExportLeavesTheProfileAsItWas) {
    // Type 2, because a file without bottom values would be exported without the format question.
    const QString bottom = Write("b.mvd", MvdBytes(Soundings(2), 2));
    Write("b.mvu", Bytes{1, 2, 3}); // an earlier export's output
    // The stored 0 differs from the 1 chosen below, so storing too early would change the file's
    // bytes.
    m_profile.WriteProfileInt(QString::fromLatin1(platform::kProgramSection),
                              QString::fromLatin1(livechart::kFormatKey), 0);
    const Bytes before = FileBytes(m_dir.file("profile.ini"));
    const struct {
        const char* name;
        bool formatCancelled;
    } rows[] = {{"format question cancelled", true}, {"output not replaced", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        livechart::Services s = Services();
        // Sets the format even when it reports a cancel; an export that stored the number without
        // looking at the return value would be caught.
        s.askFormat = [&row](int* format) {
            *format = 1;
            return !row.formatCancelled;
        };
        // Queued only where the run gets that far, as an unused No could answer a later question.
        // ExportFiles is called directly because the fixture's Export would say Yes.
        if (!row.formatCancelled) m_prompts.QueueAnswer(platform::IDNO); // to replacing b.mvu
        livechart::ExportFiles({bottom}, s);
        EXPECT_EQ(FileBytes(m_dir.file("profile.ini")), before);
        EXPECT_EQ(FileBytes(m_dir.file("b.mvu")), (Bytes{1, 2, 3}));
    }
    // The counterpart: with both questions agreed to, the same choice does reach the profile, so
    // the unchanged bytes above are not just a store that never happens.
    m_prompts.QueueAnswer(platform::IDYES);
    livechart::Services s = Services();
    m_answer = 1;
    livechart::ExportFiles({bottom}, s);
    EXPECT_EQ(Stored(), 1);
}
