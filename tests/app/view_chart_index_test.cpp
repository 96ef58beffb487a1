#include "app/chart_index_commands.h"
#include "app/chart_test_files.h"
#include "app/quick_edit.h"
#include "app/view_document.h"
#include "platform/same_file.h"
#include "view/chart_view_fixture.h"
#include "view/view_dialogs.h"

#include <QFile>

#include <cmath>
#include <functional>
#include <optional>

namespace {

using testfiles::Bytes;

// A position `east` and `north` metres from 58 N 12 E.
CBvData At(double east, double north, float depth = 2.0f) {
    CBvData r;
    r.lat = 58.0 + north * 180.0 / 20011992.0;
    r.lon = 12.0 + east * 180.0 / (std::cos(58.0 * 3.1416 / 180.0) * 20011992.0);
    r.depth = depth;
    return r;
}

//! Answers the data point tracer from a script and records what it was asked.
class TracerDialogs : public ViewDialogs {
public:
    bool AskDataType(int*, int*) override { return true; }
    bool AskTide(CTideCorr&) override { return true; }
    bool ConfirmStartTime(CAbsTime&) override { return false; }
    import::ShpColumnChooser* ColumnChooser() override { return nullptr; }
    int AskQuickEdit(const CQuickEdit& q) override {
        asked.push_back(q);
        return answer;
    }
    void ManageChartIndex(CDataBase&) override { ++managerRuns; }

    int answer = CQuickEdit::kCancel;
    std::vector<CQuickEdit> asked;
    int managerRuns = 0;
};

//! Records the files the view asks to open in a sounding editor, and answers which window
//! holds a file as the application does: `heldBy` for the file `held`.
class EditorContext : public ViewContext {
public:
    EditorContext() {
        m_windowHolding = [this](const QString& path) {
            return platform::SameFile(path, held) ? heldBy : QString();
        };
    }
    void OpenEditDocument(const QString& path) override { opened.append(path); }
    QStringList opened;
    QString held;
    QString heldBy;
};

class ViewChartIndex : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        auto context = std::make_unique<EditorContext>();
        m_editor = context.get();
        context->m_dataFolder = DataFolder();
        context->m_frame = &m_frame;
        m_context = std::move(context);
        m_services->SetDialogs(&m_dialogs);
        m_view = MakeView();
        m_view->m_origin.lat = 58.0;
        m_view->m_origin.lon = 12.0;
    }
    void TearDown() override {
        m_view.reset();
        ChartViewTest::TearDown();
    }
    platform::ScriptedPrompts& Prompts() { return m_services->m_prompts; }
    //! An index of the given data files, made the active one.
    QString ActiveIndex(const QString& name, const QStringList& files) {
        const QString index = m_dir.file(name);
        for (const QString& f : files) EXPECT_TRUE(m_view->m_chartIndex.AddFileToIndex(index, f));
        EXPECT_TRUE(m_view->ActivateChartFileIndex(index, false));
        return index;
    }
    QString Mvd(const QString& name, const CBvDataArray& records) {
        testfiles::WriteMvd(m_dir.file(name), records);
        return m_dir.file(name);
    }
    //! A shore-line file: style and code in its first record and its header.
    QString ShoreLine(const QString& name, CBvDataArray line) {
        line[0].quality = 1003;
        line[0].attr = 2;
        CBvDataHeader h;
        h.recordType = 1;
        h.SetLineInfo(line[0].ToKvrData());
        Bytes bytes;
        CArchive ar(bytes, CArchive::store);
        h.SerializeWithRecords(ar, line);
        ar.Close();
        testfiles::WriteBytes(m_dir.file(name), bytes);
        return m_dir.file(name);
    }
    static CBvDataArray Records(const QString& path, CBvDataHeader* header = nullptr) {
        const Bytes b = testfiles::FileBytes(path);
        CArchive ar(b.data(), b.size());
        CBvDataHeader h;
        CBvDataArray r;
        EXPECT_TRUE(h.SerializeWithRecords(ar, r));
        if (header) *header = h;
        return r;
    }

    TracerDialogs m_dialogs;
    EditorContext* m_editor = nullptr;
    std::unique_ptr<CKelvorPCView> m_view;
};

