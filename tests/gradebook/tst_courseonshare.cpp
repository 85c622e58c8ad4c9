// A teacher's working folder and courses on an SMB share, as a Linux desktop
// reaches one (tests/support/onsmbshare.sh mounts a local Samba share through
// GVFS or smbnetfs; without it, a folder of the local disk): the program's own
// code, driven as its windows drive it, stores every save, and the server's
// own folder holds each one; no record goes, and once the sweep has run no
// save's temporary file is left.
// TALLYVOX_SHARE_FOLDER: the share as the program sees it;
// TALLYVOX_SHARE_SERVER: the same folder as the server keeps it, where every
// check reads.

#include "foundation/savefile.h"
#include "foundation/temporaryrecord.h"
#include "foundation/workingfolder.h"
#include "gradebook/gradebookmodel.h"
#include "gradebook/loadsessionsthread.h"
#include "gradebook/sessionreviewmodel.h"
#include "gradebook/sessionscoringvalues.h"
#include "gradebook/sessionsummarydata.h"
#include "lms/lmsconfig.h"
#include "mainwindow/tallyvoxoptions.h"
#include "records/clslectures.h"
#include "records/clssession.h"
#include "records/sessionrecord.h"
#include "session/resumesessionparser.h"
#include "session/votesessionstack.h"
#include "session/votesessionstackexporter.h"
#include "session/votesessionstackprocess.h"
#include "settings/tallyvoxsettings.h"
#include "support/fatalexitcatcher.h"
#include "support/fixturecourse.h"
#include "support/scriptedprompt.h"
#include "support/sessionstackfixture.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using Vote = ScriptedVote;
using Result = SessionReviewModel::EditResult;

QString resultName(Result result)
{
    switch (result) {
    case Result::Stored:
        return QStringLiteral("stored");
    case Result::Invalid:
        return QStringLiteral("invalid");
    case Result::WriteFailed:
        return QStringLiteral("Error writing to disk");
    case Result::Damaged:
        return QStringLiteral("damaged");
    case Result::NotInRecord:
        return QStringLiteral("not in the record");
    case Result::NoEffect:
        return QStringLiteral("no effect");
    case Result::Refused:
        return QStringLiteral("refused");
    }
    return QString();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The boxes shown, as the teacher reads them.
QString shown(const ScriptedPrompt &prompt)
{
    QStringList boxes;
    for (const ScriptedPrompt::Asked &box : prompt.asked()) {
        QString text = box.text;
        text.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" "));
        boxes << box.title + QStringLiteral(": ") + text.simplified();
    }
    return boxes.join(QStringLiteral(" | "));
}

// What went wrong in one test, counted: "what: n of m (first reasons)".
class Tally
{
public:
    void expect(const QString &what, bool held, const QString &why = QString())
    {
        Count &count = m_counts[what];
        if (!m_order.contains(what))
            m_order << what;
        ++count.total;
        if (held)
            return;
        ++count.failed;
        if (count.reasons.size() < 3 && !why.isEmpty())
            count.reasons << why;
    }
    bool held() const
    {
        for (const Count &count : m_counts) {
            if (count.failed > 0)
                return false;
        }
        return true;
    }
    // Every line, failed or not, so that a log shows what was tried.
    QString report() const
    {
        QStringList lines;
        for (const QString &what : m_order) {
            const Count &count = m_counts.value(what);
            QString line = QStringLiteral("%1: %2 of %3 failed").arg(what).arg(count.failed).arg(count.total);
            if (!count.reasons.isEmpty())
                line += QStringLiteral(" (") + count.reasons.join(QStringLiteral("; ")) + QLatin1Char(')');
            lines << line;
        }
        return lines.join(QLatin1Char('\n'));
    }

private:
    struct Count
    {
        int total = 0;
        int failed = 0;
        QStringList reasons;
    };
    QMap<QString, Count> m_counts;
    QStringList m_order;
};

