#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <functional>
#include <memory>

// Runs work on a thread of its own while this thread's event loop keeps the
// window painting and answering the desktop (input waits until the work is
// through, so nothing the installer owns changes meanwhile): reading, walking
// or removing a whole application folder takes seconds. Without an event
// loop to run (no application, another thread) the caller does the work
// itself.
template <typename Result>
Result awayFromTheWindow(const std::function<Result()> &work)
{
    const QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return work();
    Result result{};
    std::unique_ptr<QThread> thread(QThread::create([&] { result = work(); }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    return result;
}
