/*
 * Checks TallyvoxSettings through its public calls: which texts validate() accepts for a key,
 * which names allKeys() returns, what each key holds before it is set, and how window geometry and
 * the signal emitters behave. QtTest runs init() and cleanup() around each data row, so each row
 * starts with a new temporary folder and a new settings object. Both data tables name keys by
 * plain number, so renumbering the keys silently changes what a row tests.
 */
#include "settings/tallyvoxsettings.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QtTest>

// The key table: check patterns, registration, defaults and the store's state
// right after construction.
class TestSettingsKeys : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void validate_data();
    void validate();
    void registersEveryFileNameButThePollSwitches();
    void defaultsMatchTheKeyTable_data();
    void defaultsMatchTheKeyTable();
    void chartEdgesHaveNoDefault();
    void nothingSelectedAfterConstruction();
    void geometryKeepsOnlyTheFourWindowNames();
    void emittersForwardTheirArguments();

private:
    TempWorkingFolder *m_folder = nullptr;
    TallyvoxSettings *m_settings = nullptr;
};

// The folder and its Resources subfolder exist before the settings object is constructed. If a
// check fails here, the function returns early and m_settings keeps the null that the last
// cleanup() left.
void TestSettingsKeys::init()
{
    m_folder = new TempWorkingFolder;
    QVERIFY(m_folder->isValid());
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Resources")));
    m_settings = new TallyvoxSettings;
}

// Deletes in the reverse order of init(), so the settings object does not outlive the folder it
// was created in.
void TestSettingsKeys::cleanup()
{
    delete m_settings;
    m_settings = nullptr;
    delete m_folder;
    m_folder = nullptr;
}

