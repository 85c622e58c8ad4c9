#ifndef WEBCLICKERAPI_H
#define WEBCLICKERAPI_H

#include "webvoting/iwebclickerapi.h"

#include <QMetaObject>

#include <memory>
#include <thread>

class ConnectWebBase;
class IBaseManagementEvents;
class IProtocolWebClicker;
class ISleeper;
class MobivoxManager;
class WebBaseManagement;

// The facade of the web voting service. Adds the stored account (read afresh
// for every call) to the calls that need it, turns WebClickerException into a
// fixed reply and a disconnected event, and runs the connection watchdog of the
// web base on a thread of its own. No lock of its own: the adapter serialises
// the exchanges. Called on the main thread and on the web base's collector thread.
class WebClickerAPI : public IWebClickerAPI
{
public:
    // sleeper paces the watchdog; null means a SleeperBoost of its own.
    // Without startWatchdog the watchdog waits for startWatchdog(): its first
    // ping loads the TLS certificates, which would slow the start window.
    WebClickerAPI(IBaseManagementEvents* events, MobivoxManager* manager, IProtocolWebClicker* protocol,
                  ISleeper* sleeper = nullptr, bool startWatchdog = true);
    ~WebClickerAPI() override;

    WebClickerAPI(const WebClickerAPI&) = delete;
    WebClickerAPI& operator=(const WebClickerAPI&) = delete;

    bool pingWS() override;
    bool pingDB() override;
    std::string getRegisteredForWebClickerId(const QString& webClickerId) override;
    std::string GetUnivMAC(const std::string& zip) override;
    std::string fetchCourseList() override;
    std::string startSession(WebServerCourse course) override;
    std::string closeSession(WebServerCourse course) override;
    std::string startPolling(IVoteSessionMutators* poll, const int& baseId,
                             SessionsParameters* parameters) override;
    std::string stopPolling(SessionsParameters* parameters) override;
    std::string FetchVotes(const std::string& sessionId) override;
    std::string registerInstructorMAC(RegisterInstrParameters* registration) override;
    std::string deleteCourse(std::string& courseName, bool& success) override;
    std::string renameCourse(std::string& oldName, std::string& newName, bool& success) override;
    std::string sendCorrectAnswer(const std::string& answer, const std::string& sessionId,
                                  const int& questionNumber) override;

    // The watchdog's view of the service: true once it answered, until it is
    // reported gone.
    bool isConnected() const;

    // Starts the watchdog's thread unless it runs or was stopped. Main thread.
    void startWatchdog();

    // Ends the watchdog and waits for its thread; also done when the
    // application is about to quit. Main thread.
    void stopWatchdog();

private:
    void launchConnect();

    IProtocolWebClicker* m_protocol;
    MobivoxManager* m_manager;
    std::unique_ptr<ISleeper> m_ownSleeper;
    ISleeper* m_sleeper;
    std::unique_ptr<WebBaseManagement> m_management;
    std::unique_ptr<ConnectWebBase> m_watchdog;
    std::thread m_connectThread;
    QMetaObject::Connection m_quitConnection;
};

#endif // WEBCLICKERAPI_H
