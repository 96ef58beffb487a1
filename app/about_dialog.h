// The About box: caption "About Selvang Marevo", the version line, a picture and a link to the
// maker's web page, opened by the desktop.
#pragma once

#include <QDialog>
#include <functional>

class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(std::function<bool(const QString&)> shellOpen, QWidget* parent = nullptr);
};
