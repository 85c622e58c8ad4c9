#pragma once

#include "session/ivoteconstants.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <string>

// One received vote. Immutable once built, so any thread may read it.
class IVoteElement
{
public:
    virtual ~IVoteElement() = default;

    virtual IVoteConstants::VoteMode getVoteMode() const = 0;
    virtual boost::posix_time::ptime getDateTime() const = 0;
    // UTF-8; 8 upper-case hexadecimal digits for remotes.
    virtual std::string getClickerID() const = 0;
    // UTF-8, exactly as received (not trimmed).
    virtual std::string getVoteAnswer() const = 0;
    virtual unsigned char getPacketNumber() const = 0;
    // A vote carrying this flag is dropped by numeric, short- and long-answer polls.
    virtual bool getRemoteVk() const = 0;
    // A vote carrying this flag is dropped by multiple-choice polls.
    virtual bool getRemoteVkNotAlpha() const = 0;
};
