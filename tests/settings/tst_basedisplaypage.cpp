/*
 * Checks that the base display page carries each setting from the store to its controls and back.
 * A test writes values to the store, calls retrieveSettings() to fill the page, reads or clicks
 * controls found by object name, then calls saveSettings() and compares the store. Store and page
 * are shared through m_folder and m_page, which init() builds anew for each test and each data
 * row, so no value carries over. The tests rely on that order: what is clicked reaches the store
 * with saveSettings(), and what is written to the store reaches the controls with
 * retrieveSettings().
 */
#include "settings/ui/basedisplaypage.h"
#include "settingspagetest.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QtTest>

// The Base Display tab: the base station's display while a poll runs.
class TestBaseDisplayPage : public SettingsPageTest<BaseDisplayPage>
{
    Q_OBJECT
private slots:
    // Qt Test finds init() and cleanup() by name and runs them around each test function, once per
    // data row. A function ending in _data fills the table for the test of the same name.
    void init();
    void cleanup();
    void retrieveThenSaveRoundTripsEveryControl_data();
    void retrieveThenSaveRoundTripsEveryControl();
    void alternationPeriodOnlyWithTheAlternatingDisplay_data();
    void alternationPeriodOnlyWithTheAlternatingDisplay();
    void leavingTheAlternatingDisplayStoresFiveSeconds();
    void topAndPeriodTextForms();
    void multipleChoiceOnlyHidesTheOtherGroupsButSavesThem();
    void withoutStoreShowsThePageDefaults();
    void languageChangeBringsBackTheStoredValues();
};

void TestBaseDisplayPage::init()
{
    openPage();
}

void TestBaseDisplayPage::cleanup()
{
    // The page goes before the folder, because it was built with a pointer to the settings that
    // the folder owns.
    closePage();
}

void TestBaseDisplayPage::retrieveThenSaveRoundTripsEveryControl_data()
{
    // The column type must match both the QFETCH type and the values streamed into the rows, hence
    // the u suffix on the numbers.
    QTest::addColumn<uint>("mc");
    QTest::addColumn<uint>("mcSeconds");
    QTest::addColumn<uint>("numPerc");
    QTest::addColumn<uint>("numSecIdx");
    QTest::addColumn<uint>("numTopIdx");
    QTest::addColumn<uint>("alphaPerc");
    QTest::addColumn<uint>("alphaSecIdx");
    QTest::addColumn<uint>("alphaTopIdx");
    QTest::newRow("alternating every 10 s") << 2u << 10u << 1u << 2u << 4u << 0u << 0u << 0u;
    QTest::newRow("alternating every 2 s") << 2u << 2u << 0u << 1u << 2u << 1u << 2u << 3u;
    // Rows without the alternating display carry 5 seconds: saving percentages stores 5 whatever
    // was there before, so a 10 here would fail the getMcDetail() comparison.
    QTest::newRow("percentages") << 1u << 5u << 1u << 0u << 0u << 1u << 1u << 4u;
    QTest::newRow("counts") << 0u << 5u << 0u << 2u << 1u << 0u << 2u << 1u;
}

