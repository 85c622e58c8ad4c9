/*
 * Runs score uploads and Canvas logins against fake LMS servers with the Brazilian Portuguese
 * catalogue installed, and fails if an English phrase of the program turns up in what the user
 * would read. The phrases are cut once from the LMS sources, before the first test. Each data row
 * then gets a fresh server and working folder, provokes one outcome, gathers the texts that come
 * out of signals and results, and compares them all with the phrases at its end. Where the kind of
 * failure matters, the translated text naming it must be there too.
 */
#include "lms/canvasintegrator.h"
#include "lms/d2lintegrator.h"
#include "lms/moodleintegrator.h"
#include "lmssync/scoreuploadrun.h"
#include "lmssync/syncprogress.h"
#include "registration/studentidmaps.h"
#include "support/fakecanvas.h"
#include "support/faked2l.h"
#include "support/fakelmsplugins.h"
#include "support/tempworkingfolder.h"
#include "support/testcertificates.h"
#include "support/trustedtestcertificates.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTranslator>
#include <QtTest>

#include <memory>

// Outside any namespace: the resource's initialiser is a global function.
static void loadTranslations()
{
    // Registers the compiled-in catalogue by its resource name. If the resource sits in a static
    // library, the linker may drop it without this call, and the load from ":/translations/" would
    // fail.
    Q_INIT_RESOURCE(translations);
}

namespace {

// Row 0 is the header, and scores start at column 4. The rows cover different cases: names with an
// equals sign, a comma and quotes, a score of 0.00 by default, a negative score, and a last
// student without a Remote ID.
ScoreTable fourStudents(const QString &second = QStringLiteral("0.00"))
{
    return {{0, {"Last Name", "First Name", "Student ID", "Remote ID", "1_Total"}},
            {1, {"=Dubois", "Ana", "S1", "R1", "2.50"}},
            {2, {"O'Neil, Jr.", "Bia", "S2", "R2", second}},
            {3, {"Souza \"Bia\"", "Caio", "S3", "R3", "-1.50"}},
            {4, {"Lee", "Duda", "S4", "", "3.00"}}};
}

// Key 1 belongs to the column "1_Total". With the session's name it gives the grade item "Aula
// 1_Total", the name the fake servers' items below must carry to be taken for this session's.
const UploadSessionTable kSessions{{1, {"10.00", "Aula 1", "6.00", "4.00"}}};

// The English phrases of the LMS layer's own texts: every string literal of
// its sources cut at its placeholders, each piece of two words or more made
// of letters and punctuation only (no paths, templates or header names).
QStringList englishPhrases()
{
    QStringList phrases;
    const QDir source(QStringLiteral(TALLYVOX_SOURCE_DIR));
    QStringList files = source.entryList({QStringLiteral("src/lms/*.cpp")});
    for (const QString &folder : {QStringLiteral("src/lms"), QStringLiteral("src/lmssync")}) {
        // entryList gives bare file names and does not descend into subfolders, so the folder is
        // put in front again to make a path below the source directory.
        for (const QString &name : QDir(source.filePath(folder)).entryList({QStringLiteral("*.cpp")}, QDir::Files))
            files << folder + QLatin1Char('/') + name;
    }
    // A backslash takes the next character with it, so an escaped quote does not end the literal,
    // and a match can't run over the end of a line.
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
    // One character outside this set, such as a digit, a slash or an angle bracket, rules out the
    // whole piece.
    static const QRegularExpression phrase(QStringLiteral("^[A-Za-z][A-Za-z ,.;:'()?!-]*$"));
    for (const QString &file : qAsConst(files)) {
        QFile text(source.filePath(file));
        // An unreadable file is skipped without a word; initTestCase looks for one known phrase to
        // notice when the sources were not read.
        if (!text.open(QIODevice::ReadOnly))
            continue;
        const QString code = QString::fromUtf8(text.readAll());
        for (auto it = literal.globalMatch(code); it.hasNext();) {
            QString value = it.next().captured(1);
            // Escaped quotes are turned into plain ones first, so that the split below also cuts
            // there. For example, Score \"%1\" was refused gives the pieces "Score" and "was
            // refused", and only the second is long enough to keep.
            value.replace(QStringLiteral("\\\""), QStringLiteral("\""));
            for (QString piece : value.split(QRegularExpression(QStringLiteral("%\\d|\\\\n|\"")))) {
                piece = piece.trimmed();
                // Trimmed before this test, so the space counted stands between words. "Not sent"
                // with its 8 characters is kept, "No data" with 7 is not: very short pieces could
                // turn up in a Portuguese text by chance.
                if (piece.count(QLatin1Char(' ')) >= 1 && piece.size() >= 8 && phrase.match(piece).hasMatch())
                    phrases << piece;
            }
        }
    }
    phrases.removeDuplicates();
    return phrases;
}

} // namespace

