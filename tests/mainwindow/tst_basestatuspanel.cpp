/*
 * Drives the main window's base panel without a real base: tests hand the window the status,
 * version and frequency reports a base would send, or click its controls, then read back the
 * labels, the button states and the calls recorded in rig->usb. A fresh rig is built before each
 * test row and dropped after it, so rows share no state. The tests start from a connected base in
 * standby, and those about a missing base undo that themselves. Static rules such as the status
 * texts and the firmware decision are also asked directly, apart from the widgets.
 */
#include "mainwindowfixture.h"

#include "ui_mainwindow.h"

#include <QtTest>

class TestBaseStatusPanel : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around each row of a table, not just once per test function. A
    // row can therefore leave boxes ticked or the base disconnected without harm to the next.
    void init();
    void cleanup();

    // Qt Test pairs a slot with its _data slot by name: the table is filled first, then the test
    // runs once per row. Renaming one without the other leaves the test without its rows.
    void statusTable_data();
    void statusTable();
    void noBaseOverridesEveryStatus();
    void supportLinkOnlyWithStatusTwo();
    void versionLine_data();
    void versionLine();
    void frequencyLine_data();
    void frequencyLine();
    void fixedFrequencyByte_data();
    void fixedFrequencyByte();
    void fixedFrequencyCommands();
    void statusReportFlags();
    void versionReportDecidesAgainOnlyAfterStatusFive();
    void firmwareDecision_data();
    void firmwareDecision();
    void checkForUpdateShowsItIsChecking();

private:
    // Owns the window, its controller and the recorded USB calls for one test row.
    std::unique_ptr<MainWindowRig> rig;
    // Points at the form held by rig->window and owns nothing. It is valid only from init until
    // cleanup drops the rig.
    Ui_MainWindow *ui = nullptr;
};

void TestBaseStatusPanel::init()
{
    // The new rig must exist before ui is taken from it, since the form belongs to this rig's
    // window.
    rig.reset(new MainWindowRig);
    ui = rig->window->form();
    // The base is connected first and the scan state set after it, so that updateBaseStatus shows
    // the status it is given. With the scan state at StatusBaseNotFound it would show status 0
    // instead (noBaseOverridesEveryStatus).
    rig->controller->remoteBaseConnected();
    rig->window->setScanStatus(MainWindow::ScanStandby);
    // Forgets whatever the set-up sent to the base. fixedFrequencyCommands compares the whole call
    // list and would fail on calls left from connecting.
    rig->usb.clearCalls();
}

void TestBaseStatusPanel::cleanup()
{
    // Destroys the window while the application still runs. ui dangles from here until the next
    // init sets it again.
    rig.reset();
}

void TestBaseStatusPanel::statusTable_data()
{
    // Columns are the status number, the exact text with its line breaks, and whether it is drawn
    // in red. Status 6 has two rows because its text depends on the reason for the refusal.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("red");
    QTest::newRow("0 base not found") << 0 << "Base not found.\r\nPlease connect a base and try again." << true;
    QTest::newRow("1 no network") << 1 << "No network is available.\r\nPlease try again." << true;
    QTest::newRow("2 download failed")
        << 2
        << "Your base firmware could not be updated. \r\nPlease check your connection and try again. \r\nIf you "
           "continue to experience problems, please contact"
        << true;
    QTest::newRow("3 update available") << 3
                                        << "A base firmware update is available.\r\nPlease select Update Firmware to "
                                           "update your\r\nbase firmware to the latest version."
                                        << false;
    QTest::newRow("4 up to date") << 4 << "Base firmware up to date." << false;
    QTest::newRow("5 not supported")
        << 5
        << "The base firmware cannot be updated because \r\nthe existing base firmware version is not supported. "
           "\r\nPlease check the utility requirements and contact \r\nsupport for assistance."
        << true;
    // Shown with the reason the certificate was refused.
    QTest::newRow("6 server refused") << 6
                                      << "The update server's certificate was refused (The host name did not match "
                                         "any of the valid hosts for this certificate), so nothing was downloaded "
                                         "from it. Please ask your system administrator about the server's "
                                         "certificate."
                                      << true;
    QTest::newRow("6 address refused") << 6
                                       << "The update server's address was refused (it does not start with "
                                          "https://), so nothing was downloaded from it. Please ask your system "
                                          "administrator about the server's address."
                                       << true;
    QTest::newRow("7 unused") << 7 << "..." << false;
    QTest::newRow("8 select subfrequencies") << 8
                                             << "Select subfrequency codes 1 and 2 to set the\r\nfixed frequency."
                                             << false;
    QTest::newRow("9 fixed enabled") << 9
                                     << "Enable fixed frequency successful. \nPlease unplug the base and plug it back "
                                        "in \nfor changes to take effect."
                                     << false;
    QTest::newRow("10 fixed disabled") << 10
                                       << "Fixed frequency disabled. \nPlease unplug the base and plug it back in "
                                          "\nfor changes to take effect."
                                       << false;
    QTest::newRow("11 refresh") << 11 << "..." << false;
    QTest::newRow("12 any other") << 12 << "..." << false;
}

