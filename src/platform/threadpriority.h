#pragma once

// Scheduling of the application's own worker threads.
namespace ThreadPriority {

// Lowers the calling thread below the user interface thread, so that work it
// is woken for (a file rewrite) does not take the core the interface thread
// is running on. Call it on the worker thread itself; failure is harmless.
void makeCurrentThreadBackground();

} // namespace ThreadPriority
