/*
 * Exercises TallyvoxSettings against real files in a temporary working folder, checking what it
 * writes, what it accepts and what it leaves alone when reading or writing fails. Each test gets
 * its own folder and settings object from init, and cleanup removes both. The usual path is
 * makeCourse, which can plant a config.csv, then setCurrentCoursePath, which reads it, then
 * setters and saveToDisk; a second settings object on the same course shows what a later reader
 * gets. Saving needs a course to be selected first. The global file lives under Resources in the
 * working folder and is loaded and saved by calls of its own.
 */
#include "foundation/logging.h"
#include "settings/tallyvoxsettings.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

// Reading and writing "config.csv" and "global_config.csv".
class TestSettingsFiles : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around every test function, and around every row of a
    // data-driven one, so no state passes from one row to the next.
    void init();
    void cleanup();

    void defaultCourseFileByteForByte();
    void everyKeyRoundTrips();
    void badLinesLeaveTheirKeysAtDefaults();
    void unknownNamesAreKeptAndWrittenLast();
    void readerAcceptsByteOrderMarksAndCrLf();
    void filesAreUtf8WhateverTheLocale();
    void lineBreakInATextCannotForgeALine();
    // Qt Test pairs a slot with the one of the same name ending in _data: that one fills the
    // table, then the test runs once per row. Renaming one without the other breaks the pair.
    void textWithACommaIsReadWhole_data();
    void textWithACommaIsReadWhole();
    void textWithACommaRoundTrips();
    void negativeWindowPositionsRoundTrip();
    void readEmitsOnceAndUnreadableFileChangesNothing();
    void saveWithoutCourseWritesNothing();
    void saveIntoMissingSessionDataFails();
    void saveIntoReadOnlyFolderKeepsOldFile();
    void fullDiskKeepsOldFile();
    void globalFile_data();
    void globalFile();
    void globalFileWrite();
    void oversizedFilesAreNotRead();

private:
    // A null config, the default, writes no config.csv at all, while an empty but non-null one
    // writes an empty file. SessionData is created either way, and the returned path is the course
    // folder.
    QString makeCourse(const QString &name, const QByteArray &config = QByteArray());

    // Both pointers are owned here: made in init, deleted and set back to null in cleanup.
    TempWorkingFolder *m_folder = nullptr;
    TallyvoxSettings *m_settings = nullptr;
};

void TestSettingsFiles::init()
{
    // The folder must come before the settings, because a TallyvoxSettings without any course
    // already looks at the global file of the working folder, as globalFileWrite shows with a
    // fresh object.
    m_folder = new TempWorkingFolder;
    QVERIFY(m_folder->isValid());
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Resources")));
    m_settings = new TallyvoxSettings;
}

void TestSettingsFiles::cleanup()
{
    // Reverse order of init, so the settings never outlive the folder they work in. If a check in
    // init returned early, m_settings is still null and deleting it does nothing.
    delete m_settings;
    m_settings = nullptr;
    delete m_folder;
    m_folder = nullptr;
}

QString TestSettingsFiles::makeCourse(const QString &name, const QByteArray &config)
{
    const QString course = m_folder->filePath(QStringLiteral("Classes/") + name);
    QDir().mkpath(course + QStringLiteral("/SessionData"));
    // The test is for null and not for empty, so that a caller can still ask for an empty file.
    if (!config.isNull())
        m_folder->write(QStringLiteral("Classes/") + name + QStringLiteral("/SessionData/config.csv"), config);
    return course;
}

// A file that cannot be opened gives the same empty result as an empty file, so a comparison only
// proves that the file exists when the expected bytes are not empty.
static QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestSettingsFiles::defaultCourseFileByteForByte()
{
    const QString course = makeCourse(QStringLiteral("Chem 101"));
    m_settings->setCurrentCoursePath(course);
    // The session name goes into the file on its SESSIONNAME line, so it has to be fixed for a
    // byte-for-byte comparison. The course name comes from the folder, here "Chem 101".
    m_settings->setSessionName(QStringLiteral("L2612100705"));
    QVERIFY(m_settings->saveToDisk());
    QCOMPARE(readAll(course + QStringLiteral("/SessionData/config.csv")),
             readAll(QStringLiteral(SETTINGS_TEST_DATA "/default_config.csv")));
}

