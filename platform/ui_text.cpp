#include "platform/ui_text.h"

#include <QCoreApplication>
#include <QHash>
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

QString Text(const char* source, const char* disambiguation, int n) {
    const char* meaning = disambiguation != nullptr && *disambiguation != '\0' ? disambiguation : nullptr;
    return QCoreApplication::translate(kTextContext, source, meaning, n);
}

QString SourceOf(const QString& shown) {
    ShownSources& sources = Sources();
    const std::lock_guard<std::mutex> hold(sources.lock);
    return sources.sourceOf.value(shown, shown);
}

} // namespace uilang
