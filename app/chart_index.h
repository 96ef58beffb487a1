// The chart file index engine held by each chart view: the index path, its file list and the
// community tile store. Reading and writing index files come with the chart file index.
#pragma once

#include "app/records.h"
#include "layers/social_tiles.h"

#include <QString>
#include <vector>

class CDataBase {
public:
    //! One indexed file with its extent.
    struct FileInfo {
        CKvrData northWest;
        CKvrData southEast;
        int kind = 0;     //!< 0 data file, 1 custom shore line, 2 marker line
        int display = 0;  //!< display value, 0 or more
        QString name;
    };

    QString m_indexPath;             //!< path of the index file
    int m_openFlag = 0;              //!< read by the manager dialog when it opens
    std::vector<FileInfo> m_files;   //!< the index's file list
    CSocialTiles m_socialTiles;      //!< community tile store

    //! Reads the file list of the index at indexPath. Index files cannot be read yet: the list is
    //! emptied and false returned.
    bool LoadFileInfos(const QString& indexPath)
    {
        m_indexPath = indexPath;
        m_files.clear();
        return false;
    }
};
