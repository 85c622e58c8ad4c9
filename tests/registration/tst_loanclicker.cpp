/*
 * Drives the loaner dialog through its own calls on a temporary course folder and checks the
 * result in the boxes it asks, the bytes of RemoteID.csv and the session loans it holds. Qt Test
 * runs init before and cleanup after each data row, so a row starts with a new folder, settings,
 * event object, prompt and dialog, while the roster object stays with the test class. The usual
 * path is to write the registration file, call open and then save, which queues the answers before
 * it presses Save. The test then compares the prompt's texts, file() and loanOf().
 */
#include "base/voteeventsqt.h"
#include "registration/ui/loanclicker.h"
#include "registration/rosterfilestudents.h"
#include "settings/tallyvoxsettings.h"
#include "support/filesizelimit.h"
#include "support/remoteidchecksumcases.h"
#include "support/scriptedprompt.h"
#include "support/tempworkingfolder.h"
#include "support/installedcatalogue.h"
#include "support/textfit.h"

#include <QDir>
#include <QtTest>

// The loaner dialog: its entry checks, term loans written to RemoteID.csv,
// session loans held for the session record, and the resume of a session.
class TestLoanClicker : public QObject
{
    Q_OBJECT
private slots:
    void textsShowWhole_data();
    void textsShowWhole();
    void init();
    void cleanup();
    void remoteIdCheckSharesTheChecksum_data();
    void remoteIdCheckSharesTheChecksum();
    void entryChecks_data();
    void entryChecks();
    void termLoans_data();
    void termLoans();
    void sessionLoans_data();
    void sessionLoans();
    void studentTravelsWithItsEntry();
    void capturedIdFillsTheField();
    void failedWriteKeepsFileAndEntry();
    void resumeKeepsTheLoansOnce();
    void courseWithoutRosterOffersNoStudentOfTheCourseBefore();

private:
    void open(bool sessionRunning = false);
    // Names the Chem file whatever course is current, so the last test can still check that Chem
    // was left alone while Bio is selected.
    QByteArray file() const { return m_folder->read(QStringLiteral("Classes/Chem/SessionData/RemoteID.csv")); }
    void writeFile(const QByteArray &bytes) { m_folder->write(QStringLiteral("Classes/Chem/SessionData/RemoteID.csv"), bytes); }
    // Drops the call's bool: a remote without a loan reads as an empty name, because the call
    // empties the name it is given, as the end of resumeKeepsTheLoansOnce checks.
    QString loanOf(const QString &remote) const
    {
        QString name;
        m_dialog->getRemoteIDTemporaryRegistered(remote, name);
        return name;
    }
    // Saves a loan; the prompt answers each confirmation in turn.
    void save(const QString &remote, const QString &student, bool term, QList<int> answers = {});

    // The pointers are filled by init and freed by cleanup; the dialog gets no parent here that
    // would delete it.
    TempWorkingFolder *m_folder = nullptr;
    TallyvoxSettings *m_settings = nullptr;
    VoteEventsQt *m_events = nullptr;
    // Passed to each dialog by address, so it must outlive them. init does not renew it, so it
    // carries over from one row to the next.
    RosterFileStudents m_roster;
    LoanClicker *m_dialog = nullptr;
    ScriptedPrompt *m_prompt = nullptr;
};

