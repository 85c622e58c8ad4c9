// Preloaded (LD_PRELOAD) into a program: its file calls behave as through
// the SMB clients of a Linux desktop. TALLYVOX_TEST_SHARE, read at each
// call, lists the quirks, separated by commas:
//   nomode       chmod and fchmod answer "Operation not supported"
//                (GVFS's FUSE mount);
//   modeignored  chmod and fchmod answer done and leave the mode the server
//                gives, rw-r--r-- (smbnetfs);
//   removefirst  a rename removes its target first, then refuses to rename
//                a file this process still has open; removing a file this
//                process has open is refused as busy (smbnetfs);
//   renamefails  a rename removes its target first, then fails whatever
//                is open (a connection lost half-way);
//   nocreate     making a file anew fails, but a save's temporary file;
//   lateclose    the first removal of a file after its close is refused as
//                busy: the client hears of the close only later (smbnetfs);
//   stuck        a save's temporary file cannot be removed;
//   syncfails    fsync and fdatasync fail with an I/O error.
// TALLYVOX_TEST_SHARE_FOLDER, when set, is the share: the quirks hold
// for files below it alone, so the program's own records elsewhere are
// made as ever.
// TALLYVOX_TEST_SHARE_BROKEN names one file that can be neither opened nor
// looked at (an I/O error), as on a share that lost its server.
// TALLYVOX_TEST_SHARE_AWAY names one file whose first look by name (stat,
// statx, access, open) after the variable is set answers that it is not there, as on a
// FUSE mount for the moment another program replaces it; later looks see it.
// A listing of its folder before any such look shows it by the name libfuse
// hides a replaced file under, as a listing in that moment does.
// Without the variables every call does what it always does.

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool quirk(const char *name)
{
    const char *list = std::getenv("TALLYVOX_TEST_SHARE");
    if (!list)
        return false;
    const size_t length = std::strlen(name);
    for (const char *at = list; *at;) {
        const char *end = std::strchr(at, ',');
        const size_t size = end ? size_t(end - at) : std::strlen(at);
        if (size == length && std::strncmp(at, name, length) == 0)
            return true;
        if (!end)
            break;
        at = end + 1;
    }
    return false;
}

// True for a path below the share (any path where no share is named).
bool onShare(const char *path)
{
    const char *folder = std::getenv("TALLYVOX_TEST_SHARE_FOLDER");
    if (!folder || !*folder)
        return true;
    const size_t length = std::strlen(folder);
    return path && std::strncmp(path, folder, length) == 0 && path[length] == '/';
}

// The same for the file open on fd.
bool descriptorOnShare(int fd)
{
    char link[64];
    char path[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return false;
    path[length] = '\0';
    return onShare(path);
}

bool isTemporary(const char *path)
{
    return path && std::strstr(path, ".tallyvox-save-") != nullptr;
}

bool isBroken(const char *path)
{
    const char *broken = std::getenv("TALLYVOX_TEST_SHARE_BROKEN");
    return broken && path && *broken && std::strcmp(broken, path) == 0;
}

// The file last named by TALLYVOX_TEST_SHARE_AWAY that was looked at.
char g_awayLookedAt[PATH_MAX];

// True for the first look at the file named away.
bool isAway(const char *path)
{
    const char *away = std::getenv("TALLYVOX_TEST_SHARE_AWAY");
    if (!away || !*away || !path || std::strcmp(away, path) != 0 || std::strcmp(away, g_awayLookedAt) == 0)
        return false;
    std::snprintf(g_awayLookedAt, sizeof g_awayLookedAt, "%s", away);
    return true;
}

// A look by name: an error for a broken file, none yet for a file away.
bool looksFail(const char *path)
{
    if (isBroken(path)) {
        errno = EIO;
        return true;
    }
    if (isAway(path)) {
        errno = ENOENT;
        return true;
    }
    return false;
}

// The hidden name the away file has in a listing taken in its moment.
const char kHiddenName[] = ".fuse_hidden0000000100000001";

// True when entry, read from the folder open as folder, is the away file's
// first look.
template <typename Entry>
bool listedAway(DIR *folder, const Entry *entry)
{
    const char *away = std::getenv("TALLYVOX_TEST_SHARE_AWAY");
    if (!entry || !away || !*away)
        return false;
    char link[64];
    char path[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd(folder));
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return false;
    path[length] = '\0';
    char listed[PATH_MAX + 256];
    std::snprintf(listed, sizeof listed, "%s/%s", path, entry->d_name);
    return isAway(listed);
}

template <typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

int refuse(int error)
{
    errno = error;
    return -1;
}

// The share's file last closed and not removed since ("lateclose").
char g_lateClosed[PATH_MAX];

// True when a descriptor of this process is open on path.
bool isOpenHere(const char *path)
{
    char wanted[PATH_MAX];
    if (!realpath(path, wanted))
        return false;
    DIR *descriptors = opendir("/proc/self/fd");
    if (!descriptors)
        return false;
    bool open = false;
    while (const dirent *entry = readdir(descriptors)) {
        char link[300];
        char target[PATH_MAX];
        std::snprintf(link, sizeof link, "/proc/self/fd/%s", entry->d_name);
        const ssize_t length = readlink(link, target, sizeof target - 1);
        if (length <= 0)
            continue;
        target[length] = '\0';
        if (std::strcmp(target, wanted) == 0) {
            open = true;
            break;
        }
    }
    closedir(descriptors);
    return open;
}

int realUnlink(const char *path)
{
    using Call = int (*)(const char *);
    static const Call real = next<Call>("unlink");
    return real(path);
}

// The clients' rename: the target goes first.
int renameOnShare(const char *from, const char *to, int (*real)(const char *, const char *))
{
    if ((quirk("renamefails") || quirk("removefirst")) && onShare(to)) {
        const bool refused = quirk("renamefails") || isOpenHere(from);
        if (access(from, F_OK) == 0)
            realUnlink(to);
        if (refused)
            return refuse(quirk("renamefails") ? EIO : EACCES);
    }
    return real(from, to);
}

int openOnShare(const char *call, const char *path, int flags, va_list arguments)
{
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(arguments, int)) : 0;
    if (looksFail(path))
        return -1;
    if ((flags & O_CREAT) && (flags & O_EXCL) && quirk("nocreate") && !isTemporary(path) && onShare(path))
        return refuse(EACCES);
    using Call = int (*)(const char *, int, ...);
    return next<Call>(call)(path, flags, mode);
}

