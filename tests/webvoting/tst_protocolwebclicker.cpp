/*
 * Drives ProtocolWebClickerMobivoxTest over TLS against a fake SOAP service and checks both
 * directions: what the service recorded, and what the adapter returns for scripted replies. The
 * certificates are made once, while init() starts a new service for each test, so recorded
 * requests and replies set with setReply() or setHandler() do not carry over. A test takes its
 * adapter settings from options(), which asks the running service for its endpoint, so the service
 * has to exist first. Replies are scripted before the call they are meant for, and requests are
 * read after it.
 */
#include "fakewebvotingservice.h"
#include "support/sanitizerbuild.h"
#include "support/testcertificates.h"

#include "session/sessionsparameters.h"
#include "base/webservercourse.h"
#include "webvoting/protocolwebclickermobivoxtest.h"
#include "webvoting/registerinstrparameters.h"
#include "webvoting/webclickerexception.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>
#include <thread>

using Reply = FakeWebVotingService::Reply;
// addColumn() and QFETCH pass test data through the meta-type system, which has to know Reply
// before it can be a column type.
Q_DECLARE_METATYPE(FakeWebVotingService::Reply)

class TestProtocolWebClicker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pingSendsSoap12WithBasicAuthentication();
    void pingIsTrueForAnyResultText();
    void soap11ReplyIsAccepted();
    void accountTextsAreSentUnchanged();
    void repliesAreBase64Decoded();
    void courseDetailIsEscapedAndEncoded();
    void registrationIsEscapedAndEncoded();
    void singleValuesAreEncoded();
    void pollStopNamesSessionAndQuestion();
    void failedExchangeGivesFixedResults_data();
    void failedExchangeGivesFixedResults();
    void refusedConnectionGivesFixedResults();
    void slowServerIsCutOffByTheTimeOut();
    void replyAboveTheCapIsRefused();
    void deleteFlagFollowsTheExchange();
    void renameFailureIsReported();
    void certificateFromUnknownCaIsRefused();
    void certificateForAnotherHostIsRefused();
    void concurrentCallsAreSerialised();

private:
    ProtocolWebClickerMobivoxTest::Options options(int timeout = 2) const;

    TestCertificates m_certs;
    // Replaced before each test and destroyed after it. The adapters are locals of the test
    // functions, so they are gone before the service they talk to.
    std::unique_ptr<FakeWebVotingService> m_service;
};

// Needs a live m_service, since the endpoint is asked from it. The extra CA file is what makes the
// adapter accept the service's certificate; a service whose CA is not in it is refused, as
// certificateFromUnknownCaIsRefused() shows. The timeout is in seconds.
ProtocolWebClickerMobivoxTest::Options TestProtocolWebClicker::options(int timeout) const
{
    ProtocolWebClickerMobivoxTest::Options o;
    o.endpoint = m_service->endpoint().toStdString();
    o.extraCaFile = m_certs.caFile().toStdString();
    o.timeoutSeconds = timeout;
    return o;
}

void TestProtocolWebClicker::initTestCase()
{
    // A skip in initTestCase() skips all test functions, so a machine that cannot make
    // certificates reports a skip with its reason and not a row of failures.
    if (!m_certs.create())
        QSKIP(qPrintable(m_certs.error()));
}

void TestProtocolWebClicker::init()
{
    m_service.reset(new FakeWebVotingService(m_certs.serverCert(), m_certs.serverKey()));
    // When this fails, Qt Test leaves out the test function itself, so no test runs against a
    // service that did not start.
    QVERIFY(m_service->start());
}

void TestProtocolWebClicker::cleanup()
{
    m_service.reset();
}

