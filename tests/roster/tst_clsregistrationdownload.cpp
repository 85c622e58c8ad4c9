/*
 * Checks ClsRegistrationDownload against a local HTTP server with scripted replies. init() gives
 * each test a fresh server, settings that hold its address, and a download object built on both.
 * lookUp() starts one lookup, waits for the done signal and returns its result code; the tests
 * then read the lists of remote IDs, student IDs and names, the last error, the log or the
 * server's request count. Twelve-character IDs do not go to the server but to a lookup function
 * that the test sets.
 */
#include "foundation/tallyvoxvariables.h"
#include "roster/clsregistrationdownload.h"
#include "settings/tallyvoxsettings.h"
#include "support/tempworkingfolder.h"
#include "support/hostileserver.h"
#include "support/localhttpserver.h"
#include "support/peakmemory.h"

#include <QtTest>

// The lookup against a local registration page: reply shapes, repeats,
// time-outs, redirects, "href" pages, and the Mobivox lookup.
class TestClsRegistrationDownload : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void replyShapes_data();
    void replyShapes();
    void replyOfManyShortLinesIsLoggedOnce();
    void requestCarriesPaddedIdAndAgent();
    void storedAddress_data();
    void storedAddress();
    void idsOfOtherLengthsAreNoIds_data();
    void idsOfOtherLengthsAreNoIds();
    void fourFailedRepliesAreAFailure();
    void failedReplyThenAnswer();
    void stalledRequestEndsAtTimeOut();
    void tricklingServerEndsAtDeadline();
    void compressedBombIsRefused();
    void compressedReplyCutShortIsNoList();
    void hrefPagesStopAtCap();
    void hrefPagesThenData();
    void redirectsAreCapped();
    void redirectIsFollowed();
    void abortSendsNothing();
    void mobivoxFailsFourTimes();
    void mobivoxSucceedsOnThirdTry();

private:
    TempWorkingFolder m_work; // the logs go here
    int lookUp(const QString &id);
    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<TallyvoxSettings> m_settings;
    std::unique_ptr<TallyvoxVariables> m_variables;
    // Declared last so that it is destroyed first, ahead of the settings and variables it was
    // given as plain pointers.
    std::unique_ptr<ClsRegistrationDownload> m_download;
};

void TestClsRegistrationDownload::init()
{
    m_server.reset(new LocalHttpServer);
    QVERIFY(m_server->isListening());
    m_settings.reset(new TallyvoxSettings);
    // The address ends in "c=" and the padded ID is put straight after it: "1234" is asked for as
    // "c=00001234".
    m_settings->setLMSWebAddress(m_server->baseUrl() + "/getRegistered.aspx?c=");
    m_variables.reset(new TallyvoxVariables);
    m_download.reset(new ClsRegistrationDownload(nullptr, m_settings.get(), m_variables.get()));
    m_download->setRequestTimeout(5000);
}

// Returns the first argument of the done signal. It gives 1 when no signal came within 15 seconds,
// and 2 when more than one had arrived, as a lookup must report once.
int TestClsRegistrationDownload::lookUp(const QString &id)
{
    // Has to exist before the lookup starts, or a signal sent during the call would be missed.
    QSignalSpy done(m_download.get(), &ClsRegistrationDownload::downloadRegistrationDone);
    m_download->downloadRegistration(id);
    // wait() looks only for a new signal, so a lookup that reported before returning must be
    // noticed first.
    if (done.isEmpty() && !done.wait(15000))
        return 1;
    if (done.size() != 1)
        return 2;
    return done.first().first().toInt();
}

