/*
 * Drives the session review window through a real gradebook window over a copied fixture course,
 * and judges each action both by what the widgets show and by the bytes of the session record on
 * disk. Ordinary tests click a "View" cell, act on the review window that opens, then read the
 * record again or compare it with a snapshot taken before. Questions put to the user go to a
 * scripted prompt whose answers must be queued before the action that asks. Modal dialogs block
 * their caller, so their checks are scheduled before the call that opens them. The fixture is
 * rebuilt around each test row, so edits do not carry over.
 */
#include "app/actionlist.h"
#include "gradebook/gradebookwindow.h"
#include "gradebook/sessionsummary.h"
#include "gradebook/sessionviewscoring.h"
#include "gradebook/sessionviewwindow.h"
#include "gradebook/spinboxwithvalidator.h"
#include "foundation/tallyvoxvariables.h"
#include "platform/filesystem.h"
#include "records/clslectures.h"
#include "records/clssession.h"
#include "settings/tallyvoxsettings.h"

#include "support/fixturecourse.h"
#include "support/scriptedprompt.h"
#include "support/tempworkingfolder.h"
#include "support/installedcatalogue.h"
#include "support/textfit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <functional>

namespace {

// Newest first in the gradebook: L2601121000 (MC, NU, AN, anonymous MC) is
// session 3, in column 8.
const int kSession = 3;
// Session columns begin at 5, so the column is 5 plus the index in the session list: 5 + 3 = 8. A
// session newer than the fixture's shifts this one to the right.
const int kColumn = 8;
// Also the base of the name a deleted record gets: the same name with an "x" in front.
const char *const kRecord = "L2601121000.xml";
// Gradebook rows of Halvik (remote A) and Moreau (remote C).
const int kHalvikRow = 5;
// The two rows differ in how they voted on the first question, so changing its correct answer
// moves their scores in opposite directions.
const int kMoreauRow = 7;

// Gives an empty array when the file cannot be opened. The file is closed on return, so no handle
// stays open on a record that the window is about to rewrite.
QByteArray readAll(const QString &path)
{
    // Opened without the Text flag, so the bytes come back untranslated and a snapshot can be
    // compared exactly.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs check on the modal dialog once exec() has shown it.
template <typename Dialog>
void whenModal(std::function<void(Dialog *)> check)
{
    // Must be called before the code that opens the dialog: exec() blocks its caller, and the zero
    // timer fires inside the dialog's own event loop. The check is copied into the timer's lambda,
    // but what it captures by reference has to live until the dialog closes.
    QTimer::singleShot(0, [check] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        check(dialog);
        // A check may have closed the dialog itself. If it has not, or if a failed QVERIFY
        // returned early from it, this ends exec(); otherwise the test would hang in the dialog.
        if (dialog->isVisible())
            dialog->reject();
    });
}

} // namespace

// The review window opened from the gradebook over a copy of the fixture
// course, offscreen: navigation, correct answers, points, deleting questions,
// its dialogs and every write that fails.
class TestSessionViewWindow : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the private slots as tests, in the order declared. A slot ending in _data
    // supplies the rows for the slot it is named after, and init() and cleanup() run around each
    // row rather than once for the class.
    void textsShowWhole_data();
    void textsShowWhole();
    void init();
    void cleanup();
    void viewCellOpensTheSessionAndHidesTheGradebook();
    void navigatingShowsEachQuestionType();
    void tickingACorrectAnswerChangesTheRecordAndTheGradebook();
    void typedAnswersAreWrittenWhenEditingFinishes();
    void pointsCellAcceptsOnlyNumbers();
    void deletingAndUndeletingAQuestion();
    void cancellingTheDeleteKeepsTheRecord();
    void summaryRenamesAndDeletesTheSession();
    void unnamedSessionReadsInTheInterfaceLanguage_data();
    void unnamedSessionReadsInTheInterfaceLanguage();
    void scoringDialogOpensOnTheRecordAndSaves();
    void scoringDialogDoneUnchangedKeepsARecordsOwnMinimum();
    void readOnlyRecordShowsEveryErrorAndStaysWhole();
    void longAnswerTableSortsVotesAsNumbers();
    void damagedRecordIsNamedAsDamaged();
    void recordWithANulByteOpensAsDamaged();
    void votesAndPointsAreInViewAtTheFirstSize();
    void spinBoxRefusesSignsSpacesAndLeadingZero_data();
    void spinBoxRefusesSignsSpacesAndLeadingZero();

private:
    // Gives nullptr when row 0 of that column holds no "View" cell, so callers verify the result
    // before using it.
    SessionViewWindow *openReview(int column = kColumn);
    QString cell(int row, int column) const;
    QString recordPath() const { return m_course->sessionDataFile(kRecord); }
    QTableWidgetItem *checkItem(const QString &key) const;

    // Owned by the test object, created in init() and deleted in cleanup(). They are plain
    // pointers without a parent because the order of deletion matters and because some tests
    // rebuild the whole set halfway through.
    TempWorkingFolder *m_folder = nullptr;
    FixtureCourse *m_course = nullptr;
    TallyvoxSettings *m_settings = nullptr;
    QSettings *m_store = nullptr;
    TallyvoxVariables *m_variables = nullptr;
    ActionList *m_actions = nullptr;
    GradebookWindow *m_gradebook = nullptr;
    ScriptedPrompt *m_prompt = nullptr;
};

