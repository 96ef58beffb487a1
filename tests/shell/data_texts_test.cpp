// The German satellite as the data dialogs and messages use it: a dialog shows German while
// its controls keep the names the program and the tests find them by, a sentence keeps the
// values placed into it, and no translation of any area loses a placeholder or an accelerator.
#include "app/read_failure.h"
#include "app/ui_language.h"
#include "platform/profile.h"
#include "platform/ui_text.h"
#include "waypoints/manager_host.h"
#include "waypoints/project_wpt.h"
#include "waypoints/waypoint_manager_dialog.h"
#include "waypoints/waypoints.h"

#include "support/temp_dir.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringList>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// GoogleTest builds a new fixture for each test, so the language object and the folder are never
// shared between tests. The expected strings below are literal German, so they hold only while the
// satellite is loaded.
class GermanDataTexts : public ::testing::Test {
protected:
    void SetUp() override {
        // The languages are listed, one is chosen and then it is loaded, in this order. The
        // assertion on the last step is fatal: if it fails in SetUp, GoogleTest skips the test
        // body, and no test compares German with untranslated text.
        m_language.ListLanguages();
        // 0x407 is the Windows language identifier of German as used in Germany.
        m_language.SetCurrentLanguage(0x407);
        ASSERT_TRUE(m_language.TryLanguage());
    }

    CUILanguage m_language{QStringLiteral(MAREVO_BUILD_DIR "/")}; // installs the satellite
    testsupport::TempDir m_dir;
};

// A manager host that looks at the dialog instead of running it.
class LookingManagerHost : public ScriptedManagerHost {
public:
    LookingManagerHost(const QString& profilePath, std::function<void(QDialog&)> look)
        : ScriptedManagerHost(profilePath), m_look(std::move(look)) {}
    // The look runs synchronously while the caller still owns the dialog, and no event loop is
    // started, so nothing has to close it. Returning Rejected sends the caller down the path of a
    // cancelled dialog.
    int RunDialog(QDialog& dialog) override {
        m_look(dialog);
        return QDialog::Rejected;
    }

private:
    std::function<void(QDialog&)> m_look;
};

TEST_F(GermanDataTexts, WaypointManagerShowsGermanAndKeepsTheNamesOfItsControls) {
    // All expectations about the dialog stand inside the callback. Without this flag the test
    // would pass if the manager never ran its dialog.
    bool looked = false;
    LookingManagerHost host(m_dir.file(QStringLiteral("manager.ini")), [&](QDialog& dialog) {
        looked = true;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Wegpunkt-Manager"));
        // The buttons are found by their English names whatever they show.
        const struct {
            const char* name;
            const char* shown;
        } buttons[] = {{"New", "Neu"},
                       {"Delete", "Löschen"},
                       {"Export selection", "Auswahl exportieren"},
                       {"Apply icon", "Symbol zuweisen"}};
        for (const auto& b : buttons) {
            // findChild matches the object name, which is not translated, while text() gives the
            // caption. A button named after its German caption would come back null here.
            auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(b.name));
            // A fatal assertion inside a lambda leaves only the lambda; the test goes on after
            // RunWaypointManagerDialog.
            ASSERT_NE(button, nullptr) << b.name;
            EXPECT_EQ(button->text(), QString::fromUtf8(b.shown)) << b.name;
        }
        auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("list"));
        ASSERT_NE(list, nullptr);
        // Header columns count from 0, so these are the second and the seventh.
        EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Breite"));
        EXPECT_EQ(list->headerItem()->text(6), QStringLiteral("Entfernung"));
        // The picked waypoint's reference names it inside the German text.
        bool referenceNamed = false;
        // The radio button is looked for by its whole shown text, so the test fails if the name is
        // missing or the words around it are still English.
        for (auto* radio : dialog.findChildren<QRadioButton*>())
            referenceNamed = referenceNamed || radio->text() == QStringLiteral("Wegpunkt: Reef");
        EXPECT_TRUE(referenceNamed);
    });
    CWaypoints store;
    store.m_storePath = m_dir.file(QStringLiteral("kvrwptv2.kwp"));
    store.m_lines << QStringLiteral("Reef, 57.500000, 11.000000, 4.00, 1, 3, 7");
    // The position is parsed from the stored line itself, so that m_lines and m_positions stay
    // parallel and index 0 means Reef in both.
    store.m_positions.Add(CWaypoints::ParseLine(store.m_lines.front()));
    store.m_pickedIndex = 0;
    store.m_openOnPicked = 1;
    store.m_host = &host;
    RunWaypointManagerDialog(store, host);
    EXPECT_TRUE(looked);
}