// A course's gradebook as its window loads it: the sessions read on a
// thread of their own, then shown.
struct Gradebook
{
    GradebookModel model;
    clsLectures *open(const QString &coursePath)
    {
        model.prepare(coursePath, 1);
        LoadSessionsThread loader(model.pendingLectures(), nullptr);
        bool finished = false;
        QObject::connect(&loader, &QThread::finished, &loader, [&finished] { finished = true; }, Qt::QueuedConnection);
        loader.start();
        if (!QTest::qWaitFor([&finished] { return finished; }, 120000)) {
            loader.wait();
            return nullptr;
        }
        if (!loader.completed())
            return nullptr;
        model.commit();
        return model.lectures();
    }
};

} // namespace

class TestCourseOnShare : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void namesAreStoredAtTheGradebooksFirstOpen();
    void reviewAndScoringEditsAreStored();
    void sessionDeletionsKeepEveryRecord();
    void classSessionsOfSeveralPollsAreStored();
    void settingsFilesAreSavedTwice();
    void credentialsAreNeverReadableByOthersOnTheServer();

private:
    // The same file or folder as the server keeps it.
    QString onServer(const QString &path) const { return m_server + path.mid(m_share.size()); }
    QString working(const QString &relative) const { return m_working + QLatin1Char('/') + relative; }
    // A course of records from the fixture course's three readable ones,
    // named L26011210nn.xml (every fourth with " (1)", as a copy a file
    // manager made), with their session names or without.
    QString makeCourse(const QString &name, int records, bool named);
    // The course's record files on the server: each one whole, under its
    // name or deleted ("x"), never both; what is not so goes into tally.
    void expectEveryRecord(const QString &coursePath, const QStringList &names, Tally &tally) const;
    QStringList recordNames(const QString &coursePath) const;

    std::unique_ptr<QTemporaryDir> m_local; // without a share
    QString m_share;
    QString m_server;
    QString m_working;
    QString m_previousWorking;
    QList<QByteArray> m_fixtures;
    QElapsedTimer m_clock;
};

void TestCourseOnShare::initTestCase()
{
    m_share = qEnvironmentVariable("TALLYVOX_SHARE_FOLDER");
    m_server = qEnvironmentVariable("TALLYVOX_SHARE_SERVER");
    if (m_share.isEmpty() || m_server.isEmpty()) {
        m_local = std::make_unique<QTemporaryDir>();
        QVERIFY(m_local->isValid());
        m_share = m_server = m_local->path();
    }
    QVERIFY2(QFileInfo(m_share).isDir(), qPrintable(m_share));
    QVERIFY2(QFileInfo(m_server).isDir(), qPrintable(m_server));
    qInfo("the share %s, kept by the server in %s", qPrintable(m_share), qPrintable(m_server));
    for (const char *name : {"L2601121000.xml", "L2601191000.xml", "L2601261000.xml"}) {
        const QByteArray bytes = readAll(FixtureCourse::sourcePath() + QStringLiteral("/SessionData/") + QLatin1String(name));
        QVERIFY(!bytes.isEmpty());
        m_fixtures << bytes;
    }
    m_previousWorking = WorkingFolder::path();
}

void TestCourseOnShare::init()
{
    // The teacher's working folder, on the share, made as a file manager
    // makes one (QTemporaryDir gives its folder a mode, which GVFS refuses).
    m_working = m_share + QStringLiteral("/Tallyvox, Bio (%1)").arg(QString::fromLatin1(QTest::currentTestFunction()));
    // Within seconds also where an earlier test left the client without
    // its server for a moment.
    QTRY_VERIFY2_WITH_TIMEOUT(QDir().mkpath(m_working), qPrintable(m_working), 20000);
    WorkingFolder::set(m_working);
    QVERIFY(QDir(m_working).mkpath(QStringLiteral("Resources")));
    QVERIFY(QDir(m_working).mkpath(QStringLiteral("Classes")));
    m_clock.start();
}

