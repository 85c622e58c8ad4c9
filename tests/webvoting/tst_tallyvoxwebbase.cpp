/*
 * Checks the web voting layer, f->base, against a scripted service, f->api, that records calls
 * with their arguments and takes its replies from functions a test assigns. The session and poll
 * tests make the course known, open a session, start votes on a RecordingPoll and watch a
 * collector turn fetched replies into votes. The order matters: startVotes() is refused without an
 * open session. Collectors work beside the test, so their effects are awaited with the QTRY
 * macros. The remaining tests feed replies to the course, account and registration queries and
 * check the lists, flags and prompts that result.
 */
#include "webbasefixture.h"

#include "support/scriptedprompt.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Builds a vote reply with one Poll element for each text. The texts are inserted as they are, so
// they have to be valid attributes already; an empty list gives a Votes element without children.
std::string votesOf(std::initializer_list<const char*> polls)
{
    std::string doc = "<Votes>";
    for (const char* p : polls)
        doc += std::string("<Poll ") + p + "/>";
    return doc + "</Votes>";
}

} // namespace

class TestTallyvoxWebBase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Sessions, polls and the collector.
    void openSessionStartsTheCoursesSession();
    void openSessionWithWebVotingOffStartsNothing();
    void openSessionForACourseTheServiceDoesNotKnow();
    void startVotesWithoutSessionDoesNothing();
    void collectorAddsEachAnswerOnceAndEndsAfterThePollStops();
    void stopVotesEndsACollectorWhosePollNeverStops();
    void closeSessionEndsTheCollector();
    void votesReachThePollOfTheirQuestion();
    void stopVotesWithoutQuestionNumberSendsNothing();
    void checkSessionNeedsASessionId();
    void checkSessionClosesWhatItOpened();
    void networkCheckOnlyWhenWebVotingIsOnOrForced();
    void frequenciesFreeIsScheduledPerCall();
    void destructionStopsRunningCollectors();

    // Course, account and registration queries.
    void courseListWithAndWithoutInstructorNames();
    void courseNamesCompareExactly();
    void oneCourseQueryStopsAtTheCourse();
    void networkErrorIsShownOnceAndGivesNothing();
    void malformedCourseListKeepsWhatWasRead();
    void universitiesOfAZipCode();
    void registrationNeedsASuccessElement_data();
    void registrationNeedsASuccessElement();
    void registrationCarriesTheAccountDetails();
    void deleteNeedsTheExchangeAndAnEmptyReply_data();
    void deleteNeedsTheExchangeAndAnEmptyReply();
    void failedRenameIsReported_data();
    void failedRenameIsReported();
    void webClickerLookup();
    void webClickerCheck();
    void correctAnswerNamesSessionAndQuestion();

private:
    // Made anew for each test, so recorded calls, scripted replies and changed files stay within
    // it. A test may reset it early, since the second reset in cleanup() then does nothing.
    std::unique_ptr<WebBaseFixture> f;
};

void TestTallyvoxWebBase::init()
{
    f.reset(new WebBaseFixture);
}

void TestTallyvoxWebBase::cleanup()
{
    f.reset();
}

void TestTallyvoxWebBase::openSessionStartsTheCoursesSession()
{
    f->serviceKnowsChem();
    QVERIFY(f->manager->getMobivoxEnabled());
    // Drops what was recorded during the set-up, so the counts below belong to openSession()
    // alone.
    f->api.clear();
    QCOMPARE(f->base->openSession("Chem"), std::string("731"));
    QCOMPARE(f->api.count("startSession"), 1);
    // The caller passed only the name. The times, the university and the zip code have to come
    // from the course that the service listed.
    QCOMPARE(f->api.calls("startSession").first().arguments,
             QStringList({"Chem", "0800", "0900", "State U", "12345"}));
    // A new session has no question yet, which reads as -1. stopVotes() goes back to the same
    // value.
    QCOMPARE(f->base->questionNumber(), -1);
}

