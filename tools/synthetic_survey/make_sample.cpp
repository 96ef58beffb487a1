// Writes the synthetic survey's recording into a scratch folder, imports it with the default
// settings and copies the chart data file to the path given: the bundled sample chart. With a
// second path, also writes the survey's demo log there (the shipped demo replay).
#include "sample_import.h"
#include "synthetic_survey.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make_sample <output.mvd> [<demo.add>]\n");
        return 2;
    }
    QTemporaryDir scratch;
    QString error;
    if (!scratch.isValid() ||
        !synthetic::WriteRecording(scratch.path(), QStringLiteral("R00001"), {}, &error)) {
        std::fprintf(stderr, "make_sample: %s\n", qPrintable(error));
        return 1;
    }
    QStringList messages;
    synthetic::ImportWithDefaults({scratch.filePath(QStringLiteral("R00001.DAT"))}, 1,
                                  scratch.filePath(QStringLiteral("profile.ini")), &messages);
    const QString made = scratch.filePath(QStringLiteral("R00001.mvd"));
    const QString target = QString::fromLocal8Bit(argv[1]);
    QFile::remove(target);
    if (!QFile::copy(made, target)) {
        std::fprintf(stderr, "make_sample: no chart written (%s)\n",
                     qPrintable(messages.join(QStringLiteral("; "))));
        return 1;
    }
    std::printf("%s\n", qPrintable(target));
    if (argc == 3) {
        const QString demo = QString::fromLocal8Bit(argv[2]);
        if (!synthetic::WriteDemoLog(demo, {}, &error)) {
            std::fprintf(stderr, "make_sample: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("%s\n", qPrintable(demo));
    }
    return 0;
}
