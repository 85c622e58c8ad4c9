/*
 * Ends the process through a replaceable handler that a mutex guards, or through std::exit when
 * none is set.
 */
#include "foundation/fatalexit.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstdlib>

namespace {
QMutex handlerMutex;
FatalExitHandler currentHandler;
}

void fatalExit(int exitCode)
{
    // Copied under the lock but called outside it, so a handler may call setFatalExitHandler
    // without a deadlock.
    FatalExitHandler handler;
    {
        QMutexLocker lock(&handlerMutex);
        handler = currentHandler;
    }
    if (handler)
        handler(exitCode);
    else
        std::exit(exitCode);
}

FatalExitHandler setFatalExitHandler(FatalExitHandler handler)
{
    QMutexLocker lock(&handlerMutex);
    FatalExitHandler previous = currentHandler;
    currentHandler = std::move(handler);
    return previous;
}
