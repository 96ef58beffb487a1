// The Qt dialogs behind platform::Prompts: message boxes and file/folder choosers. This is the
// widget part of the platform layer (target platform_widgets).
#pragma once

#include "platform/prompts.h"

namespace platform {

//! The real dialogs, owned by the active window. Asked from a worker thread, the dialog is shown
//! on the user-interface thread and the worker waits for the answer (that thread must be running
//! its event loop). Without a QApplication a message box answers IDCANCEL and choosers cancel.
//! The size file dialogs open at (Qt's own, 632 x 412, cuts off the size and date columns); a
//! smaller screen gets nine tenths of its room.
inline constexpr int kFileDialogWidth = 960;
inline constexpr int kFileDialogHeight = 600;
//! Room a title bar takes beside its title: the window icon, the buttons and their spacing.
inline constexpr int kTitleBarRoom = 160;

class QtPrompts : public Prompts {
public:
    //! Makes these dialogs the program's default prompts (Prompts::Default()). Linking this
    //! file does it too; the program calls it at start-up all the same.
    static void Install();

    // The same defaults as Prompts, so that calls on the concrete class read alike.
    int MessageBox(const QString& text, const QString& caption = QStringLiteral("Marevo"), // notr
                   unsigned type = MB_OK) override;
    bool OpenFile(QString* path, const QString& title, const QString& filter,
                  const QString& initialPath = QString()) override;
    bool OpenFiles(QStringList* paths, int* filterIndex, const QString& title,
                   const QStringList& filters, const QString& initialPath = QString()) override;
    bool OpenFileOfType(QString* path, int* filterIndex, const QString& title,
                        const QStringList& filters, const QString& initialPath = QString()) override;
    //! The name is made FinalSaveName of the entry shown when the user accepts it, in the
    //! dialog, so that its question about replacing a file names the file that is written.
    bool SaveFileOfType(QString* path, int* filterIndex, const QString& title,
                        const QStringList& filters, const QString& initialPath = QString(),
                        const NameRefusal& refuse = {}) override;
    bool SaveFile(QString* path, const QString& title, const QString& filter,
                  const QString& initialPath = QString()) override;
    //! The check runs when the user accepts a name, before the dialog's question about
    //! replacing an existing file; a refused name is said over the dialog, which stays open.
    bool SaveFileChecked(QString* path, const QString& title, const QString& filter,
                         const QString& initialPath, const QString& defaultSuffix,
                         const NameRefusal& refuse) override;
    bool PickFolder(QString* path, const QString& title,
                    const QString& initialPath = QString()) override;
};

} // namespace platform
