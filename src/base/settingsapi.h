#pragma once

#include "base/isettingsapi.h"

#include <mutex>

class TallyvoxSettings;

// The settings facade of the base driver. Setters run on the main thread;
// the texts are also read on the connect thread (when a base is opened), so
// they are guarded by a mutex.
class SettingsAPI : public ISettingsAPI
{
public:
    // Defaults only: frequencies A A, scan time 3, welcome "WELCOME".
    SettingsAPI();
    // Start-up values from the settings store (main thread).
    explicit SettingsAPI(const TallyvoxSettings *settings);

    void setVoteMode(IVoteConstants::VoteMode mode) override;
    void setFrequenciesInit(unsigned char code1, unsigned char code2) override;
    void setWelcomeMessageScreenInit(std::string line1, std::string line2) override;
    void setInstructorRemoteIdInit(std::string id) override;
    void setWelcomeMessageRemoteInit(std::string text) override;
    IVoteConstants::VoteMode getVoteMode() const override;
    unsigned char getFrequencyInit(unsigned char which) const override;
    std::string getWelcomeMessageScreenInit(unsigned char which) const override;
    std::string getInstructorRemoteIdInit() const override;
    std::string getWelcomeMessageRemoteInit() const override;
    int getScanTime() const override;
    int getDoubleClickTime() const override;

private:
    mutable std::mutex m_mutex;
    IVoteConstants::VoteMode m_voteMode = IVoteConstants::MultipleChoice;
    char m_frequency1 = 'A';
    char m_frequency2 = 'A';
    int m_scanTime = 3;
    int m_doubleClickTime = 250;
    std::string m_displayLine1 = "Tallyvox System";
    std::string m_displayLine2;
    std::string m_instructorRemoteId;
    std::string m_welcomeRemote = "WELCOME";
};

ISettingsAPI *getConcreteISettingsAPI();
