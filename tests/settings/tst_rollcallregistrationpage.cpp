/*
 * Exercises a RollCallRegistrationPage against a settings store in a temporary folder. Values go
 * from the store to the controls with retrieveSettings() and back with saveSettings(), and the
 * tests look at both ends. The seconds field is also typed into key by key, because its filter
 * works on keystrokes. A LanguageChange event must make the page load the store again.
 */
#include "settings/ui/rollcallregistrationpage.h"
#include "tst_settingswidget_fixture.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

// The Roll Call tab: what the roll-call display shows and for how long.
class TestRollCallRegistrationPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsWithItsOwnChoices();
    void retrieveThenSaveRoundTripsEveryControl_data();
    void retrieveThenSaveRoundTripsEveryControl();
    void secondsField_data();
    void secondsField();
    void emptySecondsSaveZero();
    void languageChangeReloads();

private:
    // Gives null when the page has no child of that type and name; the callers use the result
    // unchecked, so object names here must follow the page's form.
    template<typename T> T *child(const char *name) const { return m_page->findChild<T *>(QLatin1String(name)); }

    SettingsFolder *m_folder = nullptr;
    RollCallRegistrationPage *m_page = nullptr;
};

void TestRollCallRegistrationPage::init()
{
    m_folder = new SettingsFolder;
    m_page = new RollCallRegistrationPage(m_folder->settings.get());
    m_page->show();
}

void TestRollCallRegistrationPage::cleanup()
{
    // The page goes first, because it works on the settings object held by the folder.
    delete m_page;
    delete m_folder;
}

void TestRollCallRegistrationPage::startsWithItsOwnChoices()
{
    // retrieveSettings() is not called here, so these are the states the page has right after it
    // is built and shown.
    QVERIFY(child<QRadioButton>("name")->isChecked());
    QCOMPARE(child<QLineEdit>("seconds")->text(), QStringLiteral("30"));
    QVERIFY(child<QRadioButton>("holdStudent")->isChecked());
}

void TestRollCallRegistrationPage::retrieveThenSaveRoundTripsEveryControl_data()
{
    QTest::addColumn<int>("details");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("drop");
    // The detail codes 1, 2 and 3 stand for name, ID and both; the seconds include 0 and 999, the
    // largest three-digit number.
    QTest::newRow("name, hold") << 1 << "name" << 5 << false;
    QTest::newRow("ID, drop") << 2 << "studentID" << 999 << true;
    QTest::newRow("both, drop") << 3 << "nameAndID" << 0 << true;
}

void TestRollCallRegistrationPage::retrieveThenSaveRoundTripsEveryControl()
{
    QFETCH(int, details);
    QFETCH(QString, button);
    QFETCH(int, seconds);
    QFETCH(bool, drop);
    TallyvoxSettings *settings = m_folder->settings.get();
    settings->setLMSRegFlags(details);
    settings->setLMSRegSeconds(seconds);
    settings->setLMSRegStudentsDrop(drop);
    m_page->retrieveSettings();
    QVERIFY(m_page->findChild<QRadioButton *>(button)->isChecked());
    QCOMPARE(child<QLineEdit>("seconds")->text(), QString::number(seconds));
    QCOMPARE(child<QRadioButton>("dropStudent")->isChecked(), drop);
    QCOMPARE(child<QRadioButton>("holdStudent")->isChecked(), !drop);

    // The store gets values that differ from the row in all three settings: details 1 becomes 3,
    // while 2 and 3 become 1, and no row uses 77. Only saveSettings() can bring the row's values
    // back.
    settings->setLMSRegFlags(details == 1 ? 3 : 1);
    settings->setLMSRegSeconds(77);
    settings->setLMSRegStudentsDrop(!drop);
    QVERIFY(m_page->saveSettings());
    QCOMPARE(settings->getLMSRegStudentsDetails(), details);
    QCOMPARE(settings->getLMSRegSeconds(), seconds);
    QCOMPARE(settings->getLMSRegStudentsDrop(), drop);
}

void TestRollCallRegistrationPage::secondsField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("999") << "999" << "999";
    // A refused key is dropped and typing goes on, so "1234" stops at "123" and "1a5" ends as
    // "15".
    QTest::newRow("fourth digit") << "1234" << "123";
    QTest::newRow("letter") << "1a5" << "15";
    QTest::newRow("sign") << "-5" << "5";
}

void TestRollCallRegistrationPage::secondsField()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QLineEdit *seconds = child<QLineEdit>("seconds");
    // The field starts with 30, which would otherwise use up two of the three digits.
    seconds->clear();
    QTest::keyClicks(seconds, typed);
    QCOMPARE(seconds->text(), kept);
}

void TestRollCallRegistrationPage::emptySecondsSaveZero()
{
    m_page->retrieveSettings();
    child<QLineEdit>("seconds")->clear();
    QVERIFY(m_page->saveSettings());
    QCOMPARE(m_folder->settings->getLMSRegSeconds(), 0);
}

void TestRollCallRegistrationPage::languageChangeReloads()
{
    m_folder->settings->setLMSRegFlags(3);
    m_page->retrieveSettings();
    // Neither this click nor the 12 below is saved, so the reload must return to code 3, both name
    // and ID, and to 30 seconds.
    child<QRadioButton>("studentID")->click();
    child<QLineEdit>("seconds")->setText(QStringLiteral("12"));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(m_page, &change);
    QVERIFY(child<QRadioButton>("nameAndID")->isChecked());
    QCOMPARE(child<QLineEdit>("seconds")->text(), QStringLiteral("30"));
}

QTEST_MAIN(TestRollCallRegistrationPage)
#include "tst_rollcallregistrationpage.moc"
