// A user locale whose decimal separator is a comma, compiled with localedef into a temporary
// folder, so locale tests run whatever locales the machine has installed.
#pragma once

#include "support/temp_dir.h"

#include <QFile>
#include <QProcess>
#include <clocale>
#include <cstdlib>

namespace testsupport {

class CommaLocale {
public:
    //! Builds the locale and selects it for LC_NUMERIC; false when that is not possible here.
    bool Set() {
        QFile def(m_dir.file("comma.def"));
        if (!def.open(QIODevice::WriteOnly)) return false;
        def.write(
            "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n");
        def.close();
        QProcess localedef;
        localedef.setProcessChannelMode(QProcess::MergedChannels);
        localedef.start("localedef", {"-c", "-i", def.fileName(), m_dir.file("xx_COMMA")});
        if (!localedef.waitForFinished(30000) || localedef.exitStatus() != QProcess::NormalExit)
            return false;
        setenv("LOCPATH", m_dir.path().toLocal8Bit().constData(), 1);
        m_set = std::setlocale(LC_NUMERIC, "xx_COMMA") != nullptr;
        return m_set;
    }

    //! Puts back the C locale.
    ~CommaLocale() {
        std::setlocale(LC_NUMERIC, "C");
        unsetenv("LOCPATH");
    }

private:
    TempDir m_dir;
    bool m_set = false;
};

} // namespace testsupport