void TestBaseDisplayPage::retrieveThenSaveRoundTripsEveryControl()
{
    QFETCH(uint, mc);
    QFETCH(uint, mcSeconds);
    QFETCH(uint, numPerc);
    QFETCH(uint, numSecIdx);
    QFETCH(uint, numTopIdx);
    QFETCH(uint, alphaPerc);
    QFETCH(uint, alphaSecIdx);
    QFETCH(uint, alphaTopIdx);
    TallyvoxSettings *settings = m_folder->settings.get();
    settings->setMcBaseDisplay(mc);
    settings->setMcDetail(mcSeconds);
    settings->setNumBaseDisplayIdx(numPerc);
    settings->setNumSecIdx(numSecIdx);
    settings->setNumTopIdx(numTopIdx);
    settings->setAlphaBaseDisplayIdx(alphaPerc);
    settings->setAlphaSecIdx(alphaSecIdx);
    settings->setAlphaTopIdx(alphaTopIdx);
    m_page->retrieveSettings();

    // The three buttons stand for the stored values 0, 1 and 2, so for any row exactly one of
    // these comparisons expects a checked button.
    QCOMPARE(child<QRadioButton>("mc_num")->isChecked(), mc == 0);
    QCOMPARE(child<QRadioButton>("mc_perc")->isChecked(), mc == 1);
    QCOMPARE(child<QRadioButton>("mc_both")->isChecked(), mc == 2);
    // The period is matched by the text shown, the number of seconds, while the other boxes are
    // matched by index.
    if (mc == 2)
        QCOMPARE(child<QComboBox>("mc_detail")->currentText(), QString::number(mcSeconds));
    QCOMPARE(child<QRadioButton>("num_perc")->isChecked(), numPerc == 1);
    QCOMPARE(child<QComboBox>("num_sec")->currentIndex(), int(numSecIdx));
    QCOMPARE(child<QComboBox>("num_top")->currentIndex(), int(numTopIdx));
    QCOMPARE(child<QRadioButton>("alpha_perc")->isChecked(), alphaPerc == 1);
    QCOMPARE(child<QComboBox>("alpha_sec")->currentIndex(), int(alphaSecIdx));
    QCOMPARE(child<QComboBox>("alpha_top")->currentIndex(), int(alphaTopIdx));

    // The store is wiped after the page was filled, so the values compared below can have come
    // back only through the controls.
    settings->defaultSettingsValues();
    // The flag is 0 or 1, so 1 - numPerc is its opposite: a row with 1 leaves 0 in the store, and
    // a save that skipped this key would fail whatever the default is.
    settings->setNumBaseDisplayIdx(1 - numPerc);
    settings->setAlphaBaseDisplayIdx(1 - alphaPerc);
    m_page->saveSettings();
    QCOMPARE(settings->getMcBaseDisplay(), mc);
    QCOMPARE(settings->getMcDetail(), mcSeconds);
    QCOMPARE(settings->getNumBaseDisplay(), numPerc == 1);
    QCOMPARE(settings->getNumSecIdx(), numSecIdx);
    QCOMPARE(settings->getNumTopIdx(), numTopIdx);
    QCOMPARE(settings->getAlphaBaseDisplay(), alphaPerc == 1);
    QCOMPARE(settings->getAlphaSecIdx(), alphaSecIdx);
    QCOMPARE(settings->getAlphaTopIdx(), alphaTopIdx);
}

void TestBaseDisplayPage::alternationPeriodOnlyWithTheAlternatingDisplay_data()
{
    QTest::addColumn<uint>("mc");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("style");
    QTest::newRow("counts") << 0u << false << "color: grey";
    QTest::newRow("percentages") << 1u << false << "color: grey";
    QTest::newRow("alternating") << 2u << true << "color: black";
}

void TestBaseDisplayPage::alternationPeriodOnlyWithTheAlternatingDisplay()
{
    QFETCH(uint, mc);
    QFETCH(bool, enabled);
    QFETCH(QString, style);
    m_folder->settings->setMcBaseDisplay(mc);
    m_folder->settings->setMcDetail(10);
    m_page->retrieveSettings();
    QComboBox *detail = child<QComboBox>("mc_detail");
    // With mc 2 the period box is enabled and black; with 0 or 1 it is disabled and grey, although
    // 10 seconds are stored in each case.
    QCOMPARE(detail->isEnabled(), enabled);
    QCOMPARE(detail->styleSheet(), style);

    // Toggling the alternating display without saving follows at once.
    child<QRadioButton>(enabled ? "mc_num" : "mc_both")->click();
    // From mc 2 the click on mc_num disables the box; from 0 or 1 the click on mc_both enables it.
    QCOMPARE(detail->isEnabled(), !enabled);
}

void TestBaseDisplayPage::leavingTheAlternatingDisplayStoresFiveSeconds()
{
    m_folder->settings->setMcBaseDisplay(2);
    m_folder->settings->setMcDetail(10);
    m_page->retrieveSettings();
    child<QRadioButton>("mc_perc")->click();
    m_page->saveSettings();
    QCOMPARE(m_folder->settings->getMcBaseDisplay(), 1u);
    QCOMPARE(m_folder->settings->getMcDetail(), 5u);

    // Second half: returning to the alternating display does not bring back the earlier 10. The
    // last retrieveSettings() reloads the box from the store, so the 5 it shows is the saved one.
    m_page->retrieveSettings();
    child<QRadioButton>("mc_both")->click();
    m_page->saveSettings();
    m_page->retrieveSettings();
    QCOMPARE(child<QComboBox>("mc_detail")->currentText(), QStringLiteral("5"));
}