void TestSettingsKeys::validate_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");

    // Key 0 is matched with its case, unlike keys 6, 11 and 28, whose rows pass in another case.
    QTest::newRow("timer mode Up") << 0 << "Up" << true;
    QTest::newRow("timer mode Down") << 0 << "Down" << true;
    QTest::newRow("timer mode up is case-sensitive") << 0 << "up" << false;
    // Both minute digits are needed. The empty text fails although it is this key's default, so a
    // default does not have to pass the key's own pattern.
    QTest::newRow("timer 05:00") << 1 << "05:00" << true;
    QTest::newRow("timer 5:00") << 1 << "5:00" << false;
    QTest::newRow("timer empty") << 1 << "" << false;
    // Eight hex digits are wanted: seven and nine both fail, and 1234ABCG has the right length but
    // ends in a letter that is not a hex digit.
    QTest::newRow("remote lower hex") << 2 << "1234abcd" << true;
    QTest::newRow("remote seven digits") << 2 << "1234ABC" << false;
    QTest::newRow("remote nine digits") << 2 << "1234ABCDE" << false;
    QTest::newRow("remote not hex") << 2 << "1234ABCG" << false;
    QTest::newRow("remote empty") << 2 << "" << false;
    QTest::newRow("frequency b") << 3 << "b" << true;
    QTest::newRow("frequency E") << 4 << "E" << false;
    QTest::newRow("frequency two letters") << 3 << "AB" << false;
    QTest::newRow("alert -1") << 5 << "-1" << true;
    QTest::newRow("alert -12") << 5 << "-12" << false;
    QTest::newRow("points max any case") << 6 << "max" << true;
    QTest::newRow("points other word") << 6 << "Avg" << false;
    // Digits before the point may be left out and a sign may lead, but a point must be followed by
    // digits, and a comma is not taken as a decimal point.
    QTest::newRow("decimal .5") << 7 << ".5" << true;
    QTest::newRow("decimal -1") << 8 << "-1" << true;
    QTest::newRow("decimal +1.25") << 9 << "+1.25" << true;
    QTest::newRow("decimal 5.") << 10 << "5." << false;
    QTest::newRow("decimal comma") << 10 << "2,5" << false;
    QTest::newRow("chart colour any case") << 11 << "monochrome" << true;
    QTest::newRow("requirement two digits") << 12 << "12" << false;
    QTest::newRow("basemc numandperc") << 13 << "numandperc" << true;
    QTest::newRow("basemc NumAndPerc") << 13 << "NumAndPerc" << false;
    QTest::newRow("top position 5") << 17 << "5" << false;
    // The sign is optional, but it needs at least one digit after it.
    QTest::newRow("toolbar left negative") << 22 << "-20" << true;
    QTest::newRow("toolbar left sign only") << 22 << "-" << false;
    // Empty is valid here, unlike for the remote ID. Capitals, digits, blanks and a few symbols
    // pass; lower case, a dot or a ninth character fail.
    QTest::newRow("welcome empty") << 27 << "" << true;
    QTest::newRow("welcome HELLO 1") << 27 << "HELLO 1" << true;
    QTest::newRow("welcome symbols") << 27 << "A+=?_-" << true;
    QTest::newRow("welcome lower case") << 27 << "hello" << false;
    QTest::newRow("welcome nine letters") << 27 << "ABCDEFGHI" << false;
    QTest::newRow("welcome dot") << 27 << "A.B" << false;
    QTest::newRow("results distributed any case") << 28 << "DISTRIBUTED" << true;
    QTest::newRow("bins 8") << 30 << "8" << false;
    QTest::newRow("mean TRUE") << 31 << "TRUE" << false;
    QTest::newRow("alpha sig 16") << 32 << "16" << true;
    QTest::newRow("lms BB73") << 33 << "BB73" << true;
    QTest::newRow("lms bb80") << 33 << "bb80" << false;
    QTest::newRow("web code empty") << 34 << "" << false;
    QTest::newRow("details name") << 36 << "name" << false;
    QTest::newRow("details Name") << 36 << "Name" << true;
    // The limit is one of length: three digits pass and four fail.
    QTest::newRow("seconds 999") << 37 << "999" << true;
    QTest::newRow("seconds 1000") << 37 << "1000" << false;
    QTest::newRow("students Drop") << 38 << "Drop" << true;
    QTest::newRow("toolbar size") << 42 << "small" << true;
    QTest::newRow("firmware 1284") << 43 << "1284" << true;
    QTest::newRow("firmware 12a") << 43 << "12a" << false;
    QTest::newRow("language English") << 44 << "English" << true;
    QTest::newRow("language empty") << 44 << "" << false;
    QTest::newRow("course map commas") << 48 << "a,b lower case and long" << true;
    QTest::newRow("course map empty") << 48 << "" << true;
    // A key without a pattern refuses all the texts tried here, even "true", which is the default
    // of key 50.
    QTest::newRow("mcOnly has no pattern") << 50 << "true" << false;
    QTest::newRow("mobileTab has no pattern") << 51 << "" << false;
    // Keys run from 0 to 51, so 52 is the first number past the end. This row and the two after it
    // check that a key out of range gets the answer false instead of a lookup outside the table.
    QTest::newRow("outside the table") << 52 << "x" << false;
    QTest::newRow("negative key") << -1 << "x" << false;
    QTest::newRow("far outside the table") << 100000 << "x" << false;
}

void TestSettingsKeys::validate()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QCOMPARE(m_settings->validate(key, text), accepted);
}

void TestSettingsKeys::registersEveryFileNameButThePollSwitches()
{
    const QStringList names = m_settings->allKeys();
    // Keys 0 to 51 make 52 names; without the two poll switches 50 are left.
    QCOMPARE(names.size(), 50);
    // QString compares by character code, so capitals sort before lower-case letters in this
    // order.
    QVERIFY(std::is_sorted(names.cbegin(), names.cend()));
    QVERIFY(names.contains(QStringLiteral("BaseFirmwareVersion")));
    QVERIFY(names.contains(QStringLiteral("CLASSREGISTRATIONDetails")));
    QVERIFY(!names.contains(TallyvoxSettings::MC_POLLING_ONLY));
    QVERIFY(!names.contains(TallyvoxSettings::MOBILE_TAB));
}