// Sets values through the setters, saves, and reads the file with a second object. The loop
// compares the text form of each course key, the checks after it pin chosen typed values, and a
// second save must give the same bytes.
void TestSettingsFiles::everyKeyRoundTrips()
{
    const QString course = makeCourse(QStringLiteral("Physics"));
    m_settings->setCurrentCoursePath(course);
    TallyvoxSettings &s = *m_settings;
    s.setTimerTime(330u);
    // Set in lower case on purpose: the reader below gets "89ABCDEF" back.
    s.setInstructorRemoteId(QStringLiteral("89abcdef"));
    s.setFrequencies(QLatin1Char('B'), QLatin1Char('c'));
    s.setFreqAlert(3);
    s.setSessionPoints(true);
    s.setMaxPoints(2.5f);
    s.setParticipationScore(0.75f);
    s.setPerformanceParticipation(0.25f);
    s.setPerformanceScore(2.0f);
    s.setChartColor(false);
    s.setParticipationRequirement(4);
    s.setMcBaseDisplay(2);
    s.setMcDetail(10);
    s.setNumBaseDisplayIdx(1);
    s.setNumSecIdx(1);
    s.setNumTopIdx(3);
    s.setAlphaBaseDisplayIdx(1);
    s.setAlphaSecIdx(2);
    s.setAlphaTopIdx(0);
    s.setToolBarTop(5);
    s.setToolBarLeft(6);
    s.setBarChartWidth(800);
    s.setBarChartHeight(500);
    s.setBarChartTop(10);
    s.setBarChartLeft(20);
    s.setWelcome(QStringLiteral("HELLO"));
    s.setChartType(false);
    s.setNumericPrecision(3);
    s.setNumBins(9);
    s.setShowMeanAndStd(true);
    s.setAlphaPrecision(12);
    s.setLMS(6);
    s.setLMSWebAddress(QStringLiteral("https://lms.example/x"));
    s.setLMSOnlyRegistered(true);
    s.setLMSRegFlags(2);
    s.setLMSRegSeconds(45);
    s.setLMSRegStudentsDrop(true);
    s.setMobivox(true);
    s.setMobivoxFeedbackCorrect(true);
    s.setMobivoxFeedbackChart(true);
    s.setToolBarSize(false);
    s.setLanguage(QStringLiteral("Portuguese"));
    s.setShowLanguageSelection(true);
    s.setNetworkCheckDuringPolling(true);
    s.setIgnoreRegSslError(true);
    s.setSelectedCourseMapForLms(QStringLiteral("CHEM-101"));
    s.setLongAnswerPolling(true);
    QVERIFY(s.saveToDisk());
    const QByteArray written = readAll(course + QStringLiteral("/SessionData/config.csv"));

    TallyvoxSettings other;
    other.setCurrentCoursePath(course);
    // The loop counts from 0 to KeyLongAnswerPolling and so relies on that being the last key. A
    // key added after it would go unchecked until this bound is moved.
    for (int key = 0; key <= TallyvoxSettings::KeyLongAnswerPolling; ++key) {
        // The global keys travel in the global file (globalFileWrite).
        if (TallyvoxSettings::isGlobal(TallyvoxSettings::Key(key)))
            continue;
        QCOMPARE(other.textForm(TallyvoxSettings::Key(key)), s.textForm(TallyvoxSettings::Key(key)));
    }
    // The loop alone would pass if a setter ignored its argument, since both objects would then
    // agree on the default. These literal values catch that for the keys listed.
    QCOMPARE(other.getTimerTime(), 330u);
    QCOMPARE(other.getInstructorRemoteId(), QStringLiteral("89ABCDEF"));
    QCOMPARE(other.getFreqAlert(), 3u);
    QCOMPARE(other.getMaxPoints(), 2.5f);
    QCOMPARE(other.getMcDetail(), 10u);
    // These were set as list positions and are read as values: position 1 gives 5 for getNumSec,
    // position 3 gives 4 for getNumTop, and position 2 gives 10 for getAlphaSec.
    QCOMPARE(other.getNumSec(), 5u);
    QCOMPARE(other.getNumTop(), 4u);
    QCOMPARE(other.getAlphaSec(), 10u);
    QCOMPARE(other.getNumBins(), 9u);
    QCOMPARE(other.getNumericPrecision(), 3u);
    QCOMPARE(other.getAlphaPrecision(), 12u);
    QCOMPARE(other.getLMSType(), 6u);
    QCOMPARE(other.getBarChartLeft(), 20);
    QCOMPARE(other.getToolBarSize(), false);

    // Saved again under the same session name, the file is identical.
    other.setSessionName(s.getSessionName());
    QVERIFY(other.saveToDisk());
    QCOMPARE(readAll(course + QStringLiteral("/SessionData/config.csv")), written);
}

