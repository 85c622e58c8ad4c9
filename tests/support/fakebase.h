#pragma once

#include "base/tallyvoxinterface.h"
#include "support/fakebaseevents.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QStringList>

#include <memory>

// A scripted base for controller tests: records every call it receives (in
// its own list and, when given, in a journal shared by several bases so the
// order across bases shows), answers from settable values, and lets the test
// script connection events and votes. FakeUsbBase and FakeWebBase fix the kind.
class FakeBase : public TallyvoxInterface
{
    Q_OBJECT
public:
    // Shared by several bases; each entry is "<id>:<operation>".
    using Journal = QStringList;

    FakeBase(BaseKind kind, Journal *journal = nullptr, QObject *parent = nullptr);
    ~FakeBase() override;

    FakeBaseEvents *events() const { return m_events.get(); }
    QStringList calls() const;
    int callCount(const QString &operation) const;
    void clearCalls();

    // Scripted connection: found, then open; lost.
    void plugIn();
    void unplug();
    // Adds a vote to the poll of the last startVotes, on the calling thread;
    // false when no poll is being voted on.
    bool vote(const QString &remoteId, const QString &answer);
    IVoteSessionMutators *currentPoll() const { return m_poll; }
    SessionsParameters *lastParameters() const { return m_parameters; }
    // What the last startVotes saw in the record.
    int seenQuestionNumber = -1;
    QString seenQuestionName;
    int seenStatus = -1;

    // Answers.
    std::string sessionIdAnswer = "session";
    bool firmwareAnswer = true;
    unsigned firmwareVersionAnswer = 0;
    // Network checks answer from this list in order; the last value repeats.
    QList<bool> networkAnswers{true};
    bool mobivoxSessionAnswer = true;
    QList<WebServerCourse> coursesAnswer;
    QStringList instructorNames; // appended to details with withInstructor
    QStringList univAnswer;
    QStringList instrDetailsAnswer;
    bool webRequestAnswer = true;
    QString lookupStudentId;
    // Seconds passed to the last soundFrequencies.
    unsigned lastScanSeconds = 0;
    QList<QByteArray> firmwareData;

    QObject *getBaseManagementEvents() override { return m_events.get(); }
    void reStart() override;
    std::string openSession(const QString &courseName) override;
    bool startVotes(IVoteSessionMutators *poll, const int &baseId,
                    SessionsParameters *parameters) override;
    bool stopVotes() override;
    bool startCaptureBaseCode(IVoteSessionMutators *session, const int &baseId,
                              SessionsParameters *parameters) override;
    bool stopCaptureBaseCode() override;
    void closeSession() override;
    void printToScreenDevice(const QString &text, const int &line) override;
    bool setInstructorId(std::string remoteId) override;
    bool setWelcomeMessage(std::string text) override;
    bool changeFrequencies(unsigned char frequency1, unsigned char frequency2,
                           std::string instructorId) override;
    bool setFixedFrequencies(unsigned char frequency1, unsigned char frequency2) override;
    bool setEnableFixedFrequencies(bool enable) override;
    void soundFrequencies(unsigned seconds, unsigned char frequency1,
                          unsigned char frequency2) override;
    bool stopDeviceReaderLoop() override;
    bool startDeviceReaderLoop() override;
    void readDeviceOnce(unsigned char *buffer, int length) override;
    bool setRFMicroFirmwareCRC(unsigned char crcHigh, unsigned char crcLow, bool waitAck) override;
    bool setRFMicroFirmwareDataRecord(unsigned char addressHigh, unsigned char addressLow,
                                      unsigned char *data, int length, bool waitAck) override;
    bool startRFMicroFirmwareDownload(bool waitAck) override;
    bool endRFMicroFirmwareDownload(bool waitAck) override;
    bool startUSBMicroFirmwareUpdate(unsigned char a, unsigned char b, unsigned char c,
                                     bool waitAck) override;
    bool setUSBMicroFirmwareUpdate(unsigned char *data, int length, bool waitAck) override;
    bool endUSBMicroFirmwareUpdate(unsigned char a, unsigned char b, unsigned char c,
                                   bool waitAck) override;
    void sendQueryBaseFirmwareVersionRequest() override;
    void sendQueryBaseFixedFrequencyRequest() override;
    void sendQueryBaseStatusRequest() override;
    void sendQueryBaseBootloaderModeWithOriginalInterfaceRequest() override;
    void login() override;
    void logout() override;
    bool getRegisteredForWebClickerId(const QString &webClickerId, const QString &studentId,
                                      const QString &lastName, const QString &firstName,
                                      const QString &middleName, MobivoxSettings *settings) override;
    bool getRegisteredForWebClickerId(const QString &webClickerId, QString &studentId,
                                      QString &lastName, QString &firstName, QString &middleName,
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

protected:
    void record(const QString &operation);

private:
    std::unique_ptr<FakeBaseEvents> m_events;
    Journal *m_journal;
    mutable QMutex m_callsMutex;
    QStringList m_calls;
    IVoteSessionMutators *m_poll = nullptr;
    SessionsParameters *m_parameters = nullptr;
    unsigned char m_packet = 0;
    int m_networkCalls = 0;
};
