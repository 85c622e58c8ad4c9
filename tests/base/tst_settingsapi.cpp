/*
 * Checks the start values SettingsAPI hands out and how they change. It is built without a store
 * for the built-in defaults, on a filled TallyvoxSettings for stored values, and then altered
 * through its own setters. Numbered getters take 1 or 2 for the two frequencies or the two screen
 * lines, and other numbers must still give a usable answer.
 */
#include "base/settingsapi.h"

#include "settings/tallyvoxsettings.h"

#include <QtTest>

class TestSettingsAPI : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void startValuesComeFromTheSettingsStore();
    void settersAreReadBack();
    void unknownSelectorsGiveTheDefaults();
};

void TestSettingsAPI::defaults()
{
    SettingsAPI facade;
    QCOMPARE(int(facade.getFrequencyInit(1)), int('A'));
    QCOMPARE(int(facade.getFrequencyInit(2)), int('A'));
    QCOMPARE(facade.getScanTime(), 3);
    QCOMPARE(facade.getDoubleClickTime(), 250);
    QCOMPARE(facade.getWelcomeMessageScreenInit(1), std::string("Tallyvox System"));
    QCOMPARE(facade.getWelcomeMessageScreenInit(2), std::string());
    QCOMPARE(facade.getInstructorRemoteIdInit(), std::string());
    QCOMPARE(facade.getWelcomeMessageRemoteInit(), std::string("WELCOME"));
    // The factory returns a raw pointer that the caller owns; the unique_ptr deletes it through
    // the interface.
    std::unique_ptr<ISettingsAPI> concrete(getConcreteISettingsAPI());
    QCOMPARE(concrete->getWelcomeMessageRemoteInit(), std::string("WELCOME"));
}

void TestSettingsAPI::startValuesComeFromTheSettingsStore()
{
    TallyvoxSettings settings;
    // The store is filled before the facade is built on it, so this test says nothing about store
    // changes made afterwards.
    settings.setFrequencies('B', 'D');
    settings.setInstructorRemoteId("a1b2c3d0");
    settings.setWelcome(QString::fromUtf8("HELLO"));
    SettingsAPI facade(&settings);
    QCOMPARE(int(facade.getFrequencyInit(1)), int('B'));
    QCOMPARE(int(facade.getFrequencyInit(2)), int('D'));
    // Selector 3 names neither stored frequency, so the answer is the default 'A' and not 'B' or
    // 'D'.
    QCOMPARE(int(facade.getFrequencyInit(3)), int('A'));
    // The id was stored in lower case and is expected in upper case: a1b2c3d0 reads back as
    // A1B2C3D0.
    QCOMPARE(facade.getInstructorRemoteIdInit(), std::string("A1B2C3D0"));
    QCOMPARE(facade.getWelcomeMessageRemoteInit(), std::string("HELLO"));
    // Compared with the store's own value instead of a fixed number, so a changed default there
    // doesn't break the test. The next two values stay at their defaults even with a store
    // attached.
    QCOMPARE(facade.getScanTime(), int(settings.getScanFrequenciesTimeOut()));
    QCOMPARE(facade.getDoubleClickTime(), 250);
    QCOMPARE(facade.getWelcomeMessageScreenInit(1), std::string("Tallyvox System"));
}

void TestSettingsAPI::settersAreReadBack()
{
    SettingsAPI facade;
    facade.setFrequenciesInit('C', 'B');
    facade.setInstructorRemoteIdInit("12345670");
    facade.setWelcomeMessageRemoteInit("HI");
    facade.setWelcomeMessageScreenInit("one", "two");
    facade.setVoteMode(IVoteConstants::Numeric);
    QCOMPARE(int(facade.getFrequencyInit(1)), int('C'));
    QCOMPARE(int(facade.getFrequencyInit(2)), int('B'));
    QCOMPARE(facade.getInstructorRemoteIdInit(), std::string("12345670"));
    QCOMPARE(facade.getWelcomeMessageRemoteInit(), std::string("HI"));
    QCOMPARE(facade.getWelcomeMessageScreenInit(1), std::string("one"));
    QCOMPARE(facade.getWelcomeMessageScreenInit(2), std::string("two"));
    QCOMPARE(facade.getVoteMode(), IVoteConstants::Numeric);
}

void TestSettingsAPI::unknownSelectorsGiveTheDefaults()
{
    SettingsAPI facade;
    // Selectors count from 1, so 0 is out of range and falls back to 'A' instead of failing.
    QCOMPARE(int(facade.getFrequencyInit(0)), int('A'));
    QCOMPARE(facade.getWelcomeMessageScreenInit(0), std::string());
    QCOMPARE(facade.getWelcomeMessageScreenInit(3), std::string());
}

QTEST_GUILESS_MAIN(TestSettingsAPI)
#include "tst_settingsapi.moc"
