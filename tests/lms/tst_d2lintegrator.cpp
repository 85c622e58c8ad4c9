#include "lms/d2lintegrator.h"
#include "lms/lmsconfig.h"
#include "roster/iroster.h"
#include "roster/lmsmanagement.h"
#include "support/callbackbrowser.h"
#include "support/decomposedtwinrows.h"
#include "support/faked2l.h"
#include "support/filesizelimit.h"
#include "support/tempworkingfolder.h"
#include "support/testdata.h"
#include "syncrundriver.h"
#include "uploadfixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <memory>

using CourseMap = QMap<QString, QString>;

namespace {

const QString kUserId = QStringLiteral("3917");
const QString kUserKey = QStringLiteral("uK-9xq_Lm3Zt7Rw2");
// What the administrator's single sign-on key holds: it must never reach the LMS.
const QString kAdminSso = QStringLiteral("Adm1n-SSO-s3cret");

// The defaults describe a course that the list accepts. A test changes one argument to give a
// reason for leaving it out: another type, as in "Department", or an enrolment that is not active.
QJsonObject enrolment(int id, const QString &code, const QString &name, const QString &type = "Course Offering",
                      bool canAccess = true, bool active = true)
{
    return QJsonObject{
        {"OrgUnit", QJsonObject{{"Id", id}, {"Code", code}, {"Name", name}, {"Type", QJsonObject{{"Code", type}}}}},
        {"Access", QJsonObject{{"CanAccess", canAccess}, {"IsActive", active}}}};
}

// The username is a QJsonValue rather than a string because null and missing are different cases:
// in rosterToFile a null username is replaced by the identifier, a missing one stays empty.
QJsonObject student(const QString &identifier, const QString &displayName, const QJsonValue &username)
{
    QJsonObject entry{{"Identifier", identifier}, {"DisplayName", displayName}};
    // QJsonValue() is null and goes into the object as JSON null; QJsonValue::Undefined leaves the
    // key out altogether.
    if (!username.isUndefined())
        entry.insert("Username", username);
    return entry;
}

// The id matters beyond naming the item: where two items match one column, the upload picks the
// one with the lower id.
QJsonObject gradeItem(int id, const QString &name, double maxPoints)
{
    return QJsonObject{{"Id", id}, {"Name", name}, {"MaxPoints", maxPoints}, {"GradeType", "Numeric"}};
}

// Takes the key first and the text second, the reverse of D2LIntegrator::hmac_Sha256. Both
// arguments are strings, so swapping them would compile and give a wrong signature.
QString signatureOf(const QString &key, const QString &base)
{
    return FakeD2L::signature(key, base);
}

} // namespace

// The Desire2Learn connector against the fake Valence interface, the fake
// LMS web service and a browser stand-in that follows the sign-in redirect.
class TestD2LIntegrator : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init and cleanup around every test function, and around every row of those with
    // a _data slot, so no state of the fakes passes from one row to the next.
    void init();
    void cleanup();

    void signingVectors_data();
    void signingVectors();
    void signingHmacStandard();
    void signingEncodesIds();

    void signInCallback_data();
    void signInCallback();
    void signInStoredCredentials_data();
    void signInStoredCredentials();
    void signInLoopbackOnly();
    void signInIgnoresOtherRequests();
    void signInEnds_data();
    void signInEnds();
    void signInBusyPort();
    void signInConnectorDeletedWhileWaiting();
    void signInTwiceOnOneConnector();

    void courseListTwoPages();
    void courseListPageTwoFails();
    void courseIdBeyond64BitsReadsAsZero_data();
    void courseIdBeyond64BitsReadsAsZero();

    void rosterToFile();
    void rosterFailureWritesNothing_data();
    void rosterFailureWritesNothing();
    void rosterOnFullDisk();
    void rosterAbort();

    void uploadRun();
    void uploadNumbersInLocale_data();
    void uploadNumbersInLocale();
    void uploadChecks_data();
    void uploadChecks();
    void figureAgainstHeldGradeValue_data();
    void figureAgainstHeldGradeValue();
    void decomposedAndComposedTwinsAreOneColumn_data();
    void decomposedAndComposedTwinsAreOneColumn();
    void uploadNothingToSend();
    void uploadStopsAtFailedWrite();
    void uploadItemNotConfirmed();
    void unreadableReadWritesNothing_data();
    void unreadableReadWritesNothing();
    void courseListUnreadable();
    void clockSkewCorrectedFromServer();

private:
    // The connector belongs to the caller. It holds m_browser, so it must be gone before cleanup
    // deletes the browser; the tests keep it in a local unique_ptr for that.
    D2LIntegrator *makeConnector();
    QString coursePath() const { return m_folder->filePath(QStringLiteral("Classes/Bio")); }
    void writeWizard(bool autoLogin, const QString &storedId = QString(), const QString &storedKey = QString());
    void setRosterFixture();

    // Created in init and deleted in cleanup, which also sets the raw pointers back to null.
    TempWorkingFolder *m_folder = nullptr;
    FakeLmsServer *m_server = nullptr;
    std::unique_ptr<FakeD2L> m_d2l;
    CallbackBrowser *m_browser = nullptr;
};

void TestD2LIntegrator::init()
{
    m_folder = new TempWorkingFolder;
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Resources")));
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Classes/Bio/SessionData")));
    m_server = new FakeLmsServer;
    QVERIFY(m_server->listen());
    // The fake gets the connector's own application id and key, so it can work out each signature
    // again and count those that differ.
    m_d2l.reset(new FakeD2L(m_server, D2LIntegrator::d2l_AppID, D2LIntegrator::d2l_AppKey));
    m_browser = new CallbackBrowser;
    // The service address stands between blanks on purpose: the roster tests reach the
    // registration service only if the connector trims it. The other settings suit the tests that
    // do not look at course ids; courseListTwoPages writes its own file over this one.
    QVERIFY(m_folder->write(QStringLiteral("Resources/Config.xml"),
                            "<Config ShowCourseID=\"False|\" CourseOfferingCaption=\"Course Offering\" "
                            "authWebServiceURL_D2L=\" " + m_d2l->serviceUrl().toUtf8() + " \"/>"));
    // Needs the server to be listening already, as the wizard file holds its address with the port
    // the system gave it.
    writeWizard(false);
}

void TestD2LIntegrator::cleanup()
{
    // Whatever the test did, every request was signed and none carried an
    // Authorization header.
    if (m_d2l) {
        // A request refused for its time is counted elsewhere, in timestampRefusals, so this stays
        // at zero even in clockSkewCorrectedFromServer.
        QCOMPARE(m_d2l->signatureRefusals, 0);
        QCOMPARE(m_d2l->authorizationHeaders, 0);
    }
    // The Valence fake was built on m_server and goes before it.
    m_d2l.reset();
    delete m_browser;
    m_browser = nullptr;
    delete m_server;
    m_server = nullptr;
    delete m_folder;
    m_folder = nullptr;
    // uploadNumbersInLocale changes the default locale of the whole process. Left at German, later
    // tests would have figures such as "3.50" read in the wrong notation.
    QLocale::setDefault(QLocale::c());
}

// Takes the id and key as plain text and encodes them here, since the configuration keeps both in
// Base64. Calling it again replaces the file that init wrote.
void TestD2LIntegrator::writeWizard(bool autoLogin, const QString &storedId, const QString &storedKey)
{
    // The four values go into one call of arg, which fills all places in a single pass. With
    // chained calls, a "%2" inside an earlier value would be taken for a place to fill.
    QVERIFY(m_folder->write(
        QStringLiteral("Resources/LMS_Wizard.xml"),
        QStringLiteral("<Wizard><CMS Type=\"D2L\" URL=\"%1\" D2L_Userid=\"%2\" D2L_Userkey=\"%3\"/>"
                       "<CmsInfo AutoLogin=\"%4\"/></Wizard>")
            .arg(m_server->baseUrl(), LMSConfig::base64_Encode(storedId), LMSConfig::base64_Encode(storedKey),
                 autoLogin ? QStringLiteral("True") : QStringLiteral("False"))
            .toUtf8()));
}

