/*
 * Builds the service's XML documents by appending text to a string, without an XML writer.
 * Builders write element tags as literals and send each value through the attribute helpers, which
 * escape it, so no builder may append a value directly. Numbers take the same path after
 * conversion to decimal text. The finished string becomes UTF-8 in the last step, and no state is
 * kept between calls.
 */
#include "webvoting/webvotingpayloads.h"

#include "webvoting/registerinstrparameters.h"
#include "base/webservercourse.h"

namespace {

// The leading space lets calls follow an element name or one another directly. Both placeholders
// are filled in a single pass, so a value that itself contains "%1" stays as it is.
QString attribute(const char* name, const QString& value)
{
    return QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), WebVotingPayloads::escapeAttribute(value));
}

QString attribute(const char* name, long long value)
{
    return attribute(name, QString::number(value));
}

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

} // namespace

// Works one character at a time on the input, so the ampersands it writes are not escaped again:
// R&D <1> becomes R&amp;D &lt;1&gt;. Surrogate halves pass through unchanged, which keeps
// characters beyond the basic plane whole.
QString WebVotingPayloads::escapeAttribute(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        // Character references keep white space that attribute normalisation would flatten.
        case '\t': out += QLatin1String("&#9;"); break;
        case '\n': out += QLatin1String("&#10;"); break;
        case '\r': out += QLatin1String("&#13;"); break;
        default:
            // Other control characters cannot appear in XML 1.0 at all.
            if (c.unicode() >= 0x20 && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF)
                out += c;
            break;
        }
    }
    return out;
}

// The width of 2 is a minimum: 75 seconds give 1 and 15, hence "01:15".
QString WebVotingPayloads::timerVal(int seconds)
{
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

int WebVotingPayloads::pollType(int voteMode)
{
    static const int kTypes[] = {2, 1, 0, 0, 3}; // modes 103 to 107
    // Keeps the index within the five entries, 0 to 4. Modes 105 and 106 have entries of their
    // own, which also give 0.
    if (voteMode < 103 || voteMode > 107)
        return 0;
    return kTypes[voteMode - 103];
}

std::string WebVotingPayloads::courseDetail(const WebServerCourse& course)
{
    QString doc = QStringLiteral("<Session><Cd");
    doc += attribute("CourseName", course.courseName);
    doc += attribute("StartTime", course.startTime);
    doc += attribute("EndTime", course.endTime);
    doc += attribute("UnivName", course.univName);
    doc += attribute("Zip", course.zip);
    doc += attribute("Enabled", QStringLiteral("True"));
    doc += QLatin1String("/></Session>");
    return utf8(doc);
}

std::string WebVotingPayloads::pollStart(const PollStart& poll)
{
    QString doc = QStringLiteral("<Session");
    doc += attribute("ID", poll.sessionId);
    doc += QLatin1String("><Poll");
    doc += attribute("IdX", poll.questionIndex);
    doc += attribute("QuestionName", poll.questionName);
    doc += attribute("SessionPoints", poll.sessionPoints);
    doc += attribute("PartReq", poll.partReq);
    doc += attribute("PerfPoints", poll.perfPoints);
    doc += attribute("CorrectPoints", poll.correctPoints);
    doc += attribute("PartPoints", poll.partPoints);
    doc += attribute("CapPoints", poll.capPoints);
    doc += attribute("TimerMode", poll.timerMode);
    doc += attribute("TimerVal", timerVal(poll.timerSeconds));
    doc += attribute("AnonPoll", poll.anonymous ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    // This attribute and CorrectChoice are sent as a single space, whatever the poll holds.
    doc += attribute("QuestionText", QStringLiteral(" "));
    doc += attribute("CorrectChoice", QStringLiteral(" "));
    doc += attribute("PollType", pollType(poll.voteMode));
    doc += QLatin1String("/></Session>");
    return utf8(doc);
}

std::string WebVotingPayloads::pollStop(const QString& sessionId, unsigned int questionNumber)
{
    QString doc = QStringLiteral("<Session");
    doc += attribute("ID", sessionId);
    doc += QLatin1String("><Poll");
    // The wider signed type holds the whole unsigned range, so a large number is not written as
    // negative.
    doc += attribute("IdX", static_cast<long long>(questionNumber));
    doc += QLatin1String("/></Session>");
    return utf8(doc);
}

std::string WebVotingPayloads::registration(const RegisterInstrParameters& r)
{
    QString doc = QStringLiteral("<InstCourseDetails><InstHdr");
    doc += attribute("FirstName", r.firstName);
    doc += attribute("LastName", r.lastName);
    doc += attribute("MiddleName", r.middleName);
    // Cd is nested inside InstHdr here, so the header tag is closed only after it.
    doc += QLatin1String("><Cd");
    doc += attribute("CourseName", r.courseName);
    doc += attribute("StartTime", r.startTime);
    doc += attribute("EndTime", r.endTime);
    doc += attribute("UnivName", r.univName);
    doc += attribute("Zip", r.zip);
    doc += attribute("Enabled", r.enabled);
    doc += attribute("Remote", r.remote);
    doc += QLatin1String("/></InstHdr></InstCourseDetails>");
    return utf8(doc);
}
