#pragma once

#include <functional>

// "End the process with exit code -1" goes through here, so a test can observe
// it instead of losing its process. The default handler calls std::exit.
// Callers must return after fatalExit: a test's handler does come back.
using FatalExitHandler = std::function<void(int exitCode)>;

void fatalExit(int exitCode = -1);
// Installs a handler and returns the previous one; an empty handler restores
// the default.
FatalExitHandler setFatalExitHandler(FatalExitHandler handler);