void TestBaseStatusPanel::statusTable()
{
    QFETCH(int, status);
    QFETCH(QString, text);
    QFETCH(bool, red);
    // Both rows of status 6 carry the same number, so the row's name decides which reason to use.
    // The names compared below must be spelled as in statusTable_data, or refusal stays empty.
    const QString row = QString::fromLatin1(QTest::currentDataTag());
    QString refusal;
    if (row == QLatin1String("6 server refused"))
        refusal = QStringLiteral("The host name did not match any of the valid hosts for this certificate");
    else if (row == QLatin1String("6 address refused"))
        refusal = FirmwareServer::AddressNotHttps;
    // First the text rule alone, which takes the reason as an argument and needs no server. The
    // widgets are checked further down.
    const MainWindow::StatusDisplay display = MainWindow::statusDisplay(status, refusal);
    QCOMPARE(display.text, text);
    QCOMPARE(display.red, red);
    // A status shown without a reason must not leave an empty pair of brackets in its text.
    QVERIFY(!display.text.contains(QStringLiteral("()")));
    if (status == MainWindow::StatusServerRefused && refusal != FirmwareServer::AddressNotHttps)
        QVERIFY(display.text.contains(QLatin1Char('(') + refusal + QLatin1Char(')')));

    // The window's own server refuses a plain HTTP address; a certificate's
    // reason needs a TLS server (the firmware panel's tests).
    FirmwareServer *server = rig->window->getFirmwarePanel()->firmwareUpdate()->server();
    if (refusal == FirmwareServer::AddressNotHttps) {
        server->setServerBase(QStringLiteral("http://127.0.0.1:1/tv7files"));
        server->requestUpdateInformation();
    }
    // The table also holds numbers such as 7 and 12 that stand for no message. They must reach the
    // panel as they are and show "...".
    rig->window->updateBaseStatus(MainWindow::ScanningStatus(status));
    // The failed download's text ends with the support link (supportLinkOnlyWithStatusTwo).
    if (status == MainWindow::StatusDownloadFailed)
        QCOMPARE(ui->baseStatus->text(), MainWindow::withSupportLink(text));
    else if (status != MainWindow::StatusServerRefused || server->refusal() == refusal)
        QCOMPARE(ui->baseStatus->text(), text);
    // The colour is checked for every row, even the certificate row, whose label text is passed
    // over above because the window's server does not hold that reason.
    QCOMPARE(ui->baseStatus->styleSheet(), red ? QStringLiteral("color: red") : QStringLiteral("color: black"));
    QCOMPARE(rig->window->getPanelStatus(), status);
    // Without a local firmware pair or an answer of the update server,
    // pressing the button could write nothing, whatever the status says.
    QVERIFY(!ui->updateFirmware->isEnabled());
    // Fixed frequency needs a base and nothing else: status 0 is the one row that greys the box
    // out.
    QCOMPARE(ui->enableFixedFreq->isEnabled(), status != 0);
}

