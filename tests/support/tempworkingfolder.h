#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh working folder for one test: created empty, made the application's
// working folder, and removed (with the previous folder restored) at the end.
class TempWorkingFolder
{
public:
    TempWorkingFolder();
    ~TempWorkingFolder();

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    // Absolute path of a file or folder inside the working folder.
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }

    // Whole-file helpers for fixtures and byte comparisons.
    QByteArray read(const QString &relative) const;
    bool write(const QString &relative, const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};