void TestClsRegistrationDownload::replyShapes_data()
{
    QTest::addColumn<QByteArray>("body");
    // The order differs from the reply line, which has number, remote ID, first name, last name,
    // student ID. The sixth field, the date, does not show up in an entry.
    QTest::addColumn<QStringList>("entries"); // remote|student|last|first

    QTest::newRow("one line") << QByteArray("1\t00001234\tNora\tHalvik\tnhalvik\t2026-09-01\r\n")
                              << QStringList{"00001234|nhalvik|Halvik|Nora"};
    QTest::newRow("two lines, no end")
        << QByteArray("1\t00001234\tNora\tHalvik\tnhalvik\r\n2\t00001234\tÅsa\tLund\tal")
        << QStringList{"00001234|nhalvik|Halvik|Nora", "00001234|al|Lund|Åsa"};
    // The extra line feeds make empty lines, which give no entries and do not end the list.
    QTest::newRow("CR LF LF lines")
        << QByteArray("1\tA\tNora\tHalvik\tnh\r\n\n2\tA\tAsa\tLund\tal\r\n\n")
        << QStringList{"A|nh|Halvik|Nora", "A|al|Lund|Asa"};
    QTest::newRow("four fields skipped, five taken")
        << QByteArray("1\tA\tNora\tHalvik\r\n1\tA\tNora\tHalvik\tnh\r\n") << QStringList{"A|nh|Halvik|Nora"};
    // Four tabs separate five empty fields, which is enough for an entry: four empty values joined
    // by three bars.
    QTest::newRow("empty fields count") << QByteArray("\t\t\t\t\r\n") << QStringList{"|||"};
    QTest::newRow("no lines") << QByteArray("\r\n") << QStringList{};
    // The page part holds four tabs, so it would count as an entry if it were parsed; reading
    // stops where the page begins.
    QTest::newRow("page after the data")
        << QByteArray("1\tA\tNora\tHalvik\tnh\r\n<!DOCTYPE html><html><a href=\"x\">x</a>\t\t\t\t</html>")
        << QStringList{"A|nh|Halvik|Nora"};
    // With nothing in front of the page there is no data to cut out, so the whole text is parsed.
    // The DOCTYPE line has too few fields and drops out.
    QTest::newRow("page only is parsed whole")
        << QByteArray("<!DOCTYPE html>\r\n1\tA\tNora\tHalvik\tnh\r\n") << QStringList{"A|nh|Halvik|Nora"};
    // The literal is split after \0 because the digit that follows would otherwise be read as part
    // of the octal escape.
    static const char afterNul[] = "1\tA\tNora\tHalvik\tnh\r\n\0" "1\tB\tX\tY\tz\r\n";
    QTest::newRow("text after a NUL")
        << QByteArray(afterNul, sizeof afterNul - 1) << QStringList{"A|nh|Halvik|Nora"};
    // A refused line costs only itself: the line for B after it is still taken.
    QTest::newRow("quote in the remote ID refused")
        << QByteArray("1\tA\"\tNora\tHalvik\tnh\r\n1\tB\tAsa\tLund\tal\r\n") << QStringList{"B|al|Lund|Asa"};
    QTest::newRow("comma in the student ID refused")
        << QByteArray("1\tA\tNora\tHalvik\tnh,x\r\n") << QStringList{};
    QTest::newRow("control character refused")
        << QByteArray("1\tA\tNora\tHalvik\tn\x01h\r\n") << QStringList{};
}

void TestClsRegistrationDownload::replyShapes()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, entries);
    m_server->setReply("/getRegistered.aspx", 200, body);
    // Done is expected for replies without a usable line too; an empty list is an answer, not a
    // failure.
    QCOMPARE(lookUp("1234"), int(ClsRegistrationDownload::Done));
    QStringList got;
    // The four lists run in parallel: index i in each belongs to the same reply line.
    for (int i = 0; i < m_download->getClickerIDs().size(); ++i)
        got << QStringList{m_download->getClickerIDs().at(i), m_download->getStudentIDs().at(i),
                           m_download->getLastNames().at(i), m_download->getFirstNames().at(i)}
                   .join('|');
    QCOMPARE(got, entries);
}

