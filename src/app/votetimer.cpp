#include "app/votetimer.h"

#include "base/imonotonicclock.h"
#include "settings/tallyvoxsettings.h"

#include <QTimer>
#include <QtDebug>

#include <limits>

namespace {

constexpr qint64 kIntMax = std::numeric_limits<int>::max();
constexpr qint64 kMaxSeconds = std::numeric_limits<unsigned>::max();

int clampToInt(qint64 seconds)
{
    return int(qBound(qint64(0), seconds, kIntMax));
}

IMonotonicClock *steadyClock()
{
    static SteadyClock clock;
    return &clock;
}

} // namespace

VoteTimer::VoteTimer(unsigned duration, unsigned crement, QObject *parent, IMonotonicClock *clock)
    : QObject(parent),
      initialDuration(duration),
      duration(duration),
      defaultCrement(crement),
      timerMode(duration != 0 ? Countdown : Stopwatch),
      clock(clock ? clock : steadyClock())
{
}

qint64 VoteTimer::elapsedMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock->now() - startTime).count();
}

void VoteTimer::start()
{
    if (status == Started)
        return;
    status = Started;
    // The setting decides the mode, not a duration shortened to 0 between polls.
    timerMode = initialDuration != 0 ? Countdown : Stopwatch;
    elapsedAtStop = 0;
    startTime = clock->now();
    if (timerMode == Countdown) {
        duration = initialDuration;
        delete timer;
        timer = new QTimer(this);
        timer->setSingleShot(true);
        // A coarse timer may fire up to 5% early, cutting the poll short.
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, &VoteTimer::internalStop);
        timer->start(int(qMin(qint64(duration) * 1000, kIntMax)));
    }
    emit started();
}

void VoteTimer::stop()
{
    if (status != Started) {
        qWarning("Trying to stop VoteTimer while status is not Started");
        return;
    }
    status = Stopped;
    if (timer) {
        // It may be the sender of the timeout() being handled right now.
        timer->stop();
        timer->deleteLater();
        timer = nullptr;
    }
    elapsedAtStop = unsigned(qBound(qint64(0), elapsedMs() / 1000, kMaxSeconds));
}

void VoteTimer::internalStop()
{
    // stopped() triggers the start/stop action, so it must never come from a
    // timer that was not running: that would start a poll instead.
    if (status != Started) {
        stop();
        return;
    }
    stop();
    emit stopped();
}

void VoteTimer::add(uint crement)
{
    change(qint64(crement ? crement : defaultCrement));
}

void VoteTimer::sub(uint crement)
{
    change(-qint64(crement ? crement : defaultCrement));
}

void VoteTimer::rescheduleTimer(int seconds)
{
    change(seconds);
}

// The expiry is rescheduled from the exact elapsed milliseconds, so that it
// stays where getTime() says it is however often the time is changed.
void VoteTimer::change(qint64 seconds)
{
    if (timerMode != Countdown)
        return;
    qint64 newDuration = qint64(duration) + seconds;
    if (status == Started) {
        const qint64 elapsed = elapsedMs();
        const qint64 remainingMs = qint64(duration) * 1000 - elapsed;
        qint64 intervalMs;
        if (seconds < 0 && -seconds * 1000 >= remainingMs) {
            // Cutting the whole remainder or more ends the countdown now.
            newDuration = qMin(qint64(duration), qMax(qint64(0), elapsed / 1000));
            intervalMs = 0;
        } else {
            intervalMs = newDuration * 1000 - elapsed;
        }
        if (timer)
            timer->start(int(qBound(qint64(0), intervalMs, kIntMax)));
    }
    duration = unsigned(qBound(qint64(0), newDuration, kMaxSeconds));
}

int VoteTimer::getTime() const
{
    if (timerMode == Countdown) {
        if (status == Started) {
            const qint64 left = qint64(duration) * 1000 - elapsedMs();
            // Truncated toward zero; never below zero while the expiry is pending.
            return clampToInt(left / 1000);
        }
        if (status == Stopped)
            return 0;
        qWarning().noquote() << QStringLiteral("stopwatch but not started not stopped %1").arg(duration);
        return clampToInt(duration);
    }
    if (timerMode == Stopwatch) {
        if (status == Started)
            return clampToInt(elapsedMs() / 1000);
        if (status == Stopped)
            return clampToInt(elapsedAtStop);
        qWarning().noquote() << QStringLiteral("runaway but not started not stopped %1").arg(duration);
        return clampToInt(duration);
    }
    qWarning("VoteTimer::getTime no mode !!");
    return clampToInt(duration);
}

QString VoteTimer::getTimeString() const
{
    const int seconds = getTime();
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void VoteTimer::retrieveSettings()
{
    if (!settings)
        return;
    const unsigned seconds = settings->getTimerTime();
    initialDuration = seconds;
    // A running poll keeps its mode and duration: changing them would move its
    // display away from its expiry (or leave a countdown that never expires).
    if (status == Started)
        return;
    timerMode = seconds != 0 ? Countdown : Stopwatch;
    duration = seconds;
}
