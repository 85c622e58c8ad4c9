#include "gradebook/gradebookfigures.h"
#include "lms/d2lintegrator.h"
#include "lmssync/lmsconnectors.h"
#include "lmssync/scoreuploadrun.h"
#include "lmssync/syncprogress.h"
#include "records/clslectures.h"
#include "records/clssession.h"
#include "reports/dlexportdata.h"
#include "reports/exportcourse.h"
#include "support/fakecanvas.h"
#include "support/faked2l.h"
#include "support/fixturecourse.h"
#include "support/installedcatalogue.h"
#include "support/tempworkingfolder.h"
#include "support/testcertificates.h"
#include "support/trustedtestcertificates.h"

#include <QFile>
#include <QLocale>
#include <QtTest>

#include <memory>

namespace {

// grade item name -> student -> points
using Grades = QMap<QString, QMap<QString, double>>;

// One fake LMS that keeps what it was sent from one upload to the next.
struct Lms
{
    QString kind;
    FakeLmsServer server;
    std::unique_ptr<FakeCanvas> canvas;
    std::unique_ptr<FakeD2L> d2l;

    // What its grade items hold now.
    Grades grades() const
    {
        Grades out;
        if (canvas) {
            QHash<QString, QString> names;
            for (const QJsonObject &assignment : canvas->assignments)
                names.insert(QString::number(qint64(assignment.value(QStringLiteral("id")).toDouble())),
                             assignment.value(QStringLiteral("name")).toString());
            for (auto it = canvas->heldSubmissions.cbegin(); it != canvas->heldSubmissions.cend(); ++it)
                out[names.value(it.key().section(QLatin1Char('/'), 0, 0))][it.key().section(QLatin1Char('/'), 1)] =
                    it.value().value(QStringLiteral("score")).toDouble();
        } else {
            for (const QJsonObject &item : d2l->gradeItems) {
                const QMap<QString, double> values =
                    d2l->gradeValues.value(QString::number(item.value(QStringLiteral("Id")).toInt()));
                for (auto it = values.cbegin(); it != values.cend(); ++it)
                    out[item.value(QStringLiteral("Name")).toString()][it.key()] = it.value();
            }
        }
        return out;
    }
};

// The course's upload table, with the record each grade item is named for,
// and the figure each student has in each record.
struct Upload
{
    ExportCourse course;
    DLExportData::Table scores;
    DLExportData::Table sessions;
    QMap<QString, QString> recordOf; // grade item name -> record file
    QMap<QString, QMap<QString, double>> figures; // record file -> student -> points
};

Upload uploadTable(const QString &coursePath)
{
    Upload upload;
    upload.course = ExportCourse::load(coursePath, 1);
    DLExportData builder;
    builder.loadLectures(upload.course);
    DLExportData::Table all;
    for (int k = 0; k < upload.course.lectures->sessionList.size(); ++k)
        all.insert(k, {});
    if (!builder.feedUploadScores(upload.scores, upload.sessions, all, true, true, true, true, 0, 0))
        return upload;
    const QStringList header = upload.scores.value(0);
    for (int c = 4; c < header.size(); ++c) {
        const clsSession *session =
            upload.course.lectures->sessionList.at(header.at(c).section(QLatin1Char('_'), 0, 0).toInt());
        upload.recordOf.insert(session->getSessionName() + QStringLiteral("_Total"), session->fileName);
        for (auto row = upload.scores.cbegin() + 1; row != upload.scores.cend(); ++row) {
            bool ok = false;
            const double points = QLocale::c().toDouble(row->at(c), &ok);
            // A remote registered to no one ("#" and its ID) is never sent.
            if (ok && points > 0 && !row->at(2).startsWith(QLatin1Char('#')))
                upload.figures[session->fileName][row->at(2)] = points;
        }
    }
    return upload;
}

} // namespace

// A session without a name of its own keeps the name it was first shown by,
// so its LMS grade item stays its own when an earlier session is deleted.
class TestSessionNamesUpload : public QObject
{
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void deletingASessionMovesNoScores_data();
    void deletingASessionMovesNoScores();

private:
    void send(Lms &lms, const Upload &upload);
};

