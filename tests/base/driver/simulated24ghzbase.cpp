/*
 * Acts as a serial base on the master end of a pseudo-terminal. A thread started by the
 * constructor cuts the incoming stream into frames in run(); handle() records each body, updates
 * the state and replies through sendBody(). m_lock guards the state and the received bodies, while
 * m_writeLock keeps frames sent by the test and by the thread from mixing and protects the master
 * while it is closed. The thread is joined before the master goes.
 */
#include "simulated24ghzbase.h"

#include <chrono>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

Simulated24GhzBase::Simulated24GhzBase(speed_t initialSpeed)
{
    termios settings {};
    // Raw mode keeps the terminal from echoing or translating bytes; otherwise the end byte 0x0A
    // could be changed as a newline.
    cfmakeraw(&settings);
    cfsetispeed(&settings, initialSpeed);
    cfsetospeed(&settings, initialSpeed);
    settings.c_cflag |= CREAD | CLOCAL;
    char name[256] = { 0 };
    if (openpty(&m_master, &m_slave, name, &settings, nullptr) != 0) {
        // With both descriptors at -1 and no thread started, isValid() is false and the destructor
        // has nothing to close.
        m_master = m_slave = -1;
        return;
    }
    m_slavePath = name;
    // Started last, since the thread uses the master at once.
    m_thread = std::thread([this] { run(); });
}

Simulated24GhzBase::~Simulated24GhzBase()
{
    hangUp();
    // Held open until now so that the master keeps a partner when the driver closes its own
    // descriptor; on Linux, reading a master without an open slave fails.
    if (m_slave >= 0)
        ::close(m_slave);
}

void Simulated24GhzBase::hangUp()
{
    // Set before the join: the loop looks at it after each poll of at most 20 ms.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> guard(m_writeLock);
    if (m_master >= 0) {
        ::close(m_master);
        // Makes a second call, such as the destructor's after a test's own, do nothing, and ends
        // sendRaw() before it writes.
        m_master = -1;
    }
}

std::vector<Simulated24GhzBase::Body> Simulated24GhzBase::received()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_received;
}

void Simulated24GhzBase::clearReceived()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_received.clear();
}

bool Simulated24GhzBase::waitForReceived(size_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_received.size() >= count; });
}

void Simulated24GhzBase::sendRaw(const std::vector<unsigned char> &bytes)
{
    std::lock_guard<std::mutex> guard(m_writeLock);
    size_t written = 0;
    while (m_master >= 0 && written < bytes.size()) {
        // A write may take only part of the bytes, so the loop goes on from where it stopped.
        const ssize_t count = ::write(m_master, bytes.data() + written, bytes.size() - written);
        if (count <= 0)
            return;
        written += static_cast<size_t>(count);
    }
}

void Simulated24GhzBase::sendBody(const Body &body)
{
    std::vector<unsigned char> frame;
    frame.push_back(0x02);
    frame.insert(frame.end(), body.begin(), body.end());
    frame.push_back(0x0A);
    sendRaw(frame);
}

void Simulated24GhzBase::sendVote(char answer, const unsigned char *remoteId, unsigned char sequence)
{
    // 0x05 is the length: the answer, three ID bytes and the sequence number.
    sendBody({ 0x20, 0x05, static_cast<unsigned char>(answer), remoteId[0], remoteId[1], remoteId[2], sequence });
}

// Reads the master and splits the stream into frames: 02, command, L, L bytes, 0A.
void Simulated24GhzBase::run()
{
    // Kept across reads, because a frame may arrive in pieces and one read may hold several.
    std::vector<unsigned char> pending;
    while (!m_stop) {
        pollfd descriptor { m_master, POLLIN, 0 };
        if (poll(&descriptor, 1, 20) <= 0 || !(descriptor.revents & POLLIN))
            continue;
        unsigned char buffer[256];
        const ssize_t count = ::read(m_master, buffer, sizeof buffer);
        if (count <= 0)
            continue;
        pending.insert(pending.end(), buffer, buffer + count);
        for (;;) {
            while (!pending.empty() && pending.front() != 0x02)
                pending.erase(pending.begin());
            if (pending.size() < 3)
                break;
            // Start byte, command and length make 3, then the payload and the end byte. For 02 10
            // 01 05 0A that is 3 + 1 + 1 = 5, and the body becomes 10 01 05.
            const size_t total = 3 + static_cast<size_t>(pending[2]) + 1;
            if (pending.size() < total)
                break;
            const bool wellFormed = pending[total - 1] == 0x0A;
            const Body body(pending.begin() + 1, pending.begin() + static_cast<long>(total) - 1);
            // Without the end byte, only the 02 is dropped: it may have been a data byte, and a
            // real frame may begin within the bytes after it.
            pending.erase(pending.begin(), pending.begin() + static_cast<long>(wellFormed ? total : 1));
            if (wellFormed)
                handle(body);
        }
    }
}

void Simulated24GhzBase::handle(const Body &body)
{
    Body answer;
    bool acknowledge = false;
    bool listen = false;
    bool refused = false;
    const unsigned char command = body[0];
    {
        // Released before anything is sent, so a write that blocks does not keep the test from the
        // state. The notification comes before the reply, so waitForReceived() can return while
        // the reply is still to come.
        std::lock_guard<std::mutex> guard(m_lock);
        m_received.push_back(body);
        m_changed.notify_all();
        // A refused command is recorded but changes nothing, and a query's prepared answer gives
        // way to the BB reply.
        refused = refuse.count(command) != 0;
        switch (command) {
        case 0x10:
            if (!refused)
                state = body[2];
            acknowledge = true;
            break;
        case 0x11: answer = { 0x11, 0x01, state }; break;
        case 0x12:
            if (!refused)
                std::memcpy(room, &body[2], 2);
            acknowledge = true;
            break;
        case 0x13: answer = { 0x13, 0x02, static_cast<unsigned char>(room[0]), static_cast<unsigned char>(room[1]) }; break;
        case 0x14:
            if (!refused)
                std::memcpy(instructor, &body[2], 3);
            acknowledge = true;
            break;
        case 0x15: answer = { 0x15, 0x03, instructor[0], instructor[1], instructor[2] }; break;
        case 0x16: answer = { 0x16, 0x05, 0, 0, 0, firmware[0], firmware[1] }; break;
        case 0x17:
            if (!refused)
                std::memcpy(fixedRoom, &body[2], 2);
            acknowledge = true;
            break;
        case 0x18:
            answer = { 0x18, 0x02, static_cast<unsigned char>(fixedRoom[0]), static_cast<unsigned char>(fixedRoom[1]) };
            break;
        case 0x30:
            if (!refused)
                std::memcpy(welcome, &body[2], 8);
            acknowledge = true;
            break;
        case 0x31:
            answer = { 0x31, 0x08 };
            answer.insert(answer.end(), welcome, welcome + 8);
            break;
        case 0x50:
            acknowledge = true;
            listen = !refused;
            break;
        default: acknowledge = true; break;
        }
    }
    // Silence stops only the replies; the body is recorded and the state already changed.
    if (silent)
        return;
    if (refused)
        sendBody({ 0xBB, 0x01, command });
    else if (acknowledge)
        sendBody({ 0xAA, 0x01, command });
    else
        sendBody(answer);
    // The listen reports follow the acknowledgement: the optional 51 first, then 52.
    if (listen) {
        if (activityWhileListening)
            sendBody({ 0x51, 0x03, 0x01, 0x02, 0x03 });
        sendBody({ 0x52, 0x01, 0x00 });
    }
}