TEST_F(ViewChartIndex, ASecondActivationAsksAndCancelKeepsTheFirst) {
    const QString first = ActiveIndex("first.mvi", {Mvd("a.mvd", {At(0, 0)})});
    EXPECT_EQ(Profile().GetProfileString("Version 1.0", "MostRecentDB", ""), first);
    const QString second = m_dir.file("second.mvi");
    ASSERT_TRUE(m_view->m_chartIndex.AddFileToIndex(second, Mvd("b.mvd", {At(1, 1)})));

    Prompts().QueueAnswer(platform::IDCANCEL);
    EXPECT_FALSE(m_view->ActivateChartFileIndex(second, false));
    ASSERT_EQ(Prompts().Messages().size(), 1u);
    EXPECT_EQ(Prompts().Messages()[0].text, "A database is already active.\r\nIf you proceed, it "
                                            "will be replaced.\r\nProceed?");
    EXPECT_EQ(m_view->m_chartIndex.m_activePath, first);
    EXPECT_EQ(m_view->m_chartIndex.m_activePaths, QStringList{m_dir.file("a.mvd")});

    Prompts().QueueAnswer(platform::IDOK);
    EXPECT_TRUE(m_view->ActivateChartFileIndex(second, false));
    EXPECT_EQ(m_view->m_chartIndex.m_activePaths, QStringList{m_dir.file("b.mvd")});
    EXPECT_EQ(Profile().GetProfileString("Version 1.0", "MostRecentDB", ""), second);
}

TEST_F(ViewChartIndex, AFailedActivationLeavesTheIndexMarkedActive) {
    EXPECT_FALSE(m_view->ActivateChartFileIndex(QString(), true)); // no MostRecentDB
    EXPECT_EQ(m_view->m_cfiActive, 1);
    EXPECT_FALSE(m_view->ActivateChartFileIndex(m_dir.file("missing.mvi"), false)); // asks first
    EXPECT_EQ(Prompts().Messages().size(), 1u);
}

// A cut-short active index is named once with why, left as it is, and loads nothing.
TEST_F(ViewChartIndex, ACutShortIndexIsNamedOnceAtActivationAndLeftAsItIs) {
    const QString index = m_dir.file("cut.mvi");
    ASSERT_TRUE(m_view->m_chartIndex.AddFileToIndex(index, Mvd("a.mvd", {At(0, 0)})));
    Bytes bytes = testfiles::FileBytes(index);
    ASSERT_GT(bytes.size(), 40u);
    bytes.resize(40);
    testfiles::WriteBytes(index, bytes);

    EXPECT_FALSE(m_view->ActivateChartFileIndex(index, false));
    ASSERT_EQ(Prompts().Messages().size(), 1u);
    const QString text = Prompts().Messages()[0].text;
    EXPECT_TRUE(text.contains(index)) << text.toStdString();
    EXPECT_TRUE(text.contains("cut short or damaged")) << text.toStdString();
    EXPECT_TRUE(m_view->m_chartIndex.m_activePaths.isEmpty());
    EXPECT_EQ(testfiles::FileBytes(index), bytes);
    EXPECT_TRUE(Profile().GetProfileString("Version 1.0", "MostRecentDB", "").isEmpty());
}

// 5 m from an indexed sounding is beyond reach; 3 m from the document's wins.
TEST_F(ViewChartIndex, AClickNearerTheDocumentOffersTheDocumentsSounding) {
    ActiveIndex("i.mvi", {Mvd("a.mvd", {At(5, 0, 7.0f), At(40, 0)})});
    m_view->LoadAreaData();
    ASSERT_EQ(m_view->m_dataRes.GetSize(), 2);
    CKelvorPCDoc doc;
    doc.m_soundings = {At(-30, 0), At(0, 3, 4.4f)};
    doc.SetPathName(m_dir.file("doc.mvd"));
    doc.AddView(m_view.get());
    m_view->m_metricDepth = 1;
    m_dialogs.answer = CQuickEdit::kOpenFile;
    m_view->FindClickedPointFile(At(0, 0).ToKvrData());
    ASSERT_EQ(m_dialogs.asked.size(), 1u);
    const CQuickEdit& q = m_dialogs.asked[0];
    EXPECT_EQ(q.m_editFile, 1);
    EXPECT_EQ(q.m_showRemove, 0);
    EXPECT_EQ(q.m_foundText, "Clicked point (depth 4.4m) found in:");
    EXPECT_EQ(q.m_fileText, "Open file (" + m_dir.file("doc.mvd") + ")");
    EXPECT_EQ(m_view->m_editMode, 1); // "Edit file" went into the editor at that sounding
    EXPECT_EQ(m_view->m_editIndex, 1);
    m_view->m_editMode = 0;

    // Near both: 3 m from each prefers the document; the indexed one only when strictly nearer.
    m_dialogs.asked.clear();
    m_dialogs.answer = CQuickEdit::kCancel;
    m_view->FindClickedPointFile(At(2.5, 1.5).ToKvrData());
    ASSERT_EQ(m_dialogs.asked.size(), 1u);
    EXPECT_EQ(m_dialogs.asked[0].m_editFile, 1);
    m_view->m_metricDepth = 0;
    m_dialogs.asked.clear();
    m_view->FindClickedPointFile(At(5, 1).ToKvrData());
    ASSERT_EQ(m_dialogs.asked.size(), 1u);
    EXPECT_EQ(m_dialogs.asked[0].m_showRemove, 1);
    EXPECT_EQ(m_dialogs.asked[0].m_fileText, m_dir.file("a.mvd"));
    EXPECT_EQ(m_dialogs.asked[0].m_foundText, "Clicked point (depth 23.0ft) found in:");
}

