/*
 * Talks to a USB HID base through hidapi and splits its stream of reports into replies and events.
 * tallyvox2_hid_open starts two threads: the reader takes reports from the device and gives one
 * that matches the pending request to the sender in tallyvox2_hid_send_msg, while the others go
 * into a queue that the delivery thread empties into the sinks. One request can be pending at a
 * time. Open must succeed before a send, and close joins both threads, so a sink must not call
 * close itself.
 */
#include "base/driver/tallyvox2.h"

#include "base/driver/driverthreads.h"
#include "base/driver/pendingrequest.h"
#include "base/tallyvoxusbids.h"

#include <hidapi/hidapi.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <deque>
#include <new>

using driverthreads::Locker;

namespace {

void *hidapiOpen(void *, const char *path)
{
    if (hid_init() != 0)
        return nullptr;
    if (path)
        return hid_open_path(path);
    // A null serial number makes hidapi take the first device with these vendor and product IDs.
    return hid_open(TALLYVOX_USB_VENDOR_ID, TALLYVOX_HID_BASE_PRODUCT_ID, nullptr);
}

int hidapiSetNonblocking(void *, void *device)
{
    return hid_set_nonblocking(static_cast<hid_device *>(device), 1);
}

int hidapiRead(void *, void *device, unsigned char *buffer, size_t length, int milliseconds)
{
    // Returns the bytes read, 0 when the time runs out and a negative value on error; readerMain
    // depends on telling these three apart.
    return hid_read_timeout(static_cast<hid_device *>(device), buffer, length, milliseconds);
}

int hidapiWrite(void *, void *device, const unsigned char *buffer, size_t length)
{
    return hid_write(static_cast<hid_device *>(device), buffer, length);
}

void hidapiClose(void *, void *device)
{
    hid_close(static_cast<hid_device *>(device));
}

const Tallyvox2HidDeviceOps hidapiOps = { hidapiOpen, hidapiSetNonblocking, hidapiRead, hidapiWrite,
                                          hidapiClose, nullptr };
Tallyvox2HidDeviceOps currentOps = hidapiOps;

struct QueuedReport
{
    bool lost = false; // the device was lost after the reports before it
    std::array<unsigned char, TALLYVOX2_REPORT_SIZE> bytes {};
};

} // namespace

struct Tallyvox2Hid
{
    // Atomic because tallyvox2_hid_is_connected and the first checks in tallyvox2_hid_send_msg
    // read it without the lock.
    std::atomic<unsigned char> open { 0 };
    Tallyvox2ReportSink reportSink = nullptr;
    void *reportUserData = nullptr;
    TallyvoxLostSink lostSink = nullptr;
    void *lostUserData = nullptr;
    // Set by the reader on a read error. open stays 1 then, so the handle still has to be closed
    // to join the threads.
    std::atomic<unsigned char> lost { 0 };
    void *device = nullptr;
    std::atomic<unsigned char> stop { 0 };
    pthread_t reader {};
    pthread_t delivery {};

    // The pending request, guarded by lock.
    unsigned char pending = 0;
    unsigned char replied = 0;
    int32_t result = 0;
    uint32_t waitMs = 0;
    unsigned char request[TALLYVOX2_REPORT_SIZE] {};
    int requestLength = 0;
    unsigned char *reply = nullptr;
    int *replyLength = nullptr;
    int replyCapacity = 0;
    TallyvoxEvent replySignal;
    pthread_mutex_t lock;

    // Reports waiting for the sink. The kernel keeps only 64 unread reports
    // per device, so the reader moves them here at once and a second thread
    // hands them on; a slow sink then costs nothing up to the queue's depth.
    pthread_mutex_t queueLock;
    pthread_cond_t queueCondition;
    std::deque<QueuedReport> queue;

    Tallyvox2HidDeviceOps ops = hidapiOps;
};

