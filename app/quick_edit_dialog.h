// The "Data point tracer" dialog over a CQuickEdit: ends with CQuickEdit::Result.
#pragma once

#include "app/quick_edit.h"

#include <QDialog>

class QuickEditDialog : public QDialog {
public:
    explicit QuickEditDialog(const CQuickEdit& values, QWidget* parent = nullptr);
};
