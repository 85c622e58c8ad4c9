#include "gradebook/gradebookfigures.h"
#include "gradebook/gradebookwindow.h"
#include "gradebook/myqprogressdialog.h"
#include "settings/tallyvoxsettings.h"

#include "support/desktopfont.h"
#include "support/fixturecourse.h"
#include "support/installedcatalogue.h"
#include "support/scriptedprompt.h"
#include "support/tempworkingfolder.h"
#include "support/textfit.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

// The gradebook window over a copy of the fixture course, offscreen.
class TestGradebookWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensTheFixtureCourse();
    void figureRowNamesAreWhole_data();
    void figureRowNamesAreWhole();
    void headersAreWhole_data();
    void headersAreWhole();
    void clicksLeadToTheirDialogs_data();
    void clicksLeadToTheirDialogs();
    void cancelHalfWayLeavesNoTableButThePreviousMaps();
    void syncAfterACancelledReloadReadsTheCourseAgain();
    void nothingLoadedGivesAnEmptyVoterList();
    void missingRosterOffersTheImport();
    void closingHidesAndEmitsHidden();
    void registrationSyncCreatesAMissingRegistrationFile();
    void unnamedRecordIsNamedAfterTheTableKeepingItsDate();

private:
    TempWorkingFolder *m_folder = nullptr;
    FixtureCourse *m_course = nullptr;
    TallyvoxSettings *m_settings = nullptr;
    QSettings *m_store = nullptr;
    GradebookWindow *m_window = nullptr;
};

void TestGradebookWindow::init()
{
    // The window shows figures in the interface language, which the
    // application sets at start; English here, whatever the system locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_folder = new TempWorkingFolder;
    m_course = new FixtureCourse;
    QVERIFY(m_course->isValid());
    m_settings = new TallyvoxSettings;
    m_settings->setCurrentCoursePath(m_course->coursePath());
    m_settings->setLMS(1);
    m_store = new QSettings(m_folder->filePath("store.ini"), QSettings::IniFormat);
    m_store->setValue("lastCourseUsed", FixtureCourse::courseName);
    m_window = new GradebookWindow(nullptr, nullptr, nullptr, m_settings, nullptr, nullptr, m_store,
                                   nullptr, nullptr, nullptr, nullptr, nullptr);
}

void TestGradebookWindow::cleanup()
{
    delete m_window;
    delete m_store;
    delete m_settings;
    delete m_course;
    delete m_folder;
}

void TestGradebookWindow::opensTheFixtureCourse()
{
    m_window->setDisplayWin(true);
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->windowTitle(), QString("Biology"));
    QTableWidget *table = m_window->tableWidget();
    QCOMPARE(table->rowCount(), 4 + 1 + 5);
    QCOMPARE(table->columnCount(), 5 + 4);
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QString("Course\nAverage"));
    QVERIFY(table->horizontalHeaderItem(6)->text().startsWith("Review\n"));
    QVERIFY(table->horizontalHeaderItem(6)->toolTip().isEmpty());
    // The damaged record's column says it cannot be read, and why.
    QCOMPARE(table->horizontalHeaderItem(5)->text(), QString("Session 4\nUnreadable record"));
    QVERIFY(table->horizontalHeaderItem(5)->toolTip().contains("L2602021000.xml"));
    QVERIFY(table->horizontalHeaderItem(5)->toolTip().contains("Premature end of document"));
    for (int c = 0; c < 5; ++c)
        QVERIFY(!table->item(0, c));
    QCOMPARE(table->item(0, 5)->text(), QString("View"));
    QCOMPARE(table->item(1, 0)->text(), QString("Possible Points"));
    QCOMPARE(table->item(1, 2)->text(), QString("15.50"));
    QCOMPARE(table->item(3, 1)->text(), QString());

    const QBrush red(Qt::red);
    const QBrush blue(QColor(0, 0, 255));
    // The unregistered remote apart, before the roster.
    QCOMPARE(table->item(4, 0)->text(), QString("#1A2B3C4D"));
    QCOMPARE(table->item(4, 0)->foreground(), red);
    QCOMPARE(table->item(5, 0)->text(), QString("Halvik, Nora"));
    QCOMPARE(table->item(5, 0)->foreground(), blue);
    QCOMPARE(table->item(5, 5)->text(), QString("Ab"));
    QCOMPARE(table->item(5, 5)->foreground(), red);
    QCOMPARE(table->item(5, 8)->text(), QString("7.00"));
    QVERIFY(table->item(5, 8)->foreground() != red);
    QCOMPARE(int(table->item(5, 8)->textAlignment()), int(Qt::AlignCenter));
    QCOMPARE(table->item(9, 0)->text(), QString("Pires, Elisa"));

    QCOMPARE(m_window->getStudentRoster().value(9).studentId, QString("epires"));
    QCOMPARE(m_window->getUniqueLectureClickerIDList().size(), 6);
    QCOMPARE(m_window->getClickerIDMap().value("0000000A"), QString("nhalvik"));
    QVERIFY(m_window->getStudentInfo().contains("dpark"));

    // A reload builds the same table again, not a second one.
    QVERIFY(m_window->loadTableData());
    QCOMPARE(table->rowCount(), 10);
    QCOMPARE(table->item(9, 0)->text(), QString("Pires, Elisa"));
}

