#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

// The file-system calls that Qt does not offer. Any thread.
namespace FileSystem {

// Renames from to to in one step, over a file of that name: to names the old
// file or the new one at every moment, never neither. Both in one folder (one
// file system). False, with the reason in *error (may be null), when nothing
// was renamed.
bool replace(const QString &from, const QString &to, QString *error);

// Waits until what was written to the open file is on the disk (flush Qt's
// buffer first). False, with the reason, when the disk refused it: a full
// network share or a failing device reports it only here.
bool syncToDisk(const QFileDevice &file, QString *error);

// Waits until the names in the folder at path (made, removed or renamed
// there) are on the disk. A file system that keeps no such state apart
// (it refuses to sync a folder) has nothing to wait for. False, with the
// reason, when the disk refused it.
bool syncFolder(const QString &path, QString *error);

// The process's umask (its permission bits), as the kernel reports it.
unsigned int umaskBits();

// The text of the link at path as it was made (relative or absolute, with
// any ".." in it), empty when path is no link.
QString linkText(const QString &path);

enum class Kind { Missing, File, Folder, Other };
// What path names itself, a link not followed (a link is Other).
Kind inspect(const QString &path);

// True when path, a link not followed, is this process's user's own.
bool ownedByThisUser(const QString &path);

// Makes the file path and opens it for reading and writing without Qt's
// buffer; fails when anything has that name already (a link too), so what is
// opened was made by this call. Owner-only, or as any program's new file is
// made: readable and writable by all less the umask, or as the folder's
// default access list gives it (a colleague's "rw-" kept).
bool createNew(const QString &path, QFile *file, bool ownerOnly, QString *error);

// Removes the file at path; true when it went. A FUSE client hears of a
// close only after close() returns, and one that refuses to remove an open
// file (smbnetfs) answers "busy" for that moment: such a refusal is waited
// out, briefly.
bool removeFile(const QString &path);

// Makes the folder path, owner-only; fails when anything has that name.
bool createFolder(const QString &path, QString *error);

// Gives file (open, just made in folder) the folder's owner and group when
// this process is the superuser and the folder another user's: a program
// run with sudo leaves her a file of her own, which her next save may
// replace. False, with the reason, when that could not be done.
bool takeFolderOwner(const QString &folder, const QFileDevice &file, QString *error);

// An exclusive lock on the open file, held until it is closed: by another
// process or another opening in this one, it is refused (wait false) or
// waited for.
bool lockExclusively(const QFileDevice &file, bool wait);

// True while the open file still has a name in some folder.
bool hasName(const QFileDevice &file);

// Gives copy (open) the owner and group of the file original and, with
// attributes, its extended attributes (access lists among them), as far as
// this process may. False, with what could not be kept, when any of it
// could not: a user may give a file no other owner.
bool keepOwner(const QString &original, const QFileDevice &copy, bool attributes, QString *error);

enum class ModeSet {
    Set,     // the file has the mode
    NotKept, // the file system keeps no modes of its own files (a GVFS or
             // FAT mount answers "not supported" or "not permitted"; smbnetfs
             // answers yes and keeps another)
    Failed   // refused for another reason, given
};
// Gives file (open, made by this process) the mode of permissions (the
// "User" flags left out).
ModeSet setMode(const QFileDevice &file, QFileDevice::Permissions permissions, QString *error);

// Gives copy (open) the set-user-ID, set-group-ID and sticky bits of the
// file original, which QFileDevice::Permissions cannot carry. False, with
// the bits the system refused (a group the user is not in), when any of
// them could not be kept.
bool keepSpecialBits(const QString &original, const QFileDevice &copy, QString *error);

// What a file is at one moment, enough for a later look to tell whether it
// was replaced or changed meanwhile: its identity (device and number), size
// and modification and change times (to the nanosecond where the file
// system keeps them). The change time moves on every write and every
// setting of the other time, so a file saved with its old modification time
// still differs. Where both times are whole seconds (FAT, ext3, a share of
// either) two saves within one second can leave a file with the number of
// the one they replaced (freed by the first, taken by the second's new
// file), its size and its times: there the state holds a digest of the
// content too. A missing file has exists false; a file that could not be
// looked at (an I/O error, a share that lost its server) has exists false
// and error the system's error number: whether it is there is not known.
struct FileState
{
    bool exists = false;
    int error = 0;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    QByteArray digest; // empty but on such a file system

    bool operator==(const FileState &other) const
    {
        return exists == other.exists && error == other.error && device == other.device && inode == other.inode
            && size == other.size && modifiedNs == other.modifiedNs && changedNs == other.changedNs && digest == other.digest;
    }
    bool operator!=(const FileState &other) const { return !(*this == other); }
};

// The state of the open file.
FileState stateOf(const QFileDevice &file);
// The state of the file at path now, links followed. The file is opened for
// the look, so that a network share answers afresh rather than from what it
// kept of an earlier look.
FileState stateAt(const QString &path);
// Whether the file at path is there, or is back within a moment: some file
// systems (a FUSE mount, exFAT's driver, some shares) show no file for a
// moment while another program replaces it. A deleted file stays away, and
// costs the moment.
bool isBack(const QString &path);
// Opens file in mode; one missing for that moment is opened once it is back.
bool openOnceBack(QFile *file, QIODevice::OpenMode mode);

// The names of the entries of folder that match patterns, as
// QDir::entryList gives them. libfuse (bindfs, sshfs) renames over an open
// file in two steps, hiding the old one as ".fuse_hidden..." first: a
// listing in between lacks the name. Where such a hidden file is listed,
// the folder is listed again, a moment apart, until two listings agree.
QStringList listFolder(const QString &folder, const QStringList &patterns, QDir::Filters filters,
                       QDir::SortFlags sort);

// The monotonic time the bounded waits of the file code read (the folder
// lock's, a record's rewrites). Tests replace it; an empty function restores
// the steady clock. Set it while no wait runs.
using WaitClock = std::function<std::chrono::steady_clock::time_point()>;
void setWaitClock(WaitClock clock);
std::chrono::steady_clock::time_point waitClockNow();

// An exclusive lock on the folder at path for the life of the object, for
// one short step (a check and a rename) that other processes take it for
// too; waited for, from the object's making, up to wait. Processes on this
// computer see it, and those on others where the share passes folder locks
// on; where it cannot be taken the object holds nothing (held() false) and
// the step goes on without it. Still held by another after wait: busy(),
// held() false, and the step is not to be taken.
class FolderLock
{
public:
    static constexpr std::chrono::milliseconds kWait{3000};
    explicit FolderLock(const QString &path, std::chrono::milliseconds wait = kWait);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    bool held() const { return m_handle >= 0; }
    bool busy() const { return m_busy; }

private:
    int m_handle = -1;
    bool m_busy = false;
};

enum class OpenResult { Opened, Unreadable, NotAFile };
// Opens path for reading when it names a regular file (following links),
// with *size the size it reports. A pipe without a writer is refused at
// once, not waited for; so are a device and a folder.
OpenResult openRegularFile(const QString &path, QFile *file, qint64 *size);

} // namespace FileSystem