// Builds the whole environment in dependency order: folder and course first, then settings and
// store that point at them, then the gradebook that receives both. Tests that change the interface
// language call it a second time, after cleanup().
void TestSessionViewWindow::init()
{
    // Expected texts such as "1.50" need a decimal point, so the default locale must not come from
    // the machine.
    QLocale::setDefault(QLocale::c());
    m_folder = new TempWorkingFolder;
    m_course = new FixtureCourse;
    QVERIFY(m_course->isValid());
    m_settings = new TallyvoxSettings;
    m_settings->setCurrentCoursePath(m_course->coursePath());
    m_settings->setLMS(1);
    // An INI file in the temporary folder keeps the test away from the user's own settings store.
    m_store = new QSettings(m_folder->filePath("store.ini"), QSettings::IniFormat);
    // Stored before the gradebook is constructed, so the course is already named there when the
    // window starts to use the store.
    m_store->setValue("lastCourseUsed", FixtureCourse::courseName);
    m_variables = new TallyvoxVariables(nullptr);
    m_actions = new ActionList(m_variables, nullptr);
    m_gradebook = new GradebookWindow(nullptr, nullptr, nullptr, m_settings, nullptr, nullptr, m_store, nullptr,
                                      m_actions, nullptr, m_variables, nullptr);
    // Answers are queued with enqueue(), and asked() and texts() keep what was put to the user. A
    // new object for each test row means that counts start from zero.
    m_prompt = new ScriptedPrompt;
    m_gradebook->setDisplayWin(true);
    QVERIFY(m_gradebook->isVisible());
    // The names of unnamed records are stored after the table is shown: the
    // tests start from a course that holds them.
    m_gradebook->model().lectures()->waitForSessionNames();
}

// Deletes in the reverse order of creation, so the gradebook goes before the settings, store,
// actions and variables it was given pointers to. The pointers are not cleared: a test that calls
// this itself must call init() next, or the automatic cleanup() would delete the same objects
// again.
void TestSessionViewWindow::cleanup()
{
    delete m_prompt;
    delete m_gradebook;
    delete m_actions;
    delete m_variables;
    delete m_store;
    delete m_settings;
    delete m_course;
    delete m_folder;
}

// Calls the gradebook's click handler directly instead of sending a mouse event. The cell is
// recognised by its English text, so tests that run in another language click the cell themselves.
SessionViewWindow *TestSessionViewWindow::openReview(int column)
{
    QTableWidgetItem *view = m_gradebook->tableWidget()->item(0, column);
    if (!view || view->text() != QLatin1String("View"))
        return nullptr;
    m_gradebook->itemClicked(view);
    return m_gradebook->sessionViewWindow();
}

// A missing item reads as an empty text, so a comparison fails with a message instead of the test
// crashing on a null pointer.
QString TestSessionViewWindow::cell(int row, int column) const
{
    QTableWidgetItem *item = m_gradebook->tableWidget()->item(row, column);
    return item ? item->text() : QString();
}

// Returns the check-box item of the first row that matches, or nullptr if none does. Tests look a
// row up again by its key when they need its position, since row numbers depend on the current
// sorting.
QTableWidgetItem *TestSessionViewWindow::checkItem(const QString &key) const
{
    QTableWidget *table = m_gradebook->sessionViewWindow()->tableWidget();
    for (int r = 0; r < table->rowCount(); ++r) {
        // By the row's key, or by its text as the teacher reads it.
        QTableWidgetItem *item = table->item(r, SessionViewWindow::CheckColumn);
        QTableWidgetItem *shown = table->item(r, SessionViewWindow::ResponseColumn);
        if (item && (item->data(Qt::StatusTipRole).toString() == key || (shown && shown->text() == key)))
            return item;
    }
    return nullptr;
}

// One row for each catalogue the support class adds; the test reads its name from the "catalogue"
// column.
void TestSessionViewWindow::textsShowWhole_data()
{
    InstalledCatalogue::addRows();
}

