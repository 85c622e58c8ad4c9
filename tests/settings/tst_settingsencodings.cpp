/*
 * Checks, row by row, how the settings store translates between typed values and the text kept in
 * a course file. One table calls setters and compares both the stored text and a getter; the other
 * loads file lines and compares a getter. Rows carry their actions as functions, so the two short
 * test bodies can run very different setters and getters. Many keys store a list position or a
 * code instead of the visible number, and these rows pin down that mapping along with the
 * treatment of bad input.
 */
#include "settings/tallyvoxsettings.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <functional>

using Apply = std::function<void(TallyvoxSettings &)>;
using Read = std::function<QVariant(const TallyvoxSettings &)>;
// Both function types need a metatype, because addColumn() and QFETCH keep them in the test table
// by type.
Q_DECLARE_METATYPE(Apply)
Q_DECLARE_METATYPE(Read)

using S = TallyvoxSettings;

// Typed value <-> text form of every key: what a setter stores and what a
// course-file line turns into.
class TestSettingsEncodings : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void setterWritesValueAndText_data();
    void setterWritesValueAndText();
    void fileTextReadsAsValue_data();
    void fileTextReadsAsValue();
    void refusedFrequencyLeavesTheKey();
    void numbersIgnoreTheInterfaceLocale();

private:
    // Reads a course file made of the given lines into the store.
    bool load(const QByteArray &lines);

    TempWorkingFolder *m_folder = nullptr;
    TallyvoxSettings *m_settings = nullptr;
};

void TestSettingsEncodings::init()
{
    // init() runs before each data row too, so a row always meets a newly made store and cannot
    // depend on the one above it.
    m_folder = new TempWorkingFolder;
    QVERIFY(m_folder->isValid());
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Resources")));
    m_settings = new TallyvoxSettings;
}

void TestSettingsEncodings::cleanup()
{
    delete m_settings;
    m_settings = nullptr;
    delete m_folder;
    m_folder = nullptr;
}

bool TestSettingsEncodings::load(const QByteArray &lines)
{
    // A failed write also gives false, so a QVERIFY on load() covers the setup as well as the
    // reading.
    if (!m_folder->write(QStringLiteral("course.csv"), lines))
        return false;
    // The file is handed over unopened; opening it is left to loadConfig().
    QFile file(m_folder->filePath(QStringLiteral("course.csv")));
    return m_settings->loadConfig(file);
}