// Gives a connector that can send signed requests at once, without a sign-in. Tests of the sign-in
// clear or overwrite the id and key first, so that a value found afterwards must come from the
// callback.
D2LIntegrator *TestD2LIntegrator::makeConnector()
{
    auto *connector = new D2LIntegrator(nullptr, m_browser);
    // Port 0 lets the system choose a free port for the callback listener, so a fixed port in use
    // elsewhere cannot disturb a run. Tests that need the number read it from the address the
    // browser was sent to.
    connector->setCallbackPort(0);
    connector->m_lmsUrl = m_server->baseUrl();
    connector->m_d2lUserId = kUserId;
    connector->m_d2lUserKey = kUserKey;
    // Set in both members so that a request carrying it in an Authorization header would show up
    // in the count that cleanup compares with zero.
    connector->m_adminSsoKey = kAdminSso;
    connector->m_accessToken = kAdminSso;
    return connector;
}

// ---- Signing ------------------------------------------------------------------------

void TestD2LIntegrator::signingVectors_data()
{
    // Signatures computed outside Qt from "METHOD&/path&time" (HMAC-SHA256,
    // base64url without "="), and by the fake's own HMAC.
    QTest::addColumn<QString>("userKey");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<quint32>("time");
    QTest::addColumn<QString>("appSignature");
    QTest::addColumn<QString>("userSignature");

    // The signed text here is "GET&/d2l/api/lp/1.0/enrollments/myenrollments/&1765500000": the
    // path gains a leading "/" that the argument lacks, and the LMS address is not part of it.
    QTest::newRow("course list") << kUserKey << "GET" << "d2l/api/lp/1.0/enrollments/myenrollments/"
                                 << quint32(1765500000) << "ZEEuInqUWWQUQyR8KhQgE-OLipC_cGxR3pdLAR0JFSg"
                                 << "a-4ramw1Bqhm87T44Q9NYOrWkK1wSJDyeXVLd8oYyEE";
    // "put" must be signed as "PUT". The time is the largest a quint32 holds; passed through a
    // signed 32-bit integer it would turn into -1 and change both signatures.
    QTest::newRow("put in lower case, largest time")
        << kUserKey << "put" << "d2l/api/le/1.0/77/grades/900/values/3917" << quint32(4294967295u)
        << "tJdgnFe0yN-xEiHfJv1_esgmE-ZRXF6Pkf1ienY3WU4" << "vSkuC9GLGrm-M-cbjxekBl8CH28a2Su4JHMEM508M8A";
    // HMAC-SHA256 works with blocks of 64 bytes, so this is the longest key used as it is. Only
    // the user signature is a fixed value in this row; the application's comes from the fake.
    QTest::newRow("user key of 64 characters")
        << QString(64, 'a') << "POST" << "d2l/api/le/1.0/77/grades/" << quint32(0)
        << signatureOf(D2LIntegrator::d2l_AppKey, "POST&/d2l/api/le/1.0/77/grades/&0")
        << "2D2EBxR78XDen0EsnSNi65F2Cmx8-RFs697gagteH8E";
    // One byte over the block size: HMAC replaces the key by its SHA-256 hash, so the result
    // differs from the row above although the signed text is the same.
    QTest::newRow("user key of 65 characters is hashed first")
        << QString(65, 'a') << "POST" << "d2l/api/le/1.0/77/grades/" << quint32(0)
        << signatureOf(D2LIntegrator::d2l_AppKey, "POST&/d2l/api/le/1.0/77/grades/&0")
        << "4ZZ0sZrB0PDkObH3XYromL-05pp1mNfTOTSJ5s82WxI";
    QTest::newRow("empty user key") << QString() << "GET" << "d2l/api/le/1.0/77/classlist/" << quint32(1)
                                    << signatureOf(D2LIntegrator::d2l_AppKey, "GET&/d2l/api/le/1.0/77/classlist/&1")
                                    << "N7ORjgplsyi9dYAiC4IUJM1pgfRd7uX2OFc3ao4kAm0";
    // With equal keys both signatures must be equal too, as both are made over the same text.
    QTest::newRow("user key equals application key")
        << D2LIntegrator::d2l_AppKey << "GET" << "d2l/api/lp/1.0/enrollments/myenrollments/" << quint32(1765500000)
        << "ZEEuInqUWWQUQyR8KhQgE-OLipC_cGxR3pdLAR0JFSg" << "ZEEuInqUWWQUQyR8KhQgE-OLipC_cGxR3pdLAR0JFSg";
}

void TestD2LIntegrator::signingVectors()
{
    QFETCH(QString, userKey);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(quint32, time);
    QFETCH(QString, appSignature);
    QFETCH(QString, userSignature);
    const QString base = method.toUpper() + "&/" + path + '&' + QString::number(time);
    // The fake is held against the fixed values first. If it were wrong, the comparisons that rest
    // on signatureOf elsewhere would prove nothing.
    QCOMPARE(signatureOf(D2LIntegrator::d2l_AppKey, base), appSignature);
    QCOMPARE(signatureOf(userKey, base), userSignature);

    D2LIntegrator connector(nullptr, m_browser);
    connector.m_lmsUrl = QStringLiteral("https://lms.example/");
    // Compares the whole address, so the order of the keys counts as well: application id, user
    // id, application signature, user signature, time.
    QCOMPARE(connector.createAuthenticatedURL(method, path, kUserId, userKey, time),
             "https://lms.example/" + path + "?x_a=" + D2LIntegrator::d2l_AppID + "&x_b=" + kUserId + "&x_c="
                 + appSignature + "&x_d=" + userSignature + "&x_t=" + QString::number(time));
    for (const QString &signature : {appSignature, userSignature}) {
        // A SHA-256 result has 32 bytes, which Base64 writes as 44 characters with one "=" at the
        // end; without it 43 remain. "+" and "/" would need escaping in a query, so neither may
        // appear.
        QCOMPARE(signature.size(), 43);
        QVERIFY(!signature.contains('=') && !signature.contains('+') && !signature.contains('/'));
    }
}

void TestD2LIntegrator::signingHmacStandard()
{
    // RFC 4231, test case 2.
    QCOMPARE(D2LIntegrator::hmac_Sha256("what do ya want for nothing?", "Jefe"),
             QStringLiteral("W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM="));
}

void TestD2LIntegrator::signingEncodesIds()
{
    // An id can neither add a path segment nor a query key; the signature is
    // made over the path as the server decodes it. An LMS URL without its
    // final "/" still gives a well-formed address.
    D2LIntegrator connector(nullptr, m_browser);
    connector.m_lmsUrl = QStringLiteral("https://lms.example");
    const QString url = connector.createAuthenticatedURL("GET", "d2l/api/le/1.0/7/grades/values/a b&x_b=1/?/",
                                                         "id&x", kUserKey, 5);
    // Within the path "/" stays a separator, while the blank, "&", "=" and "?" are escaped.
    // Unescaped, the "?" would start the query early and "x_b=1" could pass for the user id.
    QVERIFY2(url.startsWith("https://lms.example/d2l/api/le/1.0/7/grades/values/a%20b%26x_b%3D1/%3F/?x_a="),
             qPrintable(url));
    QVERIFY(url.contains("&x_b=id%26x&"));
    const QUrlQuery query(QUrl(url).query());
    // The text signed holds the blank, "&" and "?" as they are. Signing the escaped form would not
    // match what a server computes after decoding the path.
    QCOMPARE(query.queryItemValue("x_c"),
             signatureOf(D2LIntegrator::d2l_AppKey, "GET&/d2l/api/le/1.0/7/grades/values/a b&x_b=1/?/&5"));
}

// ---- Sign-in ------------------------------------------------------------------------

void TestD2LIntegrator::signInCallback_data()
{
    // In the callback x_a is the user id and x_b the user key. The same names mean something else
    // in a signed request, where x_a is the application id and x_b the user id.
    QTest::addColumn<bool>("autoLogin");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("userKey");

    QTest::newRow("auto-login on") << true << QByteArray("x_a=3917&x_b=uK-9xq_Lm3Zt7Rw2&x_c=https%3A%2F%2Flms")
                                   << "3917" << "uK-9xq_Lm3Zt7Rw2";
    QTest::newRow("auto-login off") << false << QByteArray("x_a=3917&x_b=uK-9xq_Lm3Zt7Rw2&x_c=z") << "3917"
                                    << "uK-9xq_Lm3Zt7Rw2";
    // Read by name and decoded, whatever the order and without a further key.
    QTest::newRow("by name, encoded") << true << QByteArray("x_c=1&x_b=k%2By%3D&x_a=%20id%2F7%20") << "id/7"
                                      << "k+y=";
}

