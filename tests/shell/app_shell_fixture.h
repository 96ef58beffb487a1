// The application object started headless over a private program folder, data folder and
// profile, with scripted prompts and a manual clock: the fixture of tests that open windows
// through the application as the user would.
#pragma once

#include "app/chart_test_files.h"
#include "app/kelvor_app.h"
#include "app/main_frame.h"
#include "app/ui_language.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Tests call Start themselves, after any further preparation. The application object is shared by
// the whole process, so whatever SetUp changes in it has to be put back in TearDown, or it would
// reach the next test.
class AppShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath("program/data/Help");
        QDir(m_dir.path()).mkpath("userdata");
        platform::SetProgramFolder(m_dir.path() + "/program");
        platform::SetDataFolder(m_dir.path() + "/userdata");
        m_profile = std::make_unique<platform::Profile>(m_dir.file("profile.ini"));
        m_profile->WriteProfileInt(platform::kProgramSection, "InternalMapSizeCBox", 0);
        m_clock.SetTick(1000);
        CKelvorPCApp& app = theApp();
        // The application gets plain pointers; the fixture keeps ownership.
        app.SetServices(m_profile.get(), &m_prompts, &m_clock);
        app.m_dataFolder.clear();
        app.m_shellOpen = [](const QString&) { return true; };
        uilang::LanguageEnvironment env;
        env.lang = "C";
        // No such file is created here, so the machine's own locale file is not consulted.
        env.systemLocaleFile = m_dir.file("no-locale");
        app.m_uiLanguage.SetEnvironment(env);
    }
    void TearDown() override {
        CKelvorPCApp& app = theApp();
        // Shuts down first, while the services and folders are still in place.
        app.ExitInstance();
        app.SetServices(nullptr, nullptr, nullptr);
        app.m_shellOpen = nullptr;
        app.m_dataFolder.clear();
        platform::SetProgramFolder(QString());
        platform::SetDataFolder(QString());
    }
    bool Start(const QStringList& args = {}) {
        const bool ok = theApp().InitInstance(args);
        Pump();
        return ok;
    }
    // Valid only once Start has created the main window.
    CMainFrame& Frame() { return *theApp().m_pMainWnd; }
    //! Runs what the event loop would, closed windows' deferred deletes included.
    void Pump() {
        // Handling one event can post others, so a single round may not be enough. processEvents
        // alone leaves deferred deletes waiting when no event loop is running.
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Empty when no window matches, so check before taking the first. Pump may delete closed
    // windows and leave these pointers dangling.
    std::vector<CMDIChildFrame*> ChildrenOfKind(int kind) {
        std::vector<CMDIChildFrame*> found;
        for (CMDIChildFrame* child : Frame().Children())
            if (child->Kind() == kind) found.push_back(child);
        return found;
    }
    QString WriteChart(const QString& name, int soundings) {
        const QString path = m_dir.file(name);
        testfiles::WriteMvd(path, testfiles::Soundings(soundings));
        return path;
    }

    // Declared first and so destroyed last, after the profile whose file lies in it.
    testsupport::TempDir m_dir;
    std::unique_ptr<platform::Profile> m_profile;
    platform::ScriptedPrompts m_prompts;
    platform::ManualClock m_clock;
};
