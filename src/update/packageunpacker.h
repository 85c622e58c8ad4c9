#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QString>

#include <memory>

class QTimer;

// Unpacks a ".tar.gz" update package into a folder with tar, without blocking
// the event loop of the thread it lives in and without a limit on how long a
// genuine unpack may take. The package is decompressed here, one small piece
// each time tar has taken the last one, and tar reads the plain archive from
// its input: the archive bytes counted here bound what tar can write, so a
// package that would unpack past maximumBytes is stopped before more reaches
// the disk. tar keeps no owner and no set-id bit from the archive. A tar that
// takes nothing and does not end for the stall time is stopped.
// Made, started and finished on one thread with an event loop.
class PackageUnpacker : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Running,
        Unpacked,
        TooLarge,   // the archive reached maximumBytes
        Damaged,    // not a gzip stream, or cut short
        TarFailed,  // tar ended with an error
        Stalled,    // tar took nothing for the stall time
        NotStarted  // no package file, or tar did not start
    };
    // The most any update package may unpack to.
    static constexpr qint64 MaxUnpackedBytes = qint64(2) << 30;
    static constexpr int StallTimeoutMs = 120000;

    PackageUnpacker(const QString &package, const QString &folder, qint64 maximumBytes, QObject *parent = nullptr);
    ~PackageUnpacker() override;

    // Tests shorten the stall time; set before start.
    void setStallTimeout(int milliseconds) { stallMs = milliseconds; }
    // Starts tar; finished follows once, also when it cannot start.
    void start();
    Outcome outcome() const { return result; }
    // Archive bytes handed to tar so far.
    qint64 bytesFed() const { return fed; }
    // tar's last words and its exit, for the log.
    QString details() const;
    // tar's process id while it runs, else 0.
    qint64 tarProcessId() const;

    // How much a package may unpack to: ten times its size (programs and
    // libraries compress to a third or a quarter), or the unpacked size the
    // update information announces (in kilobytes) when that is more, each
    // with room for the archive's own headers, never above MaxUnpackedBytes.
    static qint64 limitFor(qint64 packageBytes, qint64 announcedKb);

signals:
    void finished();

private:
    class Inflater;

    void feed();
    // Stops tar for reason; finished follows when it has ended.
    void stop(Outcome reason);
    void tarEnded(int exitCode, QProcess::ExitStatus status);
    void end(Outcome outcome);

    QString packagePath;
    QString targetFolder;
    qint64 limit;
    int stallMs = StallTimeoutMs;
    QFile package;
    std::unique_ptr<Inflater> inflater;
    QProcess *tar = nullptr;
    QTimer *stallTimer = nullptr;
    qint64 fed = 0;
    bool inputDone = false;
    Outcome result = Outcome::Running;
    Outcome stopReason = Outcome::Running;
    QByteArray tarOutput;
    QString exitText;
};
