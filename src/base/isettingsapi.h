#pragma once

#include "session/ivoteconstants.h"

#include <string>

// The base driver's view of the settings: filled from the settings store at
// start and updated by the base API when a radio setting changes.
class ISettingsAPI
{
public:
    virtual ~ISettingsAPI() = default;

    virtual void setVoteMode(IVoteConstants::VoteMode mode) = 0;
    virtual void setFrequenciesInit(unsigned char code1, unsigned char code2) = 0;
    virtual void setWelcomeMessageScreenInit(std::string line1, std::string line2) = 0;
    virtual void setInstructorRemoteIdInit(std::string id) = 0;
    virtual void setWelcomeMessageRemoteInit(std::string text) = 0;
    virtual IVoteConstants::VoteMode getVoteMode() const = 0;
    // which: 1 or 2; any other value gives 'A'.
    virtual unsigned char getFrequencyInit(unsigned char which) const = 0;
    // which: 1 or 2; any other value gives an empty text.
    virtual std::string getWelcomeMessageScreenInit(unsigned char which) const = 0;
    virtual std::string getInstructorRemoteIdInit() const = 0;
    virtual std::string getWelcomeMessageRemoteInit() const = 0;
    virtual int getScanTime() const = 0;
    // Milliseconds the start/stop action stays disabled after a poll starts.
    virtual int getDoubleClickTime() const = 0;
};