void TestLoanClicker::init()
{
    // The folder comes first because the later paths are built from it, and the dialog comes last
    // because it takes the settings, the events and the roster.
    m_folder = new TempWorkingFolder;
    QDir().mkpath(m_folder->filePath(QStringLiteral("Classes/Chem/SessionData")));
    // The "!" line yields no student, so three entries are expected. ADoe has capitals so that
    // rows can hold it against "adoe" in the registration file, and Cy's bracketed name is there
    // for studentTravelsWithItsEntry.
    m_folder->write(QStringLiteral("Classes/Chem/roster.txt"),
                    "! surname, first name, student ID\n"
                    "Doe, Ann, ADoe\n"
                    "Kim, Ben, bkim\n"
                    "Lee, Cy (Cyrus), clee\n");
    // Starts from an existing, empty file, so a row that expects empty bytes afterwards proves
    // that nothing was written to it.
    writeFile(QByteArray());
    m_settings = new TallyvoxSettings;
    m_settings->setCurrentCoursePath(m_folder->filePath(QStringLiteral("Classes/Chem")));
    // With this value the students come from roster.txt; the last test changes it to 4 to have
    // roster_canvas.csv read instead.
    m_settings->setLMS(1);
    m_settings->setLMSRegFlags(3);
    m_events = new VoteEventsQt;
    m_prompt = new ScriptedPrompt;
    m_dialog = new LoanClicker(m_settings, nullptr, nullptr, m_events, nullptr, nullptr, &m_roster);
}

void TestLoanClicker::textsShowWhole_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<bool>("sessionRunning");
    // The empty name is the run without a translation. The test asks loaded() for these rows too,
    // so an empty name has to count as loaded.
    QTest::newRow("English") << QString() << false;
    QTest::newRow("English, session running") << QString() << true;
    QTest::newRow("Portuguese") << QStringLiteral("TallyvoxLite_pt_BR") << false;
    QTest::newRow("Portuguese, session running") << QStringLiteral("TallyvoxLite_pt_BR") << true;
}

// "Permanente (período" lost its bracket to the form's English width.
void TestLoanClicker::textsShowWhole()
{
    QFETCH(QString, catalogue);
    QFETCH(bool, sessionRunning);
    InstalledCatalogue language(catalogue);
    QVERIFY(language.loaded());
    // Made in the language, and switched to it while open.
    for (bool madeInTheLanguage : {true, false}) {
        // The dialog from init was built before the catalogue was installed, so the first pass
        // needs a new one as well.
        delete m_dialog;
        // In the second pass the dialog is built and shown without the catalogue, which is then
        // installed under the open window. The texts must therefore change in place, and longer
        // ones must still fit a form first laid out for English.
        if (!madeInTheLanguage)
            language.remove();
        m_dialog = new LoanClicker(m_settings, nullptr, nullptr, m_events, nullptr, nullptr, &m_roster);
        open(sessionRunning);
        if (!madeInTheLanguage)
            language.install();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
        // Lets pending language and layout events run before measuring; otherwise the old texts or
        // old widths could be measured.
        QCoreApplication::processEvents();
        const QList<TextFit::Cut> cuts = TextFit::cutTexts(m_dialog);
        QVERIFY2(cuts.isEmpty(), qPrintable(TextFit::describe(cuts)));
    }
}

void TestLoanClicker::cleanup()
{
    // The dialog goes first because it was given the settings and the events, and the folder goes
    // last because the others work on paths inside it.
    delete m_dialog;
    delete m_prompt;
    delete m_events;
    delete m_settings;
    delete m_folder;
}

// True puts the dialog in the state of a running class session, where the session loan is offered
// and ID capture starts. A failed QVERIFY here leaves this helper, not the calling test.
void TestLoanClicker::open(bool sessionRunning)
{
    m_dialog->setToolBarShownState(sessionRunning);
    m_dialog->displayLoanClicker();
    QVERIFY(m_dialog->isVisible());
}

// An empty student skips the selection, which is how the "no student" row reaches Save with nobody
// chosen. If the selection fails, the helper returns before Save, and the caller's checks then run
// on an unsaved entry.
void TestLoanClicker::save(const QString &remote, const QString &student, bool term, QList<int> answers)
{
    m_dialog->setRemoteIdText(remote);
    if (!student.isEmpty())
        QVERIFY(m_dialog->selectStudent(student));
    if (term)
        m_dialog->selectPermanent();
    else
        m_dialog->selectTemporary();
    // The answers must be queued before Save, since saveClicked asks its questions while it runs
    // and the tests read the outcome directly after it.
    for (int answer : answers)
        m_prompt->enqueue(answer);
    m_dialog->saveClicked();
}

