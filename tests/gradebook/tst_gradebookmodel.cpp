/*
 * Loads a small course from disk into the gradebook model and compares the table, the headers and
 * the lookup maps with figures written out by hand. A load has three steps: prepare() sets up the
 * pending lectures, a loader thread fills them, and commit() puts the result on show, while
 * discard() drops it. Most tests go through load(), which does the three in order; the others stop
 * part way to check what the model shows then. Course files are changed before the load that
 * should see them. Two things outlive a test: the default locale, which cleanup() resets, and the
 * static official ID map.
 */
#include "gradebook/gradebookfigures.h"
#include "gradebook/gradebookmodel.h"
#include "gradebook/loadsessionsthread.h"
#include "records/clslectures.h"
#include "session/annotatedlocks.h"

#include "support/fixturecourse.h"

#include <QFile>
#include <QLocale>
#include <QtTest>

// The fixture course as the gradebook shows it. Sessions are listed newest
// first, so column 5 is the corrupt record, then "Review", "Session 2" and
// "Session 1".
class TestGradebookModel : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    // Qt Test calls the slot ending in _data first, then runs the slot of the same name once for
    // each row it added.
    void figuresTable_data();
    void figuresTable();
    void registrationCases_data();
    void registrationCases();
    void mapsOfTheRoster();
    void nothingLoadedGivesEmptyLists();
    void discardedLoadKeepsThePreviousOne();
    void loaderThreadStopsWhenCancelled();

private:
    // Kept out of the slots section, since Qt Test would run a private slot without arguments as a
    // test.
    static void load(GradebookModel &model, const QString &coursePath);
    static bool runToEnd(LoadSessionsThread &loader);
    static bool append(const QString &path, const QByteArray &bytes);
};

// Runs after each data row, even one that failed. A failed QCOMPARE returns from the test at once,
// so a reset at the end of figuresTable() would be skipped and leave German figures to the next
// test.
void TestGradebookModel::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

// A failed QVERIFY here returns from this helper only: the test is marked as failed, but its
// caller goes on with a model that was not committed.
void TestGradebookModel::load(GradebookModel &model, const QString &coursePath)
{
    model.prepare(coursePath, 1);
    LoadSessionsThread loader(model.pendingLectures(), nullptr);
    QVERIFY(runToEnd(loader));
    QVERIFY(loader.completed());
    model.commit();
}

// Starts the loader and waits for its finished() here, as the gradebook
// window does: a QSignalSpy would record it on the loader's own thread,
// beside this thread's reads of the spy.
bool TestGradebookModel::runToEnd(LoadSessionsThread &loader)
{
    bool finished = false;
    // Connected before start(), so a quick load cannot finish unnoticed. The loader object belongs
    // to the thread that created it, so the queued lambda runs here, while qWaitFor() handles
    // events.
    connect(&loader, &QThread::finished, &loader, [&finished] { finished = true; }, Qt::QueuedConnection);
    loader.start();
    return QTest::qWaitFor([&finished] { return finished; }, 10000);
}

bool TestGradebookModel::append(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Opening for append creates a file that does not exist yet. Bytes are written as given, so
    // callers supply the line end; closing on return flushes them before the next load reads the
    // file.
    return file.open(QIODevice::Append) && file.write(bytes) == bytes.size();
}

using Table = QList<QStringList>;

// The course averages divide by the six rows below the captions: 52.00 / 6 gives 8.67, and 8.67 of
// 15.50 is 56%. A session's average leaves out the "Ab" cells: for "Review", 15.50 over four
// voters gives 3.88, or 78% of 5.00. The unregistered remote counts in both. In each row the total
// is the sum of the two columns after it, and also of the session columns.
void TestGradebookModel::figuresTable_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<Table>("rows");
    const Table english{
        {"", "", "", "", "", "View", "View", "View", "View"},
        {"Possible Points", "", "15.50", "11.50", "4.00", "0.00", "5.00", "3.50", "7.00"},
        {"Average Points", "", "8.67", "5.83", "2.83", "0.00", "3.88", "2.90", "4.40"},
        {"Average %", "", "56%", "51%", "71%", "0%", "78%", "83%", "63%"},
        {"#1A2B3C4D", "19%", "3.00", "2.00", "1.00", "Ab", "Ab", "2.50", "0.50"},
        {"Halvik, Nora", "100%", "15.50", "11.50", "4.00", "Ab", "5.00", "3.50", "7.00"},
        {"Kent, Bruno", "87%", "13.50", "9.50", "4.00", "Ab", "5.00", "3.00", "5.50"},
        {"Moreau, Chloe", "52%", "8.00", "4.00", "4.00", "Ab", "2.00", "2.00", "4.00"},
        // A loan only: the borrowed remote's points count in the average too.
        {"Park, Dana", "32%", "5.00", "3.00", "2.00", "Ab", "Ab", "Ab", "5.00"},
        {"Pires, Elisa", "45%", "7.00", "5.00", "2.00", "Ab", "3.50", "3.50", "Ab"},
    };
    // Only the decimal separator differs. Percentages are whole numbers and the names hold no full
    // stop, so the replacement touches nothing but the points.
    Table german = english;
    for (QStringList &row : german)
        for (QString &cell : row)
            if (cell.contains('.'))
                cell.replace('.', ',');
    QTest::newRow("C") << "C" << english;
    QTest::newRow("de_DE") << "de_DE" << german;
}