// Puts many kinds of refused line before one good line. A bad line must cost only its own key:
// reading goes on to the end, where AlphaSig is still taken.
void TestSettingsFiles::badLinesLeaveTheirKeysAtDefaults()
{
    // The refused values differ from the defaults checked below, so a line taken by mistake would
    // show. GraphWidth would become 10 instead of staying 700, and Timer would no longer be 0.
    const QByteArray config =
        "\"TimerMode\",\"Down\"\n"
        "\"Timer\",\"5:00\"\n"                 // pattern wants two minute digits
        "\"InstructorRemote\",\"12345\"\n"     // too short
        "\"Frequency1\",\"Z\"\n"
        "\"NumBins\",\"9\"\n"
        "\"CommandBarTop\",\"-\"\n"                // a sign without digits
        " \"GraphWidth\",\"10\"\n"              // blank before the first quote
        "\"\",\"x\"\n"                          // empty name
        "\"GraphHeight\",\n"                    // nothing after the comma
        "GraphTop,12\n"                         // no quotes
        "\"Gra-ph\",\"12\"\n"                   // not a word name
        "garbage without shape\n"
        "\n"
        "\"Language\",\"Klingon\"\n"
        "\"WelcomeMessage\",\"hello\"\n"
        "\"AlphaSig\",\"15\"\n";                // the one good line
    const QString course = makeCourse(QStringLiteral("Messy"), config);
    m_settings->setCurrentCoursePath(course);
    QCOMPARE(m_settings->getTimerTime(), 0u);
    QCOMPARE(m_settings->textForm(TallyvoxSettings::KeyTimerMode), QStringLiteral("Up"));
    QCOMPARE(m_settings->getInstructorRemoteId(), QString());
    QCOMPARE(m_settings->getFrequency(1), QChar('A'));
    QCOMPARE(m_settings->getNumBins(), 5u);
    QCOMPARE(m_settings->getToolBarTop(), 100);
    QCOMPARE(m_settings->getBarChartWidth(), 700);
    QCOMPARE(m_settings->getBarChartHeight(), 400);
    // Asks whether the key was given a value, not what its getter returns, so the unquoted
    // GraphTop line must count as never having been read.
    QVERIFY(!m_settings->hasValue(TallyvoxSettings::KeyGraphTop));
    QCOMPARE(m_settings->getLanguage(), QString());
    QCOMPARE(m_settings->getWelcome(), QString());
    // The file's 15 reads as 16: the getter's number is one higher than the stored one.
    QCOMPARE(m_settings->getAlphaPrecision(), 16u);
    // A well-formed line with an unknown name is kept in extraNames. The lines here with an empty
    // name, a hyphen in the name or no shape at all must not end up there.
    QVERIFY(m_settings->extraNames().isEmpty());
}

// Names are matched with their case, so "timermode" is not TimerMode but an unknown name, kept as
// text and written back. COURSENAME and SESSIONNAME are different: their values from the file give
// way to the folder's name and the session name set here.
void TestSettingsFiles::unknownNamesAreKeptAndWrittenLast()
{
    const QString course = makeCourse(QStringLiteral("Bio"),
                                      "\"timermode\",\"Up\"\n"
                                      "\"COURSENAME\",\"Another\"\n"
                                      "\"SESSIONNAME\",\"L0001010000\"\n"
                                      "\"mcOnly\",\"false\"\n"
                                      "\"Zeta\",\"last\"\n");
    // Taken before the file is read, because the check is that an "mcOnly" line leaves this
    // setting as it was.
    const bool mcOnly = m_settings->getMcPollingOnly();
    m_settings->setCurrentCoursePath(course);
    m_settings->setSessionName(QStringLiteral("L2612100705"));
    QCOMPARE(m_settings->getCourseName(), QStringLiteral("Bio"));
    QCOMPARE(m_settings->getMcPollingOnly(), mcOnly);
    QVERIFY(m_settings->saveToDisk());
    const QByteArray written = readAll(course + QStringLiteral("/SessionData/config.csv"));
    // The unknown names follow the last known key in character order, capitals before small
    // letters, and not in the order of the file: "timermode" came first there and is last here.
    QVERIFY(written.endsWith("\"LongAnswerPolling\",\"false\"\n"
                             "\"COURSENAME\",\"Bio\"\n"
                             "\"SESSIONNAME\",\"L2612100705\"\n"
                             "\"Zeta\",\"last\"\n"
                             "\"mcOnly\",\"false\"\n"
                             "\"timermode\",\"Up\"\n"));
}

