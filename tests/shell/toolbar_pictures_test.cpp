// The toolbar buttons' pictures: every button of every toolbar (the Standard toolbar in each of
// its arrangements, the Edit toolbar, the chart window's full-screen toolbar) shows a picture
// of its command at the small and the large size, from the icon theme or the program's own set,
// and keeps its tooltip and fly-by text.
#include "app/frame_layout.h"
#include "app/kelvor_app.h"
#include "app/main_frame.h"
#include "app/toolbar_icons.h"
#include "app/ui_language.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QToolBar>
#include <QWidgetAction>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

struct PlacedButton {
    QString where; //!< toolbar and arrangement, for the failure messages
    QAction* action;
};

// Share of the picture's pixels that are clearly drawn (alpha of at least one half).
double DrawnShare(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int drawn = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) >= 128) ++drawn;
    return argb.isNull() ? 0.0 : double(drawn) / (argb.width() * argb.height());
}

// Mean lightness (0..255) of the picture's clearly drawn pixels.
int DrawnLightness(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    long sum = 0;
    long count = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) >= 128) {
                sum += QColor::fromRgb(argb.pixel(x, y)).lightness();
                ++count;
            }
    return count ? int(sum / count) : -1;
}

// The picture as a pixmap holds it: premultiplied. A file's picture and a button's are compared
// in this form: Qt takes premultiplied pixels back to straight colour through the processor's
// approximate reciprocal, which rounds a channel lying exactly halfway between two values down
// on one machine and up on the next, so the same pixmap would read back differently by machine.
QImage Premultiplied(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

class ToolbarPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath("program/data/Help");
        QDir(m_dir.path()).mkpath("userdata");
        platform::SetProgramFolder(m_dir.path() + "/program");
        platform::SetDataFolder(m_dir.path() + "/userdata");
        m_profile = std::make_unique<platform::Profile>(m_dir.file("profile.ini"));
        m_profile->WriteProfileInt(platform::kProgramSection, "InternalMapSizeCBox", 0);
        m_clock.SetTick(1000);
        CKelvorPCApp& app = theApp();
        app.SetServices(m_profile.get(), &m_prompts, &m_clock);
        app.m_dataFolder.clear();
        uilang::LanguageEnvironment env;
        env.lang = "C";
        env.systemLocaleFile = m_dir.file("no-locale");
        app.m_uiLanguage.SetEnvironment(env);
        ASSERT_TRUE(app.InitInstance({}));
        QApplication::processEvents();
    }
    void TearDown() override {
        CKelvorPCApp& app = theApp();
        app.ExitInstance();
        app.SetServices(nullptr, nullptr, nullptr);
        app.m_dataFolder.clear();
        platform::SetProgramFolder(QString());
        platform::SetDataFolder(QString());
    }
    CMainFrame& Frame() { return *theApp().m_pMainWnd; }

    // Every command button of every toolbar and arrangement (the help arrangement's find box is
    // a text field, not a button).
    std::vector<PlacedButton> AllButtons() {
        std::vector<PlacedButton> buttons;
        auto collect = [&buttons](QToolBar* bar, const QString& where) {
            for (QAction* action : bar->actions())
                if (!action->isSeparator() && !qobject_cast<QWidgetAction*>(action))
                    buttons.push_back({where, action});
        };
        const std::pair<int, const char*> modes[] = {{frame::kToolbarChart, "chart"},
                                                     {frame::kToolbarEdit, "edit-only"},
                                                     {frame::kToolbarHelp, "help"},
                                                     {frame::kToolbarSonarLab, "sonar lab"}};
        for (const auto& [mode, name] : modes) {
            Frame().SetToolbarMode(mode);
            collect(Frame().StandardToolbar(), QStringLiteral("Standard, %1").arg(name));
        }
        Frame().SetToolbarMode(frame::kToolbarChart);
        collect(Frame().EditToolbar(), QStringLiteral("Edit"));
        for (CMDIChildFrame* child : Frame().Children())
            if (child->FullScreenToolbar())
                collect(child->FullScreenToolbar(), QStringLiteral("Full Screen"));
        return buttons;
    }

    testsupport::TempDir m_dir;
    std::unique_ptr<platform::Profile> m_profile;
    platform::ScriptedPrompts m_prompts;
    platform::ManualClock m_clock;
};

} // namespace