void TestD2LIntegrator::signInCallback()
{
    QFETCH(bool, autoLogin);
    QFETCH(QByteArray, query);
    QFETCH(QString, userId);
    QFETCH(QString, userKey);
    // A key without an id is not enough to skip the browser. The old key also shows what happens
    // to the file afterwards: it is replaced with auto-login on and emptied with it off.
    writeWizard(autoLogin, QString(), "stale");
    // Has to be set before verifyCredentials, which does not return until the callback has come or
    // the wait has ended in another way.
    m_browser->requests = {CallbackBrowser::callback(query)};
    std::unique_ptr<D2LIntegrator> connector(makeConnector());
    connector->m_lmsUrl = m_server->baseUrl() + '/'; // "//": one "/" goes
    connector->m_d2lUserId.clear();
    connector->m_d2lUserKey.clear();

    QCOMPARE(connector->verifyCredentials(), QString());
    QCOMPARE(connector->m_d2lUserId, userId);
    QCOMPARE(connector->m_d2lUserKey, userKey);
    QVERIFY(!connector->isWaitingForSignIn());
    QCOMPARE(connector->callbackListener(), nullptr);

    // The browser was sent to the token page with a signed loopback target.
    QCOMPARE(m_browser->opened.size(), 1);
    const QUrl opened = m_browser->opened.at(0);
    // The connector listens on a port the system chose, so the expected target is built from the
    // port found in the opened address.
    const quint16 port = CallbackBrowser::callbackPort(opened);
    QVERIFY(port > 0);
    const QString target = "http://localhost:" + QString::number(port) + "/secret";
    // The application signature covers the target address alone, with no method and no time,
    // unlike the signature of a request. The target is signed as plain text and escaped only for
    // the query.
    QCOMPARE(opened.toString(QUrl::FullyEncoded),
             m_server->baseUrl() + "/d2l/auth/api/token?x_a=" + D2LIntegrator::d2l_AppID
                 + "&x_b=" + signatureOf(D2LIntegrator::d2l_AppKey, target)
                 + "&x_target=" + QUrl::toPercentEncoding(target));

    // The browser got a whole HTTP answer with the page that closes it.
    QTRY_VERIFY(m_browser->replies.value(0).endsWith(D2LIntegrator::CallbackReply_Script.toUtf8()));
    const QByteArray reply = m_browser->replies.at(0);
    QVERIFY2(reply.startsWith("HTTP/1.1 200 OK\r\n"), reply.constData());
    // The length is counted in characters of a QString but sent as bytes, so this comparison holds
    // as long as the page is plain ASCII. Put another character into CallbackReply_Script and the
    // two numbers part.
    QVERIFY(reply.contains("\r\nContent-Length: " + QByteArray::number(D2LIntegrator::CallbackReply_Script.size())
                           + "\r\n"));

    LMSConfig config;
    // Read through a new LMSConfig, so the values come from what was saved and not from the
    // connector's members.
    QCOMPARE(config.getD2LuserID(), autoLogin ? userId : QString());
    QCOMPARE(config.getD2LuserKey(), autoLogin ? userKey : QString());
    // The key was read from the callback only, never logged.
    QVERIFY(!m_folder->read(QStringLiteral("errorlog.txt")).contains(userKey.toUtf8()));
}

void TestD2LIntegrator::signInStoredCredentials_data()
{
    QTest::addColumn<QString>("storedId");
    QTest::addColumn<QString>("storedKey");
    QTest::addColumn<bool>("browser");
    QTest::newRow("both stored") << "3917" << "k" << false;
    // An id of blanks counts as no id, so the browser is opened although a key is stored.
    QTest::newRow("id of blanks") << "   " << "k" << true;
    QTest::newRow("key missing") << "3917" << "" << true;
}

void TestD2LIntegrator::signInStoredCredentials()
{
    QFETCH(QString, storedId);
    QFETCH(QString, storedKey);
    QFETCH(bool, browser);
    writeWizard(true, storedId, storedKey);
    std::unique_ptr<D2LIntegrator> connector(makeConnector());
    connector->m_d2lUserId.clear();
    connector->m_d2lUserKey.clear();
    QCOMPARE(connector->verifyCredentials(), QString());
    // With both values stored, verifyCredentials succeeds without opening the browser.
    QCOMPARE(m_browser->opened.size(), browser ? 1 : 0);
    // In the stored case the connector's own member stays empty: this call reports that the
    // credentials exist but does not copy them into m_d2lUserId.
    QCOMPARE(connector->m_d2lUserId, browser ? kUserId : QString());
}

void TestD2LIntegrator::signInLoopbackOnly()
{
    // While the sign-in waits, the listener is bound to 127.0.0.1 alone:
    // another address of this computer (127.0.0.2 here) finds nothing there.
    std::unique_ptr<D2LIntegrator> connector(makeConnector());
    QHostAddress bound;
    bool otherAddressRefused = false;
    // Queued before verifyCredentials is called, so it runs inside that call's event loop, when
    // the listener exists. The captured locals are still alive then because verifyCredentials has
    // not returned.
    QTimer::singleShot(0, connector.get(), [&] {
        bound = connector->callbackListener()->serverAddress();
        QTcpSocket probe;
        probe.connectToHost(QHostAddress(QStringLiteral("127.0.0.2")), connector->callbackListener()->serverPort());
        // Asks for a refusal, not just for a missing connection: a probe that ran into its two
        // seconds would otherwise pass as well.
        otherAddressRefused = !probe.waitForConnected(2000) && probe.error() == QAbstractSocket::ConnectionRefusedError;
    });
    m_browser->opens = true;
    m_browser->requests = {CallbackBrowser::callback("x_a=3917&x_b=k&x_c=1")};
    // The browser's callback comes after the probe (both queued, in order).
    QCOMPARE(connector->verifyCredentials(), QString());
    QCOMPARE(bound, QHostAddress(QHostAddress::LocalHost));
    QVERIFY(otherAddressRefused);
}

void TestD2LIntegrator::signInIgnoresOtherRequests()
{
    // Another method, another path, an overlong line and a second connection
    // do not end the wait; the callback that follows does.
    m_browser->requests = {"POST /secret?x_a=evil&x_b=evil HTTP/1.1\r\n\r\n",
                           "GET /favicon.ico HTTP/1.1\r\n\r\n",
                           QByteArray(20000, 'A'),
                           CallbackBrowser::callback("x_a=3917&x_b=good&x_c=1")};
    std::unique_ptr<D2LIntegrator> connector(makeConnector());
    QCOMPARE(connector->verifyCredentials(), QString());
    QCOMPARE(connector->m_d2lUserId, QStringLiteral("3917"));
    QCOMPARE(connector->m_d2lUserKey, QStringLiteral("good"));
    // The replies travel over sockets and may still be on their way when verifyCredentials
    // returns, so the event loop has to run until they arrive. value(0) gives an empty array until
    // then, where at(0) would fail.
    QTRY_VERIFY(m_browser->replies.value(0).startsWith("HTTP/1.1 405 "));
    QTRY_VERIFY(m_browser->replies.value(1).startsWith("HTTP/1.1 404 "));
    // The line of 20000 characters never ends and gets no answer at all, unlike the two requests
    // above, which could be read.
    QCOMPARE(m_browser->replies.value(2), QByteArray());
}

void TestD2LIntegrator::signInEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");
    // Each row ends the wait in a different way and must give its own message, so the user can
    // tell a cancelled sign-in from one that was refused or ran out of time.
    QTest::newRow("time-out") << "nothing" << D2LIntegrator::ErrorMessage_SignInTimedOut;
    QTest::newRow("cancel") << "cancel" << D2LIntegrator::ErrorMessage_SignInCancelled;
    QTest::newRow("no key in the callback") << "refused" << D2LIntegrator::ErrorMessage_SignInRefused;
    QTest::newRow("no browser") << "no browser" << D2LIntegrator::ErrorMessage_BrowserNotOpened;
}

void TestD2LIntegrator::signInEnds()
{
    QFETCH(QString, how);
    QFETCH(QString, message);
    std::unique_ptr<D2LIntegrator> connector(makeConnector());
    // A value that no callback carries: finding it again after the failure shows that an
    // unfinished sign-in leaves the earlier id in place.
    connector->m_d2lUserId = QStringLiteral("before");
    // A short limit for the row that waits for it; in the other rows a minute, so that the
    // time-out cannot be what ended them.
    connector->setSignInTimeoutMs(how == "nothing" ? 50 : 60000);
    m_browser->requests.clear();
    m_browser->opens = how != "no browser";
    if (how == "refused")
        m_browser->requests = {CallbackBrowser::callback("x_a=3917&x_c=1")};
    if (how == "cancel")
        QTimer::singleShot(10, connector.get(), &D2LIntegrator::cancelSignIn);
    QCOMPARE(connector->verifyCredentials(), message);
    QCOMPARE(connector->m_d2lUserId, QStringLiteral("before"));
    QCOMPARE(connector->callbackListener(), nullptr);
    QVERIFY(!connector->isWaitingForSignIn());
}

