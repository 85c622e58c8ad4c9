#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QString>

#include <memory>

class GzipInflater;
class QTimer;
class TarHeaderWalk;

// Unpacks a ".tar.gz" update package into a folder with GNU tar, without
// blocking the event loop of the thread it lives in and without a limit on
// how long a genuine unpack may take. The package is inflated here, one
// small piece each time tar has taken the last one, and each piece passes a
// TarHeaderWalk before tar reads it: a package that would write past
// maximumBytes, or holds what no package needs, is stopped before its member
// reaches tar. The archive bytes count against the cap too. tar is the one
// the program was built with, started by its full path in a clean
// environment (no TAR_OPTIONS, C messages), and keeps no owner and no set-id
// bit from the archive. A tar that takes nothing and does not end for the
// stall time is stopped.
// Made, started and finished on one thread with an event loop.
class PackageUnpacker : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Running,
        Unpacked,
        TooLarge,   // the members declare, or the archive reaches, more than maximumBytes
        TooManyMembers, // more members than any package needs
        Refused,    // a member no package may hold (see details())
        NoSpace,    // the members need more than the disk room, or tar found the disk full
        Damaged,    // not a gzip stream or no tar archive, or cut short
        TarFailed,  // tar ended with an error
        Stalled,    // tar took nothing for the stall time
        NotStarted  // no package file, or tar did not start
    };
    // The most any update package may unpack to.
    static constexpr qint64 MaxUnpackedBytes = qint64(2) << 30;
    static constexpr int StallTimeoutMs = 120000;

    PackageUnpacker(const QString &package, const QString &folder, qint64 maximumBytes, QObject *parent = nullptr);
    ~PackageUnpacker() override;

    // The room on the disk the members may take (0: unknown); set before start.
    void setDiskRoom(qint64 bytes) { diskRoom = bytes; }
    // Tests shorten the stall time; set before start.
    void setStallTimeout(int milliseconds) { stallMs = milliseconds; }
    // The tar this build runs, by its full path.
    static QString tarProgram();
    // Tests put another program in its place; set before start.
    void setTarProgram(const QString &path) { tarPath = path; }
    // Starts tar; finished follows once, also when it cannot start.
    void start();
    Outcome outcome() const { return result; }
    // Archive bytes handed to tar so far.
    qint64 bytesFed() const { return fed; }
    // What the header walk refused, tar's last words and its exit, for the log.
    QString details() const;
    // tar's process id while it runs, else 0.
    qint64 tarProcessId() const;

    // How much a package may unpack to: the unpacked size the update
    // information announces (in kilobytes) with a quarter more, or without
    // one ten times the package's size (programs and libraries compress to a
    // third or a quarter), each with room for the archive's own headers;
    // never above MaxUnpackedBytes.
    static qint64 limitFor(qint64 packageBytes, qint64 announcedKb);
    // What the unpack may take of freeBytes on the disk (a twentieth stays
    // free for everything else), 0 when the free space is unknown.
    static qint64 roomFor(qint64 freeBytes) { return freeBytes > 0 ? freeBytes - freeBytes / 20 : 0; }

signals:
    void finished();

private:
    void feed();
    // Stops tar for reason; finished follows when it has ended.
    void stop(Outcome reason);
    void tarEnded(int exitCode, QProcess::ExitStatus status);
    void end(Outcome outcome);

    QString packagePath;
    QString targetFolder;
    qint64 limit;
    qint64 diskRoom = 0;
    int stallMs = StallTimeoutMs;
    QFile package;
    QString tarPath = tarProgram();
    std::unique_ptr<GzipInflater> inflater;
    std::unique_ptr<TarHeaderWalk> walk;
    QProcess *tar = nullptr;
    QTimer *stallTimer = nullptr;
    qint64 fed = 0;
    bool inputDone = false;
    // tar has ended well before the package's end was read.
    bool tarDone = false;
    Outcome result = Outcome::Running;
    Outcome stopReason = Outcome::Running;
    QByteArray tarOutput;
    QString exitText;
};