namespace {

void enqueue(Tallyvox2Hid *hid, const QueuedReport &report)
{
    Locker locker(&hid->queueLock);
    // A full queue drops the newest report and keeps the older ones. The lost marker is exempt
    // from the limit, so the lost sink still hears of the loss behind a full queue.
    if (!report.lost && hid->queue.size() >= TALLYVOX2_REPORT_QUEUE_DEPTH)
        return;
    hid->queue.push_back(report);
    pthread_cond_signal(&hid->queueCondition);
}

// Reader thread: reads, matches replies, queues everything else.
void *readerMain(void *argument)
{
    auto *hid = static_cast<Tallyvox2Hid *>(argument);
    QueuedReport report;
    while (!hid->stop) {
        report.bytes.fill(0);
        // The 100 ms limit bounds how long tallyvox2_hid_close waits for this thread, since stop
        // is looked at only between reads.
        const int read = hid->ops.read_timeout(hid->ops.context, hid->device, report.bytes.data(),
                                               report.bytes.size(), 100);
        if (read == 0)
            continue;
        if (read < 0) {
            hid->lost = 1;
            {
                Locker locker(&hid->lock);
                // Frees a sender at once with an I/O error instead of letting it sit out its full
                // wait for a device that is gone.
                pendingrequest::releaseWaiter(hid, TALLYVOX_TC_IO);
            }
            QueuedReport lostMarker;
            lostMarker.lost = true;
            enqueue(hid, lostMarker);
            break;
        }
        {
            Locker locker(&hid->lock);
            // A reply is recognised by its first two bytes, which repeat those of the request.
            // Once replied is set, a second matching report counts as an ordinary one and goes to
            // the queue.
            if (hid->pending && !hid->replied && report.bytes[0] == hid->request[0]
                && report.bytes[1] == hid->request[1]) {
                // Clamps the copy to the range 0 to TALLYVOX2_REPORT_SIZE: a capacity of -1 copies
                // nothing, and one above the report size copies a single full report.
                const int count = std::min(std::max(hid->replyCapacity, 0), TALLYVOX2_REPORT_SIZE);
                if (hid->reply)
                    std::memcpy(hid->reply, report.bytes.data(), static_cast<size_t>(count));
                if (hid->replyLength)
                    *hid->replyLength = count;
                hid->result = TALLYVOX_TC_DONE;
                if (pendingrequest::waits(hid)) {
                    // pending stays set here; the woken sender clears it after it has read result,
                    // which keeps other senders out until then.
                    hid->replied = 1;
                    tallyvox_event_signal(&hid->replySignal);
                } else {
                    hid->pending = 0;
                }
                continue;
            }
        }
        enqueue(hid, report);
    }
    return nullptr;
}

// Delivery thread: hands queued reports to the sinks in the order read.
void *deliveryMain(void *argument)
{
    auto *hid = static_cast<Tallyvox2Hid *>(argument);
    for (;;) {
        QueuedReport report;
        {
            Locker locker(&hid->queueLock);
            // The loop checks again after each wakeup, because a condition variable may wake
            // without a signal.
            while (hid->queue.empty() && !hid->stop)
                pthread_cond_wait(&hid->queueCondition, &hid->queueLock);
            // Stop goes before queued reports, so whatever is still queued at close is not
            // delivered.
            if (hid->stop)
                return nullptr;
            report = hid->queue.front();
            hid->queue.pop_front();
        }
        // The sinks are called after queueLock is released and work on a copy, so the reader can
        // go on queueing during a slow sink.
        if (report.lost) {
            if (hid->lostSink)
                hid->lostSink(hid->lostUserData);
            return nullptr;
        }
        if (hid->reportSink)
            hid->reportSink(hid->reportUserData, report.bytes.data(), TALLYVOX2_REPORT_SIZE);
    }
}

} // namespace