// "Delete point" on a sounding of the window's own file deletes it where it shows and can be
// undone: in edit mode, entered at that sounding when needed; where edit mode cannot start it
// says why and deletes nothing.
TEST_F(ViewChartIndex, DeletePointOnTheDocumentsSoundingDeletesItInEditModeWithUndo) {
    struct Case {
        const char* name;
        bool editMode;
        bool creatingMap; //!< edit mode cannot start
    } cases[] = {
        {"outside edit mode", false, false},
        {"in edit mode", true, false},
        {"while a map is made", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKelvorPCDoc doc;
        doc.m_soundings = {At(-30, 0), At(0, 3, 4.4f), At(30, 0)};
        doc.AddView(m_view.get());
        m_view->m_editMode = 0;
        if (c.editMode) m_view->OnEditData();
        m_view->m_creatingMap = c.creatingMap ? 1 : 0;
        const std::size_t shown = Prompts().Messages().size();
        m_dialogs.answer = CQuickEdit::kDeletePoint;
        m_view->FindClickedPointFile(At(0, 0).ToKvrData());
        if (c.creatingMap) {
            EXPECT_EQ(doc.m_soundings.GetSize(), 3);
            EXPECT_FALSE(doc.IsModified());
            EXPECT_EQ(m_view->m_editMode, 0);
            ASSERT_EQ(Prompts().Messages().size(), shown + 1);
            EXPECT_TRUE(Prompts().Messages().back().text.startsWith("The point was not deleted"));
        } else {
            EXPECT_EQ(m_view->m_editMode, 1);
            ASSERT_EQ(doc.m_soundings.GetSize(), 2);
            EXPECT_EQ(doc.m_soundings[1].lat, At(30, 0).lat); // the clicked one went
            EXPECT_TRUE(doc.IsModified());
            EXPECT_EQ(Prompts().Messages().size(), shown);
            m_view->OnCommand(32984); // Undo
            ASSERT_EQ(doc.m_soundings.GetSize(), 3);
            EXPECT_EQ(doc.m_soundings[1].depth, 4.4f);
        }
        m_view->m_creatingMap = 0;
        m_view->m_editMode = 0;
        doc.RemoveView(m_view.get());
    }
}

TEST_F(ViewChartIndex, OpenFileOnAnIndexedSoundingOpensAnEditTabAtItsRecord) {
    const QString a = Mvd("a.mvd", {At(20, 0), At(0, 0, 3.0f), At(-20, 0)});
    ActiveIndex("i.mvi", {a});
    m_view->LoadAreaData();
    m_dialogs.answer = CQuickEdit::kOpenFile;
    m_view->FindClickedPointFile(At(0, 1).ToKvrData());
    EXPECT_EQ(m_view->m_pendingEditRecord, 1);
    EXPECT_EQ(m_editor->opened, QStringList{a});

    // Remove file from CFI: the index no longer lists it, and the area data follow.
    m_dialogs.answer = CQuickEdit::kRemoveFromIndex;
    m_view->FindClickedPointFile(At(0, 1).ToKvrData());
    EXPECT_TRUE(m_view->m_chartIndex.m_activePaths.isEmpty());
    EXPECT_EQ(m_view->m_dataRes.GetSize(), 0);
}

TEST_F(ViewChartIndex, DeletingTheFirstPointOfAShoreLineHandsOnItsStyleAndCode) {
    const QString shore = ShoreLine("shore.mvd", {At(0, 0), At(10, 0), At(10, 10)});
    ActiveIndex("i.mvi", {shore});
    m_view->m_genSet.m_shorelineSource = 1; // the index's own shore lines
    m_view->LoadAreaData();
    ASSERT_EQ(m_view->m_lineRecords.GetSize(), 3);
    m_dialogs.answer = CQuickEdit::kDeletePoint;
    m_view->FindClickedPointFile(At(0, 1).ToKvrData());
    ASSERT_EQ(m_dialogs.asked.size(), 1u);
    EXPECT_EQ(m_dialogs.asked[0].m_foundText, "Clicked point found in:");
    CBvDataHeader h;
    const CBvDataArray left = Records(shore, &h);
    ASSERT_EQ(left.GetSize(), 2);
    EXPECT_EQ(h.recordCount, 2);
    EXPECT_EQ(left[0].quality, 1003);
    EXPECT_EQ(left[0].attr, 2);
    EXPECT_DOUBLE_EQ(left[0].lat, At(10, 0).lat);
    EXPECT_EQ(m_view->m_lineRecords.GetSize(), 2); // reloaded
}

// A refused header is no record: nothing is opened. A removal whose write fails part-way
// leaves the old file whole.
TEST_F(ViewChartIndex, AnUnreadableOrUnwritableFileChangesNothing) {
    const QString a = Mvd("a.mvd", {At(0, 0, 5.0f), At(30, 0, 6.0f), At(60, 0, 2.0f)});
    ActiveIndex("i.mvi", {a});
    m_view->LoadAreaData();
    ASSERT_EQ(m_view->m_dataRes.GetSize(), 3);

    const Bytes before = testfiles::FileBytes(a);
    {
        testfiles::FileSizeLimit limit(200); // the header and a part of the first record
        EXPECT_EQ(m_view->FindRecordInChartFile(a, 1, true, true, false), -1);
    }
    EXPECT_EQ(testfiles::FileBytes(a), before);
    EXPECT_EQ(m_view->FindRecordInChartFile(a, 1, true, true, false), 1);
    EXPECT_EQ(Records(a).GetSize(), 2);

    Bytes refused = before;
    testfiles::Put<int32_t>(refused, 0, 2);
    testfiles::WriteBytes(a, refused);
    EXPECT_EQ(m_view->FindRecordInChartFile(a, 0, false, true, false), -1);
    EXPECT_EQ(Prompts().Messages().back().text, a + ": The data format is not supported.");
}

// An index this copy wrote is its own, whichever way it was written: through the chart
// window's manager, Import/Convert's automatic add or a sounding editor's manager (another
// CDataBase of this copy). The data point tracer's Remove file from CFI then writes it without
// asking about "another program", and keeps the file just added, as the list does.
TEST_F(ViewChartIndex, AnIndexThisCopyWroteIsNeverTakenForAnotherProgramsChange) {
    const auto listed = [](const QString& index) {
        CDataBase onDisk;
        onDisk.m_editPath = index;
        EXPECT_TRUE(onDisk.LoadIndex());
        return onDisk.m_fileList;
    };
    const struct {
        const char* name;
        std::function<void(const QString& index, const QString& file)> add;
    } ways[] = {
        {"the chart window's manager",
         [&](const QString&, const QString& file) {
             CDataBase& db = m_view->m_chartIndex;
             db.m_openActive = 1;
             db.InitManager();
             db.AddChartFiles({file});
         }},
        {"Import/Convert's add",
         [&](const QString& index, const QString& file) {
             EXPECT_EQ(m_view->m_chartIndex.AddFileToIndexWhyNot(index, file), QString());
         }},
        {"a sounding editor's manager",
         [&](const QString& index, const QString& file) {
             CDataBase editor;
             editor.SetPrompts(&Prompts());
             editor.m_activePath = index;
             editor.m_openActive = 1;
             editor.InitManager();
             editor.AddChartFiles({file});
         }},
    };
    int k = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ++k;
        m_view->m_cfiActive = 0;
        const QString a = Mvd(QString("a%1.mvd").arg(k), {At(0, 0, 3.0f)});
        const QString big = Mvd(QString("big%1.mvd").arg(k), {At(200, 0, 4.0f)});
        const QString index = ActiveIndex(QString("i%1.mvi").arg(k), {a});
        way.add(index, big);
        EXPECT_EQ(listed(index), (QStringList{a, big}));
        EXPECT_EQ(m_view->m_chartIndex.m_activePaths, (QStringList{a, big}));
        m_view->LoadAreaData();

        const std::size_t said = Prompts().Messages().size();
        Prompts().QueueAnswer(platform::IDYES); // what a Yes to a question would do
        m_dialogs.answer = CQuickEdit::kRemoveFromIndex;
        m_view->FindClickedPointFile(At(0, 1).ToKvrData());
        EXPECT_EQ(Prompts().Messages().size(), said)
            << Prompts().Messages().back().text.toStdString();
        EXPECT_EQ(listed(index), QStringList{big});
        EXPECT_EQ(m_view->m_chartIndex.m_activePaths, QStringList{big});
        Prompts() = platform::ScriptedPrompts(); // answers left unused go with the case
    }
}

