#include "session/screenshotwriter.h"

#include "foundation/savefile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

ScreenshotWriter::ScreenshotWriter(QObject *parent)
    : QObject(parent)
{
    // Two pictures at a time at most (a poll start makes two).
    m_pool.setMaxThreadCount(2);
}

ScreenshotWriter::~ScreenshotWriter()
{
    m_pool.waitForDone();
}

QString ScreenshotWriter::picturePath(const QString &courseFolder, const QString &sessionName, bool chart,
                                      unsigned int pollNumber)
{
    return courseFolder + QStringLiteral("/Images/")
           + QStringLiteral("%1_%2%3.%4")
                 .arg(sessionName, chart ? QStringLiteral("C") : QStringLiteral("Q"))
                 .arg(pollNumber)
                 .arg(QStringLiteral("jpg"));
}

void ScreenshotWriter::write(const QImage &image, const QString &path)
{
    m_pool.start([this, image, path]() {
        QString error;
        if (writeImage(image, path, &error))
            emit written(path);
        else
            emit writeFailed(path, error);
    });
}

void ScreenshotWriter::waitForDone()
{
    m_pool.waitForDone();
}

bool ScreenshotWriter::writeImage(const QImage &image, const QString &path, QString *error)
{
    // Only the pictures' own folder is made: a course folder that has gone
    // is not brought back.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir() && !QDir(folder.path()).mkdir(folder.fileName())) {
        if (error)
            *error = QStringLiteral("cannot make the folder %1").arg(folder.filePath());
        return false;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QByteArrayLiteral("jpg"));
    writer.setQuality(-1);
    if (!writer.write(image)) {
        if (error)
            *error = writer.errorString();
        return false;
    }
    if (!SaveFile::write(path, bytes, error))
        return false;
    return true;
}