void TestLoanClicker::remoteIdCheckSharesTheChecksum_data()
{
    // The columns are not declared here, so the shared helper has to add both "id" and "valid" for
    // the fetches in the test to work.
    addRemoteIdChecksumRows();
}

void TestLoanClicker::remoteIdCheckSharesTheChecksum()
{
    QFETCH(QString, id);
    QFETCH(bool, valid);
    QCOMPARE(m_dialog->validateRemoteID(id), valid);
}

void TestLoanClicker::entryChecks_data()
{
    QTest::addColumn<QString>("remote");
    QTest::addColumn<QString>("student");
    QTest::addColumn<QString>("message"); // empty: saved
    QTest::newRow("blank") << "" << "bkim" << "Remote ID cannot be blank";
    // 0A0B0C0D and 12345670 both end in the XOR of their first three bytes: hex 12, 34 and 56 give
    // 70. This row ends in 78 instead, so it has the right length but a wrong last byte.
    QTest::newRow("wrong check byte") << "12345678" << "bkim" << "Invalid Remote ID";
    QTest::newRow("seven digits") << "1234567" << "bkim" << "Invalid Remote ID";
    QTest::newRow("captured web identity") << "0123456789AB" << "bkim" << "Invalid Remote ID";
    // The two tabs are part of the expected text, because the test compares the beginning of the
    // message exactly.
    QTest::newRow("no student") << "0a0b0c0d" << "" << "No Student selected\t\t";
    QTest::newRow("lower case stored upper") << "0a0b0c0d" << "bkim" << "";
}

void TestLoanClicker::entryChecks()
{
    QFETCH(QString, remote);
    QFETCH(QString, student);
    QFETCH(QString, message);
    open();
    save(remote, student, true);
    if (message.isEmpty()) {
        // A good entry is saved without any box, and the ID reaches the file in capitals although
        // it was typed in small letters.
        QVERIFY(m_prompt->asked().isEmpty());
        QCOMPARE(file(), QByteArray("\"#0A0B0C0D\",\"bkim\"\n"));
    } else {
        QCOMPARE(m_prompt->asked().size(), 1);
        // Compares only the beginning, so a message may go on with further text; the whole text is
        // printed on failure.
        QVERIFY2(m_prompt->asked().first().text.startsWith(message), qPrintable(m_prompt->asked().first().text));
        QCOMPARE(m_prompt->asked().first().title, QStringLiteral("Loan Clicker"));
        QCOMPARE(file(), QByteArray());
        // The dialog stays with what was typed.
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(m_dialog->remoteIdText(), remote);
    }
}

