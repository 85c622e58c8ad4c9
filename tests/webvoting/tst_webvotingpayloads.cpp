/*
 * Pins the XML text that WebVotingPayloads builds for courses, polls and registrations. Tests fill
 * a parameter object, call one builder and compare its output, mostly as a whole, so attribute
 * order and letter case count as well as the values. The two conversions used inside a poll start,
 * seconds to timer text and vote mode to poll type, also have tables of their own. The tests share
 * no state and need no particular order.
 */
#include "base/webservercourse.h"
#include "webvoting/registerinstrparameters.h"
#include "webvoting/webvotingpayloads.h"

#include <QXmlStreamReader>
#include <QtTest>

class TestWebVotingPayloads : public QObject
{
    Q_OBJECT

private slots:
    void courseDetail();
    void courseNameWithMarkupStaysWellFormed();
    void pollStartWithControllerDefaults();
    void pollStartAnonymousNumericWithoutQuestionNumber();
    void pollStop();
    void registration();
    void timerVal_data();
    void timerVal();
    void pollType_data();
    void pollType();
};

void TestWebVotingPayloads::courseDetail()
{
    const WebServerCourse course("Biology 101", "000000", "000000", "State University", "12345");
    // Enabled="True" has no counterpart among the five course arguments; the builder adds it
    // itself.
    QCOMPARE(QByteArray::fromStdString(WebVotingPayloads::courseDetail(course)),
             QByteArray("<Session><Cd CourseName=\"Biology 101\" StartTime=\"000000\" EndTime=\"000000\" "
                        "UnivName=\"State University\" Zip=\"12345\" Enabled=\"True\"/></Session>"));
}

// A name with markup characters once made a malformed request, and the session
// silently did not start.
void TestWebVotingPayloads::courseNameWithMarkupStaysWellFormed()
{
    // The name holds the characters that need escaping in an attribute, and the university a
    // non-ASCII letter, which must stay as its two UTF-8 bytes. The line break has to be written
    // as a character reference, since an XML parser turns a raw one inside an attribute into a
    // space.
    const WebServerCourse course("R&D <1> \"x\"\n", "0", "0", QString::fromUtf8("Universit\xC3\xA9"), "1");
    const std::string doc = WebVotingPayloads::courseDetail(course);
    QCOMPARE(QByteArray::fromStdString(doc),
             QByteArray("<Session><Cd CourseName=\"R&amp;D &lt;1&gt; &quot;x&quot;&#10;\" StartTime=\"0\" "
                        "EndTime=\"0\" UnivName=\"Universit\xC3\xA9\" Zip=\"1\" Enabled=\"True\"/></Session>"));
    QXmlStreamReader xml(QByteArray::fromStdString(doc));
    QString name;
    // The first step lands on Session; continuing from there descends into it and reaches Cd,
    // where the loop stops.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("Cd"))
            name = xml.attributes().value("CourseName").toString();
        else
            continue;
        break;
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(name, QStringLiteral("R&D <1> \"x\"\n"));
}

void TestWebVotingPayloads::pollStartWithControllerDefaults()
{
    // Fields left unset show the defaults: points of 1, a cap of -1, texts of a single space, a
    // poll that is not anonymous and poll type 0. The 90 seconds appear as 01:30.
    WebVotingPayloads::PollStart poll;
    poll.sessionId = "731";
    poll.questionIndex = 3;
    poll.questionName = "Question 3";
    poll.timerMode = "Down";
    poll.timerSeconds = 90;
    QCOMPARE(QByteArray::fromStdString(WebVotingPayloads::pollStart(poll)),
             QByteArray("<Session ID=\"731\"><Poll IdX=\"3\" QuestionName=\"Question 3\" SessionPoints=\"1\" "
                        "PartReq=\"1\" PerfPoints=\"1\" CorrectPoints=\"1\" PartPoints=\"1\" CapPoints=\"-1\" "
                        "TimerMode=\"Down\" TimerVal=\"01:30\" AnonPoll=\"FALSE\" QuestionText=\" \" "
                        "CorrectChoice=\" \" PollType=\"0\"/></Session>"));
}

