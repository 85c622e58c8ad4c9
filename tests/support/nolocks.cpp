// Preloaded (LD_PRELOAD) into a test and the programs it starts: every file
// lock fails with ENOLCK, as on a network share without a lock service.

#include <cerrno>
#include <cstdarg>

#include <dlfcn.h>
#include <fcntl.h>

namespace {

bool isLock(int command)
{
    switch (command) {
    case F_SETLK:
    case F_SETLKW:
    case F_GETLK:
#ifdef F_OFD_SETLK
    case F_OFD_SETLK:
    case F_OFD_SETLKW:
    case F_OFD_GETLK:
#endif
        return true;
    default:
        return false;
    }
}

using Fcntl = int (*)(int, int, ...);

int forward(const char *name, int handle, int command, void *argument)
{
    static Fcntl real = reinterpret_cast<Fcntl>(dlsym(RTLD_NEXT, "fcntl"));
    static Fcntl real64 = reinterpret_cast<Fcntl>(dlsym(RTLD_NEXT, "fcntl64"));
    Fcntl call = name[5] == '6' && real64 ? real64 : real;
    return call(handle, command, argument);
}

} // namespace

extern "C" {

int flock(int, int)
{
    errno = ENOLCK;
    return -1;
}

int lockf(int, int, off_t)
{
    errno = ENOLCK;
    return -1;
}

int fcntl(int handle, int command, ...)
{
    va_list list;
    va_start(list, command);
    void *argument = va_arg(list, void *);
    va_end(list);
    if (isLock(command)) {
        errno = ENOLCK;
        return -1;
    }
    return forward("fcntl", handle, command, argument);
}

int fcntl64(int handle, int command, ...)
{
    va_list list;
    va_start(list, command);
    void *argument = va_arg(list, void *);
    va_end(list);
    if (isLock(command)) {
        errno = ENOLCK;
        return -1;
    }
    return forward("fcntl64", handle, command, argument);
}

} // extern "C"
