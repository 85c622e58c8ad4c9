/*
 * Runs the update check against a local TLS server and follows its answer to the window's data. A
 * StateUpdater inside a QStateMachine fetches the update XML and emits informationDelivered with
 * the body and a reason text; the tests feed that body to UpdateXmlParser, or expect it to be
 * empty or never sent. The reader and UpdateChangeNotes::render are also tried directly on
 * documents held in the code. In the network tests the reply, the server base and the signal spy
 * are set up before the machine starts.
 */
#include "foundation/tallyvoxvariables.h"
#include "support/installedcatalogue.h"
#include "support/localhttpserver.h"
#include "support/trustedtestcertificates.h"
#include "update/stateupdater.h"
#include "update/updatechangenotes.h"
#include "update/updatexmlparser.h"

#include <QFinalState>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStateMachine>
#include <QTextDocument>
#include <QtTest>

namespace {

// Starts with /tv7files because the tests give StateUpdater a server base ending in that folder
// and it adds the rest; the two must change together.
const QByteArray kPath = "/tv7files/tallyvox/QA/tallyvox-base-utility-latest-firmware-version.xml";

// The address goes into the XML unescaped, so a bare & or < in it would make the document
// malformed. The defaults make an offer that counts as found.
QByteArray offer(const QByteArray &url, const QByteArray &os = "mac", const QByteArray &available = "1")
{
    // answerFromTheServer checks these numbers: 950 kB reads as 0.95 and the two sizes add up to
    // 1900.
    return "<?xml version='1.0' encoding='UTF-8'?>\n<build latestFirmwareVersionHigh='6' latestFirmwareVersionLow='3'>"
           "<version>1.0.4</version><date>2018-10-08</date>"
           "<update><url available='" + available + "' os='" + os + "' sizekB='950' packageSizekB='950'>" + url
           + "</url></update></build>";
}

} // namespace

class TestUpdateInformation : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a test with its rows by the _data suffix, so both names must change together.
    void answerFromTheServer_data();
    void answerFromTheServer();
    void answerAfterLeavingIsDropped();
    void refusedServerGivesAnEmptyAnswer_data();
    void refusedServerGivesAnEmptyAnswer();
    void readerCases();
    void changeNotes();
    void changeNotesDateInTheInterfaceLanguage_data();
    void changeNotesDateInTheInterfaceLanguage();

private:
    // One object serves all test functions, so a value changed here by one test would carry over
    // to the next.
    TallyvoxVariables variables;
};

void TestUpdateInformation::answerFromTheServer_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("packageName");
    // The query must not end up in the package name: "tallyvox-1.0.4.tar.gz?x=1" gives
    // "tallyvox-1.0.4.tar.gz".
    const QByteArray url = "http://127.0.0.1/packages/tallyvox-1.0.4.tar.gz?x=1";
    QTest::newRow("found") << 200 << offer(url) << true << true << "tallyvox-1.0.4.tar.gz";
    // The name is still read when nothing is on offer, so a package name alone does not mean there
    // is an update.
    QTest::newRow("up to date") << 200 << offer(url, "mac", "0") << true << false << "tallyvox-1.0.4.tar.gz";
    QTest::newRow("noUpdate after the offer")
        << 200 << QByteArray(offer(url)).replace("</update>", "</update><noUpdate/>") << true << false
        << "tallyvox-1.0.4.tar.gz";
    QTest::newRow("other OS") << 200 << offer(url, "win") << true << false << "";
    QTest::newRow("no URL") << 200 << offer("") << true << false << "";
    QTest::newRow("folder URL") << 200 << offer("http://127.0.0.1/packages/") << true << false << "";
    QTest::newRow("bad name") << 200 << offer("http://127.0.0.1/packages/install.sh") << true << false
                              << "install.sh";
    // The %2F stays encoded, so the name remains one path segment; it is refused although it ends
    // in .tar.gz.
    QTest::newRow("escaping name") << 200 << offer("http://127.0.0.1/a/..%2F..%2Fx.tar.gz") << true << false
                                   << "..%2F..%2Fx.tar.gz";
    // The body is a valid offer, so this row fails if the status is ignored and the body passed
    // on.
    QTest::newRow("404") << 404 << offer(url) << false << false << "";
    QTest::newRow("500") << 500 << QByteArray("<html><body>Internal error</body></html>") << false << false << "";
    QTest::newRow("not XML") << 200 << QByteArray("<build><url") << false << false << "";
    QTest::newRow("empty") << 200 << QByteArray() << false << false << "";
}

