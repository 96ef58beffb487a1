#include "platform/ui_text.h"

#include <QCoreApplication>

namespace uilang {

QString Text(const char* source) {
    return QCoreApplication::translate(kTextContext, source);
}

QString Text(const char* source, const char* disambiguation) {
    return QCoreApplication::translate(kTextContext, source, disambiguation);
}

} // namespace uilang
