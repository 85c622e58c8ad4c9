#ifndef IPROTOCOLWEBCLICKER_H
#define IPROTOCOLWEBCLICKER_H

#include <string>

class IVoteSessionMutators;
class WebServerCourse;
struct RegisterInstrParameters;
struct SessionsParameters;

// The web voting service, one SOAP exchange per operation. Text results are the
// base64-decoded reply documents. The e-mail and password arguments are the
// stored account texts, already base64, and are sent unchanged.
// Callable from any thread: the implementation serialises the exchanges.
class IProtocolWebClicker
{
public:
    virtual ~IProtocolWebClicker() = default;

    // True when the service answered at all, whatever the answer's text.
    virtual bool pingWS() = 0;
    virtual bool pingDB() = 0;
    // "Network error" when the exchange failed.
    virtual std::string getRegisteredForWebClickerId(const std::string& webClickerId) = 0;
    // Throws WebClickerException with the fault text when the exchange failed.
    virtual std::string GetUnivMAC(const std::string& zip) = 0;
    // "Network error" when the exchange failed.
    virtual std::string fetchCourseList(std::string& email, std::string& password) = 0;
    // The remaining operations return an empty text when the exchange failed.
    virtual std::string startSession(const WebServerCourse& course, std::string& email,
                                     std::string& password) = 0;
    virtual std::string closeSession(const WebServerCourse& course, std::string& email,
                                     std::string& password) = 0;
    virtual std::string startPolling(IVoteSessionMutators* poll, const int& baseId,
                                     SessionsParameters* parameters) = 0;
    virtual std::string stopPolling(SessionsParameters* parameters) = 0;
    virtual std::string fetchVotes(const std::string& sessionId, std::string& email,
                                   std::string& password) = 0;
    virtual std::string registerInstructorMAC(RegisterInstrParameters* registration,
                                              std::string& email, std::string& password) = 0;
    // success is true exactly when the exchange itself succeeded.
    virtual std::string deleteCourse(std::string& courseName, std::string& email,
                                     std::string& password, bool& success) = 0;
    // success is true exactly when the exchange itself succeeded; an empty text
    // alone cannot tell a rename from a failed call.
    virtual std::string renameCourse(std::string& oldName, std::string& newName, std::string& email,
                                     std::string& password, bool& success) = 0;
    virtual std::string sendCorrectAnswer(const std::string& answer, const std::string& sessionId,
                                          const int& questionNumber) = 0;
};

#endif // IPROTOCOLWEBCLICKER_H