// Under the Portuguese catalogue an upload's report rows, its summary, its
// progress and every error text hold no English text of the program's own:
// each is checked against the English phrases of the LMS layer's sources.
class TestLmsTextsInPortuguese : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void uploadTextsAreTranslated_data();
    void uploadTextsAreTranslated();
    void canvasLoginNamesTheFailure_data();
    void canvasLoginNamesTheFailure();

private:
    void collect(const QString &where, const QString &text);
    void checkCollected();

    // Installing a translator does not hand over ownership, so it is a member that lives through
    // all tests and is removed in cleanupTestCase.
    QTranslator m_translator;
    QStringList m_phrases;
    // The texts of the current data row, each with a label of where it came from; emptied in
    // init().
    QStringList m_texts;
    TempWorkingFolder *m_folder = nullptr;
    FakeLmsServer *m_server = nullptr;
};

void TestLmsTextsInPortuguese::initTestCase()
{
    // Must come before the load, which reads from the resource registered here.
    loadTranslations();
    QVERIFY(m_translator.load(QStringLiteral("TallyvoxLite_pt_BR"), QStringLiteral(":/translations/")));
    QCoreApplication::installTranslator(&m_translator);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    m_phrases = englishPhrases();
    // The sources were found: the check would pass on nothing otherwise.
    QVERIFY2(m_phrases.contains(QStringLiteral("Uploaded score less than existing score in LMS")),
             qPrintable(QString::number(m_phrases.size())));
}

void TestLmsTextsInPortuguese::cleanupTestCase()
{
    QCoreApplication::removeTranslator(&m_translator);
    // Sets the C locale, not the one that was the default before the tests.
    QLocale::setDefault(QLocale::c());
}

// Runs before each data row, so no reply, route or latency set on the server by one row reaches
// the next.
void TestLmsTextsInPortuguese::init()
{
    m_texts.clear();
    m_folder = new TempWorkingFolder;
    // The login test writes its Config.xml into this subfolder.
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Resources")));
    m_server = new FakeLmsServer;
    QVERIFY(m_server->listen());
}

// The fakes built on the server are locals of the test functions and are gone by now, so the
// server can be deleted. The ID map is static and must be emptied, or a Moodle row's entry would
// stay for the rows after it.
void TestLmsTextsInPortuguese::cleanup()
{
    delete m_server;
    m_server = nullptr;
    delete m_folder;
    m_folder = nullptr;
    StudentIdMaps::studentInternalIDToOfficialIDMap.clear();
}

// Blank texts are dropped. The label becomes part of the text that is searched, so it must not
// itself contain one of the English phrases.
void TestLmsTextsInPortuguese::collect(const QString &where, const QString &text)
{
    if (!text.trimmed().isEmpty())
        m_texts << where + QStringLiteral(": ") + text;
}

// An empty list is a failure, so a run that showed no text at all can't pass. Each text is
// searched for each phrase, ignoring case, and the first hit ends the check with the phrase and
// the text in the message.
void TestLmsTextsInPortuguese::checkCollected()
{
    QVERIFY(!m_texts.isEmpty());
    for (const QString &text : qAsConst(m_texts)) {
        for (const QString &english : qAsConst(m_phrases))
            QVERIFY2(!text.contains(english, Qt::CaseInsensitive),
                     qPrintable(QStringLiteral("\"%1\" in %2").arg(english, text)));
    }
}

