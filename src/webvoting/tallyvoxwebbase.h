#ifndef TALLYVOXWEBBASE_H
#define TALLYVOXWEBBASE_H

#include "base/tallyvoxinterface.h"
#include "base/webservercourse.h"

#include <QMap>
#include <QPointer>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>

class BaseManagementEventsQt;
class ISleeper;
class IWebClickerAPI;
class MobivoxManager;
class TallyvoxVariables;
class WebBaseManagement;
class WebVotes;

// The web voting service as a base of kind 1: opens a web session for the
// current course, starts and stops each poll on the service, and runs a
// collector thread per poll that fetches the web votes every 100 ms into the
// poll. Also answers the course, account and registration queries of the web
// voting screens. Every operation runs on the main thread; the collectors run
// on threads of their own and hold the base's lock for their whole run.
class TallyvoxWebBase : public TallyvoxInterface
{
    Q_OBJECT
public:
    // splash: the start-up splash screen (a QSplashScreen), closed before a
    // message is shown; may be null. sleeper paces the collector; null means a
    // SleeperBoost of its own.
    TallyvoxWebBase(BaseManagementEventsQt* events, IWebClickerAPI* api, MobivoxManager* manager,
                    TallyvoxVariables* variables, QObject* splash = nullptr, QObject* parent = nullptr,
                    ISleeper* sleeper = nullptr);
    // Stops every collector and waits for it.
    ~TallyvoxWebBase() override;

    QObject* getBaseManagementEvents() override;

    void reStart() override;
    std::string openSession(const QString& courseName) override;
    bool startVotes(IVoteSessionMutators* poll, const int& baseId, SessionsParameters* parameters) override;
    // Tells the service and lets the collector make its last fetches and end,
    // whatever the poll's status.
    bool stopVotes() override;
    bool startCaptureBaseCode(IVoteSessionMutators* session, const int& baseId,
                              SessionsParameters* parameters) override;
    bool stopCaptureBaseCode() override;
    // Also ends the running collector after its current fetch.
    void closeSession() override;
    void printToScreenDevice(const QString& text, const int& line) override;
    bool setInstructorId(std::string remoteId) override;
    bool setWelcomeMessage(std::string text) override;
    bool changeFrequencies(unsigned char frequency1, unsigned char frequency2,
                           std::string instructorId) override;
    bool setFixedFrequencies(unsigned char frequency1, unsigned char frequency2) override;
    bool setEnableFixedFrequencies(bool enable) override;
    void soundFrequencies(unsigned seconds, unsigned char frequency1, unsigned char frequency2) override;
    bool stopDeviceReaderLoop() override;
    bool startDeviceReaderLoop() override;
    void readDeviceOnce(unsigned char* buffer, int length) override;
    bool setRFMicroFirmwareCRC(unsigned char crcHigh, unsigned char crcLow, bool waitAck) override;
    bool setRFMicroFirmwareDataRecord(unsigned char addressHigh, unsigned char addressLow,
                                      unsigned char* data, int length, bool waitAck) override;
    bool startRFMicroFirmwareDownload(bool waitAck) override;
    bool endRFMicroFirmwareDownload(bool waitAck) override;
    bool startUSBMicroFirmwareUpdate(unsigned char a, unsigned char b, unsigned char c, bool waitAck) override;
    bool setUSBMicroFirmwareUpdate(unsigned char* data, int length, bool waitAck) override;
    bool endUSBMicroFirmwareUpdate(unsigned char a, unsigned char b, unsigned char c, bool waitAck) override;
    void sendQueryBaseFirmwareVersionRequest() override;
    void sendQueryBaseFixedFrequencyRequest() override;
    void sendQueryBaseStatusRequest() override;
    void sendQueryBaseBootloaderModeWithOriginalInterfaceRequest() override;
    void login() override;
    void logout() override;

    // Course, account and registration queries; each blocks for one exchange.
    bool getRegisteredForWebClickerId(const QString& webClickerId, const QString& studentId,
                                      const QString& lastName, const QString& firstName,
                                      const QString& middleName, MobivoxSettings* settings) override;
    bool getRegisteredForWebClickerId(const QString& webClickerId, QString& studentId, QString& lastName,
                                      QString& firstName, QString& middleName,
                                      MobivoxSettings* settings) override;
    QList<WebServerCourse> askCourseList(const QString& courseName, QStringList& details,
                                         bool withInstructor) override;
    QList<WebServerCourse> askOneCourseInfo(const QString& courseName, QStringList& details,
                                            bool withInstructor) override;
    QStringList askInstrDetails() override;
    QStringList askUnivList(const QString& zip, MobivoxSettings* settings) override;
    bool RegisterInstructor(const QString& courseName) override;
    bool deleteWebCourse(const QString& courseName) override;
    // False when the service could not be reached or named a failure.
    bool renameWebCourse(const QString& oldName, const QString& newName) override;
    void sendCorrectAnswer(const QString& answer, IVoteSessionMutators* poll) override;

    unsigned getBaseFirmwareVersion() override;
    bool checkNetworkConnectionWithMobivoxServer(const QString& courseName, bool force) override;
    // True only when the service gave a session ID for the course; the session
    // is closed again before returning.
    bool checkMobivoxSession(const QString& courseName) override;

    // For tests and diagnostics.
    QString sessionId() const { return m_sessionId; }
    int questionNumber() const { return m_questionNumber; }
    WebServerCourse currentCourse() const { return m_course; }
    // Number of collector threads that have not finished yet. Any thread.
    int runningCollectors() const;

public slots:
    void fireBaseFrequencyFreeSignal();

private:
    struct CollectorControl
    {
        std::atomic<bool> ending{false}; // make the last fetches and end
        std::atomic<bool> abort{false};  // end after the current fetch
    };

    void collectVotes(std::string sessionId, IVoteSessionMutators* poll,
                      std::shared_ptr<CollectorControl> control);
    void analyseVotesResponse(const std::string& reply, const std::set<WebVotes*>& allowed);
    void clearPollVotes();
    // Empties the poll votes without waiting for a running collector; its
    // entries are deleted once no collector runs. GUI thread.
    void retirePollVotes();
    void takeSessionIdFrom(const std::string& reply);
    QList<WebServerCourse> readCourses(const QString& courseName, QStringList& details,
                                       bool withInstructor, bool onlyAskedCourse);
    void showNetworkError();

    BaseManagementEventsQt* m_events;
    IWebClickerAPI* m_api;
    MobivoxManager* m_manager;
    TallyvoxVariables* m_variables;
    QPointer<QObject> m_splash;
    std::unique_ptr<WebBaseManagement> m_management;
    WebServerCourse m_course;
    QString m_sessionId;
    int m_questionNumber = -1;
    std::unique_ptr<ISleeper> m_ownSleeper;
    ISleeper* m_sleeper;
    // Owns the WebVotes; guarded by m_pollVotesMutex, so startVotes can add an
    // entry while an earlier poll's collector is still reading the map.
    QMap<int, WebVotes*> m_pollVotes;
    QList<WebVotes*> m_retiredPollVotes;
    std::mutex m_pollVotesMutex;
    // Held by a collector for its whole run, so collectors never overlap; the
    // GUI thread never waits on it.
    std::mutex m_mutex;
    std::shared_ptr<CollectorControl> m_currentCollector;

    mutable std::mutex m_threadsMutex;
    std::condition_variable m_threadsDone;
    int m_runningCollectors = 0;
    std::atomic<bool> m_shuttingDown{false};
};

#endif // TALLYVOXWEBBASE_H
