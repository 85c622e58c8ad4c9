// Preloaded (LD_PRELOAD) into a program: every extended-attribute call
// answers "Operation not supported", as through an SMB client that has none.
// smbnetfs 0.6.3 (Debian 12) answers a listxattr by losing its connection to
// the server for seconds (it kills the child process that served the call
// and refuses every call until a new one is up); a test through it that is
// not about that client's fault runs with this.

#include <cerrno>

#include <sys/types.h>

namespace {

int unsupported()
{
    errno = ENOTSUP;
    return -1;
}

} // namespace

extern "C" {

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