TEST_F(GermanDataTexts, SentencesKeepTheValuesPlacedIntoThem) {
    // The name ends in a percent sign of its own, which has to come through as typed and not be
    // taken for part of a placeholder.
    EXPECT_EQ(CProjectWpt::Caption(QStringLiteral("Reef 50%")),
              QStringLiteral("Wegpunkt projizieren: Reef 50%"));
    // A count text takes the form of its count.
    EXPECT_EQ(uilang::Text("Waypoint import done.\r\n%n new waypoint(s) found.", "", 3),
              QStringLiteral("Wegpunktimport abgeschlossen.\r\n3 neue Wegpunkte gefunden."));
    // The same source text gives another form for 1: adjective and noun both change, from "neue
    // Wegpunkte" to "neuer Wegpunkt".
    EXPECT_EQ(uilang::Text("Waypoint import done.\r\n%n new waypoint(s) found.", "", 1),
              QStringLiteral("Wegpunktimport abgeschlossen.\r\n1 neuer Wegpunkt gefunden."));
    // Both values go into one arg call, which replaces %1 and %2 in a single pass, so a percent
    // sequence inside a value is not replaced again. The second value is a translated sentence
    // itself.
    EXPECT_EQ(uilang::Text("The selected %1 source unit did not respond.\r\n%2")
                  .arg(QStringLiteral("GPS"), uilang::Text("Please check your Ethernet "
                                                           "connection and settings.")),
              QString::fromUtf8("Das gewählte GPS-Quellgerät hat nicht geantwortet.\r\n"
                                "Bitte prüfen Sie die Ethernet-Verbindung und die Einstellungen."));
}

// A count agrees with its noun, one and more; a reason stands beside what it is about.
TEST_F(GermanDataTexts, CountsAgreeWithTheirNounsAndAReasonStandsBesideItsFile) {
    // The source text is the key of the lookup and must match the translation file character for
    // character. One constant serves both counts, so they ask for the same message.
    const char* const cut = "The file ends before the %n points its header announces.";
    EXPECT_EQ(uilang::Text(cut, "", 1),
              QString::fromUtf8("Die Datei bricht vor der 1 Lotung ab, die ihr Kopf ankündigt."));
    EXPECT_EQ(uilang::Text(cut, "", 2),
              QString::fromUtf8("Die Datei bricht vor den 2 Lotungen ab, die ihr Kopf ankündigt."));
    const char* const shapes =
        "%1 of its %n shapes could not be read (the file is cut short or damaged).";
    // The noun follows %n, the total, and not %1, the unreadable ones: 1 of 1 gives "Objekt", 1 of
    // 2 gives "Objekten". Text settles %n and leaves %1 for arg.
    EXPECT_EQ(uilang::Text(shapes, "", 1).arg(1),
              QString::fromUtf8("Nicht lesbar: 1 von 1 Objekt (die Datei ist unvollständig oder "
                                "beschädigt)."));
    EXPECT_EQ(uilang::Text(shapes, "", 2).arg(1),
              QString::fromUtf8("Nicht lesbar: 1 von 2 Objekten (die Datei ist unvollständig oder "
                                "beschädigt)."));
    // The index's reason right after the index, the files written after both.
    EXPECT_EQ(readfailure::NotAddedToIndex({QStringLiteral("/k/kopf.mvd"),
                                            QStringLiteral("/k/tropen.mvd")},
                                           QStringLiteral("/k/ChartFileIndex.mvi"),
                                           QStringLiteral("Die Datei bricht vorzeitig ab.")),
              QString::fromUtf8("Der Kartendateiindex /k/ChartFileIndex.mvi konnte nicht ergänzt "
                                "werden: Die Datei bricht vorzeitig ab.\r\nDiese Dateien wurden "
                                "geschrieben, aber ihm nicht hinzugefügt:\r\n/k/kopf.mvd\r\n"
                                "/k/tropen.mvd"));
}