// Each row saves 0A0B0C0D for ADoe as a term loan. The expected boxes are listed in the order
// asked, so a row with two questions also fixes which comes first.
void TestLoanClicker::termLoans_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("boxes"); // first line of each box
    QTest::addColumn<QByteArray>("after");
    const QString d = "The remote ID you entered is already assigned to the selected student:";
    const QString e = "The remote ID you entered is already assigned to another student:";
    const QString f = "The student you selected already has a registered remote:";
    QTest::newRow("new") << QByteArray() << QList<int>() << QStringList() << QByteArray("\"#0A0B0C0D\",\"ADoe\"\n");
    // "adoe" in the file and ADoe in the roster count as the same student. The row queues no
    // answer, and the line keeps its old spelling.
    QTest::newRow("already the student's") << QByteArray("\"#0A0B0C0D\",\"adoe\"\n") << QList<int>()
                                           << QStringList{d} << QByteArray("\"#0A0B0C0D\",\"adoe\"\n");
    // bkim's line is removed and the new one goes to the end, so clee's line moves up to first
    // place. The CR LF disappears with the line it ended.
    QTest::newRow("another's, assigned") << QByteArray("\"#0A0B0C0D\",\"bkim\"\r\n\"#12345670\",\"clee\"\n")
                                         << QList<int>{IUserPrompt::Ok} << QStringList{e}
                                         << QByteArray("\"#12345670\",\"clee\"\n\"#0A0B0C0D\",\"ADoe\"\n");
    QTest::newRow("another's, cancelled") << QByteArray("\"#0A0B0C0D\",\"bkim\"\n") << QList<int>{IUserPrompt::Cancel}
                                          << QStringList{e} << QByteArray("\"#0A0B0C0D\",\"bkim\"\n");
    // A student may hold two remotes: after Ok the old line stays and the new one is added below
    // it.
    QTest::newRow("second remote, assigned") << QByteArray("\"#12345670\",\"adoe\"\n") << QList<int>{IUserPrompt::Ok}
                                             << QStringList{f}
                                             << QByteArray("\"#12345670\",\"adoe\"\n\"#0A0B0C0D\",\"ADoe\"\n");
    // The first Ok takes 0A0B0C0D from bkim, the second lets ADoe have it besides 12345670. Only
    // bkim's line goes; adoe's older registration stays.
    QTest::newRow("another's and a second remote")
        << QByteArray("\"#0A0B0C0D\",\"bkim\"\n\"#12345670\",\"adoe\"\n") << QList<int>{IUserPrompt::Ok, IUserPrompt::Ok}
        << QStringList{e, f} << QByteArray("\"#12345670\",\"adoe\"\n\"#0A0B0C0D\",\"ADoe\"\n");
}

void TestLoanClicker::termLoans()
{
    QFETCH(QByteArray, before);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, boxes);
    QFETCH(QByteArray, after);
    writeFile(before);
    open();
    save(QStringLiteral("0A0B0C0D"), QStringLiteral("ADoe"), true, answers);
    QStringList shown;
    // Keeps the text up to the first line break, so the rows need not repeat the details that
    // follow in the box.
    for (const QString &text : m_prompt->texts())
        shown << text.section(QLatin1Char('\n'), 0, 0);
    QCOMPARE(shown, boxes);
    QCOMPARE(file(), after);
    QCOMPARE(loanOf(QStringLiteral("0A0B0C0D")), QString()); // a term loan is no session loan
}

void TestLoanClicker::sessionLoans_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("firstLoan"); // student of an earlier session loan of the remote
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QString>("loan");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("new") << QByteArray() << QString() << QList<int>() << "ADoe" << QByteArray();
    // The student already has this remote for the term, so no session loan is made and the file
    // keeps its line.
    QTest::newRow("term registration of the student") << QByteArray("\"#0A0B0C0D\",\"adoe\"\n") << QString()
                                                      << QList<int>() << "" << QByteArray("\"#0A0B0C0D\",\"adoe\"\n");
    // Although the new loan is for the session, bkim's term line is deleted from the file, so it
    // does not come back when the session ends. clee's line is untouched.
    QTest::newRow("another's term registration, assigned")
        << QByteArray("\"#0A0B0C0D\",\"bkim\"\n\"#12345670\",\"clee\"\n") << QString() << QList<int>{IUserPrompt::Ok}
        << "ADoe" << QByteArray("\"#12345670\",\"clee\"\n");
    QTest::newRow("lent to another, assigned") << QByteArray() << "bkim" << QList<int>{IUserPrompt::Ok} << "ADoe"
                                               << QByteArray();
    // Cancel leaves the earlier loan in place: the remote still belongs to bkim, not to ADoe.
    QTest::newRow("lent to another, cancelled") << QByteArray() << "bkim" << QList<int>{IUserPrompt::Cancel} << "bkim"
                                                << QByteArray();
    QTest::newRow("lent to the student") << QByteArray() << "ADoe" << QList<int>() << "ADoe" << QByteArray();
}