// Keys 25 and 26 have no row, since this test demands a value for each key listed;
// chartEdgesHaveNoDefault() covers keys that hold none.
void TestSettingsKeys::defaultsMatchTheKeyTable_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");

    // The expected texts are what textForm() returns, so numbers and switches appear as strings,
    // such as "1.00" with two decimals and "false".
    const QList<QPair<int, QString>> table = {
        {0, "Up"}, {1, ""}, {2, ""}, {3, "A"}, {4, "A"}, {5, "0"}, {6, "Sum"},
        {7, "1.00"}, {8, "1.00"}, {9, "0.00"}, {10, "1.00"}, {11, "Color"}, {12, "1"},
        {13, "num"}, {14, "0"}, {15, "num"}, {16, "0"}, {17, "1"}, {18, "num"}, {19, "0"},
        {20, "1"}, {21, "100"}, {22, "200"}, {23, "700"}, {24, "400"}, {27, ""},
        {28, "categorized"}, {29, "7"}, {30, "2"}, {31, "false"}, {32, "15"}, {33, "General"},
        {34, ""}, {35, "false"}, {36, "NameAndID"}, {37, "30"}, {38, "Hold"}, {39, "false"},
        {40, "false"}, {41, "false"}, {42, "normal"}, {43, "0"}, {44, ""}, {45, "false"},
        {46, "false"}, {47, "false"}, {48, ""}, {49, "false"}, {50, "true"}, {51, "true"}};
    // The key number serves as the row name, so a failure shows directly which key is wrong.
    for (const auto &row : table)
        QTest::newRow(qPrintable(QString::number(row.first))) << row.first << row.second;
}

void TestSettingsKeys::defaultsMatchTheKeyTable()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    if (key == 43) {
        // The global key gets its default when a course is selected.
        m_settings->defaultGlobalSettingsValues();
    }
    // Several defaults are the empty text, so this check is what shows that such a key really
    // holds a value.
    QVERIFY(m_settings->hasValue(TallyvoxSettings::Key(key)));
    QCOMPARE(m_settings->textForm(TallyvoxSettings::Key(key)), text);
}

void TestSettingsKeys::chartEdgesHaveNoDefault()
{
    QVERIFY(!m_settings->hasValue(TallyvoxSettings::KeyGraphTop));
    QVERIFY(!m_settings->hasValue(TallyvoxSettings::KeyGraphLeft));
    // The getter answers 0 for a key without a value, so only hasValue() tells "not set" from a
    // real 0.
    QCOMPARE(m_settings->getBarChartTop(), 0);
}

void TestSettingsKeys::nothingSelectedAfterConstruction()
{
    QCOMPARE(m_settings->getCurrentCoursePath(), QString());
    QCOMPARE(m_settings->getCourseName(), QString());
    QCOMPARE(m_settings->getScanFrequenciesTimeOut(), 3u);
    // exactMatch() must cover the whole string: an L and ten digits, eleven characters in all.
    QVERIFY(QRegExp(QStringLiteral("L\\d{10}")).exactMatch(m_settings->getSessionName()));
}

// Geometry is stored under known window names only. An unknown name is dropped and reads back
// empty, and the name of an ordinary setting is refused too, so the course path cannot be
// overwritten this way.
void TestSettingsKeys::geometryKeepsOnlyTheFourWindowNames()
{
    m_settings->setGeometry(TallyvoxSettings::WIDGET_BARCHART_GEOMETRY, QByteArray("abc"));
    m_settings->setGeometry(QStringLiteral("widget/other/geometry"), QByteArray("xyz"));
    m_settings->setGeometry(TallyvoxSettings::CURRENT_COURSE_PATH, QByteArray("/elsewhere"));
    QCOMPARE(m_settings->getGeometry(TallyvoxSettings::WIDGET_BARCHART_GEOMETRY), QByteArray("abc"));
    QCOMPARE(m_settings->getGeometry(QStringLiteral("widget/other/geometry")), QByteArray());
    QCOMPARE(m_settings->getCurrentCoursePath(), QString());
}

void TestSettingsKeys::emittersForwardTheirArguments()
{
    QSignalSpy updated(m_settings, &TallyvoxSettings::settingsUpdatedSignal);
    QSignalSpy moved(m_settings, &TallyvoxSettings::resetLocationSignal);
    QSignalSpy renamed(m_settings, &TallyvoxSettings::onCourseNameEditedSignal);
    m_settings->settingsUpdated(false);
    m_settings->emitSignalToMoveToolBar();
    m_settings->emitCourseNameEditedSignal(QStringLiteral("Bio 2"));
    QCOMPARE(updated.size(), 1);
    // In a spy the first index picks the emission and the second the argument, so this is the
    // first argument of the first emission.
    QCOMPARE(updated.at(0).at(0).toBool(), false);
    QCOMPARE(moved.size(), 1);
    QCOMPARE(renamed.at(0).at(0).toString(), QStringLiteral("Bio 2"));
}

// Runs with a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(TestSettingsKeys)
#include "tst_settingskeys.moc"