void TestD2LIntegrator::signInBusyPort()
{
    QTcpServer other;
    // Takes a free port on the same loopback address and keeps it for the whole test, so the
    // connector's own listen on that port has to fail.
    QVERIFY(other.listen(QHostAddress::LocalHost, 0));
    std::unique_ptr<D2LIntegrator> connector(makeConnector());
    connector->setCallbackPort(other.serverPort());
    QCOMPARE(connector->verifyCredentials(), D2LIntegrator::ErrorMessage_CallbackPortBusy.arg(other.serverPort()));
    // The listener is set up before the browser is opened. Otherwise the user could sign in on a
    // page whose callback nobody receives.
    QCOMPARE(m_browser->opened.size(), 0);
    QCOMPARE(connector->callbackListener(), nullptr);
}

void TestD2LIntegrator::signInConnectorDeletedWhileWaiting()
{
    // The dialog that owns the connector may go while the browser is open.
    m_browser->requests.clear();
    // A plain pointer, because the connector is deleted during the call; a unique_ptr would delete
    // it a second time.
    auto *connector = makeConnector();
    QPointer<D2LIntegrator> alive(connector);
    // The timer fires inside the loop that verifyCredentials runs, and that same loop then carries
    // out the deletion. The call must therefore return its message without touching a member of
    // the connector afterwards.
    QTimer::singleShot(10, connector, &QObject::deleteLater);
    QCOMPARE(connector->verifyCredentials(), D2LIntegrator::ErrorMessage_SignInCancelled);
    QVERIFY(alive.isNull());
}

void TestD2LIntegrator::signInTwiceOnOneConnector()
{
    // Each sign-in has a listener of its own; the first one's is gone.
    std::unique_ptr<D2LIntegrator> connector(makeConnector());
    QCOMPARE(connector->verifyCredentials(), QString());
    const quint16 first = CallbackBrowser::callbackPort(m_browser->opened.value(0));
    // The second sign-in needs another key than the first, or the check of m_d2lUserKey could not
    // tell a new value from the one kept.
    m_browser->requests = {CallbackBrowser::callback("x_a=2&x_b=second&x_c=1")};
    m_browser->replies.clear();
    QCOMPARE(connector->verifyCredentials(), QString());
    QCOMPARE(connector->m_d2lUserKey, QStringLiteral("second"));
    const quint16 second = CallbackBrowser::callbackPort(m_browser->opened.value(1));
    QVERIFY(second > 0);
    // Both listeners must be closed by now, the second one's too: a port left open would go on
    // taking callbacks after the sign-in is over.
    for (quint16 port : {first, second}) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(!probe.waitForConnected(2000));
    }
}

// ---- Course list --------------------------------------------------------------------

void TestD2LIntegrator::courseListTwoPages()
{
    // Turns on course ids with "-" as the separator. The caption differs from the enrolments' type
    // in case and outer blanks, and must match all the same.
    QVERIFY(m_folder->write(QStringLiteral("Resources/Config.xml"),
                            "<Config ShowCourseID=\"True|-\" CourseOfferingCaption=\" course offering \"/>"));
    m_d2l->enrolments = {enrolment(7, "BIO101", "  Biology "), enrolment(8, "CHE1", "Chemistry", "Course Offering",
                                                                           true, false),
                         enrolment(9, "", "Physics"), enrolment(10, "DEP", "Department", "Department"),
                         enrolment(7, "BIO101", "Biology again")};
    std::unique_ptr<D2LIntegrator> connector(makeConnector());
    // Course 8 is left out as not active and 10 for its type. Course 9 has no code, so its id
    // takes that place. Course 7 comes twice and the later entry wins, which also shows that the
    // last page was read.
    QCOMPARE(connector->downloadCourseList(),
             CourseMap({{"7", "BIO101 - Biology again"}, {"9", "9 - Physics"}}));
    const QList<FakeLmsServer::Request> pages = m_server->requests("/d2l/api/lp/1.0/enrollments/myenrollments/");
    // Five enrolments at two a page make three requests. Each bookmark sent is the one the page
    // before handed out: none, then b:2, then b:4.
    QCOMPARE(pages.size(), 3);
    QCOMPARE(pages.at(0).queryItem("Bookmark"), QString());
    QCOMPARE(pages.at(1).queryItem("Bookmark"), QStringLiteral("b:2"));
    QCOMPARE(pages.at(2).queryItem("Bookmark"), QStringLiteral("b:4"));
    // One signature serves the whole read.
    QCOMPARE(pages.at(1).queryItem("x_c"), pages.at(0).queryItem("x_c"));
    QCOMPARE(connector->lastErrorMessage(), QString());
}

void TestD2LIntegrator::courseListPageTwoFails()
{
    m_d2l->enrolments = {enrolment(7, "A", "A"), enrolment(8, "B", "B"), enrolment(9, "C", "C")};
    m_d2l->failing.insert("/d2l/api/lp/1.0/enrollments/myenrollments/", {503, 2});
    std::unique_ptr<D2LIntegrator> connector(makeConnector());
    // The first page did arrive, yet nothing of it is returned: a partial list would look like the
    // full one. The reason is left in lastErrorMessage, as the map cannot carry it.
    QCOMPARE(connector->downloadCourseList(), CourseMap());
    QCOMPARE(connector->lastErrorMessage(),
             LMSIntegrator::ErrorMessage_ServerAnswered.arg("503 Service Unavailable"));
}

void TestD2LIntegrator::courseIdBeyond64BitsReadsAsZero_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QString>("key");
    QTest::newRow("huge") << QByteArray("1e300") << "0";
    QTest::newRow("huge negative") << QByteArray("-1e300") << "0";
    // One more than the largest signed 64-bit integer, so the first whole number that has to read
    // as 0.
    QTest::newRow("two to the 63") << QByteArray("9223372036854775808") << "0";
    // A double cannot hold this number exactly and would round it up to the value in the row
    // above. It must come through digit for digit.
    QTest::newRow("largest") << QByteArray("9223372036854775807") << "9223372036854775807";
    QTest::newRow("whole double") << QByteArray("12.0") << "12";
    QTest::newRow("text") << QByteArray("\" 77 \"") << "77";
}

// A page read as the course list reader gets it; an id no 64-bit integer can
// hold once gave whatever the processor's conversion made of it.
void TestD2LIntegrator::courseIdBeyond64BitsReadsAsZero()
{
    QFETCH(QByteArray, id);
    QFETCH(QString, key);
    const QByteArray page = "{\"PagingInfo\":{},\"Items\":[{\"OrgUnit\":{\"Id\":" + id
                            + ",\"Name\":\"Biology\",\"Type\":{\"Code\":\"Course Offering\"}},"
                              "\"Access\":{\"CanAccess\":true,\"IsActive\":true}}]}";
    std::unique_ptr<D2LIntegrator> connector(makeConnector());
    QCOMPARE(connector->processCourseList(QString::fromUtf8(page)), CourseMap({{key, "Biology"}}));
}

// ---- Roster -------------------------------------------------------------------------

void TestD2LIntegrator::setRosterFixture()
{
    // Each student stands for one case: number 9 comes twice, 10 has blanks around the id and a
    // null username, 42 has a comma and a third word in the name, 11 has a single word and no
    // username, 12 has two blanks between the words.
    m_d2l->classlists.insert("77", {student("9", "Seán O'Brien", "sobrien"),
                                    student(" 10 ", "Nora Halvik", QJsonValue()),
                                    student("42", "John Doe,Jr Extra", "jdoe"),
                                    student("11", "Cher", QJsonValue::Undefined),
                                    student("12", "Two  Blanks", "tb"),
                                    student("9", "Seán O'Brien", "sobrien")});
    // The blanks, lower case letters and the empty entry between the two commas have to be gone
    // from RemoteID.csv.
    m_d2l->clickers = {{"9", " 11aa22 ,,33BB44"}, {"10", "ab12cd"}};
}

