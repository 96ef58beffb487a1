/*
 * Maps numeric language ids to locale names and file abbreviations, and loads the Qt translation
 * file of the language in use. ChooseLanguage tries the saved id, then the languages of the
 * environment and the system locale file, and ends with the built-in one. Each try sets
 * m_currentLanguage and calls TryLanguage, which widens a variant to its main language and leaves
 * the loading to LoadSatellite. ListLanguages must run before IsCurrent and OnLanguageCommand can
 * find anything, as both index the list it fills.
 */
#include "app/ui_language.h"

#include "platform/profile.h"
#include "platform/prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>
#include <QtGlobal>

namespace uilang {

namespace {

// Order matters where two identifiers share a locale name: the first row wins.
constexpr LanguageInfo kLanguages[] = {
    {0x0401, "ar_SA", "ARA"}, {0x0402, "bg_BG", "BGR"}, {0x0403, "ca_ES", "CAT"},
    {0x0404, "zh_TW", "CHT"}, {0x0405, "cs_CZ", "CSY"}, {0x0406, "da_DK", "DAN"},
    {0x0407, "de_DE", "DEU"}, {0x0408, "el_GR", "ELL"}, {0x0409, "en_US", "ENU"},
    {0x040A, "es_ES", "ESP"}, {0x040B, "fi_FI", "FIN"}, {0x040C, "fr_FR", "FRA"},
    {0x040D, "he_IL", "HEB"}, {0x040E, "hu_HU", "HUN"}, {0x040F, "is_IS", "ISL"},
    {0x0410, "it_IT", "ITA"}, {0x0411, "ja_JP", "JPN"}, {0x0412, "ko_KR", "KOR"},
    {0x0413, "nl_NL", "NLD"}, {0x0414, "nb_NO", "NOR"}, {0x0415, "pl_PL", "PLK"},
    {0x0416, "pt_BR", "PTB"}, {0x0418, "ro_RO", "ROM"}, {0x0419, "ru_RU", "RUS"},
    {0x041A, "hr_HR", "HRV"}, {0x041B, "sk_SK", "SKY"}, {0x041D, "sv_SE", "SVE"},
    {0x041F, "tr_TR", "TRK"}, {0x0422, "uk_UA", "UKR"}, {0x0424, "sl_SI", "SLV"},
    {0x0425, "et_EE", "ETI"}, {0x0426, "lv_LV", "LVI"}, {0x0427, "lt_LT", "LTH"},
    {0x0804, "zh_CN", "CHS"}, {0x0807, "de_CH", "DES"}, {0x0809, "en_GB", "ENG"},
    {0x080A, "es_MX", "ESM"}, {0x080C, "fr_BE", "FRB"}, {0x0810, "it_CH", "ITS"},
    {0x0813, "nl_BE", "NLB"}, {0x0814, "nn_NO", "NON"}, {0x0816, "pt_PT", "PTG"},
    {0x081D, "sv_FI", "SVF"}, {0x0C07, "de_AT", "DEA"}, {0x0C09, "en_AU", "ENA"},
    {0x0C0A, "es_ES", "ESN"}, {0x0C0C, "fr_CA", "FRC"}, {0x1009, "en_CA", "ENC"},
    {0x100C, "fr_CH", "FRS"}, {0x1409, "en_NZ", "ENZ"}, {0x1809, "en_IE", "ENI"},
};

// An id holds the primary language in its low ten bits and the sublanguage above them: 0x0807 is
// primary 0x007 with sublanguage 2.
constexpr LangId kPrimaryMask = 0x3FF;
constexpr LangId kDefaultSublanguage = 0x400;

// "de_DE.UTF-8@euro" -> "de_DE".
QString BareLocaleName(QString name) {
    name = name.trimmed();
    const int at = name.indexOf(QLatin1Char('@'));
    if (at >= 0) name.truncate(at);
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) name.truncate(dot);
    return name;
}

// LANGUAGE is a list in order of preference. Entries without a row in the table are passed over,
// so "C:de_DE:fr_FR" gives "de_DE".
QString FirstListed(const QString& list) {
    for (const QString& part : list.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (LanguageFromLocaleName(part) != 0) return part;
    return QString();
}

// KEY=value lines of a locale file such as /etc/default/locale; quotes are dropped.
QString ReadLocaleFileValue(const QString& path, const QString& key) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('#'))) continue;
        const int eq = line.indexOf(QLatin1Char('='));
        // Also skips lines without a key before the equals sign. The first line that matches
        // decides, and an empty value there looks to callers like a missing key.
        if (eq <= 0 || line.left(eq).trimmed() != key) continue;
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 &&
            (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return QString();
}

} // namespace

