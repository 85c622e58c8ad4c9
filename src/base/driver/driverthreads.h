/*
 * Wraps the pthread calls that need an attribute object or a matching release, so that callers
 * deal with one bool or one scope.
 */
#pragma once

// Small pthread helpers shared by the driver's transports.

#include <pthread.h>

namespace driverthreads {

// The owning thread may lock such a mutex again and must unlock it as often; false means the mutex
// was not initialised.
inline bool initRecursiveMutex(pthread_mutex_t *mutex)
{
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0)
        return false;
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    const bool done = pthread_mutex_init(mutex, &attributes) == 0;
    pthread_mutexattr_destroy(&attributes);
    return done;
}

// Starts a thread with system-wide contention scope.
inline bool startThread(pthread_t *thread, void *(*run)(void *), void *argument)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_attr_setscope(&attributes, PTHREAD_SCOPE_SYSTEM);
    const bool started = pthread_create(thread, &attributes, run, argument) == 0;
    pthread_attr_destroy(&attributes);
    return started;
}

// Holds the mutex for a scope, so each return path unlocks it; copies are forbidden because each
// would unlock once more.
class Locker
{
public:
    explicit Locker(pthread_mutex_t *mutex) : m_mutex(mutex) { pthread_mutex_lock(m_mutex); }
    ~Locker() { pthread_mutex_unlock(m_mutex); }
    Locker(const Locker &) = delete;
    Locker &operator=(const Locker &) = delete;

private:
    pthread_mutex_t *m_mutex;
};

} // namespace driverthreads
