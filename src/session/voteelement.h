#pragma once

#include "session/ivoteelement.h"

#include <cstddef>

// A vote as a source hands it to a poll: created with new, owned by the poll
// from addVote on; the source never touches it again.
class VoteElement : public IVoteElement
{
public:
    VoteElement(const boost::posix_time::ptime &dateTime, const std::string &clickerID,
                const std::string &answer, IVoteConstants::VoteMode voteMode,
                unsigned char packetNumber, bool remoteVk, bool remoteVkNotAlpha);
    VoteElement(const VoteElement &other);
    VoteElement &operator=(const VoteElement &) = delete;
    ~VoteElement() override = default;

    // From a pool of blocks kept for the life of the process: a poll keeps
    // every vote until its class session ends, and the allocator would hand
    // the freed heap back and fault it in again, page by page, for the next
    // session's votes.
    static void *operator new(std::size_t size);
    static void operator delete(void *block, std::size_t size);

    IVoteConstants::VoteMode getVoteMode() const override { return m_voteMode; }
    boost::posix_time::ptime getDateTime() const override { return m_dateTime; }
    std::string getClickerID() const override { return m_clickerID; }
    std::string getVoteAnswer() const override { return m_answer; }
    unsigned char getPacketNumber() const override { return m_packetNumber; }
    bool getRemoteVk() const override { return m_remoteVk; }
    bool getRemoteVkNotAlpha() const override { return m_remoteVkNotAlpha; }

private:
    const IVoteConstants::VoteMode m_voteMode;
    const boost::posix_time::ptime m_dateTime;
    const std::string m_clickerID;
    const std::string m_answer;
    const unsigned char m_packetNumber;
    const bool m_remoteVk;
    const bool m_remoteVkNotAlpha;
};