// A Delete point that cannot be written (a full disk) names the file and why, and the sounding
// stays in the file and on the chart: nobody is left believing it deleted.
TEST_F(ViewChartIndex, ADeletePointThatCannotBeWrittenSaysSoAndTheSoundingStays) {
    const QString a = Mvd("a.mvd", {At(0, 0, 5.0f), At(30, 0, 6.0f), At(60, 0, 2.0f)});
    ActiveIndex("i.mvi", {a});
    m_view->LoadAreaData();
    const Bytes before = testfiles::FileBytes(a);
    m_dialogs.answer = CQuickEdit::kDeletePoint;
    {
        testfiles::FileSizeLimit full(200); // the header and a part of the first record
        m_view->FindClickedPointFile(At(30, 1).ToKvrData());
    }
    EXPECT_EQ(testfiles::FileBytes(a), before);
    EXPECT_EQ(m_view->m_dataRes.GetSize(), 3);
    ASSERT_FALSE(Prompts().Messages().empty());
    EXPECT_EQ(Prompts().Messages().back().text,
              "The point was not deleted: " + a + " could not be written (File too large).");

    // A file gone between the search and the delete is named too.
    ASSERT_TRUE(QFile::remove(a));
    EXPECT_EQ(m_view->FindRecordInChartFile(a, 1, true, true, false), -1);
    EXPECT_EQ(Prompts().Messages().back().text,
              "The point was not deleted: " + a + " could not be read (No such file or directory).");
}

