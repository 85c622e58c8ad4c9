/*
 * Each test works on its own copy of the course: it builds a StudentRegistrationEdit for one
 * student, changes the pending lists with add() and removeAt(), and compares the files on disk
 * before and after save(). Edits made in the same test share one registration handler and one set
 * of lectures. Remote IDs are passed without '#', while the registration file stores them with it.
 * Failing writes are provoked in two ways, by a limit on the file size and by taking the write
 * permission off a session record.
 */
#include "gradebook/studentregistrationedit.h"
#include "records/clslectures.h"
#include "registration/remoteidfilehandler.h"

#include "support/filesizelimit.h"
#include "support/fixturecourse.h"
#include "support/loadedfixturecourse.h"

#include <QFile>
#include <QtTest>

// A student's registrations edited over a copy of the fixture course: what is
// listed, what counts as taken, and what Save writes, in which order, and
// where it stops when a write fails.
class TestStudentRegistrationEdit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsTheStudentsRegistrationsWhateverTheCase();
    void takenMeansListedOrRegisteredToAnyone();
    void saveWritesAdditionsBeforeRemovals();
    void nothingPendingWritesNothing();
    void removingOneRemoteKeepsTheStudentsOtherLoans();
    void fullDiskStopsAtTheFirstWriteAndKeepsWhatIsPending();
    void unwritableRecordIsReportedAndLeftWhole();
    void deleteFromRosterOnlyOnGeneral();

private:
    static QByteArray read(const QString &path) { return LoadedFixtureCourse::read(path); }
    StudentInfo student(const QString &id, const QString &first, const QString &last) const
    {
        return StudentInfo{id, first, last, QString(), QString()};
    }

    // Owns the course copy, the handler and the lectures. The three pointers after it point into
    // this object and are valid only from init() to cleanup().
    LoadedFixtureCourse *m_loaded = nullptr;
    FixtureCourse *m_course = nullptr;
    RemoteIDFileHandler *m_registrations = nullptr;
    clsLectures *m_lectures = nullptr;
    QString m_file;
};

void TestStudentRegistrationEdit::init()
{
    m_loaded = new LoadedFixtureCourse;
    QVERIFY(m_loaded->isValid());
    m_course = &m_loaded->course;
    m_registrations = &m_loaded->registrations;
    m_lectures = &m_loaded->lectures;
    m_file = m_course->sessionDataFile("RemoteID.csv");
}

void TestStudentRegistrationEdit::cleanup()
{
    // Qt Test calls this after a failed or skipped test too, so an early return from a QVERIFY
    // does not leak the course copy.
    delete m_loaded;
}

void TestStudentRegistrationEdit::listsTheStudentsRegistrationsWhateverTheCase()
{
    // The ID is given in mixed case; the key has to come out in lower case and still find her one
    // remote.
    StudentRegistrationEdit nora(student("NHalvik", "Nora", "Halvik"), m_registrations, m_lectures);
    QCOMPARE(nora.studentKey(), QString("nhalvik"));
    QCOMPARE(nora.listed(), QStringList{"0000000A"});
    StudentRegistrationEdit dana(student("dpark", "Dana", "Park"), m_registrations, m_lectures);
    QCOMPARE(dana.listed(), QStringList{"1234567890AB"});
    StudentRegistrationEdit nobody(student("zz", "Zed", "Zulu"), m_registrations, m_lectures);
    QVERIFY(nobody.listed().isEmpty());
    // With nothing listed, index 0 is already out of range, and removeAt() has to answer false.
    QVERIFY(!nobody.removeAt(0));
}