void TestD2LIntegrator::rosterToFile()
{
    setRosterFixture();
    std::unique_ptr<D2LIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    QSignalSpy messages(connector.get(), &LMSIntegrator::on_CustomMessage);
    QCOMPARE(connector->downloadCourseRoster(coursePath(), QStringLiteral("77"), true), QString());
    QCOMPARE(driver.end, SyncRunDriver::End::RosterCompleted);
    QCOMPARE(driver.started, 1);
    // Six entries were received and six are counted, the repeated student included, although the
    // file holds five.
    QCOMPARE(driver.progressMaximum, 6);
    QCOMPARE(driver.progressValue, 6);
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("Downloading Tallyvox remote registrations from server"));

    QFile golden(TALLYVOX_FINDTESTDATA("data/gradesexport_d2l.csv"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    const QByteArray written = m_folder->read(QStringLiteral("Classes/Bio/gradesexport.csv"));
    // Compared byte for byte, so a change in quoting, order or line ends of the exported roster
    // shows here and needs a new golden file.
    QCOMPARE(written, golden.readAll());
    // " 11aa22 ,,33BB44" becomes two rows for student 9: trimmed, in capitals, with "#" in front,
    // and nothing for the empty entry.
    QCOMPARE(m_folder->read(QStringLiteral("Classes/Bio/SessionData/RemoteID.csv")),
             QByteArray("\"#11AA22\",\"9\"\n\"#33BB44\",\"9\"\n\"#AB12CD\",\"10\"\n"));

    QCOMPARE(m_d2l->enrolmentDocuments.size(), 1);
    QDomDocument enrolments;
    QVERIFY(enrolments.setContent(m_d2l->enrolmentDocuments.at(0)));
    QCOMPARE(enrolments.documentElement().attribute("URL"), m_server->baseUrl().toLower());
    QStringList users;
    for (QDomElement user = enrolments.documentElement().firstChildElement("user"); !user.isNull();
         user = user.nextSiblingElement("user"))
        users << user.attribute("id") + '/' + user.attribute("uniqueid") + '/' + user.attribute("usertype");
    // Sent to the registration service in the order received, with the repeated student still in
    // it. The middle part is the username: "10" stands in for the null one, and the missing one of
    // student 11 stays empty.
    QCOMPARE(users, QStringList({"9/sobrien/S", "10/10/S", "42/jdoe/S", "11//S", "12/tb/S", "9/sobrien/S"}));

    // The roster import reads every student back whole.
    std::unique_ptr<IRoster> parser(LMSManagement::createParser(5));
    QStringList rows;
    for (const QString &line : QString::fromUtf8(written).split('\n')) {
        const QStringList fields = parser->parseLine(line);
        QCOMPARE(parser->lastProblem(), QString());
        if (!fields.isEmpty())
            rows << fields.join('|');
    }
    // The first word is the first name and the second the last name: "John Doe,Jr Extra" loses its
    // third word, "Cher" fills both, and "Two  Blanks" gets an empty last name from between its
    // blanks. The rows are in text order of the ids, so "9" comes after "42".
    QCOMPARE(rows, QStringList({"Halvik|Nora|10", "Cher|Cher|11", "|Two|12", "Doe,Jr|John|42", "O'Brien|Seán|9"}));
}

void TestD2LIntegrator::rosterFailureWritesNothing_data()
{
    QTest::addColumn<int>("classlistStatus");
    QTest::addColumn<int>("serviceStatus");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("rosterWritten");
    QTest::newRow("class list refused") << 500 << 200
                                        << LMSIntegrator::ErrorMessage_ServerAnswered.arg("500 Internal Server Error")
                                        << false;
    // The class list arrived, so the new roster is kept. Only the remote registrations are
    // missing, and the message says so.
    QTest::newRow("registration service down") << 200 << 503 << D2LIntegrator::ErrorMessage_RegistrationsFailed
                                               << true;
}

void TestD2LIntegrator::rosterFailureWritesNothing()
{
    QFETCH(int, classlistStatus);
    QFETCH(int, serviceStatus);
    QFETCH(QString, message);
    QFETCH(bool, rosterWritten);
    setRosterFixture();
    if (classlistStatus != 200)
        m_d2l->failing.insert("/d2l/api/le/1.0/77/classlist/", {classlistStatus, 1});
    m_d2l->serviceStatus = serviceStatus;
    // Both files hold old content from the start, so that a file left alone can be told from one
    // that was emptied or removed.
    QVERIFY(m_folder->write("Classes/Bio/gradesexport.csv", "old roster\n"));
    QVERIFY(m_folder->write("Classes/Bio/SessionData/RemoteID.csv", "\"#OLD\",\"1\"\n"));
    std::unique_ptr<D2LIntegrator> connector(makeConnector());
    QCOMPARE(connector->downloadCourseRoster(coursePath(), QStringLiteral("77"), true), message);
    QCOMPARE(m_folder->read("Classes/Bio/gradesexport.csv") != QByteArray("old roster\n"), rosterWritten);
    // In both rows the old registrations survive; an unanswered service must not be taken for one
    // that knows no remotes.
    QCOMPARE(m_folder->read("Classes/Bio/SessionData/RemoteID.csv"), QByteArray("\"#OLD\",\"1\"\n"));
}

void TestD2LIntegrator::rosterOnFullDisk()
{
    setRosterFixture();
    QVERIFY(m_folder->write("Classes/Bio/gradesexport.csv", "old roster\n"));
    std::unique_ptr<D2LIntegrator> connector(makeConnector());
    QString result;
    {
        // The limit lasts for this block only. It must be gone before the comparisons below, since
        // the test itself may have to write, for instance its log.
        FileSizeLimit limit(64);
        QVERIFY(limit.active());
        result = connector->downloadCourseRoster(coursePath(), QStringLiteral("77"), true);
    }
    QCOMPARE(result, LMSIntegrator::ErrorMessage_WritingToDisk);
    // The write failed partway, yet the old roster is still whole: new content must not reach the
    // old file before all of it could be written.
    QCOMPARE(m_folder->read("Classes/Bio/gradesexport.csv"), QByteArray("old roster\n"));
    QVERIFY(!QFile::exists(m_folder->filePath("Classes/Bio/SessionData/RemoteID.csv")));
}

void TestD2LIntegrator::rosterAbort()
{
    setRosterFixture();
    std::unique_ptr<D2LIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    // The first request to reach the server sets the flag, so the abort falls in the middle of the
    // class list read and not before or after the run.
    connect(m_server, &FakeLmsServer::requestReceived, connector.get(), [&connector] {
        connector->setAbortRequested(true);
    });
    // An abort is not an error, so the text is empty as after a success. The difference is in the
    // signals: the driver sees no end of the run and stays at Running.
    QCOMPARE(connector->downloadCourseRoster(coursePath(), QStringLiteral("77"), true), QString());
    QCOMPARE(driver.end, SyncRunDriver::End::Running);
    QVERIFY(!QFile::exists(m_folder->filePath("Classes/Bio/gradesexport.csv")));
    QCOMPARE(m_d2l->enrolmentDocuments.size(), 0);
}

// ---- Upload -------------------------------------------------------------------------

void TestD2LIntegrator::uploadRun()
{
    // Session 1 in line, session 2 with fewer points (raised), session 3
    // missing (created, its name holding a quote and "&").
    m_d2l->gradeItems = {gradeItem(501, "Session 1_Total", 10), gradeItem(502, " session 2_total ", 5)};
    // A lower grade value in the LMS is raised.
    m_d2l->gradeValues["501"].insert("S2", 1);
    // Twelve rows with three session columns; the fixture's figures for S2 are 2 in session 1 and
    // 5.5 in session 3, which the last two comparisons use.
    const ScoreTable scores = uploadScores(12, 3);
    std::unique_ptr<D2LIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    QSignalSpy progress(connector.get(), &LMSIntegrator::on_CustomMessage);
    driver.upload(scores, uploadSessions(3), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end, SyncRunDriver::End::Uploaded, SyncRunDriver::kRunTimeoutMs);
    QCOMPARE(driver.calls, 12);

    // Grade values were read for every student that may be sent (not "#S13").
    QCOMPARE(m_server->count("/d2l/api/le/1.0/77/grades/values/S1/"), 1);
    // The read, the read just before the create, and the create.
    QCOMPARE(m_server->count("/d2l/api/le/1.0/77/grades/"), 3);

    const QList<FakeD2L::Write> writes = m_d2l->writes;
    // Guards the two at() calls that follow. The items come first because a grade value is written
    // under the id of its item, and session 3 has none until the create was answered.
    QVERIFY(writes.size() > 2);
    QCOMPARE(writes.at(0).method, QByteArray("PUT"));
    QCOMPARE(writes.at(0).path, QByteArray("/d2l/api/le/1.0/77/grades/502"));
    // The column is worth 20 and the item only 5. The item was found although its name differs in
    // case and has blanks around it.
    QCOMPARE(writes.at(0).json.value("MaxPoints").toDouble(), 20.0);
    QCOMPARE(writes.at(1).method, QByteArray("POST"));
    QCOMPARE(writes.at(1).path, QByteArray("/d2l/api/le/1.0/77/grades/"));
    // Checks the whole body, so any key added to or dropped from a new grade item has to be
    // changed here too. The quote and "&" of the name must come back unchanged from the JSON.
    QCOMPARE(writes.at(1).json,
             QJsonObject({{"MaxPoints", 30}, {"CanExceedMaxPoints", true}, {"IsBonus", false},
                          {"ExcludeFromFinalGradeCalculation", false}, {"GradeSchemeId", QJsonValue()},
                          {"Name", "Quiz & \"C\"_Total"}, {"ShortName", ""}, {"GradeType", "Numeric"},
                          {"CategoryId", 0},
                          {"Description", QJsonObject{{"Content", "tallyvox polling scores"}, {"Type", "text"}}}}));
    for (const FakeD2L::Write &write : writes) {
        QVERIFY(write.validJson);
        QCOMPARE(write.contentType, QByteArray("application/json"));
    }
    QCOMPARE(progress.size(), 3);
    QCOMPARE(progress.at(0).at(1).toString(), QStringLiteral("4 Of 2"));

    // One PUT per positive score of a sendable row, by student then column.
    const QStringList ids{"501", "502", "900"};
    QStringList expected;
    for (int row = 1; row <= 12; ++row) {
        const QStringList cells = scores.value(row);
        if (cells.at(2).startsWith('#'))
            continue;
        // Columns 0 to 3 are last name, first name, student id and remote id, so the three
        // sessions are columns 4 to 6 and c - 4 finds their item: 4 gives 501, 6 gives the newly
        // created 900.
        for (int c = 4; c < 7; ++c) {
            if (cells.at(c).toDouble() > 0)
                expected << ids.at(c - 4) + '/' + cells.at(2) + '=' + QString::number(cells.at(c).toDouble());
        }
    }
    QStringList sent;
    for (const FakeD2L::Write &put : m_d2l->gradeValuePuts()) {
        QCOMPARE(put.method, QByteArray("PUT"));
        QCOMPARE(put.json.value("GradeObjectType").toInt(), 1);
        // "/d2l/api/le/1.0/77/grades/501/values/S1" starts with "/", so part 0 is empty, part 7 is
        // the item "501" and part 9 the student "S1".
        const QList<QByteArray> parts = put.path.split('/');
        sent << QString::fromUtf8(parts.at(7) + '/' + parts.at(9)) + '='
                    + QString::number(put.json.value("PointsNumerator").toDouble());
    }
    // Several are under way at once: the same requests, in any order.
    sent.sort();
    expected.sort();
    QCOMPARE(sent, expected);
    QCOMPARE(m_d2l->gradeValues.value("900").value("S2"), 5.5);
    QCOMPARE(m_d2l->gradeValues.value("501").value("S2"), 2.0);
}

void TestD2LIntegrator::uploadItemNotConfirmed()
{
    // A create reply that names no grade item: its scores cannot be sent, and
    // the run says so instead of ending as a success.
    m_server->route("/d2l/api/le/1.0/77/grades/", [](const FakeLmsServer::Request &request) {
        // The item list is empty on each read, and the create is answered with valid JSON that
        // holds no id. This route replaces the fake's own handling of the path, so no item comes
        // into being.
        return FakeLmsServer::Reply::ok(request.method == "GET" ? "[]" : "{}");
    });
    std::unique_ptr<D2LIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    driver.upload(uploadScores(3, 1), uploadSessions(1), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end, SyncRunDriver::End::Issues, SyncRunDriver::kRunTimeoutMs);
    QCOMPARE(driver.issues.size(), 1);
    QCOMPARE(driver.issues.at(0).value(1), D2LIntegrator::ErrorMessage_ServerError
                                               + D2LIntegrator::ErrorMessage_GradeItemNotConfirmed.arg("Session 1_Total"));
    // The items read again after the create hold none of that name: nothing to name.
    QCOMPARE(m_server->requests("/d2l/api/le/1.0/77/grades/").size(), 4);
    // The item read, three students' values, the read before the create, the create, the read again.
    QCOMPARE(m_server->requests().size(), 7);
    // Neither created nor unconfirmed: the list read after the create does not show the item, so
    // there is none to report by name.
    QCOMPARE(connector->gradeItemsCreated(), QStringList());
    QCOMPARE(connector->gradeItemsUnconfirmed(), QStringList());
}

void TestD2LIntegrator::uploadNumbersInLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("points");
    // Both rows mean 1000.5 of 1000 points. Read in the other row's notation, the "," and "."
    // would change places and give a different number.
    QTest::newRow("English grouping") << "en_US" << "1,000.5" << "1,000.00";
    QTest::newRow("German decimal comma") << "de_DE" << "1.000,5" << "1.000,00";
}