void TestTallyvoxWebBase::openSessionWithWebVotingOffStartsNothing()
{
    f->serviceKnowsChem();
    // Without this file web voting counts as off. openSession() then has to give up before its
    // first call, the course query included.
    QVERIFY(QFile::remove(f->folder.filePath("Resources/Web_Voting_Config.xml")));
    f->api.clear();
    QCOMPARE(f->base->openSession("Chem"), std::string());
    QCOMPARE(f->api.calls().size(), 0);
}

void TestTallyvoxWebBase::openSessionForACourseTheServiceDoesNotKnow()
{
    f->serviceKnowsChem();
    f->api.clear();
    // The name differs from the known course only in case. The list is fetched, nothing in it
    // matches, and so no session is started.
    QCOMPARE(f->base->openSession("chem"), std::string());
    QCOMPARE(f->api.count("fetchCourseList"), 1);
    QCOMPARE(f->api.count("startSession"), 0);
}

void TestTallyvoxWebBase::startVotesWithoutSessionDoesNothing()
{
    RecordingPoll poll;
    SessionsParameters parameters;
    // The refusal comes before anything is touched: no call goes out, the poll keeps its status
    // and no collector is started.
    QVERIFY(!f->base->startVotes(&poll, f->id(), &parameters));
    QCOMPARE(f->api.count("startPolling"), 0);
    QCOMPARE(poll.getVoteStatus(), IVoteSessionMutators::Created);
    QCOMPARE(f->base->runningCollectors(), 0);
}

void TestTallyvoxWebBase::collectorAddsEachAnswerOnceAndEndsAfterThePollStops()
{
    f->serviceKnowsChem();
    f->base->openSession("Chem");
    // Each fetch brings the same three votes, so a collector that forgot what it had added would
    // add them again. Two students chose A, so an answer cannot be taken for a repeat by its vote
    // alone.
    f->api.votes = [](const std::string&) {
        return votesOf({"IdX=\"3\" Vote=\"A\" StudentID=\"s1\"", "IdX=\"3\" Vote=\"B\" StudentID=\"s2\"",
                        "IdX=\"3\" Vote=\"A\" StudentID=\"s3\""});
    };
    RecordingPoll poll;
    poll.setBaseQuestionNumber(3, f->id());
    SessionsParameters parameters;
    QVERIFY(f->base->startVotes(&poll, f->id(), &parameters));
    // startVotes() writes the session id into the caller's parameters.
    QCOMPARE(parameters.webSessionId, QStringLiteral("731"));
    QCOMPARE(poll.getVoteStatus(), IVoteSessionMutators::Started);
    QCOMPARE(f->api.calls("startPolling").first().arguments, QStringList({"3", "731"}));

    QTRY_COMPARE(poll.votes().size(), 3);
    // With a fourth fetch begun, the same votes have come in several times. The comparison of
    // answers() at the end would show any that were added twice.
    QTRY_VERIFY(f->api.count("FetchVotes") > 3);
    // The usage count is the hold a collector has on the poll: one while it runs, zero after it
    // has ended.
    QCOMPARE(poll.usage.load(), 1);
    QCOMPARE(f->api.calls("FetchVotes").first().arguments, QStringList({"731"}));

    // Stopping is enough to end the collector; the poll need not reach Stopped.
    poll.setVoteStatus(IVoteSessionMutators::Stopping);
    QTRY_COMPARE(f->base->runningCollectors(), 0);
    // Counted after the collector has gone and compared again once pending events have run, which
    // shows that no queued call fetches once more.
    const int fetches = f->api.count("FetchVotes");
    QCoreApplication::processEvents();
    QCOMPARE(f->api.count("FetchVotes"), fetches);
    QCOMPARE(poll.usage.load(), 0);
    QCOMPARE(poll.answers(), QStringList({"s1=A", "s2=B", "s3=A"}));
}