// A drawn line (Draw Line, Create Depth Data, a converted contour) that cannot be written is
// named with why and nothing is left of it on disk; where the user chose the name, the chooser
// comes again so that the line can be saved elsewhere.
TEST_F(ViewChartIndex, ADrawnLineThatCannotBeWrittenIsNamedAndOfferedAnotherPlace) {
    CKvrDataArray line;
    for (int i = 0; i < 3; ++i) line.Add(At(i * 10, 0).ToKvrData());
    const QString full = m_dir.file("full.mvd");
    {
        testfiles::FileSizeLimit limit(100);
        EXPECT_FALSE(m_view->SaveLineAsChartFile(line, false, full));
    }
    EXPECT_FALSE(QFile::exists(full));
    ASSERT_EQ(Prompts().Messages().size(), 1u);
    EXPECT_EQ(Prompts().Messages()[0].text,
              "The file " + full + " could not be written: File too large");

    const QString elsewhere = m_dir.file("elsewhere.mvd");
    std::optional<testfiles::FileSizeLimit> limit(std::in_place, 100);
    Prompts().SetWhileShown([&](const platform::ScriptedPrompts::Shown&) { limit.reset(); });
    Prompts().QueuePath(full);
    Prompts().QueuePath(elsewhere);
    EXPECT_TRUE(m_view->SaveLineAsChartFile(line, true, QString()));
    EXPECT_FALSE(QFile::exists(full));
    EXPECT_EQ(Records(elsewhere).GetSize(), 3);
    ASSERT_EQ(Prompts().Messages().size(), 2u);
    EXPECT_EQ(Prompts().Messages()[1].text,
              "The file " + full + " could not be written: File too large\r\nChoose another "
              "folder or name to save it in, or Cancel to discard it.");
}

