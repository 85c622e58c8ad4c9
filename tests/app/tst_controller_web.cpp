// Web voting requests: only web bases are asked, in id order, and their
// answers are combined as the manager expects.
#include "app/controller.h"
#include "session/sessionsparameters.h"
#include "settings/tallyvoxsettings.h"
#include "support/fakeusbbase.h"
#include "support/fakevotesessionstack.h"
#include "support/fakewebbase.h"
#include "support/tempworkingfolder.h"
#include "webvoting/mobivoxmanager.h"

#include <QDir>
#include <QGuiApplication>
#include <QtTest>

#include <memory>

namespace {

// Only the name varies; the other four fields are fixed, so tests can tell entries apart by
// courseName and check that the rest, such as "State University", comes through a query unchanged.
WebServerCourse course(const QString &name)
{
    return WebServerCourse(name, QStringLiteral("2026-01-10"), QStringLiteral("2026-05-30"),
                           QStringLiteral("State University"), QStringLiteral("12345"));
}

// Owns everything a Controller needs for these requests. The member order matters: members are
// destroyed in reverse, so the controller goes first, while the settings, stack and bases it was
// given as raw pointers still exist, and the journal outlives the bases that write to it.
struct Rig
{
    // The USB base is registered before the web bases, so the web bases have the ids 1 and 2 that
    // prefix their journal entries. With webBases at 0 the controller has the USB base alone.
    explicit Rig(int webBases = 1)
    {
        QDir(folder.path()).mkpath(QStringLiteral("Resources"));
        QDir(folder.path()).mkpath(QStringLiteral("Classes/Chem 101/SessionData"));
        settings.reset(new TallyvoxSettings);
        // The queries name the course after the last part of this path: "Classes/Chem 101" makes
        // the bases receive "Chem 101", as the journal checks expect.
        settings->setCurrentCoursePath(folder.filePath(QStringLiteral("Classes/Chem 101")));
        controller.reset(new Controller(settings.get(), &stack, new SessionsParameters, nullptr,
                                        nullptr));
        controller->addBaseInterface(&usb);
        for (int i = 0; i < webBases; ++i) {
            // The list keeps ownership and the controller gets the bare pointer. Growing the list
            // moves only the shared pointers, so addresses already registered stay valid.
            web.append(std::make_shared<FakeWebBase>(&journal));
            controller->addBaseInterface(web.last().get());
        }
    }

    TempWorkingFolder folder;
    std::unique_ptr<TallyvoxSettings> settings;
    CountingVoteEvents events;
    FakeVoteSessionStack stack{&events};
    FakeBase::Journal journal;
    FakeUsbBase usb{&journal};
    QList<std::shared_ptr<FakeWebBase>> web;
    std::unique_ptr<Controller> controller;
};

} // namespace

class TestControllerWeb : public QObject
{
    Q_OBJECT
private slots:
    void noWebBaseAnswersFalseOrEmptyWithoutCalls();
    void courseQueryFindsOnlyTheExactName_data();
    void courseQueryFindsOnlyTheExactName();
    void courseQueryAppendsAndKeepsEarlierEntries();
    void oneCourseInfoAsksWithTheCurrentCourse();
    void schoolListsOfAllWebBasesAreJoinedInIdOrder();
    void lastWebBaseAnswers();
    void lookupFillsTheCallersTexts();
    void waitCursorIsShownDuringBlockingRequestsOnly();
    void webVotingManagerReachesTheServiceThroughTheController();
};

void TestControllerWeb::noWebBaseAnswersFalseOrEmptyWithoutCalls()
{
    // The USB base is still registered here, so the empty journal at the end shows that no request
    // falls back to it.
    Rig rig(0);
    QList<WebServerCourse> courses{course(QStringLiteral("Old"))};
    QStringList details;
    QCOMPARE(rig.controller->askListCourses(courses, details, true), false);
    QCOMPARE(rig.controller->askOneCourseInfo(courses, details, true), false);
    QCOMPARE(courses.size(), 1);
    QVERIFY(rig.controller->getUnivList(QStringLiteral("12345"), nullptr).isEmpty());
    QVERIFY(rig.controller->askInstrDetails().isEmpty());
    QCOMPARE(rig.controller->registerCourse(QStringLiteral("x")), false);
    QCOMPARE(rig.controller->deleteWebCourse(QStringLiteral("x")), false);
    QCOMPARE(rig.controller->renameWebCourse(QStringLiteral("x"), QStringLiteral("y")), false);
    QString a, b, c, d;
    // Variables and temporaries pick different overloads: the four named strings can bind to
    // references that the lookup fills, while the temporaries in the next call cannot, and so
    // reach the overload that takes the texts as input.
    QCOMPARE(rig.controller->getRegisteredForWebClickerId(QStringLiteral("W1"), a, b, c, d, nullptr),
             false);
    QCOMPARE(rig.controller->getRegisteredForWebClickerId(QStringLiteral("W1"), QStringLiteral("s"),
                                                          QStringLiteral("l"), QStringLiteral("f"),
                                                          QStringLiteral("m"), nullptr),
             false);
    QVERIFY(rig.journal.isEmpty());
}