void TestSettingsFiles::readerAcceptsByteOrderMarksAndCrLf()
{
    const QString text = QStringLiteral("\"InstructorRemote\",\"0A0B0C0D\"\r\n\"NumBins\",\"7\"\r\n");
    // FF FE marks little-endian UTF-16, so the loop appends the low byte of each character first:
    // a quote, U+0022, becomes 22 00.
    QByteArray utf16 = "\xFF\xFE";
    for (const QChar c : text) {
        utf16.append(char(c.unicode() & 0xFF));
        utf16.append(char(c.unicode() >> 8));
    }
    const QList<QByteArray> files = {QByteArray("\xEF\xBB\xBF") + text.toUtf8(), utf16};
    for (const QByteArray &bytes : files) {
        const QString course = makeCourse(QStringLiteral("Bom"), bytes);
        m_settings->setCurrentCoursePath(course);
        // InstructorRemote stands on the first line, right behind the mark. If the mark stayed in
        // the text, the line would not begin with a quote and would be refused, leaving the id
        // empty.
        QCOMPARE(m_settings->getInstructorRemoteId(), QStringLiteral("0A0B0C0D"));
        QCOMPARE(m_settings->getNumBins(), 10u); // the file holds bins - 3
    }
}

void TestSettingsFiles::filesAreUtf8WhateverTheLocale()
{
    // The course's folder name is written in Latin-1: it is removed while
    // that codec is still set, and the codec is set back however the test ends.
    struct Latin1Locale {
        // Member initialisers run before the constructor body, so this holds the old codec before
        // Latin-1 replaces it.
        QTextCodec *previous = QTextCodec::codecForLocale();
        QString course;
        Latin1Locale() { QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1")); }
        ~Latin1Locale()
        {
            // The path is empty until the test fills it in, and QDir takes an empty path as the
            // current directory, which must not be deleted here.
            if (!course.isEmpty())
                QDir(course).removeRecursively();
            QTextCodec::setCodecForLocale(previous);
        }
    } latin1;
    // The literal is split because a hex escape takes in every hex digit that follows: without the
    // break, the "c" of "cole" would join \x89. The euro sign has no Latin-1 code, so going
    // through the locale's codec would lose it.
    const QByteArray line = "\"Note\",\"\xC3\x89" "cole \xE2\x82\xAC\"\n"; // "École €" in UTF-8
    const QString course = makeCourse(QString::fromUtf8("Fran\xC3\xA7" "ais"), line);
    // Handed over at once, so that a check failing further down still gets the folder removed. The
    // destructor runs when this function returns, before cleanup deletes the working folder.
    latin1.course = course;
    m_settings->setCurrentCoursePath(course);
    QCOMPARE(m_settings->extraNames().value(QStringLiteral("Note")), QString::fromUtf8("\xC3\x89" "cole \xE2\x82\xAC"));
    QVERIFY(m_settings->saveToDisk());
    const QByteArray written = readAll(course + QStringLiteral("/SessionData/config.csv"));
    QVERIFY(written.contains(line));
    QVERIFY(written.contains("\"COURSENAME\",\"Fran\xC3\xA7" "ais\"\n"));
}

void TestSettingsFiles::lineBreakInATextCannotForgeALine()
{
    const QString course = makeCourse(QStringLiteral("Forge"));
    m_settings->setCurrentCoursePath(course);
    // Written out unchanged, this text would close its own quotes, end the line and begin a
    // second, well-formed line that sets the remote id to DEADBEEF.
    m_settings->setSelectedCourseMapForLms(QStringLiteral("X\"\n\"InstructorRemote\",\"DEADBEEF"));
    QVERIFY(m_settings->saveToDisk());
    const QByteArray written = m_folder->read(QStringLiteral("Classes/Forge/SessionData/config.csv"));
    // One more line break would mean that the text had split its line. The number has to be
    // changed whenever a line is added to or dropped from the course file.
    QCOMPARE(written.count('\n'), 47);

    TallyvoxSettings other;
    other.setCurrentCoursePath(course);
    QCOMPARE(other.getInstructorRemoteId(), QString());
}

// A value with quotes at both ends is taken whole, commas included. If either quote is missing,
// the value ends at its first comma, and a lone opening quote is dropped.
void TestSettingsFiles::textWithACommaIsReadWhole_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("address");
    QTest::newRow("quoted, with commas") << QByteArray("\"WebCode\",\"https://lms.example/c?id=7,section=2,x\"")
                                         << QStringLiteral("https://lms.example/c?id=7,section=2,x");
    QTest::newRow("quoted, plain") << QByteArray("\"WebCode\",\"https://lms.example\"")
                                   << QStringLiteral("https://lms.example");
    QTest::newRow("unquoted, cut at its comma") << QByteArray("\"WebCode\",https://lms.example,x")
                                                << QStringLiteral("https://lms.example");
    QTest::newRow("no closing quote, cut at its comma") << QByteArray("\"WebCode\",\"https://lms.example,x")
                                                        << QStringLiteral("https://lms.example");
}