TEST_F(ViewChartIndex, TraceExtremeValueFindsTheDeepestSoundingsFile) {
    const QString a = Mvd("a.mvd", {At(0, 0, 0.0f), At(10, 0, -1.0f)});
    ActiveIndex("i.mvi", {a});
    m_view->LoadAreaData();
    m_view->OnTraceExtremeValue(); // nothing below the surface
    EXPECT_TRUE(m_dialogs.asked.empty());
    EXPECT_TRUE(Prompts().Messages().empty());

    const QString b = Mvd("b.mvd", {At(0, 5, 4.0f), At(0, 9, 9.5f), At(0, 12, 9.5f)});
    m_view->m_chartIndex.AddFileToIndex(m_dir.file("i.mvi"), b);
    m_view->OnReloadChartFileIndex();
    m_view->LoadAreaData();
    m_view->m_metricDepth = 1;
    m_dialogs.answer = CQuickEdit::kDeletePoint;
    m_view->OnTraceExtremeValue();
    ASSERT_EQ(m_dialogs.asked.size(), 1u);
    EXPECT_EQ(m_dialogs.asked[0].m_foundText, "Extreme point (depth 9.5m) found in:");
    EXPECT_EQ(m_dialogs.asked[0].m_fileText, b);
    EXPECT_EQ(m_dialogs.asked[0].m_showRemove, 0);
    const CBvDataArray left = Records(b);
    ASSERT_EQ(left.GetSize(), 2);
    EXPECT_DOUBLE_EQ(left[1].lat, At(0, 12).lat); // the first of the equal maxima went
}

TEST_F(ViewChartIndex, SavedContoursCarryTheirDataKindAndJoinTheActiveIndex) {
    const QString index = ActiveIndex("i.mvi", {Mvd("a.mvd", {At(0, 0)})});
    const struct {
        int code, kind;
    } cases[] = {{1003, CBvDataHeader::kShoreLine}, {1005, CBvDataHeader::kMarkerLine}};
    for (const auto& c : cases) {
        CKvrDataArray line;
        for (int i = 0; i < 3; ++i) line.Add(At(i * 10, 0).ToKvrData());
        line[0].quality = c.code;
        line[0].attr = 1;
        const QString path = m_dir.file(QString("line%1.mvd").arg(c.code));
        Prompts().QueueAnswer(platform::IDYES);
        ASSERT_TRUE(m_view->SaveLineAsChartFile(line, false, path));
        CBvDataHeader h;
        EXPECT_EQ(Records(path, &h).GetSize(), 3);
        EXPECT_EQ(h.dataKind, c.kind);
        EXPECT_EQ(h.lineCode, c.code);
        EXPECT_EQ(h.sourceCode, CBvDataHeader::kSourceLineFromView);
        EXPECT_TRUE(m_view->m_chartIndex.m_activePaths.contains(path));
    }
    EXPECT_EQ(Prompts().Messages().back().caption, "Add file to the active database?");
    EXPECT_EQ(Prompts().Messages().back().text, "Add file to this database:\r\n" + index);
}

// A drawn line saved into a damaged index, the active one or the one imports go to: the line
// file stays written, and the message names it, the index and why; the index stays as it was.
TEST_F(ViewChartIndex, ALineNotAddedToADamagedIndexSaysSoNamingTheIndexAndWhy) {
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active ? "the active index" : "the index imports go to");
        const QString index = m_dir.file(active ? "active.mvi" : "imports.mvi");
        m_view->m_cfiActive = 0;
        if (active) {
            ActiveIndex("active.mvi", {Mvd("a.mvd", {At(0, 0)})});
        } else {
            ASSERT_TRUE(m_view->m_chartIndex.AddFileToIndex(index, Mvd("a.mvd", {At(0, 0)})));
            m_view->m_autoSave.m_importAddToDB = 1;
            m_view->m_autoSave.m_aAddDBPathFile = index;
        }
        Bytes bytes = testfiles::FileBytes(index);
        bytes.resize(40);
        testfiles::WriteBytes(index, bytes);

        CKvrDataArray line;
        for (int i = 0; i < 3; ++i) line.Add(At(i * 10, 0).ToKvrData());
        const QString path = m_dir.file(active ? "line1.mvd" : "line2.mvd");
        Prompts().QueueAnswer(platform::IDYES);
        ASSERT_TRUE(m_view->SaveLineAsChartFile(line, false, path));
        EXPECT_EQ(Records(path).GetSize(), 3);
        const QString text = Prompts().Messages().back().text;
        EXPECT_TRUE(text.startsWith(path + " was written, but not added to the chart file index " +
                                    index + ": "))
            << text.toStdString();
        EXPECT_TRUE(text.contains("cut short or damaged")) << text.toStdString();
        EXPECT_EQ(text.count(index), 1) << text.toStdString(); // named once, before why
        EXPECT_EQ(testfiles::FileBytes(index), bytes);
    }
}