void TestClsRegistrationDownload::replyOfManyShortLinesIsLoggedOnce()
{
    QByteArray body = "7\tQ\tIda\tMoe\tim\r\n";
    for (int i = 0; i < 2000; ++i)
        body += "x\r\n";
    m_server->setReply("/getRegistered.aspx", 200, body);
    // The log is shared by the tests of this class, so only what is added after this point is
    // looked at.
    const int before = m_work.read("errorlog.txt").size();
    QCOMPARE(lookUp("1234"), int(ClsRegistrationDownload::Done));
    QCOMPARE(m_download->getClickerIDs(), QStringList{"Q"});
    const QByteArray log = m_work.read("errorlog.txt").mid(before);
    QCOMPARE(log.count("Debug: ClsRegistrationDownload::downloadFinised(): response=7\tQ\tIda"), 1);
    // The body is 16 + 2000 * 3 = 6016 bytes, so the log may grow by less than 12032. Writing the
    // reply once per line would add about 12 million.
    QVERIFY2(log.size() < 2 * body.size(), QByteArray::number(log.size()));
}

void TestClsRegistrationDownload::requestCarriesPaddedIdAndAgent()
{
    m_variables->downloadVersion = "3.1";
    m_server->setReply("/getRegistered.aspx", 200, "");
    // Both "#" signs are removed, which leaves "12ABcd"; zeros in front bring it to eight
    // characters, and the case of the letters is kept.
    QCOMPARE(lookUp("#12AB#cd"), int(ClsRegistrationDownload::Done));
    QCOMPARE(lookUp(""), int(ClsRegistrationDownload::Done));
    const QList<LocalHttpServer::Request> requests = m_server->requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).target, QByteArray("/getRegistered.aspx?c=0012ABcd"));
    QCOMPARE(requests.at(0).headers.value("user-agent"), QByteArray("tallyvox 3.1"));
    QCOMPARE(requests.at(1).target, QByteArray("/getRegistered.aspx?c=00000000"));
}

void TestClsRegistrationDownload::storedAddress_data()
{
    QTest::addColumn<QString>("prefix");
    // A stored address may carry "SQL" in front, in upper or lower case. It has to come off before
    // the request, as "SQLhttp" is no scheme the server could be reached by.
    QTest::newRow("SQL") << "SQL";
    QTest::newRow("sQl") << "sQl";
    QTest::newRow("none") << "";
}

void TestClsRegistrationDownload::storedAddress()
{
    QFETCH(QString, prefix);
    m_settings->setLMSWebAddress(prefix + m_server->baseUrl() + "/getRegistered.aspx?c=");
    m_server->setReply("/getRegistered.aspx", 200, "");
    QCOMPARE(lookUp("1"), int(ClsRegistrationDownload::Done));
    QCOMPARE(m_server->requestCount("/getRegistered.aspx"), 1);
}

// Between them the tests cover the other lengths: up to eight characters are padded for the
// server, and twelve go to the Mobivox lookup.
void TestClsRegistrationDownload::idsOfOtherLengthsAreNoIds_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("9") << "123456789";
    QTest::newRow("10") << "1234567890";
    QTest::newRow("11") << "12345678901";
    QTest::newRow("13") << "1234567890123";
}

void TestClsRegistrationDownload::idsOfOtherLengthsAreNoIds()
{
    QFETCH(QString, id);
    bool asked = false;
    m_download->setMobivoxLookup([&](const QString &, QString &, QString &, QString &, QString &) {
        asked = true;
        // Answers with success, so an ID that got this far by mistake would not end as NotAnId
        // either.
        return true;
    });
    QCOMPARE(lookUp(id), int(ClsRegistrationDownload::NotAnId));
    // Neither way of asking may be used: the ID is turned down before anything is sent.
    QVERIFY(m_server->requests().isEmpty());
    QVERIFY(!asked);
}

void TestClsRegistrationDownload::fourFailedRepliesAreAFailure()
{
    // The body is a valid list on purpose: with status 500 it must not be read.
    m_server->setReply("/getRegistered.aspx", 500, "1\tA\tNora\tHalvik\tnh\r\n");
    QCOMPARE(lookUp("1234"), int(ClsRegistrationDownload::NetworkFailed));
    // One lookup makes four requests in all before it gives up.
    QCOMPARE(m_server->requestCount("/getRegistered.aspx"), 4);
    QVERIFY(m_download->getClickerIDs().isEmpty());
    QVERIFY(!m_download->lastError().isEmpty());
}

