#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <termios.h>

// A 2.4 GHz base on the master side of a pseudo-terminal: the driver opens
// the slave side as the base's serial port. The simulator parses the framed
// commands, keeps the base's state, answers as the base does, and sends votes
// and listen reports when told to.
class Simulated24GhzBase
{
public:
    using Body = std::vector<unsigned char>;

    // The slave starts with these line settings (raw 9600 baud by default).
    explicit Simulated24GhzBase(speed_t initialSpeed = B9600);
    ~Simulated24GhzBase();

    bool isValid() const { return m_master >= 0; }
    std::string slavePath() const { return m_slavePath; }
    std::wstring slaveWidePath() const { return std::wstring(m_slavePath.begin(), m_slavePath.end()); }
    // A descriptor of the slave held by the test, for reading line settings.
    int slaveFd() const { return m_slave; }

    // Bodies received so far, in order.
    std::vector<Body> received();
    void clearReceived();
    bool waitForReceived(size_t count, int timeoutMs = 5000);

    // Sends a body as one frame, or raw bytes as they are.
    void sendBody(const Body &body);
    void sendRaw(const std::vector<unsigned char> &bytes);
    void sendVote(char answer, const unsigned char *remoteId, unsigned char sequence);
    // Closes the master: the driver's port reports end of file or an error.
    void hangUp();

    // Behaviour; refuse is guarded by lock().
    std::set<unsigned char> refuse;   // commands answered BB 01 <command>
    std::atomic<bool> silent { false }; // answer nothing
    std::atomic<bool> activityWhileListening { false };

    // The base's state, guarded by lock().
    std::mutex &lock() { return m_lock; }
    unsigned char state = 0;
    char room[2] = { 'A', 'A' };
    char fixedRoom[2] = { 'E', 'E' };
    unsigned char instructor[3] = { 0xFF, 0xFF, 0xFF };
    char welcome[8] = { 'W', 'E', 'L', 'C', 'O', 'M', 'E', ' ' };
    unsigned char firmware[2] = { 3, 7 };

private:
    void run();
    void handle(const Body &body);

    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
    std::mutex m_lock;
    std::mutex m_writeLock;
    std::condition_variable m_changed;
    std::vector<Body> m_received;
};