void TestLmsTextsInPortuguese::uploadTextsAreTranslated_data()
{
    QTest::addColumn<QString>("lms");
    // Picks the outcome to provoke by exact comparison in the test. A value that matches no branch
    // there sets up no fault, as "uploaded" does by intent.
    QTest::addColumn<QString>("what");
    QTest::newRow("Canvas, uploaded") << "canvas" << "uploaded";
    QTest::newRow("Canvas, a higher score held") << "canvas" << "held";
    QTest::newRow("Canvas, a score write fails") << "canvas" << "write fails";
    QTest::newRow("Canvas, a create unanswered") << "canvas" << "create unanswered";
    QTest::newRow("Canvas, a score answered with a page") << "canvas" << "page";
    QTest::newRow("Canvas, unreachable") << "canvas" << "unreachable";
    QTest::newRow("Canvas, a submissions page cut short") << "canvas" << "cut";
    QTest::newRow("Canvas, the token refused during the run") << "canvas" << "token";
    QTest::newRow("Desire2Learn, more points held") << "d2l" << "points";
    QTest::newRow("Desire2Learn, a score write refused") << "d2l" << "write fails";
    QTest::newRow("Moodle, issues reported") << "moodle" << "issues";
    QTest::newRow("Moodle, a chunk fails") << "moodle" << "write fails";
    QTest::newRow("Moodle, cancelled") << "moodle" << "cancel";
}