void TestClsRegistrationDownload::failedReplyThenAnswer()
{
    int calls = 0;
    m_server->setHandler("/getRegistered.aspx", [&](const LocalHttpServer::Request &) {
        LocalHttpServer::Reply reply;
        // Calls 1 and 2 fail with 503 and call 3 answers, one short of the four tries allowed.
        if (++calls < 3)
            reply.status = 503;
        else
            reply.body = "1\tA\tNora\tHalvik\tnh\r\n";
        return reply;
    });
    QCOMPARE(lookUp("1234"), int(ClsRegistrationDownload::Done));
    QCOMPARE(calls, 3);
    QCOMPARE(m_download->getStudentIDs(), QStringList{"nh"});
}

void TestClsRegistrationDownload::stalledRequestEndsAtTimeOut()
{
    LocalHttpServer::Reply stall;
    // The server takes the request and leaves it unanswered, so only the client's time-out can end
    // it.
    stall.hold = true;
    m_server->setReply("/getRegistered.aspx", stall);
    m_download->setRequestTimeout(150);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(lookUp("1234"), int(ClsRegistrationDownload::NetworkFailed));
    QCOMPARE(m_server->requestCount("/getRegistered.aspx"), 4);
    // Four tries of 150 ms take about 0.6 seconds; the wide limit leaves room for a slow machine.
    QVERIFY(clock.elapsed() < 10000);
}

void TestClsRegistrationDownload::tricklingServerEndsAtDeadline()
{
    // A byte every 50 ms never falls silent for the 300 ms time-out; the
    // lookup still ends by its deadline, and is not asked again.
    LocalHttpServer::Reply trickle;
    // At 50 ms a byte the whole body would take 100 seconds, far beyond the 800 ms deadline set
    // below.
    trickle.body = QByteArray(2000, 'x');
    trickle.trickleMs = 50;
    m_server->setReply("/getRegistered.aspx", trickle);
    m_download->setRequestTimeout(300);
    m_download->setRequestDeadline(800);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(lookUp("1234"), int(ClsRegistrationDownload::NetworkFailed));
    QCOMPARE(m_server->requestCount("/getRegistered.aspx"), 1);
    QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!m_download->lastError().isEmpty());
}

void TestClsRegistrationDownload::compressedBombIsRefused()
{
    // Half a megabyte on the wire that inflates to 512 MiB, far above the
    // lookup's cap: refused as it inflates, not once it is all in memory.
    LocalHttpServer::Reply bomb{200, HostileServer::gzipBombBytes(512), false, false};
    bomb.headers = {{"Content-Encoding", "gzip"}};
    m_server->setReply("/getRegistered.aspx", bomb);
    // Called after the compressed reply has been built, so that building it does not count. Where
    // the peak cannot be reset, it covers the whole run so far, and the message below says so.
    const bool peakReset = resetPeakResident();
    QCOMPARE(lookUp("1234"), int(ClsRegistrationDownload::NetworkFailed));
    const qint64 peak = peakResidentBytes();
    QCOMPARE(m_download->lastError(), QStringLiteral("the reply was too large"));
    QCOMPARE(m_download->getClickerIDs(), QStringList());
    // An oversized reply is not asked for again, unlike a failed status or a time-out.
    QCOMPARE(m_server->requestCount("/getRegistered.aspx"), 1);
    qInfo("peak resident memory %lld MiB%s", peak / (1024 * 1024), peakReset ? "" : " (since the test began)");
    VERIFY_PEAK_BELOW(peak, 200 * 1024 * 1024);
}

