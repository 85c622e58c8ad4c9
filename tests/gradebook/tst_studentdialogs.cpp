/*
 * Drives the gradebook's student dialogs the way a user would and compares what they leave on
 * disk, in the table and in the message boxes. Tests of a whole round trip arm a callback with
 * whenModal, then call itemClicked on the window, which blocks until the callback has closed the
 * dialog; the checks after it see the result. Tests of one dialog's own rules build it through
 * detailsOf and call it directly, so no window reload is involved. Answers to questions must be
 * queued in m_prompt before the step that asks them. Cell colours, row numbers and file bytes are
 * compared exactly, so they depend on the course that init prepares.
 */
#include "gradebook/addclickerid.h"
#include "gradebook/gradebookwindow.h"
#include "gradebook/studentdetails.h"
#include "gradebook/unregisteredclicker.h"
#include "registration/remoteidfilehandler.h"
#include "records/clslectures.h"
#include "settings/tallyvoxsettings.h"

#include "support/filesizelimit.h"
#include "support/fixturecourse.h"
#include "support/loadedfixturecourse.h"
#include "support/scriptedprompt.h"
#include "support/tempworkingfolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Runs f on the next modal dialog of type D once it is up (exec() blocks the
// caller until f has closed it).
template <class D>
void whenModal(const std::function<void(D *)> &f)
{
    // Must be called before the code that opens the dialog, since that code does not return until
    // the dialog closes. The timer keeps firing inside the dialog's own event loop, which is how f
    // gets to run at all.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, f] {
        // A modal widget of another type gives null here and the polling goes on. That lets a
        // callback for an outer dialog arm a second one for an inner dialog: the inner timer
        // ignores the outer dialog until the inner one is on top.
        if (auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget())) {
            // Stopped before f runs, because f may open a nested dialog whose event loop would
            // otherwise fire this timer and run f a second time.
            timer->stop();
            timer->deleteLater();
            f(dialog);
        }
    });
    timer->start();
}

// The dialog must have a child named "buttonBox"; the result is null if that box lacks the
// requested button.
QPushButton *standardButton(QDialog *dialog, QDialogButtonBox::StandardButton which)
{
    return dialog->findChild<QDialogButtonBox *>("buttonBox")->button(which);
}

} // namespace

// The gradebook's student details, ID entry and unregistered-remote dialogs,
// offscreen over a copy of the fixture course with one student who has no
// remote yet (Zorn, Ada, azorn: row 10).
class TestStudentDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void addRemoteSaveWritesTheFileAndTheRow();
    void cancelWritesNothing();
    void removeWaitsForSaveAndSaysSo();
    void removeNeedsACurrentEntry();
    void saveThatCannotWriteSaysSo();
    void deleteStudentReloadsThoughRejected();
    void idEntryAnswersEveryCase_data();
    void idEntryAnswersEveryCase();
    void idFieldTakesTwelveHexDigitsAtMost();
    void assignUnregisteredRemoteToAStudent();
    void removeUnregisteredRemoteFromEveryRecord();
    void unregisteredRemoteCancelWritesNothing();
    void removalThatCannotWriteARecordSaysWhich();

private:
    // Reads from disk on every call, so a copy taken before an action can be compared with the
    // file after it.
    static QByteArray read(const QString &path) { return LoadedFixtureCourse::read(path); }
    QByteArray registrations() const { return read(m_course->sessionDataFile("RemoteID.csv")); }
    // Returns the first row whose column 0 holds exactly this text, or -1 if there is none.
    // Unregistered remotes are found by their ID with a leading "#".
    int rowOf(const QString &name) const;
    // The dialog of the student in that row, not run.
    std::unique_ptr<StudentDetails> detailsOf(int row) const
    {
        // The row serves as the index into the window's roster, so it has to be looked up in the
        // table as it is now. The registrations also come from the window's model.
        return std::make_unique<StudentDetails>(FixtureCourse::courseName, nullptr, m_settings,
                                                m_window->model().lectures(), -1,
                                                m_window->getStudentRoster().value(row),
                                                m_window->model().registrations(),
                                                QMap<QString, QStringList>(), m_window);
    }

    // Created by init and deleted by cleanup, which Qt Test runs around each test function and
    // each data row, so a test may change files and settings freely.
    TempWorkingFolder *m_folder = nullptr;
    FixtureCourse *m_course = nullptr;
    TallyvoxSettings *m_settings = nullptr;
    QSettings *m_store = nullptr;
    GradebookWindow *m_window = nullptr;
    // Holds the queued answers and records what was asked. It is handed to no dialog, yet their
    // questions reach it.
    ScriptedPrompt *m_prompt = nullptr;
};