void TestBaseStatusPanel::noBaseOverridesEveryStatus()
{
    // Ticks the box and picks codes B and C, so that the checks below see them being cleared
    // rather than never set.
    ui->enableFixedFreq->setChecked(true);
    ui->f1B->setChecked(true);
    ui->f2C->setChecked(true);
    rig->window->usbBaseFirmwareVersionReceived(6, 2);
    // Reports frequency BC. The empty frequency line at the end then proves that a known frequency
    // is hidden as well once the base is gone.
    rig->window->usbBaseCurrentFrequencyReceived(0x22, 0x43);
    rig->window->setScanStatus(MainWindow::StatusBaseNotFound);
    // Asks for status 4 while the scan state says that no base is there. The panel must answer
    // with status 0, its text and its red colour.
    rig->window->updateBaseStatus(MainWindow::StatusUpToDate);
    QCOMPARE(rig->window->getPanelStatus(), 0);
    QCOMPARE(ui->baseStatus->text(), QStringLiteral("Base not found.\r\nPlease connect a base and try again."));
    QCOMPARE(ui->baseStatus->styleSheet(), QStringLiteral("color: red"));
    QVERIFY(!ui->updateFirmware->isEnabled());
    QVERIFY(!ui->enableFixedFreq->isEnabled());
    QVERIFY(!ui->enableFixedFreq->isChecked());
    QVERIFY(!ui->freqGroupBox->isEnabled());
    // QButtonGroup::checkedId gives -1 when no button of the group is checked.
    QCOMPARE(ui->frequency1->checkedId(), -1);
    QCOMPARE(ui->frequency2->checkedId(), -1);
    // Has the line drawn again from what the window knows now. The label must hold its prefix
    // alone, not the BC reported before.
    rig->window->updateBaseFrequency();
    QCOMPARE(ui->baseFrequency->text(), QStringLiteral("Current base frequency: "));
}

void TestBaseStatusPanel::supportLinkOnlyWithStatusTwo()
{
    rig->window->updateBaseStatus(MainWindow::StatusDownloadFailed);
    // The link ends the sentence it finishes, in the same paragraph.
    QCOMPARE(ui->baseStatus->textFormat(), Qt::RichText);
    // In rich text a plain line break would be drawn as a space, so each "\r\n" of the status text
    // has become "<br>": "updated. \r\nPlease" reads "updated. <br>Please" here.
    QCOMPARE(ui->baseStatus->text(),
             QStringLiteral("Your base firmware could not be updated. <br>Please check your connection and try "
                            "again. <br>If you continue to experience problems, please contact "
                            "<a href='http://support.tallyvox.com' style='color: red'>Tallyvox support.</a>"));
    // isHidden is asked because the window is not shown yet: isVisible would be false for any
    // label at this point and prove nothing.
    QVERIFY(ui->labelHyperLink->isHidden());
    // A link is drawn in the palette's link colour unless told otherwise:
    // the drawn text must be red, not blue.
    rig->window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig->window.get()));
    rig->window->updateBaseStatus(MainWindow::StatusDownloadFailed); // showing refreshed the panel
    const QImage drawn = ui->baseStatus->grab().toImage();
    // Counts the pixels of the drawn label that are clearly red or clearly blue. The wide margins
    // allow for smoothed glyph edges: (255, 0, 0) adds to red, (0, 0, 255) to blue, and black,
    // grey or white to neither.
    int red = 0;
    int blue = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            red += c.red() > 150 && c.green() < 110 && c.blue() < 110;
            blue += c.blue() > 150 && c.red() < 110;
        }
    }
    // Some red must have been drawn at all. Without this floor an empty picture would pass the
    // check for blue.
    QVERIFY2(red > 20, qPrintable(QString::number(red)));
    QCOMPARE(blue, 0);
    // Emits the label's signal directly, so the test need not find where the link was laid out.
    // The address must then turn up once in the window's opened list.
    emit ui->baseStatus->linkActivated(QStringLiteral("http://support.tallyvox.com"));
    QCOMPARE(rig->window->opened, QList<QUrl>{QUrl(QStringLiteral("http://support.tallyvox.com"))});

    // Any other status is plain text again: its line breaks stay.
    rig->window->updateBaseStatus(MainWindow::StatusUpToDate);
    QCOMPARE(ui->baseStatus->textFormat(), Qt::PlainText);
    QVERIFY(!ui->baseStatus->text().contains(QStringLiteral("<a ")));
}

