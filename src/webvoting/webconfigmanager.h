#ifndef WEBCONFIGMANAGER_H
#define WEBCONFIGMANAGER_H

#include <QString>
#include <string>

// Reader and writer of "Resources/Web_Voting_Config.xml", which stores the
// instructor's web voting account (base64) and the service endpoint.
// Runs on the Qt main thread, except getEncodedUserInfo, which the web base's
// collector thread also calls while a poll is open (the fields do not change then).
class WebConfigManager
{
public:
    WebConfigManager();
    virtual ~WebConfigManager();

    // Reads the stored account (still base64) into memory. A missing file is
    // not an error; an unreadable file is logged and leaves the fields as they were.
    bool getUserInfo();
    bool isSettFile() const;
    bool getWsHost(std::string& host);
    bool getUserInfo(std::string& email, std::string& password);
    // Rewrites the whole file; false (with "Error writing to disk" logged) when it
    // could not be written, in which case the old file is left whole.
    bool storeUserInfo(const std::string& email, const std::string& password);
    void getEncodedUserInfo(std::string& email, std::string& password) const;

    // The text of the last failure of a read or write, empty after a success.
    QString lastError() const { return lastError_; }

    static QString relativePath();
    static std::string defaultWsHost();
    static std::string wsNameSpace();

private:
    std::string encodedEmail_;
    std::string encodedPassword_;
    std::string serviceUser_;
    std::string servicePassword_;
    QString lastError_;
};

#endif // WEBCONFIGMANAGER_H
