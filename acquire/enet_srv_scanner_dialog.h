// The unit list of the discovery ("2D Sonar Sources", ...): starts a list-mode search when shown,
// lists the units as they answer and leaves the chosen index in the scanner on OK.
#pragma once

#include <QDialog>

class CEnetSrvScanner;
class QListWidget;
namespace platform {
class Prompts;
} // namespace platform

class CEnetSrvScannerDialog : public QDialog {
public:
    CEnetSrvScannerDialog(CEnetSrvScanner& scanner, platform::Prompts& prompts,
                          QWidget* parent = nullptr);
    ~CEnetSrvScannerDialog() override;
    void accept() override;
    void reject() override;

protected:
    bool event(QEvent* event) override;

private:
    CEnetSrvScanner& m_scanner;
    platform::Prompts& m_prompts;
    QListWidget* m_list = nullptr;
};
