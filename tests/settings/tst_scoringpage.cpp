/*
 * Exercises a ScoringPage against a settings store in a temporary folder, with a fixed default
 * locale because the points are shown and read as local decimals. The tests fill the page with
 * retrieveSettings(), change controls as a user would, and check what saveSettings() puts in the
 * store. Two things need care when changing them: the requirement list has positions that differ
 * from the stored codes, and the cap field keeps and saves its text even while it is greyed.
 */
#include "settings/ui/scoringpage.h"
#include "tst_settingswidget_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

// The Scoring tab: participation and performance points and the session cap.
class TestScoringPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void defaultsAsShown();
    void retrieveThenSaveRoundTripsEveryControl();
    void requirementPositions_data();
    void requirementPositions();
    void capBoxEnablesTheCap();
    void emptyFieldSavesZero();
    void greyedCapIsStillSaved();
    void fieldsRefuseWhatIsNoPoints_data();
    void fieldsRefuseWhatIsNoPoints();
    void localeDecimalSeparator();
    void languageChangeReloads();

private:
    // These lookups give null for an unknown object name, and the tests use the result unchecked.
    QLineEdit *edit(const char *name) const { return m_page->findChild<QLineEdit *>(QLatin1String(name)); }
    QComboBox *minAnswer() const { return m_page->findChild<QComboBox *>(QStringLiteral("MinAnswer")); }
    QCheckBox *capBox() const { return m_page->findChild<QCheckBox *>(QStringLiteral("SessionPoints")); }

    SettingsFolder *m_folder = nullptr;
    ScoringPage *m_page = nullptr;
};

void TestScoringPage::init()
{
    // The locale is set before the page is built, so that "1.00" is expected with a point whatever
    // the machine's own language is.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_folder = new SettingsFolder;
    m_page = new ScoringPage(m_folder->settings.get());
    m_page->show();
}

void TestScoringPage::cleanup()
{
    delete m_page;
    delete m_folder;
    // The default locale belongs to the whole process, and localeDecimalSeparator() changes it, so
    // it is put back for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestScoringPage::defaultsAsShown()
{
    m_page->retrieveSettings();
    QCOMPARE(edit("ParticipationPoints")->text(), QStringLiteral("1.00"));
    QCOMPARE(minAnswer()->currentText(), QStringLiteral("at least 75% of the questions"));
    QCOMPARE(edit("PerformanceParticipation")->text(), QStringLiteral("0.00"));
    QCOMPARE(edit("PerformanceScore")->text(), QStringLiteral("1.00"));
    QVERIFY(!capBox()->isChecked());
    QVERIFY(!edit("MaxPoints")->isEnabled());
    // The grey look is a style sheet set apart from the enabled state, so both are checked.
    QCOMPARE(edit("MaxPoints")->styleSheet(), QStringLiteral("color: grey"));
    QCOMPARE(edit("MaxPoints")->text(), QStringLiteral("1.00"));
}

void TestScoringPage::retrieveThenSaveRoundTripsEveryControl()
{
    TallyvoxSettings *settings = m_folder->settings.get();
    // The points have at most two decimals, so the text in the fields, such as "4.75", loses
    // nothing on the way back to the store.
    settings->setParticipationScore(2.5f);
    // This setter takes the position in the list, not the stored code; position 3 is the 50%
    // entry.
    settings->setParticipationRequirementFromSett(3);
    settings->setPerformanceParticipation(0.25f);
    settings->setPerformanceScore(4.75f);
    settings->setSessionPoints(true);
    settings->setMaxPoints(12.0f);
    m_page->retrieveSettings();
    QCOMPARE(edit("ParticipationPoints")->text(), QStringLiteral("2.50"));
    QCOMPARE(minAnswer()->currentIndex(), 3);
    QCOMPARE(edit("PerformanceParticipation")->text(), QStringLiteral("0.25"));
    QCOMPARE(edit("PerformanceScore")->text(), QStringLiteral("4.75"));
    QVERIFY(capBox()->isChecked());
    QVERIFY(edit("MaxPoints")->isEnabled());
    QCOMPARE(edit("MaxPoints")->text(), QStringLiteral("12.00"));

    // Going back to the defaults first means the values below can only come from the page.
    settings->defaultSettingsValues();
    m_page->saveSettings();
    QCOMPARE(settings->getParticipationScore(), 2.5f);
    QCOMPARE(settings->getParticipationRequirementSett(), 3u);
    QCOMPARE(settings->getPerformanceParticipation(), 0.25f);
    QCOMPARE(settings->getPerformanceScore(), 4.75f);
    QVERIFY(settings->getSessionPoints());
    QCOMPARE(settings->getMaxPoints(), 12.0f);
}

void TestScoringPage::requirementPositions_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<uint>("code");
    // List order and stored code differ: the top entry, 100%, is code 3, and the next three are
    // codes 0, 1 and 2. Only the last entry has the same number, 4, for both.
    QTest::newRow("100%") << 0 << 3u;
    QTest::newRow("all but one") << 1 << 0u;
    QTest::newRow("75%") << 2 << 1u;
    QTest::newRow("50%") << 3 << 2u;
    QTest::newRow("at least one") << 4 << 4u;
}

