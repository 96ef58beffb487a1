#include "platform/ui_text.h"

#include <QCoreApplication>
#include <QHash>
#include <limits>
#include <mutex>

namespace uilang {

namespace {

//! The English texts of the translations given so far, by their translation.
struct ShownSources {
    std::mutex lock;
    QHash<QString, QString> sourceOf;
};

ShownSources& Sources() {
    static auto* sources = new ShownSources; // kept for texts asked for during the exit
    return *sources;
}

QString Remembered(QString shown, const char* source) {
    const QString english = QString::fromUtf8(source);
    if (shown == english) return shown;
    ShownSources& sources = Sources();
    const std::lock_guard<std::mutex> hold(sources.lock);
    QString& known = sources.sourceOf[shown];
    if (known.isEmpty() || english < known) known = english;
    return shown;
}

} // namespace

QString Text(const char* source) {
    return Remembered(QCoreApplication::translate(kTextContext, source), source);
}

QString Text(const char* source, const char* disambiguation) {
    return Remembered(QCoreApplication::translate(kTextContext, source, disambiguation), source);
}

QString Text(const char* source, const char* disambiguation, qint64 n) {
    const char* meaning = disambiguation != nullptr && *disambiguation != '\0' ? disambiguation : nullptr;
    if (n >= 0 && n <= std::numeric_limits<int>::max())
        return QCoreApplication::translate(kTextContext, source, meaning, static_cast<int>(n));
    // A count beyond Qt's (a damaged file's announced count): the form of a count above one with
    // the same last six digits, which is all the languages' plural rules look at; the figure is
    // the count's own.
    const qint64 tail = n % 1000000;
    const int stand = 1000000 + static_cast<int>(tail < 0 ? -tail : tail);
    return QCoreApplication::translate(kTextContext, source, meaning, stand)
        .replace(QString::number(stand), QString::number(n));
}

QString SourceOf(const QString& shown) {
    ShownSources& sources = Sources();
    const std::lock_guard<std::mutex> hold(sources.lock);
    return sources.sourceOf.value(shown, shown);
}

} // namespace uilang