// The table's "% de votos" header lost its end to the column's English width.
void TestSessionViewWindow::textsShowWhole()
{
    QFETCH(QString, catalogue);
    // The catalogue has to be loaded before the windows are built. Those that init() made for this
    // row already exist, hence the rebuild below. The object stays in scope for the whole test.
    InstalledCatalogue language(catalogue);
    QVERIFY(language.loaded());
    // The windows made again, in the language.
    cleanup();
    init();
    // openReview() would look for the English "View" and give nullptr in a translated interface.
    m_gradebook->itemClicked(m_gradebook->tableWidget()->item(0, kColumn));
    SessionViewWindow *review = m_gradebook->sessionViewWindow();
    QVERIFY(review);
    // Text can be measured against its widgets only after the window has been laid out and shown.
    QVERIFY(QTest::qWaitForWindowExposed(review));
    QStringList cut;
    // Visits all questions, because each type shows different labels and fields. Cut texts are
    // collected rather than failing at the first, so one run reports every question that has them.
    for (int question = 0; question < review->listWidget()->count(); ++question) {
        review->listWidget()->setCurrentRow(question);
        // Lets pending layout and paint events run, so the measurement sees the question just
        // selected and not the one before it.
        QCoreApplication::processEvents();
        const QList<TextFit::Cut> cuts = TextFit::cutTexts(review);
        if (!cuts.isEmpty())
            cut << QStringLiteral("question %1:\n").arg(question + 1) + TextFit::describe(cuts);
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

// Checks the hand-over between the two windows: opening the review hides the gradebook, and
// closing it shows the gradebook again. The title is built from the session object in the
// gradebook's model, so the test also shows that both windows mean the same session.
void TestSessionViewWindow::viewCellOpensTheSessionAndHidesTheGradebook()
{
    SessionViewWindow *review = openReview();
    QVERIFY(review);
    QVERIFY(review->isVisible());
    QVERIFY(!m_gradebook->isVisible());
    clsSession *session = m_gradebook->model().lectures()->sessionList.at(kSession);
    QCOMPARE(review->windowTitle(), session->getSessionName() + " - " + session->getSessionDate() + ", "
                                        + session->getSessionTime());
    QCOMPARE(review->listWidget()->count(), 4);
    QCOMPARE(review->listWidget()->currentRow(), 0);
    QCOMPARE(review->findChild<QLabel *>("questionNum")->text(), QString("Question 1"));
    QCOMPARE(review->tableWidget()->rowCount(), 5);
    // The field lists several correct answers with commas. In the record, answers are separated by
    // a vertical bar, as the typed-answer test shows.
    QCOMPARE(review->correctAnswerField()->text(), QString("A,C"));

    // Closing the review window brings the gradebook back.
    review->close();
    QVERIFY(!review->isVisible());
    QVERIFY(m_gradebook->isVisible());
}

// Covers the ways to move between questions: the two buttons, the list and the slot itself. Each
// must keep the current index, the list's row and the type-specific controls in step. Indexes
// start at 0, while the labels start at 1.
void TestSessionViewWindow::navigatingShowsEachQuestionType()
{
    SessionViewWindow *review = openReview();
    QVERIFY(review);
    auto *prev = review->findChild<QPushButton *>("prevButton");
    auto *next = review->findChild<QPushButton *>("nextButton");
    auto *type = review->findChild<QLabel *>("typeOfQuestion");
    auto *spin = review->findChild<SpinBoxWithValidator *>("significantFigures");
    auto *label = review->findChild<QLabel *>("significantLabel");
    QVERIFY(!prev->isEnabled());
    QVERIFY(next->isEnabled());
    QCOMPARE(type->text(), QString("Multiple Choice"));
    // isHidden() reports that the widget itself was hidden, whatever its parents' state.
    QVERIFY(spin->isHidden());

    next->click();
    QCOMPARE(review->currentQuestion(), 1);
    QCOMPARE(review->listWidget()->currentRow(), 1);
    QCOMPARE(type->text(), QString("Numeric"));
    QVERIFY(!spin->isHidden());
    QCOMPARE(label->text(), QString("Significant Figures:"));
    // One spin box and one label serve two question types. The upper limit changes with the type:
    // 8 for significant figures, 16 for significant characters.
    QCOMPARE(spin->maximum(), 8);
    QCOMPARE(spin->value(), 3);

    review->listWidget()->setCurrentRow(2);
    QCOMPARE(review->currentQuestion(), 2);
    QCOMPARE(type->text(), QString("Short Answer"));
    QCOMPARE(label->text(), QString("Significant Characters:"));
    QCOMPARE(spin->maximum(), 16);

    next->click();
    QCOMPARE(review->currentQuestion(), 3);
    QVERIFY(!next->isEnabled());
    QVERIFY(prev->isEnabled());
    // The disabled button would swallow a click, so the slot is called directly: the limit has to
    // hold in the slot too, leaving the last index, 3, unchanged.
    review->nextButtonClicked();
    QCOMPARE(review->currentQuestion(), 3);
    prev->click();
    QCOMPARE(review->currentQuestion(), 2);
}

// Follows one tick from the table to the record and then to the scores. A correct answer earns
// 1.50 and another answer 0.50, so moving the correct answer from A and C to B shifts a score by
// 1.00: Halvik goes from 7.00 to 6.00, Moreau from 4.00 to 5.00.
void TestSessionViewWindow::tickingACorrectAnswerChangesTheRecordAndTheGradebook()
{
    QCOMPARE(cell(kHalvikRow, kColumn), QString("7.00"));
    QCOMPARE(cell(kMoreauRow, kColumn), QString("4.00"));
    SessionViewWindow *review = openReview();
    QVERIFY(review);
    // B ticked on a multiple-choice question unticks A and C.
    QTableWidgetItem *b = checkItem("B");
    QVERIFY(b);
    // A mouse click on a check box changes its state and then emits itemClicked. The test does
    // both steps by hand, in that order, because the handler reads the new state.
    b->setCheckState(Qt::Checked);
    review->itemClicked(b);
    QCOMPARE(checkItem("A")->checkState(), Qt::Unchecked);
    QCOMPARE(checkItem("C")->checkState(), Qt::Unchecked);
    QCOMPARE(review->correctAnswerField()->text(), QString("B"));
    QVERIFY(readAll(recordPath()).contains("cans=\"B\""));
    QTableWidget *table = review->tableWidget();
    QCOMPARE(table->item(checkItem("B")->row(), SessionViewWindow::PointsColumn)->text(), QString("1.50"));
    QCOMPARE(table->item(checkItem("A")->row(), SessionViewWindow::PointsColumn)->text(), QString("0.50"));
    // Points can be edited in place on a ticked row, while the rows that are not ticked stay
    // locked.
    QVERIFY(table->item(checkItem("B")->row(), SessionViewWindow::PointsColumn)->flags() & Qt::ItemIsEditable);
    QVERIFY(!(table->item(checkItem("A")->row(), SessionViewWindow::PointsColumn)->flags() & Qt::ItemIsEditable));

    // The scores are read after closing, when the gradebook is shown again.
    review->close();
    QVERIFY(m_gradebook->isVisible());
    QCOMPARE(cell(kHalvikRow, kColumn), QString("6.00"));
    QCOMPARE(cell(kMoreauRow, kColumn), QString("5.00"));
}

// Separates the two effects of typing an answer: the ticks follow the text as it changes, while
// the record is written when the edit ends, either by Return or by the window closing.
void TestSessionViewWindow::typedAnswersAreWrittenWhenEditingFinishes()
{
    SessionViewWindow *review = openReview();
    QVERIFY(review);
    review->nextButtonClicked(); // numeric: responses 3 and 7, answer 7
    const QByteArray before = readAll(recordPath());
    QLineEdit *field = review->correctAnswerField();
    field->setFocus();
    field->selectAll();
    // 3 has a row in the table and gets ticked; 2.72 has none, yet it is still a valid answer and
    // must reach the record.
    QTest::keyClicks(field, "3,2.72");
    // Ticks follow each key; the record waits for the end of the edit.
    QCOMPARE(checkItem("3")->checkState(), Qt::Checked);
    QCOMPARE(checkItem("7")->checkState(), Qt::Unchecked);
    QCOMPARE(readAll(recordPath()), before);
    QTest::keyClick(field, Qt::Key_Return);
    // The answers are stored in ascending order and joined by a vertical bar, not as typed:
    // "3,2.72" becomes "2.72|3".
    QVERIFY(readAll(recordPath()).contains("cans=\"2.72|3\""));

    // Lower-case letters on a short-answer question are upper-cased, and an
    // edit still open is written before the window hides.
    review->nextButtonClicked();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "lyon");
    QCOMPARE(field->text(), QString("LYON"));
    QCOMPARE(checkItem("LYON")->checkState(), Qt::Checked);
    QCOMPARE(checkItem("PARIS")->checkState(), Qt::Unchecked);
    // No Return is sent here. Closing alone has to finish the edit, or the typed answer would be
    // lost.
    review->close();
    QVERIFY(readAll(recordPath()).contains("cans=\"LYON\""));
}

// Setting an item's text emits the table's change signal just as a finished edit does, so the test
// reaches the window's check without opening an editor.
void TestSessionViewWindow::pointsCellAcceptsOnlyNumbers()
{
    SessionViewWindow *review = openReview();
    QVERIFY(review);
    QTableWidget *table = review->tableWidget();
    QTableWidgetItem *points = table->item(checkItem("A")->row(), SessionViewWindow::PointsColumn);
    const QByteArray before = readAll(recordPath());
    points->setText("abc");
    QCOMPARE(readAll(recordPath()), before);
    // A refused text is replaced by the points from before, so the table again agrees with the
    // record.
    QCOMPARE(points->text(), QString("1.50"));

    points->setText("2.25");
    // The attribute holds the votes, then the points of each: one vote for A, now worth 2.25.
    QVERIFY(readAll(recordPath()).contains("resp_a=\"1,2.25\""));

    // Points entered on a ticked row survive another tick on the question.
    review->nextButtonClicked(); // numeric: 7 ticked
    QTableWidgetItem *seven = table->item(checkItem("7")->row(), SessionViewWindow::PointsColumn);
    seven->setText("2.25");
    QVERIFY(readAll(recordPath()).contains("respCP=\"2,2.25\""));
    // Ticking a second answer writes the question again. The newly ticked 3 gets the usual 1.50,
    // but 7 must keep its own 2.25 instead of being reset with it.
    QTableWidgetItem *three = checkItem("3");
    three->setCheckState(Qt::Checked);
    review->itemClicked(three);
    QVERIFY(readAll(recordPath()).contains("cans=\"3|7\""));
    QVERIFY(readAll(recordPath()).contains("respCP=\"2,2.25\""));
    QCOMPARE(table->item(checkItem("7")->row(), SessionViewWindow::PointsColumn)->text(), QString("2.25"));
    QCOMPARE(table->item(checkItem("3")->row(), SessionViewWindow::PointsColumn)->text(), QString("1.50"));

    // The editor of a Points cell takes numbers only.
    QTableWidgetItem *c = table->item(checkItem("7")->row(), SessionViewWindow::PointsColumn);
    // A persistent editor opens without a key press or double click, and cellWidget() then finds
    // it. The test checks that a validator is set, not which texts it accepts.
    table->openPersistentEditor(c);
    auto *editor = qobject_cast<QLineEdit *>(table->cellWidget(c->row(), c->column()));
    QVERIFY(editor);
    QVERIFY(editor->validator());
    table->closePersistentEditor(c);
}

// Deleting a question is a mark in the record (isDel) and can be reversed, so the question keeps
// its place in the list and stays current. While it is marked, its table and answer field are
// disabled.
void TestSessionViewWindow::deletingAndUndeletingAQuestion()
{
    SessionViewWindow *review = openReview();
    QVERIFY(review);
    review->nextButtonClicked();
    auto *button = review->findChild<QPushButton *>("deleteQuestion");
    // The answer must be waiting before the key is sent, because the confirmation is asked while
    // the key press is being handled.
    m_prompt->enqueue(IUserPrompt::Ok);
    QTest::keyClick(review, Qt::Key_Delete);
    QCOMPARE(m_prompt->asked().size(), 1);
    QVERIFY(m_prompt->asked().at(0).text.startsWith("Are you sure you want to delete this question?"));
    QVERIFY(readAll(recordPath()).contains("isDel=\"Y\""));
    QCOMPARE(review->currentQuestion(), 1);
    QCOMPARE(review->listWidget()->currentRow(), 1);
    QCOMPARE(review->listWidget()->item(1)->text(), QString("Question 2 (Deleted) \n"));
    QCOMPARE(review->listWidget()->item(1)->foreground().color(), QColor(Qt::red));
    QCOMPARE(button->text(), QString("Undelete Question"));
    QVERIFY(!review->tableWidget()->isEnabled());
    QVERIFY(!review->correctAnswerField()->isEnabled());

    // Undeleting asks nothing.
    button->click();
    // Still 1 after the second click: undeleting went through without another question.
    QCOMPARE(m_prompt->asked().size(), 1);
    QVERIFY(!readAll(recordPath()).contains("isDel=\"Y\""));
    QCOMPARE(button->text(), QString("Delete Question"));
    QCOMPARE(review->listWidget()->item(1)->text(), QString("Question 2\n"));
}

// deleteButtonClicked() reports whether the deletion took place. It returns false after Cancel,
// and also when the record could not be written, as the read-only test shows.
void TestSessionViewWindow::cancellingTheDeleteKeepsTheRecord()
{
    SessionViewWindow *review = openReview();
    QVERIFY(review);
    const QByteArray before = readAll(recordPath());
    m_prompt->enqueue(IUserPrompt::Cancel);
    QVERIFY(!review->deleteButtonClicked());
    QCOMPARE(readAll(recordPath()), before);
    QCOMPARE(m_prompt->asked().size(), 1);
}

// Opens the summary three times on one review window: accepted with a new name, rejected after an
// edit, and used to delete the session. The last step has to come last, since it removes the
// record and closes the review.
void TestSessionViewWindow::summaryRenamesAndDeletesTheSession()
{
    SessionViewWindow *review = openReview();
    QVERIFY(review);
    // Scheduled before openSessionSummary(), which does not return until the dialog has closed.
    whenModal<SessionSummary>([](SessionSummary *dialog) {
        QCOMPARE(dialog->findChild<QLabel *>("courseTitle")->text(), QString("Biology"));
        QCOMPARE(dialog->findChild<QLabel *>("numberOfQuestions")->text(), QString("4"));
        QCOMPARE(dialog->findChild<QLabel *>("totalPointsAvail")->text(), QString("7.00"));
        dialog->sessionNameField()->setText("Week 2");
        dialog->accept();
    });
    review->openSessionSummary();
    QVERIFY(readAll(recordPath()).contains("ssnn=\"Week 2\""));
    QVERIFY(review->windowTitle().startsWith("Week 2 - "));

    // Cancel after an edit stores nothing.
    const QByteArray before = readAll(recordPath());
    whenModal<SessionSummary>([](SessionSummary *dialog) {
        dialog->sessionNameField()->setText("Never");
        dialog->reject();
    });
    review->openSessionSummary();
    QCOMPARE(readAll(recordPath()), before);
    QVERIFY(review->isVisible());

    // Answers the confirmation that the dialog's delete button asks for.
    m_prompt->enqueue(IUserPrompt::Ok);
    whenModal<SessionSummary>([](SessionSummary *dialog) { dialog->deleteButtonClicked(); });
    review->openSessionSummary();
    QVERIFY(!QFile::exists(recordPath()));
    // Deleting renames the record instead of erasing it: L2601121000.xml becomes xL2601121000.xml,
    // and the session leaves the model, taking the count from 4 to 3.
    QVERIFY(QFile::exists(m_course->sessionDataFile(QString("x") + kRecord)));
    QVERIFY(!review->isVisible());
    QVERIFY(m_gradebook->isVisible());
    QCOMPARE(m_gradebook->model().sessionCount(), 3);
}

// Each row pairs a catalogue with the name the windows should show for the same stored "Session
// 1".
void TestSessionViewWindow::unnamedSessionReadsInTheInterfaceLanguage_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("name");
    QTest::newRow("English") << QString() << "Session 1";
    QTest::newRow("Portuguese") << "TallyvoxLite_pt_BR" << "Sess\u00e3o 1";
}