void TestStudentRegistrationEdit::takenMeansListedOrRegisteredToAnyone()
{
    StudentRegistrationEdit nora(student("nhalvik", "Nora", "Halvik"), m_registrations, m_lectures);
    QVERIFY(nora.isAssigned("0000000A"));     // hers
    QVERIFY(nora.isAssigned("0000000B"));     // Bruno's
    QVERIFY(nora.isAssigned("1234567890AB")); // Dana's web ID
    QVERIFY(!nora.isAssigned("12345670"));
    // add() alone makes the remote taken, before any save, so the same ID cannot be offered twice
    // within one edit.
    nora.add("12345670");
    QVERIFY(nora.isAssigned("12345670"));
    // Taken off the list but still in the file until saved: still taken.
    QVERIFY(nora.removeAt(0));
    QVERIFY(nora.isAssigned("0000000A"));
}

void TestStudentRegistrationEdit::saveWritesAdditionsBeforeRemovals()
{
    StudentRegistrationEdit nora(student("NHalvik", "Nora", "Halvik"), m_registrations, m_lectures);
    nora.add("12345670");
    nora.add("1234567890CD");
    // Additions follow the registered remotes in the list, so index 0 is still 0000000A and the
    // two new ones are left in the order they were added.
    QVERIFY(nora.removeAt(0));
    QCOMPARE(nora.listed(), (QStringList{"12345670", "1234567890CD"}));
    // Up to here only the pending lists have changed: the file is byte for byte the fixture's.
    QCOMPARE(read(m_file), read(FixtureCourse::sourcePath() + "/SessionData/RemoteID.csv"));

    QString error;
    QVERIFY2(nora.save(m_course->coursePath(), &error), qPrintable(error));
    QVERIFY(nora.changesSaved());
    QVERIFY(nora.pendingAdded().isEmpty());
    QVERIFY(nora.pendingRemoved().isEmpty());
    // The line of 0000000A is gone and the new lines stand last, in the order of add(). They carry
    // the lower-case key although the student was given as NHalvik.
    QCOMPARE(read(m_file), QByteArray("\"#0000000B\",\"bkent\"\n"
                                      "\"#0000000C\",\"cmoreau\"\n"
                                      "\"#0000000E\",\"epires\"\n"
                                      "\"#1234567890AB\",\"dpark\"\n"
                                      "\"#12345670\",\"nhalvik\"\n"
                                      "\"#1234567890CD\",\"nhalvik\"\n"));
}

void TestStudentRegistrationEdit::nothingPendingWritesNothing()
{
    const QByteArray before = read(m_file);
    StudentRegistrationEdit nora(student("nhalvik", "Nora", "Halvik"), m_registrations, m_lectures);
    QVERIFY(nora.save(m_course->coursePath()));
    // save() returned true, yet changesSaved() stays false: success alone does not mean that
    // something was written.
    QVERIFY(!nora.changesSaved());
    QCOMPARE(read(m_file), before);
}

void TestStudentRegistrationEdit::removingOneRemoteKeepsTheStudentsOtherLoans()
{
    const QString record = m_course->sessionDataFile("L2601121000.xml");
    const int lent = read(record).count("lto=\"dpark\"");
    // With no loan marks to start from, the counts compared below would agree without testing
    // anything.
    QVERIFY(lent > 0);

    // Dana's own web ID goes; the remote lent to her in a session is another
    // remote, and its loan marks stay.
    StudentRegistrationEdit dana(student("dpark", "Dana", "Park"), m_registrations, m_lectures);
    QVERIFY(dana.removeAt(0));
    QVERIFY(dana.save(m_course->coursePath()));
    QVERIFY(!read(m_file).contains("dpark"));
    QCOMPARE(read(record).count("lto=\"dpark\""), lent);
    // The loan held in memory has to survive as well. This map's keys carry the '#'.
    QCOMPARE(m_lectures->getLoanClicker().value("#0000000D"), QString("dpark"));

    // The lent remote itself, added and removed again: its marks go.
    StudentRegistrationEdit again(student("dpark", "Dana", "Park"), m_registrations, m_lectures);
    again.add("0000000D");
    // add() puts the remote at the end, so the last index is the one just added, whatever was
    // listed before it.
    QVERIFY(again.removeAt(again.listed().size() - 1));
    QVERIFY(again.save(m_course->coursePath()));
    // The remote was never in the registration file, but its removal must still count as pending,
    // or save() would leave these marks in place.
    QCOMPARE(read(record).count("lto=\"dpark\""), 0);
    QVERIFY(!read(m_file).contains("0000000D"));
}

