/*
 * Runs the serial link to the 2.4 GHz base: callers write framed messages, while one reader thread
 * takes bytes from the port and assembles them into bodies. A body that answers the pending
 * request is copied into that caller's buffer; the others go to the frame sink. Callers and reader
 * share the request fields under lock, while open, stop and lost are atomics. The sinks are set
 * before the reader starts, and close joins the reader before it closes the port.
 */
#include "base/driver/tallyvox24ghz.h"

#include "base/driver/driverthreads.h"
#include "base/driver/pendingrequest.h"
#include "base/driver/widepath.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using driverthreads::Locker;

struct Tallyvox24ghzSerial
{
    std::atomic<unsigned char> open { 0 };
    Tallyvox24ghzFrameSink frameSink = nullptr;
    void *frameUserData = nullptr;
    TallyvoxLostSink lostSink = nullptr;
    void *lostUserData = nullptr;
    // Set by the reader when the port fails. open stays 1 then, so close must still run to join
    // the thread and release the descriptor.
    std::atomic<unsigned char> lost { 0 };
    int fd = -1;
    termios savedSettings {};
    std::atomic<unsigned char> stop { 0 };
    pthread_t reader {};

    // The pending request, guarded by lock.
    unsigned char pending = 0;
    // Set once a reply has been stored for a waiting sender, so a second matching body goes to the
    // frame sink instead of overwriting the first.
    unsigned char replied = 0;
    int32_t result = 0;
    uint32_t waitMs = 0;
    unsigned char request[TALLYVOX24GHZ_BODY_MAX] {};
    int requestLength = 0;
    unsigned char *reply = nullptr;
    int *replyLength = nullptr;
    int replyCapacity = 0;
    TallyvoxEvent replySignal;
    pthread_mutex_t lock;

    // Owned by the reader thread while open.
    Tallyvox24ghzFrameAssembler assembler {};
};

namespace {

// Called with the transport lock held.
bool answersRequest(const Tallyvox24ghzSerial *serial, const unsigned char *body, int length)
{
    if (!serial->pending || serial->replied)
        return false;
    if (body[0] == serial->request[0])
        return true;
    // Bodies that start with 0xAA or 0xBB name the request's command in their first payload byte:
    // for a request starting with 0x10, both 10 ... and AA 01 10 match. The length test keeps
    // body[2] within the received bytes.
    return (body[0] == 0xAA || body[0] == 0xBB) && length >= 3 && body[2] == serial->request[0];
}

void handleBody(Tallyvox24ghzSerial *serial, const unsigned char *body, int length)
{
    {
        Locker locker(&serial->lock);
        if (answersRequest(serial, body, length)) {
            // The reply is cut to the caller's capacity, and a negative capacity counts as 0. The
            // caller is told the stored length, not the received one: a 10-byte body with capacity
            // 4 reports 4.
            const int count = std::min(std::max(serial->replyCapacity, 0), length);
            if (serial->reply)
                std::memcpy(serial->reply, body, static_cast<size_t>(count));
            if (serial->replyLength)
                *serial->replyLength = count;
            serial->result = TALLYVOX_TC_DONE;
            if (pendingrequest::waits(serial)) {
                serial->replied = 1;
                tallyvox_event_signal(&serial->replySignal);
            } else {
                serial->pending = 0;
            }
            return;
        }
    }
    // The sink runs on the reader thread with the lock released, so a slow sink does not block
    // senders. It must not close this transport, because close joins the very thread it would be
    // running on.
    if (serial->frameSink)
        serial->frameSink(serial->frameUserData, body, length);
}

void *readerMain(void *argument)
{
    auto *serial = static_cast<Tallyvox24ghzSerial *>(argument);
    unsigned char buffer[500];
    while (!serial->stop) {
        pollfd descriptor { serial->fd, POLLIN, 0 };
        // The 100 ms limit bounds how long a stop request goes unseen, and lets a stale partial
        // frame expire even when the line is silent.
        const int ready = poll(&descriptor, 1, 100);
        if (ready > 0) {
            const ssize_t count = read(serial->fd, buffer, sizeof buffer);
            // After poll has reported the port ready, a read of 0 bytes means the other end is
            // gone. EAGAIN and EINTR are harmless: count is -1, and the loop below does not run.
            if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR)) {
                // Set before the waiter is released, so a send that starts from here on fails at
                // once with TALLYVOX_TC_IO.
                serial->lost = 1;
                {
                    Locker locker(&serial->lock);
                    pendingrequest::releaseWaiter(serial, TALLYVOX_TC_IO);
                }
                if (serial->lostSink)
                    serial->lostSink(serial->lostUserData);
                return nullptr;
            }
            for (ssize_t i = 0; i < count; ++i) {
                const int length = tallyvox24ghz_frame_push(&serial->assembler, buffer[i], tallyvox_time_ms_get());
                if (length > 0) {
                    unsigned char body[TALLYVOX24GHZ_BODY_MAX];
                    std::memcpy(body, serial->assembler.body, static_cast<size_t>(length));
                    handleBody(serial, body, length);
                }
            }
        }
        tallyvox24ghz_frame_expire(&serial->assembler, tallyvox_time_ms_get());
    }
    return nullptr;
}