void TestGradebookModel::figuresTable()
{
    QFETCH(QString, locale);
    QFETCH(Table, rows);
    // Set before the model exists, so whatever text it makes, early or late, is made under this
    // locale.
    QLocale::setDefault(QLocale(locale));
    FixtureCourse course;
    QVERIFY(course.isValid());
    GradebookModel model;
    load(model, course.coursePath());
    Table shown;
    for (const GradebookModel::Row &row : model.rows())
        shown << row.cells;
    // Cells are compared before the row count, so a missing or extra row is reported by the first
    // row that differs. qMin keeps both at() calls in range.
    for (int r = 0; r < qMin(shown.size(), rows.size()); ++r)
        QCOMPARE(shown.at(r), rows.at(r));
    QCOMPARE(shown.size(), rows.size());

    // One label per session, so label 1 belongs to table column 6. The first line is the session's
    // name, and something must follow it.
    const QStringList headers = model.headerLabels();
    QCOMPARE(headers.size(), 4);
    QCOMPARE(headers.at(1).section('\n', 0, 0), QString("Review"));
    QCOMPARE(headers.at(3).section('\n', 0, 0), QString("Session 1"));
    QVERIFY(!headers.at(3).section('\n', 1).isEmpty());

    // The functions a cell calls, one by one.
    GradebookFigures figures(model.lectures(), model.registrations());
    // The 3 counts sessions from zero, newest first, so it means "Session 1" in table column 5 + 3
    // = 8. The 6 passed to getAveragePercentContent() below is a table column already.
    double performance = 0, participation = 0;
    QCOMPARE(figures.getStudentSessionPoints("Halvik, Nora", "nhalvik", "", "", 3, performance, participation),
             rows.at(5).at(8));
    QCOMPARE(performance + participation, 7.0);
    QCOMPARE(figures.getStudentCourseAverage("Park, Dana", "dpark", "", ""), QString("32%"));
    QCOMPARE(figures.getAveragePercentContent(6, "", 1), rows.at(3).at(6));
}

void TestGradebookModel::registrationCases_data()
{
    QTest::addColumn<QByteArray>("registrations");
    QTest::addColumn<QByteArray>("removed");
    // Rows 0 to 3 are captions, and an unregistered remote takes row 4 ahead of the roster. Once
    // that remote is registered to a student or removed, Halvik moves up from row 5 to row 4.
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("unregistered");
    // Two registered remotes that voted in the same session count once per
    // question, never past the session's points possible.
    QTest::newRow("two remotes")
        << QByteArray("\"#1A2B3C4D\",\"nhalvik\"\n") << QByteArray() << 4
        << QStringList{"Halvik, Nora", "100%", "15.50", "11.50", "4.00", "Ab", "5.00", "3.50", "7.00"}
        << QStringList{};
    // Registered to Kent, lent to Park in the first session: Park's alone there.
    QTest::newRow("registered remote lent to another")
        << QByteArray("\"#0000000D\",\"bkent\"\n") << QByteArray() << 6
        << QStringList{"Kent, Bruno", "87%", "13.50", "9.50", "4.00", "Ab", "5.00", "3.00", "5.50"}
        << QStringList{"#1A2B3C4D"};
    // A removed remote gets no row, even though it voted.
    QTest::newRow("removed remote") << QByteArray() << QByteArray("\"#1A2B3C4D\"\n") << 4
        << QStringList{"Halvik, Nora", "100%", "15.50", "11.50", "4.00", "Ab", "5.00", "3.50", "7.00"}
        << QStringList{};
    // Registered to someone not on the roster: still listed as unregistered.
    QTest::newRow("registered off the roster")
        << QByteArray("\"#1A2B3C4D\",\"nobody\"\n") << QByteArray() << 4
        << QStringList{"#1A2B3C4D", "19%", "3.00", "2.00", "1.00", "Ab", "Ab", "2.50", "0.50"}
        << QStringList{"#1A2B3C4D"};
}

void TestGradebookModel::registrationCases()
{
    QFETCH(QByteArray, registrations);
    QFETCH(QByteArray, removed);
    QFETCH(int, row);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, unregistered);
    FixtureCourse course;
    QVERIFY(course.isValid());
    QVERIFY(append(course.sessionDataFile("RemoteID.csv"), registrations));
    // Skipped when there is nothing to remove, because append() would otherwise create or touch
    // the file in cases that are not about it.
    if (!removed.isEmpty())
        QVERIFY(append(course.sessionDataFile("GradebookRemovedID.csv"), removed));
    GradebookModel model;
    load(model, course.coursePath());
    QCOMPARE(model.maps().unregisteredClickerIDList, unregistered);
    QCOMPARE(model.rows().at(row).cells, cells);
    // Park keeps the loan in the first session whoever owns the remote.
    const GradebookModel::Row &park = model.rows().at(model.rows().size() - 2);
    // Found from the end, because the unregistered row at the front comes and goes with the case;
    // only Pires follows Park.
    QCOMPARE(park.cells.first(), QString("Park, Dana"));
    QCOMPARE(park.cells.last(), QString("5.00"));
}

