#pragma once

#include "base/iinputreportsparser.h"
#include "session/ivoteconstants.h"

#include <QVarLengthArray>

#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class IBaseDataEvents;
class IBaseManagement;
class IEventLoop;
class IVoteElement;
class IRawData;
class ISettingsAPI;

// Input reports of the USB base (64 bytes; byte 0 the class, 0x01 a reply to
// a command, 0x02 a report of the base's own; byte 1 the command answered or
// the report kind):
// - vote reports 02 30 <report number> <N> <N record bytes> become votes of
//   the current poll, or instructor-remote commands;
// - the other known reports become calls of the base management.
//
// Threads: listenWait() and everything it calls run on the parser thread;
// setVoteSession, setInstructorRemoteId and getBaseFirmwareVersion on the main
// thread; initializeParser on the connect thread. One mutex of the parser is
// held while a report is handled and by every setter, so a poll that has been
// replaced is never touched again once setVoteSession returns. Under it the
// parser calls the poll's addVote and the base management, which only post.
class InputReportsParser : public IInputReportsParser
{
public:
    // Nothing owned. eventLoop may be null (no finished-status timer);
    // settings gives the first instructor remote ID (may be null).
    InputReportsParser(IEventLoop *eventLoop, IRawData *queue, IBaseDataEvents *dataEvents,
                       IBaseManagement *management, ISettingsAPI *settings);
    ~InputReportsParser() override;

    void listenWait() override;
    void initializeParser() override;
    void setVoteSession(IVoteSessionMutators *poll) override;
    void setInstructorRemoteId(const std::string &remoteId) override;
    int getBaseFirmwareVersion() const override { return m_firmwareVersion.load(); }
    void listenLoop() override;
    void handleReport(const InputReport &report) override;
    void voteResult(const InputReport &report) override;
    bool voteAnswer(const InputReport &report, int &position, int end) override;
    void managementReport(const InputReport &report) override;
    void prepareTimerForFinishedStatus() override;
    void fireTimedFinishedStatus(const boost::system::error_code &error) override;
    void requestStop() override;

    // Vote reports whose length byte claimed more record bytes than the
    // report holds (they are cut at the report's end).
    unsigned long overlongReports() const { return m_overlongReports.load(); }

    // Decoding steps, without state.
    // Record length for a record type, 0 for a type that ends the report.
    static int recordLength(unsigned char type);
    static IVoteConstants::VoteMode convertVoteTypeToVoteMode(unsigned char type);
    // The three ID bytes and their XOR, as 8 upper-case hexadecimal digits.
    static std::string extractClickerID(const unsigned char *idBytes);
    // Four digit bytes and the decimal-point code.
    static std::string convertNumericAnswer(const unsigned char *digits, unsigned char pointCode);
    // count character codes.
    static std::string convertAlphaNumericAnswer(const unsigned char *codes, int count);

    static constexpr std::chrono::seconds kFinishedStatusDelay{3};

private:
    // Accepts number when it follows last (equal or one more, modulo 256);
    // remembers it either way. first: nothing seen yet, always accepted.
    static bool checkSequence(bool &first, std::uint8_t &last, std::uint8_t number);
    // The votes of one report not yet handed to the poll.
    using VoteBatch = QVarLengthArray<IVoteElement *, 16>;
    // The same steps with m_mutex held. With a batch, a vote waits in it for
    // the end of the report (or for a loss or a command, which flush it
    // first), so the poll takes its locks once per report.
    void handleLocked(const InputReport &report);
    void voteResultLocked(const InputReport &report);
    bool voteAnswerLocked(const InputReport &report, int &position, int end, VoteBatch *batch = nullptr);
    void flushVotesLocked(VoteBatch *batch);
    void managementReportLocked(const InputReport &report);

    IEventLoop *m_eventLoop;
    IRawData *m_queue;
    IBaseDataEvents *m_dataEvents;
    IBaseManagement *m_management;

    std::mutex m_mutex; // held while a report is handled; guards the fields below
    IVoteSessionMutators *m_poll = nullptr;
    std::string m_instructorRemoteId;
    bool m_awaitingFirstVote = true;
    bool m_awaitingFirstReport = true;
    std::uint8_t m_lastVoteNumber = 0;
    std::uint8_t m_lastReportNumber = 0;

    std::atomic<int> m_firmwareVersion{0};
    std::atomic<unsigned long> m_overlongReports{0};
    std::atomic<bool> m_stop{false};
    // Touched only on the event-loop thread.
    std::unique_ptr<boost::asio::steady_timer> m_finishedTimer;
};
