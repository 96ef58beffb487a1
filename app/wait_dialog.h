// CWaitDlg: the modeless "Processing" box shown while a long operation runs on the user-interface
// thread. Its users create it on the heap, show it, set its text and caption, run the work and
// destroy the window (deleteLater).
#pragma once

#include <QDialog>
#include <QtGlobal>

class QLabel;

class CWaitDlg : public QDialog {
public:
    static constexpr const char* kDefaultText =
        QT_TRANSLATE_NOOP("uilang", "This will take a while, please wait...");

    explicit CWaitDlg(QWidget* parent = nullptr);

    //! Shows the box without a modal loop and lets it paint once.
    void Create();
    void SetText(const QString& text);
    QString Text() const;

    //! Enter and Escape end the box only when it runs modally; the modeless box ignores them.
    void accept() override;
    void reject() override;

private:
    QLabel* m_text = nullptr;
};