void TestProtocolWebClicker::pingSendsSoap12WithBasicAuthentication()
{
    ProtocolWebClickerMobivoxTest protocol(options());
    QVERIFY(protocol.pingWS());

    const auto requests = m_service->requests();
    // One request in all: the credentials have to be in the first one, with no recorded round
    // before it to ask for them.
    QCOMPARE(requests.size(), 1);
    const auto& r = requests.first();
    QCOMPARE(r.operation, QStringLiteral("PingWS"));
    QCOMPARE(r.path, QByteArray("/webservice/webvoting.asmx"));
    QCOMPARE(r.envelopeNamespace, QStringLiteral("http://www.w3.org/2003/05/soap-envelope"));
    QCOMPARE(r.authorization, "Basic " + QByteArray("webclicker:#9e07b1fd9b2d@").toBase64());
    // SOAP 1.2 names the operation in the action parameter of the content type, where SOAP 1.1 has
    // a separate SOAPAction header. The header is also passed as the message, so a failure prints
    // what was sent.
    QVERIFY2(r.contentType.startsWith("application/soap+xml; charset=utf-8"), r.contentType);
    QVERIFY2(r.contentType.contains("action=\"http://tallyvox.net/webvoting/PingWS\""), r.contentType);
}

void TestProtocolWebClicker::pingIsTrueForAnyResultText()
{
    // A ping asks only whether a result came back. The text "false" and an empty text are both
    // answers; a reply without the result element is not, as the failure tests show.
    m_service->setReply("PingWS", Reply::text("false"));
    m_service->setReply("PingDB", Reply::text(""));
    ProtocolWebClickerMobivoxTest protocol(options());
    QVERIFY(protocol.pingWS());
    QVERIFY(protocol.pingDB());
}

void TestProtocolWebClicker::soap11ReplyIsAccepted()
{
    Reply reply = Reply::document("<Session ID=\"731\"/>");
    // The answer comes in the SOAP 1.1 form although the adapter asks in 1.2, and the document
    // still has to be found in it.
    reply.soap11 = true;
    m_service->setReply("StartSessionMAC", reply);
    ProtocolWebClickerMobivoxTest protocol(options());
    std::string email = "ZQ==", password = "cA==";
    QCOMPARE(protocol.startSession(WebServerCourse(), email, password), std::string("<Session ID=\"731\"/>"));
}

void TestProtocolWebClicker::accountTextsAreSentUnchanged()
{
    ProtocolWebClickerMobivoxTest protocol(options());
    std::string email = "YUBiLmM=", password = "c2VjcmV0";
    protocol.fetchCourseList(email, password);
    // value(0) gives an empty request when the operation was not called, so a missing call fails
    // in the comparison below and does not read past the end of the list.
    const auto r = m_service->requests("FetchCourseDetailsMAC").value(0);
    // The account texts go out exactly as the caller gave them. Encoding them once more, as is
    // done with course names and ids, would change both.
    QCOMPARE(r.params.value("pVarInstEmail"), QStringLiteral("YUBiLmM="));
    QCOMPARE(r.params.value("pVarInstPwd"), QStringLiteral("c2VjcmV0"));
}

void TestProtocolWebClicker::repliesAreBase64Decoded()
{
    m_service->setReply("FetchCourseDetailsMAC", Reply::document("<R><Cd CourseName=\"Bio\"/></R>"));
    m_service->setReply("FetchVotesMAC", Reply::text("<Poll IdX=\"1\"/>")); // plain XML: not base64
    ProtocolWebClickerMobivoxTest protocol(options());
    std::string email = "ZQ==", password = "cA==";
    QCOMPARE(protocol.fetchCourseList(email, password), std::string("<R><Cd CourseName=\"Bio\"/></R>"));
    // The result is empty, not the raw text: the angle brackets are outside the Base64 alphabet,
    // so the reply is given up as a whole.
    QCOMPARE(protocol.fetchVotes("12", email, password), std::string());
}

