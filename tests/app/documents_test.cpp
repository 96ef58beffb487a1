#include "app/view_document.h"
#include "app/kelvor_edit_doc.h"

#include "app/chart_index.h"
#include "chart_test_files.h"
#include "platform/clock.h"
#include "support/interface_language.h"
#include "support/second_copy.h"
#include "view/chart_view_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

using namespace testfiles;
using platform::IDCANCEL;
using platform::IDNO;
using platform::IDYES;

namespace {

// Header offsets of the view parameters.
constexpr std::size_t kConeAngle = 120, kTideMode = 148, kTideValue = 152, kSaltWater = 156,
                      kGain = 160;

class Documents : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        WriteSetting("InternalMapSizeCBox", 0);
        m_clock.SetNow(1700000000);
        platform::Clock::SetSystem(&m_clock);
        m_view = MakeView();
        m_doc.AddView(m_view.get());
        // View parameters as a user set them.
        CGenSet& gen = m_view->m_genSet;
        gen.m_coneAngle = 20;
        gen.m_latency = 150;
        gen.m_relPosX = -30;
        gen.m_relPosY = 40;
        gen.m_relPosZ = 55;
        gen.m_tilt = 6;
        gen.m_useXYTL = 1;
        m_view->m_tideCorr.m_mode = 1;
        m_view->m_tideCorr.m_correction1 = 0.25;
        m_view->m_bottomType.m_btSaltWater = 1;
        m_view->m_bottomType.m_btGlobalGain = 1.5;
    }
    void TearDown() override {
        m_view.reset();
        platform::Clock::SetSystem(nullptr);
        ChartViewTest::TearDown();
    }

    platform::ScriptedPrompts& Prompts() { return m_services->m_prompts; }
    QString File(const char* name) const { return m_dir.file(QString::fromUtf8(name)); }

    //! A document begun by New with n soundings, saved once to path.
    void SaveNewDocument(const QString& path, int n) {
        m_doc.OnNewDocument();
        m_doc.m_soundings = Soundings(n);
        m_doc.SetModifiedFlag();
        ASSERT_TRUE(m_doc.DoSave(path));
        ASSERT_FALSE(m_doc.IsModified());
    }

    platform::ManualClock m_clock;
    CKelvorPCDoc m_doc;
    std::unique_ptr<CKelvorPCView> m_view;
};

} // namespace

TEST(DocumentCaption, JoinsTheCaptionStringAndTheTitle) {
    EXPECT_EQ(
        JoinCaption(QStringLiteral("Haupt"), QStringLiteral("Main"), QStringLiteral("lake.mvd")),
        QStringLiteral("Haupt: lake.mvd"));
    // A caption string that is empty or one character long is replaced.
    EXPECT_EQ(JoinCaption(QString(), QStringLiteral("Main"), QStringLiteral("lake.mvd")),
              QStringLiteral("Main: lake.mvd"));
    EXPECT_EQ(JoinCaption(QStringLiteral("E"), QStringLiteral("Edit"), QStringLiteral("x")),
              QStringLiteral("Edit: x"));
}

TEST_F(Documents, AnOpenedFileIsCaptionedByItsWindowKind) {
    const QString lake = File("lake.mvd");
    WriteMvd(lake, Soundings(3));
    CKelvorPCEditDoc edit;
    edit.SetPrompts(&Prompts());

    ASSERT_TRUE(m_doc.OnOpenDocument(lake));
    ASSERT_TRUE(edit.OnOpenDocument(lake));

    EXPECT_EQ(m_doc.GetTitle(), QStringLiteral("Main: lake.mvd"));
    EXPECT_EQ(edit.GetTitle(), QStringLiteral("Edit: lake.mvd"));
    EXPECT_EQ(m_doc.GetPathName(), lake);
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 3);
    EXPECT_EQ(m_doc.m_newDocument, 0);
    EXPECT_FALSE(m_doc.IsModified());
    m_doc.OnNewDocument();
    EXPECT_EQ(m_doc.GetTitle(), QStringLiteral("Main: Untitled"));
    EXPECT_TRUE(m_doc.GetPathName().isEmpty());
}

