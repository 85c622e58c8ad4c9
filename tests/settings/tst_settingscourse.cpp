/*
 * Checks what TallyvoxSettings does when a course is selected and how it names class sessions.
 * Each test builds course folders under Classes in a temporary working folder, with or without
 * SessionData/config.csv, and passes their paths to setCurrentCoursePath(). The main rule is that
 * a course starts from defaults before its own file is read, so nothing belonging to the previous
 * course stays behind. Session names come from a clock that the tests replace, and
 * startNewSessionName() moves past names whose files already exist in the course.
 */
#include "settings/tallyvoxsettings.h"
#include "support/fatalexitcatcher.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// Course selection and the class session's name.
class TestSettingsCourse : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void courseNameIsTheLastPathComponent_data();
    void courseNameIsTheLastPathComponent();
    void secondCourseDoesNotInheritTheRemoteId();
    void secondCourseDoesNotInheritUnknownNamesOrChartEdges();
    void courseWithoutFileGetsDefaultsAndNoSignal();
    void courseWithFileEmitsOnce();
    void missingFolderIsFatal();
    void lmsConfigurationOverridesTheCourse();
    void sessionNameFormat();
    void newSessionSkipsTakenNames();
    void newSessionNameIsMadeWhenTheSessionOpens();

private:
    QString makeCourse(const QString &name, const QByteArray &config = QByteArray());

    TempWorkingFolder *m_folder = nullptr;
    TallyvoxSettings *m_settings = nullptr;
};

void TestSettingsCourse::init()
{
    m_folder = new TempWorkingFolder;
    QVERIFY(m_folder->isValid());
    // Resources is made before the store is created; the LMS test later puts its XML file there.
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Resources")));
    m_settings = new TallyvoxSettings;
}

void TestSettingsCourse::cleanup()
{
    // The store is deleted while the working folder still exists, the reverse of the order in
    // init().
    delete m_settings;
    m_settings = nullptr;
    delete m_folder;
    m_folder = nullptr;
}

// Creates Classes/name/SessionData and returns the course folder, which is the path that
// setCurrentCoursePath() expects.
QString TestSettingsCourse::makeCourse(const QString &name, const QByteArray &config)
{
    const QString course = m_folder->filePath(QStringLiteral("Classes/") + name);
    QDir().mkpath(course + QStringLiteral("/SessionData"));
    // A null array, the default argument, means a course without a file, which the tests tell
    // apart from one with a file. An empty but non-null array would still write an empty file.
    if (!config.isNull())
        m_folder->write(QStringLiteral("Classes/") + name + QStringLiteral("/SessionData/config.csv"), config);
    return course;
}

void TestSettingsCourse::courseNameIsTheLastPathComponent_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "Classes/Chem 101" << "Chem 101";
    // The name is what follows the last slash, so a path ending in a slash gives an empty name,
    // while the path itself is kept as passed.
    QTest::newRow("trailing slash") << "Classes/Chem 101/" << "";
}

void TestSettingsCourse::courseNameIsTheLastPathComponent()
{
    QFETCH(QString, relative);
    QFETCH(QString, name);
    makeCourse(QStringLiteral("Chem 101"));
    const QString path = m_folder->path() + QLatin1Char('/') + relative;
    m_settings->setCurrentCoursePath(path);
    QCOMPARE(m_settings->getCurrentCoursePath(), path);
    QCOMPARE(m_settings->getCourseName(), name);
}

void TestSettingsCourse::secondCourseDoesNotInheritTheRemoteId()
{
    const QString a = makeCourse(QStringLiteral("A"), "\"InstructorRemote\",\"1234ABCD\"\n\"Frequency1\",\"C\"\n");
    // The value "bad" is no valid remote ID, so its line is skipped. Without a reset between
    // courses, the ID of A would then remain. The frequency D shows that the rest of B's file was
    // read.
    const QString b = makeCourse(QStringLiteral("B"), "\"Frequency1\",\"D\"\n\"InstructorRemote\",\"bad\"\n");
    m_settings->setCurrentCoursePath(a);
    QCOMPARE(m_settings->getInstructorRemoteId(), QStringLiteral("1234ABCD"));

    m_settings->setCurrentCoursePath(b);
    QCOMPARE(m_settings->getInstructorRemoteId(), QString());
    QCOMPARE(m_settings->getFrequency(1), QChar('D'));
    QVERIFY(m_settings->saveToDisk());
    const QByteArray written = m_folder->read(QStringLiteral("Classes/B/SessionData/config.csv"));
    // An absent ID is still written, as an empty value.
    QVERIFY(written.contains("\"InstructorRemote\",\"\"\n"));
    QVERIFY(!written.contains("1234ABCD"));

    // Going back and forth once more checks that the reset also works when both files have been
    // read before.
    m_settings->setCurrentCoursePath(a);
    m_settings->setCurrentCoursePath(b);
    QCOMPARE(m_settings->getInstructorRemoteId(), QString());
    // A's file is untouched by all this.
    QVERIFY(m_folder->read(QStringLiteral("Classes/A/SessionData/config.csv")).startsWith("\"InstructorRemote\",\"1234ABCD\""));
}