void TestProtocolWebClicker::courseDetailIsEscapedAndEncoded()
{
    ProtocolWebClickerMobivoxTest protocol(options());
    // The values hold an ampersand, angle brackets and quotes, the characters that would break an
    // attribute if they were written as they are.
    WebServerCourse course("R&D <1>", "000000", "000000", "State \"U\"", "12345");
    std::string email = "ZQ==", password = "cA==";
    protocol.startSession(course, email, password);
    protocol.closeSession(course, email, password);
    // Escaping comes first and Base64 goes over the finished document, so decoding the parameter
    // once has to give well-formed XML. The quotes round the U become entities, since a bare quote
    // would end the attribute.
    const QByteArray expected =
        "<Session><Cd CourseName=\"R&amp;D &lt;1&gt;\" StartTime=\"000000\" EndTime=\"000000\" "
        "UnivName=\"State &quot;U&quot;\" Zip=\"12345\" Enabled=\"True\"/></Session>";
    for (const QString& op : {QStringLiteral("StartSessionMAC"), QStringLiteral("EndSessionMAC")}) {
        const auto r = m_service->requests(op).value(0);
        QCOMPARE(r.params.value("pVarInstEmail"), QStringLiteral("ZQ=="));
        QCOMPARE(r.params.value("pVarInstPwd"), QStringLiteral("cA=="));
        QCOMPARE(QByteArray::fromBase64(r.params.value("pVarCourseDtl").toLatin1()), expected);
    }
}

void TestProtocolWebClicker::registrationIsEscapedAndEncoded()
{
    ProtocolWebClickerMobivoxTest protocol(options());
    // The members are given as first, middle and last name, but the document writes LastName
    // before MiddleName, and the byte comparison below holds it to that order. The apostrophe
    // stays as it is, because the attributes stand in double quotes.
    RegisterInstrParameters reg{"Ann", "B", "O'Neil & Co", "R&D <1>", "000000", "000000", "Uni", "12345", "True", "False"};
    std::string email = "ZQ==", password = "cA==";
    protocol.registerInstructorMAC(&reg, email, password);
    const auto r = m_service->requests("RegisterInstructorMAC").value(0);
    QCOMPARE(QByteArray::fromBase64(r.params.value("pVarCourseDtl").toLatin1()),
             QByteArray("<InstCourseDetails><InstHdr FirstName=\"Ann\" LastName=\"O'Neil &amp; Co\" "
                        "MiddleName=\"B\"><Cd CourseName=\"R&amp;D &lt;1&gt;\" StartTime=\"000000\" "
                        "EndTime=\"000000\" UnivName=\"Uni\" Zip=\"12345\" Enabled=\"True\" "
                        "Remote=\"False\"/></InstHdr></InstCourseDetails>"));
    QCOMPARE(r.params.value("pVarInstEmail"), QStringLiteral("ZQ=="));
}

void TestProtocolWebClicker::singleValuesAreEncoded()
{
    ProtocolWebClickerMobivoxTest protocol(options());
    std::string email = "ZQ==", password = "cA==";
    protocol.getRegisteredForWebClickerId("W123");
    protocol.GetUnivMAC("H3Z 2Y7");
    protocol.fetchVotes("731", email, password);
    std::string oldName = "Bio 101", newName = "Bio 102";
    bool ok = false;
    protocol.renameCourse(oldName, newName, email, password, ok);
    protocol.deleteCourse(oldName, email, password, ok);
    protocol.sendCorrectAnswer("B", "731", 3);

    // Decodes one parameter of the first request for an operation. An operation that was not
    // called gives an empty string, which matches none of the values expected below.
    auto param = [this](const char* op, const char* name) {
        return QString::fromUtf8(QByteArray::fromBase64(
            m_service->requests(op).value(0).params.value(name).toLatin1()));
    };
    QCOMPARE(param("GetRegisteredForClickerMAC", "pVarClickerID"), QStringLiteral("W123"));
    QCOMPARE(param("GetUnivMAC", "pVarZipCode"), QStringLiteral("H3Z 2Y7"));
    QCOMPARE(param("FetchVotesMAC", "pVarSessionId"), QStringLiteral("731"));
    QCOMPARE(param("RenCourseSrvMAC", "pVarCourseName"), QStringLiteral("Bio 101"));
    QCOMPARE(param("RenCourseSrvMAC", "pVarCourseNewName"), QStringLiteral("Bio 102"));
    // Rename calls its password parameter pVarPassword, where the course list and session calls
    // use pVarInstPwd. The text is again sent unchanged.
    QCOMPARE(m_service->requests("RenCourseSrvMAC").value(0).params.value("pVarPassword"), QStringLiteral("cA=="));
    QCOMPARE(param("DelCourseSrvMAC", "pVarCourseName"), QStringLiteral("Bio 101"));
    QCOMPARE(param("SetAnswerSrv", "pVarSessionID"), QStringLiteral("731"));
    QCOMPARE(param("SetAnswerSrv", "pVarAnswer"), QStringLiteral("B"));
    // The question number is the exception in this call: it goes out as plain digits, while the
    // session id and the answer beside it are encoded.
    QCOMPARE(m_service->requests("SetAnswerSrv").value(0).params.value("pVarQuestionNumber"), QStringLiteral("3"));
}