void TestLoanClicker::sessionLoans()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, firstLoan);
    QFETCH(QList<int>, answers);
    QFETCH(QString, loan);
    QFETCH(QByteArray, after);
    writeFile(before);
    open(true);
    QVERIFY(m_dialog->isTemporaryEnabled());
    // The earlier loan is made through the dialog itself, so the second save meets real dialog
    // state. The dialog is then opened again and the prompt cleared for the save under test.
    if (!firstLoan.isEmpty()) {
        save(QStringLiteral("0A0B0C0D"), firstLoan, false);
        QCOMPARE(loanOf(QStringLiteral("0A0B0C0D")), firstLoan);
        open(true);
        m_prompt->clear();
    }
    save(QStringLiteral("0A0B0C0D"), QStringLiteral("ADoe"), false, answers);
    QCOMPARE(loanOf(QStringLiteral("0A0B0C0D")), loan);
    QCOMPARE(file(), after);
}

void TestLoanClicker::studentTravelsWithItsEntry()
{
    open();
    // Sorted by surname; the entry of a first name holding "(" is not taken
    // apart again.
    QCOMPARE(m_dialog->studentEntries(),
             QStringList({"Doe, Ann (ADoe)", "Kim, Ben (bkim)", "Lee, Cy (Cyrus) (clee)"}));
    // Cutting the entry at its first "(" would give Cyrus instead of clee; the saved line shows
    // which ID was used.
    save(QStringLiteral("0A0B0C0D"), QStringLiteral("clee"), true);
    QCOMPARE(file(), QByteArray("\"#0A0B0C0D\",\"clee\"\n"));
}

void TestLoanClicker::capturedIdFillsTheField()
{
    open(true);
    QVERIFY(m_dialog->isCaptureStarted());
    // The second argument is the remote's ID. The signal is handled during the emit, so the field
    // can be read on the next line without waiting.
    emit m_events->captureRemoteIDSignal(QStringLiteral("LOGIN"), QStringLiteral("12345670"));
    QCOMPARE(m_dialog->remoteIdText(), QStringLiteral("12345670"));
    m_dialog->reject();
    QVERIFY(!m_dialog->isCaptureStarted());
    QVERIFY(!m_dialog->isVisible());
    // Without a class session only the term loan is offered.
    open(false);
    QVERIFY(!m_dialog->isTemporaryEnabled());
    QVERIFY(!m_dialog->isCaptureStarted());
    QCOMPARE(m_dialog->remoteIdText(), QString());
}

void TestLoanClicker::failedWriteKeepsFileAndEntry()
{
    QByteArray old;
    for (int i = 0; i < 20; ++i)
        old += "\"#0123456789AB\",\"w" + QByteArray::number(i) + "\"\n";
    writeFile(old);
    open();
    {
        // The 20 old lines make 430 bytes, so the limit is 434. The new line needs 19 more, 449 in
        // all, and cannot be written whole, neither by appending nor by rewriting the file. The
        // braces confine the limit to the save.
        FileSizeLimit limit(old.size() + 4);
        // Without this check a limit that did not take effect would show up later as a puzzling
        // successful save.
        QVERIFY(limit.active());
        save(QStringLiteral("0A0B0C0D"), QStringLiteral("bkim"), true);
    }
    QCOMPARE(m_prompt->asked().size(), 1);
    QCOMPARE(m_prompt->asked().first().text.section(QLatin1Char('\n'), 0, 0), QStringLiteral("Error writing to disk"));
    QCOMPARE(file(), old);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->remoteIdText(), QStringLiteral("0A0B0C0D"));
}

