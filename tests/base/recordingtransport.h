/*
 * Replaces the USB device with a list in memory: sendOutputReport() copies the 64 bytes it is
 * given, stamps them and appends them under a mutex, and writes() or reports() hand out copies for
 * a test to compare. The public fields steer the outcome of the calls and are not guarded by the
 * mutex, so they are best set before another thread uses the transport. reportFromHex() builds the
 * reports to compare with.
 */
#pragma once

#include "base/ihid.h"
#include "support/fakesleeper.h"

#include <QByteArray>
#include <QList>

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

// A transport that keeps every report written, stamped with the fake time of
// a FakeSleeper, and can be told to fail writes or to hold no device.
class RecordingTransport : public IHID
{
public:
    struct Write
    {
        QByteArray report;
        std::chrono::microseconds at;
    };

    // The clock is not owned and must outlive the transport; without one, every write is stamped
    // 0.
    explicit RecordingTransport(const FakeSleeper *clock = nullptr) : IHID(nullptr), m_clock(clock) {}

    // Answers both init() and deviceIsReady(). It is separate from attached, so a device can be
    // found and still fail to open.
    bool ready = true;
    bool attached = true;
    // The number of coming writes to refuse: with 2, the next two return false and are not
    // recorded, and the third succeeds.
    int failWrites = 0;
    std::function<void()> onWrite; // runs on the writing thread, after recording

    // Deep copies: the writer thread never shares data with the test thread.
    QList<Write> writes() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QList<Write> result;
        for (const Recorded &r : m_writes)
            result.push_back({ QByteArray(reinterpret_cast<const char *>(r.report.data()), int(r.report.size())), r.at });
        return result;
    }
    QList<QByteArray> reports() const
    {
        QList<QByteArray> result;
        // writes() takes the lock and returns a copy, so no lock is held here; the range-for keeps
        // that temporary list alive for the whole loop.
        for (const Write &w : writes())
            result << w.report;
        return result;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_writes.clear();
    }

    bool isDeviceConnected(bool &connected) override
    {
        // The call itself succeeds even with no device; the absence is told through the out
        // parameter only.
        connected = attached;
        return true;
    }
    bool init() override { return ready; }
    bool close() override { return true; }
    bool deviceIsReady() override { return ready; }
    bool setNonBlocking() override { return true; }
    bool getInputReport(unsigned char *) override { return true; }
    bool getInputReportTimeOut(unsigned char *, int, TallyvoxEventData *, bool *, int) override { return true; }
    bool sendOutputReport(unsigned char *report) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (failWrites > 0) {
                --failWrites;
                return false;
            }
            // Exactly 64 bytes are read, so the caller must pass a buffer at least that long.
            m_writes.push_back({ std::vector<unsigned char>(report, report + 64),
                                 m_clock ? m_clock->now() : std::chrono::microseconds(0) });
        }
        // Called after the inner block has released the mutex. The mutex is not recursive, so a
        // callback that used writes() or clear() under the lock would deadlock. A refused write
        // has returned before this point.
        if (onWrite)
            onWrite();
        return true;
    }
    bool setReportBufferPageSize(unsigned long depth) override
    {
        requestedDepth = depth;
        return true;
    }
    bool getReportBufferPageSize(unsigned long **) override { return false; }
    unsigned long maxReportBufferPageSize() const override { return 8192; }

    // The last depth asked for through setReportBufferPageSize(), kept for a test to look at; 0
    // until then.
    unsigned long requestedDepth = 0;

private:
    const FakeSleeper *m_clock;
    struct Recorded
    {
        std::vector<unsigned char> report;
        std::chrono::microseconds at;
    };
    mutable std::mutex m_mutex;
    std::vector<Recorded> m_writes;
};

// A 64-byte report from hex text ("00 01 10 21 42 03"), zero-filled.
inline QByteArray reportFromHex(const char *hex)
{
    QByteArray bytes = QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
    // The last argument also cuts longer input, so the result is 64 bytes whatever the length of
    // the text.
    return bytes.leftJustified(64, '\0', true);
}
