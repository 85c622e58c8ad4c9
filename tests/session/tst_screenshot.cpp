/*
 * Drives the picture taking of a class session against a temporary working folder and checks the
 * JPEGs it leaves there. init builds one course folder, its settings, a poll stack and the
 * Screenshot over them; the tests add polls, ask for question or chart pictures, and compare file
 * names and contents. Pictures are written in the background, so a test calls waitForWrites, or
 * spins the event loop until a failure arrives, before it looks at the disk. Question pictures are
 * numbered for the poll about to start, chart pictures for the newest poll already on the stack.
 */
#include "foundation/logging.h"
#include "records/clssession.h"
#include "session/resumesessionparser.h"
#include "session/ui/screenshot.h"
#include "session/screenshotwriter.h"
#include "session/votesessionstack.h"
#include "session/votesessionstackexporter.h"
#include "session/votesessionstackprocess.h"
#include "settings/tallyvoxsettings.h"
#include "support/fatalexitcatcher.h"
#include "support/scriptedprompt.h"
#include "support/sessionstackfixture.h"
#include "support/tempworkingfolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QScreen>
#include <QtTest>

#include <memory>

// Registered twice: offscreen, where the screen cannot be grabbed, and under
// Xvfb, where the question picture shows the screen.
class TestScreenshot : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void questionPictureOfTheScreen();
    void chartPictureNamesTheNewestPoll();
    void resumedPollKeepsItsChartPicture();
    void newPollOfARecordNumberedFromTwoTakesTheRecordsNumber();
    void nameAndPathAreThoseOfTheGrab();
    void missingImagesFolderIsMade();
    void noCourseWritesNothing();
    void unwritablePictureShowsTheDiskErrorAndEnds();
    void writesAreFinishedOnRequest();

private:
    // The path is fixed to the Chem course that init makes, as is the one in pictures(); a test
    // that switches to another course has to build its own.
    QString imagesFile(const QString &name) const
    {
        return m_folder->filePath(QStringLiteral("Classes/Chem/Images/") + name);
    }
    // Sorted by name, so a test can compare the whole list. A missing folder also gives an empty
    // list: an empty result shows that no picture was written, not that the folder exists.
    QStringList pictures() const
    {
        return QDir(m_folder->filePath(QStringLiteral("Classes/Chem/Images"))).entryList(QDir::Files, QDir::Name);
    }
    // Adding a poll raises the stack's last id by one, and that is what moves the number of the
    // next chart picture; no votes are needed for it.
    void newPoll() { m_stack->newVoteSession(IVoteConstants::MultipleChoice, false); }

    // Declared in the order init builds them: the stack is handed a raw pointer to the settings,
    // and the screenshot raw pointers to both, so the earlier ones must outlive the later.
    std::unique_ptr<TempWorkingFolder> m_folder;
    std::unique_ptr<TallyvoxSettings> m_settings;
    std::unique_ptr<VoteSessionStack> m_stack;
    std::unique_ptr<Screenshot> m_screenshot;
    std::unique_ptr<QLabel> m_chart;
};

// Runs before each test function, so poll ids start at 1 again and no picture is left over from
// another test. Picture paths are made from the course path and the session name set here:
// Classes/Chem and L2601011000 give Classes/Chem/Images/L2601011000_C1.jpg for the first chart.
void TestScreenshot::init()
{
    m_folder.reset(new TempWorkingFolder);
    QVERIFY(m_folder->isValid());
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Resources")));
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Classes/Chem/SessionData")));
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Classes/Chem/Images")));
    m_settings.reset(new TallyvoxSettings);
    m_settings->setCurrentCoursePath(m_folder->filePath(QStringLiteral("Classes/Chem")));
    m_settings->setSessionName(QStringLiteral("L2601011000"));
    m_stack.reset(new VoteSessionStack(nullptr, m_settings.get(), nullptr, nullptr));
    m_screenshot.reset(new Screenshot(m_settings.get(), m_stack.get()));
    // The label is never shown. Grabbing a widget renders it without a screen, so the chart tests
    // give the same result offscreen and under Xvfb.
    m_chart.reset(new QLabel(QStringLiteral("A 3  B 1")));
    m_chart->resize(320, 200);
}

