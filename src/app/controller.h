#pragma once

#include "app/baseconnectionstate.h"
#include "base/webservercourse.h"
#include "base/ibasedisplaysender.h"
#include "webvoting/iwebvotingrequests.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class IActionTrigger;
class IVoteSessionMutators;
class IVoteSessionStack;
class MobivoxManager;
class MobivoxSettings;
class TallyvoxInterface;
class TallyvoxSettings;
struct SessionsParameters;

// The hub between the application and its bases (USB base, web base,
// simulated base). It keeps every registered base by id and by kind, sends
// every session, poll, frequency, display, firmware and web-course command to
// the bases in ascending id order, and merges their connection events into
// oneBaseFound/oneBaseConnected/oneBaseDisconnected: the USB base drives them
// while web voting is off for the course, the web base while it is on.
//
// Main thread only, except the firmware writing operations (reader loop
// pause and resume, readDeviceOnce, the firmware commands and the status
// query), which the firmware writer calls from its own thread while it
// writes; they only reach the bases, whose list is fixed after start-up.
// Base events emitted on base threads arrive queued. A base must not call
// back into a fan-out while one is running.
class Controller : public QObject, public IBaseDisplaySender, public IWebVotingRequests
{
    Q_OBJECT
    Q_PROPERTY(bool session READ isSession WRITE setSession)
    Q_PROPERTY(bool polling READ isPolling WRITE setPolling)
public:
    // Delay before a stopped poll is marked stopped: 1000 ms, 3000 ms after a
    // roll call.
    static constexpr int PollFinishDelayMs = 1000;
    static constexpr int RollCallFinishDelayMs = 3000;
    static constexpr unsigned NetworkTries = 3;

    // Runs call once, milliseconds from now, on the main thread.
    using DelayedCall = std::function<void(int milliseconds, std::function<void()> call)>;

    // Takes ownership of parameters. actions is used to trigger the start/stop
    // action when the base in charge is lost during a poll; it may be null.
    Controller(TallyvoxSettings *settings, IVoteSessionStack *stack,
               SessionsParameters *parameters, MobivoxManager *manager,
               IActionTrigger *actions, QObject *parent = nullptr);
    ~Controller() override;

    // Tests replace the timer that finishes a stop; empty restores QTimer.
    void setDelayedCall(DelayedCall delayedCall);

    // ---- Registration --------------------------------------------------
    // Gives the base the next id (0, 1, 2, ...; never reused) and keeps it;
    // connects the events of USB and web bases.
    void addBaseInterface(TallyvoxInterface *base);
    void addRemoteBase(TallyvoxInterface *base);
    void addWebBase(TallyvoxInterface *base);
    void addMockBase(TallyvoxInterface *base);

    QMap<int, TallyvoxInterface *> getBases() const { return bases; }
    BaseConnectionState getRemoteBaseState() const { return remoteBaseState; }
    BaseConnectionState getWebBaseState() const { return webBaseState; }
    bool getWebCourseEnabled() const { return webCourseEnabled; }
    SessionsParameters *getSessionsParameters() const { return parameters; }

    bool isSession() const { return session; }
    void setSession(bool on) { session = on; }
    bool isPolling() const { return polling; }
    void setPolling(bool on) { polling = on; }

    // ---- Connection state and session-start checks --------------------
    void reInitiate();
    // Stores whether web voting is on for the course and re-emits the merged
    // state of the kind now in charge.
    void setWebCourseEnabled(const bool &on);
    void clearWebBasePingFailed();
    bool getWebBasePingFailed() const { return pingFailed; }
    // Triggers the start/stop action when a poll is running.
    void forceStopPolling();
    // Of the first USB base; 0 without one.
    unsigned getBaseFirmwareVersion();
    // First web base, up to three tries; true without a web base.
    bool checkNetworkConnectionWithMobivoxServer(bool force) override;
    // First web base; true without one.
    bool checkMobivoxSession();

    // ---- Class session, polls, roll call, capture ----------------------
    void openSession();
    void startVoteSession();
    void closeSession();
    void closeBaseActivities();
    void startRollCall();
    void stopRollCall();
    void startCaptureBaseCode();
    void stopCaptureBaseCode();