// A record recorded without a name of its own: the gradebook's load stores
// its default name in English, as files and the LMS name it, and every
// window names it in the interface language.
void TestSessionViewWindow::unnamedSessionReadsInTheInterfaceLanguage()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, name);
    // Loaded before the rebuild, so the gradebook and its dialogs are made in this language.
    InstalledCatalogue language(catalogue);
    QVERIFY(language.loaded());
    cleanup();
    init();
    const QByteArray before = readAll(recordPath());
    // The same English text is expected for both rows: the stored name does not depend on the
    // interface language.
    QVERIFY(before.contains("ssnn=\"Session 1\""));
    // The header holds several lines, and the name is the first, so the text is cut at the first
    // line break.
    QCOMPARE(m_gradebook->tableWidget()->horizontalHeaderItem(kColumn)->text().section(QLatin1Char('\n'), 0, 0), name);
    m_gradebook->itemClicked(m_gradebook->tableWidget()->item(0, kColumn));
    SessionViewWindow *review = m_gradebook->sessionViewWindow();
    QVERIFY(review);
    QVERIFY2(review->windowTitle().startsWith(name + QStringLiteral(" - ")), qPrintable(review->windowTitle()));
    QString field;
    // The name is copied out and compared after the dialog has closed, where a failed comparison
    // ends the test and not just this lambda. Capturing the local by reference works because
    // openSessionSummary() blocks until then.
    whenModal<SessionSummary>([&field](SessionSummary *dialog) {
        field = dialog->sessionNameField()->text();
        dialog->accept();
    });
    review->openSessionSummary();
    QCOMPARE(field, name);
    // Confirmed unchanged, the name shown is not stored over it.
    QCOMPARE(readAll(recordPath()), before);
}