void TestUpdateInformation::answerFromTheServer()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, parsed);
    QFETCH(bool, found);
    QFETCH(QString, packageName);

    LocalHttpServer http;
    QVERIFY(serveTrustedTls(http));
    http.setReply(kPath, status, body);
    QStateMachine machine;
    // The machine is the parent and deletes the state when it goes out of scope.
    auto *state = new StateUpdater(nullptr, &variables, &machine);
    state->setServerBase(http.baseUrl() + QStringLiteral("/tv7files"));
    machine.setInitialState(state);
    QSignalSpy delivered(state, &StateUpdater::informationDelivered);
    machine.start();
    QTRY_COMPARE(delivered.size(), 1);
    // The system asked for matches the os='mac' of the default offer.
    QCOMPARE(http.requests().value(0).target, kPath + "?OS=mac");

    UpdateXmlParser reader(delivered.at(0).at(0).toByteArray(), &variables);
    QCOMPARE(reader.isParseOk(), parsed);
    QCOMPARE(reader.isUpdateFound(), found);
    if (parsed)
        QCOMPARE(reader.getPackageName(), packageName);
    if (found) {
        QCOMPARE(reader.getVersion(), QStringLiteral("1.0.4"));
        // Made from sizekB alone, 950 / 1000 with two decimals; the package size is not added.
        // QLocale() on both sides keeps the check independent of the machine's language.
        QCOMPARE(reader.getSize(), QLocale().toString(0.95, 'f', 2));
        QCOMPARE(reader.getSizeKb() + reader.getPackageSizeKb(), qint64(1900));
        QCOMPARE(reader.getDate(), QLocale().toString(QDate(2018, 10, 8), QLocale::ShortFormat));
    }
}

void TestUpdateInformation::refusedServerGivesAnEmptyAnswer_data()
{
    addRefusedServerRows();
}

void TestUpdateInformation::refusedServerGivesAnEmptyAnswer()
{
    QFETCH(QString, certificate);
    QFETCH(QString, scheme);
    if (!trustedTestCertificates())
        QSKIP("openssl is missing");
    LocalHttpServer http;
    QVERIFY(serveTestCertificate(http, certificate));
    http.setReply(kPath, 200, offer("https://127.0.0.1/p/t.tar.gz"));
    QStateMachine machine;
    auto *state = new StateUpdater(nullptr, &variables, &machine);
    // Put together by hand instead of taken from baseUrl(), so that a row can choose the scheme.
    state->setServerBase(QStringLiteral("%1://127.0.0.1:%2/tv7files").arg(scheme).arg(http.port()));
    machine.setInitialState(state);
    QSignalSpy delivered(state, &StateUpdater::informationDelivered);
    machine.start();
    QTRY_COMPARE(delivered.size(), 1);
    // An empty answer, with why the server was refused: the window says so
    // instead of "could not contact the update server".
    QVERIFY(delivered.at(0).at(0).toByteArray().isEmpty());
    QVERIFY2(!delivered.at(0).at(1).toString().isEmpty(), "no reason for the refusal");
    // The refusal has to come before a request is sent, so the offer set above is never served.
    QCOMPARE(http.requests().size(), 0);
}

void TestUpdateInformation::answerAfterLeavingIsDropped()
{
    LocalHttpServer http;
    QVERIFY(serveTrustedTls(http));
    // This reply is held back until release(), which lets the state be left while its request is
    // still open.
    http.setReply(kPath, LocalHttpServer::Reply{200, offer("http://127.0.0.1/p/t.tar.gz"), false, true});
    QStateMachine machine;
    auto *state = new StateUpdater(nullptr, &variables, &machine);
    auto *left = new QFinalState(&machine);
    state->setServerBase(http.baseUrl() + QStringLiteral("/tv7files"));
    machine.setInitialState(state);
    QSignalSpy delivered(state, &StateUpdater::informationDelivered);
    machine.start();
    // Leaving before the request has arrived would prove nothing about a late answer.
    QTRY_COMPARE(http.heldCount(kPath), 1);
    // A transition without a condition, added only now because it would otherwise be taken as soon
    // as the state was entered. The event posted next makes the machine look at its transitions
    // again.
    state->addTransition(left);
    machine.postEvent(new QEvent(QEvent::User));
    QTRY_VERIFY(!machine.isRunning());
    http.release(kPath);
    // A signal that must not come cannot be waited for, so the released answer gets 200 ms to
    // arrive.
    QTest::qWait(200);
    QCOMPARE(delivered.size(), 0);
}

