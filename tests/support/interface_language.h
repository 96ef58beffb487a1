// The interface language of a test: English as built in, or German with the build's translation
// installed while the object lives. The folder's tests need MAREVO_BUILD_DIR and the
// translations built (its folder.cmake).
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

namespace testsupport {

enum class Language { English, German };

inline const char* LanguageName(Language language) {
    return language == Language::German ? "German" : "English";
}

class InterfaceLanguage {
public:
    explicit InterfaceLanguage(Language language) {
#ifdef MAREVO_BUILD_DIR
        if (language == Language::German &&
            m_translator.load(QStringLiteral(MAREVO_BUILD_DIR "/MarevoDEU.qm")))
            m_installed = QCoreApplication::installTranslator(&m_translator);
#endif
        m_ready = language == Language::English || m_installed;
    }
    ~InterfaceLanguage() {
        if (m_installed) QCoreApplication::removeTranslator(&m_translator);
    }
    InterfaceLanguage(const InterfaceLanguage&) = delete;
    InterfaceLanguage& operator=(const InterfaceLanguage&) = delete;

    //! False when the German translation could not be installed.
    bool Ready() const { return m_ready; }

private:
    QTranslator m_translator;
    bool m_installed = false;
    bool m_ready = false;
};

//! One text of each language, picked by `language`.
inline QString InLanguage(Language language, const char* english, const char* german) {
    return QString::fromUtf8(language == Language::German ? german : english);
}

} // namespace testsupport
