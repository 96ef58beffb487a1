// The commands' save choosers through the program's real file dialog: every type offered is
// the type written (its first bytes read back), and a name typed bare or with another
// extension is asked about, before an existing file is replaced, under the name written.
#include "chart_view_fixture.h"
#include "export/map_image_options.h"
#include "platform/qt_prompts.h"
#include "support/byte_helpers.h"
#include "view/view_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

namespace {

using testsupport::Bytes;
using testsupport::FileBytes;

//! The view's services with the program's own dialogs.
class RealChooserServices : public ScriptedViewServices {
public:
    using ScriptedViewServices::ScriptedViewServices;
    // Sends the commands to Qt's real dialogs, which ChooserUser then works from its timer.
    platform::Prompts& GetPrompts() override { return m_real; }
    platform::QtPrompts m_real;
};

// Accepts each options box with the values it was given, so that only the save chooser decides the
// file's type and name.
class TakenMapImageDialogs : public ViewDialogs {
public:
    bool AskDataType(int*, int*) override { return true; }
    bool AskTide(CTideCorr&) override { return true; }
    bool ConfirmStartTime(CAbsTime&) override { return false; }
    import::ShpColumnChooser* ColumnChooser() override { return nullptr; }
    bool EditMapImageOptions(MapImParas&) override { return true; }
    bool AskTrackFormat(int*) override { return true; }
};

//! Works the next save dialog as a user does: shows entry `filter`, types `typed` and presses
//! Enter; answers a question about replacing a file with `replace`, noting its text; cancels
//! a dialog that stays open after a No. Every other message box is closed with OK.
class ChooserUser {
public:
    ChooserUser(int filter, QString typed, QMessageBox::StandardButton replace)
        : m_filter(filter), m_typed(std::move(typed)), m_replace(replace) {
        // A modal dialog runs its own event loop inside the command, so the timer keeps firing
        // while the command waits. Each tick handles whatever dialog is then in front.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Step(); });
        m_timer.start(5);
    }
    QStringList questions;

private:
    void Step() {
        // This is the innermost modal window, so a question opened over the file dialog is
        // answered before the dialog is touched again.
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (!box->isVisible()) return;
            // A box that offers the Yes or No being tried counts as a question and its text is
            // kept. A plain message has neither button and falls through to OK.
            if (box->button(m_replace)) {
                questions << box->text();
                box->button(m_replace)->click();
            } else if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
                ok->click();
            }
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (!dialog->isVisible()) return;
            // Seeing the file dialog again after the name was entered means a No left it open.
            // Rejecting it lets the command return.
            if (m_typedIn) {
                dialog->reject();
                return;
            }
            // Set before the field is looked up, so if the assertion below fails, the next tick
            // closes the dialog instead of leaving the command waiting.
            m_typedIn = true;
            // Entries are numbered from 1 and the list from 0, so filter 2 takes the element at
            // index 1.
            dialog->selectNameFilter(dialog->nameFilters().value(m_filter - 1));
            // This is the object name of the name field in Qt's own file dialog; a native system
            // dialog has no such child.
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(field, nullptr);
            field->setFocus();
            field->setText(m_typed);
            // Accepting may open the replace question, which waits in its own event loop. Qt does
            // not fire a timer again while its slot is running, so accepting directly would leave
            // that question unanswered; the single shot lets Step return first. QFileDialog's
            // accept is protected, and the cast reaches the same virtual function through QDialog.
            QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
        }
    }
    QTimer m_timer;
    int m_filter;
    QString m_typed;
    QMessageBox::StandardButton m_replace;
    bool m_typedIn = false;
};

class SaveChooserTypes : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        // Replaces the scripted services of the base fixture. This has to come before MakeView, so
        // that the view is made with the real dialogs.
        m_services = std::make_unique<RealChooserServices>(m_dir.file(QStringLiteral("p.ini")));
        m_services->SetDialogs(&m_dialogs);
        platform::Profile::SetDefaultPath(m_dir.file(QStringLiteral("p.ini")));
        m_view = MakeView();
        m_view->m_originValid = 1;
        m_view->m_origin.lat = 58.0;
        m_view->m_origin.lon = 11.0;
        m_view->m_mapValid = 1;
        m_view->m_depthGrid->Fill(MAPGRID_EMPTY);
        for (int i = 100; i < 120; ++i)
            for (int j = 100; j < 110; ++j) (*m_view->m_depthGrid)[i][j] = 300;
        m_view->m_freeMemoryHook = [] { return uint64_t{1} << 34; };
        m_view->InitDrawingSurfaces();
        m_view->OnSize(0, 320, 200);
    }
    void TearDown() override {
        m_view.reset();
        // The default path is static and would outlast this fixture, so it is reset here.
        platform::Profile::SetDefaultPath(QString());
        ChartViewTest::TearDown();
    }
    //! Runs `command` with the dialog worked by `user`.
    void Run(int command, int filter, const QString& typed,
             QMessageBox::StandardButton replace = QMessageBox::Yes,
             QStringList* questions = nullptr) {
        // Created before the command, because the command does not return until its dialogs are
        // closed. The full path keeps the output in the test's folder.
        ChooserUser user(filter, m_dir.file(typed), replace);
        RunCommandHandler(*m_view, command);
        // The questions about replacing a file (a chart file's save asks others after it).
        if (questions) *questions = user.questions.filter(QStringLiteral(" already exists."));
    }
    TakenMapImageDialogs m_dialogs;
    std::unique_ptr<CKelvorPCView> m_view;
};

