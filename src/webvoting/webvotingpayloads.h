#ifndef WEBVOTINGPAYLOADS_H
#define WEBVOTINGPAYLOADS_H

#include <QString>
#include <string>

class WebServerCourse;
struct RegisterInstrParameters;

// The small XML documents that travel, base64-encoded, inside the web voting
// service's text parameters. Each builder returns the UTF-8 document before
// encoding. Values are escaped, so a course named "R&D <1>" still makes a
// well-formed request.
class WebVotingPayloads
{
public:
    // What the poll start document says about one poll.
    struct PollStart
    {
        QString sessionId;
        int questionIndex = -1; // the poll's question number for the web base
        QString questionName;
        int sessionPoints = 1;
        int partReq = 1;
        int perfPoints = 1;
        int correctPoints = 1;
        int partPoints = 1;
        int capPoints = -1;
        QString timerMode;
        int timerSeconds = 0;
        bool anonymous = false;
        int voteMode = 102;
    };

    static std::string courseDetail(const WebServerCourse& course);
    static std::string pollStart(const PollStart& poll);
    static std::string pollStop(const QString& sessionId, unsigned int questionNumber);
    static std::string registration(const RegisterInstrParameters& registration);

    // "mm:ss", each part at least two digits and never cut: 6000 gives "100:00".
    static QString timerVal(int seconds);
    // 103 numeric 2, 104 short answer 1, 107 long answer 3, anything else 0.
    static int pollType(int voteMode);
    // The value as it may stand between double quotes in an attribute.
    static QString escapeAttribute(const QString& value);
};

#endif // WEBVOTINGPAYLOADS_H
