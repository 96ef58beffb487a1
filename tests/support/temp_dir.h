// A temporary folder per test, removed with its contents when the test ends.
#pragma once

#include <QTemporaryDir>
#include <string>

namespace testsupport {

class TempDir {
public:
    TempDir() { m_dir.setAutoRemove(true); }
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    //! Full path of a file inside the folder.
    QString file(const QString& name) const { return m_dir.filePath(name); }
    std::string fileStd(const std::string& name) const {
        return m_dir.filePath(QString::fromStdString(name)).toStdString();
    }

private:
    QTemporaryDir m_dir;
};

} // namespace testsupport