void TestCourseOnShare::cleanup()
{
    // What a save left, after the sweep a later save makes. A temporary
    // kept with its record (one that could not be removed) goes at the next
    // start's sweep, once this run has ended; one without goes never.
    TemporaryRecord::removeAbandoned();
    QStringList left;
    QDirIterator it(onServer(m_working), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!SaveFile::isTemporaryName(it.fileName()))
            continue;
        const QString token = it.fileName().right(16);
        const bool recorded =
            QFileInfo::exists(onServer(working(QStringLiteral(".tallyvox-temporaries/") + token)))
            || QFileInfo::exists(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                 + QStringLiteral("/tallyvox/temporaries/") + token);
        left << QStringLiteral("%1 (%2 bytes, %3)")
                    .arg(it.filePath().mid(m_server.size() + 1))
                    .arg(it.fileInfo().size())
                    .arg(recorded ? QStringLiteral("kept for the next start's sweep")
                                  : QStringLiteral("no record: no sweep removes it"));
    }
    qInfo("%s took %lld ms", QTest::currentTestFunction(), m_clock.elapsed());
    WorkingFolder::set(m_previousWorking);
    QDir(m_working).removeRecursively();
    QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("%1 temporary files left: %2")
                                            .arg(left.size())
                                            .arg(left.join(QStringLiteral(", ")))));
}

void TestCourseOnShare::cleanupTestCase()
{
    WorkingFolder::set(m_previousWorking);
}

