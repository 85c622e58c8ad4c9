#ifndef PROTOCOLWEBCLICKERMOBIVOXTEST_H
#define PROTOCOLWEBCLICKERMOBIVOXTEST_H

#include "webvoting/iprotocolwebclicker.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>

// The SOAP 1.2 client of the web voting service over HTTPS with HTTP Basic
// authentication (replies in SOAP 1.1 envelopes are read too). The server's
// certificate is verified against the system's certificate store, with a host
// name check. Calls of the thread that made the adapter (the GUI thread) and
// calls of other threads (the vote collector, the connection watchdog) each
// have a context and a lock of their own: within each, one exchange at a time,
// and a GUI call never waits behind a background one, so it blocks at most
// for its own time-outs.
class ProtocolWebClickerMobivoxTest : public IProtocolWebClicker
{
public:
    struct Options
    {
        // Empty: the service's fixed endpoint.
        std::string endpoint;
        // A PEM file of extra trusted CA certificates, added to the system's store.
        std::string extraCaFile;
        // Each of the connect, send and receive steps, and the whole transfer.
        int timeoutSeconds = 2;
        // The largest reply taken (counted as it is read, inflated if the
        // service compressed it), as for the program's other replies.
        unsigned long long maxReplyBytes = 64ull * 1024 * 1024;
    };

    ProtocolWebClickerMobivoxTest();
    explicit ProtocolWebClickerMobivoxTest(const Options& options);
    ~ProtocolWebClickerMobivoxTest() override;

    ProtocolWebClickerMobivoxTest(const ProtocolWebClickerMobivoxTest&) = delete;
    ProtocolWebClickerMobivoxTest& operator=(const ProtocolWebClickerMobivoxTest&) = delete;

    bool pingWS() override;
    bool pingDB() override;
    std::string getRegisteredForWebClickerId(const std::string& webClickerId) override;
    std::string GetUnivMAC(const std::string& zip) override;
    std::string fetchCourseList(std::string& email, std::string& password) override;
    std::string startSession(const WebServerCourse& course, std::string& email,
                             std::string& password) override;
    std::string closeSession(const WebServerCourse& course, std::string& email,
                             std::string& password) override;
    std::string startPolling(IVoteSessionMutators* poll, const int& baseId,
                             SessionsParameters* parameters) override;
    std::string stopPolling(SessionsParameters* parameters) override;
    std::string fetchVotes(const std::string& sessionId, std::string& email,
                           std::string& password) override;
    std::string registerInstructorMAC(RegisterInstrParameters* registration, std::string& email,
                                      std::string& password) override;
    std::string deleteCourse(std::string& courseName, std::string& email, std::string& password,
                             bool& success) override;
    std::string renameCourse(std::string& oldName, std::string& newName, std::string& email,
                             std::string& password, bool& success) override;
    std::string sendCorrectAnswer(const std::string& answer, const std::string& sessionId,
                                  const int& questionNumber) override;

    // The text of the calling thread's last failed exchange (the runtime's
    // fault report), for logs and tests; it never holds credentials.
    std::string lastFault() const;

private:
    struct Impl;
    static void setUp(Impl& channel, const Options& options);
    // The context of the calling thread, made at its first call.
    Impl* channel() const;

    const Options options_;
    mutable std::unique_ptr<Impl> foreground_;
    mutable std::unique_ptr<Impl> background_;
    mutable std::once_flag foregroundMade_;
    mutable std::once_flag backgroundMade_;
    const std::thread::id ownerThread_;
};

#endif // PROTOCOLWEBCLICKERMOBIVOXTEST_H