// The stat family's calls, whose look may fail (looksFail).
template <typename Status>
int lookByName(const char *call, const char *path, Status *status)
{
    if (looksFail(path))
        return -1;
    using Call = int (*)(const char *, Status *);
    return next<Call>(call)(path, status);
}

// A listing (QDir): the away file under its hidden name. A copy is handed
// out, as the hidden name may not fit where the entry was.
template <typename Entry>
Entry *listEntry(const char *call, DIR *folder)
{
    using Call = Entry *(*)(DIR *);
    Entry *entry = next<Call>(call)(folder);
    if (!listedAway(folder, entry))
        return entry;
    static thread_local Entry hidden;
    hidden.d_ino = entry->d_ino;
    hidden.d_off = entry->d_off;
    hidden.d_reclen = entry->d_reclen;
    hidden.d_type = entry->d_type;
    std::snprintf(hidden.d_name, sizeof hidden.d_name, "%s", kHiddenName);
    return &hidden;
}

} // namespace

extern "C" {

int fchmod(int fd, mode_t mode)
{
    if (quirk("nomode") && descriptorOnShare(fd))
        return refuse(EOPNOTSUPP);
    using Call = int (*)(int, mode_t);
    static const Call real = next<Call>("fchmod");
    if (quirk("modeignored") && descriptorOnShare(fd))
        return real(fd, 0644) == 0 ? 0 : -1;
    return real(fd, mode);
}

int chmod(const char *path, mode_t mode)
{
    if (quirk("nomode") && onShare(path))
        return refuse(EOPNOTSUPP);
    using Call = int (*)(const char *, mode_t);
    static const Call real = next<Call>("chmod");
    if (quirk("modeignored") && onShare(path))
        return real(path, 0644) == 0 ? 0 : -1;
    return real(path, mode);
}

int rename(const char *from, const char *to)
{
    using Call = int (*)(const char *, const char *);
    static const Call real = next<Call>("rename");
    return renameOnShare(from, to, real);
}

int unlink(const char *path)
{
    if (quirk("stuck") && isTemporary(path) && onShare(path))
        return refuse(EIO);
    char wanted[PATH_MAX];
    if (quirk("lateclose") && g_lateClosed[0] && realpath(path, wanted) && std::strcmp(wanted, g_lateClosed) == 0) {
        g_lateClosed[0] = '\0';
        return refuse(EBUSY);
    }
    if (quirk("removefirst") && onShare(path) && isOpenHere(path))
        return refuse(EBUSY);
    return realUnlink(path);
}

int close(int fd)
{
    if (quirk("lateclose") && descriptorOnShare(fd)) {
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t length = readlink(link, g_lateClosed, sizeof g_lateClosed - 1);
        g_lateClosed[length > 0 ? length : 0] = '\0';
    }
    using Call = int (*)(int);
    static const Call real = next<Call>("close");
    return real(fd);
}

int fsync(int fd)
{
    if (quirk("syncfails") && descriptorOnShare(fd))
        return refuse(EIO);
    using Call = int (*)(int);
    static const Call real = next<Call>("fsync");
    return real(fd);
}

int fdatasync(int fd)
{
    if (quirk("syncfails") && descriptorOnShare(fd))
        return refuse(EIO);
    using Call = int (*)(int);
    static const Call real = next<Call>("fdatasync");
    return real(fd);
}

int open(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const int fd = openOnShare("open", path, flags, arguments);
    va_end(arguments);
    return fd;
}

int open64(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const int fd = openOnShare("open64", path, flags, arguments);
    va_end(arguments);
    return fd;
}

int stat(const char *path, struct stat *status)
{
    return lookByName("stat", path, status);
}

int stat64(const char *path, struct stat64 *status)
{
    return lookByName("stat64", path, status);
}

int lstat(const char *path, struct stat *status)
{
    return lookByName("lstat", path, status);
}

int lstat64(const char *path, struct stat64 *status)
{
    return lookByName("lstat64", path, status);
}

dirent *readdir(DIR *folder)
{
    return listEntry<dirent>("readdir", folder);
}

dirent64 *readdir64(DIR *folder)
{
    return listEntry<dirent64>("readdir64", folder);
}

// Qt's look whether a file is there (QFileInfo::exists).
int access(const char *path, int mode)
{
    if (looksFail(path))
        return -1;
    using Call = int (*)(const char *, int);
    static const Call real = next<Call>("access");
    return real(path, mode);
}

int faccessat(int dirfd, const char *path, int mode, int flags)
{
    if (looksFail(path))
        return -1;
    using Call = int (*)(int, const char *, int, int);
    static const Call real = next<Call>("faccessat");
    return real(dirfd, path, mode, flags);
}

// Qt's look at a file (QFileInfo).
int statx(int dirfd, const char *path, int flags, unsigned int mask, struct statx *status)
{
    if (looksFail(path))
        return -1;
    using Call = int (*)(int, const char *, int, unsigned int, struct statx *);
    static const Call real = next<Call>("statx");
    return real(dirfd, path, flags, mask, status);
}

} // extern "C"
