/*
 * Checks how clsLectures gathers the session records of a course folder into one list with
 * course-wide figures. A test typically writes small XML records under Chem/SessionData in a
 * temporary folder, builds clsLectures on the course folder, calls loadSessions() and compares
 * sessionList, the totals and the bytes on disk. Default names take a second step: the load
 * decides them, and waitForSessionNames() returns once they are stored, so checks of stored names
 * come after it. Deleted records stay in the folder with an "x" before their name, which is why
 * several tests look for or create such files.
 */
#include "records/clslectures.h"
#include "records/clssession.h"
#include "records/sessionrecord.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// A session whose remote #A answers one question worth `points`, with
// participation `part`; lent to `loan` when given.
QByteArray record(double points, double part, const QString &remote = QStringLiteral("#0000000A"),
                  const QString &loan = QString())
{
    // The chained arg() calls fill the lowest markers left, so both "%2" marks receive the points;
    // the last call sets the remote and the loan in one pass. With record(4, 1) the question has
    // anspt="4", anypt="0" and resp_a="1,4": one vote for A that earns 4, plus 1 for
    // participation, so the session is worth 5. The root has no "ssnn" attribute; unnamed() adds a
    // blank one.
    return QStringLiteral("<ssn part=\"%1\" minrep=\"1\" perf=\"-1\">\n"
                          " <p idx=\"1\" qType=\"MC\" anspt=\"%2\" anypt=\"0\" resp_a=\"1,%2\">\n"
                          "  <v id=\"%3\" lto=\"%4\" ans=\"A\"/>\n"
                          " </p>\n"
                          "</ssn>\n")
        .arg(part)
        .arg(points)
        .arg(remote, loan)
        .toUtf8();
}

} // namespace

// Qt Test runs these private slots in the order declared, apart from init(), which runs before
// each test and each data row, and the _data slots, which supply rows. No test can therefore
// depend on files left by an earlier one.
class TestClsLectures : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void recordsNewestFirst();
    void onlyRecordsAreListed();
    void missingSessionDataFolder();
    void emptyCourse();
    void totalsAndAverages();
    void blankIdSumsEveryRemote();
    void oldestLoanWins();
    void cancelledLoadLeavesNothing();
    void cancelFromAnotherThread();
    void corruptRecordContributesNothing();
    void defaultNamesStayWithTheirRecords();
    void recordDeletedWhileTheCourseLoadsIsLeftOut();
    void unwritableRecordStillLoads_data();
    void unwritableRecordStillLoads();
    void anotherToolsRecordIsNamedWithoutChange();
    void namingKeepsEveryByteAndTheDate();
    void editsAndDeletionsWhileNamesAreStored();
    void recordAwayForAMomentIsStillListed();

private:
    // Puts a file of this name into the course's SessionData folder, replacing one that is there.
    // Returns false when the file can't be opened or takes fewer bytes than given, so callers wrap
    // it in QVERIFY.
    bool write(const QString &name, const QByteArray &bytes);
    // Follows m_dir, so the path differs from test to test and must not be kept across init().
    QString course() const { return m_dir->filePath(QStringLiteral("Chem")); }

    // Owns the folder of the current test; replacing or destroying it removes the folder with its
    // records.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The reset deletes the previous test's folder, and mkpath creates Chem along with SessionData. A
// failed check here makes Qt Test pass over the test itself.
void TestClsLectures::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Chem/SessionData")));
}