// The course asked for is "Chem 101" in each row. The found column is the expected return value,
// which needs a listed name identical in case and spacing, so "chem 101" and "Chem 101 " both give
// false.
void TestControllerWeb::courseQueryFindsOnlyTheExactName_data()
{
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<bool>("found");
    QTest::newRow("listed") << QStringList{"Bio 2", "Chem 101"} << true;
    QTest::newRow("other case only") << QStringList{"chem 101"} << false;
    QTest::newRow("trailing space") << QStringList{"Chem 101 "} << false;
    QTest::newRow("empty answer") << QStringList{} << false;
}

void TestControllerWeb::courseQueryFindsOnlyTheExactName()
{
    QFETCH(QStringList, listed);
    QFETCH(bool, found);
    Rig rig;
    for (const QString &name : listed)
        rig.web.first()->coursesAnswer.append(course(name));
    QList<WebServerCourse> courses;
    QStringList details;
    QCOMPARE(rig.controller->askListCourses(courses, details, false), found);
    // The result and the list are independent: the row with "chem 101" returns false yet still
    // hands over its one course.
    QCOMPARE(courses.size(), listed.size());
    for (int i = 0; i < listed.size(); ++i)
        QCOMPARE(courses.at(i).courseName, listed.at(i));
    QCOMPARE(rig.journal, QStringList{"1:askCourseList Chem 101"});
    QVERIFY(details.isEmpty());
}

void TestControllerWeb::courseQueryAppendsAndKeepsEarlierEntries()
{
    // Two queries to two bases with one course each add 2 x 2 entries to the one already there,
    // five in all; repeats are kept. Only base 1 is given instructor names, so details grows by
    // one set of three per query.
    Rig rig(2);
    rig.web.at(0)->coursesAnswer = {course(QStringLiteral("Chem 101"))};
    rig.web.at(1)->coursesAnswer = {course(QStringLiteral("Phys 1"))};
    rig.web.at(0)->instructorNames = QStringList{"Ada", "B", "Lovelace"};
    QList<WebServerCourse> courses{course(QStringLiteral("Earlier"))};
    QStringList details;
    QCOMPARE(rig.controller->askListCourses(courses, details, true), true);
    QCOMPARE(rig.controller->askListCourses(courses, details, true), true);
    QStringList names;
    for (const WebServerCourse &c : courses)
        names << c.courseName;
    QCOMPARE(names, (QStringList{"Earlier", "Chem 101", "Phys 1", "Chem 101", "Phys 1"}));
    QCOMPARE(details, (QStringList{"Ada", "B", "Lovelace", "Ada", "B", "Lovelace"}));
    // Base 1 already lists the wanted course, yet base 2 is asked too: a match does not end the
    // round.
    QCOMPARE(rig.journal, (QStringList{"1:askCourseList Chem 101", "2:askCourseList Chem 101",
                                       "1:askCourseList Chem 101", "2:askCourseList Chem 101"}));
    QVERIFY(rig.usb.calls().isEmpty());
}

void TestControllerWeb::oneCourseInfoAsksWithTheCurrentCourse()
{
    Rig rig;
    rig.web.first()->coursesAnswer = {course(QStringLiteral("Chem 101"))};
    QList<WebServerCourse> courses;
    QStringList details;
    QCOMPARE(rig.controller->askOneCourseInfo(courses, details, false), true);
    QCOMPARE(courses.size(), 1);
    QCOMPARE(courses.first().univName, QStringLiteral("State University"));
    QCOMPARE(rig.journal, QStringList{"1:askOneCourseInfo Chem 101"});
}

void TestControllerWeb::schoolListsOfAllWebBasesAreJoinedInIdOrder()
{
    Rig rig(2);
    rig.web.at(0)->univAnswer = QStringList{"A College"};
    rig.web.at(1)->univAnswer = QStringList{"B University", "C Institute"};
    QCOMPARE(rig.controller->getUnivList(QStringLiteral("H2X 1Y4"), nullptr),
             (QStringList{"A College", "B University", "C Institute"}));
    QCOMPARE(rig.journal, (QStringList{"1:askUnivList H2X 1Y4", "2:askUnivList H2X 1Y4"}));
}

