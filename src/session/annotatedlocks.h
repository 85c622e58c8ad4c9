#pragma once

#include <QMutex>
#include <QReadWriteLock>

// Qt's mutexes live in a library that ThreadSanitizer does not see into, so
// in a sanitizer build it cannot tell that they order the threads that take
// them. These lockers tell it; in every other build they are the plain
// Qt lockers.
#if defined(__SANITIZE_THREAD__)
#define TALLYVOX_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TALLYVOX_TSAN 1
#endif
#endif

#ifdef TALLYVOX_TSAN
#include <sanitizer/tsan_interface.h>
inline void lockAcquired(const void *lock) { __tsan_acquire(const_cast<void *>(lock)); }
inline void lockReleasing(const void *lock) { __tsan_release(const_cast<void *>(lock)); }
#else
inline void lockAcquired(const void *) {}
inline void lockReleasing(const void *) {}
#endif

// The same for data handed to another thread through one of Qt's own queues
// (a thread pool, a blocking queued call): the sender marks the token after
// its last write, the receiver before its first read.
inline void handingOver(const void *token) { lockReleasing(token); }
inline void takingOver(const void *token) { lockAcquired(token); }

class AnnotatedMutexLocker
{
public:
    explicit AnnotatedMutexLocker(QMutex *mutex)
        : m_mutex(mutex)
    {
        m_mutex->lock();
        lockAcquired(m_mutex);
    }
    ~AnnotatedMutexLocker()
    {
        lockReleasing(m_mutex);
        m_mutex->unlock();
    }
    AnnotatedMutexLocker(const AnnotatedMutexLocker &) = delete;
    AnnotatedMutexLocker &operator=(const AnnotatedMutexLocker &) = delete;

private:
    QMutex *m_mutex;
};

// Readers release too: a writer must come after every read it replaces.
class AnnotatedReadLocker
{
public:
    explicit AnnotatedReadLocker(QReadWriteLock *lock)
        : m_lock(lock)
    {
        m_lock->lockForRead();
        lockAcquired(m_lock);
    }
    ~AnnotatedReadLocker()
    {
        lockReleasing(m_lock);
        m_lock->unlock();
    }
    AnnotatedReadLocker(const AnnotatedReadLocker &) = delete;
    AnnotatedReadLocker &operator=(const AnnotatedReadLocker &) = delete;

private:
    QReadWriteLock *m_lock;
};

class AnnotatedWriteLocker
{
public:
    explicit AnnotatedWriteLocker(QReadWriteLock *lock)
        : m_lock(lock)
    {
        m_lock->lockForWrite();
        lockAcquired(m_lock);
    }
    ~AnnotatedWriteLocker()
    {
        lockReleasing(m_lock);
        m_lock->unlock();
    }
    AnnotatedWriteLocker(const AnnotatedWriteLocker &) = delete;
    AnnotatedWriteLocker &operator=(const AnnotatedWriteLocker &) = delete;

private:
    QReadWriteLock *m_lock;
};
