#include "update/packageunpacker.h"

#include "foundation/gzipinflater.h"
#include "platform/filesystem.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThread>

#include <algorithm>
#include <iterator>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <limits.h>
#include <locale.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

constexpr qint64 PackageUnpacker::MaxUnpackedBytes;
constexpr int PackageUnpacker::MaxFiles;
constexpr int PackageUnpacker::MaxFolders;
constexpr int PackageUnpacker::MaxPathBytes;
constexpr int PackageUnpacker::MaxDepth;

namespace {

using Outcome = PackageUnpacker::Outcome;

constexpr int kPieceBytes = 64 * 1024;
constexpr qint64 kUnpackRatio = 10;
constexpr qint64 kSpareBytes = qint64(1) << 20;
// Headers, extended headers and padding an entry may bring besides its data.
constexpr qint64 kArchiveBytesPerEntry = 8192;
// How much may be written between two looks at the free space.
constexpr qint64 kProbeEveryBytes = qint64(4) << 20;
constexpr qint64 kDefaultBlockBytes = 4096;
// The largest allocation unit counted: exFAT's clusters on a large disk.
// Beyond it a figure is a transfer size, and a write's own failure says when
// the disk is full.
constexpr qint64 kLargestAllocationBytes = 256 * 1024;
constexpr qint64 kTarBlockBytes = 512;
// Link targets up to this length are kept in the entry itself (ext4's fast
// links); longer ones take a block.
constexpr int kInlineLinkBytes = 60;
// A name's own bytes in its folder: ext4 keeps 8 bytes with the name rounded
// to 4, and a large folder's indexed blocks are only some two-thirds full.
qint64 nameBytes(const QByteArray &leaf)
{
    return (8 + qint64(leaf.size()) + 3) / 4 * 4 * 3 / 2;
}
// A name is said whole up to this many characters, its ends around an
// ellipsis beyond.
constexpr int kShownNameChars = 80;

constexpr qint64 MaxUnpackedBytesKb()
{
    return PackageUnpacker::MaxUnpackedBytes / 1000;
}

// A file descriptor closed with its scope.
class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    Fd(Fd &&other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Fd &operator=(Fd &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_fd = other.m_fd;
            other.m_fd = -1;
        }
        return *this;
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    // Closes and says whether the close reported an error (a full disk may
    // show only here).
    int close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd >= 0 ? ::close(fd) : 0;
    }

private:
    int m_fd;
};

// The package inflated as libarchive asks for it, bounded and cancellable.
struct Source
{
    QFile file;
    GzipInflater inflater{GzipInflater::Format::Gzip, GzipInflater::Trailer::ZerosOnly};
    QByteArray piece;
    qint64 archiveBytes = 0;
    qint64 maximum = 0;
    const std::atomic<bool> *cancelled = nullptr;
    bool ended = false;
    bool damaged = false;
    bool tooLong = false;

    // The next piece of the archive; false at its end or on a failure.
    bool next()
    {
        piece.clear();
        while (!ended) {
            if (cancelled->load())
                return false;
            const GzipInflater::State state = inflater.next(piece, kPieceBytes);
            if (state == GzipInflater::State::Damaged) {
                damaged = true;
                return false;
            }
            if (state == GzipInflater::State::End)
                ended = true;
            if (state == GzipInflater::State::NeedInput) {
                const QByteArray input = file.read(kPieceBytes);
                if (input.isEmpty())
                    inflater.endInput();
                else
                    inflater.addInput(input);
            }
            if (!piece.isEmpty()) {
                archiveBytes += piece.size();
                if (archiveBytes > maximum) {
                    tooLong = true;
                    return false;
                }
                return true;
            }
        }
        return false;
    }

    static la_ssize_t read(struct archive *, void *client, const void **buffer)
    {
        auto *source = static_cast<Source *>(client);
        if (!source->next())
            return source->ended ? 0 : -1;
        *buffer = source->piece.constData();
        return source->piece.size();
    }
};

// Whether bytes are UTF-8 as the standard has it: no overlong form, no
// surrogate, nothing past U+10FFFF. The rest of the program goes by names as
// texts; a name it cannot spell it could neither judge nor remove.
bool isUtf8(const QByteArray &bytes)
{
    const auto *at = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = at + bytes.size();
    while (at < end) {
        const unsigned char lead = *at++;
        if (lead < 0x80)
            continue;
        int more = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            if (lead == 0xE0)
                low = 0xA0; // overlong
            else if (lead == 0xED)
                high = 0x9F; // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            if (lead == 0xF0)
                low = 0x90; // overlong
            else if (lead == 0xF4)
                high = 0x8F; // past U+10FFFF
        } else {
            return false;
        }
        if (end - at < more)
            return false;
        if (*at < low || *at > high)
            return false;
        for (int i = 1; i < more; ++i) {
            if (at[i] < 0x80 || at[i] > 0xBF)
                return false;
        }
        at += more;
    }
    return true;
}

