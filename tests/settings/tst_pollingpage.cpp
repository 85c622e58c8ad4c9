/*
 * Tests the conversion between timer text and seconds, and the settings page that uses a timer
 * box, two radio buttons and a toolbar size box. Table tests call the text helpers directly, while
 * the page tests load the store into the controls with retrieveSettings(), act on them, and write
 * back with saveSettings(). A stored time of zero stands for counting up, which is why count-down
 * text never yields less than one second in these cases. A fake toolbar records the styling calls
 * that saving causes.
 */
#include "settings/ui/pollingpage.h"
#include "settings/timertext.h"
#include "tst_settingswidget_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

// The Polling tab: toolbar size and location, count-up or count-down timer.
class TestPollingPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void timerPattern_data();
    void timerPattern();
    void countDownSeconds_data();
    void countDownSeconds();
    void format_data();
    void format();

    void retrieveThenSaveRoundTripsEveryControl_data();
    void retrieveThenSaveRoundTripsEveryControl();
    void countUpDisablesTheTimeAndStoresZero();
    void switchingModeEnablesTheTime();
    void smallToolbarIsStyledAtOnce();
    void timeWithoutColonIsReadAsMinutes();
    void unfinishedTimeStoresOneSecond();
    void refusedKeystrokeLeavesTheTime();
    void resetMovesTheToolbarAtOnce();
    void languageChangeReloads();

private:
    // Controls are looked up by object name. findChild() returns null for an unknown name and the
    // tests use the result unchecked, so renaming a control in the page means renaming it here.
    QComboBox *timeBox() const { return m_page->findChild<QComboBox *>(QStringLiteral("timerComboBox")); }
    QComboBox *sizeBox() const { return m_page->findChild<QComboBox *>(QStringLiteral("toolbar")); }
    QRadioButton *radio(const char *name) const { return m_page->findChild<QRadioButton *>(QLatin1String(name)); }

    SettingsFolder *m_folder = nullptr;
    FakeToolbar *m_toolbar = nullptr;
    PollingPage *m_page = nullptr;
};

void TestPollingPage::init()
{
    m_folder = new SettingsFolder;
    m_toolbar = new FakeToolbar;
    // The page is handed both the store and the toolbar, so they have to exist first.
    m_page = new PollingPage(m_folder->settings.get(), m_toolbar);
    m_page->show();
}

void TestPollingPage::cleanup()
{
    // Deleted in reverse order of creation, so the page goes before the store and toolbar it was
    // given.
    delete m_page;
    delete m_toolbar;
    delete m_folder;
}

void TestPollingPage::timerPattern_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("1:00") << "1:00" << true;
    QTest::newRow("0:30") << "0:30" << true;
    QTest::newRow("00:05") << "00:05" << true;
    QTest::newRow("12:59") << "12:59" << true;
    // Zero is refused in both spellings, as a stored zero would mean counting up.
    QTest::newRow("0:00") << "0:00" << false;
    QTest::newRow("00:00") << "00:00" << false;
    // A leading zero is refused here but accepted in 00:05. The pattern is stricter than
    // countDownSeconds(), which reads the list form 01:30.
    QTest::newRow("01:00") << "01:00" << false;
    QTest::newRow("1:60") << "1:60" << false;
    QTest::newRow("123:00") << "123:00" << false;
    QTest::newRow("no colon") << "5" << false;
}

void TestPollingPage::timerPattern()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    // exactMatch() needs the whole text to fit, so a text that is merely a valid beginning, such
    // as a lone 5, counts as refused.
    QCOMPARE(TimerText::pattern().exactMatch(text), accepted);
}

void TestPollingPage::countDownSeconds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("seconds");
    QTest::newRow("list item") << "01:30" << 90u;
    // Minutes times 60 plus seconds: 2 * 60 + 5 = 125.
    QTest::newRow("typed") << "2:05" << 125u;
    // Text that amounts to zero or holds no number is raised to 1, keeping it apart from the zero
    // of count-up mode.
    QTest::newRow("zero") << "0:00" << 1u;
    QTest::newRow("unfinished") << "0:" << 1u;
    QTest::newRow("empty") << "" << 1u;
    // Without a colon the number is taken as minutes, 3 * 60 = 180, whereas a number after a bare
    // colon is seconds.
    QTest::newRow("minutes only") << "3" << 180u;
    QTest::newRow("colon only") << ":" << 1u;
    QTest::newRow("seconds only") << ":45" << 45u;
}

void TestPollingPage::countDownSeconds()
{
    QFETCH(QString, text);
    QFETCH(uint, seconds);
    QCOMPARE(TimerText::countDownSeconds(text), seconds);
}

void TestPollingPage::format_data()
{
    QTest::addColumn<uint>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("75") << 75u << "01:15";
    QTest::newRow("90") << 90u << "01:30";
    QTest::newRow("600") << 600u << "10:00";
    // Minutes are padded to two digits but not cut to two, and there is no hours part: 6000 / 60 =
    // 100.
    QTest::newRow("6000") << 6000u << "100:00";
    QTest::newRow("5") << 5u << "00:05";
}

void TestPollingPage::format()
{
    QFETCH(uint, seconds);
    QFETCH(QString, text);
    QCOMPARE(TimerText::format(seconds), text);
}

void TestPollingPage::retrieveThenSaveRoundTripsEveryControl_data()
{
    QTest::addColumn<uint>("seconds");
    QTest::addColumn<bool>("normal");
    QTest::addColumn<QString>("shown");
    QTest::newRow("count down, small") << 75u << false << "01:15";
    QTest::newRow("ten minutes, normal") << 600u << true << "10:00";
    // The shown text is not compared for this row, because the time box is disabled when counting
    // up.
    QTest::newRow("count up, normal") << 0u << true << "";
}