// Checks the dialog against the record's values, then follows new points from the fields to the
// total, the record and the review table. The total is the points for responding plus those for a
// correct answer: 1 + 2 = 3.00.
void TestSessionViewWindow::scoringDialogOpensOnTheRecordAndSaves()
{
    SessionViewWindow *review = openReview();
    QVERIFY(review);
    whenModal<SessionViewScoring>([](SessionViewScoring *dialog) {
        auto *limit = dialog->findChild<QCheckBox *>("limitTotal");
        auto *cap = dialog->findChild<QLineEdit *>("maxPoints");
        auto *responding = dialog->findChild<QLineEdit *>("pointsForResponding");
        auto *correct = dialog->findChild<QLineEdit *>("correctAnswerPoints");
        auto *total = dialog->findChild<QLabel *>("totalPoints");
        auto *requirement = dialog->findChild<QComboBox *>("cmbPartRequirement");
        QCOMPARE(requirement->currentText(), QString("at least 50% of the questions"));
        QVERIFY(!limit->isChecked());
        QVERIFY(!cap->isEnabled());
        // The cap shows a value even while the limit is off; it is disabled, not emptied.
        QCOMPARE(cap->text(), QString("1.00"));
        QCOMPARE(total->text(), QString("1.50"));
        limit->setChecked(true);
        QVERIFY(cap->isEnabled());
        // Switched off again, so the cap does not come into the total expected below.
        limit->setChecked(false);
        responding->setText("1");
        correct->setText("2");
        QCOMPARE(total->text(), QString("3.00"));
        // An empty field keeps Done disabled.
        correct->clear();
        QVERIFY(!dialog->doneButton()->isEnabled());
        correct->setText("2");
        QVERIFY(dialog->doneButton()->isEnabled());
        // Item 4 is the one the record stores as "at least one question", checked after the dialog
        // closes.
        requirement->setCurrentIndex(4);
        dialog->doneButton()->click();
        QVERIFY(!dialog->isVisible());
    });
    review->openSessionScoring();
    const QByteArray record = readAll(recordPath());
    QVERIFY(record.contains("MinPart_S=\"at least one question\""));
    // A is a correct answer, so its vote is now worth the full 3.00 instead of 1.50.
    QVERIFY(record.contains("resp_a=\"1,3.00\""));
    // The table shows the new points at once.
    QCOMPARE(review->tableWidget()->item(checkItem("A")->row(), SessionViewWindow::PointsColumn)->text(),
             QString("3.00"));
}