void TestScreenshot::cleanup()
{
    // The screenshot goes first because it holds raw pointers to the stack and the settings; the
    // folder goes last, after the objects that work in it.
    m_screenshot.reset();
    m_chart.reset();
    m_stack.reset();
    m_settings.reset();
    m_folder.reset();
}

void TestScreenshot::questionPictureOfTheScreen()
{
    QLabel toolbar(QStringLiteral("toolbar"));
    toolbar.show();
    // The window must be on the screen before the grab, since the picture is taken of the screen
    // that the toolbar is on.
    QVERIFY(QTest::qWaitForWindowExposed(&toolbar));
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        // Has to be announced before the call that logs it. It is also a check: QtTest fails the
        // function if the expected warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be grabbed.*question picture 1")));
        m_screenshot->takeScreenshotOnStart(&toolbar);
        m_screenshot->waitForWrites();
        QCOMPARE(pictures(), QStringList());
        return;
    }
    m_screenshot->takeScreenshotOnStart(&toolbar);
    m_screenshot->waitForWrites();
    // No poll has been added, so the last id is 0 and the question picture takes the number of the
    // coming poll, 1.
    QCOMPARE(pictures(), QStringList{QStringLiteral("L2601011000_Q1.jpg")});
    QImageReader reader(imagesFile(QStringLiteral("L2601011000_Q1.jpg")));
    // The reader recognises the format from the data, so another format saved under a .jpg name
    // would fail here.
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    // The picture covers the toolbar's whole screen, not just the toolbar.
    QCOMPARE(reader.size(), toolbar.screen()->geometry().size());
}

void TestScreenshot::chartPictureNamesTheNewestPoll()
{
    // The first poll's start: no chart picture yet, and never a C0.
    m_screenshot->takeScreenshotChartWindow(m_chart.get());
    m_screenshot->waitForWrites();
    QCOMPARE(pictures(), QStringList());

    newPoll();
    m_screenshot->takeScreenshotChartWindow(m_chart.get());
    m_screenshot->waitForWrites();
    QCOMPARE(pictures(), QStringList{QStringLiteral("L2601011000_C1.jpg")});
    QImage first(imagesFile(QStringLiteral("L2601011000_C1.jpg")));
    QCOMPARE(first.size(), m_chart->grab().size());

    // Taken again at the next start, the picture of poll 1 is replaced.
    m_chart->setText(QStringLiteral("A 4  B 1"));
    // The newest poll is still 1, so this writes C1 a second time. Only after newPoll does the
    // next grab become C2, which leaves two files from three grabs.
    m_screenshot->takeScreenshotChartWindow(m_chart.get());
    newPoll();
    m_screenshot->takeScreenshotChartWindow(m_chart.get());
    m_screenshot->waitForWrites();
    QCOMPARE(pictures(), (QStringList{QStringLiteral("L2601011000_C1.jpg"), QStringLiteral("L2601011000_C2.jpg")}));
}

// A resumed class session's polls are rebuilt from the record; the chart
// window then shows them rebuilt, and their stored pictures stay as they were.
void TestScreenshot::resumedPollKeepsItsChartPicture()
{
    // Rebuilds two polls from records, without votes or newPoll, so that the stack's newest poll
    // is a resumed one.
    VoteSessionStackProcess process(m_stack.get());
    QuestionRecord question;
    question.voteModeInitials = QStringLiteral("MC");
    process.questions.insert(1, question);
    process.questions.insert(2, question);
    process.updateStack();
    QCOMPARE(m_stack->getLastVoteSessionID(), 2u);
    // Plain text instead of a JPEG: a new chart picture could not have the same bytes, so any
    // overwrite shows in the comparison below.
    QVERIFY(m_folder->write(QStringLiteral("Classes/Chem/Images/L2601011000_C2.jpg"), "picture of the poll as it ran"));

    // The next poll's start, and the end of a class session without new polls.
    m_screenshot->takeScreenshotChartWindow(m_chart.get());
    m_screenshot->waitForWrites();
    QCOMPARE(m_folder->read(QStringLiteral("Classes/Chem/Images/L2601011000_C2.jpg")),
             QByteArray("picture of the poll as it ran"));

    // Poll 3 is new, not resumed, so its chart is written while C2 remains. There is no C1 because
    // none was stored and none may be made for a resumed poll.
    newPoll();
    m_screenshot->takeScreenshotChartWindow(m_chart.get());
    m_screenshot->waitForWrites();
    QCOMPARE(pictures(), (QStringList{QStringLiteral("L2601011000_C2.jpg"), QStringLiteral("L2601011000_C3.jpg")}));
}

