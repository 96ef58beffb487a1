#include "app/command_target.h"

#include "platform/archive.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"

#include <new>

QString CommandFailureReason(const std::exception& e) {
    if (const auto* archive = dynamic_cast<const CArchiveException*>(&e)) {
        switch (archive->m_cause) {
        case CArchiveException::endOfFile:
            return uilang::Text("a file it read is incomplete");
        case CArchiveException::badFormat:
            return uilang::Text("a file it read is damaged or has another format");
        case CArchiveException::ioError:
            return uilang::Text("the system refused to read or write a file");
        default:
            break;
        }
        // A misused archive: the program's fault, told without the English of what().
        return uilang::Text("an internal error stopped the work on a file");
    }
    if (dynamic_cast<const std::bad_alloc*>(&e)) return uilang::Text("there is not enough memory");
    return QString::fromLocal8Bit(e.what());
}

bool RunCommandGuarded(const QString& name, const std::function<void()>& handler,
                       platform::Prompts& prompts) {
    QString why;
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        why = CommandFailureReason(e);
    }
    // Told after the handler's frames are gone, so that what they held (locks, files) is free.
    prompts.MessageBox(uilang::Text("The command \"%1\" failed: %2").arg(name, why));
    return false;
}