void TestSessionNamesUpload::send(Lms &lms, const Upload &upload)
{
    TempWorkingFolder folder;
    SyncProgress progress;
    ScoreUploadRun run(&progress);
    LMSIntegrator *connector = LmsConnectors::create(lms.kind, &run);
    QVERIFY(connector);
    connector->m_lmsUrl = lms.server.baseUrl();
    if (lms.canvas) {
        connector->m_accessToken = lms.canvas->token;
    } else {
        connector->m_d2lUserId = lms.d2l->userId;
        connector->m_d2lUserKey = lms.d2l->userKey;
    }
    run.start(connector, upload.scores, upload.sessions, QStringLiteral("77"), true);
    QTRY_VERIFY_WITH_TIMEOUT(!run.isRunning() && !run.isSettling(), 60000);
    QVERIFY2(run.end() == ScoreUploadRun::End::Uploaded, qPrintable(lms.kind + QLatin1Char(' ') + run.summary()));
}

void TestSessionNamesUpload::deletingASessionMovesNoScores_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("Canvas") << "CANVAS";
    QTest::newRow("Desire2Learn") << "D2L";
}

void TestSessionNamesUpload::deletingASessionMovesNoScores()
{
    QFETCH(QString, kind);
    const TestCertificates *certificates = trustedTestCertificates();
    if (!certificates)
        QSKIP("no test certificates (openssl) for the fake LMS servers");

    // Three sessions recorded without a name: the fixture's two, and its
    // hand-made one with its name taken away. The damaged record goes.
    FixtureCourse fixture;
    QVERIFY(fixture.isValid());
    QVERIFY(QFile::remove(fixture.sessionDataFile(QStringLiteral("L2602021000.xml"))));
    const QString third = fixture.sessionDataFile(QStringLiteral("L2601261000.xml"));
    QFile file(third);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    QVERIFY(bytes.contains("ssnn=\"Review\""));
    bytes.replace("ssnn=\"Review\"", "ssnn=\"\"");
    QVERIFY(file.resize(0));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
    file.close();

    Lms lms;
    lms.kind = kind;
    QVERIFY(lms.server.listenTls(certificates->serverCert(), certificates->serverKey()));
    if (kind == QLatin1String("CANVAS"))
        lms.canvas.reset(new FakeCanvas(&lms.server));
    else
        lms.d2l.reset(new FakeD2L(&lms.server, D2LIntegrator::d2l_AppID, D2LIntegrator::d2l_AppKey));

    Upload first = uploadTable(fixture.coursePath());
    QCOMPARE(first.recordOf, (QMap<QString, QString>{{"Session 1_Total", "L2601121000.xml"},
                                                     {"Session 2_Total", "L2601191000.xml"},
                                                     {"Session 3_Total", "L2601261000.xml"}}));
    send(lms, first);
    if (QTest::currentTestFailed())
        return;
    Grades expected;
    for (auto it = first.recordOf.cbegin(); it != first.recordOf.cend(); ++it)
        expected[it.key()] = first.figures.value(it.value());
    QCOMPARE(lms.grades(), expected);

    // The first session was a trial: the teacher deletes it.
    const int oldest = first.course.lectures->sessionList.size() - 1;
    QCOMPARE(first.course.lectures->sessionList.at(oldest)->fileName, QString("L2601121000.xml"));
    QVERIFY(first.course.lectures->deleteSession(oldest));
    first = Upload();

    const Upload second = uploadTable(fixture.coursePath());
    QCOMPARE(second.recordOf, (QMap<QString, QString>{{"Session 2_Total", "L2601191000.xml"},
                                                      {"Session 3_Total", "L2601261000.xml"}}));
    {
        // A Portuguese teacher still reads her sessions' names in her language.
        InstalledCatalogue portuguese(QStringLiteral("TallyvoxLite_pt_BR"));
        QVERIFY(portuguese.loaded());
        const GradebookFigures figures(second.course.lectures, second.course.registrations);
        QStringList names;
        for (const QString &label : figures.getHorizontalHeaderLabelsSession())
            names << label.section(QLatin1Char('\n'), 0, 0);
        QCOMPARE(names, (QStringList{QStringLiteral("Sess\u00e3o 3"), QStringLiteral("Sess\u00e3o 2")}));
    }
    send(lms, second);
    if (QTest::currentTestFailed())
        return;
    // Each session's scores in its own grade item; the deleted session's
    // item keeps what it held.
    QCOMPARE(lms.grades(), expected);
}

QTEST_GUILESS_MAIN(TestSessionNamesUpload)
#include "tst_sessionnamesupload.moc"