    // ---- Display and radio --------------------------------------------
    void sendInfoToBases(const QString &text, const int &line) override;
    void scanFrequencies(char frequency1, char frequency2);
    void changeFrequencies(char frequency1, char frequency2, std::string instructorId);
    void setFixedFrequencies(char frequency1, char frequency2);
    void setEnableFixedFreq(bool enable);

    // ---- Firmware writing and queries ----------------------------------
    // Reader-loop operations answer true whatever the bases answer.
    bool stopDeviceReaderLoop();
    bool startDeviceReaderLoop();
    void readDeviceOnce(unsigned char *buffer, int length);
    // Firmware commands go to every base; the answer is true only when there
    // is a USB base and every USB base succeeded.
    bool setRFMicroFirmwareCRC(unsigned char crcHigh, unsigned char crcLow, bool waitAck);
    bool setRFMicroFirmwareDataRecord(unsigned char addressHigh, unsigned char addressLow,
                                      unsigned char *data, int length, bool waitAck);
    bool startRFMicroFirmwareDownload(bool waitAck);
    bool endRFMicroFirmwareDownload(bool waitAck);
    bool startUSBMicroFirmwareUpdate(unsigned char a, unsigned char b, unsigned char c,
                                     bool waitAck);
    bool setUSBMicroFirmwareUpdate(unsigned char *data, int length, bool waitAck);
    bool endUSBMicroFirmwareUpdate(unsigned char a, unsigned char b, unsigned char c,
                                   bool waitAck);
    void sendQueryBaseFirmwareVerisonRequest();
    void sendQueryBaseFixedFrequencyRequest();
    void sendQueryBaseStatusRequest();
    void sendQueryBaseBootloaderModeWithOriginalInterfaceRequest();

    // Per-base question counter (no caller in the application).
    int getNewBaseQuestionNumber(const int &baseId);
    int getLastBaseQuestionNumber(const int &baseId) const;
    void setLastBaseQuestionNumber(const int &number, const int &baseId);

    // Does nothing; no base's sendCorrectAnswer is reached through it.
    void sendCorrectAnswer(const QString &answer, unsigned int &voteSessionId);

    // ---- Web voting requests (web bases only, in id order) -------------
    bool getRegisteredForWebClickerId(const QString &webClickerId, const QString &studentId,
                                      const QString &lastName, const QString &firstName,
                                      const QString &middleName, MobivoxSettings *settings) override;
    bool getRegisteredForWebClickerId(const QString &webClickerId, QString &studentId,
                                      QString &lastName, QString &firstName, QString &middleName,
                                      MobivoxSettings *settings) override;
    // Appends every web base's courses to courses (kept, not cleared); true
    // when one of them is named exactly like the current course.
    bool askListCourses(QList<WebServerCourse> &courses, QStringList &details,
                        bool withInstructor) override;
    bool askOneCourseInfo(QList<WebServerCourse> &courses, QStringList &details,
                          bool withInstructor) override;
    QStringList getUnivList(const QString &zip, MobivoxSettings *settings) override;
    QStringList askInstrDetails();
    bool registerCourse(const QString &registration) override;
    bool deleteWebCourse(const QString &courseName) override;
    bool renameWebCourse(const QString &oldName, const QString &newName) override;

public slots:
    void openConnections();
    void stopVoteSession();
    void updateConfigBases();

    void remoteBaseFound();
    void remoteBaseConnected();
    void remoteBaseDisconnected();
    void remoteBaseFirmwareVersionReceived(int versionHigh, int versionLow);
    void remoteBaseCurrentFrequencyReceived(int frequency1, int frequency2);
    void remoteBaseFixedFrequencyReceived(int fixedFrequency);
    void remoteBaseFrequenciesFree();
    void remoteBaseFrequenciesOccupied();
    void remoteBaseCurrentStatusReceived(int byte2, int byte3, int byte4, int byte5, int byte6,
                                         int byte7);
    void remoteBaseSendBasebandPacketAckReceived();
    void remoteBaseRFMicroFirmwareDataRecordAckReceived();
    void remoteBaseFirmwareNotSupported();

    void webBaseFound();
    void webBaseConnected();
    void webBaseDisconnected();
    void webBasePingFailed();
    void webBaseFrequenciesFree();
    void webBaseConnectionErrorSessionCancelled();
    void passBaseFirmwareAndNetworkChecking();

signals:
    void oneBaseFound();
    void oneBaseConnected();
    void oneBaseDisconnected();
    void oneBaseFrequenciesFree();
    void oneBaseFrequenciesOccupied();
    void oneBaseFirmwareNotSupported();