TEST_F(Documents, ANewDocumentStoresTheViewParametersAndALoadedOneKeepsItsOwn) {
    const QString fresh = File("fresh.mvd");
    SaveNewDocument(fresh, 2);
    const Bytes b = FileBytes(fresh);
    ASSERT_EQ(b.size(), 188u + 2 * 56); // a new document writes record type 2
    const int32_t params[] = {20, 150, -30, 40, 55, 6, 1};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(At<int32_t>(b, kConeAngle + 4 * i), params[i]) << "field " << i;
    EXPECT_EQ(At<int32_t>(b, kTideMode), 1);
    EXPECT_EQ(At<float>(b, kTideValue), 0.25f);
    EXPECT_EQ(At<int32_t>(b, kSaltWater), 1);
    EXPECT_EQ(At<float>(b, kGain), 1.5f);
    EXPECT_EQ(At<double>(b, 88), 57.0); // the default origin records
    EXPECT_EQ(At<double>(b, 112), 11.0);

    // The tide-file offset counts only while it is in use.
    m_view->m_tideCorr.m_mode = 2;
    m_view->m_tideCorr.m_correction2Offset = -0.5;
    for (int use : {0, 1}) {
        m_view->m_tideCorr.m_useTC2Offset = use;
        ASSERT_TRUE(m_doc.OnSaveDocument(fresh));
        EXPECT_EQ(At<float>(FileBytes(fresh), kTideValue), use ? -0.5f : 0.0f);
    }

    // Loaded from a file, the document keeps the file's parameters and record type.
    Bytes other = MvdBytes(Soundings(2), 3);
    Put<int32_t>(other, kConeAngle, 9);
    Put<int32_t>(other, kTideMode, 0);
    const QString loaded = File("loaded.mvd");
    WriteBytes(loaded, other);
    ASSERT_TRUE(m_doc.OnOpenDocument(loaded));
    m_doc.m_soundings.Add(CBvData());
    ASSERT_TRUE(m_doc.OnSaveDocument(loaded));
    const Bytes again = FileBytes(loaded);
    ASSERT_EQ(again.size(), 188u + 3 * 72);
    EXPECT_EQ(At<int32_t>(again, kConeAngle), 9);
    EXPECT_EQ(At<int32_t>(again, kTideMode), 0);

    // The edit-only document never takes them.
    CKelvorPCEditDoc edit;
    edit.OnNewDocument();
    const QString edited = File("edited.mvd");
    ASSERT_TRUE(edit.OnSaveDocument(edited));
    EXPECT_EQ(At<int32_t>(FileBytes(edited), kConeAngle), 0);
}

TEST_F(Documents, ARefusedOrTruncatedFileFailsTheOpenAndChangesNothing) {
    Bytes newer = MvdBytes(Soundings(2));
    Put<int32_t>(newer, 4, 2); // version 3.2
    WriteBytes(File("newer.mvd"), newer);
    Bytes truncated = MvdBytes(Soundings(5));
    truncated.resize(truncated.size() - 10);
    WriteBytes(File("truncated.mvd"), truncated);
    Bytes badType = MvdBytes(Soundings(2));
    Put<int32_t>(badType, 164, 7);
    WriteBytes(File("badtype.mvd"), badType);
    struct Case {
        const char* name;
        const char* message;
    };
    // A refused file is named in the message, after the lead every failed open has.
    const Case cases[] = {
        {"newer.mvd", "Failed to open document.\r\n%1: The data format is not supported."},
        {"badtype.mvd", "Failed to open document.\r\n%1: The data format is not supported."},
        {"truncated.mvd",
         "Failed to open document.\r\n%1: The file ends before its data does (cut short or "
         "damaged)."},
    };

    const QString lake = File("lake.mvd");
    SaveNewDocument(lake, 4);
    m_doc.m_soundings.Add(CBvData());
    m_doc.SetModifiedFlag();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t shown = Prompts().Messages().size();

        EXPECT_FALSE(m_doc.OnOpenDocument(File(c.name)));

        ASSERT_EQ(Prompts().Messages().size(), shown + 1);
        QString message = QString::fromUtf8(c.message);
        if (message.contains("%1")) message = message.arg(File(c.name));
        EXPECT_EQ(Prompts().Messages().back().text, message);
        EXPECT_EQ(m_doc.GetPathName(), lake);
        EXPECT_EQ(m_doc.GetTitle(), QStringLiteral("Main: lake.mvd"));
        EXPECT_EQ(m_doc.m_soundings.GetSize(), 5);
        EXPECT_EQ(m_doc.m_newDocument, 1);
        EXPECT_TRUE(m_doc.IsModified());
    }
}

