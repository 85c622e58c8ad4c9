#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Writes session records on a thread of its own, so that the file work never
// holds the user interface: one write at a time, in the order they were
// asked for, each record and its copy replaced whole through SaveFile. A
// write asked for while an older write of the same record still waits takes
// that older write's place (only the newest text matters). The files are
// written by clsSession::writeClassSessionRecord, under the lock of the
// gradebook's edits and name stores.
//
// Threads: write, waitForWrites and the destructor on the thread that made
// the writer (the main thread); the texts are made and the files written on
// the writer's thread; writeFailed is emitted on the main thread.
class RecordWriter : public QObject
{
    Q_OBJECT
public:
    // Makes the record's bytes; runs on the writer's thread, so it must only
    // read data that nothing else changes.
    using MakeText = std::function<QByteArray()>;

    explicit RecordWriter(QObject *parent = nullptr);
    // Finishes every write asked for, then ends the thread.
    ~RecordWriter() override;

    // Queues the record at path, and the same text at copyPath unless that
    // is empty.
    void write(const QString &path, const QString &copyPath, MakeText makeText);
    // Returns once every write asked for so far has ended, with the paths
    // that could not be written since the last call; those are then not
    // reported through writeFailed as well.
    QStringList waitForWrites();

signals:
    // A file that could not be written; its previous version is whole.
    void writeFailed(const QString &path);

private:
    struct Job
    {
        QString path;
        QString copyPath;
        MakeText makeText;
    };

    void run();
    void deliverFailures();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_queue; // guarded by m_mutex
    bool m_busy = false;     // guarded by m_mutex
    bool m_stop = false;     // guarded by m_mutex
    QStringList m_failed;    // guarded by m_mutex
    std::thread m_thread;
};
