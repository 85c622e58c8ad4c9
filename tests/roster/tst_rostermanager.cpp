/*
 * Exercises LMSManagement against real files in a temporary course folder, built and removed
 * around every test. A typical test writes a roster with writeRoster(), calls a static function,
 * then compares its result, the shared student list or the bytes left on disk. The roster type
 * number picks the file name: 1 is roster.txt, 2 gradebook.csv and 4 roster_canvas.csv. The last
 * two tests skip themselves unless an environment variable says the share's quirks are preloaded.
 */
#include "roster/lmsmanagement.h"
#include "support/filesizelimit.h"
#include "support/scriptedprompt.h"
#include "support/tempworkingfolder.h"

#include <QScopeGuard>
#include <QtTest>

#include <unistd.h>

// The roster manager over real course folders: one manager at a time, the
// missing-file notice, and deleting a student's line from a General roster.
class TestRosterManager : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init() before and cleanup() after each test function, and again for each data
    // row, so no row sees the roster a former one left.
    void init();
    void cleanup();
    void oneManagerAtATime();
    void textEndsAtNul();
    void missingFileEmptiesSharedList();
    void missingFileNotice();
    void missingFileBoxOnlyForLmsRosters();
    void wizardFileInWorkingFolder();
    void deleteById_data();
    void deleteById();
    void deleteOtherTypeLeavesFile();
    void deleteOnFullDiskKeepsFile();
    void deleteReadOnlyRosterKeepsFile();
    void rosterAwayForAMomentIsNotTakenForMissing();
    void rosterAwayForAMomentStillLosesTheStudent();

private:
    void writeRoster(const QByteArray &bytes, LMSManagement::LMSType type = 1);
    QByteArray readRoster() const;
    std::unique_ptr<QTemporaryDir> m_course;
};

void TestRosterManager::init()
{
    m_course.reset(new QTemporaryDir);
    QVERIFY(m_course->isValid());
}