extern "C" {

void tallyvox2_hid_set_device_ops(const Tallyvox2HidDeviceOps *ops)
{
    // The table is copied, and tallyvox2_hid_create copies it again into each handle. A change
    // therefore affects only handles created later; null restores hidapi.
    currentOps = ops ? *ops : hidapiOps;
}

Tallyvox2Hid *tallyvox2_hid_create(void)
{
    auto *hid = new (std::nothrow) Tallyvox2Hid;
    if (!hid)
        return nullptr;
    if (!driverthreads::initRecursiveMutex(&hid->lock)) {
        delete hid;
        return nullptr;
    }
    if (tallyvox_event_create(&hid->replySignal) != 0) {
        pthread_mutex_destroy(&hid->lock);
        delete hid;
        return nullptr;
    }
    pthread_mutex_init(&hid->queueLock, nullptr);
    pthread_cond_init(&hid->queueCondition, nullptr);
    hid->ops = currentOps;
    return hid;
}

void tallyvox2_hid_destroy(Tallyvox2Hid *hid)
{
    if (!hid)
        return;
    // Does nothing if the handle is not open; otherwise both threads are joined before the locks
    // they use are destroyed.
    tallyvox2_hid_close(hid);
    tallyvox_event_destroy(&hid->replySignal);
    pthread_mutex_destroy(&hid->lock);
    pthread_cond_destroy(&hid->queueCondition);
    pthread_mutex_destroy(&hid->queueLock);
    delete hid;
}

int tallyvox2_hid_open(Tallyvox2Hid *hid, const char *path, Tallyvox2ReportSink reportSink,
                       void *reportUserData, TallyvoxLostSink lostSink, void *lostUserData)
{
    if (!hid || hid->open)
        return 0;
    hid->reportSink = reportSink;
    hid->reportUserData = reportUserData;
    hid->lostSink = lostSink;
    hid->lostUserData = lostUserData;
    // Both flags must be reset before the threads start, or a reopened handle would stop at once
    // or still look lost.
    hid->stop = 0;
    hid->lost = 0;
    hid->device = hid->ops.open(hid->ops.context, path);
    if (!hid->device)
        return 0;
    if (hid->ops.set_nonblocking(hid->ops.context, hid->device) != 0) {
        hid->ops.close(hid->ops.context, hid->device);
        hid->device = nullptr;
        return 0;
    }
    {
        Locker locker(&hid->lock);
        pendingrequest::clear(hid);
    }
    // No lock is needed yet, as neither thread is running.
    hid->queue.clear();
    if (!driverthreads::startThread(&hid->delivery, deliveryMain, hid)) {
        hid->ops.close(hid->ops.context, hid->device);
        hid->device = nullptr;
        return 0;
    }
    if (!driverthreads::startThread(&hid->reader, readerMain, hid)) {
        {
            Locker locker(&hid->queueLock);
            // Setting stop under queueLock keeps the delivery thread from missing the signal
            // between its test of stop and its wait.
            hid->stop = 1;
            pthread_cond_signal(&hid->queueCondition);
        }
        pthread_join(hid->delivery, nullptr);
        hid->ops.close(hid->ops.context, hid->device);
        hid->device = nullptr;
        return 0;
    }
    hid->open = 1;
    return 1;
}

void tallyvox2_hid_close(Tallyvox2Hid *hid)
{
    if (!hid || !hid->open)
        return;
    {
        Locker locker(&hid->queueLock);
        hid->stop = 1;
        pthread_cond_signal(&hid->queueCondition);
    }
    // The reader must be gone before the device is closed, because it reads from the device
    // without holding lock.
    pthread_join(hid->reader, nullptr);
    {
        Locker locker(&hid->lock);
        // Changed under lock, so a sender is either done writing or finds open cleared in its
        // second check.
        hid->open = 0;
        hid->ops.close(hid->ops.context, hid->device);
        hid->device = nullptr;
        pendingrequest::releaseWaiter(hid, TALLYVOX_TC_NO_REPLY);
    }
    pthread_join(hid->delivery, nullptr);
    Locker locker(&hid->queueLock);
    hid->queue.clear();
}

int tallyvox2_hid_is_connected(Tallyvox2Hid *hid)
{
    return hid && hid->open && !hid->lost;
}

int tallyvox2_hid_send_msg(Tallyvox2Hid *hid, const unsigned char *message, int length, uint32_t waitMs,
                           unsigned char *reply, int *replyLength, int replyCapacity)
{
    if (!hid || !hid->open)
        return TALLYVOX_TC_NOT_OPEN;
    if (hid->lost)
        return TALLYVOX_TC_IO;
    // At least two bytes are needed because the reader matches replies on the first two.
    if (!message || length < 2 || length > TALLYVOX2_REPORT_SIZE)
        return TALLYVOX_TC_BAD_ARGUMENT;

    Locker locker(&hid->lock);
    if (!hid->open)
        return TALLYVOX_TC_NOT_OPEN;
    if (hid->pending)
        return TALLYVOX_TC_BUSY_REQUEST;
    pendingrequest::clear(hid);
    // Removes a signal left by a reply that came just as the previous wait timed out; it would end
    // this wait too early.
    tallyvox_event_reset(&hid->replySignal);
    hid->pending = 1;
    std::memcpy(hid->request, message, static_cast<size_t>(length));
    hid->requestLength = length;
    hid->waitMs = waitMs;
    hid->reply = reply;
    hid->replyLength = replyLength;
    hid->replyCapacity = replyCapacity;

    // hidapi expects the report ID in the first byte, 0 for devices without numbered reports. The
    // message follows it, padded with zeros to the full report size.
    unsigned char report[TALLYVOX2_REPORT_SIZE + 1] = { 0 };
    std::memcpy(report + 1, message, static_cast<size_t>(length));
    if (hid->ops.write(hid->ops.context, hid->device, report, sizeof report) <= 0) {
        pendingrequest::clear(hid);
        return TALLYVOX_TC_IO;
    }

    int32_t result = TALLYVOX_TC_DONE;
    // Without a wait, a successful write is already the result. The single unlock below frees the
    // recursive mutex only if the caller does not hold it as well.
    if (pendingrequest::waits(hid)) {
        // The reader needs the lock to hand over the reply.
        pthread_mutex_unlock(&hid->lock);
        const bool signalled = tallyvox_event_wait(&hid->replySignal, waitMs) != 0;
        pthread_mutex_lock(&hid->lock);
        result = signalled ? hid->result : TALLYVOX_TC_NO_REPLY;
    }
    // Drops the reply pointers under the lock, so a late reply cannot write into the caller's
    // buffers; it goes to the report sink instead.
    pendingrequest::clear(hid);
    return result;
}

} // extern "C"