int TestStudentDialogs::rowOf(const QString &name) const
{
    QTableWidget *table = m_window->tableWidget();
    for (int r = 0; r < table->rowCount(); ++r) {
        // A cell that was never filled has a null item, hence the check before text().
        if (table->item(r, 0) && table->item(r, 0)->text() == name)
            return r;
    }
    return -1;
}

void TestStudentDialogs::init()
{
    // The window shows figures in the interface language, which the
    // application sets at start; English here, whatever the system locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_folder = new TempWorkingFolder;
    m_course = new FixtureCourse;
    QVERIFY(m_course->isValid());
    // Appended before the window is built and loaded, so that Ada is in the roster it reads.
    // Nothing is added to the registrations, which leaves her without a remote.
    QFile roster(m_course->coursePath() + "/roster.txt");
    QVERIFY(roster.open(QIODevice::Append));
    roster.write("Zorn, Ada, azorn\n");
    roster.close();
    m_settings = new TallyvoxSettings;
    m_settings->setCurrentCoursePath(m_course->coursePath());
    // The delete button of the student details depends on this value: it is enabled with 1 and
    // disabled with 4.
    m_settings->setLMS(1);
    m_store = new QSettings(m_folder->filePath("store.ini"), QSettings::IniFormat);
    m_store->setValue("lastCourseUsed", FixtureCourse::courseName);
    m_window = new GradebookWindow(nullptr, nullptr, nullptr, m_settings, nullptr, nullptr, m_store,
                                   nullptr, nullptr, nullptr, nullptr, nullptr);
    m_prompt = new ScriptedPrompt;
    QVERIFY(m_window->loadTableData());
    // The names of unnamed records are stored after the table is shown: the
    // tests start from a course that holds them.
    m_window->model().lectures()->waitForSessionNames();
    // Several tests use rows 10 and 4 as literals. Checking them here makes a change in the
    // fixture course fail at once rather than as a puzzling error later.
    QCOMPARE(rowOf("Zorn, Ada"), 10);
    QCOMPARE(rowOf("#1A2B3C4D"), 4);
}

void TestStudentDialogs::cleanup()
{
    // Reverse order of creation: the window goes before the store and settings it was given
    // pointers to, and the course files go after everything that uses them.
    delete m_prompt;
    delete m_window;
    delete m_store;
    delete m_settings;
    delete m_course;
    delete m_folder;
}

void TestStudentDialogs::addRemoteSaveWritesTheFileAndTheRow()
{
    QTableWidget *table = m_window->tableWidget();
    // Red marks the student without a remote; after the save the same cell must be blue.
    QCOMPARE(table->item(10, 0)->foreground(), QBrush(Qt::red));
    const QByteArray before = registrations();
    QStringList listed;
    whenModal<StudentDetails>([&](StudentDetails *details) {
        QCOMPARE(details->findChild<QLabel *>("studentID")->text(), QString("azorn"));
        QCOMPARE(details->findChild<QListWidget *>("listWidget")->count(), 0);
        // Armed before the click on the add button, because that click blocks in the inner dialog
        // until this callback presses OK.
        whenModal<AddClickerID>([](AddClickerID *add) {
            QTest::keyClicks(add->findChild<QLineEdit *>("clickerID"), "abcdef89");
            standardButton(add, QDialogButtonBox::Ok)->click();
        });
        details->findChild<QPushButton *>("addButton")->click();
        QListWidget *list = details->findChild<QListWidget *>("listWidget");
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        // The new ID is in the list by now, but the file must stay untouched until Save.
        QCOMPARE(registrations(), before);
        standardButton(details, QDialogButtonBox::Save)->click();
    });
    // Created before itemClicked so that it catches the reload that follows the dialog.
    QSignalSpy reloads(m_window, &GradebookWindow::sessionsLoadingStarted);
    m_window->itemClicked(table->item(10, 0));
    QCOMPARE(listed, QStringList{"ABCDEF89"});
    // The save appends one line and leaves the earlier bytes as they were. The ID typed as
    // abcdef89 is stored in upper case with a "#" in front, which the dialog's list does not show.
    QCOMPARE(registrations(), before + "\"#ABCDEF89\",\"azorn\"\n");
    QCOMPARE(reloads.count(), 1);
    // The item is fetched again rather than kept from before, since the table has been reloaded in
    // between.
    QCOMPARE(table->item(10, 0)->text(), QString("Zorn, Ada"));
    QCOMPARE(table->item(10, 0)->foreground(), QBrush(QColor(0, 0, 255)));
    QCOMPARE(m_window->getStudentClickerIDList().value("azorn"), QStringList{"ABCDEF89"});
    QVERIFY(m_prompt->asked().isEmpty());
}