void TestSettingsCourse::secondCourseDoesNotInheritUnknownNamesOrChartEdges()
{
    // GraphTop is a known key, while Custom is a name the store does not know and keeps in
    // extraNames(). They are held apart, so both need clearing on a course change.
    const QString a = makeCourse(QStringLiteral("A"), "\"GraphTop\",\"40\"\n\"Custom\",\"a-only\"\n");
    const QString b = makeCourse(QStringLiteral("B"), "\"Language\",\"English\"\n");
    m_settings->setMcPollingOnly(false);
    m_settings->setCurrentCoursePath(a);
    QCOMPARE(m_settings->getBarChartTop(), 40);
    QCOMPARE(m_settings->extraNames().value(QStringLiteral("Custom")), QStringLiteral("a-only"));

    m_settings->setCurrentCoursePath(b);
    // The test asks whether the key is present at all, because an unset chart edge is left out of
    // the saved file.
    QVERIFY(!m_settings->hasValue(TallyvoxSettings::KeyGraphTop));
    QVERIFY(m_settings->extraNames().isEmpty());
    QCOMPARE(m_settings->getMcPollingOnly(), false); // application-wide, not per course
    QVERIFY(m_settings->saveToDisk());
    const QByteArray written = m_folder->read(QStringLiteral("Classes/B/SessionData/config.csv"));
    QVERIFY(!written.contains("GraphTop"));
    QVERIFY(!written.contains("Custom"));
}

void TestSettingsCourse::courseWithoutFileGetsDefaultsAndNoSignal()
{
    const QString a = makeCourse(QStringLiteral("A"), "\"NumBins\",\"7\"\n\"Language\",\"English\"\n");
    const QString b = makeCourse(QStringLiteral("B"));
    m_settings->setCurrentCoursePath(a);
    // The file holds a code, not the count: "7" reads as 10 bins.
    QCOMPARE(m_settings->getNumBins(), 10u);
    // The spy starts after A is selected, because A has a file and its selection emits the signal.
    QSignalSpy spy(m_settings, &TallyvoxSettings::settingsUpdatedSignal);
    m_settings->setCurrentCoursePath(b);
    QCOMPARE(spy.size(), 0);
    QCOMPARE(m_settings->getNumBins(), 5u);
    QCOMPARE(m_settings->getLanguage(), QString());
    // Selecting a course only reads; it does not create a settings file.
    QVERIFY(!QFileInfo::exists(b + QStringLiteral("/SessionData/config.csv")));
}

void TestSettingsCourse::courseWithFileEmitsOnce()
{
    const QString a = makeCourse(QStringLiteral("A"), "\"Language\",\"English\"\n");
    QSignalSpy spy(m_settings, &TallyvoxSettings::settingsUpdatedSignal);
    m_settings->setCurrentCoursePath(a);
    QCOMPARE(spy.size(), 1);
    // The signal carries one flag, which is true when a course file was loaded.
    QCOMPARE(spy.at(0).at(0).toBool(), true);
}

void TestSettingsCourse::missingFolderIsFatal()
{
    const QString a = makeCourse(QStringLiteral("A"));
    m_settings->setCurrentCoursePath(a);
    // A plain file stands where a folder is expected, so the path exists but cannot be used as a
    // course.
    m_folder->write(QStringLiteral("Classes/file"), "x");
    const QString notAFolder = m_folder->filePath(QStringLiteral("Classes/file"));

    // The catcher records the exit code, so the test goes on after the fatal call and can check
    // that A is still the selected course.
    FatalExitCatcher catcher;
    m_settings->setCurrentCoursePath(notAFolder);
    QCOMPARE(catcher.codes(), QList<int>{-1});
    QCOMPARE(m_settings->getCurrentCoursePath(), a);
    QCOMPARE(m_settings->getCourseName(), QStringLiteral("A"));
    const QByteArray expected = "Fatal: TallyvoxSettings::setCurrentCoursePath(): Ops: it seems that the selected folder "
                                + notAFolder.toUtf8() + " doesn't exist!\r\n\n";
    // Only this entry is searched for, so other text in the log does not matter. Its line ending
    // of \r\n followed by \n is part of the comparison.
    QVERIFY(m_folder->read(QStringLiteral("errorlog.txt")).contains(expected));
}

