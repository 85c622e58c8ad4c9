/*
 * Drives the update window and the two failure dialogs as a user would and checks what they show
 * and set in motion. Most tests hand the update server's XML straight to setReadyForInfo(); two
 * let a StateUpdater in a running state machine fetch it from a local server. From there a click
 * on the update button leads to the download manager, which stores the package, and on to the
 * installer, which starts the new version. Subclasses replace the blocking questions and message
 * boxes, so no test waits for a person. All tests share one set of variables and the default
 * locale, so a test sets the free space its offer depends on before that offer reaches the window.
 */
#include "foundation/tallyvoxvariables.h"
#include "support/desktopfont.h"
#include "support/installedcatalogue.h"
#include "support/localhttpserver.h"
#include "support/picturelocale.h"
#include "support/trustedtestcertificates.h"
#include "support/tempworkingfolder.h"
#include "support/textfit.h"
#include "update/stateupdater.h"
#include "update/updatedownloadmanager.h"
#include "update/updatefailcritical.h"
#include "update/updatefailwarning.h"
#include "update/updatergui.h"
#include "update/updaterlinux.h"
#include "updatefixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStateMachine>
#include <QTableWidget>
#include <QTextEdit>
#include <QtTest>

#include <limits>

using namespace updatefixture;

namespace {

// Records its message boxes instead of showing them.
class QuietUpdaterGUI : public UpdaterGUI
{
public:
    using UpdaterGUI::UpdaterGUI;
    // One entry per message box, in the order they came, as "title|text". Tests compare the whole
    // string, so an empty list means that nothing was reported.
    QStringList shown;

protected:
    // Takes the place of a modal box, which would run its own event loop and hold the test until
    // somebody closed it. The icon is dropped, so no test can tell a warning from an error by it.
    void inform(QMessageBox::Icon, const QString &title, const QString &text) override
    {
        shown << title + QLatin1Char('|') + text;
    }
};

// Answers the question that follows a failed installation with giving up, whatever the argument,
// so a failure ends the run instead of opening a dialog. The tests then see it as a missing
// result.
class GivingUpUpdater : public UpdaterLinux
{
public:
    using UpdaterLinux::UpdaterLinux;

protected:
    FailureChoice askAfterFailure(bool) override { return FailureChoice::GiveUp; }
};

// Builds the server's answer for one available version. The same figure serves as unpacked size
// and as package size, so 950 announces 950 kB for each. The URL goes into the XML unescaped: one
// with & or < in it would make the answer unreadable.
QByteArray offer(const QString &url, int sizeKb = 950)
{
    return "<build><version>1.0.4</version><date>2018-10-08</date>"
           "<mergedHistory><description><framework>Tallyvox</framework><version>1.0.4</version>"
           "<date>2018-10-08</date><preamble>Faster.</preamble></description></mergedHistory>"
           "<update><url available='1' os='mac' sizekB='"
           + QByteArray::number(sizeKb) + "' packageSizekB='" + QByteArray::number(sizeKb) + "'>" + url.toUtf8()
           + "</url></update></build>";
}

// Takes the sizes as text, so that a test can announce what an int can't hold, a negative number,
// or nothing at all. This answer has no mergedHistory part, and the window is expected to accept
// it without one.
QByteArray offerWithSizes(const QByteArray &sizeKb, const QByteArray &packageSizeKb)
{
    return "<build><version>1.0.4</version><date>2018-10-08</date><update><url available='1' os='mac' sizekB='"
           + sizeKb + "' packageSizekB='" + packageSizeKb + "'>https://127.0.0.1:1/p/tallyvox-1.0.4.tar.gz</url>"
           "</update></build>";
}

// Finds a widget by its object name and type, at any depth. The result is null if either differs,
// so renaming a widget in the window, or changing its class, means changing the names and types
// used here too.
template <typename T> T *child(QWidget &window, const char *name)
{
    return window.findChild<T *>(QLatin1String(name));
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, with init() before and
// cleanup() after each one, and for a slot with data rows around each row.
class TestUpdaterGUI : public QObject
{
    Q_OBJECT
private slots:
    // The English interface's number forms unless a test says otherwise.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Undoes the Portuguese locale some tests set in mid-course. Qt Test also calls this after a
    // failed or skipped test, so the setting can't leak into the next one.
    void cleanup() { QLocale::setDefault(QLocale::system()); }
    void offerFillsTheWindow();
    // A slot whose name ends in _data isn't a test: Qt Test calls it to fill the table for the
    // slot named without the ending, which then runs once per row.
    void diskSpace_data();
    void diskSpace();
    void unreadableAnswerGivesUp();
    void sizesNoPackageCanHaveAreDamagedInformation_data();
    void sizesNoPackageCanHaveAreDamagedInformation();
    void refusedCertificateIsSaidNotANetworkError_data();
    void refusedCertificateIsSaidNotANetworkError();
    void upToDateLook();
    void progress_data();
    void progress();
    void detailsToggle();
    void updateFromTheWindowInstalls();
    void checkDownloadAndInstallOverTls();
    void failedDownloadIsShown();
    void failedDownloadClearsTheProgress();
    void sizeColumnShowsItsText();
    void everyTextIsWhole_data();
    void everyTextIsWhole();
    void escapeCancelsButNotWhileInstalling();
    void failureDialogs();
    void pictures();

private:
    // Lives as long as the test object and isn't reset between tests, so freeDiskSpaceKB keeps
    // what the last test wrote. A new test that offers a package has to set it first.
    TallyvoxVariables variables;
};

void TestUpdaterGUI::offerFillsTheWindow()
{
    variables.freeDiskSpaceKB = 1000000;
    // Installer, download manager, window: each takes pointers to those before it. As locals they
    // are destroyed in reverse, so the window goes first and never outlives what it points to.
    GivingUpUpdater installer(nullptr, &variables);
    UpdateDownloadManager downloads(&installer, &variables);
    QuietUpdaterGUI window(&installer, &downloads, &variables);
    window.setReadyForInfo(offer(QStringLiteral("http://127.0.0.1:1/p/tallyvox-1.0.4.tar.gz")));
    QVERIFY(window.shown.isEmpty());
    QCOMPARE(child<QLabel>(window, "title")->text(),
             QStringLiteral("A new version of %1 is available. \nWould you like to download it now?").arg(variables.appTitle));
    QVERIFY(child<QPushButton>(window, "updateButton")->isEnabled());
    QCOMPARE(child<QTableWidget>(window, "tableVersion")->item(0, 0)->text(),
             QStringLiteral("%1 v1.0.4").arg(variables.appTitle));
    // 950 kB shown in MB of 1000 kB, with two decimals: 950 / 1000 = 0.95.
    QCOMPARE(child<QTableWidget>(window, "tableVersion")->item(0, 2)->text(), QStringLiteral("0.95 MB"));
    // The date 2018-10-08 in the short form of the US locale that init() sets, month first. Under
    // another locale the same offer reads differently, as pictures() shows.
    QVERIFY(child<QTextEdit>(window, "rssText")->toPlainText().contains(QStringLiteral("Released on 10/8/18")));
    // Taking the offer also prepares the later steps: the installer gets the last part of the
    // URL's path as package name, the download manager the whole URL. Nothing is fetched yet, so
    // the address needs no server behind it.
    QCOMPARE(installer.getPackageName(), QStringLiteral("tallyvox-1.0.4.tar.gz"));
    QCOMPARE(downloads.target(), QStringLiteral("http://127.0.0.1:1/p/tallyvox-1.0.4.tar.gz"));
}

void TestUpdaterGUI::diskSpace_data()
{
    QTest::addColumn<quint64>("freeKb"); // measured at the program's start
    QTest::addColumn<quint64>("nowKb"); // measured as the window opens; 0: unknown
    QTest::addColumn<bool>("enabled");
    // The offer announces 950 kB packed and 950 kB unpacked, together 1900; 1995 is that sum plus
    // 5 percent. This row and the next pin the limit to the kB: 1995 is enough, 1994 is not.
    QTest::newRow("just enough") << quint64(1995) << quint64(0) << true;
    QTest::newRow("one short") << quint64(1994) << quint64(0) << false;
    // A figure measured as the window opens outranks the one from the start, in both directions:
    // 10 kB then and 1995 now is enough, 1000000 then and 1994 now is not. With 0 the figure from
    // the start decides, as in the first two rows.
    QTest::newRow("space freed since the start") << quint64(10) << quint64(1995) << true;
    QTest::newRow("space taken since the start") << quint64(1000000) << quint64(1994) << false;
}

void TestUpdaterGUI::diskSpace()
{
    QFETCH(quint64, freeKb);
    QFETCH(quint64, nowKb);
    QFETCH(bool, enabled);
    variables.freeDiskSpaceKB = freeKb;
    QuietUpdaterGUI window(nullptr, nullptr, &variables);
    // Has to be set before setReadyForInfo(), which does the comparison. The lambda returns the
    // row's figure, so the result doesn't depend on the disk of the machine running the test.
    window.setFreeSpaceProbe([nowKb] { return nowKb; });
    window.setReadyForInfo(offer(QStringLiteral("http://127.0.0.1:1/p/t.tar.gz")));
    QCOMPARE(child<QPushButton>(window, "updateButton")->isEnabled(), enabled);
    // Too little room is also said, in exactly one message box, and not just shown by a disabled
    // button.
    QCOMPARE(window.shown.size(), enabled ? 0 : 1);
}

void TestUpdaterGUI::refusedCertificateIsSaidNotANetworkError_data()
{
    // The rows come from the shared fixture and have to supply the columns "certificate" and
    // "scheme", which the test fetches by these names.
    addRefusedServerRows();
}

// The update server's refused identity, and why, instead of a failure to
// contact it that a retry might mend.
void TestUpdaterGUI::refusedCertificateIsSaidNotANetworkError()
{
    QFETCH(QString, certificate);
    QFETCH(QString, scheme);
    if (!trustedTestCertificates())
        QSKIP("openssl is missing");
    LocalHttpServer http;
    QVERIFY(serveTestCertificate(http, certificate));
    // A perfectly good offer waits at the address the check asks for. If the window reports an
    // error all the same, it comes from refusing the server and not from a missing or unreadable
    // answer.
    http.setReply("/tv7files/tallyvox/QA/tallyvox-base-utility-latest-firmware-version.xml", 200,
                  offer(QStringLiteral("https://127.0.0.1:1/p/t.tar.gz")));
    QuietUpdaterGUI window(nullptr, nullptr, &variables);
    // Giving up triggers the same action as the user's cancelling, so the spy counts it. It is
    // connected before the machine starts, as a spy misses whatever was emitted earlier.
    QSignalSpy cancel(window.getAction(UpdaterGUI::CancelUpdateAction), &QAction::triggered);
    QStateMachine machine;
    // The machine is the state's parent and deletes it. The machine is declared after the window,
    // so it is destroyed before it, and the state never holds a pointer to a window that is gone.
    auto *state = new StateUpdater(&window, &variables, &machine);
    // Replaces the address up to and including /tv7files; the state adds the rest of the path, as
    // the reply set above shows. The scheme comes from the row, so a plain http address can be
    // tried as well.
    state->setServerBase(QStringLiteral("%1://127.0.0.1:%2/tv7files").arg(scheme).arg(http.port()));
    machine.setInitialState(state);
    machine.start();
    // start() only queues the machine's start: the state is entered, and the connection tried,
    // once the event loop runs, which this waiting comparison sees to.
    QTRY_COMPARE(window.shown.size(), 1);
    const QString shown = window.shown.first();
    // An address that is not HTTPS is refused before any certificate is seen.
    const QString refused = scheme == QLatin1String("http")
                                ? QStringLiteral("Software update error|The update server's address was refused (it "
                                                 "does not start with https://), so nothing was downloaded from it.")
                                : QStringLiteral("Software update error|The update server's certificate was refused (");
    QVERIFY2(shown.startsWith(refused), qPrintable(shown));
    // Empty brackets would mean that the refusal was noticed but its reason got lost on the way to
    // the message.
    QVERIFY2(!shown.contains(QStringLiteral("certificate was refused ()")), qPrintable(shown));
    if (scheme == QLatin1String("http"))
        QVERIFY2(!shown.contains(QStringLiteral("certificate")), qPrintable(shown));
    QVERIFY(shown.endsWith(QStringLiteral("\n\nUpdate canceled.")));
    QCOMPARE(cancel.size(), 1);
    // The connection has to end before any request is sent: not even the path of the check reaches
    // a server that was refused.
    QCOMPARE(http.requests().size(), 0);
}

void TestUpdaterGUI::unreadableAnswerGivesUp()
{
    QuietUpdaterGUI window(nullptr, nullptr, &variables);
    QSignalSpy cancel(window.getAction(UpdaterGUI::CancelUpdateAction), &QAction::triggered);
    // An empty answer holds no XML at all. The window treats it as a failed contact, says so once
    // and cancels the update.
    window.setReadyForInfo(QByteArray());
    QCOMPARE(window.shown, QStringList{QStringLiteral("Software update error|An error occurred when trying to "
                                                      "contact the update server.\n\nUpdate canceled.")});
    QCOMPARE(cancel.size(), 1);
}

void TestUpdaterGUI::sizesNoPackageCanHaveAreDamagedInformation_data()
{
    QTest::addColumn<QByteArray>("sizeKb"); // unpacked
    QTest::addColumn<QByteArray>("packageSizeKb");
    QTest::addColumn<bool>("offered");
    // This row and the next pin the limit for the package to the kB: 268436 is still offered,
    // 268437 is refused.
    QTest::newRow("largest package") << QByteArray("950") << QByteArray("268436") << true;
    QTest::newRow("one kB more") << QByteArray("950") << QByteArray("268437") << false;
    // 2^54 times 1024 is 2^64, which wraps to 0 in 64 bits. A size turned into bytes before it is
    // checked could so pass for a tiny one, so the check has to come first.
    QTest::newRow("2^54 kB package") << QByteArray("950") << QByteArray("18014398509481984") << false;
    QTest::newRow("negative package") << QByteArray("950") << QByteArray("-1") << false;
    // 2147483 kB of 1000 bytes are 2147483000 bytes, just under the largest 32-bit signed number,
    // 2147483647; one kB more would be above it.
    QTest::newRow("largest unpacked size") << QByteArray("2147483") << QByteArray("950") << true;
    QTest::newRow("2^54 kB unpacked") << QByteArray("18014398509481984") << QByteArray("950") << false;
    QTest::newRow("negative unpacked") << QByteArray("-950") << QByteArray("950") << false;
    // No figure is no damage: the download says it has no size.
    QTest::newRow("no package size") << QByteArray("950") << QByteArray("") << true;
}

void TestUpdaterGUI::sizesNoPackageCanHaveAreDamagedInformation()
{
    QFETCH(QByteArray, sizeKb);
    QFETCH(QByteArray, packageSizeKb);
    QFETCH(bool, offered);
    // Far more room than any accepted size needs, so a lack of disk space can't be what disables
    // the button. Each test row is then decided by the size check.
    variables.freeDiskSpaceKB = std::numeric_limits<quint64>::max() / 2;
    GivingUpUpdater installer(nullptr, &variables);
    UpdateDownloadManager downloads(&installer, &variables);
    QuietUpdaterGUI window(&installer, &downloads, &variables);
    QSignalSpy cancel(window.getAction(UpdaterGUI::CancelUpdateAction), &QAction::triggered);
    window.setReadyForInfo(offerWithSizes(sizeKb, packageSizeKb));
    QCOMPARE(child<QPushButton>(window, "updateButton")->isEnabled(), offered);
    if (offered) {
        QCOMPARE(window.shown, QStringList());
        QCOMPARE(installer.getPackageName(), QStringLiteral("tallyvox-1.0.4.tar.gz"));
        return;
    }
    QCOMPARE(window.shown, QStringList{QStringLiteral("Software update error|The update information is damaged: it "
                                                      "announces a size no update package can have.\n\nUpdate "
                                                      "canceled.")});
    QCOMPARE(cancel.size(), 1);
    // Refused information must leave no trace in the other two objects: with a name or an address
    // already set, a later step could still act on the refused offer.
    QVERIFY(installer.getPackageName().isEmpty());
    QVERIFY(downloads.target().isEmpty());
}

void TestUpdaterGUI::upToDateLook()
{
    QuietUpdaterGUI window(nullptr, nullptr, &variables);
    window.setReadyForInfo("<build><noUpdate/></build>");
    QCOMPARE(child<QLabel>(window, "title")->text(),
             QStringLiteral("Your %1 software is up to date.").arg(variables.appName));
    QCOMPARE(child<QPushButton>(window, "cancelButton")->text(), QStringLiteral("Close"));
    // Asks for isHidden() because the window itself is never shown here: isVisible() would be
    // false for each child, hidden on purpose or not.
    QVERIFY(child<QPushButton>(window, "updateButton")->isHidden());
}

void TestUpdaterGUI::progress_data()
{
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("portuguese");
    // 1500000 of 20340000 bytes is 7.37 percent, cut to 7. The label counts in MB of a million
    // bytes with one decimal, so 20.34 becomes 20.3.
    QTest::newRow("under way") << qint64(1500000) << qint64(20340000) << 7 << "[1.5 MB/ 20.3 MB]" << false;
    // A total of -1 is how Qt's network replies report an unknown size. No percentage can be
    // worked out from it, so both figures turn into dashes, although the bytes received are known.
    QTest::newRow("unknown total") << qint64(1500000) << qint64(-1) << 0 << "[-- MB / -- MB]" << false;
    QTest::newRow("Portuguese figures") << qint64(1500000) << qint64(20340000) << 7 << "[1,5 MB/ 20,3 MB]" << true;
}

void TestUpdaterGUI::progress()
{
    QFETCH(qint64, received);
    QFETCH(qint64, total);
    QFETCH(int, value);
    QFETCH(QString, label);
    QFETCH(bool, portuguese);
    if (portuguese)
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QuietUpdaterGUI window(nullptr, nullptr, &variables);
    // A child counts as visible only if its window is shown too, so without this the check of the
    // progress bar below would fail whatever updateProgressBar() does.
    window.show();
    window.updateProgressBar(received, total);
    QVERIFY(child<QProgressBar>(window, "progressBar")->isVisible());
    // A QProgressBar that was reset reports one less than its minimum, here -1. qMax() maps that
    // to 0, so a bar reset and a bar at zero both pass as "no progress".
    QCOMPARE(qMax(0, child<QProgressBar>(window, "progressBar")->value()), value);
    QCOMPARE(child<QLabel>(window, "progressBarLabel")->text(), label);
}

void TestUpdaterGUI::detailsToggle()
{
    QuietUpdaterGUI window(nullptr, nullptr, &variables);
    window.show();
    // One call toggles, so the details start out closed: the first call opens them, the second
    // closes them again, and the button's text names what the next click would do.
    window.showHideDetails();
    QVERIFY(child<QTableWidget>(window, "tableVersion")->isVisible());
    QCOMPARE(child<QPushButton>(window, "details")->text(), QStringLiteral("Hide Details"));
    window.showHideDetails();
    QVERIFY(!child<QTableWidget>(window, "tableVersion")->isVisible());
    QVERIFY(!child<QCheckBox>(window, "archive")->isVisible());
    QCOMPARE(child<QPushButton>(window, "details")->text(), QStringLiteral("Show Details"));
}

void TestUpdaterGUI::updateFromTheWindowInstalls()
{
    TempWorkingFolder folder;
    QVERIFY(writeProgram(folder.path(), "1.0.3"));
    QTemporaryDir staging;
    QVERIFY(buildPackage(staging.filePath(QStringLiteral("p.tar.gz")), "1.0.4"));
    const QByteArray package = readFile(staging.filePath(QStringLiteral("p.tar.gz")));
    LocalHttpServer http;
    QVERIFY(serveTrustedTls(http));
    http.setReply("/p/tallyvox-1.0.4.tar.gz", 200, package);

    variables.freeDiskSpaceKB = 1000000;
    GivingUpUpdater installer(nullptr, &variables);
    UpdateDownloadManager downloads(&installer, &variables);
    QuietUpdaterGUI window(&installer, &downloads, &variables);
    // The announced size is in whole kB, so the byte count is rounded up: 12001 bytes give (12001
    // + 999) / 1000 = 13. Rounding down would announce less than the package holds.
    window.setReadyForInfo(offer(http.baseUrl() + QStringLiteral("/p/tallyvox-1.0.4.tar.gz"), int((package.size() + 999) / 1000)));
    child<QCheckBox>(window, "archive")->setChecked(false);
    // Connected before the click, so the signal can't be missed however quickly the local server
    // answers.
    QSignalSpy stored(&downloads, &UpdateDownloadManager::packageStored);
    QTest::mouseClick(child<QPushButton>(window, "updateButton"), Qt::LeftButton);
    QCOMPARE(child<QPushButton>(window, "updateButton")->text(), QStringLiteral("Downloading ..."));
    QTRY_COMPARE(stored.size(), 1);
    QCOMPARE(child<QPushButton>(window, "updateButton")->text(), QStringLiteral("Installing ..."));
    // Cancelling ends with the download: once the package is being installed, the button is
    // disabled, just as Escape is ignored in escapeCancelsButNotWhileInstalling().
    QVERIFY(!child<QPushButton>(window, "cancelButton")->isEnabled());
    QTRY_COMPARE(folder.read(QStringLiteral("started-1.0.4")), QByteArray("1.0.4\n"));
    // Without the archive, the old version goes at post-installation.
    installer.postInstallation();
    // entryList() is empty for a missing folder as well, so this holds whether the archive folder
    // was emptied or removed; what counts is that no old version is left in it.
    QCOMPARE(QDir(folder.filePath(QStringLiteral("Archive"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

void TestUpdaterGUI::checkDownloadAndInstallOverTls()
{
    TempWorkingFolder folder;
    QVERIFY(writeProgram(folder.path(), "1.0.3"));
    QTemporaryDir staging;
    QVERIFY(buildPackage(staging.filePath(QStringLiteral("p.tar.gz")), "1.0.4"));
    const QByteArray package = readFile(staging.filePath(QStringLiteral("p.tar.gz")));
    LocalHttpServer http;
    QVERIFY(serveTrustedTls(http));
    // The real server's paths, only the host is the local one.
    http.setReply("/tv7files/tallyvox/QA/tallyvox-base-utility-latest-firmware-version.xml", 200,
                  offer(http.baseUrl() + QStringLiteral("/p/tallyvox-1.0.4.tar.gz"), int((package.size() + 999) / 1000)));
    http.setReply("/p/tallyvox-1.0.4.tar.gz", 200, package);

    variables.freeDiskSpaceKB = 1000000;
    GivingUpUpdater installer(nullptr, &variables);
    UpdateDownloadManager downloads(&installer, &variables);
    QuietUpdaterGUI window(&installer, &downloads, &variables);
    QStateMachine machine;
    auto *state = new StateUpdater(&window, &variables, &machine);
    // The base is the local server plus /tv7files, and the state completes it to the path answered
    // above. If the two paths drift apart, the offer never arrives and the wait for the button
    // fails.
    state->setServerBase(http.baseUrl() + QStringLiteral("/tv7files"));
    machine.setInitialState(state);
    machine.start();
    // The offer comes over the network while the event loop runs, so the button is polled until it
    // is enabled. Clicking right after start() would come before there is anything to download.
    QTRY_VERIFY(child<QPushButton>(window, "updateButton")->isEnabled());
    QSignalSpy stored(&downloads, &UpdateDownloadManager::packageStored);
    QTest::mouseClick(child<QPushButton>(window, "updateButton"), Qt::LeftButton);
    QTRY_COMPARE(stored.size(), 1);
    QTRY_COMPARE(folder.read(QStringLiteral("started-1.0.4")), QByteArray("1.0.4\n"));
    // Runs what now lies in the working folder: the marker file shows that the new version was
    // started, this that it is also the one left installed.
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.4"));
    QVERIFY(window.shown.isEmpty());
}

void TestUpdaterGUI::failedDownloadIsShown()
{
    TempWorkingFolder folder;
    LocalHttpServer http;
    QVERIFY(serveTrustedTls(http));
    http.setReply("/p/t.tar.gz", 404, "missing");
    variables.freeDiskSpaceKB = 1000000;
    GivingUpUpdater installer(nullptr, &variables);
    UpdateDownloadManager downloads(&installer, &variables);
    QuietUpdaterGUI window(&installer, &downloads, &variables);
    window.setReadyForInfo(offer(http.baseUrl() + QStringLiteral("/p/t.tar.gz")));
    QTest::mouseClick(child<QPushButton>(window, "updateButton"), Qt::LeftButton);
    QTRY_COMPARE(window.shown.size(), 1);
    QVERIFY(window.shown.at(0).startsWith(QStringLiteral("Software update error|")));
    QVERIFY(window.shown.at(0).contains(QStringLiteral("404")));
    // After a failure the window is back in its offering look, with button and text as before the
    // click, so the user can try again without a new check.
    QVERIFY(child<QPushButton>(window, "updateButton")->isEnabled());
    QCOMPARE(child<QPushButton>(window, "updateButton")->text(), QStringLiteral("Update"));
    // The error page's bytes are no progress of the package.
    QCOMPARE(child<QProgressBar>(window, "progressBar")->value(), 0);
    // The error page is 7 bytes long. Counted as progress they would show as 0.0 MB received,
    // which is what this looks for.
    QVERIFY(!child<QLabel>(window, "progressBarLabel")->text().contains(QStringLiteral("0.0")));
}

void TestUpdaterGUI::failedDownloadClearsTheProgress()
{
    QuietUpdaterGUI window(nullptr, nullptr, &variables);
    window.show();
    window.setReadyForDownload();
    window.updateProgressBar(1500000, 3000000);
    // 1500000 of 3000000 bytes is 50 percent. Checked first, so that the 0 further down proves a
    // reset and not a bar that never moved.
    QCOMPARE(child<QProgressBar>(window, "progressBar")->value(), 50);
    window.downloadFailed(QStringLiteral("The update package arrived incomplete."));
    QVERIFY(!child<QProgressBar>(window, "progressBar")->isVisible());
    QCOMPARE(child<QProgressBar>(window, "progressBar")->value(), 0);
    QCOMPARE(child<QLabel>(window, "progressBarLabel")->text(), QStringLiteral("[-- MB / -- MB]"));
}

void TestUpdaterGUI::sizeColumnShowsItsText()
{
    variables.freeDiskSpaceKB = 1000000;
    QuietUpdaterGUI window(nullptr, nullptr, &variables);
    window.show();
    window.setReadyForInfo(offer(QStringLiteral("https://127.0.0.1:1/p/tallyvox-1.0.4.tar.gz"), 40000));
    window.showHideDetails();
    auto *table = child<QTableWidget>(window, "tableVersion");
    QTRY_VERIFY(table->isVisible());
    // 40000 kB / 1000 = 40, always with two decimals. A longer text than the 0.95 MB of the other
    // tests puts more strain on the column's width.
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("40.00 MB"));
    // A size a person reads takes the interface language's decimal comma.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The figures are formatted when the offer is taken, so the new locale shows only after the
    // offer is given again. The table's item is fetched anew for each check too, in case the
    // window has put another in its place.
    window.setReadyForInfo(offer(QStringLiteral("https://127.0.0.1:1/p/tallyvox-1.0.4.tar.gz"), 40000));
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("40,00 MB"));
    // The bare width of the text, without the cell's margins. The column therefore has to be wider
    // than this, not just equal to it.
    const int needed = table->fontMetrics().horizontalAdvance(table->item(0, 2)->text());
    QVERIFY2(table->horizontalHeader()->sectionSize(2) > needed,
             qPrintable(QStringLiteral("%1 <= %2").arg(table->horizontalHeader()->sectionSize(2)).arg(needed)));
    const QHeaderView *header = table->horizontalHeader();
    // A column can be wide enough and still lie partly beyond the table's right edge. Its left
    // edge plus the text's width must fit the visible area; this is retried, as the layout may
    // still be settling.
    QTRY_VERIFY2(header->sectionViewportPosition(2) + needed <= table->viewport()->width(),
             qPrintable(QStringLiteral("size column at %1 of %2").arg(header->sectionViewportPosition(2))
                            .arg(table->viewport()->width())));
}

void TestUpdaterGUI::everyTextIsWhole_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("step");
    // Five looks in two languages make ten rows. An empty catalogue name stands for the English
    // texts, and the test expects InstalledCatalogue to report success for it as well.
    for (const char *step : {"offer", "up to date", "downloading", "installing", "failed"}) {
        QTest::addRow("English, %s", step) << QString() << step;
        QTest::addRow("Portuguese, %s", step) << "TallyvoxLite_pt_BR" << step;
    }
}

// Each look of the update window, and the two failure dialogs, in both
// languages: no text cut by its room.
void TestUpdaterGUI::everyTextIsWhole()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, step);
    // Font and catalogue come before the window is built, and as locals declared earlier they also
    // outlive it, so the window has the same font and language from its first text to the
    // measuring.
    DesktopFont font;
    InstalledCatalogue language(catalogue);
    QVERIFY(language.loaded());
    if (!catalogue.isEmpty())
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    variables.freeDiskSpaceKB = 1000000;
    QuietUpdaterGUI window(nullptr, nullptr, &variables);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (step == QLatin1String("up to date")) {
        window.setReadyForInfo("<build><noUpdate/></build>");
    } else {
        window.setReadyForInfo(offer(QStringLiteral("http://127.0.0.1:1/p/tallyvox-1.0.4.tar.gz"), 40000));
        window.showHideDetails();
    }
    // Installing passes through the downloading look first, as in a real update, so what that look
    // leaves behind is measured too. 18400000 of 40000000 bytes gives 46 percent and figures of
    // two digits on both sides of the label.
    if (step == QLatin1String("downloading") || step == QLatin1String("installing")) {
        window.setReadyForDownload();
        window.updateProgressBar(18400000, 40000000);
    }
    if (step == QLatin1String("installing"))
        window.setReadyForInstall();
    if (step == QLatin1String("failed"))
        window.downloadFailed(QStringLiteral("The update server answered 404 Not Found."));
    // Changed texts only post a request for a new layout. Without carrying these out now, the
    // texts would be measured against the room the previous look gave them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QList<TextFit::Cut> cuts = TextFit::cutTexts(&window);
    // The failure dialogs don't depend on the window's look, so they are measured in one row per
    // language and not in all five. Their cuts join the window's, and a failure then lists them
    // together.
    if (step == QLatin1String("failed")) {
        UpdateFailWarning warning(&variables);
        UpdateFailCritical critical(&variables);
        for (QDialog *dialog : std::initializer_list<QDialog *>{&warning, &critical}) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            cuts << TextFit::cutTexts(dialog);
        }
    }
    QVERIFY2(cuts.isEmpty(), qPrintable(TextFit::describe(cuts)));
}

void TestUpdaterGUI::escapeCancelsButNotWhileInstalling()
{
    TempWorkingFolder folder;
    LocalHttpServer http;
    QVERIFY(serveTrustedTls(http));
    // The server holds this reply back, as heldCount() confirms below, so the download can't
    // finish before Escape is pressed.
    http.setReply("/p/t.tar.gz", LocalHttpServer::Reply{200, "package", false, true});
    variables.freeDiskSpaceKB = 1000000;
    GivingUpUpdater installer(nullptr, &variables);
    UpdateDownloadManager downloads(&installer, &variables);
    QuietUpdaterGUI window(&installer, &downloads, &variables);
    window.show();
    QSignalSpy cancel(window.getAction(UpdaterGUI::CancelUpdateAction), &QAction::triggered);
    window.setReadyForInfo(offer(http.baseUrl() + QStringLiteral("/p/t.tar.gz"), 1));

    // Installing: Escape does nothing.
    window.setReadyForInstall();
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(window.isVisible());
    // The window has to stay open and the cancel action untriggered: closing without cancelling,
    // or cancelling behind an open window, would both be wrong.
    QCOMPARE(cancel.size(), 0);

    // Downloading: Escape is Cancel Update.
    window.reStartUpdateProcess();
    // Waits until the request has reached the server. Escape then meets a download that is really
    // under way, and not one still about to connect.
    QTRY_COMPARE(http.heldCount("/p/t.tar.gz"), 1);
    QVERIFY(downloads.isDownloading());
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
    QCOMPARE(cancel.size(), 1);
    QVERIFY(!downloads.isDownloading());
    // Cancelling a download must not leave a file under the package's name in the working folder,
    // where it could be taken for a complete one.
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("t.tar.gz"))));
}