// Another tool's record numbers its questions 2, 3, 4. Resumed, the new
// poll (id 4) is the record's question 5: its pictures are named so, where
// the review looks for them, and the stored pictures of question 4 stay.
void TestScreenshot::newPollOfARecordNumberedFromTwoTakesTheRecordsNumber()
{
    // The comma, quotes, blanks and brackets in the folder name check that the path goes unchanged
    // through settings, parser, exporter and review.
    const QString course = QStringLiteral("Classes/Chem, \"Mo\" (1)");
    QVERIFY(QDir(m_folder->path()).mkpath(course + QStringLiteral("/SessionData")));
    QVERIFY(QDir(m_folder->path()).mkpath(course + QStringLiteral("/Images")));
    m_settings->setCurrentCoursePath(m_folder->filePath(course));
    QString body = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<ssn ssnn=\"=SUM(A1), &quot;Woche&quot; 3\" perf=\"-1\" part=\"2\" minrep=\"0\">\n");
    // arg() replaces every %1 with the same number, so question 2 gets idx 2, the name "Frage 2"
    // and the times 09:02:00 to 09:02:30.
    for (int idx = 2; idx <= 4; ++idx)
        body += QStringLiteral(" <p qn=\"Frage %1\" idx=\"%1\" qType=\"MC\" isDel=\"N\" strt=\"09:0%1:00\" "
                               "stp=\"09:0%1:30\" cans=\"A\" anspt=\"1\" anypt=\"0.5\" resp_a=\"1,1.50\">\n"
                               "  <v id=\"#0000000A\" lto=\"\" tscr=\"\" ans=\"A\" scr=\"\" fanst=\"1.00\" att=\"1\" "
                               "fans=\"A\" tm=\"1.00\"/>\n </p>\n")
                    .arg(idx);
    body += QStringLiteral("</ssn>\n");
    QVERIFY(m_folder->write(course + QStringLiteral("/SessionData/L2509011000.xml"), body.toUtf8()));
    QMap<QString, QByteArray> stored;
    for (const QString &name : {QStringLiteral("L2509011000_Q2.jpg"), QStringLiteral("L2509011000_C2.jpg"),
                                QStringLiteral("L2509011000_Q3.jpg"), QStringLiteral("L2509011000_C3.jpg"),
                                QStringLiteral("L2509011000_Q4.jpg"), QStringLiteral("L2509011000_C4.jpg")}) {
        // Each file holds its own name, so an overwritten picture and one swapped with another
        // both show up later.
        stored.insert(name, "stored picture " + name.toUtf8());
        QVERIFY(m_folder->write(course + QStringLiteral("/Images/") + name, stored.value(name)));
    }

    VoteSessionStackProcess process(m_stack.get());
    FakeLoanClicker loans;
    VoteSessionStackExporter exporter(m_stack.get(), &process, m_settings.get(), &loans);
    ResumeSessionParser parser(m_settings.get(), &process, m_stack.get());
    QMap<QString, QString> loaned;
    QVERIFY(parser.checkForResumeFromXML(m_folder->filePath(course), loaned));
    parser.resumedSessionOpened();
    QCOMPARE(m_settings->getSessionName(), QStringLiteral("L2509011000"));
    // Three questions give the stack ids 1 to 3, while the record counts 2 to 4: the record's
    // number is the stack id plus 1.
    QCOMPARE(m_stack->getLastVoteSessionID(), 3u);

    // The new poll's start, as the poll state takes its pictures: the chart
    // of the newest poll, then the screen; then its stop.
    QLabel toolbar(QStringLiteral("toolbar"));
    toolbar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toolbar));
    const bool grabs = QGuiApplication::platformName() != QLatin1String("offscreen");
    // The newest poll is still the resumed one, question 4, so this call must leave C4 as stored.
    m_screenshot->takeScreenshotChartWindow(m_chart.get());
    if (!grabs)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("question picture 5 not taken")));
    // The poll is not on the stack yet. Its id will be 3 + 1 = 4, which the record's numbering
    // turns into question 5.
    m_screenshot->takeScreenshotOnStart(&toolbar);
    runStoredPoll(m_stack.get(), &process, IVoteConstants::MultipleChoice, {{"0000000A", "B", 1.0}}, false, {"B"});
    // The new poll is now the newest on the stack, so the same call that skipped question 4 writes
    // C5.
    m_screenshot->takeScreenshotChartWindow(m_chart.get());
    m_screenshot->waitForWrites();
    // The review below reads the record from disk, so the exporter's writes must be finished as
    // well as the pictures.
    exporter.waitForWrites();

    const QString images = m_folder->filePath(course + QStringLiteral("/Images/"));
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        QVERIFY2(m_folder->read(course + QStringLiteral("/Images/") + it.key()) == it.value(), qPrintable(it.key()));
    const QString record = m_folder->filePath(course + QStringLiteral("/SessionData/L2509011000.xml"));
    const clsSession review(0, record, m_folder->filePath(course), QStringLiteral("L2509011000.xml"));
    QVERIFY2(review.isLoaded(), qPrintable(review.loadError()));
    QCOMPARE(review.getChartImage(4), images + QStringLiteral("L2509011000_C4.jpg"));
    QCOMPARE(review.getChartImage(5), images + QStringLiteral("L2509011000_C5.jpg"));
    QCOMPARE(QImage(review.getChartImage(5)).size(), m_chart->grab().size());
    // Checked offscreen too, where no such file exists: the review returns the path whether or not
    // the picture was taken.
    QCOMPARE(review.getDesktopImage(5), images + QStringLiteral("L2509011000_Q5.jpg"));
    if (grabs)
        QCOMPARE(QImage(review.getDesktopImage(5)).size(), toolbar.screen()->geometry().size());
    QStringList expected = QStringList(stored.keys()) << QStringLiteral("L2509011000_C5.jpg");
    if (grabs)
        expected << QStringLiteral("L2509011000_Q5.jpg");
    // C5 was appended after Q4 but belongs between C4 and Q2 in the folder's name order.
    expected.sort();
    QCOMPARE(QDir(images).entryList(QDir::Files, QDir::Name), expected);
}

