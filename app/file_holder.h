// A file is open in one window at a time. Writers of files a window may hold ask the
// application which window holds the file they are about to write and refuse, naming that
// window, before they ask or write anything: a file replaced behind the window's back would come
// back as the window's old copy at its next save. Every writer is handed the question as a
// `fileholder::Query` and refuses through `fileholder::Refusal` or `fileholder::Refuse`.
#pragma once

#include "platform/prompts.h"
#include "platform/ui_text.h"

#include <QString>
#include <functional>

namespace fileholder {

//! The caption of the window whose document holds `path` (the files compared by
//! platform::SameFile), else empty. The application answers; where nobody is asked (an empty
//! function), no window holds anything.
using Query = std::function<QString(const QString& path)>;

//! The caption the query gives, empty for an unset query or an empty path.
inline QString Ask(const Query& query, const QString& path) {
    if (!query || path.isEmpty()) return QString();
    return query(path);
}

//! The refusal of a save or a chosen name onto a file the window `window` holds ("Choose
//! another name").
inline QString SaveRefusal(const QString& path, const QString& window) {
    return uilang::Text("%1 is open in the window \"%2\", and saving over it would lose what that "
                        "window holds.\r\nChoose another name.")
        .arg(path, window);
}

//! The refusal of Import/Convert to replace a chart data file the window `window` holds.
inline QString ImportRefusal(const QString& path, const QString& window) {
    return uilang::Text("%1 is open in the window \"%2\", and replacing it would lose what that "
                        "window holds.\r\nNothing was imported into it. Close the file in that "
                        "window, or open another file there, first.")
        .arg(path, window);
}

//! The refusal to delete a point from a file the window `window` holds.
inline QString DeleteRefusal(const QString& path, const QString& window) {
    return uilang::Text("%1 is open in the window \"%2\", and changing it here would lose what "
                        "that window holds.\r\nThe point was not deleted. Delete it in that "
                        "window.")
        .arg(path, window);
}

//! The refusal to build a sonar channel anew over the channel file the window `window` holds.
inline QString RebuildRefusal(const QString& path, const QString& window) {
    return uilang::Text("%1 is open in the window \"%2\", and making it anew would lose what "
                        "that window holds.\r\nNothing was written. Close that window first.")
        .arg(path, window);
}

//! One of the refusals above, for `path` and the window holding it.
using RefusalText = QString (*)(const QString& path, const QString& window);

//! The refusal `text` of a write onto `path` when a window holds it, else empty: the check a
//! chooser runs on the chosen name (before it asks to replace the file there) and a writer
//! runs before it writes.
inline QString Refusal(const Query& query, const QString& path, RefusalText text = SaveRefusal) {
    const QString window = Ask(query, path);
    return window.isEmpty() ? QString() : text(path, window);
}

//! Shows the refusal of a write onto `path` in `prompts` when a window holds it; true then,
//! and the writer writes nothing.
inline bool Refuse(const Query& query, const QString& path, platform::Prompts& prompts,
                   RefusalText text = SaveRefusal) {
    const QString refusal = Refusal(query, path, text);
    if (refusal.isEmpty()) return false;
    prompts.MessageBox(refusal, QStringLiteral("Marevo"), // notr
                       platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return true;
}

} // namespace fileholder
