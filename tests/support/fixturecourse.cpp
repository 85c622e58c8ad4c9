/*
 * Gives each test a private, writable copy of the stored course. The constructor copies the source
 * tree into a temporary folder and records in m_valid whether every step worked, so isValid() has
 * to be checked before the paths are used.
 */
#include "support/fixturecourse.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

const char *const FixtureCourse::courseName = "Biology";

namespace {

bool copyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(source, target)
                   || !QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup)) {
            return false;
        }
    }
    return true;
}

} // namespace

FixtureCourse::FixtureCourse()
{
    // Stops at the first failure, so nothing is copied without a temporary folder or a source
    // directory.
    m_valid = m_dir.isValid() && QFileInfo(sourcePath()).isDir() && copyTree(sourcePath(), coursePath());
}

QString FixtureCourse::coursePath() const
{
    return m_dir.filePath(QLatin1String(courseName));
}

QString FixtureCourse::sessionDataFile(const QString &name) const
{
    return coursePath() + QStringLiteral("/SessionData/") + name;
}

QString FixtureCourse::sourcePath()
{
    // A test run as another user gets a copy it can read (run-as-nobody.sh).
    const QString staged = qEnvironmentVariable("TALLYVOX_FIXTURE_COURSE_DIR");
    // The environment variable wins over the path of the same name fixed at compile time.
    return staged.isEmpty() ? QStringLiteral(TALLYVOX_FIXTURE_COURSE_DIR) : staged;
}