void TestD2LIntegrator::uploadNumbersInLocale()
{
    // Scores and points come in the interface's notation; the LMS gets plain
    // numbers, and an item with as many points as the column is left alone.
    QFETCH(QString, locale);
    QFETCH(QString, score);
    QFETCH(QString, points);
    QLocale::setDefault(QLocale(locale));
    m_d2l->gradeItems = {gradeItem(501, "Quiz_Total", 1000)};
    // Lower than the new score, so the check for a higher grade in the LMS lets the upload pass.
    m_d2l->gradeValues["501"].insert("S1", 999.25);
    const UploadSessionTable sessions{{1, {points, "Quiz", points, points}}};
    const ScoreTable scores{{0, {"Last Name", "First Name", "Student ID", "Remote ID", "1_Total"}},
                            {1, {"Halvik", "Nora", "S1", "R1", score}}};
    std::unique_ptr<D2LIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    driver.upload(scores, sessions, QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end, SyncRunDriver::End::Uploaded, SyncRunDriver::kRunTimeoutMs);
    QCOMPARE(m_d2l->writes.size(), 1);
    QCOMPARE(m_d2l->writes.at(0).path, QByteArray("/d2l/api/le/1.0/77/grades/501/values/S1"));
    // The body is compared as text: a decimal point and no grouping, whatever the locale. As the
    // only write, it also shows that the item with its 1000 points was not touched.
    QCOMPARE(m_d2l->writes.at(0).body, QByteArray("{\"GradeObjectType\":1,\"PointsNumerator\":1000.5}"));
}

