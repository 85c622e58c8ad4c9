/*
 * Tests CorrectAnswersDialog against a poll from ChartFixture and a ChartContainer with a fake
 * view. The usual path is to start a poll, cast votes, set the answers already correct, then call
 * open(), tick rows and click a button. The outcome is read in two places: the poll's list of
 * correct answers and the signals the chart window emits. Rows are addressed by index, so the
 * expected row order also decides which answer a tick hits.
 */
#include "chartfixture.h"
#include "charts/chartcontainer.h"
#include "charts/correctanswersdialog.h"
#include "fakechartview.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

class TestCorrectAnswersDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rowsInKeyOrderWithOther();
    void applySetsTheNewlyTicked();
    void applyUnsetsBeforeItSets();
    void longAnswerOffersOtherResponse();
    void histogramListsIntervals();
    void clearThenCancelChangesNothing();
    void withoutAPollTheListIsEmpty();
    void dialogFromThePageReachesThePoll();
    void buttonsAndTitle();

private:
    CorrectAnswersDialog *open(IVoteSession *poll);

    std::unique_ptr<ChartFixture> m_fixture;
    // Holds raw pointers to the fixture's stack, events and settings, so it must be destroyed
    // before m_fixture. The declaration order gives that too, as members are destroyed in reverse.
    std::unique_ptr<ChartContainer> m_window;
    // Created by open() and deleted in cleanup(); stays null in tests that don't call open().
    QSignalSpy *m_toggles = nullptr;
};

void TestCorrectAnswersDialog::init()
{
    m_fixture.reset(new ChartFixture);
}

void TestCorrectAnswersDialog::cleanup()
{
    delete m_toggles;
    m_toggles = nullptr;
    // The window goes before the fixture whose objects it was given.
    m_window.reset();
    m_fixture.reset();
}

// A chart window on the newest poll, and a dialog for the poll it shows.
CorrectAnswersDialog *TestCorrectAnswersDialog::open(IVoteSession *poll)
{
    m_window.reset(new ChartContainer(m_fixture->stack.get(), &m_fixture->events, m_fixture->settings.get(), false,
                                      false, 0, nullptr, new FakeChartView));
    // Attached only now, so answers a test sets on the poll before open() are not counted; what it
    // records comes from the dialog.
    m_toggles = new QSignalSpy(m_window.get(), &ChartContainer::correctAnswerSignal);
    return new CorrectAnswersDialog(poll, m_window.get());
}

void TestCorrectAnswersDialog::rowsInKeyOrderWithOther()
{
    IVoteSession *poll = m_fixture->startPoll(IVoteConstants::ShortAnswer);
    ChartFixture::vote(poll, "00000001", "dog");
    ChartFixture::vote(poll, "00000002", "cat");
    poll->setCorrectAnswer("cat");
    CorrectAnswersDialog *dialog = open(poll);
    // Keys sort by character code, capitals before small letters, which puts Other at row 0, cat
    // at 1 and dog at 2.
    QCOMPARE(dialog->rowTexts(), (QStringList{"Other", "cat", "dog"}));
    QCOMPARE(dialog->tickedRows(), QStringList{"cat"});
}

void TestCorrectAnswersDialog::applySetsTheNewlyTicked()
{
    IVoteSession *poll = m_fixture->startPoll(IVoteConstants::ShortAnswer);
    ChartFixture::vote(poll, "00000001", "dog");
    ChartFixture::vote(poll, "00000002", "cat");
    poll->setCorrectAnswer("cat");
    CorrectAnswersDialog *dialog = open(poll);
    // Row 2 is dog. Row 1, cat, is ticked already and remains so, hence one signal and not two.
    dialog->setRowTicked(2, true);
    dialog->applyButton()->click();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QStringList correct = poll->getCorrectAnswers();
    // Sorted so that the comparison doesn't depend on the order in which the poll returns its
    // answers.
    correct.sort();
    QCOMPARE(correct, (QStringList{"cat", "dog"}));
    QCOMPARE(m_toggles->count(), 1);
    QCOMPARE(m_toggles->first(), (QList<QVariant>{"dog", 1u, true}));
}

void TestCorrectAnswersDialog::applyUnsetsBeforeItSets()
{
    IVoteSession *poll = m_fixture->startPoll(IVoteConstants::ShortAnswer);
    ChartFixture::vote(poll, "00000001", "dog");
    ChartFixture::vote(poll, "00000002", "cat");
    poll->setCorrectAnswer("cat");
    CorrectAnswersDialog *dialog = open(poll);
    // Swaps the correct answer from cat to Other. Going through the rows from the top would report
    // Other first, as it is row 0; the expected signals show the removal first.
    dialog->setRowTicked(1, false);
    dialog->setRowTicked(0, true);
    dialog->applyButton()->click();
    QCOMPARE(poll->getCorrectAnswers(), QStringList{"Other"});
    QCOMPARE(m_toggles->count(), 2);
    QCOMPARE(m_toggles->at(0), (QList<QVariant>{"cat", 1u, false}));
    QCOMPARE(m_toggles->at(1), (QList<QVariant>{"Other", 1u, true}));
}