void TestGradebookWindow::figureRowNamesAreWhole_data()
{
    InstalledCatalogue::addRows();
}

void TestGradebookWindow::figureRowNamesAreWhole()
{
    // "Pontos possíveis" and "Média de pontos" were drawn "Pontos …".
    QFETCH(QString, catalogue);
    InstalledCatalogue installed(catalogue);
    QVERIFY(installed.loaded());
    m_window->setDisplayWin(true);
    QTableWidget *table = m_window->tableWidget();
    QCOMPARE(table->rowCount(), 10);
    // The room the cell's text has, as the view draws it: the cell without
    // its grid line, less the style's text margin on each side.
    const int margin = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    for (int row = 1; row <= 3; ++row) {
        QTableWidgetItem *item = table->item(row, 0);
        const int room = table->visualItemRect(item).width() - margin;
        const QString drawn = table->fontMetrics().elidedText(item->text(), Qt::ElideRight, room);
        QVERIFY2(drawn == item->text(), qPrintable(QStringLiteral("\"%1\" is drawn \"%2\"").arg(item->text(), drawn)));
    }
}

void TestGradebookWindow::headersAreWhole_data()
{
    InstalledCatalogue::addRows();
}

// "Session 4 / nreadable recor": the damaged record's header had 110 px for
// 128 px of text in English.
void TestGradebookWindow::headersAreWhole()
{
    QFETCH(QString, catalogue);
    DesktopFont font;
    InstalledCatalogue installed(catalogue);
    QVERIFY(installed.loaded());
    m_window->setDisplayWin(true);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTableWidget *table = m_window->tableWidget();
    QVERIFY(table->horizontalHeaderItem(5)->text().endsWith(GradebookFigures::unreadableText()));
    const QList<TextFit::Cut> cuts = TextFit::cutTexts(m_window);
    QVERIFY2(cuts.isEmpty(), qPrintable(TextFit::describe(cuts)));
}

void TestGradebookWindow::clicksLeadToTheirDialogs_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("signal");
    QTest::newRow("View") << 0 << 6 << "session 1";
    QTest::newRow("session cell") << 5 << 6 << "";
    QTest::newRow("course total") << 5 << 2 << "";
    QTest::newRow("caption") << 2 << 0 << "";
    QTest::newRow("unregistered") << 4 << 0 << "remote #1A2B3C4D";
    QTest::newRow("student") << 7 << 0 << "student 7";
}

void TestGradebookWindow::clicksLeadToTheirDialogs()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, signal);
    QVERIFY(m_window->loadTableData());
    QStringList seen;
    connect(m_window, &GradebookWindow::sessionViewRequested, this, [&](int k) { seen << QString("session %1").arg(k); });
    connect(m_window, &GradebookWindow::unregisteredRemoteRequested, this, [&](const QString &id) { seen << "remote " + id; });
    connect(m_window, &GradebookWindow::studentDetailsRequested, this, [&](int r) { seen << QString("student %1").arg(r); });
    // A name cell opens a modal dialog: closed here unanswered.
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer.start(10);
    m_window->itemClicked(m_window->tableWidget()->item(row, column));
    QCOMPARE(seen, signal.isEmpty() ? QStringList() : QStringList{signal});
}

void TestGradebookWindow::cancelHalfWayLeavesNoTableButThePreviousMaps()
{
    QVERIFY(m_window->loadTableData());
    const auto official = StudentIdMaps::studentOfficialIDToInternalIDMap;
    const auto roster = m_window->getStudentRoster().size();

    // A new student and a removed session record that a completed load would show.
    QFile roster2(m_course->coursePath() + "/roster.txt");
    QVERIFY(roster2.open(QIODevice::Append));
    roster2.write("Zorn, Ada, azorn\n");
    roster2.close();
    QVERIFY(QFile::remove(m_course->sessionDataFile("L2602021000.xml")));

    // Cancelled while the loader runs, as the dialog's Cancel button does.
    MyQProgressDialog *dialog = m_window->progressDialog();
    const QMetaObject::Connection cancel = connect(m_window, &GradebookWindow::sessionsLoadingStarted,
                                                   dialog, [dialog] { emit dialog->canceled(); });
    QVERIFY(!m_window->loadTableData());
    disconnect(cancel);
    QVERIFY(!m_window->isLoading());
    QVERIFY(!m_window->progressDialog()->isVisible());
    // The course on show went before the load began, so a reload never
    // holds two courses: nothing of it is left to show.
    QTableWidget *table = m_window->tableWidget();
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(m_window->model().sessionCount(), 0);
    QVERIFY(!m_window->model().lectures());
    QCOMPARE(m_window->getStudentRoster().size(), roster);
    QCOMPARE(StudentIdMaps::studentOfficialIDToInternalIDMap, official);
    QVERIFY(!m_window->getStudentInfo().contains("azorn"));

    // The next load shows the change.
    QVERIFY(m_window->loadTableData());
    QCOMPARE(table->rowCount(), 11);
    QCOMPARE(table->columnCount(), 8);
    QVERIFY(StudentIdMaps::studentOfficialIDToInternalIDMap.contains("azorn"));
}