void TestUpdaterGUI::failureDialogs()
{
    UpdateFailWarning warning(&variables);
    const QList<QAbstractButton *> warningButtons = warning.findChild<QDialogButtonBox *>()->buttons();
    QCOMPARE(warningButtons.size(), 3);
    QCOMPARE(warning.windowTitle(), QStringLiteral("Update error"));
    // exec() blocks in its own event loop, so the click is queued beforehand and delivered once
    // that loop runs. With no button of this text nothing is clicked, and exec() doesn't return.
    QTimer::singleShot(0, &warning, [&warning] {
        for (QAbstractButton *button : warning.findChild<QDialogButtonBox *>()->buttons())
            if (button->text() == QLatin1String("Try Again"))
                button->click();
    });
    // The result is the caller's answer: 1 asks for another try, 0 for none. The same dialog is
    // run twice, so a result left over from the first run would show in the second.
    QCOMPARE(warning.exec(), 1);
    QTimer::singleShot(0, &warning, [&warning] { warning.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click(); });
    QCOMPARE(warning.exec(), 0);

    UpdateFailCritical critical(&variables);
    QCOMPARE(critical.windowTitle(), QStringLiteral("Restore error"));
    QCOMPARE(critical.findChild<QDialogButtonBox *>()->buttons().size(), 2);
    QCOMPARE(critical.manualDownloadUrl(), variables.siteUrl);
    QVERIFY(critical.findChild<QLabel *>(QStringLiteral("label_fail"))->text().contains(variables.siteUrl));
    // Closing the window without choosing a button has to count as rejection, which is 0 for a
    // QDialog.
    QTimer::singleShot(0, &critical, [&critical] { critical.close(); });
    QCOMPARE(critical.exec(), 0);
}