void TestBaseStatusPanel::versionLine_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("line");
    // A minor number below ten gets a leading zero, so 6.2 reads 6.02 and cannot be taken for
    // 6.20. Zero itself is the exception and stays a single digit, as the 6.0 row shows.
    QTest::newRow("6.2") << true << 6 << 2 << "Tallyvox base firmware version 6.02";
    QTest::newRow("6.10") << true << 6 << 10 << "Tallyvox base firmware version 6.10";
    QTest::newRow("6.0") << true << 6 << 0 << "Tallyvox base firmware version 6.0";
    QTest::newRow("4.9") << true << 4 << 9 << "Tallyvox base firmware version 4.09";
    QTest::newRow("not connected") << false << 6 << 2 << "Tallyvox base firmware version ...";
    // Found, but the base has not told its version yet: no made-up 0.0.
    QTest::newRow("no answer yet") << true << 0 << 0 << "Tallyvox base firmware version ...";
}

void TestBaseStatusPanel::versionLine()
{
    QFETCH(bool, connected);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, line);
    if (!connected)
        rig->controller->remoteBaseDisconnected();
    // The report comes after the disconnect. In the "not connected" row a full 6 and 2 arrive, yet
    // the line keeps its dots.
    rig->window->usbBaseFirmwareVersionReceived(major, minor);
    QCOMPARE(ui->firmwareVersion->text(), line);
}

void TestBaseStatusPanel::frequencyLine_data()
{
    QTest::addColumn<int>("code1");
    QTest::addColumn<int>("code2");
    QTest::addColumn<QString>("line");
    // The first code counts from 0x21 for A to 0x24 for D, the second from 0x41 for A to 0x44 for
    // D. So 0x22 and 0x43 read BC.
    QTest::newRow("AA") << 0x21 << 0x41 << "Current base frequency: AA";
    QTest::newRow("BC") << 0x22 << 0x43 << "Current base frequency: BC";
    QTest::newRow("DD") << 0x24 << 0x44 << "Current base frequency: DD";
    // One step beyond each range: 0x25 follows D and 0x40 precedes A. Neither gives a letter.
    QTest::newRow("out of range") << 0x25 << 0x40 << "Current base frequency: ";
    // The codes are read independently: an unusable first one does not hide the second.
    QTest::newRow("second only") << 0 << 0x42 << "Current base frequency: B";
}

void TestBaseStatusPanel::frequencyLine()
{
    QFETCH(int, code1);
    QFETCH(int, code2);
    QFETCH(QString, line);
    rig->window->usbBaseCurrentFrequencyReceived(code1, code2);
    QCOMPARE(ui->baseFrequency->text(), line);
}

void TestBaseStatusPanel::fixedFrequencyByte_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("code1");
    QTest::addColumn<int>("code2");
    // The two hex digits of the byte are the letters themselves: 0xBC is B for the first group and
    // C for the second. The button ids are character codes, hence int('B').
    QTest::newRow("0xBC") << 0xBC << true << int('B') << int('C');
    QTest::newRow("0xAD") << 0xAD << true << int('A') << int('D');
    // E and 5 both lie outside A to D. The byte is not zero, so fixed frequency counts as on, and
    // each group falls back to A.
    QTest::newRow("0xE5 out of range") << 0xE5 << true << int('A') << int('A');
    QTest::newRow("0 off") << 0 << false << -1 << -1;
}

