#pragma once

#include "session/ivotesessionstack.h"

#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>

#include <chrono>

class CaptureBaseCodeModel;
class RemoteIDWatcher;
class RollCallModel;
class TallyvoxSettings;

// The one class session of the application; main builds it once.
class VoteSessionStack : public IVoteSessionStack
{
public:
    // How long waitUnusage waits for vote readers before it gives up.
    static constexpr std::chrono::milliseconds kDefaultUsageWaitLimit{30000};

    VoteSessionStack(IVoteEvents *events, TallyvoxSettings *settings, RollCallModel *rollCallModel,
                     CaptureBaseCodeModel *captureModel);
    ~VoteSessionStack() override;

    void setCallback(VoteSessionStackProcess *callback) override;
    void reInit() override;
    void loadRegisteredRemotes() override;
    void setloadRegisteredRemotes() override;
    unsigned int newVoteSession(IVoteConstants::VoteMode voteMode, bool anonymous) override;
    unsigned int newVoteSession(IVoteConstants::VoteMode voteMode, bool anonymous,
                                unsigned int precision) override;
    void newRollCallSession() override;
    void finalizeRollCall() override;
    void newCaptureBaseCodeSession() override;
    void finalizeCaptureBaseCode() override;
    void finalize() override;
    void exportCorrectAnswer(unsigned int voteSessionID, QString answer) override;
    void unExportCorrectAnswer(unsigned int voteSessionID, QString answer) override;
    unsigned int getLastVoteSessionID() const override;
    IVoteSession *pointToSession(const unsigned int &voteSessionID) const override;
    int recordNumber(unsigned int voteSessionID) const override;
    void setCurrentQBaseSessionID(const QString &sessionID, const int &baseId) override;
    QString getCurrentQBaseSessionID(const int &baseId) const override;
    unsigned int prevQuestion() override;
    unsigned int nextQuestion() override;
    void changePrecision(int precision, unsigned int voteSessionID) override;
    void registerUsage() override;
    void unregisterUsage() override;
    unsigned int getRegisterUsageCnt() override;
    bool waitUnusage() override;
    IVoteEvents *getVoteEvents() const override { return m_events; }

    // The bound of waitUnusage (tests shorten it).
    void setUsageWaitLimit(std::chrono::milliseconds limit) { m_usageWaitLimit = limit; }
    RemoteIDWatcher *getWatcher() const { return m_watcher; }

private:
    // Deletes the current poll if it is a roll call or capture (not in voteSessions).
    void dropBorrowedSession();

    IVoteEvents *const m_events;
    TallyvoxSettings *const m_settings;
    VoteSessionStackProcess *m_callback = nullptr;
    RollCallModel *const m_rollCallModel;
    CaptureBaseCodeModel *const m_captureModel;
    RemoteIDWatcher *m_watcher;
    QMap<int, QString> m_currentBaseSessionIDs;
    unsigned int m_usageCount = 0;
    boost::mutex m_usageMutex;
    boost::condition_variable m_usageCondition;
    std::chrono::milliseconds m_usageWaitLimit = kDefaultUsageWaitLimit;
    // Polls of ended class sessions that a vote reader still held; guarded by
    // m_usageMutex.
    QList<IVoteSession *> m_retiredPolls;
};
