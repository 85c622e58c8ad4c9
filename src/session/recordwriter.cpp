/*
 * Runs a single worker thread that takes record jobs from a queue and writes them outside the
 * lock, so callers wait only for the queue. Failed paths collect in m_failed, and whoever swaps
 * that list out first, waitForWrites or deliverFailures, reports them.
 */
#include "session/recordwriter.h"

#include "foundation/logging.h"
#include "records/clssession.h"
#include "platform/threadpriority.h"

#include <QMetaObject>

// The thread may enter run() at once, so m_thread must stay the last member declared: the mutex,
// conditions and queue have to exist before it.
RecordWriter::RecordWriter(QObject *parent)
    : QObject(parent)
    , m_thread([this] { run(); })
{
}

RecordWriter::~RecordWriter()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    // Nobody is left to show these: they go to the log.
    for (const QString &path : qAsConst(m_failed))
        logError(QtCriticalMsg, QStringLiteral("RecordWriter: %1 was not written").arg(path));
}

void RecordWriter::write(const QString &path, const QString &copyPath, MakeText makeText)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        bool replaced = false;
        // A replaced job keeps its place in the queue. A job already being written has left the
        // queue, so a new write of its path is queued behind it.
        for (Job &job : m_queue) {
            if (job.path == path) {
                job.copyPath = copyPath;
                job.makeText = std::move(makeText);
                replaced = true;
                break;
            }
        }
        if (!replaced)
            m_queue.push_back(Job{path, copyPath, std::move(makeText)});
    }
    m_wake.notify_one();
}

QStringList RecordWriter::waitForWrites()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // An empty queue is not enough, since the last job is popped before it is written; m_busy
    // covers that gap.
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_busy; });
    QStringList failed;
    failed.swap(m_failed);
    return failed;
}

void RecordWriter::run()
{
    // A poll's record is rewritten while the user goes on polling: the
    // interface thread keeps its core.
    ThreadPriority::makeCurrentThreadBackground();
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_queue.empty())
            return; // stopping, and every write is done
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        lock.unlock();

        QString error;
        const QString failedPath = clsSession::writeClassSessionRecord(job.path, job.copyPath, job.makeText(), &error);
        if (!failedPath.isEmpty())
            logError(QtCriticalMsg, QStringLiteral("RecordWriter: cannot write %1: %2").arg(failedPath, error));

        lock.lock();
        m_busy = false;
        if (!failedPath.isEmpty()) {
            m_failed.append(failedPath);
            // Must stay queued: a direct call would lock m_mutex a second time on this thread.
            QMetaObject::invokeMethod(this, &RecordWriter::deliverFailures, Qt::QueuedConnection);
        }
        m_idle.notify_all();
    }
}

void RecordWriter::deliverFailures()
{
    QStringList failed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        failed.swap(m_failed);
    }
    // Emitted with the lock released, so a connected slot may call write or waitForWrites.
    for (const QString &path : qAsConst(failed))
        emit writeFailed(path);
}