void TestProtocolWebClicker::pollStopNamesSessionAndQuestion()
{
    ProtocolWebClickerMobivoxTest protocol(options());
    SessionsParameters parameters;
    parameters.webSessionId = "731";
    parameters.questionNumber = 3;
    protocol.stopPolling(&parameters);
    // Session id and question number travel together in one encoded document, in the parameter
    // that carries the course details in other calls.
    QCOMPARE(QByteArray::fromBase64(m_service->requests("EndPollingMAC").value(0).params.value("pVarCourseDtl").toLatin1()),
             QByteArray("<Session ID=\"731\"><Poll IdX=\"3\"/></Session>"));
}

void TestProtocolWebClicker::failedExchangeGivesFixedResults_data()
{
    QTest::addColumn<Reply>("reply");
    // The rows fail at different layers: a SOAP fault, an answer without its result element, an
    // HTTP error and a connection dropped without an answer. The results have to be the same for
    // all of them.
    QTest::newRow("fault") << Reply::of(Reply::Fault);
    QTest::newRow("no result element") << Reply::of(Reply::NoResult);
    QTest::newRow("authorisation refused") << Reply::of(Reply::HttpError);
    QTest::newRow("connection closed") << Reply::of(Reply::Close);
}

// Checks the documented result of every operation when the exchange fails.
static void checkFailureResults(ProtocolWebClickerMobivoxTest& protocol)
{
    std::string email = "ZQ==", password = "cA==";
    QVERIFY(!protocol.pingWS());
    QVERIFY(!protocol.pingDB());
    // Failure has three signs here: these two queries return a fixed text, GetUnivMAC() throws,
    // and the session, poll and vote calls return an empty string. Callers test for the sign of
    // the call they use, so one cannot be swapped for another.
    QCOMPARE(protocol.fetchCourseList(email, password), std::string("Network error"));
    QCOMPARE(protocol.getRegisteredForWebClickerId("W1"), std::string("Network error"));
    QVERIFY_EXCEPTION_THROWN(protocol.GetUnivMAC("12345"), WebClickerException);
    QCOMPARE(protocol.startSession(WebServerCourse(), email, password), std::string());
    SessionsParameters parameters;
    QCOMPARE(protocol.stopPolling(&parameters), std::string());
    QCOMPARE(protocol.fetchVotes("1", email, password), std::string());
    std::string name = "Bio";
    // Starts as true, so the check below proves that the failed call cleared it.
    bool ok = true;
    QCOMPARE(protocol.deleteCourse(name, email, password, ok), std::string());
    QVERIFY(!ok);
    // Read once after all calls, so it shows that a failure left a text, not which one.
    QVERIFY(!protocol.lastFault().empty());
}

