/*
 * Runs a blocking check on a worker thread and emits finished() once: with the check's answer, or
 * with false when the deadline passes first. The worker touches no member itself; its answer is
 * posted back to this object's thread.
 */
#include "app/boundedcheck.h"

#include <QMetaObject>

BoundedCheck::BoundedCheck(QObject *parent) : QObject(parent)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &BoundedCheck::deadlinePassed);
}

BoundedCheck::~BoundedCheck()
{
    if (m_worker.joinable())
        m_worker.join();
}

bool BoundedCheck::start(std::function<bool()> check, int deadlineMs)
{
    if (m_running || !check)
        return false;
    // Assigning to a std::thread that is still joinable would terminate the program.
    if (m_worker.joinable())
        m_worker.join();
    const quint64 serial = ++m_serial;
    m_running = true;
    m_reported = false;
    m_deadline.start(deadlineMs);
    // The answer travels back as a queued call; the destructor joins the
    // worker first, so this object outlives the call's posting.
    m_worker = std::thread([this, serial, check = std::move(check)]() {
        const bool passed = check();
        QMetaObject::invokeMethod(
            this, [this, serial, passed]() { workerEnded(serial, passed); }, Qt::QueuedConnection);
    });
    return true;
}

void BoundedCheck::workerEnded(quint64 serial, bool passed)
{
    if (serial != m_serial)
        return;
    if (m_worker.joinable())
        m_worker.join();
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
    // m_running stays true here, so start() refuses a new check until the late worker has ended.
    m_reported = true;
    emit finished(false);
}