TEST_F(ViewChartIndex, AddFileOrIndexRemembersTheFilterAndAddsAFileInPlaceOfTheIndex) {
    const QString index = ActiveIndex("i.mvi", {Mvd("a.mvd", {At(0, 0)})});
    m_view->LoadAreaData();
    ASSERT_EQ(m_view->m_dataRes.GetSize(), 1);
    Profile().WriteProfileInt("Version 1.0", "AddFileType", 2);

    m_services->m_keysDown.insert(VK_SHIFT);
    Prompts().QueuePath(Mvd("b.mvd", {At(1, 0), At(2, 0)}));
    Prompts().QueueAnswer(platform::IDOK);
    m_view->OnAddFileOrIndex();
    m_services->m_keysDown.clear();
    EXPECT_EQ(Prompts().FilterIndexesShown(), std::vector<int>{1});
    EXPECT_EQ(m_view->m_cfiActive, 0);
    EXPECT_EQ(m_view->m_dataRes.GetSize(), 2); // the index's sounding gave way

    Prompts().QueuePath(index);
    Prompts().QueueFilterIndex(2);
    m_view->OnAddFileOrIndex();
    EXPECT_EQ(Prompts().FilterIndexesShown(), (std::vector<int>{1, 1}));
    EXPECT_EQ(Profile().GetProfileInt("Version 1.0", "AddFileType", 0), 2);
    EXPECT_EQ(m_view->m_cfiActive, 1);

    m_services->m_keysDown.insert(VK_SHIFT);
    m_view->OnChartFileIndexManager(); // Shift: reload only
    EXPECT_EQ(m_dialogs.managerRuns, 0);
    m_services->m_keysDown.clear();
    m_services->m_keysDown.insert(VK_CONTROL);
    m_view->OnChartFileIndexManager();
    EXPECT_EQ(m_dialogs.managerRuns, 1);
    EXPECT_EQ(m_view->m_chartIndex.m_openActive, 1);
}

} // namespace

