#pragma once

#include "base/tallyvoxinterface.h"

#include <memory>

class BaseManagement;
class BaseManagementEventsQt;
class IBaseManagementEvents;
class ITallyvoxAPI;
class QSplashScreen;

// The USB base station as the controller's vote source (kind 0): forwards
// what a radio base understands to the base-station API and answers the web
// voting requests with fixed empty results. Main thread only, except the
// firmware writing operations (see TallyvoxAPI).
class TallyvoxHID : public TallyvoxInterface
{
    Q_OBJECT
public:
    // api, eventsAdapter and events are not owned (eventsAdapter and events
    // are the same USB events object); the splash screen is kept, not used.
    TallyvoxHID(ITallyvoxAPI *api, BaseManagementEventsQt *eventsAdapter, IBaseManagementEvents *events,
                QSplashScreen *splash, TallyvoxInterface *parent = nullptr);
    ~TallyvoxHID() override;

    QObject *getBaseManagementEvents() override;
    void reStart() override;
    // "0", "1", "2", ... one per call; nothing is sent to the base.
    std::string openSession(const QString &courseName) override;
    bool startVotes(IVoteSessionMutators *poll, const int &baseId, SessionsParameters *parameters) override;
    bool stopVotes() override;
    bool startCaptureBaseCode(IVoteSessionMutators *session, const int &baseId,
                              SessionsParameters *parameters) override;
    bool stopCaptureBaseCode() override;
    void closeSession() override;
    // The text goes to the base as UTF-8.
    void printToScreenDevice(const QString &text, const int &line) override;
    bool setInstructorId(std::string remoteId) override;
    bool setWelcomeMessage(std::string text) override;
    bool changeFrequencies(unsigned char frequency1, unsigned char frequency2, std::string instructorId) override;
    bool setFixedFrequencies(unsigned char frequency1, unsigned char frequency2) override;
    bool setEnableFixedFrequencies(bool enable) override;
    void soundFrequencies(unsigned seconds, unsigned char frequency1, unsigned char frequency2) override;
    bool stopDeviceReaderLoop() override;
    bool startDeviceReaderLoop() override;
    void readDeviceOnce(unsigned char *buffer, int length) override;

    // The API's results.
    bool setRFMicroFirmwareCRC(unsigned char crcHigh, unsigned char crcLow, bool waitAck) override;
    bool setRFMicroFirmwareDataRecord(unsigned char addressHigh, unsigned char addressLow, unsigned char *data,
                                      int length, bool waitAck) override;
    bool startRFMicroFirmwareDownload(bool waitAck) override;
    bool endRFMicroFirmwareDownload(bool waitAck) override;
    bool startUSBMicroFirmwareUpdate(unsigned char a, unsigned char b, unsigned char c, bool waitAck) override;
    bool setUSBMicroFirmwareUpdate(unsigned char *data, int length, bool waitAck) override;
    bool endUSBMicroFirmwareUpdate(unsigned char a, unsigned char b, unsigned char c, bool waitAck) override;

    void sendQueryBaseFirmwareVersionRequest() override;
    void sendQueryBaseFixedFrequencyRequest() override;
    void sendQueryBaseStatusRequest() override;
    void sendQueryBaseBootloaderModeWithOriginalInterfaceRequest() override;

    // Starts the base threads.
    void login() override;
    // Stops the radio and shows "Tallyvox System" / "    USB Base    ".
    void logout() override;

    // Web voting requests: no network, fixed answers.
    bool getRegisteredForWebClickerId(const QString &webClickerId, const QString &studentId,
                                      const QString &lastName, const QString &firstName,
                                      const QString &middleName, MobivoxSettings *settings) override;
    bool getRegisteredForWebClickerId(const QString &webClickerId, QString &studentId, QString &lastName,
                                      QString &firstName, QString &middleName,
                                      MobivoxSettings *settings) override;
    QList<WebServerCourse> askCourseList(const QString &courseName, QStringList &details,
                                         bool withInstructor) override;
    QList<WebServerCourse> askOneCourseInfo(const QString &courseName, QStringList &details,
                                            bool withInstructor) override;
    QStringList askInstrDetails() override;
    QStringList askUnivList(const QString &zip, MobivoxSettings *settings) override;
    bool RegisterInstructor(const QString &registration) override;
    bool deleteWebCourse(const QString &courseName) override;
    bool renameWebCourse(const QString &oldName, const QString &newName) override;
    void sendCorrectAnswer(const QString &answer, IVoteSessionMutators *poll) override;

    unsigned getBaseFirmwareVersion() override;
    bool checkNetworkConnectionWithMobivoxServer(const QString &courseName, bool force) override;
    bool checkMobivoxSession(const QString &courseName) override;

    QSplashScreen *splashScreen() const { return m_splash; }
    IBaseManagementEvents *eventsSink() const { return m_events; }

public slots:
    // Makes the events adapter announce the frequencies free.
    void fireBaseFrequencyFreeSignal();

private:
    BaseManagementEventsQt *m_eventsAdapter;
    IBaseManagementEvents *m_events;
    ITallyvoxAPI *m_api;
    QSplashScreen *m_splash;
    std::unique_ptr<BaseManagement> m_management;
    unsigned int m_sessionCounter = 0;
};
