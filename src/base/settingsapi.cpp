/*
 * Keeps the start-up values of the base driver, either the built-in defaults or a copy taken once
 * from the settings store. The store is not asked again after construction, so later changes
 * arrive only through the setters. Values set together are written under one lock, but a reader
 * that fetches the two halves in two calls can still get one from before a change and one from
 * after it.
 */
#include "base/settingsapi.h"

#include "settings/tallyvoxsettings.h"

SettingsAPI::SettingsAPI() = default;

SettingsAPI::SettingsAPI(const TallyvoxSettings *settings)
{
    // Null leaves all the defaults in place.
    if (!settings)
        return;
    // Written without the lock because no other thread can know the object during construction.
    m_scanTime = static_cast<int>(settings->getScanFrequenciesTimeOut());
    // B becomes 0x42, and a letter beyond 0xFF becomes 0. The range A to D is not checked here.
    auto code = [](QChar letter) -> unsigned char {
        return letter.unicode() > 0xFF ? 0 : static_cast<unsigned char>(letter.unicode());
    };
    setFrequenciesInit(code(settings->getFrequency(1)), code(settings->getFrequency(2)));
    setWelcomeMessageRemoteInit(settings->getWelcome().toUtf8().toStdString());
    // Upper case gives the hex digits of the id one single form.
    setInstructorRemoteIdInit(settings->getInstructorRemoteId().toUpper().toUtf8().toStdString());
}

void SettingsAPI::setVoteMode(IVoteConstants::VoteMode mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_voteMode = mode;
}

void SettingsAPI::setFrequenciesInit(unsigned char code1, unsigned char code2)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_frequency1 = static_cast<char>(code1);
    m_frequency2 = static_cast<char>(code2);
}

void SettingsAPI::setWelcomeMessageScreenInit(std::string line1, std::string line2)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_displayLine1 = std::move(line1);
    m_displayLine2 = std::move(line2);
}

void SettingsAPI::setInstructorRemoteIdInit(std::string id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_instructorRemoteId = std::move(id);
}

void SettingsAPI::setWelcomeMessageRemoteInit(std::string text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_welcomeRemote = std::move(text);
}

IVoteConstants::VoteMode SettingsAPI::getVoteMode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_voteMode;
}

unsigned char SettingsAPI::getFrequencyInit(unsigned char which) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (which == 1)
        return static_cast<unsigned char>(m_frequency1);
    if (which == 2)
        return static_cast<unsigned char>(m_frequency2);
    // A selector other than 1 or 2 gets the default letter.
    return 'A';
}

std::string SettingsAPI::getWelcomeMessageScreenInit(unsigned char which) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (which == 1)
        return m_displayLine1;
    if (which == 2)
        return m_displayLine2;
    return std::string();
}

std::string SettingsAPI::getInstructorRemoteIdInit() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_instructorRemoteId;
}

std::string SettingsAPI::getWelcomeMessageRemoteInit() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_welcomeRemote;
}

int SettingsAPI::getScanTime() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_scanTime;
}

int SettingsAPI::getDoubleClickTime() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_doubleClickTime;
}

// The caller owns the new object.
ISettingsAPI *getConcreteISettingsAPI()
{
    return new SettingsAPI();
}