TEST_F(Documents, AFailedSaveKeepsTheOldFileAndTheChanges) {
    const QString lake = File("lake.mvd");
    SaveNewDocument(lake, 2);
    const Bytes old = FileBytes(lake);
    m_doc.m_soundings = Soundings(50);
    m_doc.SetModifiedFlag();
    {
        FileSizeLimit limit(old.size() + 100);
        EXPECT_FALSE(m_doc.OnSaveDocument(lake));
    }
    EXPECT_EQ(FileBytes(lake), old);
    EXPECT_TRUE(m_doc.IsModified());
    ASSERT_FALSE(Prompts().Messages().empty());
    EXPECT_TRUE(
        Prompts().Messages().back().text.startsWith(QStringLiteral("Failed to save document.")));
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("lake.mvd*")}, QDir::Files),
              QStringList{QStringLiteral("lake.mvd")});
}

// What a failed save says is all in the interface language: the lead, the file and the system's
// own words for the refused write, with none of the program's English in front of them.
TEST_F(Documents, AFailedSaveNamesTheFileAndTheSystemsReasonInTheInterfaceLanguage) {
    using testsupport::Language;
    const QString lake = File("lake.mvd");
    SaveNewDocument(lake, 2);
    const qint64 size = QFileInfo(lake).size();
    const QString systemReason = QString::fromLocal8Bit(std::strerror(EFBIG));
    for (const Language language : {Language::English, Language::German}) {
        SCOPED_TRACE(testsupport::LanguageName(language));
        testsupport::InterfaceLanguage shown(language);
        ASSERT_TRUE(shown.Ready());
        m_doc.m_soundings = Soundings(50);
        m_doc.SetModifiedFlag();
        {
            FileSizeLimit limit(static_cast<rlim_t>(size + 100));
            EXPECT_FALSE(m_doc.OnSaveDocument(lake));
        }
        ASSERT_FALSE(Prompts().Messages().empty());
        EXPECT_EQ(Prompts().Messages().back().text,
                  testsupport::InLanguage(language, "Failed to save document.\r\n%1: %2",
                                          "Das Dokument konnte nicht gespeichert werden.\r\n%1: %2")
                      .arg(lake, systemReason))
            << Prompts().Messages().back().text.toStdString();
        EXPECT_EQ(QFileInfo(lake).size(), size);
    }
}