// Sets up one fake LMS and its fault, runs a whole upload, and collects the progress texts, the
// connector's messages, the report rows and the summary before checking them together.
void TestLmsTextsInPortuguese::uploadTextsAreTranslated()
{
    QFETCH(QString, lms);
    QFETCH(QString, what);
    SyncProgress progress;
    // Collects at each change, so passing texts are checked too and not just the last one shown.
    connect(&progress, &SyncProgress::changed, this, [this, &progress] {
        collect(QStringLiteral("progress header"), progress.state().header);
        collect(QStringLiteral("progress detail"), progress.state().detail);
    });
    // Declared after the progress it writes to, so it is destroyed first. The connectors below are
    // its children and are deleted with it.
    ScoreUploadRun run(&progress);
    std::unique_ptr<FakeCanvas> canvas;
    std::unique_ptr<FakeD2L> d2l;
    std::unique_ptr<FakeRestPlugin> plugin;
    LMSIntegrator *connector = nullptr;
    if (lms == QLatin1String("canvas")) {
        canvas.reset(new FakeCanvas(m_server));
        canvas->assignments = {QJsonObject{{"id", 41}, {"name", "Aula 1_Total"}, {"points_possible", 10},
                                           {"published", true}}};
        // The LMS already holds 9 for S1, more than the 2.50 in the table.
        if (what == QLatin1String("held"))
            canvas->submissions = {{{"assignment_id", 41}, {"user_id", "S1"}, {"score", 9}}};
        if (what == QLatin1String("write fails"))
            canvas->failingScorePut = 1;
        if (what == QLatin1String("page"))
            canvas->pageFromScorePut = 1;
        if (what == QLatin1String("cut")) {
            FakeLmsServer::Reply cut = FakeLmsServer::Reply::ok("[{\"assignment_id\":41,\"user_id\":\"S1\",\"score\":1},"
                                                                "{\"assignment_id\":41,\"user_id\":\"S2\",\"score\":1}]");
            cut.action = FakeLmsServer::Reply::CloseMidBody;
            m_server->setAftermath(
                [](const FakeLmsServer::Request &request) { return request.path.endsWith("/students/submissions"); },
                cut);
        }
        // The predicate counts PUT requests only: the first passes, the second and later ones get
        // the 401. The counter is shared because the server keeps the predicate after this block
        // has ended.
        if (what == QLatin1String("token")) {
            // Revoked after the first score was written.
            auto puts = std::make_shared<int>(0);
            m_server->setAftermath(
                [puts](const FakeLmsServer::Request &request) { return request.method == "PUT" && ++*puts >= 2; },
                FakeLmsServer::Reply::withStatus(401, "{\"errors\":[{\"message\":\"Invalid access token.\"}]}"),
                false);
        }
        // Without assignments the run has to create one first, and that POST is what gets the 502.
        if (what == QLatin1String("create unanswered")) {
            canvas->assignments.clear();
            m_server->setAftermath([](const FakeLmsServer::Request &request) { return request.method == "POST"; },
                                   FakeLmsServer::Reply::withStatus(502, "<html>Bad Gateway</html>"));
        }
        auto *rest = new CanvasIntegrator(&run);
        rest->m_accessToken = canvas->token;
        connector = rest;
    } else if (lms == QLatin1String("d2l")) {
        d2l.reset(new FakeD2L(m_server, D2LIntegrator::d2l_AppID, D2LIntegrator::d2l_AppKey));
        // In the "points" row the item holds 50 points against the session's 10.00; otherwise the
        // two agree.
        d2l->gradeItems = {QJsonObject{{"Id", 41}, {"Name", "Aula 1_Total"},
                                       {"MaxPoints", what == QLatin1String("points") ? 50 : 10},
                                       {"GradeType", "Numeric"}}};
        if (what == QLatin1String("write fails"))
            d2l->failing.insert("/d2l/api/le/1.0/C7/grades/41/values/S3", {400, 1});
        auto *rest = new D2LIntegrator(&run);
        rest->m_d2lUserId = d2l->userId;
        rest->m_d2lUserKey = d2l->userKey;
        connector = rest;
    } else {
        plugin.reset(new FakeRestPlugin(m_server, FakeRestPlugin::Kind::Moodle));
        // The plug-in's report names the student by the internal ID 9003; this entry leads back to
        // S3 of the table.
        StudentIdMaps::studentInternalIDToOfficialIDMap = {{"9003", "S3"}};
        if (what == QLatin1String("issues"))
            plugin->uploadReports = {"<r><Scoreupdateerrors><e id=\"9003\"><i name=\"Aula 1_Total\" score=\"2.50\"/>"
                                     "</e></Scoreupdateerrors><Userdoesnotexisterrors><u id=\"S9\"/>"
                                     "</Userdoesnotexisterrors><Genericerrors><g id=\"S1\"/></Genericerrors></r>"};
        if (what == QLatin1String("write fails"))
            m_server->routePrefix(plugin->prefix() + "gradebook/", [](const FakeLmsServer::Request &) {
                return FakeLmsServer::Reply::of(FakeLmsServer::Reply::Close);
            });
        // Keeps the first request unanswered long enough for the cancel below to meet it under
        // way.
        if (what == QLatin1String("cancel"))
            m_server->setLatencyMs(300);
        auto *moodle = new MoodleIntegrator(&run);
        moodle->m_username = plugin->account.username;
        moodle->m_password = plugin->account.password;
        connector = moodle;
    }
    // Port 1 on the local machine is expected to have no listener, so the connection is refused at
    // once instead of timing out.
    connector->m_lmsUrl = what == QLatin1String("unreachable") ? QStringLiteral("http://127.0.0.1:1/")
                                                               : m_server->baseUrl();
    connect(connector, &LMSIntegrator::on_CustomMessage, this, [this](QString header, QString detail) {
        collect(QStringLiteral("custom header"), header);
        collect(QStringLiteral("custom detail"), detail);
    });
    connect(connector, &LMSIntegrator::on_errReturnedGradesUpload, this,
            [this](QNetworkReply::NetworkError, QString text) { collect(QStringLiteral("error"), text); });
    // Watches from before the start, so an end reported during start() itself would be counted as
    // well.
    QSignalSpy finished(&run, &ScoreUploadRun::finished);
    // The last argument is true for Moodle alone, which takes students in chunks; Canvas and
    // Desire2Learn are written score by score. The course "C7" is also part of the failing
    // Desire2Learn path above.
    run.start(connector, fourStudents(), kSessions, QStringLiteral("C7"), lms == QLatin1String("moodle"));
    if (what == QLatin1String("cancel")) {
        // Waits until the server holds a request, so that the cancel comes in the middle of an
        // upload and not before anything was sent.
        QTRY_COMPARE(m_server->pendingCount(), 1);
        run.cancel();
    }
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    // The issue is kept up to the first ": 4": a text ending in ": 400 Bad Request" loses those
    // server words, one without the mark stays whole. Cells missing from a short row read as empty
    // and are dropped by collect().
    for (const QStringList &row : run.reportRows()) {
        // The LMS's own words, the course and the student stay as they came.
        collect(QStringLiteral("report issue"), row.value(1).section(QStringLiteral(": 4"), 0, 0));
        collect(QStringLiteral("report detail"), row.value(2));
        collect(QStringLiteral("report score"), row.value(5));
    }
    collect(QStringLiteral("summary"), run.summary());
    collect(QStringLiteral("error text"), run.errorText());
    // Each provoked fault, and the cancel too, must lead to a report.
    if (what != QLatin1String("uploaded"))
        QVERIFY2(run.needsReport(), qPrintable(run.summary()));
    // What went wrong is named, not taken for an unreachable server or left
    // in the server's English.
    const QString named = what == QLatin1String("cut")     ? LMSIntegrator::ErrorMessage_ConnectionClosed
                          : what == QLatin1String("token") ? CanvasIntegrator::ErrorMessage_InvalidToken
                                                           : QString();
    // lmsText() gives the constant's text in the installed language, so the Portuguese wording is
    // looked for. It may stand in any of the collected texts.
    if (!named.isEmpty())
        QVERIFY2(m_texts.join('\n').contains(LMSIntegrator::lmsText(named)), qPrintable(m_texts.join('\n')));
    checkCollected();
}

