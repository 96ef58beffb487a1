// Auto-save settings ("Automatic Save" dialog): the data members the chart view loads and saves.
#pragma once

#include <QString>

class CAutoSave {
public:
    int m_autoSaveOn = 0;       //!< AutoSave: save the chart periodically
    int m_autoAddDB = 0;        //!< AutoAddDB: add a chart file index on File New
    QString m_asFilename;       //!< ASFilename
    QString m_asDirectory;      //!< ASDirectory
    int m_autoAddToDB = 0;      //!< AutoAddToDB: add new files to the index below
    QString m_aAddDBPathFile;   //!< AAddDBPathFile: the index file
    int m_importAddToDB = 0;    //!< ImportAddToDB: add imported files to the index
};
