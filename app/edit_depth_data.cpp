/*
 * Sets up the depth dialog's values and its comma rule without widgets; CommaToPoint reports a
 * change so that its caller rewrites the field only then.
 */
#include "app/edit_depth_data.h"

#include "platform/number_fields.h"

#include <QLocale>

CEditDepthDlg::CEditDepthDlg() : m_decimalPoint(uilang::DecimalSign() == QLatin1String(".") ? 1 : 0) {}

bool CEditDepthDlg::UsesDecimalPoint(const QLocale& locale) {
    return locale.decimalPoint().contains(QLatin1Char('.'));
}

bool CEditDepthDlg::CommaToPoint(QString* text) {
    if (!text->contains(QLatin1Char(','))) return false;
    text->replace(QLatin1Char(','), QLatin1Char('.'));
    return true;
}