void TestCorrectAnswersDialog::longAnswerOffersOtherResponse()
{
    IVoteSession *poll = m_fixture->startPoll(IVoteConstants::LongAnswer);
    ChartFixture::vote(poll, "00000001", "because");
    CorrectAnswersDialog *dialog = open(poll);
    // Long answers use this label in place of Other. The bracket still sorts before small letters.
    QCOMPARE(dialog->rowTexts(), (QStringList{"[ Other Response ]", "because"}));
}

void TestCorrectAnswersDialog::histogramListsIntervals()
{
    // With false a numeric poll is listed as a histogram. Set before the poll starts and the
    // window opens.
    m_fixture->settings->setChartType(false);
    IVoteSession *poll = m_fixture->startPoll(IVoteConstants::Numeric);
    ChartFixture::vote(poll, "00000001", "1");
    ChartFixture::vote(poll, "00000002", "2");
    ChartFixture::vote(poll, "00000003", "3");
    CorrectAnswersDialog *dialog = open(poll);
    // The range 1 to 3 in five intervals gives a width of 2 / 5 = 0.4. An interval leaves out its
    // upper bound, except the last, which must take in the 3.
    QCOMPARE(dialog->rowTexts(), (QStringList{"[1 ; 1.4[", "[1.4 ; 1.8[", "[1.8 ; 2.2[", "[2.2 ; 2.6[",
                                              "[2.6 ; 3]", "Other"}));
    dialog->setRowTicked(1, true);
    dialog->applyButton()->click();
    // The interval is stored under its lower bound, not under the text shown in the row.
    QCOMPARE(poll->getCorrectAnswers(), QStringList{"1.4"});
}

void TestCorrectAnswersDialog::clearThenCancelChangesNothing()
{
    IVoteSession *poll = m_fixture->startPoll(IVoteConstants::ShortAnswer);
    ChartFixture::vote(poll, "00000001", "cat");
    poll->setCorrectAnswer("cat");
    CorrectAnswersDialog *dialog = open(poll);
    // Clear only removes the ticks in the list; the poll changes on Apply, so Cancel afterwards
    // leaves cat correct and emits nothing.
    dialog->clearButton()->click();
    QVERIFY(dialog->tickedRows().isEmpty());
    dialog->cancelButton()->click();
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(poll->getCorrectAnswers(), QStringList{"cat"});
    QCOMPARE(m_toggles->count(), 0);
}

void TestCorrectAnswersDialog::withoutAPollTheListIsEmpty()
{
    // Without a poll even the Other row is absent, and Apply must still close the dialog as
    // accepted.
    CorrectAnswersDialog dialog(nullptr);
    QVERIFY(dialog.rowTexts().isEmpty());
    dialog.applyButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// The page's "Answer" opens the dialog modally on the chart window's poll;
// the ticks applied there reach the poll model.
void TestCorrectAnswersDialog::dialogFromThePageReachesThePoll()
{
    IVoteSession *poll = m_fixture->startPoll(IVoteConstants::Numeric);
    ChartFixture::vote(poll, "00000001", "12");
    ChartFixture::vote(poll, "00000002", "7");
    // Only the window is wanted here; it makes its own dialog when the slot below runs.
    delete open(poll);
    bool applied = false;
    // Must be queued before the slot is called: the slot blocks until the dialog closes, and the
    // timer fires inside that dialog's event loop. The captured locals outlive it, since the slot
    // returns first.
    QTimer::singleShot(0, this, [&]() {
        CorrectAnswersDialog *dialog = m_window->getCorrectAnswersDialog();
        QVERIFY(dialog && dialog->isVisible());
        // Numbers sort as text here, so 12 comes before 7 and row 1 is 7.
        QCOMPARE(dialog->rowTexts(), (QStringList{"12", "7", "Other"}));
        dialog->setRowTicked(1, true);
        dialog->applyButton()->click();
        // Set as the last step, so it shows that the lambda ran to its end.
        applied = true;
    });
    m_window->correctAnswerDialogSlot();
    QVERIFY(applied);
    QCOMPARE(poll->getCorrectAnswers(), QStringList{"7"});
}

void TestCorrectAnswersDialog::buttonsAndTitle()
{
    CorrectAnswersDialog dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Correct Answer"));
    // Found by object name; renaming the box in the dialog makes this null.
    auto *box = dialog.findChild<QDialogButtonBox *>("buttonBox");
    QCOMPARE(box->buttonRole(dialog.clearButton()), QDialogButtonBox::ResetRole);
    // A button box emits neither accepted nor rejected for the Apply and Reset roles, so the
    // dialog has to handle those clicks itself.
    QCOMPARE(box->buttonRole(dialog.applyButton()), QDialogButtonBox::ApplyRole);
    QCOMPARE(box->buttonRole(dialog.cancelButton()), QDialogButtonBox::RejectRole);
    QVERIFY(dialog.applyButton()->isDefault());
    QCOMPARE(dialog.windowModality(), Qt::WindowModal);
}

QTEST_MAIN(TestCorrectAnswersDialog)
#include "tst_correctanswersdialog.moc"