    void webBaseFoundSignal();
    void webBaseConnectedSignal();
    void webBaseDisconnectedSignal();
    void webBaseFrequenciesFreeSignal();

    void remoteBaseFoundSignal();
    void remoteBaseConnectedSignal();
    void remoteBaseDisconnectedSignal();
    void remoteBaseFirmwareVersionReceivedSignal(int versionHigh, int versionLow);
    void remoteBaseCurrentFrequencyReceivedSignal(int frequency1, int frequency2);
    void remoteBaseCurrentStatusReceivedSignal(int byte2, int byte3, int byte4, int byte5,
                                               int byte6, int byte7);
    void remoteBaseFixedFrequencyReceivedSignal(int fixedFrequency);
    void remoteBaseFrequenciesFreeSignal();
    void remoteBaseFrequenciesOccupiedSignal();
    void remoteBaseFirmwareNotSupportedSignal();
    void remoteBaseSendBasebandPacketAckReceivedSignal();
    void remoteBaseRFMicroFirmwareDataRecordAckReceivedSignal();

    void mobivoxServerConnectionErrorSessionCancelled();
    void checkBaseFirmwareAndNetworkPassed();

private:
    // Stops the bases and the current poll (status 3) without checks.
    void stopCurrentPollIfRunning();
    // Triggers the start/stop action when the current poll is running, so
    // the state machine stops and stores it the normal way.
    void stopRunningPollBeforeBaseLoss(const char *caller);
    // Every poll, roll call and capture started here gets a serial, so a
    // delayed finish can tell its own session from a later one that happens
    // to live at the same address.
    quint64 registerSession(IVoteSessionMutators *session);
    bool isSameSession(IVoteSessionMutators *session, quint64 serial) const;
    // Marks the session stopped once the delay has passed, if it still exists
    // and is still stopping (status 3); a roll call from any status but 4.
    void scheduleFinish(IVoteSessionMutators *session, unsigned int sessionId, quint64 serial,
                        bool rollCall, int delayMs);
    void finishStoppedSession(IVoteSessionMutators *session, unsigned int sessionId,
                              quint64 serial, bool rollCall);
    // Whether the session is still owned by the stack: a poll by its id, or
    // the current roll-call/capture session (id 0). Compares addresses only.
    bool sessionStillExists(IVoteSessionMutators *session, unsigned int sessionId) const;
    bool allUsbBasesSucceeded(const std::function<bool(TallyvoxInterface *)> &command,
                              const char *name);
    // Fan-outs walk copies in ascending id, so a registration during a call
    // cannot disturb the walk.
    QList<TallyvoxInterface *> baseList() const { return bases.values(); }
    QList<TallyvoxInterface *> usbBaseList() const { return remoteBases.values(); }
    QList<TallyvoxInterface *> webBaseList() const { return webBases.values(); }

    QMap<int, TallyvoxInterface *> bases;
    QMap<int, TallyvoxInterface *> remoteBases;
    QMap<int, TallyvoxInterface *> webBases;
    QMap<int, TallyvoxInterface *> mockBases;

    TallyvoxSettings *settings;
    IVoteSessionStack *stack;
    SessionsParameters *parameters; // owned
    MobivoxManager *manager;
    IActionTrigger *actions;

    bool session = false;
    bool polling = false;
    unsigned savedTimerTime = 0;
    BaseConnectionState remoteBaseState = BaseDisconnected;
    BaseConnectionState webBaseState = BaseDisconnected;
    bool webCourseEnabled = false;
    int lastBaseId = -1;
    QMap<int, int> baseQuestionNumbers;
    unsigned scanSeconds = 0;
    bool pingFailed = false;
    unsigned networkTries = NetworkTries;

    // A web "free" held back during a scan while a USB base is connected:
    // only the USB base's own result counts then, unless it is lost first.
    bool webFreeHeldBack = false;
    // The roll-call and capture sessions this controller started.
    IVoteSessionMutators *rollCallSession = nullptr;
    quint64 rollCallSerial = 0;
    IVoteSessionMutators *captureSession = nullptr;
    quint64 captureSerial = 0;
    QHash<const IVoteSessionMutators *, quint64> sessionSerials;
    quint64 lastSessionSerial = 0;

    DelayedCall delayedCall;
};