void TestRosterManager::cleanup()
{
    // A test may have taken write permission away, and removing the folder needs it back. When no
    // roster.txt exists, setPermissions() just returns false, which is ignored here.
    QFile::setPermissions(m_course->filePath("roster.txt"), QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(m_course->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_course.reset();
}

void TestRosterManager::writeRoster(const QByteArray &bytes, LMSManagement::LMSType type)
{
    // A failed QVERIFY in this helper only leaves the helper; the calling test runs on. The file
    // is closed, and so flushed, when f goes out of scope.
    QFile f(LMSManagement::rosterFilePath(type, m_course->path()));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray TestRosterManager::readRoster() const
{
    QFile f(m_course->filePath("roster.txt"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestRosterManager::oneManagerAtATime()
{
    writeRoster("Halvik,Nora,nhalvik\n");
    LMSManagement *first = LMSManagement::factory(1, m_course->path());
    QVERIFY(first);
    QCOMPARE(LMSManagement::getCurrentPointer(), first);
    QCOMPARE(LMSManagement::factory(1, m_course->path()), nullptr);
    delete first;
    QCOMPARE(LMSManagement::getCurrentPointer(), nullptr);
    LMSManagement *second = LMSManagement::factory(1, m_course->path());
    QVERIFY(second);
    QCOMPARE(LMSManagement::getCurrentPointer(), second);
    QCOMPARE(second->getStudentsList().size(), 1);
    delete second;
}

void TestRosterManager::textEndsAtNul()
{
    // The first line is 21 bytes with its CR LF. The NUL is appended as an array of its own
    // because a string literal handed over without a length would end there. Lund stands behind
    // the NUL, so the count must be 1, not 2.
    writeRoster(QByteArray("Halvik,Nora,nhalvik\r\n", 21) + QByteArray(1, '\0') + "Lund,Asa,alund\r\n");
    LMSManagement::updateLoanClickerStudentList(m_course->path(), 1);
    QCOMPARE(LMSManagement::getLoanClickerStudentsList().size(), 1);
}

void TestRosterManager::missingFileEmptiesSharedList()
{
    writeRoster("Halvik,Nora,nhalvik\n");
    LMSManagement::updateLoanClickerStudentList(m_course->path(), 1);
    QCOMPARE(LMSManagement::getLoanClickerStudentsList().size(), 1);
    QVERIFY(QFile::remove(m_course->filePath("roster.txt")));
    // The shared list still holds one student from the first load. Loading with the file gone has
    // to empty it, or the old class would linger.
    LMSManagement::updateLoanClickerStudentList(m_course->path(), 1);
    QVERIFY(LMSManagement::getLoanClickerStudentsList().isEmpty());
}

void TestRosterManager::missingFileNotice()
{
    QVERIFY(LMSManagement::isInfoNeeded(4, m_course->path()));
    writeRoster("Student,ID\n", 4);
    QVERIFY(!LMSManagement::isInfoNeeded(4, m_course->path()));
    QVERIFY(!LMSManagement::isInfoNeeded(12, m_course->path())); // the folder itself
    QVERIFY(LMSManagement::getInfoQString(4, m_course->path()).contains("<b>roster_canvas.csv</b>"));
}

void TestRosterManager::missingFileBoxOnlyForLmsRosters()
{
    ScriptedPrompt prompt;
    QVERIFY(LMSManagement::checkRosterFile(1, m_course->path(), nullptr)); // General: an empty roster
    QVERIFY(prompt.asked().isEmpty());
    QVERIFY(!LMSManagement::checkRosterFile(2, m_course->path(), nullptr));
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.asked().first().text, QStringLiteral("\n\nFile gradebook.csv not found"));
    writeRoster("Name,Login Name\n", 2);
    QVERIFY(LMSManagement::checkRosterFile(2, m_course->path(), nullptr));
    QCOMPARE(prompt.asked().size(), 1);
}

void TestRosterManager::wizardFileInWorkingFolder()
{
    TempWorkingFolder work;
    QVERIFY(!LMSManagement::lmsWizardXmlFileExists());
    QVERIFY(work.write("Resources/LMS_Wizard.xml", "<LMS/>"));
    QVERIFY(LMSManagement::lmsWizardXmlFileExists());
}

void TestRosterManager::deleteById_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QByteArray>("after");

    // The letters after each \xfc are no hex digits, so the escape ends where it should.
    const QByteArray latin1Line = "M\xfcller,J\xfcrgen,jm\n"; // not UTF-8: must survive untouched
    // The name fits the nh2 line too, but only the nhalvik line may go. The comment, the blank
    // line and the CR LF endings must come back byte for byte.
    QTest::newRow("ID wins over an earlier namesake")
        << QByteArray("! roster\r\nHalvik,Nora,nh2\r\n\r\nHalvik,Nora,nhalvik\r\n" + latin1Line)
        << "nhalvik" << "Halvik" << "Nora"
        << QByteArray("! roster\r\nHalvik,Nora,nh2\r\n\r\n" + latin1Line);
    QTest::newRow("ID wins over a later namesake")
        << QByteArray("Halvik,Nora,nhalvik\nHalvik,Nora,nh2\n") << "nhalvik" << "Halvik" << "Nora"
        << QByteArray("Halvik,Nora,nh2\n");
    QTest::newRow("identical copies go too")
        << QByteArray("a,b,x\nHalvik,Nora,nhalvik\nHalvik,Nora,nhalvik") << "nhalvik" << "" << ""
        << QByteArray("a,b,x\n");
    QTest::newRow("ID in another case")
        << QByteArray("Halvik,Nora,NHalvik\r\nLund,Asa,al\r\n") << "nhalvik" << "" << ""
        << QByteArray("Lund,Asa,al\r\n");
    // No line carries the ID, so the name decides, and it may only because exactly one line bears
    // it. In the next row two lines do, and neither is deleted.
    QTest::newRow("unique name when no line has the ID")
        << QByteArray("Halvik,Nora,nh2\nLund,Asa,al\n") << "gone" << "Halvik" << "Nora"
        << QByteArray("Lund,Asa,al\n");
    QTest::newRow("namesakes without the ID stay")
        << QByteArray("Halvik,Nora,nh2\nHalvik,Nora,nh3\n") << "gone" << "Halvik" << "Nora"
        << QByteArray("Halvik,Nora,nh2\nHalvik,Nora,nh3\n");
    QTest::newRow("surname alone matches nothing")
        << QByteArray("Halvik,Nora,nh2\n") << "gone" << "Halvik" << "Nina" << QByteArray("Halvik,Nora,nh2\n");
    // The lengths count the NUL: 20 bytes of Halvik's line, the NUL, four letters and a line feed
    // make 26. Without them the array would end at the NUL and the tail would not be tested.
    QTest::newRow("bytes after a NUL stay")
        << QByteArray("Halvik,Nora,nhalvik\n\0tail\n", 26) << "nhalvik" << "" << ""
        << QByteArray("\0tail\n", 6);
}

void TestRosterManager::deleteById()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, id);
    QFETCH(QString, last);
    QFETCH(QString, first);
    QFETCH(QByteArray, after);
    writeRoster(before);
    const auto result = LMSManagement::deleteStudentFromRoster(m_course->path(), id, last, first, 1);
    QCOMPARE(readRoster(), after);
    // Both sides are booleans: the result has to be Deleted exactly when the row expects other
    // bytes. Rows that expect no change accept whichever other result comes back.
    QCOMPARE(result == LMSManagement::DeleteResult::Deleted, before != after);
}

void TestRosterManager::deleteOtherTypeLeavesFile()
{
    const QByteArray roster("Halvik,Nora,nhalvik\n");
    writeRoster(roster);
    QCOMPARE(LMSManagement::deleteStudentFromRoster(m_course->path(), "nhalvik", "Halvik", "Nora", 4),
             LMSManagement::DeleteResult::NotGeneral);
    QCOMPARE(readRoster(), roster);
}

void TestRosterManager::deleteOnFullDiskKeepsFile()
{
    QByteArray roster;
    for (int i = 0; i < 200; ++i)
        roster += "Student" + QByteArray::number(i) + ",First,id" + QByteArray::number(i) + "\n";
    writeRoster(roster);
    LMSManagement::DeleteResult result;
    {
        FileSizeLimit limit(512);
        QVERIFY(limit.active());
        result = LMSManagement::deleteStudentFromRoster(m_course->path(), "id0", "", "", 1);
    }
    QCOMPARE(result, LMSManagement::DeleteResult::WriteFailed);
    QCOMPARE(readRoster(), roster);
}

void TestRosterManager::deleteReadOnlyRosterKeepsFile()
{
    if (::geteuid() == 0)
        QSKIP("permissions do not bind the superuser; deleteOnFullDiskKeepsFile covers the failed write");
    const QByteArray roster("Halvik,Nora,nhalvik\nLund,Asa,al\n");
    writeRoster(roster);
    // Only the file loses its write permission; the folder stays writable. Replacing the file by a
    // rename could therefore succeed, yet the roster has to be left alone and the failure
    // reported.
    QVERIFY(QFile::setPermissions(m_course->filePath("roster.txt"), QFile::ReadOwner | QFile::ReadGroup));
    QCOMPARE(LMSManagement::deleteStudentFromRoster(m_course->path(), "nhalvik", "", "", 1),
             LMSManagement::DeleteResult::WriteFailed);
    QCOMPARE(readRoster(), roster);
}

// The gradebook then told the teacher there was no roster, and offered to
// import one over it.
void TestRosterManager::rosterAwayForAMomentIsNotTakenForMissing()
{
    if (!qEnvironmentVariableIsSet("TALLYVOX_TEST_SHARE_PRELOADED"))
        QSKIP("runs with the share's quirks preloaded (tst_rostermanager_away)");
    // Unsets the variable on every way out, including the early return of a failed check, so that
    // later tests do not inherit it.
    const auto back = qScopeGuard([] { qunsetenv("TALLYVOX_TEST_SHARE_AWAY"); });
    writeRoster("Student,ID\n", 4);
    // Set only after the roster is written, so the helper's own open is not touched. The file does
    // exist, so reporting it as missing would be wrong.
    qputenv("TALLYVOX_TEST_SHARE_AWAY", QFile::encodeName(LMSManagement::rosterFilePath(4, m_course->path())));
    QVERIFY(!LMSManagement::isInfoNeeded(4, m_course->path()));
}

// A student deleted from the roster then was not found in it.
void TestRosterManager::rosterAwayForAMomentStillLosesTheStudent()
{
    if (!qEnvironmentVariableIsSet("TALLYVOX_TEST_SHARE_PRELOADED"))
        QSKIP("runs with the share's quirks preloaded (tst_rostermanager_away)");
    const auto back = qScopeGuard([] { qunsetenv("TALLYVOX_TEST_SHARE_AWAY"); });
    writeRoster("Halvik,Nora,nhalvik\nLund,Asa,alund\n");
    qputenv("TALLYVOX_TEST_SHARE_AWAY", QFile::encodeName(LMSManagement::rosterFilePath(1, m_course->path())));
    QCOMPARE(LMSManagement::deleteStudentFromRoster(m_course->path(), "nhalvik", "Halvik", "Nora", 1),
             LMSManagement::DeleteResult::Deleted);
    QCOMPARE(readRoster(), QByteArray("Lund,Asa,alund\n"));
}

// Runs without a GUI application, so the missing-file box has to end in ScriptedPrompt and not in
// a real window.
QTEST_GUILESS_MAIN(TestRosterManager)
#include "tst_rostermanager.moc"