void TestStudentRegistrationEdit::fullDiskStopsAtTheFirstWriteAndKeepsWhatIsPending()
{
    const QByteArray before = read(m_file);
    StudentRegistrationEdit nora(student("nhalvik", "Nora", "Halvik"), m_registrations, m_lectures);
    nora.add("12345670");
    QVERIFY(nora.removeAt(0));
    QString error;
    bool saved = true;
    {
        // The line to be added takes 22 bytes and the limit leaves room for 8, so the addition
        // cannot be written. The block lifts the limit again before the checks and the second
        // save.
        FileSizeLimit limit(before.size() + 8);
        if (!limit.active())
            QSKIP("the file size limit cannot be set here");
        saved = nora.save(m_course->coursePath(), &error);
    }
    QVERIFY(!saved);
    QVERIFY(!error.isEmpty());
    QVERIFY(!nora.changesSaved());
    // A failed addition must not leave part of a line behind.
    QCOMPARE(read(m_file), before);
    QCOMPARE(nora.pendingAdded(), QStringList{"12345670"});
    // The removal comes after the addition, so it was not reached and must still be pending for
    // the next attempt.
    QCOMPARE(nora.pendingRemoved(), QStringList{"0000000A"});
    // With room again the same edit completes.
    QVERIFY(nora.save(m_course->coursePath(), &error));
    QVERIFY(read(m_file).contains("\"#12345670\",\"nhalvik\"\n"));
    QVERIFY(!read(m_file).contains("0000000A"));
}

void TestStudentRegistrationEdit::unwritableRecordIsReportedAndLeftWhole()
{
    const QString record = m_course->sessionDataFile("L2601121000.xml");
    const QByteArray before = read(record);
    QVERIFY(QFile::setPermissions(record, QFile::ReadOwner | QFile::ReadGroup));
    StudentRegistrationEdit dana(student("dpark", "Dana", "Park"), m_registrations, m_lectures);
    dana.add("0000000D");
    // Index 0 is Dana's own remote and index 1 the one just added. Removing it makes save() clear
    // its loan marks in the record, which is now read-only.
    QVERIFY(dana.removeAt(1));
    QString error;
    QVERIFY(!dana.save(m_course->coursePath(), &error));
    QVERIFY2(error.contains("L2601121000.xml"), qPrintable(error));
    // The registration file was written before the record refused.
    QVERIFY(dana.changesSaved());
    QCOMPARE(read(record), before);
    // A removal whose loan marks could not be cleared stays pending, even though the registration
    // file is already written.
    QCOMPARE(dana.pendingRemoved(), QStringList{"0000000D"});
}

void TestStudentRegistrationEdit::deleteFromRosterOnlyOnGeneral()
{
    const QString roster = m_course->coursePath() + "/roster.txt";
    const QByteArray before = read(roster);
    StudentRegistrationEdit dana(student("dpark", "Dana", "Park"), m_registrations, m_lectures);
    // The second argument decides: 4 is turned down before the roster is touched, 1 deletes the
    // student's line.
    QCOMPARE(dana.deleteFromRoster(m_course->coursePath(), 4), LMSManagement::DeleteResult::NotGeneral);
    QCOMPARE(read(roster), before);
    QCOMPARE(dana.deleteFromRoster(m_course->coursePath(), 1), LMSManagement::DeleteResult::Deleted);
    QVERIFY(!read(roster).contains("dpark"));
    // Another student's entry shows that the roster was not simply emptied.
    QVERIFY(read(roster).contains("nhalvik"));
    // The registration lines stay.
    QVERIFY(read(m_file).contains("dpark"));
}

QTEST_GUILESS_MAIN(TestStudentRegistrationEdit)
#include "tst_studentregistrationedit.moc"