void TestUpdaterGUI::pictures()
{
    const QString folder = qEnvironmentVariable("TALLYVOX_SCREENSHOT_DIR");
    if (folder.isEmpty())
        QSKIP("pictures are taken by scripts/screenshots.sh");
    // Dates and sizes as the picture's language shows them, not init()'s.
    QLocale::setDefault(pictureLocale());
    variables.freeDiskSpaceKB = 1000000;
    {
        QuietUpdaterGUI window(nullptr, nullptr, &variables);
        window.show();
        window.setReadyForInfo(offer(QStringLiteral("http://127.0.0.1:1/p/tallyvox-1.0.4.tar.gz")));
        window.showHideDetails();
        // The text check runs this under the Portuguese catalogues: the
        // picture holds the Brazilian forms then (the check's invisible marks
        // around translated words aside).
        const bool portuguese = pictureLocale().language() == QLocale::Portuguese;
        // Removes the two invisible marks, U+2063 and U+2064, from a copy of the text, so the
        // comparisons see what a reader sees.
        const auto shown = [](QString text) { return text.remove(QChar(0x2063)).remove(QChar(0x2064)); };
        auto *table = child<QTableWidget>(window, "tableVersion");
        QCOMPARE(shown(table->item(0, 1)->text()), QString::fromLatin1(portuguese ? "08/10/2018" : "10/8/18"));
        QCOMPARE(shown(table->item(0, 2)->text()), QString::fromLatin1(portuguese ? "0,95 MB" : "0.95 MB"));
        // Gives the event loop time to lay out and paint the changed window before it is grabbed;
        // grabbed at once, the picture could show a half-settled state.
        QTest::qWait(200);
        QVERIFY(window.grab().save(folder + QStringLiteral("/update-window-available.png")));
        window.setReadyForDownload();
        window.updateProgressBar(8400000, 20340000);
        QCOMPARE(shown(child<QLabel>(window, "progressBarLabel")->text()),
                 QString::fromLatin1(portuguese ? "[8,4 MB/ 20,3 MB]" : "[8.4 MB/ 20.3 MB]"));
        QTest::qWait(200);
        QVERIFY(window.grab().save(folder + QStringLiteral("/update-window-downloading.png")));
        window.downloadFailed(QStringLiteral("The update server answered 404 Not Found."));
    }
    UpdateFailWarning warning(&variables);
    warning.show();
    QTest::qWait(200);
    QVERIFY(warning.grab().save(folder + QStringLiteral("/update-failed-warning.png")));
    UpdateFailCritical critical(&variables);
    critical.show();
    QTest::qWait(200);
    QVERIFY(critical.grab().save(folder + QStringLiteral("/update-failed-critical.png")));
}

// Supplies main() with an application object and runs the slots. The .moc file included after it
// is needed because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestUpdaterGUI)
#include "tst_updatergui.moc"
