// The interface language. The program's texts are built in (English); each translation is a Qt
// translation file beside the program named after the program and the language's three-letter
// abbreviation ("MarevoDEU.qm"); the built-in language's file ("MarevoENU.qm") holds only its
// texts with a count, in their singular and plural forms. At start-up the language is chosen
// from the profile, the user's and the system's settings, in that order; a choice made in the
// Language menu is stored and applies at the next start. Languages are known by their 16-bit
// identifiers (primary language in the low 10 bits, sublanguage above), as the profile and the
// help pages use them.
#pragma once

#include "platform/ui_text.h"

#include <QLocale>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QTranslator;

namespace platform {
class Profile;
class Prompts;
} // namespace platform

namespace uilang {

using LangId = uint16_t;

inline constexpr LangId kBuiltInLanguage = 0x409; //!< English (United States)
inline constexpr int kLanguageMenuCommand = 33001;
inline constexpr int kFirstLanguageCommand = 28416;
inline constexpr int kLastLanguageCommand = 28671;

//! One row of the identifier table.
struct LanguageInfo {
    LangId id;
    const char* localeName;   //!< as QLocale names it, "de_DE"
    const char* abbreviation; //!< three letters, "DEU"
};

//! The row of `id`; an identifier without sublanguage (below 0x400) takes its default
//! sublanguage's row. Null for an unknown identifier.
const LanguageInfo* FindLanguage(LangId id);
//! The identifier of a locale name ("de_DE.UTF-8", "de", "pt_BR@x"): its exact row, else the
//! default sublanguage of its language; 0 for "C", "POSIX", empty and unknown names.
LangId LanguageFromLocaleName(const QString& name);
//! The three-letter abbreviation that names the satellite; ESP becomes ESN. Empty when unknown.
QString SatelliteAbbreviation(LangId id);
//! The language's display name: its own name for itself, else its name in the interface
//! language, else "<id> - ???"; first letter upper-cased.
QString LanguageName(LangId id);

//! Where the language chain looks: the user's variables and the system's locale file.
struct LanguageEnvironment {
    QString language;   //!< LANGUAGE, a colon-separated list
    QString lcAll;      //!< LC_ALL
    QString lcMessages; //!< LC_MESSAGES
    QString lang;       //!< LANG
    QString systemLocaleFile = QStringLiteral("/etc/default/locale");

    static LanguageEnvironment FromProcess();
    LangId UserUILanguage() const;
    LangId UserLocaleLanguage() const;
    LangId SystemUILanguage() const;
    LangId SystemLocaleLanguage() const;
};

//! The language of a translation file; 0 when it cannot be loaded or names no language.
LangId TranslationFileLanguage(const QString& path);

} // namespace uilang

class CUILanguage {
public:
    //! Satellites are looked for in `folder` (ending in a slash) as `baseName` + abbreviation +
    //! ".qm". With `install`, the loaded satellite translates the whole application.
    explicit CUILanguage(QString folder = QString(), QString baseName = QStringLiteral("Marevo"),
                         bool install = true);
    ~CUILanguage();
    CUILanguage(const CUILanguage&) = delete;
    CUILanguage& operator=(const CUILanguage&) = delete;

    void SetFolder(const QString& folder) { m_folder = folder; }
    void SetEnvironment(const uilang::LanguageEnvironment& env) { m_env = env; }

    //! Chooses and loads the language: LanguageId, the user's interface language, the system's,
    //! the user's locale, the system's locale, the built-in language; the first that loads.
    void ChooseLanguage(platform::Profile& profile);
    //! Writes the current language as LanguageIdPrev.
    void SavePrevLanguage(platform::Profile& profile);
    //! The current language differs from the previous run's.
    bool LanguageChanged() const;
    uilang::LangId GetLanguageId() const { return m_currentLanguage; }

    //! The built-in language, then the languages of the satellites beside the program, in the
    //! order of their file names.
    void ListLanguages();
    const std::vector<uilang::LangId>& Languages() const { return m_languages; }
    bool IsCurrent(int index) const;
    //! Language menu command: stores the choice; another language than the current one shows
    //! "Please restart Marevo to change language" in the chosen language.
    void OnLanguageCommand(int commandId, platform::Profile& profile, platform::Prompts& prompts);

    //! Loads the satellite of the current language (for the built-in language, its file of the
    //! texts with a count where it is there: "MarevoENU.qm"), and with
    //! it Qt's own translation of that language (file dialogs, standard buttons) where Qt's
    //! translations are installed; without them those stay in Qt's English. With `install`, the
    //! application's locale becomes the language's, so that Qt's dates and numbers (the file
    //! dialogs' month names, date edits) follow it; files are written through the C locale
    //! (platform/numbers.h) whatever the language.
    bool LoadSatellite();
    //! Whether Qt's own translation of the current language is loaded beside the satellite.
    bool HasQtTranslation() const { return m_qtTranslation != nullptr; }
    //! Tries the current language, then its primary language, then its default sublanguage.
    bool TryLanguage();
    //! A text in the current language.
    QString Translate(const char* source) const;

    void SetCurrentLanguage(uilang::LangId id) { m_currentLanguage = id; }
    uilang::LangId OwnLanguage() const { return m_ownLanguage; }
    int PreviousLanguage() const { return m_previousLanguage; }

private:
    void FreeSatellite();
    void ApplyLocale();

    QString m_folder;
    QString m_baseName;
    bool m_install;
    uilang::LanguageEnvironment m_env;
    std::vector<uilang::LangId> m_languages;
    uilang::LangId m_ownLanguage = uilang::kBuiltInLanguage;
    uilang::LangId m_currentLanguage = 0;
    int m_previousLanguage = 0;
    std::unique_ptr<QTranslator> m_satellite;
    std::unique_ptr<QTranslator> m_qtTranslation; //!< Qt's own texts, "qtbase_<language>.qm"
    std::optional<QLocale> m_localeBefore; //!< the default locale before the first language
};