// A poll left in status 2 used to keep its collector fetching and holding the
// lock for ever.
void TestTallyvoxWebBase::stopVotesEndsACollectorWhosePollNeverStops()
{
    f->serviceKnowsChem();
    f->base->openSession("Chem");
    RecordingPoll poll;
    poll.setBaseQuestionNumber(3, f->id());
    SessionsParameters parameters;
    parameters.voteMode = IVoteConstants::Numeric;
    QVERIFY(f->base->startVotes(&poll, f->id(), &parameters));
    QTRY_VERIFY(f->api.count("FetchVotes") > 0);

    // Here stopVotes() has to end the collector by itself. The status is still Started afterwards,
    // so the end cannot have come from the poll.
    QVERIFY(f->base->stopVotes());
    QCOMPARE(f->api.calls("stopPolling").first().arguments, QStringList({"731", "3", "102"}));
    QCOMPARE(f->base->questionNumber(), -1);
    QTRY_COMPARE(f->base->runningCollectors(), 0);
    QCOMPARE(poll.getVoteStatus(), IVoteSessionMutators::Started);
    QCOMPARE(poll.usage.load(), 0);
    // The next class session does not wait for ever.
    QCOMPARE(f->base->openSession("Chem"), std::string("731"));
}

void TestTallyvoxWebBase::closeSessionEndsTheCollector()
{
    f->serviceKnowsChem();
    f->base->openSession("Chem");
    RecordingPoll poll;
    poll.setBaseQuestionNumber(1, f->id());
    // The parameters may be null; the session id is then simply not reported back.
    QVERIFY(f->base->startVotes(&poll, f->id(), nullptr));
    QTRY_VERIFY(f->api.count("FetchVotes") > 0);
    // Neither the poll nor the votes were stopped before, so closing the session has to end the
    // collector too.
    f->base->closeSession();
    QCOMPARE(f->api.calls("closeSession").first().arguments, QStringList({"Chem"}));
    QCOMPARE(f->base->sessionId(), QString());
    QTRY_COMPARE(f->base->runningCollectors(), 0);
    // With the session id gone, votes are refused just as if no session had been opened.
    QVERIFY(!f->base->startVotes(&poll, f->id(), nullptr));
}

void TestTallyvoxWebBase::votesReachThePollOfTheirQuestion()
{
    f->serviceKnowsChem();
    f->base->openSession("Chem");
    RecordingPoll first(1), second(2);
    first.setBaseQuestionNumber(1, f->id());
    second.setBaseQuestionNumber(2, f->id());
    QVERIFY(f->base->startVotes(&first, f->id(), nullptr));
    // The first collector is ended before any votes are scripted, so the late vote for question 1
    // can only arrive through the collector of the second poll.
    first.setVoteStatus(IVoteSessionMutators::Stopped);
    QTRY_COMPARE(f->base->runningCollectors(), 0);

    f->api.votes = [](const std::string&) {
        // Four cases: a late vote for question 1, one for the running question 2, one for question
        // 9, which has no poll, and one whose index is not a number. The last two must not reach
        // either poll.
        return votesOf({"IdX=\"1\" Vote=\"C\" StudentID=\"late\"", "IdX=\"2\" Vote=\"D\" StudentID=\"s1\"",
                        "IdX=\"9\" Vote=\"E\" StudentID=\"s2\"", "IdX=\"x\" Vote=\"E\" StudentID=\"s3\""});
    };
    QVERIFY(f->base->startVotes(&second, f->id(), nullptr));
    QTRY_COMPARE(second.votes().size(), 1);
    QTRY_COMPARE(first.votes().size(), 1);
    QCOMPARE(first.answers(), QStringList({"late=C"}));
    QCOMPARE(second.answers(), QStringList({"s1=D"}));
    // The earlier poll is held in use while its votes may still arrive.
    QCOMPARE(first.registrations.load(), 2);
    second.setVoteStatus(IVoteSessionMutators::Stopped);
    QTRY_COMPARE(f->base->runningCollectors(), 0);
    // The first poll was held twice, once for each collector, and both holds have to be given back
    // by now.
    QCOMPARE(first.usage.load(), 0);
}