// A point of a file an editor tab or the chart window holds is not taken out of the file behind
// that window's back (its next save would bring the point back): the delete is refused, naming
// the window, whether it came from a clicked point or from Trace Extreme Value.
TEST_F(ViewChartIndex, APointOfAFileAWindowHoldsIsNotDeletedBehindItsBack) {
    const QString a = Mvd("a.mvd", {At(0, 0, 5.0f), At(30, 0, 9.0f), At(60, 0, 2.0f)});
    ActiveIndex("i.mvi", {a});
    m_view->LoadAreaData();
    ASSERT_EQ(m_view->m_dataRes.GetSize(), 3);
    m_editor->held = m_dir.file("./a.mvd");
    m_editor->heldBy = "Edit: a.mvd";
    const Bytes before = testfiles::FileBytes(a);

    m_dialogs.answer = CQuickEdit::kDeletePoint;
    const struct {
        const char* name;
        std::function<void()> run;
    } ways[] = {
        {"Delete point on a clicked point",
         [&] { m_view->FindClickedPointFile(At(0, 1).ToKvrData()); }},
        {"Trace Extreme Value's delete", [&] { m_view->OnTraceExtremeValue(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        const std::size_t said = Prompts().Messages().size();
        way.run();
        EXPECT_EQ(testfiles::FileBytes(a), before);
        ASSERT_EQ(Prompts().Messages().size(), said + 1);
        const QString text = Prompts().Messages().back().text;
        EXPECT_TRUE(text.startsWith(a + " is open in the window \"Edit: a.mvd\""))
            << text.toStdString();
        EXPECT_TRUE(text.contains("The point was not deleted.")) << text.toStdString();
        EXPECT_EQ(m_view->m_dataRes.GetSize(), 3);
    }

    // Once no window holds the file, the point goes from the file.
    m_editor->held.clear();
    m_view->FindClickedPointFile(At(0, 1).ToKvrData());
    EXPECT_EQ(Records(a).GetSize(), 2);
}

// The drawn line's "save as chart file" refuses a file a window holds before it asks or writes
// anything: in the chooser, and for a name handed to it (the contour conversion's).
TEST_F(ViewChartIndex, ADrawnLineIsNeverSavedOverAFileAWindowHolds) {
    ActiveIndex("i.mvi", {Mvd("a.mvd", {At(0, 0)})});
    const QString held = Mvd("held.mvd", {At(5, 5, 3.0f), At(6, 6, 4.0f)});
    m_editor->held = held;
    m_editor->heldBy = "Main: held.mvd";
    const Bytes before = testfiles::FileBytes(held);
    CKvrDataArray line;
    for (int i = 0; i < 3; ++i) line.Add(At(i * 10, 0).ToKvrData());

    const struct {
        const char* name;
        bool ask;
        QString chosen; //!< the name typed in the chooser, or handed in
    } cases[] = {
        {"chosen in the chooser", true, held},
        {"chosen without its suffix", true, m_dir.file("held")},
        {"handed in", false, held},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t said = Prompts().Messages().size();
        if (c.ask) Prompts().QueuePath(c.chosen);
        for (int i = 0; i < 2; ++i) Prompts().QueueAnswer(platform::IDYES);
        EXPECT_FALSE(m_view->SaveLineAsChartFile(line, c.ask, c.ask ? QString() : c.chosen));
        EXPECT_EQ(testfiles::FileBytes(held), before);
        ASSERT_EQ(Prompts().Messages().size(), said + 1);
        EXPECT_EQ(Prompts().Messages().back().text,
                  held + " is open in the window \"Main: held.mvd\", and saving over it would "
                         "lose what that window holds.\r\nChoose another name.");
        EXPECT_FALSE(m_view->m_chartIndex.m_activePaths.contains(held));
        Prompts() = platform::ScriptedPrompts(); // answers left unused go with the case
    }
}

namespace {

TEST_F(ViewChartIndex, AddFileOrIndexEndedAtAQuestionLeavesTheProfileAsItWas) {
    // The chooser's folder and type are remembered only by a command that goes through: one
    // that ends at the question about the active index (Cancel) leaves the profile's bytes.
    Prompts().RememberFoldersIn(&Profile());
    const QString active = ActiveIndex("i.mvi", {Mvd("a.mvd", {At(0, 0)})});
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("other")));
    const QString otherFolder = m_dir.file(QStringLiteral("other"));
    const QString file = otherFolder + QStringLiteral("/b.mvd");
    testfiles::WriteMvd(file, {At(1, 0)});
    const QString index = otherFolder + QStringLiteral("/j.mvi");
    ASSERT_TRUE(m_view->m_chartIndex.AddFileToIndex(index, file));
    Profile().WriteProfileInt("Version 1.0", "AddFileType", 1);
    const struct {
        const char* name;
        QString chosen;
        int type;
    } rows[] = {
        {"another index, the active one kept", index, 2},
        {"a file, the active index kept", file, 1},
        {"the chooser cancelled", QString(), 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Bytes before = testfiles::FileBytes(Profile().FilePath());
        Prompts().QueuePath(row.chosen);
        if (!row.chosen.isEmpty()) {
            Prompts().QueueFilterIndex(row.type);
            Prompts().QueueAnswer(platform::IDCANCEL);
        }
        m_view->OnAddFileOrIndex();
        EXPECT_EQ(testfiles::FileBytes(Profile().FilePath()), before);
        EXPECT_EQ(m_view->m_cfiActive, 1);
        EXPECT_EQ(m_view->m_chartIndex.m_activePath, active);
    }

    // Gone through, the command remembers the type and the folder.
    Prompts().QueuePath(index);
    Prompts().QueueFilterIndex(2);
    Prompts().QueueAnswer(platform::IDOK);
    m_view->OnAddFileOrIndex();
    EXPECT_EQ(m_view->m_chartIndex.m_activePath, index);
    EXPECT_EQ(Profile().GetProfileInt("Version 1.0", "AddFileType", 0), 2);
    EXPECT_EQ(Profile().GetProfileString("Version 1.0", "MostRecentDB", ""), index);
    EXPECT_EQ(Profile().GetProfileString(
                  platform::kFileDialogSection,
                  platform::ChooserFolderKey("Select file or database",
                                             "Marevo Files (*.mvd);;Marevo Index (*.mvi)"),
                  ""),
              otherFolder);
}

} // namespace
