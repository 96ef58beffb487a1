// Finds a dialog's control by its object name (controls are named after their profile keys).
#pragma once

#include <QString>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

template <class T>
T& Control(QWidget& dialog, const char* name) {
    T* control = dialog.findChild<T*>(QString::fromLatin1(name));
    if (!control) {
        std::fprintf(stderr, "no control named %s\n", name);
        std::abort();
    }
    return *control;
}