void TestTallyvoxWebBase::stopVotesWithoutQuestionNumberSendsNothing()
{
    f->serviceKnowsChem();
    f->base->openSession("Chem");
    RecordingPoll poll;
    poll.setBaseQuestionNumber(0, f->id());
    QVERIFY(f->base->startVotes(&poll, f->id(), nullptr));
    // Question number 0 counts as none. The collector did start, so stopVotes() still has to end
    // it, although it reports false and sends nothing.
    QVERIFY(!f->base->stopVotes());
    QCOMPARE(f->api.count("stopPolling"), 0);
    QTRY_COMPARE(f->base->runningCollectors(), 0);
}

// The check used to succeed for a known course even when no session came back.
void TestTallyvoxWebBase::checkSessionNeedsASessionId()
{
    f->serviceKnowsChem();
    // The course is found and only the start of the session fails, so there is nothing to close
    // and closeSession must not be called.
    f->api.sessionStart = [](const WebServerCourse&) { return std::string(); };
    QVERIFY(!f->base->checkMobivoxSession("Chem"));
    QCOMPARE(f->api.count("closeSession"), 0);

    // This text is not empty, so a check for an empty reply alone would take it for a session id.
    f->api.sessionStart = [](const WebServerCourse&) { return std::string("Exception thrown"); };
    QVERIFY(!f->base->checkMobivoxSession("Chem"));
}

void TestTallyvoxWebBase::checkSessionClosesWhatItOpened()
{
    f->serviceKnowsChem();
    // The check opens a session for trial and closes it again, so no session id may be left
    // behind.
    QVERIFY(f->base->checkMobivoxSession("Chem"));
    QCOMPARE(f->api.count("closeSession"), 1);
    QCOMPARE(f->base->sessionId(), QString());
    QVERIFY(!f->base->checkMobivoxSession("Physics"));

    QVERIFY(QFile::remove(f->folder.filePath("Resources/Web_Voting_Config.xml")));
    f->api.clear();
    QVERIFY(!f->base->checkMobivoxSession("Chem"));
    QCOMPARE(f->api.calls().size(), 0);
}

void TestTallyvoxWebBase::networkCheckOnlyWhenWebVotingIsOnOrForced()
{
    // With a ping that fails, a result of true can only mean that the service was not asked.
    f->api.ping = false;
    QVERIFY(f->base->checkNetworkConnectionWithMobivoxServer("Chem", false));
    QCOMPARE(f->api.count("pingWS"), 0);
    // The second argument forces the ping even while web voting is off.
    QVERIFY(!f->base->checkNetworkConnectionWithMobivoxServer("Chem", true));
    f->serviceKnowsChem();
    QVERIFY(!f->base->checkNetworkConnectionWithMobivoxServer("Chem", false));
    // One ping comes from the forced check and one from the check after web voting was turned on;
    // the first check added none.
    QCOMPARE(f->api.count("pingWS"), 2);
}

void TestTallyvoxWebBase::frequenciesFreeIsScheduledPerCall()
{
    QSignalSpy free(f->events.get(), &BaseManagementEventsQt::frequenciesAreFreeSignal);
    f->base->soundFrequencies(0, 'A', 'A');
    f->base->soundFrequencies(0, 'B', 'C');
    // The signal must not come from within the call. It waits for the event loop, which
    // QTRY_COMPARE runs, and two calls give two signals, not one merged signal.
    QCOMPARE(free.count(), 0);
    QTRY_COMPARE(free.count(), 2);
}

void TestTallyvoxWebBase::destructionStopsRunningCollectors()
{
    f->serviceKnowsChem();
    f->base->openSession("Chem");
    RecordingPoll poll;
    poll.setBaseQuestionNumber(1, f->id());
    QVERIFY(f->base->startVotes(&poll, f->id(), nullptr));
    QTRY_VERIFY(f->api.count("FetchVotes") > 0);
    // Destroys the layer while its collector still runs. The poll is a local of this test and
    // outlives it, so its count can be read afterwards. That check does not wait, because the
    // collector has to have let go of the poll before the destructor returns.
    f.reset();
    QCOMPARE(poll.usage.load(), 0);
}

