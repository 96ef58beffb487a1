// The program's view services (window timers) and the widget's event translation.
#include "view/chart_view_widget.h"
#include "view/qt_view_services.h"
#include "view/dialogs_for.h"
#include "view/view_dialogs.h"
#include "view/view_services.h"

#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Runs the event loop until done() or the time limit.
template <class F>
void RunEventsUntil(F done, int limitMs) {
    QElapsedTimer t;
    t.start();
    // The condition is tested before each pass, and reaching the limit is not reported, so callers
    // check the outcome themselves.
    while (!done() && t.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

TEST(QtViewServices, TimersRepeatUntilKilled) {
    testsupport::TempDir dir;
    platform::Profile profile(dir.file(QStringLiteral("p.ini")));
    platform::ScriptedPrompts prompts;
    platform::ManualClock clock;
    QtViewServices services(profile, prompts, clock);
    std::vector<int> fired;
    services.SetTimerSink([&](int id) { fired.push_back(id); });

    services.SetTimer(7, 5);
    services.SetTimer(7, 5); // restarting a live id keeps one timer
    // Three firings show that the timer repeats; the long limit only matters on a slow machine.
    RunEventsUntil([&] { return fired.size() >= 3; }, 5000);
    ASSERT_GE(fired.size(), 3u);
    for (int id : fired) EXPECT_EQ(id, 7);
    EXPECT_TRUE(services.IsTimerLive(7));

    services.KillTimer(7);
    EXPECT_FALSE(services.IsTimerLive(7));
    const std::size_t afterKill = fired.size();
    // The condition never holds, so events run for the full 50 ms, about ten periods in which a
    // timer still alive would fire.
    RunEventsUntil([] { return false; }, 50);
    EXPECT_EQ(fired.size(), afterKill);

    services.KillTimer(99); // killing an unknown timer is harmless
    EXPECT_FALSE(services.IsTimerLive(99));
}

namespace {

// The answers are irrelevant here: the test compares only the object's address.
struct NoQuestions : ViewDialogs {
    bool AskDataType(int*, int*) override { return true; }
    bool AskTide(CTideCorr&) override { return true; }
    bool ConfirmStartTime(CAbsTime&) override { return false; }
    import::ShpColumnChooser* ColumnChooser() override { return nullptr; }
};

} // namespace

TEST(QtViewServices, ACommandFindingNoDialogsIsAFaultNeverAQuietNothing) {
    testsupport::TempDir dir;
    platform::Profile profile(dir.file(QStringLiteral("p.ini")));
    platform::ScriptedPrompts prompts;
    platform::ManualClock clock;
    QtViewServices services(profile, prompts, clock);
    int reports = 0;
    // The report outlives this call and holds references to the test's locals, so it has to be
    // cleared before they go out of scope.
    viewdialogs::SetMissingReport([&](ViewServices& s) {
        EXPECT_EQ(&s, &services);
        ++reports;
    });
    NoQuestions dialogs;
    services.SetDialogs(&dialogs);
    EXPECT_EQ(viewdialogs::DialogsFor(services), &dialogs);
    EXPECT_EQ(reports, 0);
    services.SetDialogs(nullptr);
    // The report does not replace the result: the caller still gets null and has to handle it.
    EXPECT_EQ(viewdialogs::DialogsFor(services), nullptr);
    EXPECT_EQ(reports, 1);

    // Views under test, without a report, run without dialogs on purpose.
    viewdialogs::SetMissingReport(nullptr);
    EXPECT_EQ(viewdialogs::DialogsFor(services), nullptr);
    EXPECT_EQ(reports, 1);

    // The program's report: stopped in a debug build, told in a release build.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a debug build the statement runs in a child process, which must die with this text on
    // stderr. With NDEBUG it runs as an ordinary call in this process, which is why the prompt can
    // be checked below.
    EXPECT_DEBUG_DEATH(ReportMissingDialogs(services), "given no dialogs");
#ifdef NDEBUG
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_TRUE(prompts.Messages()[0].text.contains(QStringLiteral("dialog")));
#endif
}

// Buttons and modifiers are combined into one set of MK_ flags, while keys depend on the modifiers
// only where the keypad has a code of its own.
TEST(ChartViewWidget, TranslatesButtonsKeysAndModifiers) {
    using chartwidget::MouseFlags;
    using chartwidget::VirtualKey;
    EXPECT_EQ(MouseFlags(Qt::LeftButton, Qt::ShiftModifier), MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(MouseFlags(Qt::RightButton | Qt::MiddleButton, Qt::ControlModifier),
              MK_RBUTTON | MK_MBUTTON | MK_CONTROL);
    // Alt has no MK_ flag, so it adds nothing.
    EXPECT_EQ(MouseFlags(Qt::NoButton, Qt::AltModifier), 0u);

    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        unsigned vk;
    };
    // Letters and digits keep their ASCII codes. Plus and minus on the keypad give VK_ADD and
    // VK_SUBTRACT, whereas the main plus shares VK_OEM_PLUS with the equals sign. A key without a
    // counterpart, such as Eacute, gives 0.
    for (const Case c :
         {Case{Qt::Key_A, {}, 'A'}, Case{Qt::Key_7, {}, '7'}, Case{Qt::Key_F5, {}, 0x74},
          Case{Qt::Key_Escape, {}, VK_ESCAPE}, Case{Qt::Key_Left, {}, VK_LEFT},
          Case{Qt::Key_Plus, Qt::KeypadModifier, VK_ADD}, Case{Qt::Key_Plus, {}, VK_OEM_PLUS},
          Case{Qt::Key_Minus, Qt::KeypadModifier, VK_SUBTRACT},
          Case{Qt::Key_Equal, {}, VK_OEM_PLUS}, Case{Qt::Key_Eacute, {}, 0u}})
        EXPECT_EQ(VirtualKey(c.key, c.mods), c.vk) << c.key;
}