// A record as the converter makes it of an older CSV file: an empty rule
// and its own minimum. The dialog opens on the item that gives the minimum;
// Done with nothing changed leaves the record's text and minimum as they are.
void TestSessionViewWindow::scoringDialogDoneUnchangedKeepsARecordsOwnMinimum()
{
    const QString record = m_course->sessionDataFile(QStringLiteral("L2601191000.xml"));
    QByteArray bytes = readAll(record);
    const QByteArray rule = "MinPart_S=\"at least one question\"";
    // Without this, a fixture written differently would make replace() do nothing, and the test
    // would pass without meeting an empty rule.
    QVERIFY(bytes.contains(rule));
    bytes.replace(rule, "MinPart_S=\"\"");
    {
        // The inner scope closes the file and flushes it before the gradebook reads it again.
        QFile file(record);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }
    // The gradebook read the record when init() showed it, so the changed file has to be loaded
    // again.
    QVERIFY(m_gradebook->loadTableData());
    SessionViewWindow *review = openReview(kColumn - 1); // the session after the fixture's first
    QVERIFY(review);
    whenModal<SessionViewScoring>([](SessionViewScoring *dialog) {
        auto *requirement = dialog->findChild<QComboBox *>("cmbPartRequirement");
        QCOMPARE(requirement->currentText(), QString("at least one question"));
        dialog->doneButton()->click();
        QVERIFY(!dialog->isVisible());
    });
    review->openSessionScoring();
    // Parsed rather than searched as text: attribute() gives an empty string both for an empty
    // attribute and for an absent one, so hasAttribute() has to tell them apart.
    QDomDocument doc;
    QVERIFY(doc.setContent(readAll(record)));
    const QDomElement root = doc.documentElement();
    QVERIFY(root.hasAttribute("MinPart_S"));
    QCOMPARE(root.attribute("MinPart_S"), QString());
    QCOMPARE(root.attribute("minrep"), QString("1"));
}

// Tries each kind of edit on a record that cannot be written. Every attempt must report the error
// once, put the shown value back or keep the dialog open, and leave the file byte for byte as it
// was.
void TestSessionViewWindow::readOnlyRecordShowsEveryErrorAndStaysWhole()
{
    SessionViewWindow *review = openReview();
    QVERIFY(review);
    // Done after the review has opened, so loading succeeds and the later writes are what fail.
    QVERIFY(QFile::setPermissions(recordPath(), QFile::ReadOwner | QFile::ReadGroup));
    const QByteArray before = readAll(recordPath());
    // Counts over the whole test and is not reset, so the expected number rises by one with each
    // failed write, from 1 to 6.
    const auto errors = [this] { return m_prompt->texts().filter("Error writing to disk").size(); };

    // A tick: the error, and the ticks as the record has them.
    QTableWidgetItem *b = checkItem("B");
    b->setCheckState(Qt::Checked);
    review->itemClicked(b);
    QCOMPARE(errors(), 1);
    QCOMPARE(checkItem("A")->checkState(), Qt::Checked);
    QCOMPARE(checkItem("B")->checkState(), Qt::Unchecked);
    QCOMPARE(review->correctAnswerField()->text(), QString("A,C"));

    // Points.
    QTableWidgetItem *points = review->tableWidget()->item(checkItem("A")->row(), SessionViewWindow::PointsColumn);
    points->setText("4");
    QCOMPARE(errors(), 2);
    QCOMPARE(review->tableWidget()->item(checkItem("A")->row(), SessionViewWindow::PointsColumn)->text(),
             QString("1.50"));

    // Deleting a question.
    m_prompt->enqueue(IUserPrompt::Ok);
    QVERIFY(!review->deleteButtonClicked());
    QCOMPARE(errors(), 3);
    QCOMPARE(review->findChild<QPushButton *>("deleteQuestion")->text(), QString("Delete Question"));

    // Significant figures.
    review->nextButtonClicked();
    // Changing the value triggers the write; when that fails, the box returns to the 3 that the
    // record holds.
    review->findChild<SpinBoxWithValidator *>("significantFigures")->setValue(2);
    QCOMPARE(errors(), 4);
    QCOMPARE(review->findChild<SpinBoxWithValidator *>("significantFigures")->value(), 3);

    // Renaming: the summary says so and stays open.
    whenModal<SessionSummary>([&](SessionSummary *dialog) {
        dialog->sessionNameField()->setText("Week 2");
        dialog->accept();
        // accept() leaves the dialog open when the name could not be stored, so the typed name is
        // not lost. The test has to leave with reject().
        QVERIFY(dialog->isVisible());
        QCOMPARE(errors(), 5);
        dialog->reject();
    });
    review->openSessionSummary();
    QVERIFY(!review->windowTitle().startsWith("Week 2"));

    // Scoring: Done says so and stays open.
    whenModal<SessionViewScoring>([&](SessionViewScoring *dialog) {
        dialog->findChild<QLineEdit *>("correctAnswerPoints")->setText("5");
        dialog->doneButton()->click();
        QVERIFY(dialog->isVisible());
        QCOMPARE(errors(), 6);
        dialog->reject();
    });
    review->openSessionScoring();
    QCOMPARE(readAll(recordPath()), before);

    // Deleting the session: another program keeps the course folder locked
    // past the wait's bound (a second gone at every look at the clock).
    auto now = std::chrono::steady_clock::time_point(std::chrono::hours(1));
    // Each reading moves the clock one second on, so the bounded wait runs out after a few
    // readings and no real time is spent.
    FileSystem::setWaitClock([&now] { return now += std::chrono::seconds(1); });
    // The clock's lambda refers to the local variable now. The guard is declared after it and
    // therefore runs before it is destroyed, so no later test can call a clock with a dangling
    // reference.
    const auto realClock = qScopeGuard([] { FileSystem::setWaitClock({}); });
    // Held until the test ends, so the deletion below cannot get the lock for the course folder.
    const FileSystem::FolderLock other(QFileInfo(recordPath()).absolutePath());
    QVERIFY(other.held());
    m_prompt->enqueue(IUserPrompt::Ok);
    whenModal<SessionSummary>([&](SessionSummary *dialog) {
        dialog->deleteButtonClicked();
        QVERIFY(dialog->isVisible());
        // Nothing changed on disk, so the dialog must not ask the gradebook to reload.
        QVERIFY(!dialog->needUpdateGradebookMainWin());
        QVERIFY(m_prompt->asked().last().text.startsWith(
            "The session record was not changed: another program keeps changing it. Try again in a moment."));
        // Still 6: a folder kept locked has its own message and does not count as a write error.
        QCOMPARE(errors(), 6);
        dialog->reject();
    });
    review->openSessionSummary();
    QVERIFY(review->isVisible());
    QVERIFY(QFile::exists(recordPath()));
    QCOMPARE(readAll(recordPath()), before);
}

