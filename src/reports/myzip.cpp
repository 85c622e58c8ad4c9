/*
 * Packs the files below a folder into one zip archive through QuaZip. A file-local helper lists
 * them in archive order, and the packing loop streams each through one shared buffer into its own
 * entry. A failure in the loop clears a single flag and falls through to the end, where the
 * partial archive is deleted.
 */
#include "reports/myzip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <zlib.h>

namespace {

QStringList filesBelow(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir root(folder);
    while (it.hasNext())
        names << root.relativeFilePath(it.next());
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const bool aTypes = a == QLatin1String("[Content_Types].xml");
        const bool bTypes = b == QLatin1String("[Content_Types].xml");
        // Only when exactly one of the two names is the content types part does this decide. Plain
        // order would put "A.xml" ahead of it, as "A" sorts before "[".
        if (aTypes != bTypes)
            return aTypes;
        return a < b;
    });
    return names;
}

} // namespace

int MyZip::zipFolder(const QString &, const QString &archivePath, const QString &folderPath)
{
    if (archivePath.isEmpty() || folderPath.isEmpty() || !QDir(folderPath).exists())
        return -1;
    QFile::remove(archivePath);
    QuaZip zip(archivePath);
    if (!zip.open(QuaZip::mdCreate))
        return -1;
    bool ok = true;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    // The list is taken after the archive was created, so archivePath must lie outside folderPath.
    for (const QString &name : filesBelow(folderPath)) {
        QFile source(QDir(folderPath).filePath(name));
        if (!source.open(QIODevice::ReadOnly)) {
            ok = false;
            break;
        }
        QuaZipFile entry(&zip);
        // The fastest deflate level: the parts are repetitive markup that it
        // packs nearly as well as the default level, in a third of the time.
        if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name, source.fileName()), nullptr, 0, Z_DEFLATED,
                        Z_BEST_SPEED)) {
            ok = false;
            break;
        }
        // In pieces: a large sheet is not held whole in memory a second time.
        while (ok && !source.atEnd()) {
            const qint64 got = source.read(buffer.data(), buffer.size());
            // A read error gives -1 and ends the loop, as does a short write. An empty file skips
            // the loop and still gets its entry.
            ok = got >= 0 && entry.write(buffer.constData(), got) == got;
        }
        if (!ok)
            break;
        entry.close();
        if (entry.getZipError() != ZIP_OK) {
            ok = false;
            break;
        }
    }
    // Closing writes the archive's central directory, so the error code is read only afterwards.
    zip.close();
    if (!ok || zip.getZipError() != ZIP_OK) {
        QFile::remove(archivePath);
        return -1;
    }
    return kDone;
}
