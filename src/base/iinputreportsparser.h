#pragma once

#include "base/inputreport.h"

#include <boost/system/error_code.hpp>

#include <string>

class IVoteSessionMutators;

// The parser thread's body: turns the queued input reports into votes of the
// current poll and into calls of the base management.
class IInputReportsParser
{
public:
    virtual ~IInputReportsParser() = default;

    // Parser thread body; returns after requestStop().
    virtual void listenWait() = 0;
    // Forgets the report and vote numbers seen so far. Any thread.
    virtual void initializeParser() = 0;
    // The poll that receives votes; null: none. Main thread; once it returns
    // the parser no longer touches the previous poll.
    virtual void setVoteSession(IVoteSessionMutators *poll) = 0;
    virtual void setInstructorRemoteId(const std::string &remoteId) = 0;
    // The version of the base's last information report; 0 before one.
    virtual int getBaseFirmwareVersion() const = 0;
    // Handles every report queued now, oldest first, without waiting.
    virtual void listenLoop() = 0;
    // One report, whatever its kind (parser thread).
    virtual void handleReport(const InputReport &report) = 0;
    virtual void voteResult(const InputReport &report) = 0;
    // Decodes the record at position; leaves position on its last byte.
    // False ends the report. end: the last byte that may hold records.
    virtual bool voteAnswer(const InputReport &report, int &position, int end) = 0;
    virtual void managementReport(const InputReport &report) = 0;
    virtual void prepareTimerForFinishedStatus() = 0;
    virtual void fireTimedFinishedStatus(const boost::system::error_code &error) = 0;
    // Makes listenWait() return. Any thread.
    virtual void requestStop() = 0;
};