void TestSettingsEncodings::setterWritesValueAndText_data()
{
    QTest::addColumn<Apply>("apply");
    // The key is a plain number that setterWritesValueAndText() casts to S::Key. The rows
    // therefore depend on the enum's numeric values, and inserting an enumerator in the middle
    // would shift them.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Read>("read");
    QTest::addColumn<QVariant>("value");

    // Readers used by several rows are named; the others are written in the row itself.
    const Read timer = [](const S &s) { return QVariant(s.getTimerTime()); };
    // Zero means counting up, and its text is empty instead of "00:00".
    QTest::newRow("timer 0 counts up") << Apply([](S &s) { s.setTimerTime(0u); }) << 1 << "" << timer << QVariant(0u);
    QTest::newRow("timer 59") << Apply([](S &s) { s.setTimerTime(59u); }) << 1 << "00:59" << timer << QVariant(59u);
    // Minutes and seconds take two digits each: 75 is 1 * 60 + 15, giving "01:15".
    QTest::newRow("timer 75") << Apply([](S &s) { s.setTimerTime(75u); }) << 1 << "01:15" << timer << QVariant(75u);
    QTest::newRow("timer 600") << Apply([](S &s) { s.setTimerTime(600u); }) << 1 << "10:00" << timer << QVariant(600u);
    // 99 * 60 + 59 = 5999 is the largest time that fits two digits of minutes.
    QTest::newRow("timer 5999") << Apply([](S &s) { s.setTimerTime(5999u); }) << 1 << "99:59" << timer << QVariant(5999u);
    // The text overload parses the same form back: 2 * 60 + 30 = 150.
    QTest::newRow("timer text 02:30") << Apply([](S &s) { s.setTimerTime(QStringLiteral("02:30")); }) << 1 << "02:30" << timer << QVariant(150u);
    // setTimerTime() writes two keys, the time in key 1 and the direction in key 0; a time above
    // zero means Down.
    QTest::newRow("timer mode down") << Apply([](S &s) { s.setTimerTime(75u); }) << 0 << "Down" << timer << QVariant(75u);
    // The 75 first turns the mode to Down, so that the Up found afterwards comes from setting 0.
    QTest::newRow("timer mode up") << Apply([](S &s) { s.setTimerTime(75u); s.setTimerTime(0u); }) << 0 << "Up" << timer << QVariant(0u);

    QTest::newRow("remote upper-cased") << Apply([](S &s) { s.setInstructorRemoteId(QStringLiteral("1234abcd")); }) << 2 << "1234ABCD"
                                        << Read([](const S &s) { return QVariant(s.getInstructorRemoteId()); }) << QVariant(QStringLiteral("1234ABCD"));
    // A failing QVERIFY leaves only the lambda, but the row is still recorded as failed.
    QTest::newRow("frequency b") << Apply([](S &s) { QVERIFY(s.setFrequency1(QLatin1Char('b'))); }) << 3 << "B"
                                 << Read([](const S &s) { return QVariant(s.getFrequency(1)); }) << QVariant(QChar('B'));
    // The text column sees only the second channel, key 4, so the reader joins both channels to
    // cover the first one too.
    QTest::newRow("frequencies c d") << Apply([](S &s) { s.setFrequencies(QLatin1Char('c'), QLatin1Char('D')); }) << 4 << "D"
                                     << Read([](const S &s) { return QVariant(QString(s.getFrequency(1)) + s.getFrequency(2)); }) << QVariant(QStringLiteral("CD"));
    // Only channels 1 and 2 exist, and asking for another gives a null character. Nothing is
    // applied here, so "A" is the default text of the first channel.
    QTest::newRow("frequency 3 is null") << Apply([](S &) {}) << 3 << "A"
                                         << Read([](const S &s) { return QVariant(s.getFrequency(3).isNull()); }) << QVariant(true);

    // The choice's position and its text run differently: positions 0 to 4 are written as 0, 3, 2,
    // 1 and -1. The getter turns the text form back into the position.
    const Read alert = [](const S &s) { return QVariant(s.getFreqAlert()); };
    QTest::newRow("alert 0") << Apply([](S &s) { s.setFreqAlert(0); }) << 5 << "0" << alert << QVariant(0u);
    QTest::newRow("alert 1") << Apply([](S &s) { s.setFreqAlert(1); }) << 5 << "3" << alert << QVariant(1u);
    QTest::newRow("alert 2") << Apply([](S &s) { s.setFreqAlert(2); }) << 5 << "2" << alert << QVariant(2u);
    QTest::newRow("alert 3") << Apply([](S &s) { s.setFreqAlert(3); }) << 5 << "1" << alert << QVariant(3u);
    QTest::newRow("alert 4") << Apply([](S &s) { s.setFreqAlert(4); }) << 5 << "-1" << alert << QVariant(4u);
    // The 2 is set first, so the row shows that an unknown choice keeps the earlier one and does
    // not fall back to a default.
    QTest::newRow("alert 9 ignored") << Apply([](S &s) { s.setFreqAlert(2); s.setFreqAlert(9); }) << 5 << "2" << alert << QVariant(2u);

    QTest::newRow("points capped") << Apply([](S &s) { s.setSessionPoints(true); }) << 6 << "Max"
                                   << Read([](const S &s) { return QVariant(s.getSessionPoints()); }) << QVariant(true);
    QTest::newRow("max points") << Apply([](S &s) { s.setMaxPoints(2.5f); }) << 7 << "2.50"
                                << Read([](const S &s) { return QVariant(s.getMaxPoints()); }) << QVariant(2.5f);
    // Only the text is rounded to two decimals; the getter still returns the exact 0.125 that was
    // set.
    QTest::newRow("participation points") << Apply([](S &s) { s.setParticipationScore(0.125f); }) << 8 << "0.13"
                                          << Read([](const S &s) { return QVariant(s.getParticipationScore()); }) << QVariant(0.125f);
    // The store takes negative points as they are and does not clamp them to zero.
    QTest::newRow("any choice negative") << Apply([](S &s) { s.setPerformanceParticipation(-1.0f); }) << 9 << "-1.00"
                                         << Read([](const S &s) { return QVariant(s.getPerformanceParticipation()); }) << QVariant(-1.0f);
    QTest::newRow("correct choice") << Apply([](S &s) { s.setPerformanceScore(3.0f); }) << 10 << "3.00"
                                    << Read([](const S &s) { return QVariant(s.getPerformanceScore()); }) << QVariant(3.0f);
    QTest::newRow("monochrome") << Apply([](S &s) { s.setChartColor(false); }) << 11 << "MonoChrome"
                                << Read([](const S &s) { return QVariant(s.getChartColor()); }) << QVariant(false);

    // Reads the list position, while the text column holds the code. The rows for positions 0, 1
    // and 4 expect the codes 3, 0 and 4.
    const Read sett = [](const S &s) { return QVariant(s.getParticipationRequirementSett()); };
    QTest::newRow("requirement position 0") << Apply([](S &s) { s.setParticipationRequirementFromSett(0); }) << 12 << "3" << sett << QVariant(0u);
    QTest::newRow("requirement position 1") << Apply([](S &s) { s.setParticipationRequirementFromSett(1); }) << 12 << "0" << sett << QVariant(1u);
    QTest::newRow("requirement position 4") << Apply([](S &s) { s.setParticipationRequirementFromSett(4); }) << 12 << "4" << sett << QVariant(4u);
    // A position outside the list is treated as position 0, so code 3 is stored.
    QTest::newRow("requirement position 9") << Apply([](S &s) { s.setParticipationRequirementFromSett(9); }) << 12 << "3" << sett << QVariant(0u);
    // The code setter does not check its argument: "7" is kept as text, and only the conversion to
    // a position falls back to 0.
    QTest::newRow("requirement code 7") << Apply([](S &s) { s.setParticipationRequirement(7); }) << 12 << "7" << sett << QVariant(0u);

    const Read mc = [](const S &s) { return QVariant(s.getMcBaseDisplay()); };
    QTest::newRow("mc counts") << Apply([](S &s) { s.setMcBaseDisplay(0); }) << 13 << "num" << mc << QVariant(0u);
    QTest::newRow("mc percent") << Apply([](S &s) { s.setMcBaseDisplay(1); }) << 13 << "perc" << mc << QVariant(1u);
    QTest::newRow("mc both") << Apply([](S &s) { s.setMcBaseDisplay(2); }) << 13 << "numandperc" << mc << QVariant(2u);
    // The detail is 2, 5 or 10, and its text is the position 0, 1 or 2 in that series.
    const Read mcDetail = [](const S &s) { return QVariant(s.getMcDetail()); };
    QTest::newRow("mc detail 5") << Apply([](S &s) { s.setMcDetail(5); }) << 14 << "1" << mcDetail << QVariant(5u);
    QTest::newRow("mc detail 10") << Apply([](S &s) { s.setMcDetail(10); }) << 14 << "2" << mcDetail << QVariant(10u);
    // 7 is not in the series, so position 0 is stored and the getter gives 2, not the nearest
    // value.
    QTest::newRow("mc detail 7") << Apply([](S &s) { s.setMcDetail(7); }) << 14 << "0" << mcDetail << QVariant(2u);
    // This setter takes the position instead of the value, so 2 means 10. The 3 in the next row is
    // past the end and becomes position 0.
    QTest::newRow("mc detail parse 2") << Apply([](S &s) { s.setMcDetailParse(2); }) << 14 << "2" << mcDetail << QVariant(10u);
    QTest::newRow("mc detail parse 3") << Apply([](S &s) { s.setMcDetailParse(3); }) << 14 << "0" << mcDetail << QVariant(2u);

    QTest::newRow("num percent") << Apply([](S &s) { s.setNumBaseDisplayIdx(1); }) << 15 << "perc"
                                 << Read([](const S &s) { return QVariant(s.getNumBaseDisplay()); }) << QVariant(true);
    // A QPoint packs two getters into one value, here the seconds as x and the list position as y:
    // position 1 is 5 seconds.
    QTest::newRow("num sec position 1") << Apply([](S &s) { s.setNumSecIdx(1); }) << 16 << "1"
                                        << Read([](const S &s) { return QVariant(QPoint(s.getNumSec(), s.getNumSecIdx())); }) << QVariant(QPoint(5, 1));
    // A position past the end becomes 0, which is 2 seconds.
    QTest::newRow("num sec position 5") << Apply([](S &s) { s.setNumSecIdx(5); }) << 16 << "0"
                                        << Read([](const S &s) { return QVariant(QPoint(s.getNumSec(), s.getNumSecIdx())); }) << QVariant(QPoint(2, 0));
    // For the top count the value is one more than the position, so position 4 means 5.
    QTest::newRow("num top position 4") << Apply([](S &s) { s.setNumTopIdx(4); }) << 17 << "4"
                                        << Read([](const S &s) { return QVariant(QPoint(s.getNumTop(), s.getNumTopIdx())); }) << QVariant(QPoint(5, 4));
    // Percent is set first, so that going back to counts is a real change and not just the initial
    // state.
    QTest::newRow("alpha counts") << Apply([](S &s) { s.setAlphaBaseDisplayIdx(1); s.setAlphaBaseDisplayIdx(0); }) << 18 << "num"
                                  << Read([](const S &s) { return QVariant(s.getAlphaBaseDisplay()); }) << QVariant(false);
    QTest::newRow("alpha sec position 2") << Apply([](S &s) { s.setAlphaSecIdx(2); }) << 19 << "2"
                                          << Read([](const S &s) { return QVariant(QPoint(s.getAlphaSec(), s.getAlphaSecIdx())); }) << QVariant(QPoint(10, 2));
    QTest::newRow("alpha top position 0") << Apply([](S &s) { s.setAlphaTopIdx(0); }) << 20 << "0"
                                          << Read([](const S &s) { return QVariant(QPoint(s.getAlphaTop(), s.getAlphaTopIdx())); }) << QVariant(QPoint(1, 0));
    // This helper takes the seconds themselves and looks up the position, with the key to write
    // passed by the caller: 10 is at position 2.
    QTest::newRow("sec by seconds 10") << Apply([](S &s) { s.helperSecNumAlphaVal(S::KeyBaseAlpha2, 10); }) << 19 << "2"
                                       << Read([](const S &s) { return QVariant(s.getAlphaSec()); }) << QVariant(10u);
    // An unknown count falls back to position 1, a count of 2, whereas an unknown position for the
    // seconds falls back to 0.
    QTest::newRow("top by count 9") << Apply([](S &s) { s.helperTopNumAlphaVal(S::KeyBaseNum1, 9); }) << 17 << "1"
                                    << Read([](const S &s) { return QVariant(s.getNumTop()); }) << QVariant(2u);

    // The sign must survive, because a toolbar position may be negative.
    QTest::newRow("toolbar left negative") << Apply([](S &s) { s.setToolBarLeft(-20); }) << 22 << "-20"
                                           << Read([](const S &s) { return QVariant(s.getToolBarLeft()); }) << QVariant(-20);
    QTest::newRow("toolbar small") << Apply([](S &s) { s.setToolBarSize(false); }) << 42 << "small"
                                   << Read([](const S &s) { return QVariant(s.getToolBarSize()); }) << QVariant(false);
    QTest::newRow("chart top") << Apply([](S &s) { s.setBarChartTop(12); }) << 25 << "12"
                               << Read([](const S &s) { return QVariant(s.getBarChartTop()); }) << QVariant(12);
    QTest::newRow("distributed") << Apply([](S &s) { s.setChartType(false); }) << 28 << "distributed"
                                 << Read([](const S &s) { return QVariant(s.getChartType()); }) << QVariant(false);
    // The text is the list position, one less than the number of figures, so 1 is written as "0".
    QTest::newRow("numeric precision 1") << Apply([](S &s) { s.setNumericPrecision(1); }) << 29 << "0"
                                         << Read([](const S &s) { return QVariant(s.getNumericPrecision()); }) << QVariant(1u);
    // The list of bins starts later than the others: 10 is written as "7", three less.
    QTest::newRow("bins 10") << Apply([](S &s) { s.setNumBins(10); }) << 30 << "7"
                             << Read([](const S &s) { return QVariant(s.getNumBins()); }) << QVariant(10u);
    // Here too the text is one less than the number of characters.
    QTest::newRow("alpha precision 16") << Apply([](S &s) { s.setAlphaPrecision(16); }) << 32 << "15"
                                        << Read([](const S &s) { return QVariant(s.getAlphaPrecision()); }) << QVariant(16u);

    const Read lms = [](const S &s) { return QVariant(s.getLMSType()); };
    QTest::newRow("lms canvas") << Apply([](S &s) { s.setLMS(4); }) << 33 << "CANVAS" << lms << QVariant(4u);
    // Slot 8 has no name to write, so its text is empty, yet the getter still returns 8. The text
    // alone cannot tell the two apart.
    QTest::newRow("lms slot 8") << Apply([](S &s) { s.setLMS(8); }) << 33 << "" << lms << QVariant(8u);
    // The details are written as words, not numbers: 1 is "Name" and 2 is "ID". The combined value
    // 3 appears in the file rows as "NameAndID".
    QTest::newRow("reg details 1") << Apply([](S &s) { s.setLMSRegFlags(1); }) << 36 << "Name"
                                   << Read([](const S &s) { return QVariant(s.getLMSRegStudentsDetails()); }) << QVariant(1);
    QTest::newRow("reg details 2") << Apply([](S &s) { s.setLMSRegFlags(2); }) << 36 << "ID"
                                   << Read([](const S &s) { return QVariant(s.getLMSRegStudentsDetails()); }) << QVariant(2);
    QTest::newRow("students drop") << Apply([](S &s) { s.setLMSRegStudentsDrop(true); }) << 38 << "Drop"
                                   << Read([](const S &s) { return QVariant(s.getLMSRegStudentsDrop()); }) << QVariant(true);
    QTest::newRow("web voting flag") << Apply([](S &s) { s.setMobivox(true); }) << 39 << "true"
                                     << Read([](const S &s) { return QVariant(s.getMobivox()); }) << QVariant(true);
    // The spaces stay in the text form and are removed only by the getter, so the two columns
    // differ on purpose.
    QTest::newRow("course map untrimmed text") << Apply([](S &s) { s.setSelectedCourseMapForLms(QStringLiteral(" CHEM ")); }) << 48 << " CHEM "
                                               << Read([](const S &s) { return QVariant(s.getSelectedCourseMapForLms()); }) << QVariant(QStringLiteral("CHEM"));
    QTest::newRow("firmware") << Apply([](S &s) { s.setBaseFirmwareVersion(1284); }) << 43 << "1284"
                              << Read([](const S &s) { return QVariant(s.getBaseFirmwareVersion()); }) << QVariant(1284u);
    // Booleans such as this one are written as lower-case words.
    QTest::newRow("mc only off") << Apply([](S &s) { s.setMcPollingOnly(false); }) << 50 << "false"
                                 << Read([](const S &s) { return QVariant(s.getMcPollingOnly()); }) << QVariant(false);
}