void TestBaseStatusPanel::fixedFrequencyByte()
{
    QFETCH(int, byte);
    QFETCH(bool, checked);
    QFETCH(int, code1);
    QFETCH(int, code2);
    // Starts from on with D and D. No row expects D in the first group, so a report that changed
    // nothing would fail in each row.
    ui->enableFixedFreq->setChecked(true);
    ui->f1D->setChecked(true);
    ui->f2D->setChecked(true);
    rig->window->usbBaseFixedFrequencyReceived(byte);
    QCOMPARE(ui->enableFixedFreq->isChecked(), checked);
    QCOMPARE(ui->freqGroupBox->isEnabled(), checked);
    QCOMPARE(ui->frequency1->checkedId(), code1);
    QCOMPARE(ui->frequency2->checkedId(), code2);
}

void TestBaseStatusPanel::fixedFrequencyCommands()
{
    // click() goes through the clicked signal as a user's press does. setChecked, used in the
    // other tests, emits no clicked signal.
    ui->enableFixedFreq->click();
    QCOMPARE(rig->usb.calls(), QStringList{"setEnableFixedFrequencies 1"});
    QCOMPARE(rig->window->getPanelStatus(), int(MainWindow::StatusSelectSubfrequencies));
    QVERIFY(ui->freqGroupBox->isEnabled());

    // One code alone sends nothing.
    ui->f1B->click();
    // Still the enable call alone: the codes are sent as a pair, once both groups have a choice.
    QCOMPARE(rig->usb.calls().size(), 1);
    QCOMPARE(rig->window->getPanelStatus(), int(MainWindow::StatusSelectSubfrequencies));
    ui->f2C->click();
    // The codes travel as character numbers, so B and C are recorded as "setFixedFrequencies 66
    // 67".
    QCOMPARE(rig->usb.calls().last(), QStringLiteral("setFixedFrequencies %1 %2").arg(int('B')).arg(int('C')));
    QCOMPARE(rig->window->getPanelStatus(), int(MainWindow::StatusFixedFrequencyEnabled));

    // The second click unticks the box. It must send the 0, clear both choices and lock the group,
    // so that ticking it again starts without old codes.
    ui->enableFixedFreq->click();
    QCOMPARE(rig->usb.calls().last(), QStringLiteral("setEnableFixedFrequencies 0"));
    QCOMPARE(rig->window->getPanelStatus(), int(MainWindow::StatusFixedFrequencyDisabled));
    QCOMPARE(ui->frequency1->checkedId(), -1);
    QCOMPARE(ui->frequency2->checkedId(), -1);
    QVERIFY(!ui->freqGroupBox->isEnabled());
}

void TestBaseStatusPanel::statusReportFlags()
{
    MainWindow &window = *rig->window;
    // Three reports in a row, where the order matters. 0xAA first raises the AA flag, and 0xB1 in
    // the third place does not yet count as ready. 0x01 with 0xB1 lowers the flag and makes the
    // bootloader ready. The last report has no 0xB1, yet ready stays set, while the AA flag
    // follows the latest report.
    window.usbBaseCurrentStatusReceived(0xAA, 0, 0xB1, 0, 0, 0);
    QVERIFY(window.getStatusAAFlag());
    QVERIFY(!window.isBootloaderReady());
    window.usbBaseCurrentStatusReceived(0x01, 0, 0xB1, 0, 0, 0);
    QVERIFY(!window.getStatusAAFlag());
    QVERIFY(window.isBootloaderReady());
    window.usbBaseCurrentStatusReceived(0x01, 0, 0x00, 0, 0, 0);
    QVERIFY(window.isBootloaderReady());
}