void TestStudentDialogs::cancelWritesNothing()
{
    const QByteArray before = registrations();
    whenModal<StudentDetails>([&](StudentDetails *details) {
        whenModal<AddClickerID>([](AddClickerID *add) {
            QTest::keyClicks(add->findChild<QLineEdit *>("clickerID"), "12345670");
            standardButton(add, QDialogButtonBox::Ok)->click();
        });
        details->findChild<QPushButton *>("addButton")->click();
        // Shows that there really was a pending change to discard; without it the unchanged file
        // would prove nothing.
        QCOMPARE(details->edit().pendingAdded(), QStringList{"12345670"});
        standardButton(details, QDialogButtonBox::Cancel)->click();
    });
    QSignalSpy reloads(m_window, &GradebookWindow::sessionsLoadingStarted);
    m_window->itemClicked(m_window->tableWidget()->item(10, 0));
    QCOMPARE(registrations(), before);
    QCOMPARE(reloads.count(), 0);
}

void TestStudentDialogs::removeWaitsForSaveAndSaysSo()
{
    const int nora = rowOf("Halvik, Nora");
    const auto details = detailsOf(nora);
    auto *list = details->findChild<QListWidget *>("listWidget");
    auto *remove = details->findChild<QPushButton *>("removeButton");
    list->setCurrentRow(0);
    QVERIFY(remove->isEnabled());
    const QByteArray before = registrations();
    // One answer for two boxes: the question takes the Yes, and the message after it only reports.
    m_prompt->enqueue(IUserPrompt::Yes);
    remove->click();
    QCOMPARE(list->count(), 0);
    // The only entry is gone, so there is no current one left to remove.
    QVERIFY(!remove->isEnabled());
    QCOMPARE(registrations(), before);
    QCOMPARE(m_prompt->asked().size(), 2);
    QCOMPARE(m_prompt->asked().at(0).icon, IUserPrompt::Question);
    // At this point the ID has left only the list, so the message must speak of the coming save
    // and must not claim success.
    const QString said = m_prompt->asked().at(1).text;
    QVERIFY2(!said.contains("successfully"), qPrintable(said));
    QVERIFY2(said.contains("when you save"), qPrintable(said));

    // Called directly on a dialog that was never run; this is the step that takes the ID out of
    // the file.
    details->saveButtonClicked();
    QVERIFY(details->changesSaved);
    QVERIFY(!registrations().contains("0000000A"));
}

void TestStudentDialogs::removeNeedsACurrentEntry()
{
    const int nora = rowOf("Halvik, Nora");
    const auto details = detailsOf(nora);
    auto *list = details->findChild<QListWidget *>("listWidget");
    auto *remove = details->findChild<QPushButton *>("removeButton");
    QCOMPARE(list->count(), 1);
    // Row -1 clears the current entry while the list still holds one, which separates "nothing
    // selected" from "nothing listed".
    list->setCurrentRow(-1);
    QVERIFY(!remove->isEnabled());
    // Even when reached another way, nothing is asked and nothing goes.
    details->removeRegisteredTallyvoxID();
    QVERIFY(m_prompt->asked().isEmpty());
    QCOMPARE(list->count(), 1);
    // An added ID becomes the current entry, and Remove can act on it.
    details->addClickerIdToListWidget("12345670");
    // The list held one entry at row 0, so the added one lands at row 1.
    QCOMPARE(list->currentRow(), 1);
    QVERIFY(remove->isEnabled());

    // A student with nothing registered: Remove stays off.
    const auto empty = detailsOf(10);
    QVERIFY(!empty->findChild<QPushButton *>("removeButton")->isEnabled());
}