TEST_F(ToolbarPicturesTest, EveryButtonShowsItsCommandsPictureAtBothSizesWithItsTexts) {
    // The default look has dark panels, look 215 light ones.
    for (int look : {216, 215}) {
        Frame().OnApplicationLook(look);
        const int panel = QApplication::palette().color(QPalette::Button).lightness();
        SCOPED_TRACE(QStringLiteral("look %1").arg(look).toStdString());
        const std::vector<PlacedButton> buttons = AllButtons();
        ASSERT_FALSE(buttons.empty());
        for (const char* where : {"Standard, chart", "Standard, edit-only", "Standard, help",
                                  "Standard, sonar lab", "Edit", "Full Screen"})
            EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(),
                                    [where](const PlacedButton& b) { return b.where == where; }))
                << "no buttons on " << where;

        std::map<QByteArray, QString> tooltipOfPicture; // the small picture's pixels -> tooltip
        for (const PlacedButton& button : buttons) {
            QAction* action = button.action;
            const int id = action->data().toInt();
            const std::string name = (button.where + ": " + action->text()).toStdString();
            SCOPED_TRACE(name);

            // The texts: the tooltip is the menu text without "&", and the same shows as fly-by.
            QString plain = action->text();
            plain.remove(QLatin1Char('&'));
            EXPECT_FALSE(plain.isEmpty());
            EXPECT_EQ(action->toolTip(), plain);
            EXPECT_EQ(action->statusTip(), plain);

            const toolbaricons::Picture* picture = toolbaricons::Find(id);
            ASSERT_NE(picture, nullptr) << "command " << id << " has no picture";
            const QIcon icon = action->icon();
            ASSERT_FALSE(icon.isNull());
            const bool fromTheme =
                picture->theme && QIcon::hasThemeIcon(QString::fromLatin1(picture->theme));
            if (fromTheme) {
                EXPECT_EQ(icon.name(), QString::fromLatin1(picture->theme));
            }

            for (int size : {toolbaricons::kSmallSize, toolbaricons::kLargeSize}) {
                const QImage image =
                    icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
                // Drawn for the size, not an enlarged or boxed small one: a pictogram on a clear
                // ground, neither blank nor a filled badge.
                ASSERT_EQ(image.size(), QSize(size, size)) << "at " << size;
                // Legible on the panels: the strokes stand apart from the panel colour.
                EXPECT_GE(std::abs(DrawnLightness(image) - panel), 60) << "at " << size;
                const double drawn = DrawnShare(image);
                EXPECT_GT(drawn, 0.02) << "at " << size;
                EXPECT_LT(drawn, 0.75) << "at " << size;
                if (!fromTheme) {
                    const QImage own = QImage(
                        toolbaricons::OwnFile(picture->own, size, toolbaricons::DarkPanels()));
                    EXPECT_EQ(Premultiplied(icon.pixmap(size).toImage()), Premultiplied(own))
                        << "not the program's picture " << picture->own;
                }
            }

            // Buttons with different texts never share one picture.
            const QImage small = icon.pixmap(toolbaricons::kSmallSize)
                                     .toImage()
                                     .convertToFormat(QImage::Format_ARGB32);
            const QByteArray pixels(reinterpret_cast<const char*>(small.constBits()),
                                    small.sizeInBytes());
            const auto [seen, added] = tooltipOfPicture.emplace(pixels, plain);
            if (!added) {
                EXPECT_EQ(seen->second, plain)
                    << "shares its picture with " << seen->second.toStdString();
            }
        }

        // The large-icon switch puts every toolbar on the large pictures.
        Frame().SetLargeToolbarIcons(true);
        std::vector<QToolBar*> bars = {Frame().StandardToolbar(), Frame().EditToolbar()};
        for (CMDIChildFrame* child : Frame().Children())
            if (child->FullScreenToolbar()) bars.push_back(child->FullScreenToolbar());
        for (QToolBar* bar : bars)
            EXPECT_EQ(bar->iconSize(), QSize(toolbaricons::kLargeSize, toolbaricons::kLargeSize))
                << bar->windowTitle().toStdString();
        Frame().SetLargeToolbarIcons(false);
    }
}

TEST_F(ToolbarPicturesTest, TheInstalledThemeServesTheStandardCommandsWithoutADesktop) {
    // Headless there is no desktop theme; the program's own choice is found in the data
    // folders and its scalable pictures render at the large size.
    ASSERT_FALSE(QIcon::themeName().isEmpty());
    for (int id : {frame::ID_FILE_OPEN, frame::ID_FILE_SAVE, frame::ID_EDIT_UNDO,
                   frame::ID_HELP_TOPIC_HELP}) {
        const toolbaricons::Picture* picture = toolbaricons::Find(id);
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(QIcon::hasThemeIcon(QString::fromLatin1(picture->theme))) << picture->theme;
        const QIcon icon = Frame().Action(id)->icon();
        EXPECT_EQ(icon.name(), QString::fromLatin1(picture->theme));
        EXPECT_GT(DrawnShare(icon.pixmap(toolbaricons::kLargeSize).toImage()), 0.02);
    }
}

TEST(ToolbarPictureSet, EveryOwnPictureIsEmbeddedAtBothSizes) {
    for (const toolbaricons::Picture& picture : toolbaricons::Pictures()) {
        SCOPED_TRACE(picture.own);
        for (bool dark : {false, true})
            for (int size : {toolbaricons::kSmallSize, toolbaricons::kLargeSize}) {
                const QImage image(toolbaricons::OwnFile(picture.own, size, dark));
                ASSERT_EQ(image.size(), QSize(size, size)) << (dark ? "dark" : "light");
                EXPECT_TRUE(image.hasAlphaChannel());
                EXPECT_GT(DrawnShare(image), 0.02);
            }
        // A command without a theme name always shows the program's picture.
        if (!picture.theme) {
            const QImage shown = Premultiplied(
                toolbaricons::Icon(picture.id).pixmap(toolbaricons::kSmallSize).toImage());
            EXPECT_EQ(shown,
                      Premultiplied(QImage(toolbaricons::OwnFile(
                          picture.own, toolbaricons::kSmallSize, toolbaricons::DarkPanels()))));
        }
    }
}