void TestControllerWeb::lastWebBaseAnswers()
{
    // The two bases give opposite answers, so the result shows whose counts: true followed by
    // false gives false, and askInstrDetails returns "second" alone instead of joining the lists
    // as getUnivList does.
    Rig rig(2);
    rig.web.at(0)->webRequestAnswer = true;
    rig.web.at(1)->webRequestAnswer = false;
    rig.web.at(0)->instrDetailsAnswer = QStringList{"first"};
    rig.web.at(1)->instrDetailsAnswer = QStringList{"second"};
    QCOMPARE(rig.controller->registerCourse(QStringLiteral("reg")), false);
    QCOMPARE(rig.controller->deleteWebCourse(QStringLiteral("Chem 101")), false);
    QCOMPARE(rig.controller->renameWebCourse(QStringLiteral("Chem 101"), QStringLiteral("Chem 102")),
             false);
    QCOMPARE(rig.controller->askInstrDetails(), QStringList{"second"});
    QCOMPARE(rig.journal,
             (QStringList{"1:RegisterInstructor reg", "2:RegisterInstructor reg",
                          "1:deleteWebCourse Chem 101", "2:deleteWebCourse Chem 101",
                          "1:renameWebCourse Chem 101 Chem 102",
                          "2:renameWebCourse Chem 101 Chem 102", "1:askInstrDetails",
                          "2:askInstrDetails"}));
    // The USB base is never asked, whatever it would answer.
    QVERIFY(rig.usb.calls().isEmpty());
}

void TestControllerWeb::lookupFillsTheCallersTexts()
{
    Rig rig;
    rig.web.first()->lookupStudentId = QStringLiteral("S-42");
    QString studentId, last, first, middle;
    QCOMPARE(rig.controller->getRegisteredForWebClickerId(QStringLiteral("W77"), studentId, last,
                                                          first, middle, nullptr),
             true);
    QCOMPARE(studentId, QStringLiteral("S-42"));
    QCOMPARE(rig.journal, QStringList{"1:getRegisteredForWebClickerId lookup W77"});
}

void TestControllerWeb::waitCursorIsShownDuringBlockingRequestsOnly()
{
    // A base that notes whether the wait cursor is up while it is asked.
    class CursorWatchingBase : public FakeWebBase
    {
    public:
        QStringList askUnivList(const QString &zip, MobivoxSettings *settings) override
        {
            // overrideCursor() returns null when no override is set, so the pointer is tested
            // before its shape is read.
            sawWaitCursor = QGuiApplication::overrideCursor()
                && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
            return FakeWebBase::askUnivList(zip, settings);
        }
        bool deleteWebCourse(const QString &name) override
        {
            sawCursorOnDelete = QGuiApplication::overrideCursor() != nullptr;
            return FakeWebBase::deleteWebCourse(name);
        }
        // Each flag starts at the value the test rejects, false here and true for the delete, so a
        // request that never reaches the base fails the test instead of passing unnoticed.
        bool sawWaitCursor = false;
        bool sawCursorOnDelete = true;
    };
    Rig rig(0);
    CursorWatchingBase base;
    rig.controller->addBaseInterface(&base);
    rig.controller->getUnivList(QStringLiteral("1"), nullptr);
    QVERIFY(base.sawWaitCursor);
    // Override cursors form a stack for the whole application, so one left behind would outlast
    // the call; it has to be popped before getUnivList returns.
    QVERIFY(!QGuiApplication::overrideCursor());
    rig.controller->deleteWebCourse(QStringLiteral("x"));
    QVERIFY(!base.sawCursorOnDelete);
}

void TestControllerWeb::webVotingManagerReachesTheServiceThroughTheController()
{
    TempWorkingFolder folder;
    QDir(folder.path()).mkpath(QStringLiteral("Resources"));
    TallyvoxSettings settings;
    CountingVoteEvents events;
    FakeVoteSessionStack stack(&events);
    // Rig passes a null manager, so this test builds its own set. The manager has to exist before
    // the controller, whose constructor takes its address, and this order also destroys the
    // controller first.
    MobivoxManager manager(&settings);
    Controller controller(&settings, &stack, new SessionsParameters, &manager, nullptr);
    FakeWebBase web;
    controller.addBaseInterface(&web);
    // Only the controller was given the web base, so a rename that arrives there must have gone
    // from the manager through the controller. The expected entry has no "1:" prefix because it
    // comes from the base's own call list, not from a shared journal.
    QCOMPARE(manager.renameCourse(QStringLiteral("Chem 101"), QStringLiteral("Chem 102")), true);
    QCOMPARE(web.calls(), QStringList{"renameWebCourse Chem 101 Chem 102"});
}

QTEST_MAIN(TestControllerWeb)
#include "tst_controller_web.moc"