void TestProtocolWebClicker::failedExchangeGivesFixedResults()
{
    QFETCH(Reply, reply);
    // The handler holds its own copy of the reply and gives it whatever the operation, so one
    // script serves all calls of checkFailureResults().
    m_service->setHandler([reply](const FakeWebVotingService::Request&) { return reply; });
    ProtocolWebClickerMobivoxTest protocol(options());
    checkFailureResults(protocol);
}

void TestProtocolWebClicker::refusedConnectionGivesFixedResults()
{
    QVERIFY(m_service->setListening(false));
    ProtocolWebClickerMobivoxTest protocol(options());
    // A failed check inside the helper returns only from the helper, so the line after this call
    // runs in either case.
    checkFailureResults(protocol);
    QCOMPARE(m_service->requests().size(), 0);
}

void TestProtocolWebClicker::replyAboveTheCapIsRefused()
{
    // The default is 67,108,864 bytes. It is checked on untouched options, since the rest of the
    // test works with a smaller cap.
    QCOMPARE(ProtocolWebClickerMobivoxTest::Options().maxReplyBytes, 64ull * 1024 * 1024);
    // Any answer to a ping would do, but not one above the cap (1 MiB here).
    m_service->setReply("PingWS", Reply::text(QByteArray(3 * 1024 * 1024, 'x')));
    // 900 KiB are 921,600 bytes, which leaves 126,976 bytes below the cap of 1,048,576 for the
    // envelope around the text. The ping before it, with 3,145,728 bytes, is far above.
    m_service->setReply("PingDB", Reply::text(QByteArray(900 * 1024, 'x')));
    // An instrumented build on a busy machine takes seconds for the exchange:
    // the time-out and the bound are stretched alike.
    const int timeOutSeconds = 20 * sanitizerSlowdown();
    // With a slowdown of 1 the time-out is 20 seconds and the bound below 10,000 ms; a slowdown of
    // 3 gives 60 seconds and 30,000 ms.
    ProtocolWebClickerMobivoxTest::Options small = options(timeOutSeconds);
    small.maxReplyBytes = 1024 * 1024;
    ProtocolWebClickerMobivoxTest protocol(small);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!protocol.pingWS());
    // Refused at the cap, not by the time-out.
    QVERIFY2(clock.elapsed() < timeOutSeconds * 1000 / 2, qPrintable(QString::number(clock.elapsed())));
    // The same adapter is used again, so a transfer broken off at the cap must not spoil the next
    // call.
    QVERIFY(protocol.pingDB());
}

void TestProtocolWebClicker::slowServerIsCutOffByTheTimeOut()
{
    // The reply comes a minute late; a one-second time-out ends the call long
    // before (a busy sanitizer build takes seconds for the handshake alone).
    Reply reply = Reply::text("late");
    reply.delayMs = 60000;
    m_service->setReply("PingWS", reply);
    ProtocolWebClickerMobivoxTest protocol(options(1));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!protocol.pingWS());
    // The bound lies between the one-second time-out and the 60,000 ms delay: a call that waited
    // for the reply would miss it by half a minute.
    QVERIFY2(timer.elapsed() < 30000, qPrintable(QString::number(timer.elapsed())));
}

void TestProtocolWebClicker::deleteFlagFollowsTheExchange()
{
    m_service->setReply("DelCourseSrvMAC", Reply::document("not found"));
    ProtocolWebClickerMobivoxTest protocol(options());
    std::string name = "Bio", email = "ZQ==", password = "cA==";
    bool ok = false;
    // The flag says only that the exchange worked. The service's refusal comes back as the
    // returned text with the flag set, so a caller has to look at both.
    QCOMPARE(protocol.deleteCourse(name, email, password, ok), std::string("not found"));
    QVERIFY(ok);
}

