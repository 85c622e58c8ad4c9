#include "session/screenshotwriter.h"

#include "foundation/savefile.h"
#include "session/annotatedlocks.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

#include <functional>

namespace {
// Marks the hand-over of a picture to the pool (see annotatedlocks.h). Not a
// member: the task reads nothing of its own before it is taken over.
const char kPictureHandOver = 0;
} // namespace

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
                                      unsigned int questionNumber)
{
    return courseFolder + QStringLiteral("/Images/")
           + QStringLiteral("%1_%2%3.%4")
                 .arg(sessionName, chart ? QStringLiteral("C") : QStringLiteral("Q"))
                 .arg(questionNumber)
                 .arg(QStringLiteral("jpg"));
}

void ScreenshotWriter::write(const QImage &image, const QString &path)
{
    std::function<void()> task = [this, image, path]() {
        takingOver(&kPictureHandOver);
        QString error;
        if (writeImage(image, path, &error))
            emit written(path);
        else
            emit writeFailed(path, error);
    };
    // The pool hands the task over under Qt's own lock.
    handingOver(&kPictureHandOver);
    m_pool.start(std::move(task));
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