void TestClsRegistrationDownload::compressedReplyCutShortIsNoList()
{
    QByteArray list;
    // Each line has its own ID: i = 1 gives 65536 + 7919 = 73455, so "A11EEF". The last name holds
    // quotes and a comma, which are refused in an ID but accepted there.
    for (int i = 0; i < 400; ++i)
        list += QByteArray::number(i) + "\tA" + QByteArray::number(0x10000 + i * 7919, 16).toUpper()
                + "\tNora\t\"Halvik, " + QByteArray::number(i) + "\"\tnh" + QByteArray::number(i) + "\r\n";
    // A zlib stream, as "deflate" is sent; whole it is the list.
    const QByteArray deflated = qCompress(list).mid(4);
    LocalHttpServer::Reply whole{200, deflated, false, false};
    whole.headers = {{"Content-Encoding", "deflate"}};
    m_server->setReply("/getRegistered.aspx", whole);
    QCOMPARE(lookUp("1234"), int(ClsRegistrationDownload::Done));
    QCOMPARE(m_download->getClickerIDs().size(), 400);

    // Cut short, with no length to tell, by a connection closed normally.
    LocalHttpServer::Reply cut{200, deflated.left(deflated.size() / 2), false, false};
    cut.headers = {{"Content-Encoding", "deflate"}};
    cut.omitLength = true;
    m_server->setReply("/getRegistered.aspx", cut);
    // To the connection this looks like a normal end of the reply. Only the unfinished zlib stream
    // shows that part of the list is absent.
    QCOMPARE(lookUp("1234"), int(ClsRegistrationDownload::NetworkFailed));
    QCOMPARE(m_download->lastError(), QStringLiteral("the reply could not be decompressed"));
    // Neither the lines that did unpack nor the 400 of the lookup before may remain, or half a
    // list would pass for a whole one.
    QCOMPARE(m_download->getClickerIDs(), QStringList());
}

void TestClsRegistrationDownload::hrefPagesStopAtCap()
{
    LocalHttpServer::Reply page;
    page.body = "<html><a href=\"/next\">moved</a></html>";
    // The next page is found from these two headers together, the server's base address and the
    // path, and not from the link in the body.
    page.headers = {{"Address", m_server->baseUrl().toUtf8()}, {"Location", "/next?c=00001234"}};
    m_server->setReply("/getRegistered.aspx", page);
    m_server->setReply("/next", page);
    QCOMPARE(lookUp("1234"), int(ClsRegistrationDownload::Failed));
    QCOMPARE(m_server->requestCount("/getRegistered.aspx"), 1);
    // Six pages are followed after the first request, seven requests in all. The lookup then ends
    // as Failed, since the network itself did its work.
    QCOMPARE(m_server->requestCount("/next"), 6);
}

void TestClsRegistrationDownload::hrefPagesThenData()
{
    int pages = 0;
    m_server->setHandler("/getRegistered.aspx", [&](const LocalHttpServer::Request &) {
        LocalHttpServer::Reply reply;
        // Pages 1 to 3 point back to the same path, so this counter, not the address, decides when
        // the data comes.
        if (++pages <= 3) {
            reply.body = "<a href=\"x\">x</a>";
            reply.headers = {{"Address", m_server->baseUrl().toUtf8()}, {"Location", "/getRegistered.aspx?c=1"}};
        } else {
            reply.body = "1\tA\tNora\tHalvik\tnh\r\n";
        }
        return reply;
    });
    QCOMPARE(lookUp("1234"), int(ClsRegistrationDownload::Done));
    QCOMPARE(pages, 4);
    QCOMPARE(m_download->getStudentIDs(), QStringList{"nh"});
}

void TestClsRegistrationDownload::redirectsAreCapped()
{
    LocalHttpServer::Reply loop;
    loop.status = 302;
    loop.headers = {{"Location", "/getRegistered.aspx?c=again"}};
    m_server->setReply("/getRegistered.aspx", loop);
    QCOMPARE(lookUp("1234"), int(ClsRegistrationDownload::NetworkFailed));
    // The first request plus the redirects allowed. The exact count also shows that the lookup
    // does not start over after reaching the cap.
    QCOMPARE(m_server->requestCount("/getRegistered.aspx"), 1 + ClsRegistrationDownload::iMaxRedirects);
}