// File systems whose own sync pass leaves data with another program or
// computer: FUSE (sshfs, NTFS by ntfs-3g) and SMB shares.
bool syncsEachFile(__fsword_t type)
{
    constexpr __fsword_t fuse = 0x65735546;
    constexpr __fsword_t smb = 0x517B;
    constexpr __fsword_t cifs = __fsword_t(0xFF534D42);
    constexpr __fsword_t smb2 = __fsword_t(0xFE534D42);
    return type == fuse || type == smb || type == cifs || type == smb2;
}

qint64 roundUp(qint64 bytes, qint64 block)
{
    return (bytes + block - 1) / block * block;
}

// The archive's entries written under one folder.
class Writer
{
public:
    Writer(const PackageUnpacker::Bounds &bounds, const PackageUnpacker::FreeSpaceProbe &probe, const QString &folder,
           const std::atomic<bool> &cancelled, std::atomic<qint64> *written, PackageUnpacker::Report &report)
        : m_bounds(bounds), m_probe(probe), m_folder(folder), m_cancelled(cancelled), m_written(written), m_report(report)
    {
    }

    bool open(const PackageUnpacker::FreeInodesProbe &inodes, const PackageUnpacker::FileSystemProbe &fileSystem)
    {
        const QByteArray folder = QFile::encodeName(m_folder);
        m_root = Fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!m_root.valid())
            return fail(Outcome::WriteFailed, PackageUnpacker::tr("the folder %1 cannot be opened (%2)")
                                                  .arg(m_folder, PackageUnpacker::systemErrorText(errno)));
        m_folderBytes = QFile::encodeName(QFileInfo(m_folder).absoluteFilePath()).size();
        if (fileSystem)
            m_block = PackageUnpacker::allocationUnit(fileSystem(m_folder));
        // Folders get the package's permissions less the umask, as files do.
        m_umask = mode_t(FileSystem::umaskBits());
        m_free = m_probe ? m_probe(m_folder) : 0;
        m_room = PackageUnpacker::roomFor(m_free);
        m_reserve = m_free - m_room;
        // A twentieth stays free, as of the bytes.
        m_freeInodes = inodes ? inodes(m_folder) : -1;
        m_inodeRoom = m_freeInodes >= 0 ? m_freeInodes - m_freeInodes / 20 : -1;
        return true;
    }

    // Writes the entry whose header was just read; false when the unpack stops.
    bool write(struct archive *archive, struct archive_entry *entry)
    {
        const char *rawName = archive_entry_pathname(entry);
        m_name = QString::fromUtf8(rawName ? rawName : "");
        if (!isUtf8(QByteArray(rawName ? rawName : "")))
            return refuse(PackageUnpacker::tr("a name that is not UTF-8 text"));
        if (archive_entry_hardlink(entry))
            return refuse(PackageUnpacker::tr("a hard link"));
        const char *target = archive_entry_symlink(entry);
        if (target && !isUtf8(QByteArray(target)))
            return refuse(PackageUnpacker::tr("a link whose target is not UTF-8 text"));
        if (archive_entry_sparse_count(entry) > 0)
            return refuse(PackageUnpacker::tr("a sparse file"));
        QList<QByteArray> parts;
        if (!split(rawName, parts))
            return false;
        const mode_t type = archive_entry_filetype(entry);
        if (parts.isEmpty()) {
            // "./": the folder itself.
            return type == AE_IFDIR || refuse(PackageUnpacker::tr("an entry without a name"));
        }
        const QByteArray leaf = parts.takeLast();
        Fd parent = folderOf(parts, m_parentKey);
        if (!parent.valid())
            return false;
        const mode_t permissions = archive_entry_perm(entry) & 0777;
        switch (type) {
        case AE_IFDIR:
            m_made.insert(m_parentKey + '/' + leaf, true);
            return makeFolder(parent.get(), leaf, (permissions & ~m_umask) | 0700);
        case AE_IFREG:
            m_made.insert(m_parentKey + '/' + leaf, false);
            return writeFile(archive, entry, parent.get(), leaf, permissions);
        case AE_IFLNK:
            return makeLink(archive_entry_symlink(entry), parts, parent.get(), leaf);
        default:
            return refuse(PackageUnpacker::tr("an entry that is not a file, a folder or a link"));
        }
    }

    // The entry met next has no name yet.
    void next() { m_name.clear(); }

    // Everything written, on the disk: the installer commits to it next.
    // One pass over the file system writes it all back at once (a sync of
    // each file would wait for the disk's cache 19,000 times). That pass does
    // not reach what a FUSE program or an SMB share holds: there each file and
    // folder is synced on its own.
    bool sync()
    {
        m_name.clear();
        if (::syncfs(m_root.get()) != 0)
            return syncFailure(QString());
        struct statfs fs;
        if (::fstatfs(m_root.get(), &fs) != 0 || !syncsEachFile(fs.f_type))
            return true;
        m_made.insert(QByteArray(), true);
        // The files first, then the folders that name them.
        for (const bool folders : {false, true}) {
            for (auto it = m_made.cbegin(); it != m_made.cend(); ++it) {
                if (it.value() != folders)
                    continue;
                if (m_cancelled.load())
                    return fail(Outcome::Cancelled, QString());
                const QByteArray below = it.key().mid(1);
                Fd at(below.isEmpty() ? ::dup(m_root.get())
                                      : ::openat(m_root.get(), below.constData(),
                                                 O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (folders ? O_DIRECTORY : 0)));
                // A file replaced by a later entry's link has nothing to sync.
                if (!at.valid() && errno == ELOOP)
                    continue;
                if (!at.valid() || (::fsync(at.get()) != 0 && errno != EINVAL && errno != ENOSYS))
                    return syncFailure(QString::fromUtf8(below));
            }
        }
        return true;
    }

    bool fail(Outcome outcome, const QString &problem)
    {
        m_report.outcome = outcome;
        m_report.problem = m_name.isEmpty() ? problem : PackageUnpacker::tr("%1: %2").arg(shownName(), problem);
        return false;
    }