// A cancelled reload leaves no course; a registration sync started then
// must not run over no remotes and report it done.
void TestGradebookWindow::syncAfterACancelledReloadReadsTheCourseAgain()
{
    QVERIFY(m_window->loadTableData());
    const QStringList voters = m_window->registrationData().clickerIDs;
    QVERIFY(!voters.isEmpty());
    const int rows = m_window->tableWidget()->rowCount();

    MyQProgressDialog *dialog = m_window->progressDialog();
    const QMetaObject::Connection cancel = connect(m_window, &GradebookWindow::sessionsLoadingStarted,
                                                   dialog, [dialog] { emit dialog->canceled(); });
    QVERIFY(!m_window->loadTableData());
    // Cancelled again while the sync reads the course: the sync does not start.
    QVERIFY(!m_window->checkRosterFile());
    disconnect(cancel);

    QVERIFY(m_window->checkRosterFile());
    QCOMPARE(m_window->registrationData().clickerIDs, voters);
    QCOMPARE(m_window->tableWidget()->rowCount(), rows);
}

void TestGradebookWindow::nothingLoadedGivesAnEmptyVoterList()
{
    QVERIFY(m_window->getUniqueLectureClickerIDList().isEmpty());
    QVERIFY(m_window->registrationData().clickerIDs.isEmpty());
}

void TestGradebookWindow::missingRosterOffersTheImport()
{
    ScriptedPrompt prompt;
    m_settings->setLMS(3); // Blackboard, whose roster file the course lacks
    prompt.enqueue(IUserPrompt::Yes); // "OK": load without roster rows
    QVERIFY(m_window->loadTableData());
    QCOMPARE(prompt.asked().size(), 1);
    QVERIFY(prompt.asked().first().text.startsWith("There is no roster file present"));
    QCOMPARE(m_window->tableWidget()->rowCount(), 4 + 5); // every remote that voted unloaned
    QVERIFY(m_window->getStudentRoster().isEmpty());
}

void TestGradebookWindow::registrationSyncCreatesAMissingRegistrationFile()
{
    const QString file = m_course->sessionDataFile("RemoteID.csv");
    QVERIFY(QFile::remove(file));
    QCOMPARE(m_window->updateRemoteIDFile("1A2B3C4D", "dpark"), IRegistrationCourse::WriteResult::Written);
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("\"#1A2B3C4D\",\"dpark\"\n"));
}

void TestGradebookWindow::closingHidesAndEmitsHidden()
{
    m_window->setDisplayWin(true);
    QSignalSpy hidden(m_window, &GradebookWindow::hidden);
    m_window->close();
    QCOMPARE(hidden.count(), 1);
    QVERIFY(!m_window->isVisible());
    QCOMPARE(m_window->tableWidget()->rowCount(), 0);
    QVERIFY(m_window->getUniqueLectureClickerIDList().isEmpty());
}

// Another tool's record, its file name without a date: the gradebook shows
// it under the date of its file, and still does once its name is stored,
// which happens after the table is filled.
void TestGradebookWindow::unnamedRecordIsNamedAfterTheTableKeepingItsDate()
{
    const QString path = m_course->coursePath() + "/SessionData/Lecture-week3.xml";
    const QByteArray before = "<ssn part=\"1\" minrep=\"1\" perf=\"-1\">\n"
                              " <p idx=\"1\" qType=\"MC\" anspt=\"1\" anypt=\"0\" resp_a=\"1,1\">\n"
                              "  <v id=\"#0000000A\" lto=\"\" ans=\"A\"/>\n </p>\n</ssn>\n";
    const QDateTime september(QDate(2025, 9, 1), QTime(10, 15));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(before) == before.size() && file.flush());
        QVERIFY(file.setFileTime(september, QFileDevice::FileModificationTime));
    }
    const QString header = QString("Session 5\n") + QLocale().toString(september.date(), QLocale::ShortFormat);
    QVERIFY(m_window->loadTableData());
    QTableWidget *table = m_window->tableWidget();
    QCOMPARE(table->horizontalHeaderItem(5)->text(), header);
    const QByteArray named = QByteArray(before).replace("perf=\"-1\"", "perf=\"-1\" ssnn=\"Session 5\"");
    QTRY_COMPARE([&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }(), named);
    QCOMPARE(QFileInfo(path).lastModified(), september);
    QVERIFY(m_window->loadTableData());
    QCOMPARE(table->horizontalHeaderItem(5)->text(), header);
}

QTEST_MAIN(TestGradebookWindow)
#include "tst_gradebookwindow.moc"