void TestGradebookModel::mapsOfTheRoster()
{
    FixtureCourse course;
    QVERIFY(course.isValid());
    // A second Bruno Kent with no remote: one name now leads to two IDs, and the table gains a row
    // at 7.
    QVERIFY(append(course.coursePath() + "/roster.txt", "Kent, Bruno, bkent2\n"));
    GradebookModel model;
    load(model, course.coursePath());
    const StudentIdMaps &maps = model.maps();
    QCOMPARE(maps.unregisteredClickerIDList, QStringList{"#1A2B3C4D"});
    QCOMPARE(maps.studentRoster.size(), 6);
    // The roster is keyed by table row, not by position in the file: 5 is Halvik's row, after four
    // captions and one unregistered remote.
    QCOMPARE(maps.studentRoster.value(5).studentId, QString("nhalvik"));
    QCOMPARE(maps.studentRoster.value(5).surname, QString("Halvik"));
    QCOMPARE(maps.studentFirstLastNameToStudentIDListMap.value("bruno kent"), (QStringList{"bkent", "bkent2"}));
    QCOMPARE(maps.studentClickerIDList.value("dpark"), QStringList{"1234567890AB"});
    // A student without a remote has no entry at all, rather than an empty list.
    QVERIFY(!maps.studentClickerIDList.contains("bkent2"));
    QCOMPARE(maps.studentLoanClickerIDListMap, (QMap<QString, QStringList>{{"dpark", {"0000000D"}}}));
    QCOMPARE(maps.studentDisplayNameList.first(), QString("Halvik, Nora (nhalvik)"));
    QVERIFY(maps.studentFirstNameMap.value("chloe"));
    QVERIFY(maps.studentLastNameMap.value("pires"));
    QCOMPARE(StudentIdMaps::studentOfficialIDToInternalIDMap.size(), 6);
    QVERIFY(StudentIdMaps::studentOfficialIDToInternalIDMap.contains("epires"));
    // The registered student's name is blue, the one without a remote red.
    QVERIFY(model.rows().at(5).registered);
    QCOMPARE(model.rows().at(7).cells.first(), QString("Kent, Bruno"));
    QVERIFY(!model.rows().at(7).registered);
}

void TestGradebookModel::nothingLoadedGivesEmptyLists()
{
    GradebookModel model;
    QVERIFY(model.getUniqueLectureClickerIDList().isEmpty());
    QVERIFY(model.rows().isEmpty());
    QCOMPARE(model.sessionCount(), 0);
    FixtureCourse course;
    // Preparing alone shows nothing: the lists stay empty until a commit.
    model.prepare(course.coursePath(), 1);
    QVERIFY(model.getUniqueLectureClickerIDList().isEmpty());
}

void TestGradebookModel::discardedLoadKeepsThePreviousOne()
{
    FixtureCourse course;
    QVERIFY(course.isValid());
    GradebookModel model;
    load(model, course.coursePath());
    const auto rows = model.rows().size();
    const auto official = StudentIdMaps::studentOfficialIDToInternalIDMap;

    // Changes the roster on disk, so that anything taken from the discarded load would show as a
    // sixth student.
    QVERIFY(append(course.coursePath() + "/roster.txt", "Zorn, Ada, azorn\n"));
    model.prepare(course.coursePath(), 1);
    model.discard();
    QCOMPARE(model.rows().size(), rows);
    QCOMPARE(model.maps().studentRoster.size(), 5);
    // This map is static, shared by all models, so a discarded load must leave it as the last
    // commit did.
    QCOMPARE(StudentIdMaps::studentOfficialIDToInternalIDMap, official);
    QCOMPARE(model.getUniqueLectureClickerIDList().size(), 6);

    load(model, course.coursePath());
    QCOMPARE(model.maps().studentRoster.size(), 6);
    QVERIFY(StudentIdMaps::studentOfficialIDToInternalIDMap.contains("azorn"));
}

void TestGradebookModel::loaderThreadStopsWhenCancelled()
{
    FixtureCourse course;
    QVERIFY(course.isValid());
    GradebookModel model;
    model.prepare(course.coursePath(), 1);
    // False from the start, so the result does not depend on timing. Declared before the loader,
    // the flag outlives it. load() cannot be used here, as it insists on a completed run.
    const std::atomic_bool keepLoading{false};
    LoadSessionsThread loader(model.pendingLectures(), &keepLoading);
    QVERIFY(runToEnd(loader));
    // A cancelled thread still emits finished(), so only completed() tells a full load from one
    // cut short.
    QVERIFY(!loader.completed());
    takingOver(model.pendingLectures()); // as the model does
    QVERIFY(model.pendingLectures()->sessionList.isEmpty());
}

// No widgets are needed, but the core application is: runToEnd() relies on its event handling to
// receive finished().
QTEST_GUILESS_MAIN(TestGradebookModel)
#include "tst_gradebookmodel.moc"