private:
    // The entry's name as the user reads it: a name of thousands of
    // characters would push everything else out of the dialog.
    QString shownName() const
    {
        if (m_name.size() <= kShownNameChars)
            return m_name;
        int head = kShownNameChars / 2;
        int tail = kShownNameChars / 2;
        // Never half of a character written as two.
        if (m_name.at(head - 1).isHighSurrogate())
            --head;
        if (m_name.at(m_name.size() - tail).isLowSurrogate())
            --tail;
        return m_name.left(head) + QChar(0x2026) + m_name.right(tail);
    }

    bool refuse(const QString &problem) { return fail(Outcome::Refused, problem); }

    bool syncFailure(const QString &name)
    {
        const int error = errno;
        const QString text = PackageUnpacker::tr("%1 cannot be saved on the disk (%2)")
                                 .arg(name.isEmpty() ? m_folder : name, PackageUnpacker::systemErrorText(error));
        return fail(error == ENOSPC || error == EDQUOT ? Outcome::NoSpace : Outcome::WriteFailed, text);
    }

    bool systemFailure(const QString &what)
    {
        const int error = errno;
        const QString text = PackageUnpacker::tr("%1 (%2)").arg(what, PackageUnpacker::systemErrorText(error));
        if (error == ENOSPC || error == EDQUOT)
            return fail(Outcome::NoSpace, text);
        // Only a name that leads through a link or a file meets these.
        if (error == ELOOP || error == ENOTDIR || error == EEXIST || error == EISDIR)
            return refuse(text);
        return fail(Outcome::WriteFailed, text);
    }

    // Whether a path of this many bytes below the folder stays within its
    // bound once joined with it.
    bool fits(qint64 bytes) const { return m_folderBytes + 1 + bytes <= PackageUnpacker::MaxPathBytes; }

    // The name's parts below the folder; false (refused) when it is absolute
    // or climbs, and (damaged) when it is longer or deeper than any package
    // needs: judged before anything of the entry is made, so that all that
    // is written can be looked at and removed by its whole path.
    bool split(const char *name, QList<QByteArray> &parts)
    {
        const QByteArray path(name ? name : "");
        if (path.isEmpty())
            return refuse(PackageUnpacker::tr("an entry without a name"));
        if (path.startsWith('/'))
            return refuse(PackageUnpacker::tr("an absolute name"));
        qint64 bytes = -1;
        // Part by part: a name of megabytes stops at its first part too many.
        for (int from = 0; from <= path.size();) {
            int slash = path.indexOf('/', from);
            if (slash < 0)
                slash = path.size();
            const QByteArray part = path.mid(from, slash - from);
            from = slash + 1;
            if (part == "..")
                return refuse(PackageUnpacker::tr("a name that climbs out of the folder"));
            if (part.isEmpty() || part == ".")
                continue;
            if (part.size() > NAME_MAX)
                return fail(Outcome::Damaged, PackageUnpacker::tr("a name with a part longer than %1 bytes")
                                                  .arg(NAME_MAX));
            if (parts.size() > PackageUnpacker::MaxDepth)
                return fail(Outcome::Damaged, PackageUnpacker::tr("a name more than %1 folders deep")
                                                  .arg(PackageUnpacker::MaxDepth));
            bytes += 1 + part.size();
            if (!fits(bytes))
                return fail(Outcome::Damaged, PackageUnpacker::tr("a name too long to be unpacked into %1")
                                                  .arg(m_folder));
            parts << part;
        }
        return true;
    }

    // The name leaf in the folder known by key, as the letters' case folds
    // it: a disk that does not tell capitals from small letters takes two
    // names for one when these are the same.
    static QByteArray foldedKey(const QByteArray &key, const QByteArray &leaf)
    {
        return key + '/' + QString::fromUtf8(leaf).toCaseFolded().toUtf8();
    }

    // The first entry of a name, folded, is the name the disk keeps.
    void noteName(const QByteArray &key, const QByteArray &leaf)
    {
        const QByteArray folded = foldedKey(key, leaf);
        if (!m_folded.contains(folded))
            m_folded.insert(folded, key + '/' + leaf);
    }

    // Called where the disk found an entry by the name leaf: false (the
    // unpack stops) when that entry is another name of the package that
    // differs only in case, which this disk took for the same.
    // The name is a folder on the entry's way when folder is true.
    bool ownName(const QByteArray &key, const QByteArray &leaf, bool folder = false)
    {
        const QByteArray earlier = m_folded.value(foldedKey(key, leaf));
        if (earlier.isEmpty() || earlier == key + '/' + leaf)
            return true;
        const QString other = QString::fromUtf8(earlier.mid(1));
        return fail(Outcome::NamesClash,
                    folder ? PackageUnpacker::tr("this disk takes its folder %1 for %2, also in the package, as it "
                                                 "does not tell capital letters from small ones")
                                 .arg(QString::fromUtf8((key + '/' + leaf).mid(1)), other)
                           : PackageUnpacker::tr("this disk takes it for %1, also in the package, as it does not tell "
                                                 "capital letters from small ones")
                                 .arg(other));
    }

    // Takes a new name in the folder known by key: an inode, and the room
    // the name takes in its folder past the folder's first block (counted
    // with the folder).
    bool takeName(const QByteArray &key, const QByteArray &leaf)
    {
        if (m_inodeRoom >= 0 && m_report.names + 1 > m_inodeRoom)
            return fail(Outcome::NoSpace, PackageUnpacker::tr("more than the %1 of its %2 free files and folders an "
                                                              "update may take")
                                              .arg(m_inodeRoom)
                                              .arg(m_freeInodes));
        ++m_report.names;
        qint64 &inFolder = m_nameBytes[key];
        const auto past = [this](qint64 bytes) { return qMax<qint64>(0, roundUp(bytes, m_block) - m_block); };
        const qint64 before = past(inFolder);
        inFolder += nameBytes(leaf);
        return take(past(inFolder) - before);
    }

    // Takes room for bytes more on the disk; false (NoSpace) past the room, or
    // when the disk has filled meanwhile.
    bool take(qint64 bytes)
    {
        m_report.diskBytes += bytes;
        if (m_room > 0 && m_report.diskBytes > m_room)
            return noRoom(m_report.diskBytes);
        return checkFreeSpace(bytes);
    }

    bool noRoom(qint64 needed)
    {
        return fail(Outcome::NoSpace, PackageUnpacker::tr("%1 bytes needed on the disk, more than the %2 of its %3 "
                                                          "free bytes an update may take")
                                          .arg(needed).arg(m_room).arg(m_free));
    }

    // What is free is asked again as the unpack writes: other programs write
    // too, and a file system may take more than counted.
    bool checkFreeSpace(qint64 bytes)
    {
        m_sinceProbe += bytes;
        if (!m_probe || m_free <= 0 || m_sinceProbe < kProbeEveryBytes)
            return true;
        m_sinceProbe = 0;
        const qint64 now = m_probe(m_folder);
        if (now > 0 && now < m_reserve)
            return fail(Outcome::NoSpace, PackageUnpacker::tr("only %1 bytes free on the disk while writing").arg(now));
        return true;
    }

    bool countFile()
    {
        if (++m_report.files > m_bounds.maxFiles)
            return fail(Outcome::TooManyFiles, PackageUnpacker::tr("more than %1 files").arg(m_bounds.maxFiles));
        return true;
    }

    bool countFolder()
    {
        if (++m_report.folders > m_bounds.maxFolders)
            return fail(Outcome::TooManyFolders, PackageUnpacker::tr("more than %1 folders").arg(m_bounds.maxFolders));
        return take(m_block);
    }

    // The folder of the given parts, made where missing; never through a
    // link. key becomes the folder's path below the root.
    Fd folderOf(const QList<QByteArray> &parts, QByteArray &key)
    {
        key.clear();
        Fd at(::dup(m_root.get()));
        for (const QByteArray &part : parts) {
            Fd next(::openat(at.get(), part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            const int opened = errno;
            if ((next.valid() || opened != ENOENT) && !ownName(key, part, true))
                return Fd();
            errno = opened;
            if (!next.valid() && errno == ENOENT) {
                if (!countFolder() || !takeName(key, part))
                    return Fd();
                if (::mkdirat(at.get(), part.constData(), 0755) != 0 && errno != EEXIST) {
                    systemFailure(PackageUnpacker::tr("a folder cannot be made"));
                    return Fd();
                }
                next = Fd(::openat(at.get(), part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            }
            if (!next.valid()) {
                systemFailure(PackageUnpacker::tr("a folder cannot be opened"));
                return Fd();
            }
            at = std::move(next);
            noteName(key, part);
            key += '/' + part;
            m_made.insert(key, true);
        }
        return at;
    }

    // Clears the way for a file or a link of this name: a later entry of the
    // same name replaces a file or a link, never a folder. A new name is
    // taken; a replaced one keeps its place.
    bool clear(int parent, const QByteArray &leaf)
    {
        struct stat info;
        if (::fstatat(parent, leaf.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return systemFailure(PackageUnpacker::tr("the name cannot be looked at"));
            noteName(m_parentKey, leaf);
            return takeName(m_parentKey, leaf);
        }
        if (!ownName(m_parentKey, leaf))
            return false;
        if (S_ISDIR(info.st_mode))
            return refuse(PackageUnpacker::tr("a file over a folder"));
        m_report.diskBytes -= qMin(m_report.diskBytes, qint64(info.st_blocks) * 512);
        return ::unlinkat(parent, leaf.constData(), 0) == 0
               || systemFailure(PackageUnpacker::tr("an earlier entry of the name cannot be replaced"));
    }

    bool makeFolder(int parent, const QByteArray &leaf, mode_t permissions)
    {
        struct stat info;
        if (::fstatat(parent, leaf.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            if (!ownName(m_parentKey, leaf))
                return false;
            if (!S_ISDIR(info.st_mode))
                return refuse(PackageUnpacker::tr("a folder over a file"));
            return ::fchmodat(parent, leaf.constData(), permissions, 0) == 0
                   || systemFailure(PackageUnpacker::tr("a folder's permissions cannot be set"));
        }
        if (!countFolder() || !takeName(m_parentKey, leaf))
            return false;
        noteName(m_parentKey, leaf);
        if (::mkdirat(parent, leaf.constData(), permissions) != 0)
            return systemFailure(PackageUnpacker::tr("a folder cannot be made"));
        // The umask may have taken the owner's own rights: without them
        // nothing could be written in it, nor the folder removed later.
        return ::fchmodat(parent, leaf.constData(), permissions, 0) == 0
               || systemFailure(PackageUnpacker::tr("a folder's permissions cannot be set"));
    }

    bool writeFile(struct archive *archive, struct archive_entry *entry, int parent, const QByteArray &leaf,
                   mode_t permissions)
    {
        if (!countFile())
            return false;
        // Refused at the header when it cannot fit: the data is not read.
        const qint64 declared = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        if (declared < 0 || declared > m_bounds.maximumBytes - m_report.written)
            return fail(Outcome::TooLarge, PackageUnpacker::tr("a file of %1 bytes").arg(declared));
        if (m_room > 0 && m_report.diskBytes + roundUp(declared, m_block) > m_room)
            return noRoom(m_report.diskBytes + roundUp(declared, m_block));
        if (!clear(parent, leaf))
            return false;
        Fd file(::openat(parent, leaf.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         permissions));
        if (!file.valid())
            return systemFailure(PackageUnpacker::tr("the file cannot be made"));
        qint64 at = 0;
        qint64 counted = 0;
        for (;;) {
            if (m_cancelled.load())
                return fail(Outcome::Cancelled, QString());
            const void *buffer = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            const int status = archive_read_data_block(archive, &buffer, &size, &offset);
            if (status == ARCHIVE_EOF)
                break;
            if (status != ARCHIVE_OK)
                return false; // the reader's failure, said by the caller
            // A jump is a hole: data the archive never holds.
            if (offset != at)
                return refuse(PackageUnpacker::tr("a sparse file"));
            if (qint64(size) > m_bounds.maximumBytes - m_report.written)
                return fail(Outcome::TooLarge, PackageUnpacker::tr("more than %1 bytes").arg(m_bounds.maximumBytes));
            const qint64 blocks = roundUp(at + qint64(size), m_block) - counted;
            if (!take(blocks))
                return false;
            counted += blocks;
            const char *bytes = static_cast<const char *>(buffer);
            size_t left = size;
            while (left > 0) {
                const ssize_t done = ::write(file.get(), bytes, left);
                if (done < 0 && errno == EINTR)
                    continue;
                if (done <= 0)
                    return systemFailure(PackageUnpacker::tr("the file cannot be written"));
                bytes += done;
                left -= size_t(done);
            }
            at += qint64(size);
            m_report.written += qint64(size);
            if (m_written)
                m_written->store(m_report.written);
        }
        const struct timespec times[2] = {{0, UTIME_OMIT}, {archive_entry_mtime(entry), 0}};
        ::futimens(file.get(), times);
        if (file.close() != 0)
            return systemFailure(PackageUnpacker::tr("the file cannot be written"));
        return true;
    }

    bool makeLink(const char *target, const QList<QByteArray> &folders, int parent, const QByteArray &leaf)
    {
        const QByteArray to(target ? target : "");
        if (to.isEmpty() || to.startsWith('/'))
            return refuse(PackageUnpacker::tr("a link out of the package"));
        // Its target is read joined with the link's own folder.
        if (!fits(to.size() + m_parentKey.size()))
            return fail(Outcome::Damaged, PackageUnpacker::tr("a link too long to be followed"));
        // Read from where the link is, the target must stay below the folder;
        // where it leads through other links is judged once all is written.
        int depth = folders.size();
        for (const QByteArray &part : to.split('/')) {
            if (part == "..") {
                if (--depth < 0)
                    return refuse(PackageUnpacker::tr("a link out of the package"));
            } else if (!part.isEmpty() && part != ".") {
                ++depth;
            }
        }
        if (!countFile() || !clear(parent, leaf) || !take(to.size() < kInlineLinkBytes ? 0 : m_block))
            return false;
        return ::symlinkat(to.constData(), parent, leaf.constData()) == 0
               || systemFailure(PackageUnpacker::tr("the link cannot be made"));
    }

    const PackageUnpacker::Bounds &m_bounds;
    const PackageUnpacker::FreeSpaceProbe &m_probe;
    QString m_folder;
    const std::atomic<bool> &m_cancelled;
    std::atomic<qint64> *m_written;
    PackageUnpacker::Report &m_report;
    Fd m_root;
    qint64 m_block = kDefaultBlockBytes;
    mode_t m_umask = 022;
    qint64 m_free = 0;
    qint64 m_room = 0;
    qint64 m_reserve = 0;
    qint64 m_sinceProbe = 0;
    qint64 m_freeInodes = -1;
    qint64 m_inodeRoom = -1;
    int m_folderBytes = 0;
    // Each folder's names' bytes, by its path below the root ("" the root).
    QHash<QByteArray, qint64> m_nameBytes;
    // What was written, by its path below the root ("" the root, each part
    // after a "/"): true for a folder, false for a file.
    QHash<QByteArray, bool> m_made;
    // The names made, each by its path with its last part case-folded (as
    // foldedKey gives it).
    QHash<QByteArray, QByteArray> m_folded;
    QByteArray m_parentKey;
    QString m_name;
};

// A character set for this thread only, while in scope; every other
// category stays the program's.
class ThreadLocale
{
public:
    explicit ThreadLocale(const char *name) : m_locale(withCharacterSet(name))
    {
        if (m_locale)
            m_previous = ::uselocale(m_locale);
    }
    ~ThreadLocale()
    {
        if (m_locale) {
            ::uselocale(m_previous);
            ::freelocale(m_locale);
        }
    }
    ThreadLocale(const ThreadLocale &) = delete;
    ThreadLocale &operator=(const ThreadLocale &) = delete;

private:
    static locale_t withCharacterSet(const char *name)
    {
        const locale_t current = ::duplocale(LC_GLOBAL_LOCALE);
        if (!current)
            return ::newlocale(LC_CTYPE_MASK, name, locale_t(nullptr));
        const locale_t made = ::newlocale(LC_CTYPE_MASK, name, current);
        if (!made)
            ::freelocale(current);
        return made;
    }

    locale_t m_locale;
    locale_t m_previous = locale_t(nullptr);
};

struct ArchiveFree
{
    void operator()(struct archive *archive) const { archive_read_free(archive); }
};

} // namespace

PackageUnpacker::PackageUnpacker(const QString &package, const QString &folder, qint64 maximumBytes,
                                 QObject *parent)
    : QObject(parent)
    , packagePath(package)
    , targetFolder(folder)
    , limit(maximumBytes)
{
}

PackageUnpacker::~PackageUnpacker()
{
    if (worker) {
        cancelled->store(true);
        worker->disconnect(this);
        worker->wait();
        delete worker;
    }
}

qint64 PackageUnpacker::limitFor(qint64 packageBytes, qint64 announcedKb)
{
    // An announcement is the publisher's own figure: a package past it is not
    // the one announced, however well it compresses.
    const qint64 announced = qBound<qint64>(0, announcedKb, MaxUnpackedBytesKb()) * 1024;
    const qint64 needed = announced > 0 ? announced + announced / 4 + kSpareBytes
                                        : qBound<qint64>(0, packageBytes, MaxUnpackedBytes) * kUnpackRatio + kSpareBytes;
    return qMin(MaxUnpackedBytes, needed);
}

qint64 PackageUnpacker::freeBytesOf(const QString &folder)
{
    struct statvfs fs;
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return 0;
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}

PackageUnpacker::FileSystemKind PackageUnpacker::fileSystemOf(const QString &folder)
{
    FileSystemKind kind;
    struct statfs fs;
    if (::statfs(QFile::encodeName(folder).constData(), &fs) == 0) {
        kind.blockBytes = qint64(fs.f_frsize);
        kind.type = qint64(quint32(fs.f_type));
    }
    return kind;
}

qint64 PackageUnpacker::allocationUnit(const FileSystemKind &kind)
{
    // These report the size they transfer in (NFS 1 MiB, SMB and FUSE what
    // the server or the mount says), not how their server stores a file.
    static const qint64 remote[] = {
        0x6969,     // NFS
        0x517B,     // SMB
        0xFF534D42, // CIFS
        0xFE534D42, // SMB2
        0x65735546, // FUSE (sshfs, bindfs, NTFS-3G, exFAT-FUSE)
        0x01021997, // 9P
        0x00C36400, // Ceph
        0x6B414653, // AFS
        0x5346414F, // OpenAFS
        0x73757245, // Coda
        0x564C,     // NCP
    };
    if (kind.blockBytes <= 0 || std::find(std::begin(remote), std::end(remote), kind.type) != std::end(remote))
        return kDefaultBlockBytes;
    return qMin(kind.blockBytes, kLargestAllocationBytes);
}

QString PackageUnpacker::systemErrorText(int error)
{
    switch (error) {
    case ENOSPC:
        return tr("no space left on the disk");
    case EDQUOT:
        return tr("the disk quota is used up");
    case EACCES:
    case EPERM:
        return tr("permission denied");
    case EROFS:
        return tr("the disk is read-only");
    case EIO:
        return tr("the disk or the network share failed to read or write");
    case EFBIG:
        return tr("a file larger than the disk takes");
    case ENAMETOOLONG:
        return tr("a name longer than the disk takes");
    case EMLINK:
        return tr("too many entries in one folder");
    case ENOENT:
        return tr("no such file or folder");
    case ENOTDIR:
        return tr("a name leads through something that is not a folder");
    case EEXIST:
        return tr("the name is taken");
    case EISDIR:
        return tr("the name is a folder");
    case ELOOP:
        return tr("the name leads through a link");
    case EMFILE:
    case ENFILE:
        return tr("too many files open");
    case ENOMEM:
        return tr("not enough memory");
    case ESTALE:
        return tr("the network share no longer knows the folder");
    case EINVAL:
        return tr("the file system refused the request");
    default:
        // The system's words, in the system's language.
        return tr("system error %1: %2").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

qint64 PackageUnpacker::freeInodesOf(const QString &folder)
{
    struct statvfs fs;
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0 || fs.f_files == 0)
        return -1;
    return qint64(fs.f_favail);
}

qint64 PackageUnpacker::bytesWritten() const
{
    return written->load();
}

QString PackageUnpacker::details() const
{
    // Read once the thread has ended.
    const Report &r = *report;
    return QStringLiteral("written=%1, disk=%2, archive=%3, limit=%4, files=%5, folders=%6, reader=%7, problem=%8")
        .arg(r.written)
        .arg(r.diskBytes)
        .arg(r.archiveBytes)
        .arg(limit)
        .arg(r.files)
        .arg(r.folders)
        .arg(r.readerSaid, r.problem);
}

QString PackageUnpacker::problem() const
{
    return report->problem;
}

void PackageUnpacker::start()
{
    if (worker || result != Outcome::Running)
        return;
    const QString package = packagePath;
    const QString folder = targetFolder;
    const Bounds bounds{limit, MaxFiles, MaxFolders};
    const FreeSpaceProbe probe = freeSpace;
    const FreeInodesProbe inodes = freeInodes;
    const FileSystemProbe kind = fileSystem;
    // The thread holds its own references: the object may go first.
    const auto cancel = cancelled;
    const auto progress = written;
    const auto out = report;
    worker = QThread::create([=] { *out = unpack(package, folder, bounds, probe, *cancel, progress.get(), inodes, kind); });
    connect(worker, &QThread::finished, this, &PackageUnpacker::ended);
    worker->start();
}

void PackageUnpacker::cancel()
{
    cancelled->store(true);
}

void PackageUnpacker::ended()
{
    if (result != Outcome::Running)
        return;
    result = report->outcome;
    emit finished();
}

QString PackageUnpacker::damagedStream()
{
    return tr("the package is not a whole gzip stream: it is damaged, cut short or followed by other bytes");
}

PackageUnpacker::Report PackageUnpacker::unpack(const QString &package, const QString &folder, const Bounds &bounds,
                                                const FreeSpaceProbe &freeSpace, const std::atomic<bool> &cancelled,
                                                std::atomic<qint64> *written, const FreeInodesProbe &freeInodes,
                                                const FileSystemProbe &fileSystem)
{
    Report report;
    Source source;
    source.file.setFileName(package);
    source.cancelled = &cancelled;
    // Whatever the entries, their headers take a bounded share.
    source.maximum = bounds.maximumBytes + kArchiveBytesPerEntry * (qint64(bounds.maxFiles) + bounds.maxFolders);
    if (!source.file.open(QIODevice::ReadOnly)) {
        report.outcome = Outcome::NotStarted;
        report.problem = tr("the package %1 cannot be read (%2)").arg(package, source.file.errorString());
        return report;
    }
    // Names are read as UTF-8, as packages write them, whatever this
    // thread's locale: a conversion would otherwise fail as a warning.
    const ThreadLocale utf8("C.UTF-8");
    Writer writer(bounds, freeSpace, folder, cancelled, written, report);
    if (!writer.open(freeInodes, fileSystem))
        return report;
    std::unique_ptr<struct archive, ArchiveFree> archive(archive_read_new());
    // The tar format only, on the bytes inflated here: no other format or
    // filter is guessed from the package.
    archive_read_support_format_tar(archive.get());
    int entries = 0; // headers read
    la_int64_t endOfEntries = 0; // the inflated bytes the entries took
    const auto readerFailed = [&] {
        if (cancelled.load())
            return writer.fail(Outcome::Cancelled, QString());
        if (source.tooLong)
            return writer.fail(Outcome::TooLarge, tr("more than %1 bytes of archive").arg(source.maximum));
        // The reader says nothing of a failure of ours to feed it.
        if (source.damaged)
            return writer.fail(Outcome::Damaged, damagedStream());
        // The reader's own words are English: they go to the log only.
        report.readerSaid = QString::fromLocal8Bit(archive_error_string(archive.get()));
        return writer.fail(Outcome::Damaged, entries == 0 ? tr("the package holds no tar archive, or its first "
                                                               "header is damaged")
                                                          : tr("the archive is damaged or cut short"));
    };
    if (archive_read_open(archive.get(), &source, nullptr, &Source::read, nullptr) != ARCHIVE_OK) {
        readerFailed();
    } else {
        for (;;) {
            if (cancelled.load()) {
                writer.fail(Outcome::Cancelled, QString());
                break;
            }
            struct archive_entry *entry = nullptr;
            writer.next();
            const int status = archive_read_next_header(archive.get(), &entry);
            if (status == ARCHIVE_EOF) {
                // The reader ends quietly where the bytes end between two
                // members, or after one block of zeros: only the two blocks
                // of zeros that close an archive say that no member is missing.
                if (archive_filter_bytes(archive.get(), 0) - endOfEntries < 2 * kTarBlockBytes)
                    writer.fail(Outcome::Damaged, tr("the archive is cut short"));
                break;
            }
            // A warning is a header the reader did not take whole (an
            // extended record it ignored): no package is written so.
            if (status != ARCHIVE_OK) {
                readerFailed();
                break;
            }
            ++entries;
            if (!writer.write(archive.get(), entry)) {
                if (report.outcome == Outcome::Running)
                    readerFailed();
                break;
            }
            // Past the entry's data and padding: where the next header, or
            // the archive's end, begins.
            if (archive_read_data_skip(archive.get()) != ARCHIVE_OK) {
                readerFailed();
                break;
            }
            endOfEntries = archive_filter_bytes(archive.get(), 0);
        }
    }
    // What follows the archive's end is read to the stream's end, where
    // damage still shows.
    while (report.outcome == Outcome::Running && source.next()) {
    }
    if (report.outcome == Outcome::Running) {
        if (source.damaged || !source.ended)
            writer.fail(Outcome::Damaged, damagedStream());
        else if (writer.sync())
            report.outcome = Outcome::Unpacked;
    }
    report.archiveBytes = source.archiveBytes;
    return report;
}