void TestSettingsFiles::textWithACommaIsReadWhole()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, address);
    m_folder->write(QStringLiteral("a.csv"), line + "\n");
    QFile file(m_folder->filePath(QStringLiteral("a.csv")));
    // loadConfig is called directly and no course is selected, so the row's line is the only
    // input.
    QVERIFY(m_settings->loadConfig(file));
    QCOMPARE(m_settings->getLMSWebAddress(), address);
}

void TestSettingsFiles::textWithACommaRoundTrips()
{
    const QString course = makeCourse(QStringLiteral("Comma"));
    m_settings->setCurrentCoursePath(course);
    const QString address = QStringLiteral("https://lms.example/c?id=7,section=2");
    m_settings->setLMSWebAddress(address);
    QVERIFY(m_settings->saveToDisk());

    TallyvoxSettings other;
    other.setCurrentCoursePath(course);
    QCOMPARE(other.getLMSWebAddress(), address);
}

// A screen left of or above the primary one gives negative positions.
void TestSettingsFiles::negativeWindowPositionsRoundTrip()
{
    const QString course = makeCourse(QStringLiteral("LeftScreen"));
    m_settings->setCurrentCoursePath(course);
    // Four different numbers, so that two positions swapped in the file would be noticed as well
    // as a lost minus sign.
    m_settings->setToolBarTop(-1080);
    m_settings->setToolBarLeft(-1920);
    m_settings->setBarChartTop(-600);
    m_settings->setBarChartLeft(-1500);
    QVERIFY(m_settings->saveToDisk());

    TallyvoxSettings other;
    other.setCurrentCoursePath(course);
    QCOMPARE(other.getToolBarTop(), -1080);
    QCOMPARE(other.getToolBarLeft(), -1920);
    QCOMPARE(other.getBarChartTop(), -600);
    QCOMPARE(other.getBarChartLeft(), -1500);
}

void TestSettingsFiles::readEmitsOnceAndUnreadableFileChangesNothing()
{
    QSignalSpy spy(m_settings, &TallyvoxSettings::settingsUpdatedSignal);
    m_folder->write(QStringLiteral("a.csv"), "\"Language\",\"English\"\n");
    QFile good(m_folder->filePath(QStringLiteral("a.csv")));
    QVERIFY(m_settings->loadConfig(good));
    // One signal for a whole read, with true as its argument, however many lines the file has.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), true);

    QFile missing(m_folder->filePath(QStringLiteral("none.csv")));
    // Set to something other than the file's "English", so that a failed read which reset the
    // language or kept older file values would be seen. The signal count must stay at 1 too.
    m_settings->setLanguage(QStringLiteral("Portuguese"));
    QVERIFY(!m_settings->loadConfig(missing));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(m_settings->getLanguage(), QStringLiteral("Portuguese"));
}

void TestSettingsFiles::saveWithoutCourseWritesNothing()
{
    // No course has been selected, so there is no folder to write to. Both ways of saving must
    // report failure instead of building a path from an empty course.
    QVERIFY(!m_settings->saveToDisk());
    QVERIFY(!m_settings->savePersistence(QString()));
    QVERIFY(!QFileInfo::exists(m_folder->filePath(QStringLiteral("SessionData/config.csv"))));
    QVERIFY(!QFileInfo::exists(m_folder->filePath(QStringLiteral("/SessionData/config.csv"))));
}

