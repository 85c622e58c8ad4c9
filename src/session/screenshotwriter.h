#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>

// Writes the pictures of a class session as JPEG files on worker threads, so
// that encoding never holds up the interface. Each picture arrives as a
// QImage with the path it belongs to, both taken on the main thread when the
// picture was grabbed. A file is replaced whole (written to a temporary file
// first); a missing folder is made.
//
// write() and waitForDone() are called on the main thread; the workers only
// encode and write, and report a failure through the queued writeFailed().
class ScreenshotWriter : public QObject
{
    Q_OBJECT
public:
    explicit ScreenshotWriter(QObject *parent = nullptr);
    // Waits for the pictures still being written.
    ~ScreenshotWriter() override;

    // <course folder>/Images/<session name>_<Q or C><question number>.jpg,
    // the question's number in the session record.
    static QString picturePath(const QString &courseFolder, const QString &sessionName, bool chart,
                               unsigned int questionNumber);

    // Queues one picture and returns at once.
    void write(const QImage &image, const QString &path);
    // Returns once every queued picture is written or has failed.
    void waitForDone();

    // Encodes and writes one picture now, on the calling thread. False with
    // the reason in error when the file could not be written.
    static bool writeImage(const QImage &image, const QString &path, QString *error);

signals:
    void written(const QString &path);
    void writeFailed(const QString &path, const QString &error);

private:
    QThreadPool m_pool;
};
