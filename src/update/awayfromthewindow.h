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
    bool done = false;
    QObject::connect(thread.get(), &QThread::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    thread->start();
    const int code = loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    // The program was told to end meanwhile (its window closed): that ended
    // this loop only, and the program's own loop, perhaps not yet started,
    // would forget it. Told again once the work is through.
    if (!done)
        QMetaObject::invokeMethod(QCoreApplication::instance(), [code] { QCoreApplication::exit(code); },
                                  Qt::QueuedConnection);
    return result;
}
