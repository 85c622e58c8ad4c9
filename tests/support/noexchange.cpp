// Preloaded (LD_PRELOAD) into a test and the programs it starts: renameat2
// refuses RENAME_EXCHANGE with EINVAL, as the drivers of network shares (NFS,
// SMB), exFAT and NTFS do. With TALLYVOX_TEST_FOLDER_RENAMES=refused in the
// environment (read at each call) a folder cannot be renamed at all, as on
// a file system that keeps no folders of its own.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

bool folderRenamesRefused(int directory, const char *path)
{
    const char *mode = std::getenv("TALLYVOX_TEST_FOLDER_RENAMES");
    if (!mode || std::strcmp(mode, "refused") != 0)
        return false;
    struct stat status;
    return ::fstatat(directory, path, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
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
    using Rename = int (*)(const char *, const char *);
    static const Rename real = next<Rename>("rename");
    return real(from, to);
}

} // extern "C"
