// Preloaded (LD_PRELOAD) into a program: syncfs, fsync and fdatasync fail
// with the error number in TALLYVOX_TEST_SYNC_ERRNO (read at each call), as
// on a network share or a thin disk that finds it has no room only when the
// written data goes out. Without the variable they do what they always do.

#include <cerrno>
#include <cstdlib>

#include <dlfcn.h>

namespace {

int failure()
{
    const char *number = std::getenv("TALLYVOX_TEST_SYNC_ERRNO");
    return number ? std::atoi(number) : 0;
}

template <typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int syncfs(int fd)
{
    if (const int error = failure()) {
        errno = error;
        return -1;
    }
    using Call = int (*)(int);
    static const Call real = next<Call>("syncfs");
    return real(fd);
}

int fsync(int fd)
{
    if (const int error = failure()) {
        errno = error;
        return -1;
    }
    using Call = int (*)(int);
    static const Call real = next<Call>("fsync");
    return real(fd);
}

int fdatasync(int fd)
{
    if (const int error = failure()) {
        errno = error;
        return -1;
    }
    using Call = int (*)(int);
    static const Call real = next<Call>("fdatasync");
    return real(fd);
}

} // extern "C"