void TestSettingsEncodings::setterWritesValueAndText()
{
    QFETCH(Apply, apply);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(Read, read);
    QFETCH(QVariant, value);
    // The stored text and the typed getter are checked separately, so a setter that updates only
    // one of them fails.
    apply(*m_settings);
    QCOMPARE(m_settings->textForm(S::Key(key)), text);
    QCOMPARE(read(*m_settings), value);
}

void TestSettingsEncodings::fileTextReadsAsValue_data()
{
    // Each row starts from the defaults; "unchanged" rows first move the key
    // away from its default so that a skipped line is visible.
    QTest::addColumn<Apply>("before");
    // The lines are raw file bytes, with the quotes and line ends that the reader expects.
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<Read>("read");
    QTest::addColumn<QVariant>("value");

    // For rows whose expected value already differs from the default, or that check that a default
    // stays.
    const Apply none = [](S &) {};
    const Read timer = [](const S &s) { return QVariant(s.getTimerTime()); };
    // Both lines are needed for a countdown: the mode and then the time, 5 * 60 = 300 seconds.
    QTest::newRow("down then 05:00") << none << QByteArray("\"TimerMode\",\"Down\"\n\"Timer\",\"05:00\"\n") << timer << QVariant(300u);
    // Starting from 90 shows that an empty time in Up mode really sets 0.
    QTest::newRow("up then empty timer") << Apply([](S &s) { s.setTimerTime(90u); })
                                         << QByteArray("\"TimerMode\",\"Up\"\n\"Timer\",\"\"\n") << timer << QVariant(0u);
    // Minutes must have two digits, so "5:00" is no time and the earlier 90 stays.
    QTest::newRow("timer 5:00 skipped") << Apply([](S &s) { s.setTimerTime(90u); }) << QByteArray("\"Timer\",\"5:00\"\n") << timer << QVariant(90u);

    const Read alert = [](const S &s) { return QVariant(s.getFreqAlert()); };
    // The reverse of the setter's mapping: the text "3" is position 1, and "-1" is position 4.
    QTest::newRow("alert 3 is choice 1") << none << QByteArray("\"FrequencyAlert\",\"3\"\n") << alert << QVariant(1u);
    QTest::newRow("alert -1 is choice 4") << none << QByteArray("\"FrequencyAlert\",\"-1\"\n") << alert << QVariant(4u);
    // "5" is not one of the known texts, so the line is skipped and the choice set before remains.
    QTest::newRow("alert 5 unchanged") << Apply([](S &s) { s.setFreqAlert(2); }) << QByteArray("\"FrequencyAlert\",\"5\"\n") << alert << QVariant(2u);

    const Read mc = [](const S &s) { return QVariant(s.getMcBaseDisplay()); };
    // Case does not matter for this key when reading, although the setter writes lower case.
    QTest::newRow("basemc NumAndPerc") << none << QByteArray("\"basemc\",\"NumAndPerc\"\n") << mc << QVariant(2u);
    QTest::newRow("basemc PERC") << none << QByteArray("\"basemc\",\"PERC\"\n") << mc << QVariant(1u);
    QTest::newRow("basenum perc") << none << QByteArray("\"basenum\",\"perc\"\n")
                                  << Read([](const S &s) { return QVariant(s.getNumBaseDisplay()); }) << QVariant(true);
    // The file holds positions here, so "1" reads as 5 seconds; in the next row position 4 reads
    // as a count of 5.
    QTest::newRow("base num2 position 1") << none << QByteArray("\"BaseNum2\",\"1\"\n")
                                          << Read([](const S &s) { return QVariant(s.getNumSec()); }) << QVariant(5u);
    QTest::newRow("base alpha1 position 4") << none << QByteArray("\"BaseAlpha1\",\"4\"\n")
                                            << Read([](const S &s) { return QVariant(s.getAlphaTop()); }) << QVariant(5u);

    QTest::newRow("mean TRUE in lower case") << none << QByteArray("\"ShowStandardDeviation\",\"TRUE\"\n")
                                             << Read([](const S &s) { return QVariant(s.getShowMeanAndStd()); }) << QVariant(true);
    // Unlike the display keys above, this one is matched with exact case: "name" is skipped and
    // the default 3 stays, while "Name" gives 1.
    const Read details = [](const S &s) { return QVariant(s.getLMSRegStudentsDetails()); };
    QTest::newRow("details name skipped") << none << QByteArray("\"CLASSREGISTRATIONDetails\",\"name\"\n") << details << QVariant(3);
    QTest::newRow("details Name") << none << QByteArray("\"CLASSREGISTRATIONDetails\",\"Name\"\n") << details << QVariant(1);
    // 3 is also the default, so the row starts from 1 to show that the line was read.
    QTest::newRow("details NameAndID") << Apply([](S &s) { s.setLMSRegFlags(1); })
                                       << QByteArray("\"CLASSREGISTRATIONDetails\",\"NameAndID\"\n") << details << QVariant(3);

    const Read welcome = [](const S &s) { return QVariant(s.getWelcome()); };
    // Read whole, the text holds a character the display cannot show.
    QTest::newRow("welcome with a comma skipped") << none << QByteArray("\"WelcomeMessage\",\"HI,THERE\"\n") << welcome << QVariant(QString());
    // An empty message is a valid value and clears the old one, in contrast to the empty remote ID
    // below.
    QTest::newRow("welcome empty") << Apply([](S &s) { s.setWelcome(QStringLiteral("OLD")); })
                                   << QByteArray("\"WelcomeMessage\",\"\"\n") << welcome << QVariant(QString());
    const Read remote = [](const S &s) { return QVariant(s.getInstructorRemoteId()); };
    // An empty ID does not clear the earlier one, so loading a file alone cannot remove it. A
    // change of course therefore has to reset the ID before reading.
    QTest::newRow("remote empty skipped") << Apply([](S &s) { s.setInstructorRemoteId(QStringLiteral("0A0B0C0D")); })
                                          << QByteArray("\"InstructorRemote\",\"\"\n") << remote << QVariant(QStringLiteral("0A0B0C0D"));
    // Reading brings letters to upper case just as the setter does, so an ID compares equal
    // whichever way it came in.
    QTest::newRow("remote lower case") << none << QByteArray("\"InstructorRemote\",\"12ab34cd\"\n") << remote << QVariant(QStringLiteral("12AB34CD"));
    QTest::newRow("frequency lower case") << none << QByteArray("\"Frequency2\",\"c\"\n")
                                          << Read([](const S &s) { return QVariant(s.getFrequency(2)); }) << QVariant(QChar('C'));

    // These three keys store positions, so the visible number is larger: "0" is 1 figure, "7" is
    // 10 bins and "15" is 16 characters.
    QTest::newRow("NumSig 0") << none << QByteArray("\"NumSig\",\"0\"\n")
                              << Read([](const S &s) { return QVariant(s.getNumericPrecision()); }) << QVariant(1u);
    QTest::newRow("NumBins 7") << none << QByteArray("\"NumBins\",\"7\"\n")
                               << Read([](const S &s) { return QVariant(s.getNumBins()); }) << QVariant(10u);
    const Read alphaSig = [](const S &s) { return QVariant(s.getAlphaPrecision()); };
    QTest::newRow("AlphaSig 15") << none << QByteArray("\"AlphaSig\",\"15\"\n") << alphaSig << QVariant(16u);
    // Position 16 is past the end of the list. The line is not skipped as in other rows; the
    // precision becomes 8.
    QTest::newRow("AlphaSig 16") << none << QByteArray("\"AlphaSig\",\"16\"\n") << alphaSig << QVariant(8u);

    const Read lms = [](const S &s) { return QVariant(s.getLMSType()); };
    QTest::newRow("CMS BB73") << none << QByteArray("\"CMS\",\"BB73\"\n") << lms << QVariant(3u);
    QTest::newRow("CMS Moodle") << none << QByteArray("\"CMS\",\"Moodle\"\n") << lms << QVariant(6u);
    QTest::newRow("points MAX") << none << QByteArray("\"SessionPoints\",\"MAX\"\n")
                                << Read([](const S &s) { return QVariant(s.getSessionPoints()); }) << QVariant(true);
    // A number without a digit before the point is accepted.
    QTest::newRow("points .5") << none << QByteArray("\"PerformanceMaxPoints\",\".5\"\n")
                               << Read([](const S &s) { return QVariant(s.getMaxPoints()); }) << QVariant(0.5f);
    // Drop is set first, so that Hold has something to change.
    QTest::newRow("students hold") << Apply([](S &s) { s.setLMSRegStudentsDrop(true); })
                                   << QByteArray("\"CLASSREGISTRATIONStudents\",\"Hold\"\n")
                                   << Read([](const S &s) { return QVariant(s.getLMSRegStudentsDrop()); }) << QVariant(false);
    QTest::newRow("toolbar left -20") << none << QByteArray("\"CommandBarLeft\",\"-20\"\n")
                                      << Read([](const S &s) { return QVariant(s.getToolBarLeft()); }) << QVariant(-20);
    // Text made only of spaces counts as empty and replaces the old name.
    QTest::newRow("course map blank") << Apply([](S &s) { s.setSelectedCourseMapForLms(QStringLiteral("OLD")); })
                                      << QByteArray("\"SelectedCourseMapForLMS\",\"   \"\n")
                                      << Read([](const S &s) { return QVariant(s.textForm(S::KeySelectedCourseMapForLMS)); }) << QVariant(QString());
    // Reading trims the stored text itself, whereas the setter keeps the spaces. The comma inside
    // the quotes does not split the value.
    QTest::newRow("course map trimmed") << none << QByteArray("\"SelectedCourseMapForLMS\",\" Chem, 101 \"\n")
                                        << Read([](const S &s) { return QVariant(s.textForm(S::KeySelectedCourseMapForLMS)); }) << QVariant(QStringLiteral("Chem, 101"));
    // A course file cannot supply this key: after loading, the store still has no value for it.
    QTest::newRow("firmware in course file ignored") << none << QByteArray("\"BaseFirmwareVersion\",\"99\"\n")
                                                     << Read([](const S &s) { return QVariant(s.hasValue(S::KeyBaseFirmwareVersion)); }) << QVariant(false);
}

