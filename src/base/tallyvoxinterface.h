#pragma once

#include "base/basekind.h"
#include "base/webservercourse.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <string>

class IVoteSessionMutators;
class MobivoxSettings;
struct SessionsParameters;

// A source of votes: the USB base station, the web voting service or the
// simulated base. Every operation is called by the Controller on the main
// thread; operations that make no sense for a kind are no-ops there.
class TallyvoxInterface : public QObject
{
    Q_OBJECT
public:
    explicit TallyvoxInterface(BaseKind kind, QObject *parent = nullptr);
    ~TallyvoxInterface() override;

    // The object that emits the base's connection and report signals
    // (baseOpeningSignal(), baseIsOpenSignal(), ...); null when the base has none.
    virtual QObject *getBaseManagementEvents() = 0;
    virtual BaseKind getBaseKind() const;
    BaseKind getKind() const { return getBaseKind(); }
    // -1 until the Controller registers the base.
    virtual int getId() const;
    virtual void setId(const unsigned &id);

    // Drops the link to the last poll; ready for a new class session.
    virtual void reStart() = 0;
    // The base's own session ID for this class session (UTF-8).
    virtual std::string openSession(const QString &courseName) = 0;
    // From now on, votes are added to the poll through addVote (from the
    // base's own thread). The record may be null (roll call).
    virtual bool startVotes(IVoteSessionMutators *poll, const int &baseId,
                            SessionsParameters *parameters) = 0;
    // No vote is added once this returns.
    virtual bool stopVotes() = 0;
    virtual bool startCaptureBaseCode(IVoteSessionMutators *session, const int &baseId,
                                      SessionsParameters *parameters) = 0;
    virtual bool stopCaptureBaseCode() = 0;
    virtual void closeSession() = 0;
    // Text for line 1 or 2 of the base's display.
    virtual void printToScreenDevice(const QString &text, const int &line) = 0;
    virtual bool setInstructorId(std::string remoteId) = 0;
    virtual bool setWelcomeMessage(std::string text) = 0;
    virtual bool changeFrequencies(unsigned char frequency1, unsigned char frequency2,
                                   std::string instructorId) = 0;
    virtual bool setFixedFrequencies(unsigned char frequency1, unsigned char frequency2) = 0;
    virtual bool setEnableFixedFrequencies(bool enable) = 0;
    // Scans the pair for the given seconds, then reports it free or occupied
    // through its events object.
    virtual void soundFrequencies(unsigned seconds, unsigned char frequency1,
                                  unsigned char frequency2) = 0;
    virtual bool stopDeviceReaderLoop() = 0;
    virtual bool startDeviceReaderLoop() = 0;
    virtual void readDeviceOnce(unsigned char *buffer, int length) = 0;

    // Firmware writing.
    virtual bool setRFMicroFirmwareCRC(unsigned char crcHigh, unsigned char crcLow,
                                       bool waitAck) = 0;
    virtual bool setRFMicroFirmwareDataRecord(unsigned char addressHigh, unsigned char addressLow,
                                              unsigned char *data, int length, bool waitAck) = 0;
    virtual bool startRFMicroFirmwareDownload(bool waitAck) = 0;
    virtual bool endRFMicroFirmwareDownload(bool waitAck) = 0;
    virtual bool startUSBMicroFirmwareUpdate(unsigned char a, unsigned char b, unsigned char c,
                                             bool waitAck) = 0;
    virtual bool setUSBMicroFirmwareUpdate(unsigned char *data, int length, bool waitAck) = 0;
    virtual bool endUSBMicroFirmwareUpdate(unsigned char a, unsigned char b, unsigned char c,
                                           bool waitAck) = 0;

    // Queries; the answers come back as signals of the events object.
    virtual void sendQueryBaseFirmwareVersionRequest() = 0;
    virtual void sendQueryBaseFixedFrequencyRequest() = 0;
    virtual void sendQueryBaseStatusRequest() = 0;
    virtual void sendQueryBaseBootloaderModeWithOriginalInterfaceRequest() = 0;

    // Starts connecting; stops all activity before the application ends.
    virtual void login() = 0;
    virtual void logout() = 0;

    // Web voting service requests (web bases only).
    virtual bool getRegisteredForWebClickerId(const QString &webClickerId,
                                              const QString &studentId, const QString &lastName,
                                              const QString &firstName, const QString &middleName,
                                              MobivoxSettings *settings) = 0;
    virtual bool getRegisteredForWebClickerId(const QString &webClickerId, QString &studentId,
                                              QString &lastName, QString &firstName,
                                              QString &middleName, MobivoxSettings *settings) = 0;
    virtual QList<WebServerCourse> askCourseList(const QString &courseName, QStringList &details,
                                                 bool withInstructor) = 0;
    virtual QList<WebServerCourse> askOneCourseInfo(const QString &courseName,
                                                    QStringList &details, bool withInstructor) = 0;
    virtual QStringList askInstrDetails() = 0;
    virtual QStringList askUnivList(const QString &zip, MobivoxSettings *settings) = 0;
    virtual bool RegisterInstructor(const QString &registration) = 0;
    virtual bool deleteWebCourse(const QString &courseName) = 0;
    virtual bool renameWebCourse(const QString &oldName, const QString &newName) = 0;
    virtual void sendCorrectAnswer(const QString &answer, IVoteSessionMutators *poll) = 0;

    // 0 while the base has not reported it; web bases answer 0.
    virtual unsigned getBaseFirmwareVersion() = 0;
    virtual bool checkNetworkConnectionWithMobivoxServer(const QString &courseName,
                                                         bool force) = 0;
    virtual bool checkMobivoxSession(const QString &courseName) = 0;

private:
    const BaseKind m_kind;
    int m_id = -1;
};
