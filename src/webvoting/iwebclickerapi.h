#ifndef IWEBCLICKERAPI_H
#define IWEBCLICKERAPI_H

#include "base/webservercourse.h"

#include <QString>
#include <string>

class IVoteSessionMutators;
struct RegisterInstrParameters;
struct SessionsParameters;

// The web voting service as the web base sees it: one operation per service
// call, the stored account added where the service needs it. The service's
// exception never comes out of here: it becomes "Network error" or
// "Exception thrown" and a disconnected event. Any thread; the calls are
// serialised below.
class IWebClickerAPI
{
public:
    virtual ~IWebClickerAPI() = default;

    virtual bool pingWS() = 0;
    virtual bool pingDB() = 0;
    virtual std::string getRegisteredForWebClickerId(const QString& webClickerId) = 0;
    virtual std::string GetUnivMAC(const std::string& zip) = 0;
    // Empty, and nothing sent, when no account is stored.
    virtual std::string fetchCourseList() = 0;
    virtual std::string startSession(WebServerCourse course) = 0;
    virtual std::string closeSession(WebServerCourse course) = 0;
    virtual std::string startPolling(IVoteSessionMutators* poll, const int& baseId,
                                     SessionsParameters* parameters) = 0;
    virtual std::string stopPolling(SessionsParameters* parameters) = 0;
    virtual std::string FetchVotes(const std::string& sessionId) = 0;
    virtual std::string registerInstructorMAC(RegisterInstrParameters* registration) = 0;
    // success: the exchange succeeded.
    virtual std::string deleteCourse(std::string& courseName, bool& success) = 0;
    virtual std::string renameCourse(std::string& oldName, std::string& newName, bool& success) = 0;
    virtual std::string sendCorrectAnswer(const std::string& answer, const std::string& sessionId,
                                          const int& questionNumber) = 0;
};

#endif // IWEBCLICKERAPI_H