void TestSettingsEncodings::fileTextReadsAsValue()
{
    QFETCH(Apply, before);
    QFETCH(QByteArray, lines);
    QFETCH(Read, read);
    QFETCH(QVariant, value);
    // This must run before load(), since it sets the state that a skipped line has to leave alone.
    before(*m_settings);
    // loadConfig() returns true even when a line is skipped, so a bad value shows only in the
    // getter.
    QVERIFY(load(lines));
    QCOMPARE(read(*m_settings), value);
}

void TestSettingsEncodings::refusedFrequencyLeavesTheKey()
{
    QVERIFY(m_settings->setFrequency1(QLatin1Char('b')));
    // Only the letters A to D are used as channels in these tests; "e" is refused with false, and
    // both the value and the text keep the earlier B.
    QVERIFY(!m_settings->setFrequency1(QLatin1Char('e')));
    // 0x00C4 is an A with two dots, a letter outside ASCII that must not be taken for a plain A.
    QVERIFY(!m_settings->setFrequency2(QChar(0x00C4)));
    QCOMPARE(m_settings->getFrequency(1), QChar('B'));
    QCOMPARE(m_settings->textForm(S::KeyFrequency1), QStringLiteral("B"));
    QCOMPARE(m_settings->getFrequency(2), QChar('A'));
}

