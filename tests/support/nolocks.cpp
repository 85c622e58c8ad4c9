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

// A lock fails; any other command goes to the system's own fcntl, or its
// fcntl64 where there is one and that was called.
int lockOrForward(bool wide, int handle, int command, void *argument)
{
    if (isLock(command)) {
        errno = ENOLCK;
        return -1;
    }
    static Fcntl real = reinterpret_cast<Fcntl>(dlsym(RTLD_NEXT, "fcntl"));
    static Fcntl real64 = reinterpret_cast<Fcntl>(dlsym(RTLD_NEXT, "fcntl64"));
    return (wide && real64 ? real64 : real)(handle, command, argument);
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
    return lockOrForward(false, handle, command, argument);
}

int fcntl64(int handle, int command, ...)
{
    va_list list;
    va_start(list, command);
    void *argument = va_arg(list, void *);
    va_end(list);
    return lockOrForward(true, handle, command, argument);
}

} // extern "C"