void TestPollingPage::retrieveThenSaveRoundTripsEveryControl()
{
    QFETCH(uint, seconds);
    QFETCH(bool, normal);
    QFETCH(QString, shown);
    TallyvoxSettings *settings = m_folder->settings.get();
    settings->setTimerTime(seconds);
    settings->setToolBarSize(normal);
    m_page->retrieveSettings();

    QCOMPARE(radio("countDown")->isChecked(), seconds != 0);
    QCOMPARE(radio("countUp")->isChecked(), seconds == 0);
    QCOMPARE(timeBox()->isEnabled(), seconds != 0);
    if (seconds != 0)
        QCOMPARE(timeBox()->currentText(), shown);
    QCOMPARE(sizeBox()->currentIndex(), normal ? 1 : 0);

    // The store is changed behind the page's back, so the old values can only return if
    // saveSettings() takes them from the controls.
    settings->setTimerTime(45u);
    settings->setToolBarSize(!normal);
    m_page->saveSettings();
    QCOMPARE(settings->getTimerTime(), seconds);
    QCOMPARE(settings->getToolBarSize(), normal);
}

void TestPollingPage::countUpDisablesTheTimeAndStoresZero()
{
    m_folder->settings->setTimerTime(0u);
    m_page->retrieveSettings();
    QVERIFY(!timeBox()->isEnabled());
    // Saving must leave zero as it is and not lift it to the one-second minimum of count-down
    // text.
    m_page->saveSettings();
    QCOMPARE(m_folder->settings->getTimerTime(), 0u);
}

void TestPollingPage::switchingModeEnablesTheTime()
{
    m_folder->settings->setTimerTime(0u);
    m_page->retrieveSettings();
    // click() acts like a user's press, so the box has to follow the buttons without a save or
    // reload.
    radio("countDown")->click();
    QVERIFY(timeBox()->isEnabled());
    radio("countUp")->click();
    QVERIFY(!timeBox()->isEnabled());
}

void TestPollingPage::smallToolbarIsStyledAtOnce()
{
    m_page->retrieveSettings();
    sizeBox()->setCurrentIndex(0);
    m_page->saveSettings();
    // Exactly one entry: neither building the page nor loading the settings may style the toolbar,
    // only the save.
    QCOMPARE(m_toolbar->calls, QStringList{QStringLiteral("small")});
    QVERIFY(!m_folder->settings->getToolBarSize());
    sizeBox()->setCurrentIndex(1);
    m_page->saveSettings();
    QCOMPARE(m_toolbar->calls, (QStringList{QStringLiteral("small"), QStringLiteral("normal")}));
    QVERIFY(m_folder->settings->getToolBarSize());
}

void TestPollingPage::timeWithoutColonIsReadAsMinutes()
{
    // The pattern lets a lone number stand while it is being typed.
    m_folder->settings->setTimerTime(30u);
    m_page->retrieveSettings();
    QLineEdit *edit = timeBox()->lineEdit();
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("2"));
    QCOMPARE(timeBox()->currentText(), QStringLiteral("2"));
    m_page->saveSettings();
    QCOMPARE(m_folder->settings->getTimerTime(), 120u);
}

void TestPollingPage::unfinishedTimeStoresOneSecond()
{
    m_folder->settings->setTimerTime(30u);
    m_page->retrieveSettings();
    QLineEdit *edit = timeBox()->lineEdit();
    edit->clear();
    // Stops after the colon, a state the box allows during typing. It is worth zero seconds, so
    // the save stores 1 and the mode stays count down.
    QTest::keyClicks(edit, QStringLiteral("0:"));
    QCOMPARE(timeBox()->currentText(), QStringLiteral("0:"));
    m_page->saveSettings();
    QCOMPARE(m_folder->settings->getTimerTime(), 1u);
}

void TestPollingPage::refusedKeystrokeLeavesTheTime()
{
    m_folder->settings->setTimerTime(30u);
    m_page->retrieveSettings();
    QLineEdit *edit = timeBox()->lineEdit();
    edit->clear();
    // The x is dropped and typing goes on, so the 0 lands after 1:3 and gives 1:30, saved as 60 +
    // 30 = 90.
    QTest::keyClicks(edit, QStringLiteral("1:3x0"));
    QCOMPARE(timeBox()->currentText(), QStringLiteral("1:30"));
    m_page->saveSettings();
    QCOMPARE(m_folder->settings->getTimerTime(), 90u);
}

void TestPollingPage::resetMovesTheToolbarAtOnce()
{
    QSignalSpy reset(m_folder->settings.get(), &TallyvoxSettings::resetLocationSignal);
    QTest::mouseClick(m_page->findChild<QPushButton *>(QStringLiteral("reset")), Qt::LeftButton);
    // The signal comes from the store on the click itself, with no saveSettings() in between.
    QCOMPARE(reset.count(), 1);
}

void TestPollingPage::languageChangeReloads()
{
    m_folder->settings->setTimerTime(75u);
    m_page->retrieveSettings();
    radio("countUp")->click();
    QEvent change(QEvent::LanguageChange);
    // sendEvent() delivers the event before it returns, so the results can be checked right away.
    // The unsaved switch to count up is lost, as the page loads the stored 75 seconds again.
    QCoreApplication::sendEvent(m_page, &change);
    QVERIFY(radio("countDown")->isChecked());
    QCOMPARE(timeBox()->currentText(), QStringLiteral("01:15"));
    // Refilling the size box must replace its two entries, not append to them.
    QCOMPARE(sizeBox()->count(), 2);
}

// Widgets need a full application object, unlike tests of the store alone.
QTEST_MAIN(TestPollingPage)
#include "tst_pollingpage.moc"