// A primary language alone gets the default sublanguage, so 0x007 finds the row 0x0407. Zero stays
// zero and finds nothing. The row is static, so callers may keep the pointer.
const LanguageInfo* FindLanguage(LangId id) {
    if (id != 0 && id < kDefaultSublanguage) id = static_cast<LangId>(id | kDefaultSublanguage);
    for (const LanguageInfo& info : kLanguages)
        if (info.id == id) return &info;
    return nullptr;
}

LangId LanguageFromLocaleName(const QString& name) {
    const QString bare = BareLocaleName(name);
    if (bare.isEmpty() || bare == QLatin1String("C") || bare == QLatin1String("POSIX")) return 0;
    const QLocale locale(bare);
    // QLocale turns a name it doesn't know into the C locale, which counts as no language here.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage) return 0;
    // A name without territory ("de") means the language's default sublanguage.
    const bool hasTerritory = bare.contains(QLatin1Char('_')) || bare.contains(QLatin1Char('-'));
    // Comparing through QLocale makes "de-AT" and "de_AT" equal; both give 0x0C07. A territory
    // without a row, as in "de_LU", falls through to the default below.
    if (hasTerritory) {
        for (const LanguageInfo& info : kLanguages) {
            const QLocale row(QString::fromLatin1(info.localeName));
            if (row.language() == locale.language() && row.territory() == locale.territory())
                return info.id;
        }
    }
    // Rows of other sublanguages are skipped, so "pt" gives 0x0416 (pt_BR) and not 0x0816 (pt_PT).
    for (const LanguageInfo& info : kLanguages) {
        if ((info.id & ~kPrimaryMask) != kDefaultSublanguage) continue;
        if (QLocale(QString::fromLatin1(info.localeName)).language() == locale.language())
            return info.id;
    }
    return 0;
}

QString SatelliteAbbreviation(LangId id) {
    const LanguageInfo* info = FindLanguage(id);
    if (!info) return QString();
    QString abbreviation = QString::fromLatin1(info->abbreviation);
    // Both Spanish rows for es_ES thus share one file, the one ending in ESN.
    if (abbreviation == QLatin1String("ESP")) abbreviation[2] = QLatin1Char('N');
    return abbreviation;
}

QString LanguageName(LangId id) {
    QString name;
    if (const LanguageInfo* info = FindLanguage(id)) {
        const QLocale locale(QString::fromLatin1(info->localeName));
        name = locale.nativeLanguageName();
        if (name.isEmpty()) name = QLocale::languageToString(locale.language());
    }
    if (name.isEmpty()) name = QStringLiteral("%1 - ???").arg(id);
    name[0] = name[0].toUpper();
    return name;
}

LanguageEnvironment LanguageEnvironment::FromProcess() {
    LanguageEnvironment env;
    env.language = qEnvironmentVariable("LANGUAGE");
    env.lcAll = qEnvironmentVariable("LC_ALL");
    env.lcMessages = qEnvironmentVariable("LC_MESSAGES");
    env.lang = qEnvironmentVariable("LANG");
    return env;
}

LangId LanguageEnvironment::UserUILanguage() const {
    const QString listed = FirstListed(language);
    if (!listed.isEmpty()) return LanguageFromLocaleName(listed);
    return UserLocaleLanguage();
}

// The first variable that isn't empty decides, even when it names no language: LC_ALL=C gives 0
// without a look at LANG.
LangId LanguageEnvironment::UserLocaleLanguage() const {
    for (const QString* value : {&lcAll, &lcMessages, &lang})
        if (!value->isEmpty()) return LanguageFromLocaleName(*value);
    return 0;
}

// The order is LANGUAGE, LC_MESSAGES, LC_ALL, LANG, each read from the file and not from the
// process environment.
LangId LanguageEnvironment::SystemUILanguage() const {
    const QString listed =
        FirstListed(ReadLocaleFileValue(systemLocaleFile, QStringLiteral("LANGUAGE")));
    if (!listed.isEmpty()) return LanguageFromLocaleName(listed);
    const QString messages = ReadLocaleFileValue(systemLocaleFile, QStringLiteral("LC_MESSAGES"));
    if (!messages.isEmpty()) return LanguageFromLocaleName(messages);
    return SystemLocaleLanguage();
}