TEST_F(Documents, SaveModifiedOfANewDocument) {
    struct Case {
        const char* what;
        int autoSave;
        int addToIndex;
        bool changedAfterSave;
        bool savedOnItsOwn;
        bool asked;
    };
    const Case cases[] = {
        {"auto-save and add", 1, 1, true, true, false},
        // Without auto-save the unsaved changes are still asked for, though the file is added.
        {"add only, changed", 0, 1, true, false, true},
        {"add only, unchanged", 0, 1, false, false, false},
        {"auto-save only", 1, 0, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString lake = File("lake.mvd");
        const QString index = File("auto.mvi");
        QFile::remove(lake);
        QFile::remove(index);
        m_view->m_autoSave.m_autoSaveOn = c.autoSave;
        m_view->m_autoSave.m_autoAddToDB = c.addToIndex;
        m_view->m_autoSave.m_aAddDBPathFile = index;
        SaveNewDocument(lake, 2);
        if (c.changedAfterSave) {
            m_doc.m_soundings.Add(CBvData());
            m_doc.SetModifiedFlag();
        }
        const std::size_t shown = Prompts().Messages().size();
        if (c.asked) Prompts().QueueAnswer(IDNO);

        EXPECT_TRUE(m_doc.SaveModified());

        EXPECT_EQ(FileBytes(lake).size(), 188u + 56 * (c.savedOnItsOwn ? 3 : 2));
        ASSERT_EQ(Prompts().Messages().size(), shown + (c.asked ? 1 : 0));
        if (c.asked) {
            EXPECT_EQ(Prompts().Messages().back().text,
                      QStringLiteral("Save the changes in the window \"Main: lake.mvd\" to %1?")
                          .arg(lake));
        }
        CDataBase read;
        read.m_activePath = index;
        EXPECT_EQ(read.ReadIndexFile(), c.addToIndex == 1);
        EXPECT_EQ(read.m_activePaths, c.addToIndex ? QStringList{lake} : QStringList{});
    }
}

TEST_F(Documents, SaveModifiedOfALoadedDocumentOnlyAsks) {
    const QString lake = File("lake.mvd");
    const QString index = File("auto.mvi");
    WriteMvd(lake, Soundings(2));
    const Bytes old = FileBytes(lake);
    m_view->m_autoSave.m_autoSaveOn = 1;
    m_view->m_autoSave.m_autoAddToDB = 1;
    m_view->m_autoSave.m_aAddDBPathFile = index;
    ASSERT_TRUE(m_doc.OnOpenDocument(lake));
    m_doc.m_soundings.Add(CBvData());
    m_doc.SetModifiedFlag();

    Prompts().QueueAnswer(IDCANCEL);
    EXPECT_FALSE(m_doc.SaveModified());
    EXPECT_EQ(FileBytes(lake), old);
    EXPECT_FALSE(QFileInfo::exists(index));

    Prompts().QueueAnswer(IDYES);
    EXPECT_TRUE(m_doc.SaveModified());
    EXPECT_EQ(FileBytes(lake).size(), 188u + 3 * 56);
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_FALSE(QFileInfo::exists(index));
}

TEST_F(Documents, TheAutoSaveTimerWritesNothingWhileTheDocumentIsAsked) {
    // A loaded chart with auto-save switched on later: its timer runs, and File New or an open
    // asks about the changes. The timer comes due while the question is up.
    const QString lake = File("lake.mvd");
    WriteMvd(lake, Soundings(2));
    const Bytes old = FileBytes(lake);
    ASSERT_TRUE(m_doc.OnOpenDocument(lake));
    m_view->m_autoSave.m_autoSaveOn = 1;
    m_doc.m_soundings.Add(CBvData());
    m_doc.SetModifiedFlag();
    Prompts().SetWhileShown([&](const auto&) { m_view->OnTimer(11); });

    Prompts().QueueAnswer(IDNO);
    EXPECT_TRUE(m_doc.SaveModified());
    EXPECT_EQ(FileBytes(lake), old);

    Prompts().QueueAnswer(IDCANCEL);
    EXPECT_FALSE(m_doc.SaveModified());
    EXPECT_EQ(FileBytes(lake), old);
    Prompts().SetWhileShown(nullptr);

    // Afterwards the timer saves as before.
    m_view->OnTimer(11);
    EXPECT_EQ(FileBytes(lake).size(), 188u + 3 * 56);
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(Documents, SavingAnUntitledDocumentAsksForAName) {
    m_doc.OnNewDocument();
    m_doc.m_soundings = Soundings(1);
    m_doc.SetModifiedFlag();
    const QString chosen = File("chosen");
    Prompts().QueueAnswer(IDYES);
    Prompts().QueuePath(chosen);

    EXPECT_TRUE(m_doc.SaveModified());

    EXPECT_EQ(Prompts().Messages().back().text,
              QStringLiteral("Save the changes in the window \"Main: Untitled\"?"));
    EXPECT_EQ(m_doc.GetPathName(), chosen + QStringLiteral(".mvd"));
    EXPECT_EQ(m_doc.GetTitle(), QStringLiteral("Main: chosen.mvd"));
    EXPECT_EQ(FileBytes(m_doc.GetPathName()).size(), 188u + 56);
}

namespace {

//! Scripted prompts that also keep the proposal each save chooser opened with.
class ProposalPrompts : public platform::ScriptedPrompts {
public:
    bool SaveFile(QString* path, const QString& title, const QString& filter,
                  const QString& initialPath) override {
        proposals << initialPath;
        return ScriptedPrompts::SaveFile(path, title, filter, initialPath);
    }
    QStringList proposals;
};

} // namespace

TEST_F(Documents, SaveAsProposesTheDocumentsOwnPathAndTakesTheTypedOne) {
    const QString lake = File("lake.mvd");
    WriteMvd(lake, Soundings(3));
    CKelvorPCDoc chart;
    CKelvorPCEditDoc edit;
    CDocumentBase* const documents[] = {&chart, &edit};
    for (CDocumentBase* doc : documents) {
        ProposalPrompts prompts;
        doc->SetPrompts(&prompts);
        ASSERT_TRUE(doc->OnOpenDocument(lake));
        const QString typed = m_dir.path() + QStringLiteral("/copies/lake-copy");
        QDir().mkpath(m_dir.path() + QStringLiteral("/copies"));
        prompts.QueuePath(typed);
        ASSERT_TRUE(doc->DoSave(QString()));
        EXPECT_EQ(prompts.proposals, QStringList{lake}) << doc->GetTitle().toStdString();
        EXPECT_EQ(doc->GetPathName(), typed + QStringLiteral(".mvd"));
        EXPECT_TRUE(QFileInfo::exists(typed + QStringLiteral(".mvd")));

        prompts.QueuePath(QString()); // cancelled: nothing changes
        EXPECT_FALSE(doc->DoSave(QString()));
        EXPECT_EQ(prompts.proposals.back(), typed + QStringLiteral(".mvd"));
        doc->SetPrompts(nullptr);
    }
}

TEST_F(Documents, SaveAsOfAnUntitledDocumentProposesAFreeNeutralNameInTheDataFolder) {
    CKelvorPCDoc chart;
    CKelvorPCEditDoc edit;
    CDocumentBase* const documents[] = {&chart, &edit};
    for (CDocumentBase* doc : documents) {
        SCOPED_TRACE(doc == &chart ? "chart" : "edit-only");
        ProposalPrompts prompts;
        doc->SetPrompts(&prompts);
        ASSERT_TRUE(doc->OnNewDocument());
        QFile::remove(DataFolder() + QStringLiteral("Untitled.mvd"));
        prompts.QueuePath(QString());
        EXPECT_FALSE(doc->DoSave(QString()));
        // A name already taken in the data folder is not offered for overwriting.
        WriteMvd(DataFolder() + QStringLiteral("Untitled.mvd"), Soundings(1));
        prompts.QueuePath(QString());
        EXPECT_FALSE(doc->DoSave(QString()));
        EXPECT_EQ(prompts.proposals, (QStringList{DataFolder() + QStringLiteral("Untitled.mvd"),
                                                  DataFolder() + QStringLiteral("Untitled2.mvd")}));
        doc->SetPrompts(nullptr);
    }
}

TEST_F(Documents, AnUndoReloadEndsTheStoringOfViewParameters) {
    const QString lake = File("lake.mvd");
    SaveNewDocument(lake, 2);
    m_doc.TakeSnapshot();
    m_doc.m_soundings.Add(CBvData());
    m_doc.TakeSnapshot();
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_EQ(m_doc.m_newDocument, 0);

    m_view->m_genSet.m_coneAngle = 99;
    ASSERT_TRUE(m_doc.OnSaveDocument(lake));
    EXPECT_EQ(At<int32_t>(FileBytes(lake), kConeAngle), 20); // as stored before the undo
}

// ---- The same chart in two running copies of the program ----

// The second copy of the program in the test below: opens the chart its job names, deletes the
// first sounding and saves, as a user of that copy does.
TEST_F(Documents, DISABLED_SecondCopy) {
    const QString path = testsupport::SecondCopyJob();
    ASSERT_FALSE(path.isEmpty()) << "runs only as the second copy of a two-process test";
    ASSERT_TRUE(m_doc.OnOpenDocument(path));
    m_doc.m_soundings.RemoveAt(0);
    m_doc.SetModifiedFlag();
    ASSERT_TRUE(m_doc.DoFileSave());
    EXPECT_TRUE(Prompts().Messages().empty());
}

// Two copies have the same chart open; the other deletes a sounding and saves. This copy's save
// then asks before it writes over the other's version: No keeps it (and this copy's changes
// stay unsaved), Yes writes over it. Before, the save undid the other's deletion unasked.
TEST_F(Documents, TheSameChartSavedByTwoRunningCopiesIsAskedAbout) {
    const QString lake = File("lake.mvd");
    WriteMvd(lake, Soundings(5));
    ASSERT_TRUE(m_doc.OnOpenDocument(lake));
    ASSERT_EQ(m_doc.m_soundings.GetSize(), 5);

    ASSERT_TRUE(testsupport::RunSecondCopy(QStringLiteral("Documents.DISABLED_SecondCopy"), lake));
    const Bytes theirs = FileBytes(lake);
    ASSERT_NE(theirs, MvdBytes(Soundings(5)));

    m_doc.m_soundings.RemoveAt(4);
    m_doc.SetModifiedFlag();
    Prompts().QueueAnswer(IDNO);
    EXPECT_FALSE(m_doc.DoFileSave());
    EXPECT_EQ(FileBytes(lake), theirs);
    EXPECT_TRUE(m_doc.IsModified());
    ASSERT_EQ(Prompts().Messages().size(), 1u);
    EXPECT_TRUE(Prompts().Messages()[0].text.contains(lake));
    EXPECT_EQ(Prompts().Messages()[0].type & platform::MB_TYPEMASK, platform::MB_YESNO);
    // The automatic save before closing asks the same.
    Prompts().QueueAnswer(IDNO);
    EXPECT_FALSE(m_doc.OnSaveDocument(lake));
    EXPECT_EQ(FileBytes(lake), theirs);
    EXPECT_EQ(Prompts().Messages().size(), 2u);

    Prompts().QueueAnswer(IDYES);
    EXPECT_TRUE(m_doc.DoFileSave());
    EXPECT_FALSE(m_doc.IsModified());
    CKelvorPCDoc reread;
    ASSERT_TRUE(reread.OnOpenDocument(lake));
    EXPECT_EQ(reread.m_soundings.GetSize(), 4);
    EXPECT_EQ(reread.m_soundings[0].lat, m_doc.m_soundings[0].lat);

    // Its own save changed the file: the next save asks nothing.
    m_doc.SetModifiedFlag();
    EXPECT_TRUE(m_doc.DoFileSave());
    EXPECT_EQ(Prompts().Messages().size(), 3u);
}

// A file another program put in place of the document's own (the same size and time, but
// another file) is asked about too; a file gone since it was read is simply written again.
TEST_F(Documents, AFileReplacedBehindTheDocumentIsAskedAboutAndAGoneOneWritten) {
    const QString lake = File("lake.mvd");
    SaveNewDocument(lake, 3);
    ASSERT_TRUE(QFile::remove(lake));
    m_doc.SetModifiedFlag();
    EXPECT_TRUE(m_doc.DoFileSave());
    EXPECT_TRUE(Prompts().Messages().empty());

    // Replaced by a file of the same size and time, but another file.
    const Bytes ours = FileBytes(lake);
    const QString other = File("other.mvd");
    WriteBytes(other, ours);
    ASSERT_EQ(0, std::system(("touch -r '" + lake.toStdString() + "' '" + other.toStdString() +
                              "'")
                                 .c_str()));
    ASSERT_TRUE(QFile::remove(lake));
    ASSERT_TRUE(QFile::rename(other, lake));
    m_doc.SetModifiedFlag();
    Prompts().QueueAnswer(IDNO);
    EXPECT_FALSE(m_doc.DoFileSave());
    EXPECT_EQ(Prompts().Messages().size(), 1u);
}

// A copy saved under another name (the document keeping its own) leaves what the document knows
// of its own file as it was: the next save to its own file asks nothing.
TEST_F(Documents, ACopySavedElsewhereLeavesTheOwnFilesCheckAsItWas) {
    const QString lake = File("lake.mvd");
    SaveNewDocument(lake, 3);
    m_doc.SetModifiedFlag();
    ASSERT_TRUE(m_doc.DoSave(File("copy.mvd"), false));
    EXPECT_EQ(m_doc.GetPathName(), lake);
    m_doc.SetModifiedFlag();
    EXPECT_TRUE(m_doc.DoFileSave());
    EXPECT_TRUE(Prompts().Messages().empty());
}
