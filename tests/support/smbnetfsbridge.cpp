// Preloaded (LD_PRELOAD) into a program on an smbnetfs mount: the two calls
// that smbnetfs 0.6.3 (Debian 12) answers by losing its connection are made
// as a working SMB client would take them. Such a call fails after 4 to 5 s
// with an I/O error (smbnetfs kills the child process serving the share and
// tries twice more), and every call to that share then fails at once for 3 s
// more:
//   - any extended-attribute listing (listxattr): here every extended-
//     attribute call answers "Operation not supported", as a client without
//     them does;
//   - a write-only open that appends (O_WRONLY | O_APPEND; the SMB library
//     answers ENXIO, which smbnetfs takes for a dead connection): here the
//     file is opened for reading and writing, appending, which it serves.

#include <cerrno>
#include <cstdarg>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>

namespace {

int unsupported()
{
    errno = ENOTSUP;
    return -1;
}

int served(int flags)
{
    if ((flags & O_ACCMODE) == O_WRONLY && (flags & O_APPEND))
        return (flags & ~O_ACCMODE) | O_RDWR;
    return flags;
}

// The mode argument, present when the flags make a file.
mode_t modeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
}

template <typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using Open = int (*)(const char *, int, ...);
using OpenAt = int (*)(int, const char *, int, ...);

} // namespace

extern "C" {

int open(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    static const Open real = next<Open>("open");
    return real(path, served(flags), mode);
}

int open64(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    static const Open real = next<Open>("open64");
    return real(path, served(flags), mode);
}

int openat(int folder, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    static const OpenAt real = next<OpenAt>("openat");
    return real(folder, path, served(flags), mode);
}

int openat64(int folder, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    static const OpenAt real = next<OpenAt>("openat64");
    return real(folder, path, served(flags), mode);
}

ssize_t listxattr(const char *, char *, size_t)
{
    return unsupported();
}

ssize_t llistxattr(const char *, char *, size_t)
{
    return unsupported();
}

ssize_t flistxattr(int, char *, size_t)
{
    return unsupported();
}

ssize_t getxattr(const char *, const char *, void *, size_t)
{
    return unsupported();
}

ssize_t lgetxattr(const char *, const char *, void *, size_t)
{
    return unsupported();
}

ssize_t fgetxattr(int, const char *, void *, size_t)
{
    return unsupported();
}

int setxattr(const char *, const char *, const void *, size_t, int)
{
    return unsupported();
}

int lsetxattr(const char *, const char *, const void *, size_t, int)
{
    return unsupported();
}

int fsetxattr(int, const char *, const void *, size_t, int)
{
    return unsupported();
}

int removexattr(const char *, const char *)
{
    return unsupported();
}

int lremovexattr(const char *, const char *)
{
    return unsupported();
}

int fremovexattr(int, const char *)
{
    return unsupported();
}

} // extern "C"