void TestSettingsEncodings::numbersIgnoreTheInterfaceLocale()
{
    // A decimal comma in the interface language must not reach the file.
    const QLocale previous;
    // German writes a decimal comma and groups thousands with points, so text made with the
    // default locale would differ from all three forms expected below.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    m_settings->setMaxPoints(1.5f);
    // Five digits are enough to show grouping, which would give "12.345" here.
    m_settings->setToolBarTop(12345);
    m_settings->setBaseFirmwareVersion(65536);
    QCOMPARE(m_settings->textForm(S::KeyPerformanceMaxPoints), QStringLiteral("1.50"));
    QCOMPARE(m_settings->textForm(S::KeyCommandBarTop), QStringLiteral("12345"));
    QCOMPARE(m_settings->textForm(S::KeyBaseFirmwareVersion), QStringLiteral("65536"));
    // The point must also be read as a decimal sign while the German locale is still active, or
    // 2.25 would not come back.
    QVERIFY(load("\"ParticipationPoints\",\"2.25\"\n"));
    QCOMPARE(m_settings->getParticipationScore(), 2.25f);
    // The default locale is shared by the whole process, so it is put back for whatever runs
    // afterwards.
    QLocale::setDefault(previous);
}

// No window system is needed, because the store uses no widgets and QPoint belongs to QtCore.
QTEST_GUILESS_MAIN(TestSettingsEncodings)
#include "tst_settingsencodings.moc"