QString TestCourseOnShare::makeCourse(const QString &name, int records, bool named)
{
    const QString coursePath = working(QStringLiteral("Classes/") + name);
    const QString data = coursePath + QStringLiteral("/SessionData");
    if (!QDir().mkpath(data))
        return QString();
    const QString source = FixtureCourse::sourcePath();
    for (const QString &file : {QStringLiteral("/SessionData/RemoteID.csv"), QStringLiteral("/roster.txt")}) {
        if (!QFile::copy(source + file, coursePath + file))
            return QString();
    }
    for (int k = 0; k < records; ++k) {
        QByteArray bytes = m_fixtures.at(k % 3);
        bytes.replace("ssnn=\"Review\"", "ssnn=\"\"");
        if (named)
            bytes.replace("ssnn=\"\"", "ssnn=\"=Week " + QByteArray::number(k + 1) + ", &quot;Lab&quot;\"");
        const QString file = QStringLiteral("L26011210%1%2.xml")
                                 .arg(k, 2, 10, QLatin1Char('0'))
                                 .arg(k % 4 == 3 ? QStringLiteral(" (1)") : QString());
        QFile out(data + QLatin1Char('/') + file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return QString();
    }
    return coursePath;
}

QStringList TestCourseOnShare::recordNames(const QString &coursePath) const
{
    return QDir(onServer(coursePath) + QStringLiteral("/SessionData"))
        .entryList({QStringLiteral("L*.xml"), QStringLiteral("xL*.xml")}, QDir::Files, QDir::Name);
}

void TestCourseOnShare::expectEveryRecord(const QString &coursePath, const QStringList &names, Tally &tally) const
{
    const QString data = onServer(coursePath) + QStringLiteral("/SessionData/");
    for (const QString &name : names) {
        const bool kept = QFileInfo::exists(data + name);
        const bool deleted = QFileInfo::exists(data + QLatin1Char('x') + name);
        tally.expect(QStringLiteral("records on the server"), kept != deleted,
                     name + (kept ? QStringLiteral(" there twice") : QStringLiteral(" gone")));
        if (kept || deleted) {
            const SessionRecord record = SessionRecord::read(data + (kept ? QString() : QStringLiteral("x")) + name);
            tally.expect(QStringLiteral("records whole on the server"), record.loaded, name + QLatin1Char(' ') + record.error);
        }
    }
    tally.expect(QStringLiteral("record files on the server"), recordNames(coursePath).size() == names.size(),
                 QStringLiteral("%1 for %2 records").arg(recordNames(coursePath).size()).arg(names.size()));
}

// The gradebook's first open gives every unnamed record the name it shows,
// and stores it once the table is shown; the next open finds them named.
void TestCourseOnShare::namesAreStoredAtTheGradebooksFirstOpen()
{
    const int records = 9;
    const QString coursePath = makeCourse(QStringLiteral("Bio, 2026 (1)"), records, false);
    QVERIFY(!coursePath.isEmpty());
    const QStringList names = recordNames(coursePath);
    QCOMPARE(names.size(), records);
    Tally tally;
    {
        Gradebook gradebook;
        clsLectures *lectures = gradebook.open(coursePath);
        QVERIFY(lectures);
        QCOMPARE(lectures->sessionList.size(), records);
        lectures->storeSessionNames();
        const int stored = lectures->waitForSessionNames();
        tally.expect(QStringLiteral("names stored"), stored == records,
                     QStringLiteral("%1 of %2 stored").arg(stored).arg(records));
        for (const clsSession *session : qAsConst(lectures->sessionList)) {
            const SessionRecord record = SessionRecord::read(onServer(session->filePath));
            tally.expect(QStringLiteral("names on the server"), record.sessionName == session->getSessionName(),
                         QStringLiteral("%1 holds \"%2\", not \"%3\"")
                             .arg(QFileInfo(session->filePath).fileName(), record.sessionName,
                                  session->getSessionName()));
        }
    }
    {
        Gradebook gradebook;
        const clsLectures *lectures = gradebook.open(coursePath);
        tally.expect(QStringLiteral("courses read at the next open"), lectures, QStringLiteral("not read"));
        int unnamed = 0;
        for (const clsSession *session : lectures ? lectures->sessionList : QList<clsSession *>())
            unnamed += session->needsStoredName() ? 1 : 0;
        tally.expect(QStringLiteral("records named at the next open"), unnamed == 0,
                     QStringLiteral("%1 of %2 to be named again").arg(unnamed).arg(records));
    }
    expectEveryRecord(coursePath, names, tally);
    qInfo("%s", qPrintable(tally.report()));
    QVERIFY2(tally.held(), qPrintable(tally.report()));
}

// For each session: its scoring changed in its dialog, then in its review a
// question deleted and points given to a response of another.
void TestCourseOnShare::reviewAndScoringEditsAreStored()
{
    const int records = 8;
    const QString coursePath = makeCourse(QStringLiteral("Chem, B (1)"), records, true);
    QVERIFY(!coursePath.isEmpty());
    const QStringList names = recordNames(coursePath);
    Gradebook gradebook;
    clsLectures *lectures = gradebook.open(coursePath);
    QVERIFY(lectures);
    QCOMPARE(lectures->sessionList.size(), records);
    Tally tally;
    struct Expected
    {
        QString path;
        int deleted = 0;
        int pointed = 0;
        QString key;
        double points = 0;
        bool pointsStored = false;
        bool deletionStored = false;
        double participation = -1;
    };
    QList<Expected> expected;
    for (int index = 0; index < records; ++index) {
        Expected edit;
        // The scoring dialog first: its points for responding and for a
        // correct response go to every response.
        clsSession *session = lectures->sessionList.at(index);
        edit.path = session->filePath;
        const QString file = QFileInfo(edit.path).fileName();
        SessionScoringValues values = SessionScoringValues::read(*session);
        values.participation = 3.5 + index;
        values.responding = 0.25;
        const bool scored = values.save(session);
        tally.expect(QStringLiteral("scoring edits"), scored, file + QStringLiteral(": Error writing to disk"));
        if (scored)
            edit.participation = values.participation;

        SessionReviewModel review;
        review.open(lectures, index, coursePath);
        QVERIFY(review.isOpen());
        const QVector<SessionReviewModel::Thumbnail> thumbnails = review.thumbnails();
        int row = 0;
        while (row < thumbnails.size() && thumbnails.at(row).deleted)
            ++row;
        if (!review.setCurrent(row)) {
            // A record gone since the gradebook read it shows no question.
            const QString gone = file + QStringLiteral(": the review shows no question ") + review.unreadableMessage();
            tally.expect(QStringLiteral("question deletions"), false, gone);
            tally.expect(QStringLiteral("point edits"), false, gone);
            expected << edit;
            continue;
        }
        edit.deleted = review.number();
        const Result deletion = review.setDeleted(true);
        edit.deletionStored = deletion == Result::Stored;
        tally.expect(QStringLiteral("question deletions"), edit.deletionStored,
                     file + QStringLiteral(": ") + resultName(deletion));
        // The next question the review shows with a response of its own.
        for (++row; row < thumbnails.size() && edit.key.isEmpty(); ++row) {
            if (thumbnails.at(row).deleted || !review.setCurrent(row))
                continue;
            for (const SessionReviewModel::ResponseRow &response : review.question().rows) {
                if (!response.other && response.votes > 0) {
                    edit.key = response.key;
                    break;
                }
            }
        }
        if (edit.key.isEmpty()) {
            tally.expect(QStringLiteral("point edits"), false, file + QStringLiteral(": the review shows no response"));
            expected << edit;
            continue;
        }
        edit.pointed = review.number();
        edit.points = 1.25 + 0.5 * index;
        const Result points = review.storePoints(edit.key, QLocale().toString(edit.points));
        edit.pointsStored = points == Result::Stored;
        tally.expect(QStringLiteral("point edits"), edit.pointsStored, file + QStringLiteral(": ") + resultName(points));
        review.close();
        expected << edit;
    }
    for (const Expected &edit : qAsConst(expected)) {
        const QString file = QFileInfo(edit.path).fileName();
        const QString path = onServer(edit.path);
        const clsSession session(1, path, onServer(coursePath), file);
        if (edit.deletionStored)
            tally.expect(QStringLiteral("question deletions on the server"), session.isQuestionDeleted(edit.deleted),
                         file);
        if (edit.pointsStored) {
            const double points = session.pointsOfAnswer(edit.pointed, edit.key);
            tally.expect(QStringLiteral("point edits on the server"), qFuzzyCompare(points, edit.points),
                         QStringLiteral("%1: %2 instead of %3").arg(file).arg(points).arg(edit.points));
        }
        if (edit.participation >= 0) {
            const double participation = SessionScoringValues::read(session).participation;
            tally.expect(QStringLiteral("scoring edits on the server"), qFuzzyCompare(participation, edit.participation),
                         QStringLiteral("%1: %2 instead of %3").arg(file).arg(participation).arg(edit.participation));
        }
    }
    expectEveryRecord(coursePath, names, tally);
    qInfo("%s", qPrintable(tally.report()));
    QVERIFY2(tally.held(), qPrintable(tally.report()));
}

// Sessions deleted from their summary, the names of the gradebook's first
// open stored before them.
void TestCourseOnShare::sessionDeletionsKeepEveryRecord()
{
    const int records = 6;
    const QString coursePath = makeCourse(QStringLiteral("Phys, 2026"), records, false);
    QVERIFY(!coursePath.isEmpty());
    const QStringList names = recordNames(coursePath);
    Gradebook gradebook;
    clsLectures *lectures = gradebook.open(coursePath);
    QVERIFY(lectures);
    lectures->storeSessionNames();
    Tally tally;
    QStringList deleted;
    for (const int index : {1, 1, 3}) {
        const QString file = QFileInfo(lectures->sessionList.at(index)->filePath).fileName();
        SessionSummaryData summary(lectures, index);
        const bool done = summary.deleteSession();
        tally.expect(QStringLiteral("session deletions"), done, file);
        if (done)
            deleted << file;
    }
    const QString data = onServer(coursePath) + QStringLiteral("/SessionData/");
    for (const QString &name : names) {
        const bool gone = deleted.contains(name);
        tally.expect(QStringLiteral("deletions as the server has them"),
                     QFileInfo::exists(data + name) != gone && QFileInfo::exists(data + QLatin1Char('x') + name) == gone,
                     name);
        const SessionRecord record = SessionRecord::read(data + (gone ? QStringLiteral("x") : QString()) + name);
        tally.expect(QStringLiteral("names on the server"), !record.sessionName.isEmpty(), name);
    }
    expectEveryRecord(coursePath, names, tally);
    qInfo("%s", qPrintable(tally.report()));
    QVERIFY2(tally.held(), qPrintable(tally.report()));
}

// A class session of four polls, then the same session resumed by the next
// start of the program and asked three more: every poll in the record and
// its copy on the server. A record that cannot be saved closes the program
// ("Tallyvox must now close"): the polls after it are not asked, and the
// next start resumes the session.
void TestCourseOnShare::classSessionsOfSeveralPollsAreStored()
{
    const QString coursePath = working(QStringLiteral("Classes/Words (1)"));
    QVERIFY(QDir().mkpath(coursePath + QStringLiteral("/SessionData")));
    const QString record = coursePath + QStringLiteral("/SessionData/L2603011000.xml");
    const QString copy = VoteSessionStackExporter::copyPathFor(record);
    const QList<QList<Vote>> polls = {
        {{"0000000A", "B", 1.0}, {"0000000B", "C", 2.0}, {"0000000C", "B", 3.0}},
        {{"0000000A", "A", 1.0}, {"0000000D", "B", 2.5}},
        {{"0000000B", "D", 1.5}, {"0000000C", "D", 2.0}, {"0000000E", "A", 4.0}},
        {{"0000000A", "C", 0.5}},
    };
    Tally tally;
    int asked = 0;
    for (const bool resumed : {false, true}) {
        const QString what = resumed ? QStringLiteral("polls of the resumed session") : QStringLiteral("polls");
        // A start of the program.
        FatalExitCatcher fatal;
        ScriptedPrompt prompt;
        TallyvoxSettings settings;
        // A course folder the start cannot find ends the program.
        settings.setCurrentCoursePath(coursePath);
        tally.expect(QStringLiteral("starts"), !fatal.fired(), shown(prompt));
        if (fatal.fired())
            continue;
        settings.setSessionName(QStringLiteral("L2603011000"));
        settings.setParticipationScore(2.0f);
        settings.setParticipationRequirement(4);
        settings.setPerformanceScore(1.0f);
        settings.setPerformanceParticipation(0.5f);
        VoteSessionStack stack(nullptr, &settings, nullptr, nullptr);
        VoteSessionStackProcess process(&stack);
        FakeLoanClicker loans;
        VoteSessionStackExporter exporter(&stack, &process, &settings, &loans);
        ResumeSessionParser parser(&settings, &process, &stack);
        if (resumed) {
            QMap<QString, QString> lent;
            const bool found = parser.checkForResumeFromXML(coursePath, lent);
            tally.expect(QStringLiteral("sessions resumed"), found, QStringLiteral("the record was not found"));
            if (!found)
                break;
            parser.resumedSessionOpened();
        }
        const int count = resumed ? 3 : 4;
        for (int n = 0; n < count; ++n) {
            runStoredPoll(&stack, &process, IVoteConstants::MultipleChoice, polls.at(asked % polls.size()), false,
                          {QStringLiteral("B")});
            if (fatal.fired()) {
                tally.expect(what, false,
                             QStringLiteral("poll %1: %2").arg(n + 1).arg(shown(prompt)));
                // Not asked: the program has closed.
                for (int rest = n + 1; rest < count; ++rest)
                    tally.expect(what, false);
                break;
            }
            tally.expect(what, true);
            ++asked;
        }
        if (!fatal.fired()) {
            // The close of the class session writes the record once more.
            exporter.exportData(XmlRecordFile, QString());
            exporter.waitForWrites();
            tally.expect(QStringLiteral("class sessions closed"), !fatal.fired(),
                         shown(prompt));
            stack.reInit();
            process.reInit();
        }
        // Every poll saved before is on the server, whatever came after.
        for (const QString &file : {record, copy}) {
            const SessionRecord stored = SessionRecord::read(onServer(file));
            tally.expect(resumed ? QStringLiteral("records on the server after the resume")
                                 : QStringLiteral("records on the server"),
                         stored.loaded && stored.questions.size() == asked,
                         QStringLiteral("%1 holds %2 of %3 polls %4")
                             .arg(QFileInfo(file).fileName())
                             .arg(stored.questions.size())
                             .arg(asked)
                             .arg(stored.error));
        }
    }
    qInfo("%s", qPrintable(tally.report()));
    QVERIFY2(tally.held(), qPrintable(tally.report()));
}

// The course's and the program's settings and the start window's choice of
// course, each saved twice: the second save replaces the first.
void TestCourseOnShare::settingsFilesAreSavedTwice()
{
    const QString coursePath = working(QStringLiteral("Classes/Bio, 2026 (1)"));
    QVERIFY(QDir().mkpath(coursePath + QStringLiteral("/SessionData")));
    Tally tally;
    FatalExitCatcher fatal;
    TallyvoxSettings settings;
    settings.setCurrentCoursePath(coursePath);
    QVERIFY(!fatal.fired());
    TallyvoxOptions options;
    const QStringList courses{QStringLiteral("Bio, 2026 (1)"), QStringLiteral("=Chem \"B\"")};
    for (int time = 1; time <= 2; ++time) {
        settings.setParticipationScore(float(time));
        settings.setBaseFirmwareVersion(40 + time);
        tally.expect(QStringLiteral("course settings saved"), settings.saveToDisk(), QStringLiteral("save %1").arg(time));
        tally.expect(QStringLiteral("program settings saved"), settings.saveGlobalPersistence(QStringLiteral("./")),
                     QStringLiteral("save %1").arg(time));
        tally.expect(QStringLiteral("course choices saved"),
                     options.savePersistence(QStringLiteral("./"), courses.at(time - 1)),
                     QStringLiteral("save %1").arg(time));
    }
    const struct
    {
        QString what;
        QString path;
        QString text;
    } files[] = {
        {QStringLiteral("course settings on the server"), coursePath + QStringLiteral("/SessionData/config.csv"),
         settings.exportCSVconfigFile()},
        {QStringLiteral("program settings on the server"),
         working(QStringLiteral("Resources/global_config.csv")), settings.exportCSVGlobalConfigFile()},
        {QStringLiteral("course choices on the server"),
         working(QStringLiteral("Classes/") + TallyvoxOptions::FileName), options.exportCSVoptionsFile()},
    };
    for (const auto &file : files)
        tally.expect(file.what, QString::fromUtf8(readAll(onServer(file.path))) == file.text,
                     QFileInfo(file.path).fileName());
    qInfo("%s", qPrintable(tally.report()));
    QVERIFY2(tally.held(), qPrintable(tally.report()));
}

// The LMS password, saved in a working folder on the share: kept for the
// teacher alone on the server, or refused with the file as it was. A client
// that takes no mode must not leave it to the server's own, readable by all.
void TestCourseOnShare::credentialsAreNeverReadableByOthersOnTheServer()
{
    const QString wizard = working(QStringLiteral("Resources/LMS_Wizard.xml"));
    const QByteArray before("<LMSWizard><CMS Type=\"MOODLE\" URL=\"https://lms.example.edu\" UserName=\"\" Pwd=\"\"/>"
                            "</LMSWizard>\n");
    {
        QFile file(wizard);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(before) == before.size());
    }
    LMSConfig config(QStringLiteral("./"));
    const bool stored = config.setPassword(QStringLiteral("Tr0ub4dor, \"&3\""));
    const QFileInfo onTheServer(onServer(wizard));
    if (stored) {
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther;
        QVERIFY2(!(onTheServer.permissions() & others),
                 qPrintable(QStringLiteral("stored with mode %1 on the server")
                                .arg(uint(onTheServer.permissions()), 0, 16)));
    } else {
        QCOMPARE(readAll(onServer(wizard)), before);
    }
}

QTEST_GUILESS_MAIN(TestCourseOnShare)
#include "tst_courseonshare.moc"