void TestTallyvoxWebBase::courseListWithAndWithoutInstructorNames()
{
    f->api.courseList = [] {
        return std::string("<R><InstHdr FirstName=\"Ann\" MiddleName=\"B\" LastName=\"Lee\"/>"
                           "<Cd CourseName=\"Bio\"/><InstHdr FirstName=\"Bo\" LastName=\"Kim\"/></R>");
    };
    QStringList names;
    QList<WebServerCourse> courses = f->base->askCourseList("Bio", names, true);
    // Each instructor gives three entries in the order first, middle, last. A missing MiddleName
    // leaves an empty entry, so the groups of three stay in step.
    QCOMPARE(names, QStringList({"Ann", "B", "Lee", "Bo", "", "Kim"}));
    QCOMPARE(courses.size(), 1);
    QCOMPARE(f->base->currentCourse().courseName, QStringLiteral("Bio"));
    // Emptied so that the check below shows that nothing is added when the names are not asked
    // for.
    names.clear();
    courses = f->base->askCourseList("Bio", names, false);
    QCOMPARE(names, QStringList());
    QCOMPARE(courses.size(), 1);
}

void TestTallyvoxWebBase::courseNamesCompareExactly()
{
    f->api.courseList = [] {
        return std::string("<R><Cd CourseName=\"chem\" Zip=\"1\"/><Cd CourseName=\"Chem \" Zip=\"2\"/></R>");
    };
    QStringList names;
    const QList<WebServerCourse> courses = f->base->askCourseList("Chem", names, false);
    QCOMPARE(courses.size(), 2);
    // One name differs in case, the other by a trailing space. Both are listed, but neither
    // becomes the current course.
    QCOMPARE(f->base->currentCourse().courseName, QString());
}

void TestTallyvoxWebBase::oneCourseQueryStopsAtTheCourse()
{
    f->api.courseList = [] {
        return std::string("<R><Cd CourseName=\"Bio\"/><Cd CourseName=\"Chem\" Zip=\"9\"/>"
                           "<InstHdr FirstName=\"Ann\" MiddleName=\"B\" LastName=\"Lee\"/><Cd CourseName=\"Chem\" Zip=\"7\"/></R>");
    };
    QStringList names;
    // Reading ends at the first Chem, so zip 9 is taken and 7 is not. The instructor stands after
    // that course, which is why the names stay empty although they were asked for.
    const QList<WebServerCourse> courses = f->base->askOneCourseInfo("Chem", names, true);
    QCOMPARE(courses.size(), 1);
    QCOMPARE(courses.first().zip, QStringLiteral("9"));
    QCOMPARE(names, QStringList());
}

void TestTallyvoxWebBase::networkErrorIsShownOnceAndGivesNothing()
{
    // Records what is put to the user while it is in scope, so the test can count the messages and
    // read them.
    ScriptedPrompt prompt;
    f->api.courseList = [] { return std::string("Network error"); };
    QStringList names;
    QVERIFY(f->base->askCourseList("Chem", names, true).isEmpty());
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.asked().first().icon, IUserPrompt::Warning);
    QCOMPARE(prompt.asked().first().title, QStringLiteral("Mobivox: Network or server error"));
    QVERIFY(f->base->askOneCourseInfo("Chem", names, true).isEmpty());
    QVERIFY(f->base->askInstrDetails().isEmpty());
    // Three queries have failed and each has shown its warning once.
    QCOMPARE(prompt.asked().size(), 3);
    QCOMPARE(names, QStringList());
}

void TestTallyvoxWebBase::malformedCourseListKeepsWhatWasRead()
{
    // The text breaks off inside the second course. The complete first one is kept, and the broken
    // one is left out, not added half filled.
    f->api.courseList = [] { return std::string("<R><Cd CourseName=\"Bio\"/><Cd CourseName=\"Ch"); };
    QStringList names;
    const QList<WebServerCourse> courses = f->base->askCourseList("Chem", names, false);
    QCOMPARE(courses.size(), 1);
    QCOMPARE(courses.first().courseName, QStringLiteral("Bio"));
}