// The damage is done after the review has opened, so the window holds good data and meets the
// damaged file at its next edit. The user should read that the record is damaged, not that the
// disk failed, and the file must not be rewritten.
void TestSessionViewWindow::damagedRecordIsNamedAsDamaged()
{
    SessionViewWindow *review = openReview();
    QVERIFY(review);
    {
        QFile file(recordPath());
        QVERIFY(file.open(QIODevice::Append));
        // A NUL character is not allowed anywhere in XML, so one added at the end is enough to
        // make the file malformed.
        file.write(QByteArray(1, '\0'));
    }
    const QByteArray before = readAll(recordPath());
    QTableWidgetItem *b = checkItem("B");
    b->setCheckState(Qt::Checked);
    review->itemClicked(b);
    QCOMPARE(m_prompt->asked().size(), 1);
    QCOMPARE(m_prompt->asked().at(0).title, QString("Damaged session record"));
    QVERIFY(m_prompt->asked().at(0).text.startsWith("The session record cannot be edited because it is damaged."));
    QVERIFY(m_prompt->texts().filter("Error writing to disk").isEmpty());
    QCOMPARE(readAll(recordPath()), before);
}

// What the instructor meets with a NUL byte in a record: the gradebook and the
// review say it is damaged, nothing of it can be edited, and the file stays
// as it was for whoever can mend it.
void TestSessionViewWindow::recordWithANulByteOpensAsDamaged()
{
    QByteArray bytes = readAll(recordPath());
    // In a vote's ID, wherever the record's writer put the attribute.
    const int vote = bytes.indexOf(" id=\"", bytes.indexOf("<v "));
    // Also catches a record without any vote: the first search then gives -1, the second starts at
    // the last byte and finds nothing.
    QVERIFY(vote > 0);
    // The pattern is five characters long, so vote + 5 is the place right after the opening quote,
    // inside the attribute's value.
    bytes.insert(vote + 5, '\0');
    {
        QFile file(recordPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }
    // Here the damage is present when the gradebook loads, unlike in the test above, so it is
    // reported before any edit.
    QVERIFY(m_gradebook->loadTableData());
    QTableWidget *table = m_gradebook->tableWidget();
    QVERIFY(table->horizontalHeaderItem(kColumn)->text().endsWith("\nUnreadable record"));
    QVERIFY(table->horizontalHeaderItem(kColumn)->toolTip().contains(kRecord));

    // The column keeps its "View" cell, so the damaged session can still be opened.
    SessionViewWindow *review = openReview();
    QVERIFY(review);
    QVERIFY(review->isVisible());
    const QString shown = review->findChild<QLabel *>("questionNum")->text();
    QVERIFY2(shown.startsWith("The record of this session is damaged and cannot be read"), qPrintable(shown));
    QVERIFY(shown.contains(kRecord));
    QCOMPARE(review->tableWidget()->rowCount(), 0);
    // The message stands in the window itself, so no prompt interrupts the user.
    QVERIFY(m_prompt->asked().isEmpty());
    QCOMPARE(readAll(recordPath()), bytes);
}

// Checks the column layout at the size the window first opens with, before anyone resizes it or
// scrolls.
void TestSessionViewWindow::votesAndPointsAreInViewAtTheFirstSize()
{
    SessionViewWindow *review = openReview();
    QVERIFY(review);
    QCOMPARE(review->size(), QSize(1043, 650));
    QVERIFY(QTest::qWaitForWindowExposed(review));
    QTableWidget *table = review->tableWidget();
    const int visible = table->viewport()->width();
    for (int column : {int(SessionViewWindow::PercentColumn), int(SessionViewWindow::VotesColumn),
                       int(SessionViewWindow::PointsColumn)}) {
        // Positions are relative to the viewport, so a negative one means scrolled off to the
        // left. At least the first 40 pixels of each column must be in view.
        const int left = table->columnViewportPosition(column);
        QVERIFY2(left >= 0 && left + 40 <= visible,
                 qPrintable(QString("column %1 at %2 of %3").arg(column).arg(left).arg(visible)));
    }
    const int pointsEnd = table->columnViewportPosition(SessionViewWindow::PointsColumn)
                          + table->columnWidth(SessionViewWindow::PointsColumn);
    // Gathers every column as width@position, so that a failure shows which column took the room.
    QString widths;
    for (int c = 0; c < table->columnCount(); ++c)
        widths += QString(" %1@%2").arg(table->columnWidth(c)).arg(table->columnViewportPosition(c));
    QVERIFY2(pointsEnd <= visible, qPrintable(QString("Points ends at %1 of %2:%3").arg(pointsEnd).arg(visible).arg(widths)));
    // The bars keep their full width.
    QVERIFY(table->columnWidth(SessionViewWindow::BarColumn) >= 315);
}

// The votes 9, 100 and 10 tell the two orders apart: compared as text, descending would give 9,
// 100, 10, and as numbers it gives 100, 10, 9. The test also covers what the window leaves out for
// this question type.
void TestSessionViewWindow::longAnswerTableSortsVotesAsNumbers()
{
    const QString path = m_course->sessionDataFile("L2603011000.xml");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<ssn ssnn=\"Essays\" perf=\"-1\" part=\"1\" minrep=\"1\">\n"
               " <p qn=\"Essay\" idx=\"1\" qType=\"LA\" isDel=\"N\" cans=\"\" anspt=\"1\" anypt=\"0.5\">\n"
               "  <respLs>\n"
               "   <respR respLS=\"alpha\" respCP=\"9,0.50\" respS=\"alpha\"/>\n"
               "   <respR respLS=\"beta\" respCP=\"100,0.50\" respS=\"beta\"/>\n"
               "   <respR respLS=\"gamma\" respCP=\"10,0.50\" respS=\"gamma\"/>\n"
               "  </respLs>\n"
               " </p>\n"
               "</ssn>\n");
    // Flushes the record to disk before the gradebook looks for it.
    file.close();
    m_gradebook->updateTableData();
    // The new file is the newest session, so it takes the first session column, 5, and the older
    // ones move right. kColumn no longer fits in this test.
    QCOMPARE(cell(0, 5), QString("View"));
    m_gradebook->itemClicked(m_gradebook->tableWidget()->item(0, 5));
    SessionViewWindow *review = m_gradebook->sessionViewWindow();
    QVERIFY(review->isVisible());
    QTableWidget *table = review->tableWidget();
    // Reads a column from top to bottom in the order the rows have at the moment of the call, so
    // it shows the effect of the last sort.
    const auto column = [table](int c) {
        QStringList texts;
        for (int r = 0; r < table->rowCount(); ++r)
            texts << table->item(r, c)->text();
        return texts;
    };
    // The table opens sorted by votes, highest first. The fourth row is not in the record: the
    // window adds it with 0 votes.
    QCOMPARE(column(SessionViewWindow::ResponseColumn),
             QStringList({"beta", "gamma", "alpha", "[ Other Response ]"}));
    QCOMPARE(column(SessionViewWindow::VotesColumn), QStringList({"100", "10", "9", "0"}));
    QVERIFY(review->correctAnswerField()->isHidden());
    QVERIFY(!review->findChild<QPushButton *>("viewChart")->isEnabled());
    QVERIFY(table->isColumnHidden(SessionViewWindow::BarColumn));

    // Ascending order as text would be 0, 10, 100, 9.
    review->sortChanged(SessionViewWindow::VotesColumn, Qt::AscendingOrder);
    QCOMPARE(column(SessionViewWindow::VotesColumn), QStringList({"0", "9", "10", "100"}));
    review->sortChanged(SessionViewWindow::PercentColumn, Qt::DescendingOrder);
    QCOMPARE(column(SessionViewWindow::ResponseColumn).first(), QString("beta"));

    // Ticking the other row gives it the correct-answer points.
    QTableWidgetItem *other = checkItem("[ Other Response ]");
    other->setCheckState(Qt::Checked);
    review->itemClicked(other);
    // The record gives 0.5 for any answer and 1 for a correct one, so ticking the row takes it to
    // 1.50 and unticking brings it back to 0.50. The same item is used after both clicks, so
    // handling a click has to keep the row's items alive.
    QCOMPARE(table->item(other->row(), SessionViewWindow::PointsColumn)->text(), QString("1.50"));
    other->setCheckState(Qt::Unchecked);
    review->itemClicked(other);
    QCOMPARE(table->item(other->row(), SessionViewWindow::PointsColumn)->text(), QString("0.50"));
}

