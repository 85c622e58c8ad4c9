#pragma once

#include "base/tallyvoxinterface.h"
#include "session/ivoteconstants.h"

#include <QStringList>

#include <condition_variable>
#include <mutex>
#include <thread>

// A base without hardware: while a poll runs it fabricates votes from a set
// of remotes on a worker thread and adds them to the poll. Lets the whole
// polling flow run (and be tested) with no base station and no network.
// Start-up never creates one.
//
// Every operation is called on the main thread; the worker only calls the
// poll's addVote.
class TallyvoxFileSystemBase : public TallyvoxInterface
{
    Q_OBJECT
public:
    struct Pacing
    {
        int minDelayMs = 500;      // each vote waits this long ...
        int jitterMs = 500;        // ... plus a random part below this
        int maxVotesPerRemote = 3; // each remote votes 0 to this many times
    };

    explicit TallyvoxFileSystemBase(QObject *parent = nullptr);
    // Stops the worker.
    ~TallyvoxFileSystemBase() override;

    // The ten remotes every poll walks through, in this order.
    static QStringList defaultRemoteIds();
    // The answers drawn for a vote mode: letters, numbers, short or long texts.
    static QStringList answersForVoteMode(IVoteConstants::VoteMode voteMode);

    // Take effect at the next startVotes.
    void setRemoteIds(const QStringList &remoteIds);
    QStringList remoteIds() const { return m_remoteIds; }
    void setPacing(const Pacing &pacing);
    Pacing pacing() const { return m_pacing; }
    // True while the worker still has votes to give.
    bool isFabricating() const;

    QObject *getBaseManagementEvents() override { return nullptr; }
    void reStart() override {}
    // A fresh random UUID, "{...}" form.
    std::string openSession(const QString &courseName) override;
    // Stops any previous worker, then fabricates votes for this poll in the
    // record's vote mode (the poll's own mode without a record).
    bool startVotes(IVoteSessionMutators *poll, const int &baseId,
                    SessionsParameters *parameters) override;
    // Returns once the worker has ended: no vote is added after it.
    bool stopVotes() override;
    bool startCaptureBaseCode(IVoteSessionMutators *, const int &, SessionsParameters *) override
    {
        return false;
    }
    bool stopCaptureBaseCode() override { return false; }
    void closeSession() override {}
    void printToScreenDevice(const QString &, const int &) override {}
    bool setInstructorId(std::string) override { return true; }
    bool setWelcomeMessage(std::string) override { return true; }
    bool changeFrequencies(unsigned char, unsigned char, std::string) override { return true; }
    bool setFixedFrequencies(unsigned char, unsigned char) override { return true; }
    bool setEnableFixedFrequencies(bool) override { return true; }
    void soundFrequencies(unsigned, unsigned char, unsigned char) override {}
    // It has no device and takes no firmware.
    bool stopDeviceReaderLoop() override { return false; }
    bool startDeviceReaderLoop() override { return false; }
    void readDeviceOnce(unsigned char *, int) override {}
    bool setRFMicroFirmwareCRC(unsigned char, unsigned char, bool) override { return false; }
    bool setRFMicroFirmwareDataRecord(unsigned char, unsigned char, unsigned char *, int,
                                      bool) override
    {
        return false;
    }
    bool startRFMicroFirmwareDownload(bool) override { return false; }
    bool endRFMicroFirmwareDownload(bool) override { return false; }
    bool startUSBMicroFirmwareUpdate(unsigned char, unsigned char, unsigned char, bool) override
    {
        return false;
    }
    bool setUSBMicroFirmwareUpdate(unsigned char *, int, bool) override { return false; }
    bool endUSBMicroFirmwareUpdate(unsigned char, unsigned char, unsigned char, bool) override
    {
        return false;
    }
    void sendQueryBaseFirmwareVersionRequest() override {}
    void sendQueryBaseFixedFrequencyRequest() override {}
    void sendQueryBaseStatusRequest() override {}
    void sendQueryBaseBootloaderModeWithOriginalInterfaceRequest() override {}
    void login() override {}
    void logout() override {}
    bool getRegisteredForWebClickerId(const QString &, const QString &, const QString &,
                                      const QString &, const QString &, MobivoxSettings *) override
    {
        return false;
    }
    bool getRegisteredForWebClickerId(const QString &, QString &, QString &, QString &, QString &,
                                      MobivoxSettings *) override
    {
        return false;
    }
    QList<WebServerCourse> askCourseList(const QString &, QStringList &, bool) override
    {
        return {};
    }
    QList<WebServerCourse> askOneCourseInfo(const QString &, QStringList &, bool) override
    {
        return {};
    }
    QStringList askInstrDetails() override { return {}; }
    QStringList askUnivList(const QString &, MobivoxSettings *) override { return {}; }
    bool RegisterInstructor(const QString &) override { return true; }
    bool deleteWebCourse(const QString &) override { return true; }
    bool renameWebCourse(const QString &, const QString &) override { return true; }
    void sendCorrectAnswer(const QString &, IVoteSessionMutators *) override {}
    unsigned getBaseFirmwareVersion() override { return 0; }
    bool checkNetworkConnectionWithMobivoxServer(const QString &, bool) override { return false; }
    bool checkMobivoxSession(const QString &) override { return false; }

private:
    // Runs on the worker thread.
    void readFile(IVoteSessionMutators *poll, IVoteConstants::VoteMode voteMode,
                  QStringList remoteIds, Pacing pacing);
    void stopWorker();

    QStringList m_remoteIds;
    Pacing m_pacing;
    IVoteSessionMutators *m_poll = nullptr;
    IVoteConstants::VoteMode m_voteMode = IVoteConstants::MultipleChoice;

    mutable std::mutex m_mutex; // guards the two flags
    std::condition_variable m_wake;
    bool m_stopRequested = false;
    bool m_fabricating = false;
    std::thread m_worker;
};