void TestLoanClicker::resumeKeepsTheLoansOnce()
{
    open(true);
    save(QStringLiteral("0A0B0C0D"), QStringLiteral("bkim"), false);
    // The resumed loans are merged into those already held: 12345670 is new, while 0A0B0C0D
    // clashes with the loan to bkim made above.
    m_dialog->setResumeSessionFlag(true, {{QStringLiteral("12345670"), QStringLiteral("adoe")},
                                          {QStringLiteral("0A0B0C0D"), QStringLiteral("other")}});
    QVERIFY(m_dialog->getResumeSessionFlag());
    // The dialog's own loan wins over the resumed record's.
    QCOMPARE(loanOf(QStringLiteral("0A0B0C0D")), QStringLiteral("bkim"));
    // With the flag set this call uses up the flag and keeps the loans. The next call finds no
    // flag and empties them, so a resume protects the loans for one session start.
    m_dialog->clearRemoteIDTemporaryRegistrationIfNewSession(); // the resumed session starts
    QVERIFY(!m_dialog->getResumeSessionFlag());
    QCOMPARE(loanOf(QStringLiteral("12345670")), QStringLiteral("adoe"));
    QCOMPARE(loanOf(QStringLiteral("0A0B0C0D")), QStringLiteral("bkim"));
    m_dialog->clearRemoteIDTemporaryRegistrationIfNewSession(); // the next one
    QCOMPARE(loanOf(QStringLiteral("12345670")), QString());
    QCOMPARE(loanOf(QStringLiteral("0A0B0C0D")), QString());
    // Starts with a text that must vanish: the lookup has to empty the name when it finds no loan,
    // or a caller could use a student left from before.
    QString name = QStringLiteral("stale");
    QVERIFY(!m_dialog->getRemoteIDTemporaryRegistered(QStringLiteral("0A0B0C0D"), name));
    QCOMPARE(name, QString());
}

void TestLoanClicker::courseWithoutRosterOffersNoStudentOfTheCourseBefore()
{
    // Canvas courses: a missing roster file is an error, not an empty roster.
    m_settings->setLMS(4);
    // Two students here against three in roster.txt, so the count below shows which roster was
    // read.
    m_folder->write(QStringLiteral("Classes/Chem/roster_canvas.csv"),
                    "Student,ID,SIS User ID,SIS Login ID\n\"Kim, Ben\",1,,bkim\n\"Doe, Ann\",2,,adoe\n");
    open();
    QCOMPARE(m_dialog->studentEntries().size(), 2);
    m_dialog->reject();

    // Course B has a registration file but no roster.
    m_folder->write(QStringLiteral("Classes/Bio/SessionData/RemoteID.csv"), "\"#80000080\",\"zed\"\n");
    m_settings->setCurrentCoursePath(m_folder->filePath(QStringLiteral("Classes/Bio")));
    // Set again after the change of course, so that 4 holds for Bio whatever the change does to
    // it.
    m_settings->setLMS(4);
    // Called directly, not through open(), because open() demands a visible dialog and this test
    // makes no such demand after the error.
    m_dialog->displayLoanClicker();
    // The count covers the whole test, so it also shows that opening Chem asked nothing.
    QCOMPARE(m_prompt->asked().size(), 1);
    QVERIFY(m_prompt->asked().at(0).text.contains("not found"));
    QCOMPARE(m_dialog->studentEntries(), QStringList());
    QVERIFY(!m_dialog->selectStudent(QStringLiteral("bkim")));

    // The ID is a valid one, so the check that stops this save is the one for the student. Neither
    // course's file may change.
    m_dialog->setRemoteIdText(QStringLiteral("0A0B0C0D"));
    m_dialog->selectPermanent();
    m_dialog->saveClicked();
    QVERIFY(m_prompt->asked().last().text.startsWith(QStringLiteral("No Student selected")));
    QCOMPARE(m_folder->read(QStringLiteral("Classes/Bio/SessionData/RemoteID.csv")),
             QByteArray("\"#80000080\",\"zed\"\n"));
    QCOMPARE(file(), QByteArray());
}

// The dialog is a widget and needs the full application object. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestLoanClicker)
#include "tst_loanclicker.moc"