// QtTest calls this after initTestCase, so the catalogue is installed and the expected texts are
// already Portuguese.
void TestLmsTextsInPortuguese::canvasLoginNamesTheFailure_data()
{
    // What the course list read meets; the text names that, not the token.
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("expected");
    QTest::newRow("token refused") << "401" << LMSIntegrator::lmsText(CanvasIntegrator::ErrorMessage_InvalidToken);
    QTest::newRow("unreadable") << "page" << LMSIntegrator::lmsText(LMSIntegrator::ErrorMessage_UnreadableReply);
    QTest::newRow("cut short") << "cut" << LMSIntegrator::lmsText(LMSIntegrator::ErrorMessage_ConnectionClosed);
    QTest::newRow("timed out") << "stall" << LMSIntegrator::lmsText(LMSIntegrator::ErrorMessage_TimedOut);
    QTest::newRow("plain HTTP behind https") << "plain" << LMSIntegrator::lmsText(LMSIntegrator::ErrorMessage_NotSecure);
    QTest::newRow("nothing listening") << "none" << LMSIntegrator::lmsText(LMSIntegrator::ErrorMessage_NoReply);
}

// Gives the course list read one kind of failure and expects exactly the text for that kind from
// the login check.
void TestLmsTextsInPortuguese::canvasLoginNamesTheFailure()
{
    QFETCH(QString, server);
    QFETCH(QString, expected);
    // A second without a byte is a time-out.
    QVERIFY(m_folder->write(QStringLiteral("Resources/Config.xml"), "<Config LMS_ConnectionTimeOut=\"1\"/>"));
    FakeCanvas canvas(m_server);
    const QByteArray courses = "/api/v1/courses";
    if (server == QLatin1String("page"))
        m_server->setReply(courses, FakeLmsServer::Reply::ok("<html><body>Maintenance</body></html>"));
    else if (server == QLatin1String("cut")) {
        // The body is a well-formed course list, so it is the broken transfer that fails and not
        // the content.
        FakeLmsServer::Reply cut = FakeLmsServer::Reply::ok("[{\"id\":77,\"name\":\"Biologia, turma A\"}]");
        cut.action = FakeLmsServer::Reply::CloseMidBody;
        m_server->setReply(courses, cut);
    }
    else if (server == QLatin1String("stall"))
        m_server->setReply(courses, FakeLmsServer::Reply::of(FakeLmsServer::Reply::Stall));
    CanvasIntegrator connector;
    // The "401" row needs no prepared reply: the fake refuses a token that is not its own.
    connector.m_accessToken = server == QLatin1String("401") ? QStringLiteral("wrong") : canvas.token;
    connector.m_username = QStringLiteral("nhalvik");
    connector.m_lmsUrl = m_server->baseUrl();
    // A plain HTTP server answers the TLS greeting with a page of its own.
    QTcpServer plain;
    // Port 0 lets the system pick a free port, which serverPort() gives back below. The server
    // listens in each row, though only "plain" connects to it.
    QVERIFY(plain.listen(QHostAddress::LocalHost, 0));
    connect(&plain, &QTcpServer::newConnection, &plain, [&plain] {
        // One signal may stand for several waiting connections, hence the loop. The sockets belong
        // to the server and go with it.
        while (QTcpSocket *socket = plain.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                // The client is waiting for a TLS answer and gets plain text, so its handshake
                // fails. disconnectFromHost() closes only after these bytes are written.
                socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
            });
        }
    });
    if (server == QLatin1String("plain"))
        connector.m_lmsUrl = QStringLiteral("https://127.0.0.1:%1/").arg(plain.serverPort());
    if (server == QLatin1String("none"))
        connector.m_lmsUrl = QStringLiteral("http://127.0.0.1:1/");
    // Returns its result directly, although the plain server answers from this same thread: the
    // call has to process events while it waits.
    const QString result = connector.verifyCredentials();
    QCOMPARE(result, expected);
    // The exact match above already fixes the wording; this also makes sure that no English phrase
    // is part of it.
    collect(QStringLiteral("login"), result);
    checkCollected();
}

// Nothing here opens a window, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(TestLmsTextsInPortuguese)
#include "tst_lmstextsinportuguese.moc"