void TestUpdateInformation::readerCases()
{
    // The later matching offer wins; a url inside download and anything
    // after the end of build are not read; the last text token is the address.
    const QByteArray document =
        "<build><update>"
        "<url available='1' os='mac' sizekB='1'>http://h/first.tar.gz</url>"
        "<url available='1' os='mac' sizekB='abc'>http://h/<![CDATA[second.zip]]></url>"
        "<download><url available='1' os='mac'>http://h/inside.tar.gz</url></download>"
        "</update><date>8-10-2018</date></build><url os='mac'>http://h/after.tar.gz</url>";
    UpdateXmlParser reader(document, &variables);
    // Holds although the text after the root element makes the document as a whole malformed.
    QVERIFY(reader.isUpdateFound());
    QCOMPARE(reader.getUrl(), QStringLiteral("second.zip"));
    QCOMPARE(reader.getPackageName(), QStringLiteral("second.zip"));
    // "abc" is no number and counts as 0; the 1 of the first offer must not remain.
    QCOMPARE(reader.getSize(), QLocale().toString(0.0, 'f', 2));
    QCOMPARE(reader.getSizeKb(), qint64(0));
    // A date in another form than 2018-10-08 gives an empty text and does not spoil the offer.
    QCOMPARE(reader.getDate(), QString());

    // Entities are refused before they are expanded.
    UpdateXmlParser hostile("<!DOCTYPE b [<!ENTITY e 'x'>]><build>&e;</build>", &variables);
    QVERIFY(!hostile.isParseOk());
}

void TestUpdateInformation::changeNotes()
{
    // The entry of weight 1 stands before that of weight 9, so High can come first only if the
    // entries are sorted by weight.
    const QString document = QStringLiteral(
        "<build><mergedHistory><description><framework>Tallyvox</framework><version>1.0.4</version>"
        "<date>2018-10-08</date><preamble>Better updates.</preamble></description>"
        "<changes app='Tallyvox'><list kind='Fixed'>"
        "<li weight='1'><desc>Low</desc><longDesc>last</longDesc></li>"
        "<li weight='9'><desc>High</desc><longDesc>first</longDesc></li>"
        "</list></changes></mergedHistory></build>");
    const QString html = UpdateChangeNotes::render(document);
    QVERIFY2(html.contains(QStringLiteral("<h2>Tallyvox 1.0.4</h2>")), qPrintable(html));
    QVERIFY2(html.contains(QStringLiteral("Released on ") + QLocale().toString(QDate(2018, 10, 8), QLocale::ShortFormat)),
             qPrintable(html));
    QVERIFY(html.contains(QStringLiteral("<h4>Fixed</h4>")));
    QVERIFY(html.indexOf(QStringLiteral("High")) < html.indexOf(QStringLiteral("Low")));
    QVERIFY(html.contains(QStringLiteral("<b>High. </b>first")));
    // A document that cannot be read gives an empty text, not half-made notes.
    QCOMPARE(UpdateChangeNotes::render(QStringLiteral("<build")), QString());
}

void TestUpdateInformation::changeNotesDateInTheInterfaceLanguage_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("released");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale portuguese(QLocale::Portuguese, QLocale::Brazil);
    QTest::newRow("English") << QString() << english << "2018-10-08" << "Released on 10/8/18";
    QTest::newRow("Portuguese") << "TallyvoxLite_pt_BR" << portuguese << "2018-10-08" << "Lançada em 08/10/2018";
    // Not a date the program can read: as the document wrote it.
    QTest::newRow("other form") << "TallyvoxLite_pt_BR" << portuguese << "8 Oct 2018 <b>" << "Lançada em 8 Oct 2018 <b>";
}

// "Lançada em 2018-10-08" read wrong beside the offer's own "08/10/2018".
void TestUpdateInformation::changeNotesDateInTheInterfaceLanguage()
{
    QFETCH(QString, catalogue);
    QFETCH(QLocale, locale);
    QFETCH(QString, date);
    QFETCH(QString, released);
    InstalledCatalogue language(catalogue);
    QVERIFY(language.loaded());
    QLocale::setDefault(locale);
    // The default locale belongs to the whole process, and a failing QVERIFY returns early; the
    // guard puts the system's locale back on that way out too.
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
    // Date and preamble are escaped for the XML, so their tags reach the renderer as plain
    // characters. The preamble imitates markup around a date, which must come through untouched.
    const QString document =
        QStringLiteral("<build><mergedHistory><description><framework>Tallyvox</framework><version>1.0.4</version>"
                       "<date>%1</date><preamble>On &lt;span class=\"released\"&gt;2018-10-08&lt;/span&gt;</preamble>"
                       "</description></mergedHistory></build>")
            .arg(date.toHtmlEscaped());
    // Compared as displayed text: if the renderer left "<b>" unescaped, it would be taken as a tag
    // and vanish here.
    QTextDocument shown;
    shown.setHtml(UpdateChangeNotes::render(document));
    const QString text = shown.toPlainText();
    QVERIFY2(text.contains(released), qPrintable(text));
    // The document's own text is never taken for the date.
    QVERIFY2(text.contains(QStringLiteral("On <span class=\"released\">2018-10-08</span>")), qPrintable(text));
}

// The moc file is included below because the Q_OBJECT class is declared in a source file, not in a
// header.
QTEST_MAIN(TestUpdateInformation)
#include "tst_updateinformation.moc"