// The placeholders (%1 …) of a text, and whether it has an accelerator (a single "&").
struct Marks {
    // The sort is by characters, so %10 comes before %2. That does no harm, as both sides of a
    // comparison are sorted alike.
    std::string placeholders; //!< the different ones, sorted
    bool accelerator = false;
};

// The text is taken by value because the accelerator test below removes parts of it.
Marks MarksOf(QString text) {
    Marks m;
    // This matches %1 to %99 and takes two digits together, so %12 is one placeholder. In "%1 of
    // its %n shapes" it finds only %1.
    static const QRegularExpression placeholder(QStringLiteral("%[1-9][0-9]?"));
    QStringList found;
    for (const auto& match : placeholder.globalMatch(text)) found << match.captured();
    // Repeats and word order are levelled out: a translation with "%2 ... %1 ... %2" yields "%1
    // %2", the same as a source that names each once in order.
    found.removeDuplicates();
    found.sort();
    m.placeholders = found.join(QLatin1Char(' ')).toStdString();
    // A doubled ampersand shows as a plain one in Qt and marks no key. Once the pairs are gone,
    // "Save && Load" has none left, while "&Save" still does.
    text.remove(QStringLiteral("&&"));
    m.accelerator = text.contains(QLatin1Char('&'));
    return m;
}

// Every source and translation pair of a translation file; a <byte> element stands for its
// character.
std::vector<std::pair<QString, QString>> Messages(const QString& path) {
    QFile file(path);
    // This check is not fatal, since GoogleTest's fatal assertions cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    std::vector<std::pair<QString, QString>> messages;
    QXmlStreamReader xml(&file);
    // `reading` points at the string that character data goes into, and is null outside source and
    // translation elements.
    QString source, translation, *reading = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        // Child elements leave `reading` as it is, so the plural forms inside one translation run
        // together in one string. A byte element adds a character: its value "xd" loses the x and
        // is read as hexadecimal, giving 13, a carriage return.
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("source")) {
                source.clear();
                reading = &source;
            } else if (xml.name() == QLatin1String("translation")) {
                translation.clear();
                reading = &translation;
            } else if (xml.name() == QLatin1String("byte") && reading) {
                *reading +=
                    QChar(xml.attributes().value(QLatin1String("value")).mid(1).toInt(nullptr, 16));
            }
        } else if (xml.isCharacters() && reading) {
            *reading += xml.text();
        } else if (xml.isEndElement()) {
            // With no target set, the line breaks between elements and the text of other elements
            // are dropped.
            if (xml.name() == QLatin1String("source") || xml.name() == QLatin1String("translation"))
                reading = nullptr;
            if (xml.name() == QLatin1String("message")) messages.emplace_back(source, translation);
        }
    }
    // A parse error also ends the loop. Without this check a damaged file would just give fewer
    // messages, and those would be compared as if they were all.
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return messages;
}

TEST(ShippedTranslationFiles, EveryTranslationKeepsThePlaceholdersAndTheAccelerator) {
    const QDir folder(QStringLiteral(MAREVO_SOURCE_DIR "/resources/translations"));
    const QStringList files = folder.entryList({QStringLiteral("Marevo*.ts")}, QDir::Files);
    // With a wrong folder or renamed files the loop below would have nothing to check and the test
    // would pass.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        for (const auto& [source, translation] : Messages(folder.filePath(name))) {
            if (translation.isEmpty()) continue; // not translated yet: the text stays itself
            const Marks want = MarksOf(source), got = MarksOf(translation);
            EXPECT_EQ(got.placeholders, want.placeholders)
                << name.toStdString() << ": " << source.toStdString() << " -> "
                << translation.toStdString();
            // The comparison works both ways: an accelerator added where the source has none fails
            // too. Which letter carries it is not compared, since translations choose their own.
            EXPECT_EQ(got.accelerator, want.accelerator)
                << name.toStdString() << ": " << source.toStdString() << " -> "
                << translation.toStdString();
        }
    }
}

} // namespace