void TestD2LIntegrator::uploadChecks_data()
{
    // What stops an upload before anything is written to the LMS.
    QTest::addColumn<QList<QJsonObject>>("items");
    QTest::addColumn<QString>("valueOwner"); // the student with an LMS grade value of 9 in item 2
    QTest::addColumn<QByteArray>("failingPath");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("issues"); // issue text | detail | item | student | score

    // Five fields joined by "|": the text of the error, then four empty ones, because a failed
    // read belongs to no detail, item, student or score.
    const QString failed = D2LIntegrator::ErrorMessage_ServerError
                           + LMSIntegrator::ErrorMessage_ServerAnswered.arg("500 Internal Server Error") + "||||";
    // The item is worth 25 in the LMS and 20 in the upload. Points are raised but not lowered, so
    // this stops the run, and it is the one row with a text in the return value besides the
    // reported issue.
    QTest::newRow("more points in the LMS")
        << QList<QJsonObject>{gradeItem(1, "SESSION 2_TOTAL", 25), gradeItem(2, "Session 1_Total", 10)} << QString()
        << QByteArray() << LMSIntegrator::ErrorUploadScore_ExistAssignment
        << QStringList{LMSIntegrator::ErrorReporting_PointsPossible
                       + "|Possible Points in LMS:25.00, Possible points uploaded: 20.00|Session 2_Total||"};
    // S4 has 9 in the LMS and 3.5 in the upload. The call returns an empty text here; the issue
    // travels by the completed signal alone.
    QTest::newRow("higher grade value, item named in another case")
        << QList<QJsonObject>{gradeItem(2, " session 2_total", 20)} << "S4" << QByteArray() << QString()
        << QStringList{LMSIntegrator::ErrorReporting_ScoreLessThanExistingScore
                       + "|LMS Score: 9|Session 2_Total|S4|Tallyvox score: 3.5"};
    // Of items named as the column apart from case, the older is written and checked.
    QTest::newRow("higher grade value in the older of two items named in other cases")
        << QList<QJsonObject>{gradeItem(7, "SESSION 2_TOTAL", 20), gradeItem(2, "session 2_total", 20)} << "S4"
        << QByteArray() << QString()
        << QStringList{LMSIntegrator::ErrorReporting_ScoreLessThanExistingScore
                       + "|LMS Score: 9|Session 2_Total|S4|Tallyvox score: 3.5"};
    QTest::newRow("grade items cannot be read")
        << QList<QJsonObject>{gradeItem(2, "Session 2_Total", 20)} << QString()
        << QByteArray("/d2l/api/le/1.0/77/grades/") << QString() << QStringList{failed};
    // S1's values were read without trouble before this one. A single failed read is enough to
    // stop, since S2's higher grade could not be checked.
    QTest::newRow("second student's grade values cannot be read")
        << QList<QJsonObject>{gradeItem(2, "Session 2_Total", 20)} << "S2"
        << QByteArray("/d2l/api/le/1.0/77/grades/values/S2/") << QString() << QStringList{failed};
}

void TestD2LIntegrator::uploadChecks()
{
    QFETCH(QList<QJsonObject>, items);
    QFETCH(QString, valueOwner);
    QFETCH(QByteArray, failingPath);
    QFETCH(QString, result);
    QFETCH(QStringList, issues);
    m_d2l->gradeItems = items;
    if (!valueOwner.isEmpty())
        m_d2l->gradeValues["2"].insert(valueOwner, 9);
    if (!failingPath.isEmpty())
        m_d2l->failing.insert(failingPath, {500, 1});
    std::unique_ptr<D2LIntegrator> connector(makeConnector());
    QSignalSpy completed(connector.get(), &LMSIntegrator::on_completedGradesUpload);
    int nextRow = 1;
    QCOMPARE(connector->uploadGrades(uploadScores(5, 2), uploadSessions(2), QStringLiteral("77"), nextRow, 30, false),
             result);
    // The row counter still stands at the first row, so no score was taken up for sending.
    QCOMPARE(nextRow, 1);
    QCOMPARE(completed.size(), 1);
    QStringList got;
    const QList<QStringList> rows = completed.at(0).at(0).value<QList<QStringList>>();
    for (int i = 0; i < rows.size(); ++i) {
        // The first field is a running number from 1; it is checked here and cut off before the
        // rest is compared.
        QCOMPARE(rows.at(i).value(0), QString::number(i + 1));
        got << rows.at(i).mid(1).join('|');
    }
    QCOMPARE(got, issues);
    // Writes are sent from the event loop. Without this pause a write that was wrongly started
    // would not have reached the server when the count is taken.
    QTest::qWait(20);
    QCOMPARE(m_d2l->writes.size(), 0);
}

void TestD2LIntegrator::figureAgainstHeldGradeValue_data()
{
    // A figure that is never sent leaves the grade value as it is: only a
    // sent one that is lower stops the run to ask.
    QTest::addColumn<QString>("figure"); // S1's figure
    QTest::addColumn<double>("held");    // S1's grade value
    QTest::addColumn<bool>("asked");
    QTest::newRow("0.00 against 4") << "0.00" << 4.0 << false;
    // An empty cell is treated like zero: not sent, so the 4 in the LMS stays.
    QTest::newRow("empty against 4") << "" << 4.0 << false;
    QTest::newRow("0.00 against -2") << "0.00" << -2.0 << false;
    QTest::newRow("1.00 against 1.00") << "1.00" << 1.0 << false;
    // Negative figures are sent too. -0.5 is above the -1 in the LMS, so nobody is asked, while
    // the next row lowers a 1 and does stop.
    QTest::newRow("-0.50 against -1.00") << "-0.50" << -1.0 << false;
    QTest::newRow("-0.50 against 1.00") << "-0.50" << 1.0 << true;
}

void TestD2LIntegrator::figureAgainstHeldGradeValue()
{
    QFETCH(QString, figure);
    QFETCH(double, held);
    QFETCH(bool, asked);
    m_d2l->gradeItems = {gradeItem(41, "Session 1_Total", 10)};
    m_d2l->gradeValues["41"].insert("S1", held);
    // S2 goes from 9 to 9.5 in the rows that upload, so there is always something to send even
    // when S1's figure is not.
    m_d2l->gradeValues["41"].insert("S2", 9);
    m_d2l->gradeValues["41"].insert("S3", 7);
    const ScoreTable scores{{0, {"Last Name", "First Name", "Student ID", "Remote ID", "1_Total"}},
                            {1, {"=Halvik, \"N\"", "Nora", "S1", "R1", figure}},
                            {2, {"Lund", "Åsa", "S2", "R2", "9.50"}},
                            // No remote: never sent, so never compared.
                            {3, {"Berg", "Ola", "S3", " ", "0.00"}}};
    std::unique_ptr<D2LIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    driver.upload(scores, uploadSessions(1), QStringLiteral("77"));
    // Waits for any end and not for a certain one, as the expected end depends on the row. A wrong
    // end then fails at once instead of running into the time limit.
    QTRY_VERIFY_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, SyncRunDriver::kRunTimeoutMs);
    if (asked) {
        QCOMPARE(driver.end, SyncRunDriver::End::Issues);
        QCOMPARE(driver.issues.size(), 1);
        QCOMPARE(driver.issues.at(0).mid(1).join('|'), LMSIntegrator::ErrorReporting_ScoreLessThanExistingScore
                                                           + "|LMS Score: 1|Session 1_Total|S1|Tallyvox score: "
                                                           + figure);
        // S2's higher score was held back as well: one issue stops the writing for the whole
        // upload.
        QCOMPARE(m_d2l->gradeValuePuts().size(), 0);
        return;
    }
    QCOMPARE(driver.end, SyncRunDriver::End::Uploaded);
    QCOMPARE(m_d2l->gradeValues.value("41").value("S1"),
             (figure.toDouble() != 0) ? figure.toDouble() : held);
    QCOMPARE(m_d2l->gradeValues.value("41").value("S2"), 9.5);
    QCOMPARE(m_d2l->gradeValues.value("41").value("S3"), 7.0);
    QCOMPARE(m_d2l->gradeValuePuts().size(), (figure.toDouble() != 0) ? 2 : 1);
}

void TestD2LIntegrator::decomposedAndComposedTwinsAreOneColumn_data()
{
    // The older grade item is written and checked.
    addDecomposedTwinRows([](qint64 id, const QString &name) { return gradeItem(int(id), name, 10); });
}

void TestD2LIntegrator::decomposedAndComposedTwinsAreOneColumn()
{
    QFETCH(QString, session);
    QFETCH(QList<QJsonObject>, columns);
    QFETCH(qint64, heldIn);
    QFETCH(qint64, writtenTo);
    m_d2l->gradeItems = columns;
    // Only one of the two twins holds S1's 9.5, against a score of 3.5 in the upload. If that is
    // the item chosen for writing, the run has to stop; if it is the other, the scores go through.
    m_d2l->gradeValues[QString::number(heldIn)].insert("S1", 9.5);
    const ScoreTable scores{{0, {"Last Name", "First Name", "Student ID", "Remote ID", "1_Total"}},
                            {1, {"=Halvik, \"N\"", "Nora", "S1", "R1", "3.50"}},
                            {2, {"Lund", "\u00c5sa", "S2", "R2", "9.50"}}};
    UploadSessionTable sessions;
    // The 10.00 points equal the 10 of both grade items, so no change of an item's points appears
    // among the writes.
    sessions.insert(1, {QStringLiteral("10.00"), session, QStringLiteral("6.00"), QStringLiteral("4.00")});
    std::unique_ptr<D2LIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    driver.upload(scores, sessions, QStringLiteral("77"));
    QTRY_VERIFY_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, SyncRunDriver::kRunTimeoutMs);
    QStringList written;
    for (const FakeD2L::Write &write : m_d2l->writes)
        written << QString::fromUtf8(write.method + ' ' + write.path + ' ' + write.body);
    // Never a third item of that name.
    QCOMPARE(m_d2l->gradeItems.size(), 2);
    // A writtenTo of 0 marks the rows in which the run must stop and ask, with nothing written.
    if (writtenTo == 0) {
        QVERIFY2(driver.end == SyncRunDriver::End::Issues, qPrintable(written.join(", ")));
        QCOMPARE(driver.issues.size(), 1);
        QCOMPARE(driver.issues.at(0).value(1), LMSIntegrator::ErrorReporting_ScoreLessThanExistingScore);
        QCOMPARE(driver.issues.at(0).value(2), QStringLiteral("LMS Score: 9.5"));
        QCOMPARE(driver.issues.at(0).value(4), QStringLiteral("S1"));
        QCOMPARE(written, QStringList());
        return;
    }
    QVERIFY2(driver.end == SyncRunDriver::End::Uploaded, qPrintable(written.join(", ")));
    const QString item = QString::number(writtenTo);
    // S1's 3.5 and S2's 9.5 both go to the same item. The second twin gets neither.
    QCOMPARE(m_d2l->gradeValuePuts().size(), 2);
    QCOMPARE(m_d2l->gradeValues.value(item).value("S1"), 3.5);
    QCOMPARE(m_d2l->gradeValues.value(item).value("S2"), 9.5);
}