void TestWebVotingPayloads::pollStartAnonymousNumericWithoutQuestionNumber()
{
    WebVotingPayloads::PollStart poll;
    poll.sessionId = "9";
    // A question index of -1 is written as it is, not left out or replaced.
    poll.questionIndex = -1;
    poll.questionName = "Question 1";
    poll.timerMode = "Up";
    poll.timerSeconds = 0;
    poll.anonymous = true;
    poll.voteMode = 103;
    const QByteArray doc = QByteArray::fromStdString(WebVotingPayloads::pollStart(poll));
    // The spaces inside the searched text tie the match to whole attributes in this order, so a
    // longer name ending in IdX would not match.
    QVERIFY2(doc.contains(" IdX=\"-1\" "), doc);
    QVERIFY2(doc.contains(" TimerMode=\"Up\" TimerVal=\"00:00\" AnonPoll=\"TRUE\" "), doc);
    QVERIFY2(doc.contains(" PollType=\"2\"/>"), doc);
}

void TestWebVotingPayloads::pollStop()
{
    QCOMPARE(QByteArray::fromStdString(WebVotingPayloads::pollStop("731", 3)),
             QByteArray("<Session ID=\"731\"><Poll IdX=\"3\"/></Session>"));
}

void TestWebVotingPayloads::registration()
{
    // The fields are filled by position: first, middle and last name, then the course, and finally
    // Enabled and Remote. The XML puts the last name before the middle name, so swapping two
    // initialisers would show up.
    RegisterInstrParameters r{"Ann", "B", "Smith", "Bio", "000000", "000000", "Uni", "12345", "True", "False"};
    QCOMPARE(QByteArray::fromStdString(WebVotingPayloads::registration(r)),
             QByteArray("<InstCourseDetails><InstHdr FirstName=\"Ann\" LastName=\"Smith\" MiddleName=\"B\">"
                        "<Cd CourseName=\"Bio\" StartTime=\"000000\" EndTime=\"000000\" UnivName=\"Uni\" "
                        "Zip=\"12345\" Enabled=\"True\" Remote=\"False\"/></InstHdr></InstCourseDetails>"));
}

void TestWebVotingPayloads::timerVal_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << "00:00";
    QTest::newRow("59") << 59 << "00:59";
    QTest::newRow("60") << 60 << "01:00";
    QTest::newRow("90") << 90 << "01:30";
    // Minutes are not carried into hours: 3600 / 60 gives 60:00.
    QTest::newRow("hour") << 3600 << "60:00";
    // Two digits are a minimum width, not a limit: 6000 / 60 gives 100 minutes, and the text grows
    // to six characters.
    QTest::newRow("not cut") << 6000 << "100:00";
}

void TestWebVotingPayloads::timerVal()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(WebVotingPayloads::timerVal(seconds), text);
}

// The types do not follow the order of the modes: 103 gives 2 while 104 gives 1. Modes 105 and
// 106, and values outside 102 to 107, fall back to 0, the type of multiple choice.
void TestWebVotingPayloads::pollType_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("type");
    QTest::newRow("multiple choice") << 102 << 0;
    QTest::newRow("numeric") << 103 << 2;
    QTest::newRow("short answer") << 104 << 1;
    QTest::newRow("105") << 105 << 0;
    QTest::newRow("106") << 106 << 0;
    QTest::newRow("long answer") << 107 << 3;
    QTest::newRow("below") << 0 << 0;
    QTest::newRow("above") << 108 << 0;
}

void TestWebVotingPayloads::pollType()
{
    QFETCH(int, mode);
    QFETCH(int, type);
    QCOMPARE(WebVotingPayloads::pollType(mode), type);
}

QTEST_GUILESS_MAIN(TestWebVotingPayloads)
#include "tst_webvotingpayloads.moc"