void TestBaseDisplayPage::topAndPeriodTextForms()
{
    m_page->retrieveSettings();
    child<QComboBox>("num_top")->setCurrentIndex(4);
    child<QComboBox>("num_sec")->setCurrentIndex(0);
    m_page->saveSettings();
    // The store keeps the index, and the getters turn it into a value: index 4 means the top 5,
    // and index 0 of the period means 2 seconds.
    QCOMPARE(m_folder->settings->textForm(TallyvoxSettings::KeyBaseNum1), QStringLiteral("4"));
    QCOMPARE(m_folder->settings->getNumTop(), 5u);
    QCOMPARE(m_folder->settings->textForm(TallyvoxSettings::KeyBaseNum2), QStringLiteral("0"));
    QCOMPARE(m_folder->settings->getNumSec(), 2u);
}

void TestBaseDisplayPage::multipleChoiceOnlyHidesTheOtherGroupsButSavesThem()
{
    m_folder->settings->setMcPollingOnly(true);
    m_folder->settings->setNumTopIdx(3);
    m_page->retrieveSettings();
    QVERIFY(child<QGroupBox>("NumGroupBox")->isHidden());
    QVERIFY(child<QGroupBox>("AlphaGroupBox")->isHidden());
    // The page loaded 3 before this line puts 0 in the store, so finding 3 after the save proves
    // that the hidden box was written.
    m_folder->settings->setNumTopIdx(0);
    m_page->saveSettings();
    QCOMPARE(m_folder->settings->getNumTopIdx(), 3u);

    m_folder->settings->setMcPollingOnly(false);
    m_page->retrieveSettings();
    // isVisible() also needs every parent to be shown, which holds because openPage() shows the
    // page.
    QVERIFY(child<QGroupBox>("NumGroupBox")->isVisible());
    QVERIFY(child<QGroupBox>("AlphaGroupBox")->isVisible());
}

void TestBaseDisplayPage::withoutStoreShowsThePageDefaults()
{
    // This page has no store and is separate from m_page, so its controls are looked up directly
    // instead of through child().
    BaseDisplayPage page(nullptr);
    page.retrieveSettings();
    QVERIFY(page.findChild<QRadioButton *>(QStringLiteral("mc_perc"))->isChecked());
    QCOMPARE(page.findChild<QComboBox *>(QStringLiteral("mc_detail"))->currentIndex(), 0);
    QVERIFY(!page.findChild<QComboBox *>(QStringLiteral("mc_detail"))->isEnabled());
    QVERIFY(page.findChild<QRadioButton *>(QStringLiteral("num_num"))->isChecked());
    QCOMPARE(page.findChild<QComboBox *>(QStringLiteral("num_sec"))->currentIndex(), 1);
    QCOMPARE(page.findChild<QComboBox *>(QStringLiteral("alpha_top"))->currentIndex(), 1);
    // With a null store there is nothing to compare: the test passes if this call returns.
    page.saveSettings();
}

void TestBaseDisplayPage::languageChangeBringsBackTheStoredValues()
{
    m_folder->settings->setMcBaseDisplay(0);
    m_page->retrieveSettings();
    child<QRadioButton>("mc_perc")->click();
    child<QComboBox>("alpha_top")->setCurrentIndex(4);
    QEvent change(QEvent::LanguageChange);
    // sendEvent() delivers the event before it returns, so the page has already reloaded when the
    // checks run. Both unsaved choices, mc_perc and index 4, must be gone.
    QCoreApplication::sendEvent(m_page, &change);
    QVERIFY(child<QRadioButton>("mc_num")->isChecked());
    QCOMPARE(child<QComboBox>("alpha_top")->currentIndex(), int(m_folder->settings->getAlphaTopIdx()));
    // The list must still have five entries: a reload that appended the new texts to the old ones
    // would give more.
    QCOMPARE(child<QComboBox>("num_top")->count(), 5);
}

// QTEST_MAIN creates the QApplication that widgets need. The moc output is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestBaseDisplayPage)
#include "tst_basedisplaypage.moc"
