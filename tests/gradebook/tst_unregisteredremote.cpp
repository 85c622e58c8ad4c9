/*
 * Each test builds an UnregisteredRemote from the text shown in the table, '#' included, and lets
 * it change a private copy of the course. assign() adds to the registration file; removeVotes()
 * changes both the stored session records and the totals of the lectures object it was given. The
 * tests therefore check the files and the memory separately, in places by loading the course again
 * from disk. Write failures come from a file size limit or a read-only record, and the files must
 * then be unchanged.
 */
#include "gradebook/unregisteredremote.h"
#include "records/clslectures.h"
#include "records/clssession.h"
#include "registration/remoteidfilehandler.h"

#include "support/filesizelimit.h"
#include "support/fixturecourse.h"
#include "support/loadedfixturecourse.h"

#include <QFile>
#include <QtTest>

// A remote that voted unregistered, over a copy of the fixture course: its ID
// from the table's text, registering it, and taking its votes out of every
// stored record, stopping at the first record that cannot be written.
class TestUnregisteredRemote : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void remoteIdOfTheClickedText_data();
    void remoteIdOfTheClickedText();
    void studentIdsAreCarriedNotParsed();
    void assignAppendsOneLine();
    void assignRefusedOrNotWrittenIsReported();
    void removeVotesFromEveryRecord();
    void removeVotesStopsAtTheFirstUnwritableRecord();
    void removingANineDigitRemoteLeavesTheRemoteOfItsLastEightDigits();

private:
    static QByteArray read(const QString &path) { return LoadedFixtureCourse::read(path); }

    // Owns everything the pointers below refer to; init() makes a new one for each test and
    // cleanup() deletes it.
    LoadedFixtureCourse *m_loaded = nullptr;
    FixtureCourse *m_course = nullptr;
    RemoteIDFileHandler *m_registrations = nullptr;
    clsLectures *m_lectures = nullptr;
};

void TestUnregisteredRemote::init()
{
    m_loaded = new LoadedFixtureCourse;
    QVERIFY(m_loaded->isValid());
    m_course = &m_loaded->course;
    m_registrations = &m_loaded->registrations;
    m_lectures = &m_loaded->lectures;
}

void TestUnregisteredRemote::cleanup()
{
    delete m_loaded;
}

void TestUnregisteredRemote::remoteIdOfTheClickedText_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("remote");
    QTest::newRow("# and 8 digits") << "#1A2B3C4D" << "1A2B3C4D";
    QTest::newRow("# and 12 digits") << "#1234567890AB" << "1234567890AB";
    QTest::newRow("8 digits") << "1A2B3C4D" << "1A2B3C4D";
    QTest::newRow("12 digits") << "1234567890AB" << "1234567890AB";
    // IDs of 9 and 11 digits must come back whole, not cut to the more usual 8 or padded to 12.
    QTest::newRow("# and 9 digits") << "#123456789" << "123456789";
    QTest::newRow("# and 11 digits") << "#1234567890A" << "1234567890A";
}

void TestUnregisteredRemote::remoteIdOfTheClickedText()
{
    QFETCH(QString, clicked);
    QFETCH(QString, remote);
    QCOMPARE(UnregisteredRemote::remoteIdOf(clicked), remote);
}

void TestUnregisteredRemote::studentIdsAreCarriedNotParsed()
{
    // A comma in the surname and parentheses in the first name would break
    // an ID read back out of the display text.
    const auto students = UnregisteredRemote::students(
        {"O'Neil, Jr., Pat (pat1)", "Park, Dana (Dee) (dpark)"}, {"pat1", "dpark"});
    // The display texts and the IDs are two lists paired by position: entry 0 is pat1 and entry 1
    // is dpark.
    QCOMPARE(students.size(), 2);
    QCOMPARE(students.at(0).id, QString("pat1"));
    QCOMPARE(students.at(1).display, QString("Park, Dana (Dee) (dpark)"));
    QCOMPARE(students.at(1).id, QString("dpark"));

    UnregisteredRemote remote("#1A2B3C4D", m_registrations, m_lectures);
    QVERIFY(remote.assign(m_course->coursePath(), students.at(0).id));
    // The ID written is the one carried beside the text, with nothing of the name in it.
    QVERIFY(read(m_course->sessionDataFile("RemoteID.csv")).endsWith("\"#1A2B3C4D\",\"pat1\"\n"));
}

void TestUnregisteredRemote::assignAppendsOneLine()
{
    const QString file = m_course->sessionDataFile("RemoteID.csv");
    const QByteArray before = read(file);
    UnregisteredRemote remote("#1A2B3C4D", m_registrations, m_lectures);
    QString error;
    QVERIFY2(remote.assign(m_course->coursePath(), "dpark", &error), qPrintable(error));
    // The lines already there must stay as they are, in the same order, with the new one at the
    // end.
    QCOMPARE(read(file), before + "\"#1A2B3C4D\",\"dpark\"\n");
}

void TestUnregisteredRemote::assignRefusedOrNotWrittenIsReported()
{
    const QString file = m_course->sessionDataFile("RemoteID.csv");
    const QByteArray before = read(file);
    UnregisteredRemote remote("#1A2B3C4D", m_registrations, m_lectures);
    QString error;
    // The file puts each field between double quotes, so an ID that contains one is refused, with
    // a message.
    QVERIFY(!remote.assign(m_course->coursePath(), "a\"b", &error));
    QVERIFY(!error.isEmpty());
    {
        // The new line needs 20 bytes and only 4 are left, so the write fails partway.
        FileSizeLimit limit(before.size() + 4);
        if (!limit.active())
            QSKIP("the file size limit cannot be set here");
        // Without this, the text left by the refusal above would satisfy the later check that an
        // error was reported.
        error.clear();
        QVERIFY(!remote.assign(m_course->coursePath(), "dpark", &error));
    }
    QVERIFY(!error.isEmpty());
    QCOMPARE(read(file), before);
}