void TestSettingsCourse::lmsConfigurationOverridesTheCourse()
{
    const QString a = makeCourse(QStringLiteral("A"), "\"CMS\",\"BB73\"\n");
    m_settings->setCurrentCoursePath(a);
    QCOMPARE(m_settings->getLMSType(), 3u);

    // The type is written in lower case with spaces around it and must still be recognised as type
    // 6. It replaces the type 3 that A's own file gives when the same course is selected again.
    m_folder->write(QStringLiteral("Resources/LMS_Wizard.xml"),
                    "<LMS><CMS Type=\" moodle \" URL=\"x\"/><CmsInfo/></LMS>");
    const QString cwd = QDir::currentPath();
    m_settings->setCurrentCoursePath(a);
    QCOMPARE(m_settings->getLMSType(), 6u);
    QCOMPARE(m_settings->textForm(TallyvoxSettings::KeyCMS), QStringLiteral("Moodle"));
    // A course without a file takes the configured type as its default too.
    m_settings->setCurrentCoursePath(makeCourse(QStringLiteral("B")));
    QCOMPARE(m_settings->getLMSType(), 6u);
    // Reading the XML file must leave the process's current folder as it was.
    QCOMPARE(QDir::currentPath(), cwd);
}

void TestSettingsCourse::sessionNameFormat()
{
    // The name is L followed by two digits each for year, month, day, hour and minute. Seconds are
    // cut off, not rounded: 23:59:40 stays 2359.
    QCOMPARE(TallyvoxSettings::computeSessionName(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 40))),
             QStringLiteral("L2612312359"));
    QCOMPARE(TallyvoxSettings::computeSessionName(QDateTime(QDate(2026, 12, 10), QTime(7, 5))),
             QStringLiteral("L2612100705"));
    // Without an argument the name comes from the store's own clock, which is fixed here.
    m_settings->setClock([] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); });
    QCOMPARE(m_settings->computeSessionName(), QStringLiteral("L2601020304"));
    m_settings->setSessionName(QStringLiteral("L2001010101"));
    QCOMPARE(m_settings->getSessionName(), QStringLiteral("L2001010101"));
}

void TestSettingsCourse::newSessionSkipsTakenNames()
{
    const QString a = makeCourse(QStringLiteral("A"));
    m_settings->setCurrentCoursePath(a);
    m_settings->setClock([] { return QDateTime(QDate(2026, 12, 31), QTime(23, 58, 30)); });
    // The names for 23:58, 23:59 and 00:00 are taken by files with three different extensions, and
    // each blocks its name. The search goes forward by minutes and crosses into the new year, so
    // the first free name is L2701010001.
    m_folder->write(QStringLiteral("Classes/A/SessionData/L2612312358.xml"), "<x/>");
    m_folder->write(QStringLiteral("Classes/A/SessionData/L2612312359.xraw"), "<x/>");
    m_folder->write(QStringLiteral("Classes/A/SessionData/L2701010000.csv"), "x");
    QCOMPARE(m_settings->startNewSessionName(), QStringLiteral("L2701010001"));
    QCOMPARE(m_settings->getSessionName(), QStringLiteral("L2701010001"));

    // A free minute is used as it is.
    m_settings->setClock([] { return QDateTime(QDate(2026, 12, 30), QTime(8, 0)); });
    QCOMPARE(m_settings->startNewSessionName(), QStringLiteral("L2612300800"));
}

void TestSettingsCourse::newSessionNameIsMadeWhenTheSessionOpens()
{
    // Selecting a course no longer names the session; opening one does.
    QDateTime clock(QDate(2026, 5, 1), QTime(9, 0));
    // The lambda holds a reference, so changing the local variable moves the store's time without
    // setting a new clock.
    m_settings->setClock([&clock] { return clock; });
    m_settings->setSessionName(QStringLiteral("L2605010900"));
    // Five minutes later it is 09:05, yet selecting the course must keep the name made for 09:00.
    clock = clock.addSecs(300);
    m_settings->setCurrentCoursePath(makeCourse(QStringLiteral("A")));
    QCOMPARE(m_settings->getSessionName(), QStringLiteral("L2605010900"));

    // First session writes its record, a second opens within the same minute.
    QCOMPARE(m_settings->startNewSessionName(), QStringLiteral("L2605010905"));
    m_folder->write(QStringLiteral("Classes/A/SessionData/L2605010905.xml"), "<x/>");
    // The clock still says 09:05 and that name now has a file, so reInit() has to pick 09:06.
    m_settings->reInit();
    QCOMPARE(m_settings->getSessionName(), QStringLiteral("L2605010906"));
}

// The store needs no widgets, so a main without a GUI application is enough.
QTEST_GUILESS_MAIN(TestSettingsCourse)
#include "tst_settingscourse.moc"
