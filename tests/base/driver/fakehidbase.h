#pragma once

#include "base/driver/tallyvox2.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// A HID base behind the driver's device access: it records every output
// report, answers commands as the base does, and takes input reports from the
// test. Installed for its lifetime; hidapi comes back when it goes.
class FakeHidBase
{
public:
    using Report = std::array<unsigned char, TALLYVOX2_REPORT_SIZE>;

    FakeHidBase();
    ~FakeHidBase();

    // Messages written so far (the output report without its report ID).
    std::vector<Report> messages();
    void clearMessages();
    bool waitForMessages(size_t count, int timeoutMs = 5000);
    // Queues an input report for the reader.
    void push(const std::vector<unsigned char> &bytes);
    // As the kernel does, keeps at most limit unread reports: waits for room,
    // false when none came within the time-out.
    bool pushWhenRoom(const std::vector<unsigned char> &bytes, size_t limit, int timeoutMs);
    // The next read fails (the device is gone).
    void unplug();

    // Behaviour, set before use.
    bool openFails = false;
    bool writeFails = false;
    bool answers = true;                     // reply to commands at all
    std::map<unsigned char, unsigned char> ackFor; // command -> byte 2 of its reply
    bool openedWithoutPath = false;
    std::string openedPath;

    // What the base holds (guarded by lock()).
    char workingPair[2] = { 'A', 'A' };
    unsigned char fixedByte = 0;
    unsigned char busy = 0;
    unsigned char firmware[4] = { 1, 2, 3, 4 };
    std::mutex &lock() { return m_lock; }

    static Report message(const std::vector<unsigned char> &bytes);

private:
    static void *open(void *context, const char *path);
    static int setNonblocking(void *context, void *device);
    static int read(void *context, void *device, unsigned char *buffer, size_t length, int milliseconds);
    static int write(void *context, void *device, const unsigned char *buffer, size_t length);
    static void close(void *context, void *device);
    void answer(const Report &message);

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Report> m_inbox;
    std::vector<Report> m_messages;
    bool m_unplugged = false;
};
