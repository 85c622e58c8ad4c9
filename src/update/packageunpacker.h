#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

// Unpacks a ".tar.gz" update package into a folder. One reader (libarchive,
// tar format only, fed the package inflated here) both judges the archive and
// says what is written: each entry is written here, as it is met, and only
// regular files, folders and symbolic links whose target stays inside the
// folder are; any other kind, a sparse entry, a hard link, an absolute name
// or one that climbs with "..", or a name that leads through a link or a file
// stops the unpack, as does a name too long or too deep for the whole paths
// the installer later goes by. The data bytes written count against the cap,
// files and folders against their own bounds, and what they take on the disk
// (whole blocks of the file system, and their names' room in their folders)
// against the free space, asked again as the unpack writes; each name takes
// one of the file system's free inodes where it counts them. Nothing gets an
// owner or a set-id bit from the archive. An unpack counts only once all it
// wrote, each file and folder, is on the disk: the installer commits to it
// next. Two names that differ only in capital and small letters are two
// entries where the disk tells them apart; where it does not (exFAT, a
// network share) the second would replace or merge with the first, and the
// unpack stops, naming both. What was refused or failed is said in the interface language
// (problem()).
// The work runs on a thread of its own: the thread that made the object keeps
// its event loop running and may cancel at any time.
// Made, started, cancelled and finished on one thread with an event loop.
class PackageUnpacker : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Running,
        Unpacked,
        TooLarge,       // the data written, or declared, is more than maximumBytes
        TooManyFiles,   // more files (links included) than any package needs
        TooManyFolders, // more folders than any package needs
        Refused,        // an entry no package may hold (see problem())
        NoSpace,        // the entries need more than the disk room or its free inodes, or the disk filled
        Damaged,        // not a gzip stream or no tar archive, cut short, or a name too long or too deep
        WriteFailed,    // the file system refused a write for another reason
        Cancelled,
        NotStarted,     // no package file
        NamesClash      // two names the disk takes for one (it does not tell capital letters from small ones)
    };
    // The most any update package may unpack to.
    static constexpr qint64 MaxUnpackedBytes = qint64(2) << 30;
    static constexpr int MaxFiles = 20000;
    static constexpr int MaxFolders = 20000;
    // A name's bounds: its whole path, joined with the folder it is unpacked
    // into, stays at half of PATH_MAX (the version moves to longer paths
    // later), and it goes at most this many folders deep.
    static constexpr int MaxPathBytes = 2048;
    static constexpr int MaxDepth = 64;

    // Free bytes on the file system that holds a folder (0: unknown). Called
    // on the unpack's thread.
    using FreeSpaceProbe = std::function<qint64(const QString &folder)>;
    // Free inodes on the file system that holds a folder (-1: it does not
    // count them). Called on the unpack's thread.
    using FreeInodesProbe = std::function<qint64(const QString &folder)>;
    // What the file system that holds a folder reports of itself: its block
    // size (statfs's fragment size) and its type (statfs's magic number).
    struct FileSystemKind
    {
        qint64 blockBytes = 0;
        qint64 type = 0;
    };
    using FileSystemProbe = std::function<FileSystemKind(const QString &folder)>;

    PackageUnpacker(const QString &package, const QString &folder, qint64 maximumBytes, QObject *parent = nullptr);
    // Cancels a running unpack and waits for its thread.
    ~PackageUnpacker() override;

    // Replaces the file system's own figure; set before start.
    void setFreeSpaceProbe(FreeSpaceProbe probe) { freeSpace = std::move(probe); }
    void setFreeInodesProbe(FreeInodesProbe probe) { freeInodes = std::move(probe); }
    void setFileSystemProbe(FileSystemProbe probe) { fileSystem = std::move(probe); }
    // Starts the unpack; finished follows once, also when it cannot start.
    void start();
    // Stops the unpack between two writes; finished follows with Cancelled
    // unless it had ended already.
    void cancel();
    Outcome outcome() const { return result; }
    // Data bytes written so far; any thread.
    qint64 bytesWritten() const;
    // What was refused or failed, and the counts, for the log.
    QString details() const;
    // What was refused or failed, for the user; empty once unpacked or
    // cancelled. Read once finished.
    QString problem() const;

    // How much a package may unpack to: the unpacked size the update
    // information announces (in kilobytes) with a quarter more, or without
    // one ten times the package's size (programs and libraries compress to a
    // third or a quarter), each with a mebibyte to spare; never above
    // MaxUnpackedBytes.
    static qint64 limitFor(qint64 packageBytes, qint64 announcedKb);
    // What the unpack may take of freeBytes on the disk (a twentieth stays
    // free for everything else), 0 when the free space is unknown.
    static qint64 roomFor(qint64 freeBytes) { return freeBytes > 0 ? freeBytes - freeBytes / 20 : 0; }
    // The free bytes of the file system that holds folder, 0 when unknown.
    static qint64 freeBytesOf(const QString &folder);
    // The free inodes of the file system that holds folder (those a user
    // may take), -1 when it does not count them (its total is 0) or cannot
    // say.
    static qint64 freeInodesOf(const QString &folder);
    // What the file system that holds folder reports (zeros when it cannot say).
    static FileSystemKind fileSystemOf(const QString &folder);
    // The unit a file's and a folder's room on the disk is counted in: the
    // block size of a local disk, at most 256 KiB; 4 KiB for a network
    // share or a FUSE mount, whose figure is the size it transfers in, and
    // where the file system cannot say.
    static qint64 allocationUnit(const FileSystemKind &kind);
    // What a system call's failure (errno) means, in the interface
    // language; the system's own text only for a failure no write meets.
    static QString systemErrorText(int error);

    struct Bounds
    {
        qint64 maximumBytes = MaxUnpackedBytes;
        int maxFiles = MaxFiles;
        int maxFolders = MaxFolders;
    };
    struct Report
    {
        Outcome outcome = Outcome::Running;
        QString problem; // in the interface language
        QString readerSaid; // the archive reader's own words on a failure, for the log
        qint64 written = 0;   // data bytes
        qint64 diskBytes = 0; // as the file system takes them
        qint64 archiveBytes = 0; // the inflated archive read
        int files = 0;
        int folders = 0;
        int names = 0; // inodes taken: files, links and folders made
    };
    // The whole unpack, here and now, on any thread; what start() runs.
    static Report unpack(const QString &package, const QString &folder, const Bounds &bounds,
                         const FreeSpaceProbe &freeSpace, const std::atomic<bool> &cancelled,
                         std::atomic<qint64> *written = nullptr,
                         const FreeInodesProbe &freeInodes = FreeInodesProbe(freeInodesOf),
                         const FileSystemProbe &fileSystem = FileSystemProbe(fileSystemOf));

signals:
    void finished();

private:
    void ended();
    static QString damagedStream();

    QString packagePath;
    QString targetFolder;
    qint64 limit;
    FreeSpaceProbe freeSpace = freeBytesOf;
    FreeInodesProbe freeInodes = freeInodesOf;
    FileSystemProbe fileSystem = fileSystemOf;
    QThread *worker = nullptr;
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<qint64>> written = std::make_shared<std::atomic<qint64>>(0);
    std::shared_ptr<Report> report = std::make_shared<Report>();
    Outcome result = Outcome::Running;
};
