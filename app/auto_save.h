// Auto-save settings ("Automatic Save" dialog): the data members the chart view loads and saves,
// what the dialog shows for empty fields, and its two Browse choosers. The dialog's controls are
// in app/auto_save_dialog.h.
#pragma once

#include "platform/settings_table.h"

#include <QString>

namespace platform {
class Prompts;
}

class CAutoSave {
public:
    int m_autoSaveOn = 0;     //!< AutoSave: save the chart periodically
    int m_autoAddDB = 0;      //!< AutoAddDB: add a chart file index on File New
    QString m_asFilename;     //!< ASFilename
    QString m_asDirectory;    //!< ASDirectory
    int m_autoAddToDB = 0;    //!< AutoAddToDB: add new files to the index below
    QString m_aAddDBPathFile; //!< AAddDBPathFile: the index file
    int m_importAddToDB = 0;  //!< ImportAddToDB: add imported files to the index

    //! The stored values: keys, defaults and kinds.
    static const settings::Table<CAutoSave>& Table();

    //! Fills empty fields as the dialog shows them on opening: the directory becomes the data
    //! folder's "MarevoData", the file name "mv_data", and an empty index file becomes
    //! "MarevoData/ChartFileIndex.mvi" there (the directory set to that folder with it).
    //! `dataFolder` ends with a slash.
    void FillEmptyFields(const QString& dataFolder);

    //! Lets the user pick the auto-save folder; the choice replaces `directory`. False when
    //! cancelled (`directory` kept).
    static bool BrowseDirectory(platform::Prompts& prompts, QString* directory);
    //! Lets the user pick the chart file index; the choice (given the ".mvi" extension when it
    //! has none) replaces `indexFile`. False when cancelled.
    static bool BrowseIndexFile(platform::Prompts& prompts, QString* indexFile);

    //! The automatic save's file of a document without one: the first of `folder`/`stem`.mvd,
    //! `stem`_2.mvd, `stem`_3.mvd, ... that does not exist, made empty at once (and only when
    //! no file has that name, so that no other writer takes it meanwhile). Empty when none
    //! could be made; `*error` then says why.
    static QString MakeFreeFile(const QString& folder, const QString& stem, QString* error);
};
