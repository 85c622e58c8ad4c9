/*
 * Plays a HID device in memory behind the driver's device functions. The constructor installs
 * static functions with this object as their context. Each accepted write is recorded and handed
 * to answer(), which may queue a reply; read() takes replies and the test's own reports from the
 * front of the same queue. One mutex guards the queues, and one condition variable serves the
 * waits of both the test and the reader, which is why changes notify all.
 */
#include "fakehidbase.h"

#include <chrono>
#include <cstring>

FakeHidBase::FakeHidBase()
{
    const Tallyvox2HidDeviceOps ops = { open, setNonblocking, read, write, close, this };
    tallyvox2_hid_set_device_ops(&ops);
}

FakeHidBase::~FakeHidBase()
{
    tallyvox2_hid_set_device_ops(nullptr);
}

FakeHidBase::Report FakeHidBase::message(const std::vector<unsigned char> &bytes)
{
    Report report {};
    // Longer input is cut to the report size; shorter input keeps zeros at its end.
    std::memcpy(report.data(), bytes.data(), std::min(bytes.size(), report.size()));
    return report;
}

std::vector<FakeHidBase::Report> FakeHidBase::messages()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_messages;
}

void FakeHidBase::clearMessages()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_messages.clear();
}

bool FakeHidBase::waitForMessages(size_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_messages.size() >= count; });
}

void FakeHidBase::push(const std::vector<unsigned char> &bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_inbox.push_back(message(bytes));
    m_changed.notify_all();
}

bool FakeHidBase::pushWhenRoom(const std::vector<unsigned char> &bytes, size_t limit, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // On success the wait returns with the lock held, so no other report can take the free place
    // before the push.
    if (!m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_inbox.size() < limit; }))
        return false;
    m_inbox.push_back(message(bytes));
    m_changed.notify_all();
    return true;
}

void FakeHidBase::unplug()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_unplugged = true;
    m_changed.notify_all();
}

void *FakeHidBase::open(void *context, const char *path)
{
    auto *base = static_cast<FakeHidBase *>(context);
    std::lock_guard<std::mutex> guard(base->m_lock);
    if (base->openFails)
        return nullptr;
    base->openedWithoutPath = path == nullptr;
    base->openedPath = path ? path : "";
    base->m_unplugged = false;
    // Opening starts afresh: reports pushed earlier are dropped, so a test has to push after the
    // driver has opened the device.
    base->m_inbox.clear();
    // The object doubles as the device handle; the other functions ignore that handle and work
    // from the context.
    return base;
}

int FakeHidBase::setNonblocking(void *, void *)
{
    return 0;
}

int FakeHidBase::read(void *context, void *, unsigned char *buffer, size_t length, int milliseconds)
{
    auto *base = static_cast<FakeHidBase *>(context);
    std::unique_lock<std::mutex> lock(base->m_lock);
    base->m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                             [&] { return !base->m_inbox.empty() || base->m_unplugged; });
    // Tested before the queue, so reports still unread at unplugging are not delivered.
    if (base->m_unplugged)
        return -1;
    // Zero means that the time ran out without a report, as with hidapi's timed read.
    if (base->m_inbox.empty())
        return 0;
    const size_t count = std::min(length, base->m_inbox.front().size());
    std::memcpy(buffer, base->m_inbox.front().data(), count);
    // The whole report goes, even if a short buffer took only part of it.
    base->m_inbox.pop_front();
    // Wakes a pushWhenRoom() that waits for a free place.
    base->m_changed.notify_all();
    return static_cast<int>(count);
}

int FakeHidBase::write(void *context, void *, const unsigned char *buffer, size_t length)
{
    auto *base = static_cast<FakeHidBase *>(context);
    std::lock_guard<std::mutex> guard(base->m_lock);
    // As in hidapi, a leading byte holds the report ID, 0 here, so the length is one more than the
    // report size.
    if (base->writeFails || length != TALLYVOX2_REPORT_SIZE + 1 || buffer[0] != 0)
        return -1;
    Report message {};
    std::memcpy(message.data(), buffer + 1, message.size());
    base->m_messages.push_back(message);
    base->answer(message);
    base->m_changed.notify_all();
    return static_cast<int>(length);
}

void FakeHidBase::close(void *, void *)
{
}

// Called with the lock held.
void FakeHidBase::answer(const Report &message)
{
    const unsigned char command = message[1];
    if (message[0] == 0x01 && command == 0x10) {
        // The first character travels reduced by 0x20: 0x21 is stored as 'A' (0x41), and the reply
        // to 0x15 subtracts it again.
        workingPair[0] = static_cast<char>(message[2] + 0x20);
        workingPair[1] = static_cast<char>(message[3]);
    } else if (message[0] == 0x01 && command == 0x21) {
        fixedByte = message[2];
    }
    // Tested after the state is updated, so a base told not to answer still takes over the new
    // values.
    if (!answers || message[0] != 0x01 || command == 0x13 || command == 0x14)
        return;
    Report reply {};
    reply[0] = 0x01;
    reply[1] = command;
    const auto ack = ackFor.find(command);
    reply[2] = ack != ackFor.end() ? ack->second : 0xAA;
    // Bytes 2 to 5 carry the firmware here, overwriting the acknowledgement; an ackFor entry for
    // 0x15 has no effect, nor has one for 0x22.
    if (command == 0x15) {
        std::memcpy(reply.data() + 2, firmware, 4);
        reply[6] = static_cast<unsigned char>(workingPair[0] - 0x20);
        reply[7] = static_cast<unsigned char>(workingPair[1]);
        reply[9] = busy;
    } else if (command == 0x22) {
        reply[2] = fixedByte;
    }
    m_inbox.push_back(reply);
}
