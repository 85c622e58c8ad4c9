/*
 * Drives a ResultsPage through its child widgets, which are looked up by object name, and through
 * the settings store behind it. A test puts values in the store, lets retrieveSettings() fill the
 * controls, and then checks the controls or calls saveSettings() and checks the store. openPage()
 * and closePage() run around each test function and each data row, so m_page and m_folder are in
 * place when a test body starts.
 */
#include "settings/ui/resultspage.h"
#include "settingspagetest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>

// The Results tab: chart colour, numeric chart and its details, short-answer precision.
class TestResultsPage : public SettingsPageTest<ResultsPage>
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void retrieveThenSaveRoundTripsEveryControl_data();
    void retrieveThenSaveRoundTripsEveryControl();
    void defaultsShowTheStoresValues();
    void chartChoiceEnablesItsDetails();
    void correctAnswerGroupIsNeverShown();
    void languageChangeReloads();
};

void TestResultsPage::init()
{
    openPage();
}

void TestResultsPage::cleanup()
{
    closePage();
}

void TestResultsPage::retrieveThenSaveRoundTripsEveryControl_data()
{
    QTest::addColumn<bool>("colour");
    QTest::addColumn<bool>("bars");
    QTest::addColumn<uint>("figures");
    QTest::addColumn<uint>("bins");
    QTest::addColumn<bool>("mean");
    QTest::addColumn<uint>("characters");
    // The two rows take opposite sides for each boolean and different numbers, so a control stuck
    // in one state fails in at least one of them.
    QTest::newRow("monochrome histogram") << false << false << 3u << 10u << true << 1u;
    QTest::newRow("colour bars, extremes") << true << true << 8u << 3u << false << 16u;
}

void TestResultsPage::retrieveThenSaveRoundTripsEveryControl()
{
    QFETCH(bool, colour);
    QFETCH(bool, bars);
    QFETCH(uint, figures);
    QFETCH(uint, bins);
    QFETCH(bool, mean);
    QFETCH(uint, characters);
    TallyvoxSettings *settings = m_folder->settings.get();
    settings->setChartColor(colour);
    settings->setChartType(bars);
    settings->setNumericPrecision(figures);
    settings->setNumBins(bins);
    settings->setShowMeanAndStd(mean);
    settings->setAlphaPrecision(characters);
    m_page->retrieveSettings();

    QCOMPARE(child<QRadioButton>("color")->isChecked(), colour);
    QCOMPARE(child<QRadioButton>("monochrome")->isChecked(), !colour);
    QCOMPARE(child<QRadioButton>("barChart")->isChecked(), bars);
    QCOMPARE(child<QRadioButton>("histo")->isChecked(), !bars);
    // The lists are compared by the text shown, not by index, because the number is what the user
    // picks.
    QCOMPARE(child<QComboBox>("barDetail")->currentText(), QString::number(figures));
    QCOMPARE(child<QComboBox>("histoDetail")->currentText(), QString::number(bins));
    QCOMPARE(child<QCheckBox>("meanStd")->isChecked(), mean);
    QCOMPARE(child<QComboBox>("alphaPrecision")->currentText(), QString::number(characters));
    // With bars false the figures list is greyed while the bins list and the mean box are usable;
    // with bars true it is the other way round.
    QCOMPARE(child<QComboBox>("barDetail")->isEnabled(), bars);
    QCOMPARE(child<QComboBox>("histoDetail")->isEnabled(), !bars);
    QCOMPARE(child<QCheckBox>("meanStd")->isEnabled(), !bars);

    // The store is moved away from the row before saving, so the booleans can only match again
    // through saveSettings(). They are inverted by hand because a default may equal the row, as
    // colour true does in the second one.
    settings->defaultSettingsValues();
    settings->setChartColor(!colour);
    settings->setChartType(!bars);
    settings->setShowMeanAndStd(!mean);
    m_page->saveSettings();
    QCOMPARE(settings->getChartColor(), colour);
    QCOMPARE(settings->getChartType(), bars);
    QCOMPARE(settings->getNumericPrecision(), figures);
    QCOMPARE(settings->getNumBins(), bins);
    QCOMPARE(settings->getShowMeanAndStd(), mean);
    QCOMPARE(settings->getAlphaPrecision(), characters);
}

void TestResultsPage::defaultsShowTheStoresValues()
{
    m_page->retrieveSettings();
    QVERIFY(child<QRadioButton>("color")->isChecked());
    QVERIFY(child<QRadioButton>("barChart")->isChecked());
    QCOMPARE(child<QComboBox>("barDetail")->currentText(), QStringLiteral("8"));
    QCOMPARE(child<QComboBox>("histoDetail")->currentText(), QStringLiteral("5"));
    QCOMPARE(child<QComboBox>("alphaPrecision")->currentText(), QStringLiteral("16"));
}

void TestResultsPage::chartChoiceEnablesItsDetails()
{
    // Starting from the histogram makes the first click on barChart a real change of state.
    m_folder->settings->setChartType(false);
    m_page->retrieveSettings();
    QVERIFY(!child<QComboBox>("barDetail")->isEnabled());
    QVERIFY(!child<QLabel>("nSignificantFigLabel")->isEnabled());

    child<QRadioButton>("barChart")->click();
    QVERIFY(child<QComboBox>("barDetail")->isEnabled());
    QVERIFY(child<QLabel>("nSignificantFigLabel")->isEnabled());
    QVERIFY(!child<QComboBox>("histoDetail")->isEnabled());
    QVERIFY(!child<QLabel>("nBinsLabel")->isEnabled());
    QVERIFY(!child<QCheckBox>("meanStd")->isEnabled());

    child<QRadioButton>("histo")->click();
    QVERIFY(!child<QComboBox>("barDetail")->isEnabled());
    QVERIFY(child<QComboBox>("histoDetail")->isEnabled());
    QVERIFY(child<QCheckBox>("meanStd")->isEnabled());
}

void TestResultsPage::correctAnswerGroupIsNeverShown()
{
    m_page->retrieveSettings();
    QVERIFY(child<QGroupBox>("correctAnswerGroupBox")->isHidden());
    // The store is compared as exported text, so an exported key touched by the hidden group's
    // button would show up whatever its name.
    const QString before = m_folder->settings->exportCSVconfigFile();
    child<QRadioButton>("radioButton")->setChecked(true);
    m_page->saveSettings();
    QCOMPARE(m_folder->settings->exportCSVconfigFile(), before);
}

void TestResultsPage::languageChangeReloads()
{
    m_folder->settings->setNumBins(7);
    m_page->retrieveSettings();
    // This edit is not saved: the reload has to drop it and show the stored 7 again.
    child<QComboBox>("histoDetail")->setCurrentIndex(0);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(m_page, &change);
    QCOMPARE(child<QComboBox>("histoDetail")->currentText(), QStringLiteral("7"));
    // The list is still 16 long, so filling it again replaces the entries instead of adding a
    // second set.
    QCOMPARE(child<QComboBox>("alphaPrecision")->count(), 16);
}

QTEST_MAIN(TestResultsPage)
#include "tst_resultspage.moc"
