#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <mutex>
#include <thread>

// Runs one blocking check (a network request) on a worker thread, so the
// caller's thread never waits for it, and reports the answer through
// finished() on the thread that owns this object; once the deadline passes
// first it reports a failure and drops the late answer. One check at a time:
// a new one starts only after the worker of the previous one has ended.
class BoundedCheck : public QObject
{
    Q_OBJECT
public:
    explicit BoundedCheck(QObject *parent = nullptr);
    // Waits for the worker of a check still running.
    ~BoundedCheck() override;

    // True from start() until the worker has ended (also after a timeout).
    bool isRunning() const { return m_running; }
    // False, and nothing started, while a worker still runs. The check runs
    // on the worker thread and must be safe to call there.
    bool start(std::function<bool()> check, int deadlineMs);

signals:
    // Once per check: its answer, or false at the deadline.
    void finished(bool passed);

private slots:
    // Queued by the worker as its last act; the answer itself is handed over
    // under m_answerMutex.
    void collectAnswer();

private:
    void deadlinePassed();

    std::mutex m_answerMutex;
    quint64 m_answerSerial = 0; // guarded by m_answerMutex
    bool m_answer = false;      // guarded by m_answerMutex
    std::thread m_worker;
    QTimer m_deadline;
    quint64 m_serial = 0;
    bool m_running = false;
    bool m_reported = true;
};