// The expected states are kept as int, a type Qt Test can store and print without further
// registration. The position is that of the cursor after the typed text.
void TestSessionViewWindow::spinBoxRefusesSignsSpacesAndLeadingZero_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("state");
    QTest::newRow("digit") << "5" << 1 << int(QValidator::Acceptable);
    QTest::newRow("plus") << "+5" << 2 << int(QValidator::Invalid);
    QTest::newRow("space") << "5 " << 2 << int(QValidator::Invalid);
    // 0 and 9 lie just outside the range 1 to 8 set by the test. Both must be Invalid, not
    // Intermediate, because an Intermediate text could still be typed into the box.
    QTest::newRow("leading zero") << "0" << 1 << int(QValidator::Invalid);
    QTest::newRow("out of range") << "9" << 1 << int(QValidator::Invalid);
    QTest::newRow("letters") << "a" << 1 << int(QValidator::Invalid);
}

void TestSessionViewWindow::spinBoxRefusesSignsSpacesAndLeadingZero()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, state);
    SpinBoxWithValidator spin;
    spin.setRange(1, 8);
    // validate() takes both arguments by non-const reference; the fetched values are local copies,
    // so it may change them without touching the row's data.
    QCOMPARE(int(spin.validate(text, position)), state);
}

// Creates the QApplication that the widgets need before any test runs. The moc output is included
// after the class because Q_OBJECT is used in a source file, and the generated code needs the full
// declaration.
QTEST_MAIN(TestSessionViewWindow)
#include "tst_sessionviewwindow.moc"