void TestStudentDialogs::saveThatCannotWriteSaysSo()
{
    const auto details = detailsOf(10);
    details->addClickerIdToListWidget("12345670");
    const QByteArray before = registrations();
    {
        // The line to append, "#12345670","azorn" with its quotes and newline, takes 20 bytes, and
        // the limit leaves room for 4. The write therefore starts and fails partway, which is the
        // case that could leave a torn line behind.
        FileSizeLimit limit(before.size() + 4);
        if (!limit.active())
            QSKIP("the file size limit cannot be set here");
        details->saveButtonClicked();
    }
    // The block above confines the limit to the save. Afterwards the flag must be false and the
    // file byte for byte the old one, with no part of the new line in it.
    QVERIFY(!details->changesSaved);
    QCOMPARE(registrations(), before);
    QCOMPARE(m_prompt->asked().size(), 1);
    QCOMPARE(m_prompt->asked().at(0).icon, IUserPrompt::Critical);
    QVERIFY(m_prompt->asked().at(0).text.startsWith("Error writing to disk"));
}

void TestStudentDialogs::deleteStudentReloadsThoughRejected()
{
    m_prompt->enqueue(IUserPrompt::Yes);
    int result = -1;
    whenModal<StudentDetails>([&](StudentDetails *details) {
        QVERIFY(details->findChild<QPushButton *>("deleteStudentButton")->isEnabled());
        details->findChild<QPushButton *>("deleteStudentButton")->click();
        // Read inside the callback, where the dialog still exists; click() returns only after the
        // deletion has been handled.
        result = details->result();
        QVERIFY(details->studentDeleted);
    });
    QSignalSpy reloads(m_window, &GradebookWindow::sessionsLoadingStarted);
    m_window->itemClicked(m_window->tableWidget()->item(10, 0));
    QCOMPARE(result, int(QDialog::Rejected));
    // The dialog ends as Rejected, just as on Cancel, so the result alone cannot tell the window
    // to reload. The studentDeleted flag is what differs.
    QCOMPARE(reloads.count(), 1);
    QCOMPARE(rowOf("Zorn, Ada"), -1);
    QVERIFY(!read(m_course->coursePath() + "/roster.txt").contains("azorn"));

    // Another LMS: the button is off.
    m_settings->setLMS(4);
    // Ada's row is gone by now, so another student stands in. The dialog is built after the
    // setting changes, because the button's state is checked on a fresh dialog.
    const auto other = detailsOf(5);
    QVERIFY(!other->findChild<QPushButton *>("deleteStudentButton")->isEnabled());
}

void TestStudentDialogs::idEntryAnswersEveryCase_data()
{
    QTest::addColumn<QString>("listed"); // added in the dialog before
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("title"); // of the box, empty for none
    // In both accepted IDs the last byte is the XOR of the first three: 12 ^ 34 ^ 56 = 70 and AB ^
    // CD ^ EF = 89. The third row ends in 71 instead and is refused.
    QTest::newRow("good remote") << "" << "12345670" << true << "";
    QTest::newRow("lower case") << "" << "abcdef89" << true << "";
    QTest::newRow("bad check byte") << "" << "12345671" << false << "Invalid Entry";
    // Lengths 0, 7, 9 and 11 lie around the two lengths used for IDs here, 8 digits for a remote
    // and 12 for a web ID.
    QTest::newRow("empty") << "" << "" << false << "Invalid Entry";
    QTest::newRow("7 digits") << "" << "1234567" << false << "Invalid Entry";
    QTest::newRow("9 digits") << "" << "123456700" << false << "Invalid Entry";
    QTest::newRow("11 digits") << "" << "1234567890A" << false << "Invalid Entry";
    QTest::newRow("already listed") << "12345670" << "12345670" << false << "Duplicate Tallyvox Remote Entry";
    // The list holds the upper-case form, so this row fails if the comparison is made before the
    // typed text is converted.
    QTest::newRow("listed, typed lower") << "ABCDEF89" << "abcdef89" << false << "Duplicate Tallyvox Remote Entry";
    QTest::newRow("registered web ID") << "" << "1234567890ab" << false << "Duplicate Mobivox Entry";
    // No web base to ask: an unknown web ID is refused.
    QTest::newRow("web ID, no service") << "" << "1234567890CD" << false << "Invalid Entry";
}