void TestScreenshot::nameAndPathAreThoseOfTheGrab()
{
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Classes/Bio/SessionData")));
    newPoll();
    newPoll();
    m_screenshot->takeScreenshotChartWindow(m_chart.get());
    // The end of the class session renews the name right after its last
    // chart picture; the picture keeps the name of its session.
    m_settings->setSessionName(QStringLiteral("L2601011200"));
    m_settings->setCurrentCoursePath(m_folder->filePath(QStringLiteral("Classes/Bio")));
    m_screenshot->waitForWrites();
    QCOMPARE(pictures(), QStringList{QStringLiteral("L2601011000_C2.jpg")});
    // The path is settled when the picture is taken, so the later change of course must not even
    // create a folder in the new one.
    QVERIFY(!QFileInfo::exists(m_folder->filePath(QStringLiteral("Classes/Bio/Images"))));
}

void TestScreenshot::missingImagesFolderIsMade()
{
    QVERIFY(QDir(m_folder->filePath(QStringLiteral("Classes/Chem/Images"))).removeRecursively());
    FatalExitCatcher exits;
    newPoll();
    m_screenshot->takeScreenshotChartWindow(m_chart.get());
    m_screenshot->waitForWrites();
    // A failure would be reported through the event loop, after waitForWrites has returned; it is
    // delivered here so that the check on the exit means something.
    QCoreApplication::processEvents();
    QVERIFY(!exits.fired());
    QCOMPARE(pictures(), QStringList{QStringLiteral("L2601011000_C1.jpg")});
}