void TestUnregisteredRemote::removeVotesFromEveryRecord()
{
    // The remote starts with points, so the zero expected afterwards can only come from the
    // removal.
    QCOMPARE(m_lectures->getParticipant_CourseTotal("1A2B3C4D"), 3.0);
    UnregisteredRemote remote("#1A2B3C4D", m_registrations, m_lectures);
    QString error;
    QVERIFY2(remote.removeVotes(&error), qPrintable(error));
    for (const char *name : {"L2601121000.xml", "L2601191000.xml", "L2601261000.xml"})
        QVERIFY2(!read(m_course->sessionDataFile(name)).contains("1A2B3C4D"), name);
    // The totals in memory must follow at once, without loading the sessions again.
    QCOMPARE(m_lectures->getParticipant_CourseTotal("1A2B3C4D"), 0.0);
    QVERIFY(!m_lectures->uniqueLectureClickerIDList.contains("#1A2B3C4D"));
    // The other remotes keep their points.
    QCOMPARE(m_lectures->getParticipant_CourseTotal("0000000A"), 15.5);

    // A second object reads only what is on disk, so it shows that the records themselves no
    // longer hold the remote.
    clsLectures reread(m_course->coursePath());
    QVERIFY(reread.loadSessions());
    QVERIFY(!reread.uniqueLectureClickerIDList.contains("#1A2B3C4D"));
}

void TestUnregisteredRemote::removeVotesStopsAtTheFirstUnwritableRecord()
{
    // Newest first: L2601261000 (no votes of the remote), L2601191000 (read
    // only here), then L2601121000, which must not be reached.
    const QString blocked = m_course->sessionDataFile("L2601191000.xml");
    const QString later = m_course->sessionDataFile("L2601121000.xml");
    const QByteArray blockedBefore = read(blocked);
    const QByteArray laterBefore = read(later);
    // The record in the middle of the order is made read-only: one record is visited before it and
    // one would come after it.
    QVERIFY(QFile::setPermissions(blocked, QFile::ReadOwner | QFile::ReadGroup));

    UnregisteredRemote remote("#1A2B3C4D", m_registrations, m_lectures);
    QString error;
    QVERIFY(!remote.removeVotes(&error));
    QVERIFY2(error.contains("L2601191000.xml"), qPrintable(error));
    QCOMPARE(read(blocked), blockedBefore);
    // The remote has votes in this older record too, so a loop that carried on after the failure
    // would have changed it.
    QCOMPARE(read(later), laterBefore);
}

// The two IDs are 123456789 and 23456789. Code that compared only the last eight digits would take
// them for the same remote and remove the votes of both.
void TestUnregisteredRemote::removingANineDigitRemoteLeavesTheRemoteOfItsLastEightDigits()
{
    const QString record = m_course->sessionDataFile("L2603011000.xml");
    {
        // The block closes the file, so that its contents are on disk before the sessions are
        // loaded.
        QFile file(record);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<ssn ssnn=\"\" perf=\"-1\" part=\"1\" minrep=\"1\">\n"
                   " <p qn=\"Q1\" idx=\"1\" qType=\"MC\" isDel=\"N\" cans=\"A\" anspt=\"1\" anypt=\"0.5\" "
                   "resp_a=\"2,1.50\" resp_b=\"0,0.50\" resp_c=\"0,0.50\" resp_d=\"0,0.50\" resp_e=\"0,0.50\">\n"
                   "  <v id=\"#123456789\" lto=\"\" ans=\"A\" scr=\"1.50\" att=\"1\" fans=\"A\" tm=\"1\" fanst=\"1\" tscr=\"\"/>\n"
                   "  <v id=\"#23456789\" lto=\"\" ans=\"A\" scr=\"1.50\" att=\"1\" fans=\"A\" tm=\"1\" fanst=\"1\" tscr=\"\"/>\n"
                   " </p>\n</ssn>\n");
    }
    // m_lectures was loaded before this record existed, so the test needs lectures of its own and
    // hands them to the remote below.
    clsLectures lectures(m_course->coursePath());
    QVERIFY(lectures.loadSessions());
    QVERIFY(lectures.uniqueLectureClickerIDList.contains("#123456789"));

    const double other = lectures.getParticipant_CourseTotal("23456789");
    // The other remote must have points, or comparing its total afterwards would prove nothing.
    QVERIFY(other > 0);
    UnregisteredRemote remote("#123456789", m_registrations, &lectures);
    QCOMPARE(remote.remoteId(), QString("123456789"));
    QString error;
    QVERIFY2(remote.removeVotes(&error), qPrintable(error));
    const QByteArray after = read(record);
    QVERIFY(!after.contains("#123456789"));
    // The '#' and the quotes belong to the search: the bare digits 23456789 also occur inside
    // 123456789.
    QVERIFY(after.contains("\"#23456789\""));
    QCOMPARE(lectures.getParticipant_CourseTotal("23456789"), other);

    clsLectures reread(m_course->coursePath());
    QVERIFY(reread.loadSessions());
    QVERIFY(!reread.uniqueLectureClickerIDList.contains("#123456789"));
    QVERIFY(reread.uniqueLectureClickerIDList.contains("#23456789"));
}

QTEST_GUILESS_MAIN(TestUnregisteredRemote)
#include "tst_unregisteredremote.moc"
