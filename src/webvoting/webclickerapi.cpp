/*
 * Passes each request to the protocol adapter and turns a thrown service error into a fixed reply
 * string. Calls made in the account's name first fetch the encoded email and password from the
 * manager. In nearly all calls a failure is also reported to the connection keeper, which marks
 * the base as disconnected and tells the events sink. A separate thread runs the watchdog loop
 * with the same adapter and keeper; it has to be stopped and joined before either of them goes
 * away.
 */
#include "webvoting/webclickerapi.h"

#include "base/sleeperboost.h"
#include "webvoting/connectwebbase.h"
#include "webvoting/iprotocolwebclicker.h"
#include "webvoting/mobivoxmanager.h"
#include "webvoting/webbasemanagement.h"
#include "webvoting/webclickerexception.h"

#include <QCoreApplication>

namespace {

// Fixed replies in place of the service's text. Callers see them as ordinary return values, so
// changing a string here changes what they receive.
const char* const kNetworkError = "Network error";
const char* const kExceptionThrown = "Exception thrown";

} // namespace

// Members are initialised in the order the class declares them, not in the order written here. The
// own sleeper must come before m_sleeper, which may point to it, and the keeper and sleeper before
// the watchdog, which gets pointers to both. Destruction runs the other way and removes the
// watchdog first.
WebClickerAPI::WebClickerAPI(IBaseManagementEvents* events, MobivoxManager* manager,
                             IProtocolWebClicker* protocol, ISleeper* sleeper, bool startWatchdog)
    : m_protocol(protocol)
    , m_manager(manager)
    , m_ownSleeper(sleeper ? nullptr : new SleeperBoost)
    , m_sleeper(sleeper ? sleeper : m_ownSleeper.get())
    , m_management(new WebBaseManagement(events))
    , m_watchdog(new ConnectWebBase(protocol, m_sleeper, m_management.get()))
{
    // The parameter hides the method of the same name, hence the call through this.
    if (startWatchdog)
        this->startWatchdog();
    // The facade lives until the process ends; its thread must not be pinging
    // while the process tears its libraries down.
    if (QCoreApplication::instance())
        m_quitConnection = QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                                            [this] { stopWatchdog(); });
}

WebClickerAPI::~WebClickerAPI()
{
    // The quit handler holds a plain this pointer, so it is cut off before the object goes.
    QObject::disconnect(m_quitConnection);
    stopWatchdog();
}

void WebClickerAPI::startWatchdog()
{
    // Assigning to a std::thread that is still joinable would terminate the process, so a second
    // start does nothing. After a stop the watchdog's stopping flag prevents a restart.
    if (m_connectThread.joinable() || m_watchdog->isStopping())
        return;
    m_connectThread = std::thread([this] { launchConnect(); });
}

void WebClickerAPI::stopWatchdog()
{
    // The loop must be told to end before the join, which would otherwise wait for a loop that
    // goes on. A repeated call finds the thread no longer joinable and returns, so the quit
    // handler and the destructor may both come here.
    m_watchdog->stop();
    if (m_connectThread.joinable())
        m_connectThread.join();
}

void WebClickerAPI::launchConnect()
{
    m_watchdog->connectLoop();
}

bool WebClickerAPI::isConnected() const
{
    return m_management->isConnected();
}

bool WebClickerAPI::pingWS()
{
    return m_protocol->pingWS();
}

bool WebClickerAPI::pingDB()
{
    return m_protocol->pingDB();
}

std::string WebClickerAPI::getRegisteredForWebClickerId(const QString& webClickerId)
{
    try {
        return m_protocol->getRegisteredForWebClickerId(webClickerId.toUtf8().toStdString());
    } catch (const WebClickerException&) {
        // Clears the connected flag and sends the disconnected event before the caller sees the
        // reply.
        m_management->baseDisconnected();
        return kNetworkError;
    }
}

std::string WebClickerAPI::GetUnivMAC(const std::string& zip)
{
    try {
        return m_protocol->GetUnivMAC(zip);
    } catch (const WebClickerException&) {
        m_management->baseDisconnected();
        return kExceptionThrown;
    }
}

