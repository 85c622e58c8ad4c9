/*
 * Tests how MobivoxManager turns the service's XML replies into the enabled flag, the instructor's
 * names and the school. Most tests build a WebBaseFixture, put a function into its api to script a
 * reply, call the manager and read the values back through its getters. The flag depends on
 * whether the course list names the current course, "Chem" in the fixture. One test does without
 * the fixture, to show what a manager with no controller keeps and returns.
 */
#include "webbasefixture.h"

#include <QtTest>

class TestMobivoxManager : public QObject
{
    Q_OBJECT

private slots:
    void withoutAccountFileWebVotingStaysOff();
    void loadDataFindsTheCurrentCourse();
    void renamedCourseFolderTurnsWebVotingOff();
    void laterDuplicateCourseGivesTheSchool();
    void courseNameDiffersInCaseOnly();
    void instructorNames_data();
    void instructorNames();
    void oneCourseQuery();
    void registerCourseWithoutController();
    void deletingAnyCourseClearsTheFlag();
    void coursesList();
    void failedServiceTurnsWebVotingOff();
};

void TestMobivoxManager::withoutAccountFileWebVotingStaysOff()
{
    WebBaseFixture f(false);
    f.api.registration = [] { return std::string("<Success/>"); };
    // Registration itself succeeds here, yet the flag stays off: without an account file a
    // successful reply is not enough.
    QVERIFY(f.manager->registerCourse("a@b", "pw", "A", "B", "C", "1", "U"));
    QVERIFY(!f.manager->getMobivoxEnabled());
    // Drops the calls recorded so far, so that the zero below counts loadData alone.
    f.api.clear();
    f.manager->loadData();
    QCOMPARE(f.api.calls().size(), 0);
}

void TestMobivoxManager::loadDataFindsTheCurrentCourse()
{
    WebBaseFixture f;
    QVERIFY(!f.manager->getMobivoxEnabled());
    // The flag is off before this call and on after it, so the change comes from the service's
    // course list.
    f.serviceKnowsChem();
    QVERIFY(f.manager->getMobivoxEnabled());
    QString email, password, first, middle, last, zip, school;
    f.manager->getMobivoxInfoInstr(email, password, first, middle, last);
    f.manager->getMobivoxInfoSchool(zip, school);
    QCOMPARE(QStringList({email, password, first, middle, last, zip, school}),
             QStringList({"prof@uni.edu", "pw", "Ann", "B", "Lee", "12345", "State U"}));
    std::string encodedEmail, encodedPassword;
    f.manager->getEncodedUserInfo(encodedEmail, encodedPassword);
    QCOMPARE(encodedEmail, QByteArray("prof@uni.edu").toBase64().toStdString());
}

void TestMobivoxManager::renamedCourseFolderTurnsWebVotingOff()
{
    WebBaseFixture f;
    f.serviceKnowsChem();
    QVERIFY(QDir(f.folder.path()).rename("Classes/Chem", "Classes/Chem2"));
    // The course name is taken from the folder path, so the current course is now "Chem2" while
    // the service still lists only "Chem".
    f.settings->setCurrentCoursePath(f.folder.filePath("Classes/Chem2"));
    f.manager->loadData();
    QVERIFY(!f.manager->getMobivoxEnabled());
}

void TestMobivoxManager::laterDuplicateCourseGivesTheSchool()
{
    WebBaseFixture f;
    // Both elements match the current course. The search does not stop at the first match, so the
    // later one overwrites the school and zip: "Second" and "2".
    f.api.courseList = [] {
        return std::string("<R><Cd CourseName=\"Chem\" UnivName=\"First\" Zip=\"1\"/>"
                           "<Cd CourseName=\"Chem\" UnivName=\"Second\" Zip=\"2\"/></R>");
    };
    f.manager->loadData();
    QString zip, school;
    f.manager->getMobivoxInfoSchool(zip, school);
    QCOMPARE(school, QStringLiteral("Second"));
    QCOMPARE(zip, QStringLiteral("2"));
}

void TestMobivoxManager::courseNameDiffersInCaseOnly()
{
    WebBaseFixture f;
    // "chem" must not match "Chem": the comparison is case-sensitive, and neither the flag nor the
    // school is taken from a near match.
    f.api.courseList = [] { return std::string("<R><Cd CourseName=\"chem\" UnivName=\"U\" Zip=\"1\"/></R>"); };
    f.manager->loadData();
    QVERIFY(!f.manager->getMobivoxEnabled());
    QString zip, school;
    f.manager->getMobivoxInfoSchool(zip, school);
    QCOMPARE(school, QString());
}

void TestMobivoxManager::instructorNames_data()
{
    QTest::addColumn<QString>("headers");
    QTest::addColumn<QStringList>("names");
    // A reply without a header must not blank the names already held, here the ones given to
    // registerCourse.
    QTest::newRow("none keeps the names") << "" << QStringList({"Old", "O", "Name"});
    QTest::newRow("one header") << "<InstHdr FirstName=\"Ann\" MiddleName=\"B\" LastName=\"Lee\"/>"
                                << QStringList({"Ann", "B", "Lee"});
    // Headers follow the opposite rule to duplicate courses: the first one wins, and "Bo Kim" is
    // ignored.
    QTest::newRow("two headers use the first")
        << "<InstHdr FirstName=\"Ann\" MiddleName=\"B\" LastName=\"Lee\"/><InstHdr FirstName=\"Bo\" LastName=\"Kim\"/>"
        << QStringList({"Ann", "B", "Lee"});
}