// Frames carry binary bytes, 0x0A among them, so line editing, newline translation and software
// flow control must all be off. The line runs at 115200 baud with 8 data bits, no parity and one
// stop bit.
void applyLineSettings(termios *settings)
{
    cfmakeraw(settings);
    cfsetispeed(settings, B115200);
    cfsetospeed(settings, B115200);
    settings->c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings->c_cflag |= CS8 | CREAD | CLOCAL;
    settings->c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // This also sets VMIN and VTIME to 0, so read does not wait for data; the waiting is left to
    // poll.
    std::memset(settings->c_cc, 0, sizeof settings->c_cc);
}

} // namespace

extern "C" {

Tallyvox24ghzSerial *tallyvox24ghz_serial_create(void)
{
    auto *serial = new (std::nothrow) Tallyvox24ghzSerial;
    if (!serial)
        return nullptr;
    if (!driverthreads::initRecursiveMutex(&serial->lock)) {
        delete serial;
        return nullptr;
    }
    if (tallyvox_event_create(&serial->replySignal) != 0) {
        pthread_mutex_destroy(&serial->lock);
        delete serial;
        return nullptr;
    }
    return serial;
}

void tallyvox24ghz_serial_destroy(Tallyvox24ghzSerial *serial)
{
    if (!serial)
        return;
    // The reader uses both the lock and the signal, so it has to be joined before they are
    // destroyed.
    tallyvox24ghz_serial_close(serial);
    tallyvox_event_destroy(&serial->replySignal);
    pthread_mutex_destroy(&serial->lock);
    delete serial;
}

int tallyvox24ghz_serial_open(Tallyvox24ghzSerial *serial, const wchar_t *path, Tallyvox24ghzFrameSink frameSink,
                              void *frameUserData, TallyvoxLostSink lostSink, void *lostUserData)
{
    if (!serial || serial->open || !path)
        return 0;
    // The reader uses these without the lock, so they are set before it starts and stay unchanged
    // while the port is open.
    serial->frameSink = frameSink;
    serial->frameUserData = frameUserData;
    serial->lostSink = lostSink;
    serial->lostUserData = lostUserData;
    serial->stop = 0;
    serial->lost = 0;

    char bytePath[512];
    if (!widepath::toUtf8(path, bytePath, sizeof bytePath))
        return 0;
    const int fd = ::open(bytePath, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    // Kept so that close, or a failed thread start, can put the port back as it was found.
    if (tcgetattr(fd, &serial->savedSettings) != 0) {
        ::close(fd);
        return 0;
    }
    termios settings = serial->savedSettings;
    applyLineSettings(&settings);
    tcflush(fd, TCIFLUSH);
    if (tcsetattr(fd, TCSANOW, &settings) != 0) {
        ::close(fd);
        return 0;
    }
    int lines = 0;
    // Raises DTR and lowers RTS. A port that has no modem lines, where TIOCMGET fails, is still
    // used.
    if (ioctl(fd, TIOCMGET, &lines) == 0) {
        lines |= TIOCM_DTR;
        lines &= ~TIOCM_RTS;
        ioctl(fd, TIOCMSET, &lines);
    }
    serial->fd = fd;
    {
        Locker locker(&serial->lock);
        pendingrequest::clear(serial);
    }
    // Must come before the thread starts, since from then on the assembler belongs to the reader.
    tallyvox24ghz_frame_reset(&serial->assembler);
    if (!driverthreads::startThread(&serial->reader, readerMain, serial)) {
        tcsetattr(fd, TCSANOW, &serial->savedSettings);
        ::close(fd);
        serial->fd = -1;
        return 0;
    }
    serial->open = 1;
    return 1;
}

void tallyvox24ghz_serial_close(Tallyvox24ghzSerial *serial)
{
    if (!serial || !serial->open)
        return;
    serial->stop = 1;
    pthread_join(serial->reader, nullptr);
    // Taken only after the join: the reader may need this lock to finish a body, so holding it
    // while joining could deadlock.
    Locker locker(&serial->lock);
    serial->open = 0;
    tcflush(serial->fd, TCIFLUSH);
    tcsetattr(serial->fd, TCSANOW, &serial->savedSettings);
    ::close(serial->fd);
    serial->fd = -1;
    pendingrequest::releaseWaiter(serial, TALLYVOX_TC_NO_REPLY);
}

int tallyvox24ghz_serial_is_connected(Tallyvox24ghzSerial *serial)
{
    return serial && serial->open && !serial->lost;
}

int tallyvox24ghz_serial_send_msg(Tallyvox24ghzSerial *serial, const unsigned char *body, int length,
                                  uint32_t waitMs, unsigned char *reply, int *replyLength, int replyCapacity)
{
    if (!serial || !serial->open)
        return TALLYVOX_TC_NOT_OPEN;
    if (serial->lost)
        return TALLYVOX_TC_IO;
    if (!body || length < 2 || length > TALLYVOX24GHZ_BODY_MAX)
        return TALLYVOX_TC_BAD_ARGUMENT;

    Locker locker(&serial->lock);
    // Checked again because close may have run while this call waited for the lock.
    if (!serial->open)
        return TALLYVOX_TC_NOT_OPEN;
    // There is a single request slot, so a second sender is turned away rather than queued.
    if (serial->pending)
        return TALLYVOX_TC_BUSY_REQUEST;
    pendingrequest::clear(serial);
    tallyvox_event_reset(&serial->replySignal);
    // The request is registered and its frame written under one hold of the lock, so even a very
    // quick reply finds it pending.
    serial->pending = 1;
    std::memcpy(serial->request, body, static_cast<size_t>(length));
    serial->requestLength = length;
    serial->waitMs = waitMs;
    serial->reply = reply;
    serial->replyLength = replyLength;
    serial->replyCapacity = replyCapacity;

    // The body goes between the start and end bytes: 10 00 is sent as 02 10 00 0A.
    unsigned char frame[TALLYVOX24GHZ_BODY_MAX + 2];
    frame[0] = TALLYVOX24GHZ_FRAME_START;
    std::memcpy(frame + 1, body, static_cast<size_t>(length));
    frame[length + 1] = TALLYVOX24GHZ_FRAME_END;
    const size_t total = static_cast<size_t>(length) + 2;
    for (size_t written = 0; written < total;) {
        const ssize_t count = ::write(serial->fd, frame + written, total - written);
        if (count <= 0) {
            pendingrequest::clear(serial);
            return TALLYVOX_TC_IO;
        }
        written += static_cast<size_t>(count);
    }

    int32_t result = TALLYVOX_TC_DONE;
    if (pendingrequest::waits(serial)) {
        // handleBody needs the lock to store the reply, so it must be free during the wait.
        pthread_mutex_unlock(&serial->lock);
        const bool signalled = tallyvox_event_wait(&serial->replySignal, waitMs) != 0;
        pthread_mutex_lock(&serial->lock);
        result = signalled ? serial->result : TALLYVOX_TC_NO_REPLY;
    }
    // A reply that comes after the wait has ended must find no pending request, since the buffers
    // belong to a caller that has gone on; it is passed to the frame sink instead.
    pendingrequest::clear(serial);
    return result;
}

} // extern "C"