void TestTallyvoxWebBase::universitiesOfAZipCode()
{
    ScriptedPrompt prompt;
    f->api.univs = [](const std::string& zip) {
        if (zip == "12345")
            return std::string("<L><U UnivName=\"A\"/><U UnivName=\"B\"/><U UnivName=\"C\"/></L>");
        if (zip == "down")
            return std::string("Exception thrown");
        return std::string();
    };
    QCOMPARE(f->base->askUnivList("12345", nullptr), QStringList({"A", "B", "C"}));
    QCOMPARE(prompt.asked().size(), 0);
    QCOMPARE(f->base->askUnivList("down", nullptr), QStringList());
    // A failed call gives an empty list but does not blame the zip code. The message is for the
    // case where the service did answer and named no university.
    QCOMPARE(prompt.asked().size(), 0);
    QCOMPARE(f->base->askUnivList("00000", nullptr), QStringList());
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.asked().first().title, QStringLiteral("Invalid Institution Zip/Postal Code"));
}

void TestTallyvoxWebBase::registrationNeedsASuccessElement_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("registered");
    // What counts is an element named Success at any accepted depth, whatever it holds. The same
    // word as text or as an attribute name does not count.
    QTest::newRow("empty success element") << "<Success/>" << true;
    QTest::newRow("nested") << "<R><Result><Success>1</Success></Result></R>" << true;
    QTest::newRow("as text") << "<R>Success</R>" << false;
    QTest::newRow("as attribute") << "<R Success=\"1\"/>" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("exception") << "Exception thrown" << false;
    // A reply with a DTD is refused whole, entities or not.
    QTest::newRow("with a document type") << "<!DOCTYPE R [<!ENTITY s \"Success\">]><R><Success/></R>" << false;
    // Each of the 300 letters becomes an opening tag, so the Success element lies 300 levels down,
    // deeper than a reply may be.
    QTest::newRow("nested deeper than a reply") << QString(300, 'x').replace("x", "<a>") + "<Success/>" << false;
}

void TestTallyvoxWebBase::registrationNeedsASuccessElement()
{
    QFETCH(QString, reply);
    QFETCH(bool, registered);
    const std::string text = reply.toStdString();
    f->api.registration = [text] { return text; };
    QCOMPARE(f->base->RegisterInstructor("Chem"), registered);
}

void TestTallyvoxWebBase::registrationCarriesTheAccountDetails()
{
    f->api.registration = [] { return std::string("<Success/>"); };
    QVERIFY(f->manager->registerCourse("prof@uni.edu", "pw", "Ann", "B", "Lee", "12345", "State U"));
    // The course name, the two times and the last two values were not passed to registerCourse(),
    // so the layers below have to supply them.
    QCOMPARE(f->api.calls("registerInstructorMAC").first().arguments,
             QStringList({"Ann", "B", "Lee", "Chem", "000000", "000000", "State U", "12345", "True", "False"}));
    // A registration that succeeds also turns web voting on.
    QVERIFY(f->manager->getMobivoxEnabled());
}

void TestTallyvoxWebBase::deleteNeedsTheExchangeAndAnEmptyReply_data()
{
    QTest::addColumn<bool>("exchanged");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("deleted");
    // Deleted means that the exchange worked and that the reply is empty. The last row shows why
    // the flag is needed: its empty text alone would pass for success.
    QTest::newRow("deleted") << true << "" << true;
    QTest::newRow("service refused") << true << "not found" << false;
    QTest::newRow("call failed") << false << "" << false;
}

void TestTallyvoxWebBase::deleteNeedsTheExchangeAndAnEmptyReply()
{
    QFETCH(bool, exchanged);
    QFETCH(QString, reply);
    QFETCH(bool, deleted);
    const std::string text = reply.toStdString();
    // The result has two ways back: the flag goes through the reference and the text is returned.
    f->api.deletion = [exchanged, text](bool& ok) { ok = exchanged; return text; };
    QCOMPARE(f->base->deleteWebCourse("Bio"), deleted);
    QCOMPARE(f->api.calls("deleteCourse").first().arguments, QStringList({"Bio"}));
}

