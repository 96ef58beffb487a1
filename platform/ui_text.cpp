#include "platform/ui_text.h"

#include <QCoreApplication>

namespace uilang {

QString Text(const char* source) {
    return QCoreApplication::translate(kTextContext, source);
}

} // namespace uilang
