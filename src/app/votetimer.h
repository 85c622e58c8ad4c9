#pragma once

#include "base/ipollclock.h"

#include <QObject>
#include <QString>

#include <chrono>

class IMonotonicClock;
class QTimer;
class TallyvoxSettings;

// The clock of the running poll. With a non-zero timer setting it counts down
// and, at zero, stops itself and emits stopped(); with 0 it runs as a
// stopwatch. Elapsed time comes from a monotonic clock, so a wall-clock change
// during a poll changes nothing. One instance serves every poll.
// Main thread only; the expiry QTimer fires through the main event loop.
class VoteTimer : public QObject, public IPollClock
{
    Q_OBJECT
public:
    enum Status { NeverStarted = 0, Started = 1, Stopped = 2 };
    enum Mode { Stopwatch = 0, Countdown = 1 };

    // clock null: the steady system clock. Not owned.
    VoteTimer(unsigned duration, unsigned crement, QObject *parent = nullptr,
              IMonotonicClock *clock = nullptr);

    // Countdown: whole seconds left; stopwatch: whole seconds elapsed (frozen at
    // stop). Before the first start, the duration (with a warning).
    int getTime() const;
    // getTime() as "MM:SS".
    QString getTimeString() const override;
    int getTimerMode() const { return timerMode; }
    int getStatus() const { return status; }
    unsigned getDuration() const { return duration; }

    void setDuration(unsigned seconds) { duration = seconds; }
    void setInitialDuration(unsigned seconds) { initialDuration = seconds; }
    void setDefaultCrement(unsigned seconds) { defaultCrement = seconds; }
    void setSettings(TallyvoxSettings *store) { settings = store; }

    // As add() with a signed amount and no default step; a cut of the whole
    // remainder or more expires a running countdown at once.
    void rescheduleTimer(int seconds);

public slots:
    // Does nothing while already started.
    void start();
    // Logs a warning and changes nothing unless started. Never emits stopped().
    void stop();
    // Lengthen or shorten a countdown; 0 (or no argument) means the default
    // step. Ignored in stopwatch mode.
    void add(uint crement);
    void add() { add(0); }
    void sub(uint crement);
    void sub() { sub(0); }
    // Takes the timer setting for the next poll; a running poll keeps its own.
    void retrieveSettings();
    // Countdown expiry: stop(), then stopped().
    void internalStop();

signals:
    void started();
    void stopped();

private:
    qint64 elapsedMs() const;
    void change(qint64 seconds);

    unsigned initialDuration;
    unsigned duration;
    unsigned defaultCrement;
    int status = NeverStarted;
    int timerMode;
    QTimer *timer = nullptr;
    IMonotonicClock *clock;
    std::chrono::steady_clock::time_point startTime;
    unsigned elapsedAtStop = 0;
    TallyvoxSettings *settings = nullptr;
};
