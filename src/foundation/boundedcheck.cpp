/*
 * Races a worker thread against a single-shot timer on the owner's thread: the first to be handled
 * sets m_reported and emits finished(). The worker stores its answer under the mutex and queues
 * collectAnswer(), which joins the thread and clears m_running.
 */
#include "foundation/boundedcheck.h"

#include <QMetaObject>

BoundedCheck::BoundedCheck(QObject *parent) : QObject(parent)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &BoundedCheck::deadlinePassed);
}

BoundedCheck::~BoundedCheck()
{
    // Destroying a std::thread that is still joinable terminates the process.
    if (m_worker.joinable())
        m_worker.join();
}

bool BoundedCheck::start(std::function<bool()> check, int deadlineMs)
{
    if (m_running || !check)
        return false;
    if (m_worker.joinable())
        m_worker.join();
    const quint64 serial = ++m_serial;
    m_running = true;
    m_reported = false;
    m_deadline.start(deadlineMs);
    // The destructor joins the worker first, so this object outlives the
    // queued call.
    m_worker = std::thread([this, serial, check = std::move(check)]() {
        const bool passed = check();
        {
            std::lock_guard<std::mutex> lock(m_answerMutex);
            m_answerSerial = serial;
            m_answer = passed;
        }
        QMetaObject::invokeMethod(this, "collectAnswer", Qt::QueuedConnection);
    });
    return true;
}

void BoundedCheck::collectAnswer()
{
    quint64 serial = 0;
    bool passed = false;
    {
        std::lock_guard<std::mutex> lock(m_answerMutex);
        serial = m_answerSerial;
        passed = m_answer;
    }
    if (serial != m_serial)
        return;
    if (m_worker.joinable())
        m_worker.join();
    // Cleared before finished() is emitted, so a slot on that signal can start the next check.
    // After a timeout it is still set, and start() returns false until the late worker is
    // collected here.
    m_running = false;
    if (m_reported)
        return;
    m_reported = true;
    m_deadline.stop();
    emit finished(passed);
}

void BoundedCheck::deadlinePassed()
{
    if (m_reported)
        return;
    m_reported = true;
    emit finished(false);
}