void TestStudentDialogs::idEntryAnswersEveryCase()
{
    QFETCH(QString, listed);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, title);
    const auto details = detailsOf(10);
    // The list must hold the earlier ID plus the typed one in upper case if accepted. For "listed,
    // typed lower" that is just ABCDEF89, once.
    QStringList expected;
    if (!listed.isEmpty()) {
        details->addClickerIdToListWidget(listed);
        expected << listed;
    }
    if (accepted)
        expected << typed.toUpper();
    // Declared after details and so destroyed before it, while the dialog it was given still
    // exists.
    AddClickerID add(details.get());
    // Shown rather than run, so accept() returns here and the test can see whether the dialog
    // stayed open.
    add.show();
    auto *field = add.findChild<QLineEdit *>("clickerID");
    QTest::keyClicks(field, typed);
    add.accept();
    QCOMPARE(add.result() == QDialog::Accepted, accepted);
    // A refused entry leaves the dialog open, and the typed text stays in the field for
    // correction, as checked below.
    QCOMPARE(add.isVisible(), !accepted);
    QCOMPARE(details->edit().listed(), expected);
    if (title.isEmpty()) {
        QVERIFY(m_prompt->asked().isEmpty());
    } else {
        QCOMPARE(m_prompt->asked().size(), 1);
        QCOMPARE(m_prompt->asked().at(0).title, title);
        QCOMPARE(field->text(), typed);
    }
}

void TestStudentDialogs::idFieldTakesTwelveHexDigitsAtMost()
{
    const auto details = detailsOf(10);
    AddClickerID add(details.get());
    auto *field = add.findChild<QLineEdit *>("clickerID");
    // Thirteen valid digits: the last one, C, is dropped and the first twelve stay.
    QTest::keyClicks(field, "1234567890ABC");
    QCOMPARE(field->text(), QString("1234567890AB"));
    field->clear();
    // G and # are not hex digits; they are skipped one by one and the 4 after them is still taken.
    QTest::keyClicks(field, "12G#4");
    QCOMPARE(field->text(), QString("124"));
    QCOMPARE(add.getClickerID(), QString("124"));
}

void TestStudentDialogs::assignUnregisteredRemoteToAStudent()
{
    const QByteArray before = registrations();
    QStringList offered;
    whenModal<UnregisteredClicker>([&](UnregisteredClicker *dialog) {
        // The table shows this remote as #1A2B3C4D, the dialog without the "#".
        QCOMPARE(dialog->findChild<QLabel *>("unregisteredClickerID")->text(), QString("1A2B3C4D"));
        auto *students = dialog->findChild<QComboBox *>("studentNameList");
        for (int i = 0; i < students->count(); ++i)
            offered << students->itemText(i);
        // Entries carry the student's ID in brackets, so the search text must include it. findText
        // returns -1 if the form differs, which would leave no student selected.
        students->setCurrentIndex(students->findText("Zorn, Ada (azorn)"));
        standardButton(dialog, QDialogButtonBox::Save)->click();
    });
    QSignalSpy reloads(m_window, &GradebookWindow::sessionsLoadingStarted);
    m_window->itemClicked(m_window->tableWidget()->item(4, 0));
    QCOMPARE(offered.first(), QString("Halvik, Nora (nhalvik)"));
    QCOMPARE(offered.size(), 6);
    QCOMPARE(registrations(), before + "\"#1A2B3C4D\",\"azorn\"\n");
    QCOMPARE(reloads.count(), 1);
    // The remote now belongs to a student, so its own row disappears. Later rows can shift, which
    // is why Ada's row is looked up below instead of using 10.
    QCOMPARE(rowOf("#1A2B3C4D"), -1);
    QVERIFY(m_window->maps().unregisteredClickerIDList.isEmpty());
    // Ada now scores the remote's points: 0.5 and 2.5 over the course.
    const int ada = rowOf("Zorn, Ada");
    QCOMPARE(m_window->tableWidget()->item(ada, 0)->foreground(), QBrush(QColor(0, 0, 255)));
    // 0.5 + 2.5 = 3.00. The decimal point relies on the English locale set in init.
    QCOMPARE(m_window->tableWidget()->item(ada, 2)->text(), QString("3.00"));
}