void TestMobivoxManager::instructorNames()
{
    QFETCH(QString, headers);
    QFETCH(QStringList, names);
    WebBaseFixture f;
    // Seeds the names that the first row expects to survive. The result is not checked, since the
    // manager keeps the details it is given even when registration fails.
    f.manager->registerCourse("prof@uni.edu", "pw", "Old", "O", "Name", "", "");
    const std::string doc = "<R>" + headers.toStdString() + "<Cd CourseName=\"Chem\"/></R>";
    f.api.courseList = [doc] { return doc; };
    f.manager->loadData();
    QString first, middle, last;
    f.manager->getMobivoxInfoInstr(first, middle, last);
    QCOMPARE(QStringList({first, middle, last}), names);
}

void TestMobivoxManager::oneCourseQuery()
{
    WebBaseFixture f;
    // The header stands after the course here, while instructorNames puts it before. The
    // one-course query takes the school from the matching course and leaves the names empty.
    f.api.courseList = [] {
        return std::string("<R><Cd CourseName=\"Chem\" UnivName=\"U\" Zip=\"9\"/>"
                           "<InstHdr FirstName=\"Ann\" MiddleName=\"B\" LastName=\"Lee\"/></R>");
    };
    f.manager->loadDataForOneCourse();
    QVERIFY(f.manager->getMobivoxEnabled());
    QString first, middle, last, zip, school;
    f.manager->getMobivoxInfoInstr(first, middle, last);
    f.manager->getMobivoxInfoSchool(zip, school);
    QCOMPARE(first, QString()); // the header after the course is not read
    QCOMPARE(zip, QStringLiteral("9"));
}

void TestMobivoxManager::registerCourseWithoutController()
{
    TempWorkingFolder folder;
    QDir(folder.path()).mkpath("Resources");
    MobivoxManager manager(nullptr);
    // Without a controller the request cannot be sent, so the call returns false, but the seven
    // values are stored all the same and can be read back below.
    QVERIFY(!manager.registerCourse("a@b", "pw", "A", "B", "C", "123", "U"));
    QString email, password, first, middle, last, zip, school;
    manager.getMobivoxInfoInstr(email, password, first, middle, last);
    manager.getMobivoxInfoSchool(zip, school);
    QCOMPARE(QStringList({email, password, first, middle, last, zip, school}),
             QStringList({"a@b", "pw", "A", "B", "C", "123", "U"}));
    QVERIFY(!manager.deleteCourse("Chem"));
    QVERIFY(!manager.renameCourse("Chem", "Chem2"));
    QVERIFY(manager.getCoursesList().isEmpty());
    // The null last argument must be accepted when there is no controller; the answer is just an
    // empty list.
    QVERIFY(manager.getUnivList("123", nullptr).isEmpty());
    QString id, l, fi, mi;
    QVERIFY(!manager.getRegisteredForWebClickerId("W1", id, l, fi, mi, nullptr));
}

void TestMobivoxManager::deletingAnyCourseClearsTheFlag()
{
    WebBaseFixture f;
    f.serviceKnowsChem();
    // The outcome travels in ok. The returned text is empty both here and in the successful case
    // below, so only ok can make the difference.
    f.api.deletion = [](bool& ok) { ok = false; return std::string(); };
    QVERIFY(!f.manager->deleteCourse("Bio"));
    QVERIFY(f.manager->getMobivoxEnabled());
    f.api.deletion = [](bool& ok) { ok = true; return std::string(); };
    // Deleting "Bio" turns the flag off although the current course is "Chem". The next loadData
    // finds "Chem" in the list again and turns it back on.
    QVERIFY(f.manager->deleteCourse("Bio"));
    QVERIFY(!f.manager->getMobivoxEnabled());
    f.manager->loadData();
    QVERIFY(f.manager->getMobivoxEnabled());
}

void TestMobivoxManager::coursesList()
{
    WebBaseFixture f;
    f.serviceKnowsChem();
    // This list lacks "Chem", but asking for the names is a pure query: the flag set earlier stays
    // on. The names come back in the order of the reply, not sorted.
    f.api.courseList = [] { return std::string("<R><Cd CourseName=\"Zoo\"/><Cd CourseName=\"Art\"/></R>"); };
    QCOMPARE(f.manager->getCoursesList(), QStringList({"Zoo", "Art"}));
    QVERIFY(f.manager->getMobivoxEnabled());
}

void TestMobivoxManager::failedServiceTurnsWebVotingOff()
{
    WebBaseFixture f;
    f.serviceKnowsChem();
    // The text is not XML and names no course, so loadData must clear the flag from the earlier
    // successful load instead of keeping it.
    f.api.courseList = [] { return std::string("Exception thrown"); };
    f.manager->loadData();
    QVERIFY(!f.manager->getMobivoxEnabled());
}

QTEST_GUILESS_MAIN(TestMobivoxManager)
#include "tst_mobivoxmanager.moc"
