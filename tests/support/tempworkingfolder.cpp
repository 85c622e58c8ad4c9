/*
 * Points WorkingFolder at a temporary directory from construction to destruction, and reads or
 * writes whole files inside it.
 */
#include "support/tempworkingfolder.h"

#include "foundation/workingfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempWorkingFolder::TempWorkingFolder()
    : m_previous(WorkingFolder::path())
{
    // Without a usable temporary directory the previous folder simply stays in force.
    if (m_dir.isValid())
        WorkingFolder::set(m_dir.path());
}

TempWorkingFolder::~TempWorkingFolder()
{
    WorkingFolder::set(m_previous);
}

QByteArray TempWorkingFolder::read(const QString &relative) const
{
    QFile file(filePath(relative));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool TempWorkingFolder::write(const QString &relative, const QByteArray &bytes) const
{
    const QString target = filePath(relative);
    // QFile does not create missing parent folders, so they are made before the open.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}