void TestScoringPage::requirementPositions()
{
    QFETCH(int, position);
    QFETCH(uint, code);
    m_page->retrieveSettings();
    minAnswer()->setCurrentIndex(position);
    m_page->saveSettings();
    // Reads the code; getParticipationRequirementSett() would give the position and hide a wrong
    // mapping.
    QCOMPARE(m_folder->settings->getParticipationRequirement(), code);
}

void TestScoringPage::capBoxEnablesTheCap()
{
    m_page->retrieveSettings();
    capBox()->click();
    QVERIFY(edit("MaxPoints")->isEnabled());
    QCOMPARE(edit("MaxPoints")->styleSheet(), QStringLiteral("color: black"));
    // 5.00 differs from the default 1.00, so a field that was reset on greying would be noticed
    // below.
    edit("MaxPoints")->setText(QStringLiteral("5.00"));
    capBox()->click();
    QVERIFY(!edit("MaxPoints")->isEnabled());
    QCOMPARE(edit("MaxPoints")->styleSheet(), QStringLiteral("color: grey"));
    QCOMPARE(edit("MaxPoints")->text(), QStringLiteral("5.00"));
}

void TestScoringPage::emptyFieldSavesZero()
{
    m_page->retrieveSettings();
    // The default here is 1.00, so a 0 in the store shows that the empty field was written and not
    // skipped.
    edit("PerformanceScore")->clear();
    m_page->saveSettings();
    QCOMPARE(m_folder->settings->getPerformanceScore(), 0.0f);
}

void TestScoringPage::greyedCapIsStillSaved()
{
    m_folder->settings->setMaxPoints(7.0f);
    m_page->retrieveSettings();
    QVERIFY(!capBox()->isChecked());
    // The page still shows 7.00 in its disabled field; saving must overwrite this 1 although the
    // cap box is off.
    m_folder->settings->setMaxPoints(1.0f);
    m_page->saveSettings();
    QCOMPARE(m_folder->settings->getMaxPoints(), 7.0f);
    QVERIFY(!m_folder->settings->getSessionPoints());
}

void TestScoringPage::fieldsRefuseWhatIsNoPoints_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("letters") << "ParticipationPoints" << "1a2" << "12";
    QTest::newRow("three decimals") << "PerformanceScore" << "1.234" << "1.23";
    // "1e3" is a number to an ordinary parser, but the field drops the e and keeps "13".
    QTest::newRow("exponent") << "PerformanceParticipation" << "1e3" << "13";
    QTest::newRow("negative") << "ParticipationPoints" << "-5" << "5";
}

void TestScoringPage::fieldsRefuseWhatIsNoPoints()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QLineEdit *line = m_page->findChild<QLineEdit *>(field);
    line->clear();
    QTest::keyClicks(line, typed);
    QCOMPARE(line->text(), kept);
}

void TestScoringPage::localeDecimalSeparator()
{
    // The page shows and reads numbers in the interface's language.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Changing the default locale does not notify widgets; the event is what tells the page to
    // take up the new one.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(m_page, &change);
    m_folder->settings->setPerformanceScore(2.5f);
    m_page->retrieveSettings();
    QCOMPARE(edit("PerformanceScore")->text(), QStringLiteral("2,50"));
    // Typing key by key shows that the field accepts the comma, and the save below that "3,75" is
    // read as 3.75.
    edit("PerformanceScore")->clear();
    QTest::keyClicks(edit("PerformanceScore"), QStringLiteral("3,75"));
    QCOMPARE(edit("PerformanceScore")->text(), QStringLiteral("3,75"));
    m_page->saveSettings();
    QCOMPARE(m_folder->settings->getPerformanceScore(), 3.75f);
}

void TestScoringPage::languageChangeReloads()
{
    m_page->retrieveSettings();
    // This text and the list position below are unsaved, so the reload has to bring back 1.00 and
    // position 2. The count of 5 shows that the list was not filled twice.
    edit("ParticipationPoints")->setText(QStringLiteral("9"));
    minAnswer()->setCurrentIndex(0);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(m_page, &change);
    QCOMPARE(edit("ParticipationPoints")->text(), QStringLiteral("1.00"));
    QCOMPARE(minAnswer()->currentIndex(), 2);
    QCOMPARE(minAnswer()->count(), 5);
}

QTEST_MAIN(TestScoringPage)
#include "tst_scoringpage.moc"
