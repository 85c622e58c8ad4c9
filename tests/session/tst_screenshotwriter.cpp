/*
 * Checks the writing of session pictures without a screen: how a picture's path is put together,
 * how one image is saved, and how queued images report back. The direct tests call the static
 * functions and look at the file and the error text at once. The last test goes through a writer
 * object, whose signals come from pool threads and are collected in this thread. The rules
 * throughout are that a file is replaced whole or not at all, and that the Images folder may be
 * created but never the course folder above it.
 */
#include "session/screenshotwriter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

class TestScreenshotWriter : public QObject
{
    Q_OBJECT
private slots:
    void picturePath_data();
    void picturePath();
    void writesAJpegAndReplacesTheFile();
    void failureKeepsTheOldFile();
    void courseFolderThatIsGoneIsNotMade();
    void queuedPicturesReportTheirOutcome();

private:
    // A new QImage has undefined pixels until it is filled. Width and height differ so that a swap
    // of the two would be noticed.
    static QImage picture(const QColor &colour)
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
};

void TestScreenshotWriter::picturePath_data()
{
    QTest::addColumn<bool>("chart");
    QTest::addColumn<unsigned int>("poll");
    QTest::addColumn<QString>("path");
    // The folder does not exist; building a path is pure text work and needs no disk.
    QTest::newRow("question 3") << false << 3u << "/w/Classes/Chem/Images/L1412101030_Q3.jpg";
    QTest::newRow("chart 3") << true << 3u << "/w/Classes/Chem/Images/L1412101030_C3.jpg";
    QTest::newRow("no leading zeros") << true << 12u << "/w/Classes/Chem/Images/L1412101030_C12.jpg";
}

void TestScreenshotWriter::picturePath()
{
    QFETCH(bool, chart);
    QFETCH(unsigned int, poll);
    QFETCH(QString, path);
    QCOMPARE(ScreenshotWriter::picturePath(QStringLiteral("/w/Classes/Chem"), QStringLiteral("L1412101030"), chart, poll),
             path);
}

void TestScreenshotWriter::writesAJpegAndReplacesTheFile()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Chem")));
    const QString path = dir.filePath(QStringLiteral("Chem/Images/L1412101030_C1.jpg"));
    QString error;
    // Only Chem exists at this point, so the first write also has to create Images.
    QVERIFY2(ScreenshotWriter::writeImage(picture(Qt::red), path, &error), qPrintable(error));
    QVERIFY2(ScreenshotWriter::writeImage(picture(Qt::blue), path, &error), qPrintable(error));
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage read = reader.read();
    QCOMPARE(read.size(), QSize(64, 48));
    // JPEG is lossy, so the blue picture is recognised by limits rather than by exact colour
    // values.
    QVERIFY(qBlue(read.pixel(10, 10)) > 200 && qRed(read.pixel(10, 10)) < 50);
    // One entry shows that the second write replaced the first and left no temporary file beside
    // it.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("Chem/Images"))).entryList(QDir::Files),
             QStringList{QStringLiteral("L1412101030_C1.jpg")});
}

void TestScreenshotWriter::failureKeepsTheOldFile()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Chem/Images")));
    const QString path = dir.filePath(QStringLiteral("Chem/Images/L1412101030_C1.jpg"));
    QString error;
    QVERIFY(ScreenshotWriter::writeImage(picture(Qt::red), path, &error));
    // Read in a lambda so that the file is closed again before the next write tries to replace it.
    const QByteArray before = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // An empty image cannot be encoded.
    QVERIFY(!ScreenshotWriter::writeImage(QImage(), path, &error));
    QVERIFY(!error.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    // The failed write must not leave a partial or temporary file next to the old picture.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("Chem/Images"))).entryList(QDir::Files).size(), 1);
}

void TestScreenshotWriter::courseFolderThatIsGoneIsNotMade()
{
    QTemporaryDir dir;
    QString error;
    // Two levels are missing here, Gone and Images. Making both would bring back a course folder
    // that had been moved or deleted, so the write fails instead.
    QVERIFY(!ScreenshotWriter::writeImage(picture(Qt::red), dir.filePath(QStringLiteral("Gone/Images/L1_C1.jpg")),
                                          &error));
    QVERIFY(error.contains(QStringLiteral("Images")));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("Gone"))));
}

void TestScreenshotWriter::queuedPicturesReportTheirOutcome()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Chem")));
    ScreenshotWriter writer;
    // Received queued, as the session's own receivers get them: the signals
    // come from the pool's threads, where a QSignalSpy would record them
    // beside this thread's reads.
    QStringList written;
    QStringList failed;
    connect(&writer, &ScreenshotWriter::written, this, [&written](const QString &path) { written << path; },
            Qt::QueuedConnection);
    connect(&writer, &ScreenshotWriter::writeFailed, this, [&failed](const QString &path) { failed << path; },
            Qt::QueuedConnection);
    // One picture can be written and the other cannot, since the Gone folder is missing; the pair
    // shows that a failure does not hold up or relabel its neighbour.
    writer.write(picture(Qt::green), dir.filePath(QStringLiteral("Chem/Images/L1_Q1.jpg")));
    writer.write(picture(Qt::green), dir.filePath(QStringLiteral("Gone/Images/L1_C1.jpg")));
    writer.waitForDone();
    // waitForDone ends the writing but does not deliver queued signals; that takes the event loop,
    // which this macro runs until both outcomes are in.
    QTRY_COMPARE(written.size() + failed.size(), 2);
    QCOMPARE(written, QStringList{dir.filePath(QStringLiteral("Chem/Images/L1_Q1.jpg"))});
    QCOMPARE(failed, QStringList{dir.filePath(QStringLiteral("Gone/Images/L1_C1.jpg"))});
}

QTEST_GUILESS_MAIN(TestScreenshotWriter)
#include "tst_screenshotwriter.moc"