void TestScreenshot::noCourseWritesNothing()
{
    // Settings of its own, with a session name but no course path, and a Screenshot built on them;
    // the stack is the shared one, so the poll itself would qualify for a picture.
    TallyvoxSettings noCourse;
    noCourse.setSessionName(QStringLiteral("L2601011000"));
    Screenshot screenshot(&noCourse, m_stack.get());
    ScriptedPrompt prompt;
    newPoll();
    screenshot.takeScreenshotChartWindow(m_chart.get());
    screenshot.waitForWrites();
    QCoreApplication::processEvents();
    QVERIFY(prompt.asked().isEmpty());
    // Looks in the working folder's root too, where a picture with no course in its path could end
    // up.
    QVERIFY(QDir(m_folder->path()).entryList({QStringLiteral("*.jpg")}, QDir::Files).isEmpty());
    QCOMPARE(pictures(), QStringList());
}

void TestScreenshot::unwritablePictureShowsTheDiskErrorAndEnds()
{
    // "Images" is a file here, so no picture can go into it.
    QVERIFY(QDir(m_folder->filePath(QStringLiteral("Classes/Chem/Images"))).removeRecursively());
    QVERIFY(m_folder->write(QStringLiteral("Classes/Chem/Images"), QByteArray("not a folder")));
    ScriptedPrompt prompt;
    FatalExitCatcher exits;
    newPoll();
    m_screenshot->takeScreenshotChartWindow(m_chart.get());
    // The error comes back from the background write, so the event loop has to run until the
    // program's end is requested. The catcher and the prompt are in place before the grab to
    // receive both.
    QTRY_VERIFY(exits.fired());
    QCOMPARE(exits.codes(), QList<int>{-1});
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.asked().first().icon, IUserPrompt::Critical);
    QCOMPARE(prompt.asked().first().title, QStringLiteral("Error writing to disk"));
    QVERIFY(prompt.asked().first().text.contains(QStringLiteral("Unable to save screenshot.")));
    QVERIFY(prompt.asked().first().text.contains(imagesFile(QStringLiteral("L2601011000_C1.jpg"))));
    // The file standing in the folder's place must not be removed or replaced to make room for the
    // picture.
    QCOMPARE(m_folder->read(QStringLiteral("Classes/Chem/Images")), QByteArray("not a folder"));
}

void TestScreenshot::writesAreFinishedOnRequest()
{
    // Large pictures take a while to encode, so several of the six are likely to be still queued
    // when waitForWrites is called.
    QLabel big(QStringLiteral("chart"));
    big.resize(1600, 1200);
    for (int i = 0; i < 6; ++i) {
        newPoll();
        m_screenshot->takeScreenshotChartWindow(&big);
    }
    m_screenshot->waitForWrites();
    QCOMPARE(pictures().size(), 6);
    // A half-written JPEG might still be listed by name, so each file is also decoded.
    for (const QString &name : pictures())
        QVERIFY2(!QImage(imagesFile(name)).isNull(), qPrintable(name));
}

int main(int argc, char **argv)
{
    // Both variables are required: a DISPLAY alone may be a developer's desktop, which would then
    // be grabbed.
    const bool xvfb = !qEnvironmentVariableIsEmpty("TALLYVOX_TEST_XVFB") && !qEnvironmentVariableIsEmpty("DISPLAY");
    // Qt picks its platform plugin while QApplication is constructed, so the variable must be set
    // before that.
    qputenv("QT_QPA_PLATFORM", xvfb ? "xcb" : "offscreen");
    QApplication app(argc, argv);
    TestScreenshot test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenshot.moc"
