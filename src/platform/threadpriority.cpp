#include "platform/threadpriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ThreadPriority {

void makeCurrentThreadBackground()
{
    // On Linux a nice value belongs to the thread; a higher one gives the
    // thread a smaller share when it competes with the interface thread.
    const pid_t thread = pid_t(::syscall(SYS_gettid));
    ::setpriority(PRIO_PROCESS, id_t(thread), 5);
}

} // namespace ThreadPriority
