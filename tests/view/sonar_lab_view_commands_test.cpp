// The sonar-lab window's commands and keys: the command table and its rules, the level steps and
// their profile values, the choice of the depth tool, undo and redo, the save question on
// closing, and a window whose file did not open.
#include "sonar_lab_view_fixture.h"

#include "platform/archive.h"
#include "platform/disk_stamp.h"
#include "view/view_dialogs.h"

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>

namespace {

int LevelInProfile(ScriptedViewServices& s, const char* key) {
    return s.m_profile.GetProfileInt(platform::kProgramSection, QString::fromLatin1(key), -1);
}

TEST(SonarLabCommandTable, HoldsEveryCommandOnceWithItsLabelAndRule) {
    const std::set<int> ids = {546, 547, 733, 734, 735, 736, 737, 738, 739, 740, 741, 742, 743,
                               744, 745, 731, 33006, 618, 584, 33008, 32984, 32985, 57603, 57604,
                               57607, 57608, 57609, 579, 580};
    std::set<int> seen;
    for (const slabcmd::Command& c : slabcmd::Commands()) {
        EXPECT_TRUE(seen.insert(c.id).second) << "twice: " << c.id;
        EXPECT_NE(std::string(c.label), "") << c.id;
        // Only printing is left to the shell; every other row has its handler.
        EXPECT_EQ(c.handler == nullptr, (c.flags & slabcmd::kFramework) != 0) << c.id;
    }
    EXPECT_EQ(seen, ids);
    EXPECT_STREQ(slabcmd::Find(735)->label, "Reset Sensitivity and Contrast");
    EXPECT_STREQ(slabcmd::Find(33006)->label, "Remove Updated Depth From File");
    EXPECT_STREQ(slabcmd::Find(33008)->label, "Create PV from FV");
    EXPECT_EQ(slabcmd::Find(732), nullptr);

    struct Case {
        int id;
        void (*set)(slabcmd::RuleState&);
        bool enabled, checked;
    };
    const Case cases[] = {
        {731, [](slabcmd::RuleState&) {}, false, false},
        {731, [](slabcmd::RuleState& s) { s.edited = true; }, true, false},
        {32984, [](slabcmd::RuleState& s) { s.undoCount = 1; }, false, false},
        {32984, [](slabcmd::RuleState& s) { s.undoCount = 2; }, true, false},
        {32985, [](slabcmd::RuleState&) {}, false, false},
        {32985, [](slabcmd::RuleState& s) { s.redoCount = 1; }, true, false},
        {745, [](slabcmd::RuleState& s) { s.miniMapSwitch = true; }, false, true},
        {745, [](slabcmd::RuleState& s) { s.hasTrack = true; }, true, false},
        {618, [](slabcmd::RuleState& s) { s.hasTrack = true; }, false, false},
        {618, [](slabcmd::RuleState& s) { s.hasTrack = s.miniMapAtOpen = s.backgroundLoaded = true; },
         true, true},
        {33006, [](slabcmd::RuleState&) {}, false, false},
        {33006, [](slabcmd::RuleState& s) { s.noUpdatedDepth = false; }, true, false},
        {33008, [](slabcmd::RuleState& s) { s.hasFvPair = true; }, true, false},
        {738, [](slabcmd::RuleState& s) { s.showOriginal = true; }, true, true},
        {744, [](slabcmd::RuleState&) {}, true, false},
        {57604, [](slabcmd::RuleState&) {}, true, false},
        {579, [](slabcmd::RuleState&) {}, true, false},
    };
    for (const Case& c : cases) {
        slabcmd::RuleState s;
        c.set(s);
        const CmdUI ui = slabcmd::Update(*slabcmd::Find(c.id), s);
        EXPECT_EQ(ui.enabled, c.enabled) << c.id;
        EXPECT_EQ(ui.checked, c.checked) << c.id;
    }
}

using SonarLabCommandsTest = SonarLabViewTest;

TEST_F(SonarLabCommandsTest, LevelsStepWithinTheirRangeAndReachTheProfileAtOnce) {
    const QString path = WriteChannel("R1/B001.SON", Pings(40));
    struct Case {
        const char* what;
        bool byKey;
        unsigned keyOrId;
        bool shift;
        bool sensitivity;
        int from, to;
    };
    const Case cases[] = {
        {"Shift + Increase Sensitivity at 97", false, 734, true, true, 97, 100},
        {"W with Shift at 97", true, 'W', true, true, 97, 100},
        {"Increase Sensitivity at 97", false, 734, false, true, 97, 98},
        {"Reduce Sensitivity with Shift at 3", false, 733, true, true, 3, 0},
        {"Q at 50", true, 'Q', false, true, 50, 49},
        {"Reduce Contrast at 0", false, 736, false, false, 0, 0},
        {"R at 0", true, 'R', false, false, 0, 0},
        {"T with Shift at 50", true, 'T', true, false, 50, 55},
        {"Increase Contrast at 100", false, 737, false, false, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window w = Open(path);
        int& level = c.sensitivity ? w.view->m_lab.m_sensitivity : w.view->m_lab.m_contrast;
        level = c.from;
        if (c.shift) w.services->m_keysDown = {VK_SHIFT, VK_LSHIFT};
        const int paints = w.services->m_invalidateCount;
        if (c.byKey)
            w.view->OnKeyUp(c.keyOrId);
        else
            EXPECT_TRUE(w.view->OnCommand(static_cast<int>(c.keyOrId)));
        EXPECT_EQ(level, c.to);
        // A fresh profile object reads what the command wrote.
        platform::Profile reread(m_dir.file("profile.ini"));
        EXPECT_EQ(reread.GetProfileInt(platform::kProgramSection,
                                       c.sensitivity ? "SonarLabSensitivity" : "SonarLabContrast",
                                       -1),
                  c.to);
        EXPECT_GT(w.services->m_invalidateCount, paints);
        EXPECT_EQ(w.doc->UndoCount(), 1); // settings take no snapshot
    }
    // E resets both.
    Window w = Open(path);
    w.view->m_lab.m_sensitivity = 3;
    w.view->m_lab.m_contrast = 99;
    w.view->OnKeyUp('E');
    EXPECT_EQ(w.view->m_lab.m_sensitivity, 50);
    EXPECT_EQ(w.view->m_lab.m_contrast, 50);
    EXPECT_EQ(LevelInProfile(*w.services, "SonarLabContrast"), 50);
}

TEST_F(SonarLabCommandsTest, RefineFrameChoosesTheToolByChannelFrequencyAndShiftKeys) {
    enum Tool { Search, Detector, SinglePing };
    struct Case {
        const char* name;
        int frequency;
        std::set<int> keys;
        Tool tool;
    };
    const Case cases[] = {
        {"A/B001.SON", 200000, {}, Detector},
        {"B/B001.SON", 200000, {VK_SHIFT, VK_LSHIFT}, Search},
        {"C/B001.SON", 200000, {VK_SHIFT, VK_RSHIFT}, SinglePing},
        {"D/B001.SON", 455000, {}, Search},
        {"E/B004.SON", 455000, {}, Detector},
        {"F/B004.SON", 455000, {VK_SHIFT, VK_LSHIFT}, Search},
        {"G/B004.SON", 83000, {}, Detector},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteChannel(c.name, Pings(60, c.frequency));
        const auto reference = [&](Tool tool) {
            CSonarLab lab(&Profile());
            EXPECT_TRUE(lab.OpenSonarFile(path, false));
            lab.InitAfterOpen(nullptr, nullptr);
            lab.SetAreaWidth(40);
            if (tool == Search)
                lab.RefineDepthBySearch(false);
            else
                lab.RefineDepthByDetector(false, tool == SinglePing);
            return Depths(lab);
        };
        const std::vector<double> expected = reference(c.tool);
        // The three tools give different lines on this recording, so the test tells them apart.
        for (Tool other : {Search, Detector, SinglePing}) {
            if (other != c.tool) {
                ASSERT_NE(reference(other), expected) << other;
            }
        }

        Window w = Open(path, 40);
        const std::vector<double> opened = Depths(w.view->m_lab);
        w.services->m_keysDown = c.keys;
        EXPECT_TRUE(w.view->OnCommand(740));
        EXPECT_EQ(Depths(w.view->m_lab), expected);
        EXPECT_NE(Depths(w.view->m_lab), opened);
        EXPECT_EQ(w.doc->UndoCount(), 2);
    }
}

TEST_F(SonarLabCommandsTest, UndoAndRedoRestoreTheDepthLineAndOnlyToolsTakeSnapshots) {
    Window w = Open(WriteChannel("R1/B001.SON", Pings(80)), 50);
    const std::vector<double> opened = Depths(w.view->m_lab);
    EXPECT_EQ(w.doc->UndoCount(), 1);
    EXPECT_FALSE(w.view->QueryCommand(32984).enabled);
    w.view->OnCommand(32984);
    w.services->m_keysDown = {VK_CONTROL};
    w.view->OnKeyUp('Z');
    EXPECT_EQ(Depths(w.view->m_lab), opened);
    EXPECT_EQ(w.doc->UndoCount(), 1);
    EXPECT_EQ(w.doc->RedoCount(), 0);
    w.services->m_keysDown.clear();

    // Pan, zoom and levels take no snapshot.
    w.view->OnKeyUp(VK_RIGHT);
    w.view->OnKeyUp('P');
    w.view->OnCommand(547);
    w.view->OnKeyUp('W');
    EXPECT_EQ(w.doc->UndoCount(), 1);

    w.view->m_lab.m_firstPing = 0;
    w.view->OnCommand(741); // Refine All
    const std::vector<double> refined = Depths(w.view->m_lab);
    ASSERT_NE(refined, opened);
    EXPECT_TRUE(w.view->QueryCommand(32984).enabled);
    w.view->OnCommand(32984);
    EXPECT_EQ(Depths(w.view->m_lab), opened);
    EXPECT_TRUE(w.view->QueryCommand(32985).enabled);
    w.services->m_keysDown = {VK_CONTROL};
    w.view->OnKeyUp('Y');
    EXPECT_EQ(Depths(w.view->m_lab), refined);
    EXPECT_FALSE(w.view->QueryCommand(32985).enabled);

    // Smoothing is a step of its own.
    w.services->m_keysDown.clear();
    w.view->OnCommand(743);
    EXPECT_NE(Depths(w.view->m_lab), refined);
    w.view->OnCommand(32984);
    EXPECT_EQ(Depths(w.view->m_lab), refined);
}

TEST_F(SonarLabCommandsTest, ClosingAfterRefineAllAsksToSaveAndAfterSaveDoesNot) {
    const QString path = WriteChannel("R1/B001.SON", Pings(30));
    {
        Window w = Open(path);
        EXPECT_TRUE(w.view->CanClose()); // nothing edited: no question
        EXPECT_TRUE(w.services->m_prompts.Messages().empty());
        w.view->OnCommand(741);
        w.services->m_prompts.QueueAnswer(platform::IDCANCEL);
        EXPECT_FALSE(w.view->CanClose());
        ASSERT_EQ(w.services->m_prompts.Messages().size(), 1u);
        EXPECT_TRUE(w.services->m_prompts.Messages()[0].text.startsWith(
            "Save the changes in the window \"Sonar: "));
        EXPECT_TRUE(w.services->m_prompts.Messages()[0].text.contains(path));
    }
    {
        Window w = Open(path);
        w.view->OnCommand(741);
        const std::vector<double> refined = Depths(w.view->m_lab);
        EXPECT_TRUE(w.view->QueryCommand(731).enabled);
        w.services->m_prompts.QueueAnswer(platform::IDNO); // no backup copy
        w.view->OnCommand(731);
        EXPECT_FALSE(w.view->QueryCommand(731).enabled);
        EXPECT_FALSE(w.doc->IsModified());
        const size_t shown = w.services->m_prompts.Messages().size();
        EXPECT_TRUE(w.view->CanClose());
        EXPECT_EQ(w.services->m_prompts.Messages().size(), shown);
        // The saved line is what the file opens with now.
        Window again = Open(path);
        ASSERT_EQ(Depths(again.view->m_lab).size(), refined.size());
        for (size_t i = 0; i < refined.size(); ++i)
            EXPECT_FLOAT_EQ(static_cast<float>(Depths(again.view->m_lab)[i]),
                            static_cast<float>(refined[i]));
    }
}

//! Services whose event pump runs `onPump`: what reaches the window while a long command works.
class PumpingServices : public ScriptedViewServices {
public:
    using ScriptedViewServices::ScriptedViewServices;
    void PumpMessages() override {
        ScriptedViewServices::PumpMessages();
        if (onPump) onPump();
    }
    std::function<void()> onPump;
};

// Refine All over a long channel keeps the window drawn (its events pumped as it goes), says in
// the status bar that Esc stops it, and Esc meanwhile stops it with every depth as it was and no
// Undo step; the window's other commands, brought up meanwhile, do nothing and are greyed.
TEST_F(SonarLabCommandsTest, RefineAllKeepsTheWindowDrawnAndEscStopsItChangingNothing) {
    const QString path = WriteChannel("R1/B001.SON", Pings(6000));
    Window w;
    auto services = std::make_unique<PumpingServices>(m_dir.file("profile.ini"));
    PumpingServices& pumping = *services;
    w.services = std::move(services);
    w.doc = std::make_unique<CKelvorPCSonarLabDoc>();
    w.doc->SetPrompts(&w.services->m_prompts);
    ASSERT_TRUE(w.doc->OnOpenDocument(path));
    w.view = std::make_unique<CKelvorPCSonarLabView>(*w.services, Context(), *w.doc);
    w.view->OnSize(200, 300);
    w.view->OnInitialUpdate();
    ASSERT_TRUE(w.view->m_lab.HasData());
    w.view->m_lab.m_threads = 1;

    const std::vector<double> before = Depths(w.view->m_lab);
    const int steps = w.doc->UndoCount();
    bool greyed = false;
    pumping.onPump = [&] {
        // Esc, and a Save from the frame's menu while the command works.
        w.view->AskToStop();
        greyed = !w.view->QueryCommand(731).enabled && !w.view->QueryCommand(741).enabled;
        w.view->OnCommand(57603);
    };
    w.view->OnCommand(741);
    EXPECT_GT(pumping.m_pumpCount, 0);
    EXPECT_TRUE(greyed);
    EXPECT_EQ(Depths(w.view->m_lab), before);
    EXPECT_EQ(w.doc->UndoCount(), steps);
    EXPECT_TRUE(w.services->m_prompts.Messages().empty());
    EXPECT_FALSE(w.view->m_lab.m_busy);
    ASSERT_FALSE(pumping.m_statusTexts.empty());
    EXPECT_TRUE(std::any_of(pumping.m_statusTexts.begin(), pumping.m_statusTexts.end(),
                            [](const auto& t) { return t.second.contains(QStringLiteral("Esc")); }));
    EXPECT_TRUE(pumping.m_statusTexts.back().second.isEmpty());

    // Let go on, it refines, and the window was drawn meanwhile.
    pumping.onPump = nullptr;
    const int pumps = pumping.m_pumpCount;
    w.view->OnCommand(741);
    EXPECT_GT(pumping.m_pumpCount, pumps);
    EXPECT_NE(Depths(w.view->m_lab), before);
    EXPECT_EQ(w.doc->UndoCount(), steps + 1);
}

// Save with nothing to write is greyed in the lab's menu and as File > Save and the toolbar's
// Save alike, and run all the same it asks nothing and writes nothing; an edit taken back by
// Undo is nothing to write either, and closing then asks nothing.
TEST_F(SonarLabCommandsTest, SaveWithNothingEditedIsGreyedAndWritesNothing) {
    const QString path = WriteChannel("R1/B001.SON", Pings(30));
    const QByteArray original = ReadAll(path);
    Window w = Open(path);
    for (int id : {731, 57603}) {
        EXPECT_FALSE(w.view->QueryCommand(id).enabled) << id;
        w.view->OnCommand(id);
    }
    EXPECT_TRUE(w.services->m_prompts.Messages().empty());
    EXPECT_EQ(ReadAll(path), original);

    w.view->OnCommand(741); // Refine All
    for (int id : {731, 57603}) EXPECT_TRUE(w.view->QueryCommand(id).enabled) << id;
    w.view->OnCommand(32984); // Undo
    for (int id : {731, 57603}) {
        EXPECT_FALSE(w.view->QueryCommand(id).enabled) << id;
        w.view->OnCommand(id);
    }
    EXPECT_TRUE(w.view->CanClose());
    EXPECT_TRUE(w.services->m_prompts.Messages().empty());
    EXPECT_EQ(ReadAll(path), original);
}

// Whether Save has something to write is known from the window's edits: the frame bringing its
// menus and toolbar up to date again and again (four times a second) while the window rests
// walks no ping; an edit, a save and an undo each cost one look at the pings.
TEST_F(SonarLabCommandsTest, AnIdleWindowKnowsWhetherSaveHasWorkWithoutWalkingItsPings) {
    const QString path = WriteChannel("R1/B001.SON", Pings(30));
    Window w = Open(path);
    const CSonarLab& lab = w.view->m_lab;
    // Ten seconds of the frame's updates; how many walks they took.
    const auto rest = [&w, &lab](bool* enabled) {
        const int64_t before = lab.UnsavedWalks();
        for (int k = 0; k < 40; ++k)
            *enabled = w.view->QueryCommand(731).enabled && w.view->QueryCommand(57603).enabled;
        return lab.UnsavedWalks() - before;
    };
    bool enabled = true;
    EXPECT_LE(rest(&enabled), 1);
    EXPECT_FALSE(enabled);
    w.view->OnCommand(741); // Refine All
    EXPECT_LE(rest(&enabled), 1);
    EXPECT_TRUE(enabled);
    w.services->m_prompts.QueueAnswer(platform::IDNO); // no backup copy
    w.view->OnCommand(731);
    EXPECT_LE(rest(&enabled), 1);
    EXPECT_FALSE(enabled);
    w.view->OnCommand(32984); // Undo: the refined depths, saved, differ from the line now
    EXPECT_LE(rest(&enabled), 1);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(rest(&enabled), 0);
}

// The backup question's Cancel (also Escape and the close box) ends File > Save with nothing
// written, and the window keeps its changes.
TEST_F(SonarLabCommandsTest, CancellingTheBackupQuestionWritesNothing) {
    const QString path = WriteChannel("R1/B001.SON", Pings(30));
    const QByteArray original = ReadAll(path);
    Window w = Open(path);
    w.view->OnCommand(741);
    w.services->m_prompts.QueueAnswer(platform::IDCANCEL);
    w.view->OnCommand(57603);
    ASSERT_EQ(w.services->m_prompts.Messages().size(), 1u);
    EXPECT_EQ(w.services->m_prompts.Messages()[0].caption, "Copy File?");
    EXPECT_EQ(w.services->m_prompts.Messages()[0].type & 0xF, unsigned(platform::MB_YESNOCANCEL));
    EXPECT_EQ(ReadAll(path), original);
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(w.view->QueryCommand(731).enabled);
    w.services->m_prompts.QueueAnswer(platform::IDCANCEL); // closing: "Save the changes?"
    EXPECT_FALSE(w.view->CanClose());
}

// Remove Updated Depth From File answered No changes nothing and adds no Undo step, so closing
// asks nothing after an Undo.
TEST_F(SonarLabCommandsTest, RemoveAnsweredNoAddsNoUndoStep) {
    std::vector<synthetic::SonPing> pings = Pings(30);
    synthetic::PutTrailer(pings[5].samples, 4.0f);
    const QString path = WriteChannel("R1/B001.SON", pings);
    const QByteArray original = ReadAll(path);
    Window w = Open(path);
    ASSERT_TRUE(w.view->QueryCommand(33006).enabled);
    const int steps = w.doc->UndoCount();
    w.services->m_prompts.QueueAnswer(platform::IDNO);
    w.view->OnCommand(33006);
    EXPECT_EQ(w.doc->UndoCount(), steps);
    EXPECT_FALSE(w.view->QueryCommand(32984).enabled);
    w.view->OnCommand(32984);
    const size_t shown = w.services->m_prompts.Messages().size();
    EXPECT_TRUE(w.view->CanClose());
    EXPECT_EQ(w.services->m_prompts.Messages().size(), shown);
    EXPECT_EQ(ReadAll(path), original);
}

// Every in-place write of the window (Save, File > Save, the close question's Yes, Remove
// Updated Depth From File) first checks that the channel file is still the one the lab read or
// last wrote; a file changed from outside is asked about, No keeping it byte for byte and the
// window modified. The window's own saves, and a copy it goes on with after Save As, are no
// change.
TEST_F(SonarLabCommandsTest, AChannelChangedFromOutsideIsAskedAboutBeforeEveryWriteIntoIt) {
    std::vector<synthetic::SonPing> pings = Pings(30);
    synthetic::PutTrailer(pings[5].samples, 4.0f);
    const QString path = WriteChannel("R1/B001.SON", pings);
    Window w = Open(path);
    auto& prompts = w.services->m_prompts;
    // Each write asks in its own words: Save's question offers the depths of this window,
    // Remove's says that Yes removes every saved depth the file holds, another copy's too.
    const auto asked = [&prompts](const QString& question) {
        return std::count_if(prompts.Messages().begin(), prompts.Messages().end(),
                             [&question](const platform::ScriptedPrompts::Shown& m) {
                                 return m.text == question &&
                                        m.type == platform::kChangedOnDiskQuestionType;
                             });
    };
    const auto changedQuestions = [&asked](const QString& file) {
        return asked(sonarlab::ChangedChannelQuestion(file));
    };
    EXPECT_NE(sonarlab::ChangedChannelRemoveQuestion(path), sonarlab::ChangedChannelQuestion(path));
    EXPECT_TRUE(sonarlab::ChangedChannelRemoveQuestion(path).contains("another program or copy"));
    w.view->OnCommand(741); // Refine All
    w.view->OnCommand(731);
    w.view->m_lab.m_pings[3].aux1 += 1.0;
    w.view->OnCommand(57603);
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_FALSE(w.view->QueryCommand(731).enabled);

    // Another channel copied over it.
    std::vector<synthetic::SonPing> others = Pings(33, 200000);
    const QByteArray other = ReadAll(WriteChannel("R1/B001.SON", others));
    w.view->m_lab.m_pings[4].aux1 += 1.0;
    for (int id : {731, 57603}) {
        prompts.QueueAnswer(platform::IDNO);
        w.view->OnCommand(id);
        EXPECT_EQ(ReadAll(path), other) << id;
        EXPECT_TRUE(w.view->QueryCommand(731).enabled) << id;
        EXPECT_TRUE(w.doc->IsModified()) << id;
    }
    EXPECT_EQ(changedQuestions(path), 2);
    prompts.QueueAnswer(platform::IDYES); // "Save the changes?"
    prompts.QueueAnswer(platform::IDNO);
    EXPECT_FALSE(w.view->CanClose());
    EXPECT_EQ(changedQuestions(path), 3);
    const int steps = w.doc->UndoCount();
    const std::vector<double> edited = Depths(w.view->m_lab);
    prompts.QueueAnswer(platform::IDYES); // remove the saved depths?
    prompts.QueueAnswer(platform::IDNO);
    w.view->OnCommand(33006);
    EXPECT_EQ(changedQuestions(path), 3);
    EXPECT_EQ(asked(sonarlab::ChangedChannelRemoveQuestion(path)), 1);
    EXPECT_EQ(w.doc->UndoCount(), steps);
    EXPECT_EQ(Depths(w.view->m_lab), edited);
    EXPECT_EQ(ReadAll(path), other);

    // Yes writes the trailers into it, and the window's own write is no change afterwards.
    prompts.QueueAnswer(platform::IDYES);
    w.view->OnCommand(731);
    EXPECT_EQ(changedQuestions(path), 4);
    EXPECT_NE(ReadAll(path), other);
    EXPECT_EQ(ReadAll(path).size(), other.size());
    EXPECT_FALSE(w.doc->IsModified());
    const size_t shown = prompts.Messages().size();
    w.view->m_lab.m_pings[6].aux1 += 1.0;
    w.view->OnCommand(731);
    EXPECT_EQ(prompts.Messages().size(), shown);

    // Save As goes on with the copy: a change made to the copy from outside is asked about.
    const QString copy = QFileInfo(path).path() + "/copy.SON";
    w.view->m_lab.m_pings[7].aux1 += 1.0;
    prompts.QueuePath(copy);
    w.view->OnCommand(57604);
    ASSERT_EQ(w.view->m_lab.m_path, copy);
    EXPECT_EQ(prompts.Messages().size(), shown);
    const QByteArray otherCopy = ReadAll(WriteChannel("R1/copy.SON", Pings(31)));
    w.view->m_lab.m_pings[8].aux1 += 1.0;
    prompts.QueueAnswer(platform::IDNO);
    w.view->OnCommand(731);
    EXPECT_EQ(changedQuestions(copy), 1);
    EXPECT_EQ(ReadAll(copy), otherCopy);
    EXPECT_TRUE(w.view->QueryCommand(731).enabled);
}

//! Dialogs whose "Background Map" settings throw what they are given.
class ThrowingMapDialogs : public ViewDialogs {
public:
    bool AskDataType(int*, int*) override { return false; }
    bool AskTide(CTideCorr&) override { return true; }
    bool ConfirmStartTime(CAbsTime&) override { return false; }
    import::ShpColumnChooser* ColumnChooser() override { return nullptr; }
    bool EditBackgroundMap(CBkgMap&) override {
        ++shown;
        if (toss) toss();
        return false;
    }
    std::function<void()> toss;
    int shown = 0;
};

// What a handler throws (a damaged file's reader, any other error) is told with the command's
// name, and the window goes on: its keys run their commands as ever.
TEST_F(SonarLabCommandsTest, ACommandWhoseHandlerThrowsIsToldByNameAndTheWindowGoesOn) {
    Window w = Open(WriteChannel("R1/B001.SON", Pings(30)));
    ThrowingMapDialogs dialogs;
    w.services->SetDialogs(&dialogs);
    auto& prompts = w.services->m_prompts;
    const struct {
        const char* what;
        std::function<void()> toss;
        const char* reason;
    } cases[] = {
        {"a damaged file",
         [] { throw CArchiveException(CArchiveException::badFormat, "bad"); },
         "a file it read is damaged or has another format"},
        {"another error", [] { throw std::runtime_error("the disk went away"); },
         "the disk went away"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.toss = c.toss;
        const std::size_t from = prompts.Messages().size();
        const int shownBefore = dialogs.shown;
        EXPECT_TRUE(w.view->OnCommand(584)); // Background Map settings
        EXPECT_EQ(dialogs.shown, shownBefore + 1);
        ASSERT_EQ(prompts.Messages().size(), from + 1);
        EXPECT_EQ(prompts.Messages().back().text,
                  QStringLiteral("The command \"Background Map\" failed: %1")
                      .arg(QLatin1String(c.reason)));
    }
    dialogs.toss = nullptr;
    const std::size_t from = prompts.Messages().size();
    EXPECT_TRUE(w.view->OnCommand(584));
    EXPECT_EQ(prompts.Messages().size(), from);
    const int sensitivity = w.view->m_lab.m_sensitivity;
    w.view->OnKeyUp('W'); // Increase Sensitivity
    EXPECT_EQ(w.view->m_lab.m_sensitivity, std::min(sensitivity + 1, 100));
}

TEST_F(SonarLabCommandsTest, AFileThatDoesNotOpenLeavesAWhiteWindowWhoseDataCommandsDoNothing) {
    Window w = Open(WriteChannel("R1/B001.SON", Pings(4)), 120, 64, 48, false);
    EXPECT_FALSE(w.view->m_lab.HasData());
    EXPECT_EQ(w.doc->UndoCount(), 1);
    const int sensitivity = w.view->m_lab.m_sensitivity;
    for (const slabcmd::Command& c : slabcmd::Commands()) {
        if (c.id == 579 || c.id == 580 || (c.flags & slabcmd::kFramework)) continue;
        EXPECT_TRUE(w.view->OnCommand(c.id)) << c.id;
    }
    for (unsigned key : {unsigned('W'), unsigned('T'), unsigned('E'), unsigned(VK_RIGHT),
                         unsigned(VK_PRIOR)})
        w.view->OnKeyUp(key);
    w.view->OnLButtonDown(0, {10, 10});
    w.view->OnMouseMove(0, {30, 20});
    w.view->OnLButtonUp(0, {30, 20});
    w.view->OnLButtonDblClk(MK_CONTROL | MK_LBUTTON, {10, 10});
    w.view->OnMouseWheel(0, 120, {10, 10});

    EXPECT_EQ(w.view->m_lab.m_sensitivity, sensitivity);
    EXPECT_EQ(LevelInProfile(*w.services, "SonarLabSensitivity"), -1); // nothing written
    EXPECT_EQ(w.doc->UndoCount(), 1);
    EXPECT_TRUE(w.services->m_prompts.Messages().empty());
    EXPECT_TRUE(w.services->m_prompts.ChooserTitles().isEmpty());
    EXPECT_TRUE(Context().m_waypoints.m_lines.isEmpty());
    EXPECT_FALSE(w.doc->IsModified());

    const QImage image = w.view->RenderClientImage();
    ASSERT_EQ(image.size(), QSize(64, 48));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
}

} // namespace