void TestProtocolWebClicker::renameFailureIsReported()
{
    ProtocolWebClickerMobivoxTest protocol(options());
    std::string oldName = "Bio", newName = "Chem", email = "ZQ==", password = "cA==";
    bool ok = false;
    // Success and failure both return an empty string here, so the flag alone tells them apart.
    QCOMPARE(protocol.renameCourse(oldName, newName, email, password, ok), std::string());
    QVERIFY(ok);

    m_service->setReply("RenCourseSrvMAC", Reply::of(Reply::Fault));
    // The flag still holds true from the first call, so the second has to clear it.
    QCOMPARE(protocol.renameCourse(oldName, newName, email, password, ok), std::string());
    QVERIFY(!ok);
}

void TestProtocolWebClicker::certificateFromUnknownCaIsRefused()
{
    FakeWebVotingService stranger(m_certs.unknownCaCert(), m_certs.unknownCaKey());
    QVERIFY(stranger.start());
    ProtocolWebClickerMobivoxTest::Options o = options();
    // Only the endpoint is moved. The trusted CA file stays as in the other tests, which leaves
    // the certificate as the reason for the refusal.
    o.endpoint = stranger.endpoint().toStdString();
    ProtocolWebClickerMobivoxTest protocol(o);
    std::string email = "ZQ==", password = "cA==";
    QVERIFY(!protocol.pingWS());
    QCOMPARE(protocol.fetchCourseList(email, password), std::string("Network error"));
    // The account never left the client.
    QCOMPARE(stranger.requests().size(), 0);
}

void TestProtocolWebClicker::certificateForAnotherHostIsRefused()
{
    FakeWebVotingService other(m_certs.wrongHostCert(), m_certs.wrongHostKey());
    QVERIFY(other.start());
    ProtocolWebClickerMobivoxTest::Options o = options();
    o.endpoint = other.endpoint().toStdString();
    ProtocolWebClickerMobivoxTest protocol(o);
    QVERIFY(!protocol.pingWS());
    // The refusal has to come during the handshake, before a request with the authorization header
    // goes out.
    QCOMPARE(other.requests().size(), 0);
}

// Calls of other threads (the collector, the watchdog) run one after the
// other; a call of the thread that made the adapter (the GUI thread) never
// waits behind them.
void TestProtocolWebClicker::concurrentCallsAreSerialised()
{
    // Each reply is held for 300 ms, so two overlapping calls would both be open at the service
    // and maxInFlight() would read 2.
    Reply slow = Reply::text("");
    slow.delayMs = 300;
    m_service->setReply("PingWS", slow);
    m_service->setReply("PingDB", slow);
    ProtocolWebClickerMobivoxTest protocol(options(10));
    // Plain variables are enough, because the threads write them and this thread reads them only
    // after join().
    bool first = false;
    bool second = false;
    std::thread one([&] { first = protocol.pingWS(); });
    std::thread two([&] { second = protocol.pingDB(); });
    one.join();
    two.join();
    QVERIFY(first);
    QVERIFY(second);
    QCOMPARE(m_service->requests().size(), 2);
    QCOMPARE(m_service->maxInFlight(), 1);

    // Answered only once the GUI thread's call has reached the service: a
    // GUI call queued behind it would leave it to time out.
    slow.delayMs = 0;
    slow.answerAfter = QStringLiteral("PingDB");
    m_service->setReply("PingWS", slow);
    bool background = false;
    std::thread other([&] { background = protocol.pingWS(); });
    // Two requests are left from the first part, so a count of three means that the background
    // ping has reached the service. Only then is the second call made, which makes the overlap
    // certain.
    QTRY_COMPARE(m_service->requests().size(), 3);
    QVERIFY(protocol.pingDB());
    other.join();
    QVERIFY(background);
    // The highest count rises from 1 to 2 because this time both calls are open together.
    QCOMPARE(m_service->maxInFlight(), 2);
}

QTEST_GUILESS_MAIN(TestProtocolWebClicker)
#include "tst_protocolwebclicker.moc"