void TestStudentDialogs::removeUnregisteredRemoteFromEveryRecord()
{
    const QByteArray before = registrations();
    // Answers are used in this order: No for the direct call, Yes for the button click that
    // follows.
    m_prompt->enqueue(IUserPrompt::No);
    m_prompt->enqueue(IUserPrompt::Yes);
    bool firstAnswer = true;
    int result = -1;
    whenModal<UnregisteredClicker>([&](UnregisteredClicker *dialog) {
        // Declining must return false, keep the dialog open and leave its flag unset, so the user
        // can still choose another action.
        firstAnswer = dialog->removeClickerID();
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->remoteRemoved);
        dialog->findChild<QPushButton *>("removeButton")->click();
        result = dialog->result();
    });
    QSignalSpy reloads(m_window, &GradebookWindow::sessionsLoadingStarted);
    m_window->itemClicked(m_window->tableWidget()->item(4, 0));
    QVERIFY(!firstAnswer);
    // Removal ends as Rejected, yet the window reloads; remoteRemoved, not the result, sets it
    // apart from Cancel.
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(reloads.count(), 1);
    for (const char *name : {"L2601121000.xml", "L2601191000.xml", "L2601261000.xml"})
        QVERIFY2(!read(m_course->sessionDataFile(name)).contains("1A2B3C4D"), name);
    // The remote was registered to nobody, so removing it changes the session records and not this
    // file.
    QCOMPARE(registrations(), before);
    QCOMPARE(rowOf("#1A2B3C4D"), -1);
    QCOMPARE(m_prompt->asked().last().text,
             QString("The clicker ID has been successfully removed from your roster."));
}

void TestStudentDialogs::unregisteredRemoteCancelWritesNothing()
{
    const QByteArray before = registrations();
    // One session record is compared as well, because the remove action of this dialog rewrites
    // records rather than the registrations.
    const QByteArray record = read(m_course->sessionDataFile("L2601121000.xml"));
    whenModal<UnregisteredClicker>([&](UnregisteredClicker *dialog) {
        standardButton(dialog, QDialogButtonBox::Cancel)->click();
    });
    QSignalSpy reloads(m_window, &GradebookWindow::sessionsLoadingStarted);
    m_window->itemClicked(m_window->tableWidget()->item(4, 0));
    QCOMPARE(reloads.count(), 0);
    QCOMPARE(registrations(), before);
    QCOMPARE(read(m_course->sessionDataFile("L2601121000.xml")), record);
}

void TestStudentDialogs::removalThatCannotWriteARecordSaysWhich()
{
    const QString blocked = m_course->sessionDataFile("L2601191000.xml");
    const QByteArray before = read(blocked);
    // Write permission is taken away from one record, so the removal meets a file it can read but
    // not change.
    QVERIFY(QFile::setPermissions(blocked, QFile::ReadOwner | QFile::ReadGroup));
    m_prompt->enqueue(IUserPrompt::Yes);
    // Starts as true so that a callback that never ran cannot pass for a refused removal.
    bool removed = true;
    // Nothing else is clicked here, so itemClicked returns only if the failed removal closes the
    // dialog itself.
    whenModal<UnregisteredClicker>([&](UnregisteredClicker *dialog) { removed = dialog->removeClickerID(); });
    QSignalSpy reloads(m_window, &GradebookWindow::sessionsLoadingStarted);
    m_window->itemClicked(m_window->tableWidget()->item(4, 0));
    QVERIFY(!removed);
    QCOMPARE(read(blocked), before);
    // The last box is the error; the question answered with Yes came before it.
    const ScriptedPrompt::Asked said = m_prompt->asked().last();
    QCOMPARE(said.icon, IUserPrompt::Critical);
    QVERIFY2(said.text.startsWith("Error writing to disk"), qPrintable(said.text));
    QVERIFY2(said.text.contains("L2601191000.xml"), qPrintable(said.text));
    QVERIFY(!said.text.contains("successfully"));
    // What the table shows is read again from the records as they are.
    QCOMPARE(reloads.count(), 1);
    // The blocked record is unchanged, so the remote keeps its row after the reload.
    QCOMPARE(rowOf("#1A2B3C4D"), 4);
}

// Supplies main() with the application object the widgets need. The .moc include below is required
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestStudentDialogs)
#include "tst_studentdialogs.moc"
