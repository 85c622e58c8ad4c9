#include "session/voteelement.h"

VoteElement::VoteElement(const boost::posix_time::ptime &dateTime, const std::string &clickerID,
                         const std::string &answer, IVoteConstants::VoteMode voteMode,
                         unsigned char packetNumber, bool remoteVk, bool remoteVkNotAlpha)
    : m_voteMode(voteMode)
    , m_dateTime(dateTime)
    , m_clickerID(clickerID)
    , m_answer(answer)
    , m_packetNumber(packetNumber)
    , m_remoteVk(remoteVk)
    , m_remoteVkNotAlpha(remoteVkNotAlpha)
{
}

VoteElement::VoteElement(const VoteElement &other)
    : IVoteElement()
    , m_voteMode(other.m_voteMode)
    , m_dateTime(other.m_dateTime)
    , m_clickerID(other.m_clickerID.data(), other.m_clickerID.size())
    , m_answer(other.m_answer.data(), other.m_answer.size())
    , m_packetNumber(other.m_packetNumber)
    , m_remoteVk(other.m_remoteVk)
    , m_remoteVkNotAlpha(other.m_remoteVkNotAlpha)
{
}
