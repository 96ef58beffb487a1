// Two running copies of the program in a test: the test binary runs itself again as the
// second copy, which runs one disabled test (named "DISABLED_..." so that an ordinary run passes
// it by) with the job given in the environment, and ends before the first copy goes on.
#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

namespace testsupport {

//! The environment variable that carries the second copy's job.
inline const char* SecondCopyJobVariable() {
    return "MAREVO_TEST_SECOND_COPY";
}

//! Runs the test `suite.DISABLED_test` of this binary as a second process with `job` in its
//! environment; true when it ran and passed. Its output goes to the failure message.
inline bool RunSecondCopy(const QString& fullTestName, const QString& job) {
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(SecondCopyJobVariable()), job);
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=") + fullTestName});
    if (!second.waitForFinished(120000)) {
        ADD_FAILURE() << "the second copy did not finish";
        return false;
    }
    const QString out = QString::fromLocal8Bit(second.readAll());
    const bool ran = out.contains(QStringLiteral("[  PASSED  ] 1 test"));
    EXPECT_TRUE(second.exitCode() == 0 && ran) << out.toStdString();
    return second.exitCode() == 0 && ran;
}

//! The job of this process when it runs as the second copy, else empty.
inline QString SecondCopyJob() {
    return qEnvironmentVariable(SecondCopyJobVariable());
}

} // namespace testsupport