std::string WebClickerAPI::fetchCourseList()
{
    std::string email, password;
    if (m_manager)
        m_manager->getEncodedUserInfo(email, password);
    // With no complete account nothing is sent and the reply is empty, which callers can tell from
    // the network error text. This is no connection failure, so no disconnected event follows.
    if (email.empty() || password.empty())
        return std::string();
    try {
        return m_protocol->fetchCourseList(email, password);
    } catch (const WebClickerException&) {
        m_management->baseDisconnected();
        return kNetworkError;
    }
}

std::string WebClickerAPI::startSession(WebServerCourse course)
{
    std::string email, password;
    // Without a manager both strings stay empty and the request still goes out; only
    // fetchCourseList() holds it back.
    if (m_manager)
        m_manager->getEncodedUserInfo(email, password);
    try {
        return m_protocol->startSession(course, email, password);
    } catch (const WebClickerException&) {
        m_management->baseDisconnected();
        return kExceptionThrown;
    }
}

std::string WebClickerAPI::closeSession(WebServerCourse course)
{
    std::string email, password;
    if (m_manager)
        m_manager->getEncodedUserInfo(email, password);
    try {
        return m_protocol->closeSession(course, email, password);
    } catch (const WebClickerException&) {
        m_management->baseDisconnected();
        return kExceptionThrown;
    }
}

std::string WebClickerAPI::startPolling(IVoteSessionMutators* poll, const int& baseId,
                                        SessionsParameters* parameters)
{
    // Polling calls carry no account; the adapter gets just the caller's arguments.
    try {
        return m_protocol->startPolling(poll, baseId, parameters);
    } catch (const WebClickerException&) {
        m_management->baseDisconnected();
        return kExceptionThrown;
    }
}

std::string WebClickerAPI::stopPolling(SessionsParameters* parameters)
{
    try {
        return m_protocol->stopPolling(parameters);
    } catch (const WebClickerException&) {
        m_management->baseDisconnected();
        return kExceptionThrown;
    }
}

std::string WebClickerAPI::FetchVotes(const std::string& sessionId)
{
    std::string email, password;
    if (m_manager)
        m_manager->getEncodedUserInfo(email, password);
    try {
        return m_protocol->fetchVotes(sessionId, email, password);
    } catch (const WebClickerException&) {
        m_management->baseDisconnected();
        return kExceptionThrown;
    }
}

std::string WebClickerAPI::registerInstructorMAC(RegisterInstrParameters* registration)
{
    std::string email, password;
    // The account comes from the manager and not from the registration argument, so a new account
    // has to be stored before the course is registered.
    if (m_manager)
        m_manager->getEncodedUserInfo(email, password);
    try {
        return m_protocol->registerInstructorMAC(registration, email, password);
    } catch (const WebClickerException&) {
        m_management->baseDisconnected();
        return kExceptionThrown;
    }
}

std::string WebClickerAPI::deleteCourse(std::string& courseName, bool& success)
{
    std::string email, password;
    if (m_manager)
        m_manager->getEncodedUserInfo(email, password);
    try {
        return m_protocol->deleteCourse(courseName, email, password, success);
    } catch (const WebClickerException&) {
        // The adapter may throw before it has set the flag; without this line the caller would
        // read whatever the variable held before.
        success = false;
        m_management->baseDisconnected();
        return kExceptionThrown;
    }
}

std::string WebClickerAPI::renameCourse(std::string& oldName, std::string& newName, bool& success)
{
    std::string email, password;
    if (m_manager)
        m_manager->getEncodedUserInfo(email, password);
    try {
        return m_protocol->renameCourse(oldName, newName, email, password, success);
    } catch (const WebClickerException&) {
        // As in deleteCourse(), a thrown error must not leave an old value in the flag.
        success = false;
        m_management->baseDisconnected();
        return kExceptionThrown;
    }
}

std::string WebClickerAPI::sendCorrectAnswer(const std::string& answer, const std::string& sessionId,
                                             const int& questionNumber)
{
    try {
        return m_protocol->sendCorrectAnswer(answer, sessionId, questionNumber);
    } catch (const WebClickerException&) {
        // Unlike the other calls that catch this exception, a failure here yields only the reply:
        // the connected flag stays and no event is sent.
        return kExceptionThrown;
    }
}