LangId LanguageEnvironment::SystemLocaleLanguage() const {
    for (const char* key : {"LC_ALL", "LANG"}) {
        const QString value = ReadLocaleFileValue(systemLocaleFile, QString::fromLatin1(key));
        if (!value.isEmpty()) return LanguageFromLocaleName(value);
    }
    return 0;
}

// Goes by the language recorded inside the file, not by its name. A file that doesn't load or
// records no language gives 0.
LangId TranslationFileLanguage(const QString& path) {
    QTranslator translator;
    if (!translator.load(path)) return 0;
    return LanguageFromLocaleName(translator.language());
}

} // namespace uilang

using namespace uilang;

// Loads nothing yet, but takes its copy of the environment now. The folder must end with a
// separator, because LoadSatellite puts the base name straight after it. Without `install` the
// application's translators and the default locale stay untouched.
CUILanguage::CUILanguage(QString folder, QString baseName, bool install)
    : m_folder(std::move(folder)), m_baseName(std::move(baseName)), m_install(install),
      m_env(LanguageEnvironment::FromProcess()) {}

CUILanguage::~CUILanguage() {
    FreeSatellite();
    if (m_localeBefore) QLocale::setDefault(*m_localeBefore);
}

void CUILanguage::ApplyLocale() {
    if (!m_install) return;
    // Saved once only; a later call would otherwise save a locale set here, and the destructor
    // couldn't restore the first one.
    if (!m_localeBefore) m_localeBefore = QLocale();
    const LanguageInfo* info = FindLanguage(m_currentLanguage);
    QLocale::setDefault(info ? QLocale(QString::fromLatin1(info->localeName)) : *m_localeBefore);
}

// Each translator leaves the application before it is deleted. The check for an instance covers
// destruction after the application has gone.
void CUILanguage::FreeSatellite() {
    for (std::unique_ptr<QTranslator>* translator : {&m_qtTranslation, &m_satellite}) {
        if (!*translator) continue;
        if (m_install && QCoreApplication::instance())
            QCoreApplication::removeTranslator(translator->get());
        translator->reset();
    }
}