void TestSettingsFiles::saveIntoMissingSessionDataFails()
{
    // Made by hand because makeCourse would create SessionData, and its absence is the point: the
    // save must fail, log a warning and not create the folder itself.
    const QString course = m_folder->filePath(QStringLiteral("Classes/Bare"));
    QVERIFY(QDir().mkpath(course));
    m_settings->setCurrentCoursePath(course);
    QVERIFY(!m_settings->saveToDisk());
    QVERIFY(!QFileInfo::exists(course + QStringLiteral("/SessionData")));
    QVERIFY(m_folder->read(QStringLiteral("errorlog.txt")).contains("Warning: TallyvoxSettings: cannot write"));
}

void TestSettingsFiles::saveIntoReadOnlyFolderKeepsOldFile()
{
    if (::geteuid() == 0)
        QSKIP("folder permissions do not bind the superuser; fullDiskKeepsOldFile covers the failed write");
    const QByteArray old = "\"Language\",\"English\"\n";
    const QString course = makeCourse(QStringLiteral("Locked"), old);
    m_settings->setCurrentCoursePath(course);
    m_settings->setLanguage(QStringLiteral("Portuguese"));
    const QString data = course + QStringLiteral("/SessionData");
    // Without write permission on the folder no file can be created or renamed in it, while
    // config.csv can still be read.
    QFile::setPermissions(data, QFile::ReadOwner | QFile::ExeOwner);
    const bool saved = m_settings->saveToDisk();
    // Permissions come back before any check, since a failing QVERIFY returns at once and would
    // leave a folder whose files cleanup could not remove.
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!saved);
    QCOMPARE(readAll(data + QStringLiteral("/config.csv")), old);
}

void TestSettingsFiles::fullDiskKeepsOldFile()
{
    // A file-size limit makes the write fail part-way, as a full disk does.
    const QByteArray old = "\"Language\",\"English\"\n";
    const QString course = makeCourse(QStringLiteral("Full"), old);
    m_settings->setCurrentCoursePath(course);
    m_settings->setLanguage(QStringLiteral("Portuguese"));

    // The limit also binds the error log, which starts empty and stays small.
    QFile::remove(m_folder->filePath(QStringLiteral("errorlog.txt")));
    struct rlimit previous;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    struct rlimit small = previous;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights. 512 bytes hold the old one-line file but not a complete new
    // one.
    small.rlim_cur = 512;
    // Passing the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error instead, and that is the case under test.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and the signal handler are back, because
    // a failing check returns at once and later tests would run under the limit.
    const bool saved = m_settings->saveToDisk();
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!saved);
    QCOMPARE(readAll(course + QStringLiteral("/SessionData/config.csv")), old);
    // A failed save must also clear up after itself: config.csv is the only file allowed to
    // remain, with no half-written one beside it.
    const QStringList left = QDir(course + QStringLiteral("/SessionData")).entryList(QDir::Files);
    QCOMPARE(left, QStringList{QStringLiteral("config.csv")});
    QVERIFY(m_folder->read(QStringLiteral("errorlog.txt")).contains("Warning: TallyvoxSettings: cannot write"));
}

void TestSettingsFiles::globalFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<uint>("version");
    QTest::newRow("version") << QByteArray("\"BaseFirmwareVersion\",\"1284\"\n") << 1284u;
    // In this row and the two below, 7 is the version globalFile sets before loading, so it stands
    // for "left unchanged".
    QTest::newRow("not a number") << QByteArray("\"BaseFirmwareVersion\",\"12a\"\n") << 7u;
    QTest::newRow("other lines only") << QByteArray("\"Language\",\"English\"\n\"Firmware\",\"9\"\n") << 7u;
    // 99999999999 is beyond 4294967295, the largest 32-bit unsigned number, and must be refused,
    // not wrapped round or cut down.
    QTest::newRow("too large") << QByteArray("\"BaseFirmwareVersion\",\"99999999999\"\n") << 7u;
}

void TestSettingsFiles::globalFile()
{
    QFETCH(QByteArray, content);
    QFETCH(uint, version);
    QSignalSpy spy(m_settings, &TallyvoxSettings::settingsUpdatedSignal);
    m_settings->setBaseFirmwareVersion(7);
    m_folder->write(QStringLiteral("Resources/global_config.csv"), content);
    QFile file(m_folder->filePath(QStringLiteral("Resources/global_config.csv")));
    // True means that the file could be read, not that it held a usable version: the rows with a
    // bad or absent number expect true as well.
    QVERIFY(m_settings->loadGlobalConfig(file));
    QCOMPARE(m_settings->getBaseFirmwareVersion(), version);
    QVERIFY(m_settings->extraNames().isEmpty());
    // Unlike loadConfig, reading the global file sends no settingsUpdatedSignal.
    QCOMPARE(spy.size(), 0);
}