bool TestClsLectures::write(const QString &name, const QByteArray &bytes)
{
    QFile file(course() + QStringLiteral("/SessionData/") + name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The names carry the date as yyMMddhhmm, so L1402101030 is 10 February 2014, 10:30. The list runs
// from newest to oldest while default names count from the oldest, so with three records index 0
// is "Session 3" and index 2 is "Session 1".
void TestClsLectures::recordsNewestFirst()
{
    QVERIFY(write("L1402101030.xml", record(1, 1)));
    QVERIFY(write("L1402171030.xml", record(2, 1)));
    QVERIFY(write("L1403031030.xml", record(3, 1)));
    clsLectures lectures(course());
    QCOMPARE(lectures.numOfSessionFiles(), 3);
    QVERIFY(!lectures.loadSessionsFinished);
    QVERIFY(lectures.loadSessions());
    QVERIFY(lectures.loadSessionsFinished);
    // The progress counter ends at the number of record files, the same value numOfSessionFiles()
    // gave before the load.
    QCOMPARE(lectures.currentSessionFileNumber.load(), 3);
    QStringList names;
    QStringList displayed;
    for (clsSession *session : lectures.sessionList) {
        names << session->fileName;
        displayed << session->getSessionName();
    }
    QCOMPARE(names, (QStringList{"L1403031030.xml", "L1402171030.xml", "L1402101030.xml"}));
    QCOMPARE(displayed, (QStringList{"Session 3", "Session 2", "Session 1"}));
    // The newest record was written with 3 points, so this ties the content read to the file name
    // at the same position.
    QCOMPARE(lectures.sessionList.first()->getParticipant_PerfPoints("A"), 3.0);
}

// Three decoys sit beside one true record: a deleted one with the "x" prefix and files with two
// other extensions. The XML decoys are worth 10 points each, so a total of 2.0, which is 1 + 1,
// shows that neither was counted.
void TestClsLectures::onlyRecordsAreListed()
{
    QVERIFY(write("L1402101030.xml", record(1, 1)));
    QVERIFY(write("xL1402101031.xml", record(5, 5)));
    QVERIFY(write("L1402101030.csv", "Scoring,"));
    QVERIFY(write("L1402101030.xraw", record(5, 5)));
    clsLectures lectures(course());
    QCOMPARE(lectures.numOfSessionFiles(), 1);
    QVERIFY(lectures.loadSessions());
    QCOMPARE(lectures.sessionList.size(), 1);
    QCOMPARE(lectures.getPointsPossible_forCourse(), 2.0);
}

// A folder that doesn't exist makes loadSessions() return false, yet loadSessionsFinished still
// turns true, so code waiting on that flag isn't left waiting. An existing but empty folder counts
// as a successful load, as emptyCourse() shows.
void TestClsLectures::missingSessionDataFolder()
{
    clsLectures lectures(m_dir->filePath(QStringLiteral("Nowhere")));
    QCOMPARE(lectures.numOfSessionFiles(), 0);
    QVERIFY(!lectures.loadSessions());
    QVERIFY(lectures.loadSessionsFinished);
    QVERIFY(lectures.sessionList.isEmpty());
    QVERIFY(lectures.uniqueLectureClickerIDList.isEmpty());
}

// With no records there are no remotes and no points to divide by; averages and percentages have
// to come out as 0 and not as NaN.
void TestClsLectures::emptyCourse()
{
    clsLectures lectures(course());
    QVERIFY(lectures.loadSessions());
    QVERIFY(lectures.sessionList.isEmpty());
    QCOMPARE(lectures.getPointsPossible_forCourse(), 0.0);
    QCOMPARE(lectures.getAveragePerformanceTotal_forCourse(), 0.0);
    QCOMPARE(lectures.getAverageParticipationTotal_forCourse(), 0.0);
    QCOMPARE(lectures.getPerformanceToalPercentage_forCourse(), 0.0);
    QCOMPARE(lectures.getParticipationTotalPercentage_forCourse(), 0.0);
    QCOMPARE(lectures.getCourseTotalPercentage_forCourse(), 0.0);
    QCOMPARE(lectures.getParticipant_CourseAverageTotal("A"), 0.0);
}

// Remote A earns 4 + 1 and remote B 2 + 2, so performance is 6, participation 3 and the course is
// worth 9. The averages divide by the two remotes: 3, 1.5 and 4.5. Set against the 6, 3 and 9
// possible, each of them gives 50 percent.
void TestClsLectures::totalsAndAverages()
{
    QVERIFY(write("L1402101030.xml", record(4, 1, "#0000000A")));
    QVERIFY(write("L1402171030.xml", record(2, 2, "#0000000B")));
    clsLectures lectures(course());
    QVERIFY(lectures.loadSessions());
    QCOMPARE(lectures.getPerformanceTotal_forCourse(), 6.0);
    QCOMPARE(lectures.getParticipationTotal_forCourse(), 3.0);
    QCOMPARE(lectures.getPointsPossible_forCourse(), 9.0);
    // B stands first because its record is the newer one and heads the session list.
    QCOMPARE(lectures.uniqueLectureClickerIDList, (QStringList{"#0000000B", "#0000000A"}));
    // Any form of the ID.
    QCOMPARE(lectures.getParticipant_CourseTotal("a"), 5.0);
    QCOMPARE(lectures.getParticipant_CourseTotal("#0000000A"), 5.0);
    QCOMPARE(lectures.getParticipant_PerformanceTotal("#A"), 4.0);
    QCOMPARE(lectures.getParticipant_PartipationTotal(" 0000000a "), 1.0);
    QCOMPARE(lectures.getParticipant_CourseAverageTotal("A"), 5.0 / 9.0 * 100);
    QCOMPARE(lectures.getAveragePerformanceTotal_forCourse(), 3.0);
    QCOMPARE(lectures.getAverageParticipationTotal_forCourse(), 1.5);
    QCOMPARE(lectures.getAveragePoints_forCourse(), 4.5);
    QCOMPARE(lectures.getPerformanceToalPercentage_forCourse(), 50.0);
    QCOMPARE(lectures.getParticipationTotalPercentage_forCourse(), 50.0);
    QCOMPARE(lectures.getCourseTotalPercentage_forCourse(), 50.0);
    // B voted without a loan. C appears in no record, and for such a remote the answer is false
    // too, so false does not by itself mean that a remote is lent.
    QVERIFY(lectures.isClickerNotLoaned("B"));
    QVERIFY(!lectures.isClickerNotLoaned("C"));
}

// A null or blank ID stands for the whole course: 4 + 1 from A and 2 + 2 from B make 9. A caller
// that holds an empty ID by accident gets this sum and not 0.
void TestClsLectures::blankIdSumsEveryRemote()
{
    QVERIFY(write("L1402101030.xml", record(4, 1, "#0000000A")));
    QVERIFY(write("L1402171030.xml", record(2, 2, "#0000000B")));
    clsLectures lectures(course());
    QVERIFY(lectures.loadSessions());
    QCOMPARE(lectures.getParticipant_CourseTotal(QString()), 9.0);
    QCOMPARE(lectures.getParticipant_CourseTotal(QStringLiteral("   ")), 9.0);
}

// Both records lend remote D. The newer one, first in the list, names studentA, and the older one
// names studentB, so keeping the first loan met in list order would give the wrong student.
void TestClsLectures::oldestLoanWins()
{
    QVERIFY(write("L1402101030.xml", record(1, 1, "#0000000D", "studentB")));
    QVERIFY(write("L1402171030.xml", record(1, 1, "#0000000D", "studentA")));
    clsLectures lectures(course());
    QVERIFY(lectures.loadSessions());
    QCOMPARE(lectures.getLoanClicker(), (QHash<QString, QString>{{"#0000000D", "studentB"}}));
    QVERIFY(!lectures.isClickerNotLoaned("D"));
}

void TestClsLectures::cancelledLoadLeavesNothing()
{
    QVERIFY(write("L1402101030.xml", record(1, 1)));
    QVERIFY(write("L1402171030.xml", record(1, 1)));
    QVERIFY(write("L1403031030.xml", record(1, 1)));
    clsLectures lectures(course());
    // The flag means "keep loading", so false asks the load to stop. As it is false from the
    // start, the load is cancelled before it can finish, and a partial list or partial totals
    // would show in the checks below.
    const std::atomic_bool stop{false};
    QVERIFY(!lectures.loadSessions(&stop));
    QVERIFY(lectures.loadSessionsFinished);
    QVERIFY(lectures.sessionList.isEmpty());
    QVERIFY(lectures.uniqueLectureClickerIDList.isEmpty());
    QVERIFY(lectures.getLoanClicker().isEmpty());
    QCOMPARE(lectures.getPointsPossible_forCourse(), 0.0);
}

void TestClsLectures::cancelFromAnotherThread()
{
    // The names run from L1402110000 to L1402110039, the first forty minutes of 11 February 2014,
    // so they are distinct and well-formed record names.
    for (int i = 0; i < 40; ++i)
        QVERIFY(write(QStringLiteral("L14021%1.xml").arg(10000 + i), record(1, 1)));
    clsLectures lectures(course());
    std::atomic_bool keepLoading{true};
    // Waits until the load has counted its first record, so that the cancel arrives in the middle.
    // The second condition ends the loop if the load finishes first; without it the thread could
    // spin forever when the counter stays at 0.
    std::thread canceller([&] {
        while (lectures.currentSessionFileNumber.load() == 0 && !lectures.loadSessionsFinished)
            std::this_thread::yield();
        keepLoading = false;
    });
    const bool done = lectures.loadSessions(&keepLoading);
    // The join comes before the checks because a failed check returns from the test, and
    // destroying a thread that is still joinable ends the program.
    canceller.join();
    // Either the load ended before the cancel arrived, whole, or it left
    // nothing behind.
    if (done)
        QCOMPARE(lectures.sessionList.size(), 40);
    else
        QVERIFY(lectures.sessionList.isEmpty() && lectures.getPointsPossible_forCourse() == 0);
    QVERIFY(lectures.loadSessionsFinished);
}

// The newer record breaks off inside a vote. It keeps its place in the list, unloaded and with no
// questions, and nothing read before the break may leak out: not its participation of 7, not its 9
// points, not remote B. The total stays at 4 + 1.
void TestClsLectures::corruptRecordContributesNothing()
{
    QVERIFY(write("L1402101030.xml", record(4, 1)));
    QVERIFY(write("L1402171030.xml", "<ssn part=\"7\"><p idx=\"1\" anspt=\"9\"><v id=\"#B\" ans=\"A\""));
    clsLectures lectures(course());
    QVERIFY(lectures.loadSessions());
    QCOMPARE(lectures.sessionList.size(), 2);
    QVERIFY(!lectures.sessionList.first()->isLoaded());
    QCOMPARE(lectures.sessionList.first()->questionCount(), 0);
    QVERIFY(lectures.sessionList.last()->isLoaded());
    QCOMPARE(lectures.getPointsPossible_forCourse(), 5.0);
    QCOMPARE(lectures.uniqueLectureClickerIDList, (QStringList{"#0000000A"}));
}

namespace {

// A record as the writer leaves it: "ssnn" blank.
QByteArray unnamed(double points)
{
    // The pattern ends in a blank, so it matches the start tag and leaves "</ssn>" alone.
    // Participation is fixed at 1: unnamed(2) makes a session worth 3.
    return record(points, 1).replace("<ssn ", "<ssn ssnn=\"\" ");
}

// An unreadable file gives an empty array, so comparing it with a record's bytes fails instead of
// passing unnoticed.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Newest first, like the session list, and with the name that is written to files, not the
// translated display name.
QStringList namesOf(const clsLectures &lectures)
{
    QStringList names;
    for (const clsSession *session : lectures.sessionList)
        names << session->getSessionName();
    return names;
}

} // namespace

// A session without a name of its own was named by its place among the
// course's records: deleting a trial session renamed every later one, and
// an upload then wrote one session's scores into another's grade item.
void TestClsLectures::defaultNamesStayWithTheirRecords()
{
    QVERIFY(write("L1401081030.xml", unnamed(1)));
    QVERIFY(write("L1401151030.xml", unnamed(2)));
    QVERIFY(write("L1401221030.xml", unnamed(3)));
    {
        // The inner scope ends this course object before the next load, so the second one can know
        // the names only from the files.
        clsLectures lectures(course());
        QVERIFY(lectures.loadSessions());
        QCOMPARE(namesOf(lectures), (QStringList{"Session 3", "Session 2", "Session 1"}));
        // The names are the records' own from now on.
        QCOMPARE(lectures.waitForSessionNames(), 3);
        QCOMPARE(SessionRecord::read(course() + "/SessionData/L1401151030.xml").sessionName, QString("Session 2"));
        // The trial session, the oldest, goes.
        QVERIFY(lectures.deleteSession(2));
    }
    QVERIFY(write("L1401291030.xml", unnamed(4)));
    clsLectures lectures(course());
    QVERIFY(lectures.loadSessions());
    // "Session 3" is taken: the new session does not share its grade item.
    QCOMPARE(namesOf(lectures), (QStringList{"Session 4", "Session 3", "Session 2"}));
    // The record with 3 points was "Session 3" before the deletion and still is, though it is now
    // second of three.
    QCOMPARE(lectures.sessionList.at(1)->getParticipant_PerfPoints("A"), 3.0);
    QCOMPARE(lectures.waitForSessionNames(), 1);
    QCOMPARE(SessionRecord::read(course() + "/SessionData/L1401291030.xml").sessionName, QString("Session 4"));
}

// A session deleted on another computer after the load listed the records
// and before it read that one was shown as an unreadable record until the
// gradebook was opened again.
void TestClsLectures::recordDeletedWhileTheCourseLoadsIsLeftOut()
{
    // The points 1, 2 and 4 give sessions worth 2, 3 and 5, so the total tells which records were
    // counted: 7 without the middle one, 10 with it.
    QVERIFY(write("L1402101030.xml", unnamed(1)));
    QVERIFY(write("L1402171030.xml", unnamed(2)));
    QVERIFY(write("L1403031030.xml", unnamed(4)));
    clsLectures lectures(course());
    const QString data = course() + QStringLiteral("/SessionData/");
    // The reader is called for a path that the load has already listed. Renaming the file at this
    // point, just as a deletion does, puts the loss exactly between listing and reading. The
    // lambda holds data by reference, so data must outlive the load.
    lectures.setRecordReader([&data](const QString &path, QByteArray *buffer) {
        if (path == data + QStringLiteral("L1402171030.xml"))
            QFile::rename(path, data + QStringLiteral("xL1402171030.xml"));
        return SessionRecord::read(path, buffer);
    });
    QVERIFY(lectures.loadSessions());
    QStringList files;
    for (const clsSession *session : qAsConst(lectures.sessionList)) {
        files << session->fileName;
        QVERIFY(session->isLoaded());
    }
    QCOMPARE(files, (QStringList{"L1403031030.xml", "L1402101030.xml"}));
    QCOMPARE(namesOf(lectures), (QStringList{"Session 2", "Session 1"}));
    QCOMPARE(lectures.getPointsPossible_forCourse(), 7.0);
    QCOMPARE(lectures.waitForSessionNames(), 2);
    // Storing the two remaining names must not create the missing record again.
    QVERIFY(!QFile::exists(data + QStringLiteral("L1402171030.xml")));
}

void TestClsLectures::unwritableRecordStillLoads_data()
{
    QTest::addColumn<bool>("folder"); // the folder read-only, else the record
    QTest::newRow("read-only record") << false;
    QTest::newRow("read-only folder") << true;
}

// Naming a record is no reason for a load to fail: a record that cannot be
// written is shown by its place, and left as it is.
void TestClsLectures::unwritableRecordStillLoads()
{
    QFETCH(bool, folder);
    QVERIFY(write("L1401081030.xml", unnamed(1)));
    QVERIFY(write("L1401151030.xml", unnamed(2)));
    const QString data = course() + QStringLiteral("/SessionData");
    const QString older = data + QStringLiteral("/L1401081030.xml");
    // Locks either the whole folder or just the older record, so in the second case the newer
    // record can still be given its name.
    const QString locked = folder ? data : older;
    const QFileDevice::Permissions was = QFile::permissions(locked);
    // A folder needs the execute permission to be entered; without it the records could not even
    // be read.
    QVERIFY(QFile::setPermissions(locked, folder ? QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                 : QFileDevice::ReadOwner));
    // Runs on every way out, including a failed check or a skip, so the temporary folder can be
    // removed afterwards.
    const auto restore = qScopeGuard([&] { QFile::setPermissions(locked, was); });
    if (folder && QFileInfo(data).isWritable())
        QSKIP("this user writes into a read-only folder (root)");
    const QByteArray before = bytesOf(older);

    clsLectures lectures(course());
    QVERIFY(lectures.loadSessions());
    QCOMPARE(lectures.sessionList.size(), 2);
    QVERIFY(lectures.sessionList.last()->isLoaded());
    QCOMPARE(namesOf(lectures), (QStringList{"Session 2", "Session 1"}));
    QCOMPARE(lectures.getPointsPossible_forCourse(), 5.0);
    // In a read-only folder neither name is stored. With one read-only record, the other is still
    // named, hence 1.
    QCOMPARE(lectures.waitForSessionNames(), folder ? 0 : 1);
    QCOMPARE(namesOf(lectures), (QStringList{"Session 2", "Session 1"}));
    QCOMPARE(bytesOf(older), before);
    // Hidden files are counted as well, so a temporary file left by a failed store would show.
    QCOMPARE(QDir(data).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// Another tool's record, in ISO-8859-1 with CRLF line ends, in a course
// folder whose name has a space and brackets: naming it at the load keeps
// every answer and every figure as it read before.
void TestClsLectures::anotherToolsRecordIsNamedWithoutChange()
{
    const QString folder = m_dir->filePath(QStringLiteral("Bio (1)"));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Bio (1)/SessionData")));
    const QString path = folder + QStringLiteral("/SessionData/L1401081030.xml");
    const QByteArray latin1 = QString::fromUtf8(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
        "<ssn ssnn=\"\" perf=\"-1\" part=\"1\" minrep=\"1\">\r\n"
        " <p idx=\"1\" qType=\"AN\" sig=\"16\" isDel=\"N\" cans=\"Caf\u00e9\" anspt=\"1\" anypt=\"0.5\">\r\n"
        "  <respLs>\r\n"
        "   <respR respLS=\"caf\u00e9\" respCP=\"1,1.50\" respS=\"Caf\u00e9\"/>\r\n"
        "   <respR respLS=\"=stra\u00dfe, \u00e0 \u00abla\u00bb\" respCP=\"1,0.75\" respS=\"=Stra\u00dfe, \u00e0 \u00abla\u00bb\"/>\r\n"
        "  </respLs>\r\n"
        "  <v id=\"#0000000A\" lto=\"\" ans=\"Caf\u00e9\" att=\"1\"/>\r\n"
        "  <v id=\"#0000000B\" lto=\"\" ans=\"=Stra\u00dfe, \u00e0 \u00abla\u00bb\" att=\"1\"/>\r\n"
        " </p>\r\n"
        "</ssn>\r\n").toLatin1();
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(latin1) == latin1.size());
    }
    const SessionRecord before = SessionRecord::read(path);
    QVERIFY(before.loaded);

    // The first pass loads the record without a name and stores one; the second reads the record
    // as stored. Name and points must be the same both times.
    for (int load = 0; load < 2; ++load) {
        clsLectures lectures(folder);
        QVERIFY(lectures.loadSessions());
        QCOMPARE(namesOf(lectures), QStringList{"Session 1"});
        lectures.waitForSessionNames();
        const clsSession *session = lectures.sessionList.first();
        QCOMPARE(session->getParticipant_PerfPoints("A"), 1.5);
        QCOMPARE(session->getParticipant_PerfPoints("B"), 0.75);
    }
    const SessionRecord after = SessionRecord::read(path);
    QVERIFY(after.loaded);
    QCOMPARE(after.sessionName, QString("Session 1"));
    QCOMPARE(after.questions.size(), 1);
    const SessionRecord::Question &question = after.questions.first();
    QCOMPARE(question.correct, before.questions.first().correct);
    QCOMPARE(question.responses.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(question.responses.at(i).key, before.questions.first().responses.at(i).key);
        QCOMPARE(question.responses.at(i).value, before.questions.first().responses.at(i).value);
    }
    // Compares decoded text, so the quotation marks must have come through as characters in the
    // file's own encoding.
    QVERIFY(question.responses.at(1).key.contains(QString::fromUtf8("\u00abla\u00bb")));
}

namespace {

// Opening for reading and writing keeps the content, and the time can be set on the open file.
// Call it after write(), since writing gives the file a new time.
bool setModified(const QString &path, const QDateTime &when)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(when, QFileDevice::FileModificationTime);
}

} // namespace

// Naming a record at the load rebuilt it (attribute order, the legend, the
// encoding, the line ends all rewritten) and gave it today's time: a record
// whose file name carries no date, dated by that time, moved to the day the
// course was opened in the gradebook, the review, the uploads and the
// workbooks. The name is one attribute more in the root's start tag.
void TestClsLectures::namingKeepsEveryByteAndTheDate()
{
    struct Case
    {
        QString file;
        QByteArray before;
        QByteArray after; // with %NAME% for the name the load gives
        QDateTime modified; // invalid: the name holds the date
    };
    const QDateTime september(QDate(2025, 9, 1), QTime(10, 15));
    // The three cases cover where the name goes: into a blank "ssnn" in place, after the last
    // attribute when there is none, and into the real root although a comment before it contains
    // "<ssn". The second case also has ">" inside a value, which must not be taken for the end of
    // the tag.
    const QList<Case> cases{
        // As the writer leaves a record: "ssnn" blank.
        {"L1401081030.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--**** Naming Convention ****-->\n"
         "<ssn ssnn=\"\" part=\"1\" minrep=\"1\" perf=\"-1\" MinPart_S=\"at least one\">\n"
         " <p idx=\"1\" qType=\"MC\" anspt=\"1\" anypt=\"0\" resp_a=\"1,1\">\n"
         "  <v id=\"#0000000A\" lto=\"\" ans=\"A\"/>\n </p>\n</ssn>\n",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--**** Naming Convention ****-->\n"
         "<ssn ssnn=\"%NAME%\" part=\"1\" minrep=\"1\" perf=\"-1\" MinPart_S=\"at least one\">\n"
         " <p idx=\"1\" qType=\"MC\" anspt=\"1\" anypt=\"0\" resp_a=\"1,1\">\n"
         "  <v id=\"#0000000A\" lto=\"\" ans=\"A\"/>\n </p>\n</ssn>\n",
         QDateTime()},
        // Another tool's: no "ssnn", ISO-8859-1, CRLF, single quotes, a
        // start tag spread over lines, a ">" in a value.
        {"Lecture-week3.xml",
         QString::fromUtf8("<?xml version='1.0' encoding='ISO-8859-1'?>\r\n"
                           "<ssn perf='-1' part='1' note='a > b, \u00e0 \u00abla\u00bb' minrep='1'\r\n     >\r\n"
                           " <p idx='1' qType='AN' cans='Caf\u00e9' anspt='1' anypt='0.5'>\r\n"
                           "  <respLs><respR respLS='caf\u00e9' respCP='1,1.50' respS='Caf\u00e9'/></respLs>\r\n"
                           "  <v id='#0000000A' lto='' ans='Caf\u00e9' att='1'/>\r\n </p>\r\n</ssn>\r\n").toLatin1(),
         QString::fromUtf8("<?xml version='1.0' encoding='ISO-8859-1'?>\r\n"
                           "<ssn perf='-1' part='1' note='a > b, \u00e0 \u00abla\u00bb' minrep='1' ssnn=\"%NAME%\"\r\n     >\r\n"
                           " <p idx='1' qType='AN' cans='Caf\u00e9' anspt='1' anypt='0.5'>\r\n"
                           "  <respLs><respR respLS='caf\u00e9' respCP='1,1.50' respS='Caf\u00e9'/></respLs>\r\n"
                           "  <v id='#0000000A' lto='' ans='Caf\u00e9' att='1'/>\r\n </p>\r\n</ssn>\r\n").toLatin1(),
         september},
        // A copy: a byte-order mark, no declaration, a comment quoting a root.
        {"L2601011000 (copy).xml",
         "\xEF\xBB\xBF<!-- <ssn ssnn=\"old\"> -->\n<ssn part=\"1\" minrep=\"1\" perf=\"-1\">"
         "<p idx=\"1\" qType=\"MC\" anspt=\"2\" anypt=\"0\" resp_a=\"1,2\"><v id=\"#0000000A\" ans=\"A\"/></p></ssn>",
         "\xEF\xBB\xBF<!-- <ssn ssnn=\"old\"> -->\n<ssn part=\"1\" minrep=\"1\" perf=\"-1\" ssnn=\"%NAME%\">"
         "<p idx=\"1\" qType=\"MC\" anspt=\"2\" anypt=\"0\" resp_a=\"1,2\"><v id=\"#0000000A\" ans=\"A\"/></p></ssn>",
         september.addDays(7)},
    };
    const QString data = course() + QStringLiteral("/SessionData/");
    for (const Case &c : cases) {
        QVERIFY(write(c.file, c.before));
        if (c.modified.isValid())
            QVERIFY(setModified(data + c.file, c.modified));
    }

    QHash<QString, QString> names;
    QHash<QString, QDateTime> dates;
    {
        clsLectures lectures(course());
        QVERIFY(lectures.loadSessions());
        QCOMPARE(lectures.sessionList.size(), cases.size());
        for (const clsSession *session : lectures.sessionList) {
            names.insert(session->fileName, session->getSessionName());
            dates.insert(session->fileName, session->sessionDateTime());
        }
        // Waits inside the scope, so the three stores are finished before the files are compared
        // below.
        QCOMPARE(lectures.waitForSessionNames(), cases.size());
    }
    for (const Case &c : cases) {
        const QString path = data + c.file;
        QCOMPARE(bytesOf(path), QByteArray(c.after).replace("%NAME%", names.value(c.file).toUtf8()));
        if (c.modified.isValid()) {
            QCOMPARE(dates.value(c.file), c.modified);
            // The store changed the file, yet its modification time has to be the one set before
            // the load, because that time is this record's date.
            QCOMPARE(QFileInfo(path).lastModified(), c.modified);
        }
    }
    // Read again, each session has its name and the date it had.
    clsLectures lectures(course());
    QVERIFY(lectures.loadSessions());
    for (const clsSession *session : lectures.sessionList) {
        QVERIFY(session->hasStoredSessionName());
        QCOMPARE(session->getSessionName(), names.value(session->fileName));
        QCOMPARE(session->sessionDateTime(), dates.value(session->fileName));
    }
    // The place follows the file name and not the date: "Le" sorts after "L2", so this record
    // heads the list as the third of three, although the copy is dated a week later.
    QCOMPARE(names.value("Lecture-week3.xml"), QString("Session 3"));
    QCOMPARE(lectures.sessionList.first()->getSessionLongDate(), QLocale().toString(september.date(), "MMMM d, yyyy"));
    QCOMPARE(lectures.waitForSessionNames(), 0);
}

// The names are stored on a thread of their own while the review edits
// records and deletes one: no edit is lost to a store, no store to an edit,
// and a deleted record is neither brought back nor left without its name.
void TestClsLectures::editsAndDeletionsWhileNamesAreStored()
{
    const int count = 24;
    // Gives the names L1402100000 to L1402100023, one record a minute, in the order of i.
    for (int i = 0; i < count; ++i)
        QVERIFY(write(QStringLiteral("L1402%1.xml").arg(100000 + i), unnamed(1)));
    const QString data = course() + QStringLiteral("/SessionData/");
    clsLectures lectures(course());
    QVERIFY(lectures.loadSessions());
    // Starts the storing and returns, so the edits and the deletion below run while names may
    // still be waiting to be written.
    lectures.storeSessionNames();
    for (clsSession *session : lectures.sessionList)
        QVERIFY(session->setResponsePoints(1, "a", 2.5));
    // Copied before the deletion takes the session out of the list. Index 12 of 24, counted from
    // the newest, is the record named "Session 12".
    const QString deleted = lectures.sessionList.at(count / 2)->fileName;
    QVERIFY(lectures.deleteSession(count / 2));
    lectures.waitForSessionNames();

    QVERIFY(!QFileInfo::exists(data + deleted));
    const SessionRecord gone = SessionRecord::read(data + QLatin1Char('x') + deleted);
    QCOMPARE(gone.sessionName, QString("Session %1").arg(count - count / 2));
    // The 23 records left and the deleted one under its "x" name make 24; a leftover temporary
    // file would raise the count.
    QCOMPARE(QDir(data).entryList(QDir::Files | QDir::Hidden).size(), count);
    for (const clsSession *session : lectures.sessionList) {
        const SessionRecord stored = SessionRecord::read(session->filePath);
        QCOMPARE(stored.sessionName, session->getSessionName());
        QCOMPARE(stored.questions.first().responses.first().value, QString("1,2.50"));
    }
    // Restored by hand, it comes back under its name.
    QVERIFY(QDir().rename(data + QLatin1Char('x') + deleted, data + deleted));
    clsLectures again(course());
    QVERIFY(again.loadSessions());
    QCOMPARE(again.sessionList.at(count / 2)->getSessionName(), gone.sessionName);
    QCOMPARE(again.waitForSessionNames(), 0);
}

// The program runs on QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestClsLectures)
// On a FUSE mount a listing in the moment another program replaces a
// record lacks it: the load left that session out, and the later ones'
// default names, stored in their records, took its place's name.
void TestClsLectures::recordAwayForAMomentIsStillListed()
{
    if (!qEnvironmentVariableIsSet("TALLYVOX_TEST_SHARE_PRELOADED"))
        QSKIP("runs with the share's quirks preloaded (tst_clslectures_away)");
    // Clears the variable on every way out, so that a failure doesn't carry the effect into
    // another test.
    const auto back = qScopeGuard([] { qunsetenv("TALLYVOX_TEST_SHARE_AWAY"); });
    QVERIFY(write("L1405051030.xml", unnamed(1)));
    QVERIFY(write("L1405121030.xml", unnamed(2)));
    QVERIFY(write("L1405191030.xml", unnamed(4)));
    const QString data = QFileInfo(course() + QStringLiteral("/SessionData")).canonicalFilePath();
    qputenv("TALLYVOX_TEST_SHARE_AWAY", QFile::encodeName(data + QStringLiteral("/L1405121030.xml")));
    clsLectures lectures(course());
    QVERIFY(lectures.loadSessions());
    // Without the middle record the newest would have been called "Session 2", and that wrong name
    // would then have been stored in its file.
    QCOMPARE(namesOf(lectures), (QStringList{"Session 3", "Session 2", "Session 1"}));
    QCOMPARE(lectures.getPointsPossible_forCourse(), 10.0);
    QCOMPARE(lectures.waitForSessionNames(), 3);
    QCOMPARE(SessionRecord::read(data + QStringLiteral("/L1405191030.xml")).sessionName, QString("Session 3"));

    // A file libfuse keeps hidden while it is open costs a look, and lists
    // nothing of its own; a record deleted is not listed.
    qunsetenv("TALLYVOX_TEST_SHARE_AWAY");
    QVERIFY(write(".fuse_hidden0000000200000002", unnamed(8)));
    // Takes the "x" name of a deleted record. The same object is loaded again, and the two records
    // left keep their stored names instead of counting from 1 anew.
    QVERIFY(QFile::rename(data + QStringLiteral("/L1405051030.xml"), data + QStringLiteral("/xL1405051030.xml")));
    QVERIFY(lectures.loadSessions());
    QCOMPARE(namesOf(lectures), (QStringList{"Session 3", "Session 2"}));
}

#include "tst_clslectures.moc"