// Works on m_currentLanguage. The built-in language succeeds even without a file. On failure
// nothing has been freed or installed, so the translation loaded before stays in use.
bool CUILanguage::LoadSatellite() {
    const QString abbreviation = SatelliteAbbreviation(m_currentLanguage);
    if (m_currentLanguage == m_ownLanguage) {
        // The built-in texts need no translation, but those with a count have their forms in
        // a file of the built-in language ("1 file", "2 files"); without it the count stands
        // before the text's own noun.
        FreeSatellite();
        auto counts = std::make_unique<QTranslator>();
        if (!abbreviation.isEmpty() &&
            counts->load(m_folder + m_baseName + abbreviation + QStringLiteral(".qm"))) {
            m_satellite = std::move(counts);
            if (m_install && QCoreApplication::instance())
                QCoreApplication::installTranslator(m_satellite.get());
        }
        ApplyLocale();
        return true;
    }
    // The built-in language's file is no satellite: a variant of that language (its primary
    // language alone, 0x009) goes on to the built-in language itself.
    if (abbreviation.isEmpty() || abbreviation == SatelliteAbbreviation(m_ownLanguage))
        return false;
    // Loaded into a local first, so that a missing file can't cost the current satellite.
    auto satellite = std::make_unique<QTranslator>();
    if (!satellite->load(m_folder + m_baseName + abbreviation + QStringLiteral(".qm")))
        return false;
    FreeSatellite();
    m_satellite = std::move(satellite);
    // Qt's own texts in the satellite's language: the file dialogs, the standard buttons.
    auto qt = std::make_unique<QTranslator>();
    // Optional: without Qt's file the satellite still counts as loaded.
    if (qt->load(QLocale(m_satellite->language()), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        m_qtTranslation = std::move(qt);
    if (m_install && QCoreApplication::instance()) {
        if (m_qtTranslation) QCoreApplication::installTranslator(m_qtTranslation.get());
        // Qt asks the translator installed last first, so the program's own file goes in after
        // Qt's.
        QCoreApplication::installTranslator(m_satellite.get());
    }
    ApplyLocale();
    return true;
}

// On success m_currentLanguage holds the id that worked, which may be wider than the one asked
// for: 0x0C07 without its DEA file becomes 0x007 and loads DEU. On failure it holds the last id
// tried, so callers must set it again.
bool CUILanguage::TryLanguage() {
    if (m_currentLanguage == 0) return false;
    if (LoadSatellite()) return true;
    const LangId tried = m_currentLanguage;
    if (tried >= 0x400) {
        // The primary language alone; its abbreviation is the default sublanguage's.
        m_currentLanguage = static_cast<LangId>(tried & 0x3FF);
        if (LoadSatellite()) return true;
    }
    // Reaches the built-in language from its variants. With 0x0409 built in and no file for
    // 0x0809, 0x009 is refused above, but 0x0409 succeeds here. An id that already had sublanguage
    // 1 was the first try.
    if ((tried >> 10) != 1) {
        m_currentLanguage = static_cast<LangId>((tried & 0x3FF) | 0x400);
        if (LoadSatellite()) return true;
    }
    return false;
}

void CUILanguage::ChooseLanguage(platform::Profile& profile) {
    using platform::kProgramSection;
    m_currentLanguage = static_cast<LangId>(
        profile.GetProfileInt(kProgramSection, QStringLiteral("LanguageId"), 0));
    m_previousLanguage =
        profile.GetProfileInt(kProgramSection, QStringLiteral("LanguageIdPrev"), 0);
    if (TryLanguage()) return;
    // Interface languages come before plain locale settings. A candidate of 0 fails at once in
    // TryLanguage and the next one follows.
    for (const LangId candidate : {m_env.UserUILanguage(), m_env.SystemUILanguage(),
                                   m_env.UserLocaleLanguage(), m_env.SystemLocaleLanguage()}) {
        m_currentLanguage = candidate;
        if (TryLanguage()) return;
    }
    m_currentLanguage = m_ownLanguage;
    TryLanguage();
}

void CUILanguage::SavePrevLanguage(platform::Profile& profile) {
    profile.WriteProfileInt(platform::kProgramSection, QStringLiteral("LanguageIdPrev"),
                            m_currentLanguage);
}

// Compares with the value ChooseLanguage read, so a SavePrevLanguage call in between doesn't
// change the answer. With nothing stored the previous id is 0 and any language counts as changed.
bool CUILanguage::LanguageChanged() const {
    return static_cast<int>(static_cast<int16_t>(m_currentLanguage)) != m_previousLanguage;
}

void CUILanguage::ListLanguages() {
    m_languages.clear();
    if (m_ownLanguage != 0) m_languages.push_back(m_ownLanguage);
    const QDir dir(m_folder);
    // The three question marks match exactly the three letters of an abbreviation. Sorting by name
    // keeps the indexes, and so the menu commands, steady while the files stay the same.
    const QStringList files =
        dir.entryList({m_baseName + QStringLiteral("???.qm")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        // The built-in language's file (its texts with a count) is listed as the built-in
        // language, first.
        const LangId id = TranslationFileLanguage(dir.filePath(file));
        if (id != 0 && id != m_ownLanguage) m_languages.push_back(id);
    }
}

bool CUILanguage::IsCurrent(int index) const {
    return index >= 0 && index < static_cast<int>(m_languages.size()) &&
           m_languages[index] == m_currentLanguage;
}

// Asks the satellite directly, so it also works when nothing is installed in the application. An
// empty answer means no translation, and the source text is used.
QString CUILanguage::Translate(const char* source) const {
    if (m_satellite) {
        const QString text = m_satellite->translate(kTextContext, source);
        if (!text.isEmpty()) return text;
    }
    return QString::fromUtf8(source);
}

void CUILanguage::OnLanguageCommand(int commandId, platform::Profile& profile,
                                    platform::Prompts& prompts) {
    const int index = commandId - kFirstLanguageCommand;
    if (index < 0 || index >= static_cast<int>(m_languages.size())) return;
    const LangId chosen = m_languages[index];
    // Written before the comparison, so that picking the current language again cancels another
    // choice made earlier in this run.
    profile.WriteProfileInt(platform::kProgramSection, QStringLiteral("LanguageId"), chosen);
    if (chosen == m_currentLanguage) return;

    // The chosen language is loaded just long enough to fetch the message in it. If that fails,
    // the translation in use stays and supplies the text.
    const LangId old = m_currentLanguage;
    m_currentLanguage = chosen;
    TryLanguage();
    const QString text =
        Translate(QT_TRANSLATE_NOOP("uilang", "Please restart Marevo to change language"));
    // Back to the old language before the box opens, since the program keeps it until the restart.
    m_currentLanguage = old;
    TryLanguage();
    prompts.MessageBox(text, QStringLiteral("Marevo"), // notr
                       platform::MB_OK | platform::MB_ICONINFORMATION);
}
