// Preloaded (LD_PRELOAD) into a test and the programs it starts: renameat2
// refuses RENAME_EXCHANGE with EINVAL, as the drivers of network shares (NFS,
// SMB), exFAT and NTFS do. With TALLYVOX_TEST_FOLDER_RENAMES=refused in the
// environment (read at each call) a folder cannot be renamed at all, as on
// a file system that keeps no folders of its own. With
// TALLYVOX_TEST_FOLDER_RENAMES=in-use a folder below which a running program
// holds a file open (its executable, a library it mapped, or any open file,
// as a shell holds its script) cannot be renamed (EACCES) for as long as it
// runs, as on an SMB share: the server refuses to rename a folder below
// which a file is open, and the Linux CIFS client keeps a running program's
// files open on the server.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <climits>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool renamesMode(const char *wanted);

bool folderRenamesRefused(int directory, const char *path)
{
    if (!renamesMode("refused"))
        return false;
    struct stat status;
    return ::fstatat(directory, path, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
}

bool renamesMode(const char *wanted)
{
    const char *mode = std::getenv("TALLYVOX_TEST_FOLDER_RENAMES");
    return mode && std::strcmp(mode, wanted) == 0;
}

// Whether path (a link's target as /proc shows it) lies below folder.
bool below(const char *folder, std::size_t length, const char *path)
{
    return std::strncmp(path, folder, length) == 0 && path[length] == '/';
}

bool linkBelow(const char *link, const char *folder, std::size_t length, bool regularOnly)
{
    char target[PATH_MAX];
    const ssize_t size = ::readlink(link, target, sizeof target - 1);
    if (size <= 0)
        return false;
    target[size] = '\0';
    if (!below(folder, length, target))
        return false;
    struct stat status;
    return !regularOnly || (::stat(link, &status) == 0 && S_ISREG(status.st_mode));
}

// Whether a running program holds a file below the folder at path open.
bool fileOpenBelow(int directory, const char *path)
{
    if (!renamesMode("in-use"))
        return false;
    struct stat status;
    if (::fstatat(directory, path, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(status.st_mode))
        return false;
    char given[PATH_MAX * 2];
    if (path[0] == '/' || directory == AT_FDCWD)
        std::snprintf(given, sizeof given, "%s", path);
    else
        std::snprintf(given, sizeof given, "/proc/self/fd/%d/%s", directory, path);
    char folder[PATH_MAX];
    if (!::realpath(given, folder))
        return false;
    const std::size_t length = std::strlen(folder);
    DIR *processes = ::opendir("/proc");
    if (!processes)
        return false;
    bool open = false;
    while (!open) {
        const dirent *process = ::readdir(processes);
        if (!process)
            break;
        if (process->d_name[0] < '0' || process->d_name[0] > '9')
            continue;
        char name[PATH_MAX];
        std::snprintf(name, sizeof name, "/proc/%s/exe", process->d_name);
        open = linkBelow(name, folder, length, false);
        std::snprintf(name, sizeof name, "/proc/%s/fd", process->d_name);
        if (DIR *files = open ? nullptr : ::opendir(name)) {
            while (const dirent *file = ::readdir(files)) {
                char link[PATH_MAX * 2];
                std::snprintf(link, sizeof link, "%s/%s", name, file->d_name);
                if (file->d_name[0] != '.' && linkBelow(link, folder, length, true)) {
                    open = true;
                    break;
                }
            }
            ::closedir(files);
        }
        std::snprintf(name, sizeof name, "/proc/%s/maps", process->d_name);
        if (FILE *maps = open ? nullptr : std::fopen(name, "re")) {
            char line[PATH_MAX + 256];
            while (!open && std::fgets(line, sizeof line, maps)) {
                const char *mapped = std::strchr(line, '/');
                open = mapped && below(folder, length, mapped);
            }
            std::fclose(maps);
        }
    }
    ::closedir(processes);
    return open;
}

template <typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int renameat2(int fromDirectory, const char *from, int toDirectory, const char *to, unsigned int flags)
{
    if ((flags & RENAME_EXCHANGE) != 0) {
        errno = EINVAL;
        return -1;
    }
    if (folderRenamesRefused(fromDirectory, from)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    if (fileOpenBelow(fromDirectory, from)) {
        errno = EACCES;
        return -1;
    }
    using Renameat2 = int (*)(int, const char *, int, const char *, unsigned int);
    static const Renameat2 real = next<Renameat2>("renameat2");
    return real(fromDirectory, from, toDirectory, to, flags);
}

int renameat(int fromDirectory, const char *from, int toDirectory, const char *to)
{
    if (folderRenamesRefused(fromDirectory, from)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    if (fileOpenBelow(fromDirectory, from)) {
        errno = EACCES;
        return -1;
    }
    using Renameat = int (*)(int, const char *, int, const char *);
    static const Renameat real = next<Renameat>("renameat");
    return real(fromDirectory, from, toDirectory, to);
}

int rename(const char *from, const char *to)
{
    if (folderRenamesRefused(AT_FDCWD, from)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    if (fileOpenBelow(AT_FDCWD, from)) {
        errno = EACCES;
        return -1;
    }
    using Rename = int (*)(const char *, const char *);
    static const Rename real = next<Rename>("rename");
    return real(from, to);
}

} // extern "C"
