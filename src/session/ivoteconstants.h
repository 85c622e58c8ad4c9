#pragma once

#include <cstdint>

// The vote modes. The numbers are stored in session data and compared
// throughout the application; there is no mode 105 or 106.
class IVoteConstants
{
public:
    enum VoteMode : std::int32_t {
        MultipleChoice = 102, // letters A to E, "MC"
        Numeric = 103,        // a number typed on the remote, "NU"
        ShortAnswer = 104,    // a short text typed on the remote, "AN"
        LongAnswer = 107      // "LA"
    };
};