void TestTallyvoxWebBase::failedRenameIsReported_data()
{
    // A rename is judged by the same rule, so the rows are shared. The column named deleted then
    // says whether the rename succeeded.
    deleteNeedsTheExchangeAndAnEmptyReply_data();
}

// A rename whose call failed used to be reported as done.
void TestTallyvoxWebBase::failedRenameIsReported()
{
    QFETCH(bool, exchanged);
    QFETCH(QString, reply);
    QFETCH(bool, deleted);
    const std::string text = reply.toStdString();
    f->api.renaming = [exchanged, text](bool& ok) { ok = exchanged; return text; };
    QCOMPARE(f->base->renameWebCourse("Bio", "Bio 2"), deleted);
    QCOMPARE(f->api.calls("renameCourse").first().arguments, QStringList({"Bio", "Bio 2"}));
}

void TestTallyvoxWebBase::webClickerLookup()
{
    f->api.clicker = [](const QString& id) {
        // Both students are in the reply, but only the second carries the WebClickerId that was
        // asked for, so the first has to be passed over.
        if (id == "W1")
            return std::string("<R><S StudentId=\"1\" FirstName=\"A\" LastName=\"B\" MiddleName=\"C\"/>"
                               "<S StudentId=\"2\" FirstName=\"D\" LastName=\"E\" WebClickerId=\"W1\"/></R>");
        return std::string("Network error");
    };
    // Filled beforehand, so the comparison shows that all four are overwritten. The missing
    // MiddleName has to come out empty and not as the old x.
    QString studentId = "x", last = "x", first = "x", middle = "x";
    QVERIFY(f->base->getRegisteredForWebClickerId("W1", studentId, last, first, middle, nullptr));
    QCOMPARE(QStringList({studentId, last, first, middle}), QStringList({"2", "E", "D", ""}));

    // After a failed lookup the caller's values have to be as they were.
    studentId = last = first = middle = "keep";
    QVERIFY(!f->base->getRegisteredForWebClickerId("W2", studentId, last, first, middle, nullptr));
    QCOMPARE(QStringList({studentId, last, first, middle}), QStringList({"keep", "keep", "keep", "keep"}));
}

void TestTallyvoxWebBase::webClickerCheck()
{
    f->api.clicker = [](const QString&) {
        return std::string("<R><S StudentId=\"1\" FirstName=\"A\" LastName=\"B\"/></R>");
    };
    // Temporaries cannot bind to the out-parameters of the lookup, so these calls reach the
    // overload that checks given values. The student id is enough on its own, here with wrong
    // names. The next call passes on first and last name with a wrong id, and the last fails
    // because only the last name fits.
    QVERIFY(f->base->getRegisteredForWebClickerId(QString("W1"), QString("1"), QString("Z"), QString("Z"), QString(), nullptr));
    QVERIFY(f->base->getRegisteredForWebClickerId(QString("W1"), QString("9"), QString("B"), QString("A"), QString(), nullptr));
    QVERIFY(!f->base->getRegisteredForWebClickerId(QString("W1"), QString("9"), QString("B"), QString("X"), QString(), nullptr));
}

void TestTallyvoxWebBase::correctAnswerNamesSessionAndQuestion()
{
    RecordingPoll poll;
    // Session id and question number are set on the poll, and no session is opened here, so the
    // arguments below can only come from the poll.
    poll.setBaseSessionID("731", f->id());
    poll.setBaseQuestionNumber(4, f->id());
    // The bytes C3 A9 are an accented e in UTF-8, written as escapes so that the encoding of the
    // source does not matter. The answer has to pass through the conversion to the service's
    // string type unharmed.
    f->base->sendCorrectAnswer(QString::fromUtf8("\xC3\xA9t\xC3\xA9"), &poll);
    QCOMPARE(f->api.calls("sendCorrectAnswer").first().arguments,
             QStringList({QString::fromUtf8("\xC3\xA9t\xC3\xA9"), "731", "4"}));
}

QTEST_GUILESS_MAIN(TestTallyvoxWebBase)
#include "tst_tallyvoxwebbase.moc"