void TestBaseStatusPanel::versionReportDecidesAgainOnlyAfterStatusFive()
{
    // Status 5 is the state in which a version report makes the window decide again, so it is set
    // anew before each of the first two reports.
    rig->window->updateBaseStatus(MainWindow::StatusVersionNotSupported);
    rig->window->usbBaseFirmwareVersionReceived(6, 2); // 1538, the latest known
    QCOMPARE(rig->window->getPanelStatus(), int(MainWindow::StatusUpToDate));
    rig->window->updateBaseStatus(MainWindow::StatusVersionNotSupported);
    // 4.6 is 4 * 256 + 6 = 1030, below 1538, so an update is offered.
    rig->window->usbBaseFirmwareVersionReceived(4, 6);
    QCOMPARE(rig->window->getPanelStatus(), int(MainWindow::StatusUpdateAvailable));
    rig->window->updateBaseStatus(MainWindow::StatusUpToDate);
    // 4.4 is 1028, which firmwareDecision rates as not supported. The panel showed status 4 and
    // not 5 before the report, so the status stays.
    rig->window->usbBaseFirmwareVersionReceived(4, 4);
    QCOMPARE(rig->window->getPanelStatus(), int(MainWindow::StatusUpToDate));
}

void TestBaseStatusPanel::firmwareDecision_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("status");
    // Versions are packed as major * 256 + minor, so 0x404 is 1028 and lies one below the minimum
    // of 1029. It is also older than the latest, so the minimum has to be tested first, or an
    // update would be offered.
    QTest::newRow("4.04 below minimum") << 0x404 << int(MainWindow::StatusVersionNotSupported);
    QTest::newRow("4.05 minimum") << 0x405 << int(MainWindow::StatusUpdateAvailable);
    QTest::newRow("6.02 older") << 0x602 << int(MainWindow::StatusUpdateAvailable);
    QTest::newRow("6.03 latest") << 0x603 << int(MainWindow::StatusUpToDate);
    // A base ahead of the latest known version counts as up to date: it is never offered an older
    // one.
    QTest::newRow("7.00 newer") << 0x700 << int(MainWindow::StatusUpToDate);
}

void TestBaseStatusPanel::firmwareDecision()
{
    QFETCH(int, current);
    QFETCH(int, status);
    // Passes its own minimum, 1029 (0x405), and latest, 0x603. The rows therefore do not depend on
    // the versions the window knows.
    QCOMPARE(int(MainWindow::firmwareDecision(current, 1029, 0x603)), status);
}

// The same answer twice must not look like a button that does nothing: the
// check shows itself until its answer, for a moment at least.
void TestBaseStatusPanel::checkForUpdateShowsItIsChecking()
{
    // Puts the panel in the state the coming answer will repeat, the case in which nothing would
    // seem to happen.
    rig->window->updateBaseStatus(MainWindow::StatusNoNetwork);
    const QString noNetwork = ui->baseStatus->text();
    rig->window->sendCheckForUpdateRequest();
    QCOMPARE(ui->baseStatus->text(), QStringLiteral("Checking for update..."));
    QCOMPARE(ui->baseStatus->styleSheet(), QStringLiteral("color: black"));
    QVERIFY(!ui->checkForUpdate->isEnabled());
    // An answer at once (an offline machine fails in no time) waits its turn.
    rig->window->updateBaseStatus(MainWindow::StatusNoNetwork);
    QCOMPARE(ui->baseStatus->text(), QStringLiteral("Checking for update..."));
    // Runs the event loop until the held answer appears. A plain QCOMPARE would leave a timer no
    // chance to fire.
    QTRY_COMPARE(ui->baseStatus->text(), noNetwork);
    QVERIFY(ui->checkForUpdate->isEnabled());
    QCOMPARE(ui->baseStatus->styleSheet(), QStringLiteral("color: red"));

    // No answer at all (this rig has no update server): the status before
    // comes back.
    rig->window->updateBaseStatus(MainWindow::StatusUpToDate);
    // The status set just before must be remembered through the check, as nothing else says what
    // to return to.
    rig->window->sendCheckForUpdateRequest();
    QCOMPARE(ui->baseStatus->text(), QStringLiteral("Checking for update..."));
    QTRY_COMPARE(ui->baseStatus->text(), QStringLiteral("Base firmware up to date."));
}

// Makes a QApplication, which widgets need. The moc file is included below because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_MAIN(TestBaseStatusPanel)
#include "tst_basestatuspanel.moc"
