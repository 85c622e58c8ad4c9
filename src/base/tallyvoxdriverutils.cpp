/*
 * Implements a signal that one thread sets and another waits for, and small helpers for time, hex
 * text and remote IDs. The flag is changed and tested under the event's mutex, so a signal given
 * before the wait begins is not missed. An event must be created before any other call on it.
 */
#include "base/tallyvoxdriverutils.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

extern "C" {

int tallyvox_event_create(TallyvoxEvent *event)
{
    pthread_mutex_init(&event->mutex, nullptr);
    // Timed waits measure against the monotonic clock so that a change of the
    // system time neither cuts a wait short nor stretches it.
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    const int result = pthread_cond_init(&event->condition, &attributes);
    pthread_condattr_destroy(&attributes);
    event->flag = 0;
    return result;
}

int tallyvox_event_destroy(TallyvoxEvent *event)
{
    // No thread may still be waiting on the event or holding its mutex.
    pthread_mutex_destroy(&event->mutex);
    return pthread_cond_destroy(&event->condition);
}

int tallyvox_event_wait(TallyvoxEvent *event, uint32_t timeoutMs)
{
    pthread_mutex_lock(&event->mutex);
    if (timeoutMs == TALLYVOX_WAIT_FOREVER) {
        while (!event->flag)
            pthread_cond_wait(&event->condition, &event->mutex);
    } else if (timeoutMs != 0) {
        timespec deadline;
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += static_cast<time_t>(timeoutMs / 1000u);
        deadline.tv_nsec += static_cast<long>(timeoutMs % 1000u) * 1000000L;
        // Carries full seconds, as tv_nsec must stay below 1000000000. Waiting 1500 ms from 10 s
        // and 700000000 ns first gives 11 s and 1200000000 ns, then 12 s and 200000000 ns. Both
        // parts are below one second, so one carry is enough.
        if (deadline.tv_nsec >= 1000000000L) {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
        }
        // A wait can wake without a signal, so the flag is tested again. The deadline is absolute,
        // so such wake-ups do not lengthen the wait.
        while (!event->flag) {
            if (pthread_cond_timedwait(&event->condition, &event->mutex, &deadline) == ETIMEDOUT)
                break;
        }
    }
    // The flag decides, not the way the wait ended: a signal that arrives just at the time-out
    // still counts.
    const int result = event->flag ? 1 : 0;
    pthread_mutex_unlock(&event->mutex);
    return result;
}

void tallyvox_event_signal(TallyvoxEvent *event)
{
    pthread_mutex_lock(&event->mutex);
    event->flag = 1;
    pthread_cond_signal(&event->condition);
    pthread_mutex_unlock(&event->mutex);
}

void tallyvox_event_reset(TallyvoxEvent *event)
{
    pthread_mutex_lock(&event->mutex);
    event->flag = 0;
    pthread_mutex_unlock(&event->mutex);
}

uint32_t tallyvox_time_ms_get(void)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const unsigned long long ms = static_cast<unsigned long long>(now.tv_sec) * 1000ull
            + static_cast<unsigned long long>(now.tv_nsec) / 1000000ull;
    // Unsigned subtraction survives the wrap: from 4294967290 to 4 is 10 ms.
    return static_cast<uint32_t>(ms);
}

char *tallyvox_format_hex(char *destination, size_t destinationSize, const char *prefix,
                          const unsigned char *bytes, size_t count)
{
    if (!destination || destinationSize == 0)
        return destination;
    size_t length = 0;
    destination[0] = '\0';
    auto append = [&](const char *text) {
        // One place is kept for the NUL, so a size of 4 cuts "41 42" to "41 ".
        for (; *text && length + 1 < destinationSize; ++text)
            destination[length++] = *text;
        destination[length] = '\0';
    };
    static const char digits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < count; ++i) {
        if (i % 16 == 0 && prefix)
            append(prefix);
        const char pair[3] = { digits[bytes[i] >> 4], digits[bytes[i] & 0x0F], '\0' };
        append(pair);
        const bool lastOfGroup = (i % 16) == 15;
        const bool lastOfInput = i + 1 == count;
        // No blank follows a 16th byte; the prefix has to separate the groups.
        if (!lastOfGroup && !lastOfInput)
            append(" ");
    }
    return destination;
}

int tallyvox_remote_id_checksum_validate(const unsigned char *remoteId)
{
    // For example, 12 34 56 in hex needs the check byte 70.
    return remoteId[3] == static_cast<unsigned char>(remoteId[0] ^ remoteId[1] ^ remoteId[2]) ? 1 : 0;
}

unsigned char tallyvox_remote_id_checksum_write(unsigned char *remoteId)
{
    remoteId[3] = static_cast<unsigned char>(remoteId[0] ^ remoteId[1] ^ remoteId[2]);
    return remoteId[3];
}

} // extern "C"