bool StartsWith(const Bytes& bytes, std::initializer_list<uint8_t> magic) {
    // The size is compared first, so that a short or empty file is not read past its end.
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

const std::initializer_list<uint8_t> kBmp = {'B', 'M'};
const std::initializer_list<uint8_t> kPng = {0x89, 'P', 'N', 'G'};
const std::initializer_list<uint8_t> kJpeg = {0xFF, 0xD8, 0xFF};
const std::initializer_list<uint8_t> kGif = {'G', 'I', 'F', '8'};
const std::initializer_list<uint8_t> kTiff = {'I', 'I', 42, 0};

} // namespace

TEST_F(SaveChooserTypes, EveryImageTypeChosenIsTheTypeWritten) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "Qt's own file-dialog threads";
#endif
    struct Case {
        int command; // 579 Save Screenshot, 594 Create Map Image
        int filter;
        const char* typed;
        const char* written;
        std::initializer_list<uint8_t> magic;
        int bitsPerPixel; // of a BMP, else 0
    };
    // A typed extension the command can write wins over the chosen entry: s5.png stays a PNG with
    // the JPEG entry. Any other is kept as part of the name, so s6.txt becomes s6.txt.png.
    const Case cases[] = {
        {579, 1, "s1", "s1.bmp", kBmp, 24},    {579, 2, "s2", "s2.png", kPng, 0},
        {579, 3, "s3", "s3.jpg", kJpeg, 0},    {579, 4, "s4", "s4.gif", kGif, 0},
        {579, 3, "s5.png", "s5.png", kPng, 0}, {579, 2, "s6.txt", "s6.txt.png", kPng, 0},
        {594, 1, "m1", "m1.bmp", kBmp, 24},    {594, 2, "m2", "m2.bmp", kBmp, 32},
        {594, 3, "m3", "m3.png", kPng, 0},     {594, 4, "m4", "m4.jpg", kJpeg, 0},
        {594, 5, "m5", "m5.gif", kGif, 0},     {594, 6, "m6", "m6.tif", kTiff, 0},
        {594, 1, "m7.png", "m7.png", kPng, 0}, {594, 4, "m8.gpx", "m8.gpx.jpg", kJpeg, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " with filter " + std::to_string(c.filter));
        Run(c.command, c.filter, QString::fromLatin1(c.typed));
        const Bytes bytes = FileBytes(m_dir.file(QString::fromLatin1(c.written)));
        EXPECT_TRUE(StartsWith(bytes, c.magic));
        if (c.bitsPerPixel) {
            ASSERT_GT(bytes.size(), 30u);
            // Byte 28 is the low byte of a BMP's bits per pixel: 14 bytes of file header plus
            // offset 14 in the info header. Both 24 and 32 fit in that byte.
            EXPECT_EQ(bytes[28], c.bitsPerPixel);
        }
        // Where the typed and written names differ, nothing may be left under the typed one: no
        // file "s1" beside s1.bmp.
        EXPECT_FALSE(QFile::exists(m_dir.file(QString::fromLatin1(c.typed))) &&
                     QString::fromLatin1(c.typed) != QString::fromLatin1(c.written));
    }
}

TEST_F(SaveChooserTypes, ABareOrOtherNameIsAskedAboutUnderTheNameWritten) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "Qt's own file-dialog threads";
#endif
    struct Case {
        int command;
        int filter;
        const char* typed;
        const char* written;
    };
    const Case cases[] = {
        {579, 2, "shot", "shot.png"},         {579, 3, "victim.png", "victim.png"},
        {594, 1, "victim.png", "victim.png"}, {594, 3, "lake", "lake.png"},
        {598, 1, "lake2", "lake2.kmm"},       {598, 1, "map.gpx", "map.gpx.kmm"},
        {603, 2, "contour", "contour.st"},    {603, 3, "contour.mvd", "contour.mvd"},
    };
    const Bytes old = {'o', 'l', 'd'};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " with filter " + std::to_string(c.filter));
        const QString written = m_dir.file(QString::fromLatin1(c.written));
        // Only this command works on a selected contour. It gets four points in a line to the
        // north, about 11 m apart.
        if (c.command == 603) {
            CKvrDataArray contour;
            for (int k = 0; k < 4; ++k) {
                CKvrData p;
                p.lat = 58.0 + 0.0001 * k;
                p.lon = 11.0;
                p.depth = 3.0;
                contour.Add(p);
            }
            m_view->m_selectedContour = contour;
            m_view->m_contourSelected = 1;
        }
        // Restores the old bytes for each row, as victim.png is used by two of them and the first
        // replaces it.
        testsupport::WriteBytes(written, old);
        QStringList questions;
        Run(c.command, c.filter, QString::fromLatin1(c.typed), QMessageBox::No, &questions);
        // Exactly one question is allowed, so the dialog and the command must not both ask. It is
        // an assertion because the next line reads the first entry.
        ASSERT_EQ(questions.size(), 1);
        EXPECT_EQ(questions[0].toStdString(), platform::ReplaceQuestion(written).toStdString());
        EXPECT_EQ(FileBytes(written), old);
        // Run assigns the list anew rather than adding to it, so the count is again that of this
        // run alone.
        Run(c.command, c.filter, QString::fromLatin1(c.typed), QMessageBox::Yes, &questions);
        EXPECT_EQ(questions.size(), 1);
        EXPECT_NE(FileBytes(written), old);
    }
}