void TestClsRegistrationDownload::redirectIsFollowed()
{
    LocalHttpServer::Reply moved;
    moved.status = 301;
    // A path without a host, to be resolved against the address that was asked.
    moved.headers = {{"Location", "/new/lookup?c=00001234"}};
    m_server->setReply("/getRegistered.aspx", moved);
    m_server->setReply("/new/lookup", 200, "1\tA\tNora\tHalvik\tnh\r\n");
    QCOMPARE(lookUp("1234"), int(ClsRegistrationDownload::Done));
    QCOMPARE(m_download->getClickerIDs(), QStringList{"A"});
}

void TestClsRegistrationDownload::abortSendsNothing()
{
    LocalHttpServer::Reply stall;
    stall.hold = true;
    m_server->setReply("/getRegistered.aspx", stall);
    QSignalSpy done(m_download.get(), &ClsRegistrationDownload::downloadRegistrationDone);
    m_download->downloadRegistration("1234");
    // Waits until the server holds the request, so that the abort meets a lookup really under way.
    QTRY_COMPARE(m_server->heldCount("/getRegistered.aspx"), 1);
    m_download->abortDownload();
    // Lets the held reply go after the abort; the wait below gives a late signal time to show up.
    m_server->release("/getRegistered.aspx");
    QTest::qWait(100);
    QCOMPARE(done.size(), 0);
    m_server->setReply("/getRegistered.aspx", 200, "1\tA\tNora\tHalvik\tnh\r\n");
    // The same object must be usable again after an abort, with a single signal for the new
    // lookup.
    QCOMPARE(lookUp("5678"), int(ClsRegistrationDownload::Done));
}

void TestClsRegistrationDownload::mobivoxFailsFourTimes()
{
    int calls = 0;
    m_download->setMobivoxLookup([&](const QString &, QString &, QString &, QString &, QString &) {
        ++calls;
        return false;
    });
    // The "#" is removed first, which leaves the twelve characters that select the Mobivox lookup.
    QCOMPARE(lookUp("#ABCDEF123456"), int(ClsRegistrationDownload::Failed));
    QCOMPARE(calls, 4);
    QVERIFY(m_server->requests().isEmpty());
    // Counts over the whole shared log, one warning per failed try. The next test fails twice with
    // the same ID, so it has to stay after this one.
    QCOMPARE(m_work.read("errorlog.txt").count("Warning: ClsRegistrationDownload::downloadRegistration(): "
                                              "error=Mobivox ID registration error, queryID=ABCDEF123456 at "),
             4);
}

void TestClsRegistrationDownload::mobivoxSucceedsOnThirdTry()
{
    int calls = 0;
    QString asked;
    m_download->setMobivoxLookup([&](const QString &id, QString &student, QString &last, QString &first,
                                     QString &middle) {
        asked = id;
        // Two refusals, then an answer: the retries must stop at the first success, which makes
        // three calls.
        if (++calls < 3)
            return false;
        student = "nh";
        last = "Halvik";
        first = "Nora";
        middle = "M";
        return true;
    });
    QCOMPARE(lookUp("ABCDEF123456"), int(ClsRegistrationDownload::Done));
    QCOMPARE(calls, 3);
    QCOMPARE(asked, QStringLiteral("ABCDEF123456"));
    // The lookup hands back no remote ID, so the ID that was asked for goes into the list.
    QCOMPARE(m_download->getClickerIDs(), QStringList{"ABCDEF123456"});
    QCOMPARE(m_download->getStudentIDs(), QStringList{"nh"});
    QCOMPARE(m_download->getLastNames(), QStringList{"Halvik"});
    QCOMPARE(m_download->getFirstNames(), QStringList{"Nora"});
}

// No widgets are used, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestClsRegistrationDownload)
#include "tst_clsregistrationdownload.moc"