void TestSettingsFiles::globalFileWrite()
{
    // Selecting a course without a global file sets the version to 0.
    m_settings->setBaseFirmwareVersion(5);
    m_settings->setCurrentCoursePath(makeCourse(QStringLiteral("G")));
    QCOMPARE(m_settings->getBaseFirmwareVersion(), 0u);

    m_settings->setBaseFirmwareVersion(1284);
    // "./" is the temporary folder, which is the current directory during a test, so the file
    // lands in its Resources folder.
    QVERIFY(m_settings->saveGlobalPersistence(QStringLiteral("./")));
    QCOMPARE(m_folder->read(QStringLiteral("Resources/global_config.csv")),
             QByteArray("\"BaseFirmwareVersion\",\"1284\"\n\"Language\",\"\"\n\"ShowLanguageSelection\",\"false\"\n"
                        "\"LanguageOwner\",\"user\"\n"));
    QVERIFY(!m_settings->exportCSVconfigFile().contains(QStringLiteral("BaseFirmwareVersion")));
    // The language is the user's, chosen before any course: the global file
    // holds a copy for earlier versions, which these settings note and never
    // take (it may be another user's), and no course file holds it.
    m_settings->setLanguage(QStringLiteral("Portuguese"));
    m_settings->setShowLanguageSelection(true);
    QVERIFY(m_settings->saveGlobalPersistence(QStringLiteral("./")));
    QVERIFY(!m_settings->exportCSVconfigFile().contains(QStringLiteral("Language")));
    // A fresh object with no course selected already knows the language in the global file, but
    // only reports it through languageOfTheWorkingFolder; its own language stays empty.
    TallyvoxSettings next;
    QCOMPARE(next.languageOfTheWorkingFolder(), QStringLiteral("Portuguese"));
    QCOMPARE(next.languageOfAnEarlierVersion(), QString());
    QCOMPARE(next.getLanguage(), QString());
    QVERIFY(!next.getShowLanguageSelection());

    // The 3 is there to be overwritten: getting 1284 after the switch to course H proves that
    // selecting a course reads the global file, just as the missing file gave 0 above.
    m_settings->setBaseFirmwareVersion(3);
    m_settings->setCurrentCoursePath(makeCourse(QStringLiteral("H")));
    QCOMPARE(m_settings->getBaseFirmwareVersion(), 1284u);
}

// A huge one-line file took minutes and gigabytes to read; it is refused as
// an unreadable one, and the course keeps its defaults.
void TestSettingsFiles::oversizedFilesAreNotRead()
{
    // 2 << 20 is 2,097,152 bytes of padding. The Language line in front is complete, so a reader
    // that took the start of the file before giving up would be caught by the checks below.
    const QByteArray huge = "\"Language\",\"Portuguese\"\n\"x\",\"" + QByteArray(2 << 20, 'y') + "\"\n";
    const QString course = makeCourse(QStringLiteral("Huge"), huge);
    m_settings->setCurrentCoursePath(course);
    QCOMPARE(m_settings->getLanguage(), QString());
    QVERIFY(m_settings->extraNames().isEmpty());
    QVERIFY(m_folder->read(QStringLiteral("errorlog.txt")).contains("is larger than"));

    // Again a valid line comes first, then blanks up to the refused size. The version must stay 7,
    // so not even that first line may be used.
    m_folder->write(QStringLiteral("Resources/global_config.csv"),
                    "\"BaseFirmwareVersion\",\"1284\"\n" + QByteArray(2 << 20, ' '));
    QFile global(m_folder->filePath(QStringLiteral("Resources/global_config.csv")));
    m_settings->setBaseFirmwareVersion(7);
    QVERIFY(!m_settings->loadGlobalConfig(global));
    QCOMPARE(m_settings->getBaseFirmwareVersion(), 7u);
}

// The guiless main makes a QCoreApplication, so the tests need no display. The moc include has to
// follow because a Q_OBJECT class defined in a .cpp file gets its meta-object code from there.
QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "tst_settingsfiles.moc"