void TestD2LIntegrator::uploadNothingToSend()
{
    std::unique_ptr<D2LIntegrator> connector(makeConnector());
    QSignalSpy noScores(connector.get(), &LMSIntegrator::on_noScoresToUpload);
    // Each row has one reason for not being sent: "#" before the last name, "#" before the id
    // behind a blank, a remote id of blanks, a figure that is no number, and zero in two
    // spellings.
    const ScoreTable scores{{0, {"Last Name", "First Name", "Student ID", "Remote ID", "1_Total"}},
                            {1, {"#Halvik", "Nora", "S1", "R1", "5"}},
                            {2, {"Lund", "Åsa", " #S2", "R2", "5"}},
                            {3, {"Berg", "Ola", "S3", " ", "5"}},
                            {4, {"Cher", "", "S4", "R4", "abc"}},
                            {5, {"Zed", "Zoe", "S5", "R5", "0.00"}},
                            // A figure a hair below zero, shown rounded: zero.
                            {6, {"Aho", "Ana", "S6", "R6", "-0.00"}}};
    int nextRow = 1;
    QCOMPARE(connector->uploadGrades(scores, uploadSessions(1), QStringLiteral("77"), nextRow, 30, false), QString());
    QCOMPARE(noScores.size(), 1);
    // Not even the grade items are read: the connector finds out from the table alone that there
    // is nothing to send, before the first request.
    QCOMPARE(m_server->requests().size(), 0);
}

void TestD2LIntegrator::uploadStopsAtFailedWrite()
{
    m_d2l->gradeItems = {gradeItem(1, "Session 1_Total", 10), gradeItem(2, "Session 2_Total", 20)};
    // S3's second score is refused. The first one, earlier in the order of sending, has arrived
    // and stays in the LMS, as the last comparison shows; a stopped run takes nothing back.
    m_d2l->failing.insert("/d2l/api/le/1.0/77/grades/2/values/S3", {404, 1});
    std::unique_ptr<D2LIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    driver.upload(uploadScores(6, 2), uploadSessions(2), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end, SyncRunDriver::End::Error, SyncRunDriver::kRunTimeoutMs);
    QVERIFY2(driver.errorText.startsWith("server replied"), qPrintable(driver.errorText));
    // Those under way when the refusal came were answered; nothing was sent after it.
    const int atError = m_server->requests().size();
    QTest::qWait(50);
    QCOMPARE(m_server->requests().size(), atError);
    // A complete run over the same scores makes 11 PUTs, as in clockSkewCorrectedFromServer, so
    // fewer than that means the rest was held back.
    QVERIFY(m_d2l->gradeValuePuts().size() < 11);
    QVERIFY(!m_d2l->gradeValues.value("2").contains("S3"));
    QCOMPARE(m_d2l->gradeValues.value("1").value("S3"), 3.0);
}

void TestD2LIntegrator::unreadableReadWritesNothing_data()
{
    // A read that answers 200 with something else than the JSON it asks for.
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("grade values") << QByteArray("/d2l/api/le/1.0/77/grades/values/S4/");
    QTest::newRow("grade item list") << QByteArray("/d2l/api/le/1.0/77/grades/");
    // Valid JSON this time, but without the paging part. It must count as unreadable and not as a
    // student without grades, or S2's values would be taken for checked.
    QTest::newRow("grade values, an object without paging") << QByteArray("/d2l/api/le/1.0/77/grades/values/S2/");
}

void TestD2LIntegrator::unreadableReadWritesNothing()
{
    QFETCH(QByteArray, path);
    // The LMS holds 9 for S4 where the upload has 3.5: the check that keeps
    // the higher grade must not be skipped, and no duplicate item made.
    m_d2l->gradeItems = {gradeItem(2, "Session 2_Total", 20)};
    m_d2l->gradeValues["2"].insert("S4", 9);
    const QByteArray body = QTest::currentDataTag() == QByteArray("grade values, an object without paging")
                                ? QByteArray("{\"Objects\":[]}")
                                : QByteArray("<html><body>Maintenance</body></html>");
    m_server->route(path, [this, body, path](const FakeLmsServer::Request &request) {
        // The item list and the create share one path, so a create must not be answered with the
        // text meant for the read.
        if (request.method != "GET")
            return FakeLmsServer::Reply::withStatus(500);
        return FakeLmsServer::Reply::ok(body);
    });
    std::unique_ptr<D2LIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    driver.upload(uploadScores(5, 2), uploadSessions(2), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end, SyncRunDriver::End::Issues, SyncRunDriver::kRunTimeoutMs);
    QCOMPARE(driver.issues.size(), 1);
    // The same message for every row: the status 200 does not help, as the content decides whether
    // a read succeeded.
    QCOMPARE(driver.issues.at(0).value(1),
             D2LIntegrator::ErrorMessage_ServerError + LMSIntegrator::ErrorMessage_UnreadableReply);
    QTest::qWait(20);
    QCOMPARE(m_d2l->writes.size(), 0);
    QCOMPARE(m_d2l->gradeValues.value("2").value("S4"), 9.0);
    QCOMPARE(m_d2l->gradeItems.size(), 1);
}

void TestD2LIntegrator::courseListUnreadable()
{
    // What a session that has run out may give: a login page with status 200. It has to be
    // reported as an error and not shown as an empty course list.
    m_server->setReply("/d2l/api/lp/1.0/enrollments/myenrollments/", FakeLmsServer::Reply::ok("<html>login</html>"));
    std::unique_ptr<D2LIntegrator> connector(makeConnector());
    QVERIFY(connector->downloadCourseList().isEmpty());
    QCOMPARE(connector->lastErrorMessage(), LMSIntegrator::ErrorMessage_UnreadableReply);
}

void TestD2LIntegrator::clockSkewCorrectedFromServer()
{
    // The LMS's clock is an hour ahead: it refuses the first signature with
    // its own time, and every request after is signed with that clock.
    m_d2l->clockOffset = 3600;
    m_d2l->gradeItems = {gradeItem(1, "Session 1_Total", 10), gradeItem(2, "Session 2_Total", 20)};
    const ScoreTable scores = uploadScores(6, 2);
    std::unique_ptr<D2LIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    driver.upload(scores, uploadSessions(2), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end, SyncRunDriver::End::Uploaded, SyncRunDriver::kRunTimeoutMs);
    // One refusal for the whole upload: the difference between the clocks is kept and used for the
    // later requests. A connector that forgot it would be refused again and again.
    QCOMPARE(m_d2l->timestampRefusals, 1);
    QCOMPARE(m_d2l->gradeValues.value("2").value("S4"), 3.5);
    // All 11 scores arrive once each. The refused request was the first one, a read, so repeating
    // it doubles no write.
    QCOMPARE(m_d2l->gradeValuePuts().size(), 11);
}

// Supplies main and the application object whose event loop the sockets and timers need. As the
// test class is declared in this source file, its moc output must be included here too, or the
// code behind Q_OBJECT would be missing at link time.
QTEST_MAIN(TestD2LIntegrator)
#include "tst_d2lintegrator.moc"
