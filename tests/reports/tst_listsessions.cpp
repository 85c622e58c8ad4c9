/*
 * Drives the session picker from inside its own event loop and checks what it leaves behind: the
 * last button pressed, the chosen sessions and the messages shown. Before each test, init builds
 * fresh settings, a plain widget, the picker and a recording prompt. A test hands its clicks to
 * run, which queues them, opens the picker and closes it again if the clicks left it open. The
 * results are read after run returns, as a caller of the picker would see them.
 */
#include "reports/listsessions.h"
#include "reports/sessiontable.h"
#include "settings/tallyvoxsettings.h"
#include "support/fixturecourse.h"
#include "support/scriptedprompt.h"
#include "support/textfit.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

// The reports' session picker offscreen, on the fixture course.
class TestListSessions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_course.isValid()); }
    void init();
    void cleanup();

    void nextReturnsTheCheckedIndexesWhateverTheSortOrder();
    void cancelWithoutNextGivesNothing();
    void nextWithNothingCheckedThenCancel();
    void emptyCourseShowsNoPicker();

private:
    void run(const std::function<void()> &inside);

    FixtureCourse m_course;
    std::unique_ptr<TallyvoxSettings> m_settings;
    std::unique_ptr<QWidget> m_gradebook;
    ListSessions *m_picker = nullptr;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    QStringList m_expected;
};

void TestListSessions::init()
{
    m_settings.reset(new TallyvoxSettings);
    m_settings->setLMS(4); // never asks for the roster file
    m_settings->setCurrentCoursePath(m_course.coursePath());
    m_gradebook.reset(new QWidget);
    m_picker = new ListSessions(nullptr, m_settings.get(), nullptr, m_gradebook.get());
    m_prompt.reset(new ScriptedPrompt);
}

void TestListSessions::cleanup()
{
    m_prompt.reset();
    m_gradebook.reset();
}

// A failed check inside the callback returns from the callback alone. That is why ran is checked
// at the end: it stays false when the wait for a visible picker gives up.
void TestListSessions::run(const std::function<void()> &inside)
{
    bool ran = false;
    // Queued before the picker opens, since displayListSessionsWindow returns only after it is
    // closed; the timer fires in the event loop that runs meanwhile.
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(m_picker->isVisible());
        inside();
        ran = true;
        // The OK click in one test has closed the picker already; the others end by cancelling
        // here.
        if (m_picker->isVisible())
            m_picker->reject();
    });
    m_picker->displayListSessionsWindow();
    QVERIFY(ran);
}

void TestListSessions::nextReturnsTheCheckedIndexesWhateverTheSortOrder()
{
    run([this] {
        // In whatever language the picture is taken.
        QCOMPARE(m_picker->windowTitle(), ListSessions::tr("Report Session Data"));
        QTableWidget *table = m_picker->sessionTable()->table;
        QCOMPARE(table->rowCount(), 4);
        table->sortByColumn(1, Qt::AscendingOrder);
        // The first two rows in this order; their indexes are whatever they were loaded as.
        table->item(0, 0)->setCheckState(Qt::Checked);
        table->item(1, 0)->setCheckState(Qt::Checked);
        // Remembered by title, because the loaded order need not be the sorted one.
        m_expected = QStringList{table->item(0, 0)->text(), table->item(1, 0)->text()};
        const QList<TextFit::Cut> cuts = TextFit::cutTexts(m_picker);
        QVERIFY2(cuts.isEmpty(), qPrintable(TextFit::describe(cuts)));
        const QByteArray target = qgetenv("TALLYVOX_SCREENSHOT_DIR");
        if (!target.isEmpty()) {
            QDir().mkpath(QString::fromLocal8Bit(target));
            QVERIFY(m_picker->grab().save(QString::fromLocal8Bit(target) + QStringLiteral("/report-session-picker.png")));
        }
        m_picker->sessionTable()->buttonBox->button(QDialogButtonBox::Ok)->click();
    });
    QCOMPARE(m_picker->lastButtonClicked, QStringLiteral("nextButtonClicked"));
    QCOMPARE(m_picker->selectedSessions.size(), 2);
    QStringList titles;
    for (const QStringList &value : qAsConst(m_picker->selectedSessions))
        titles << value.first();
    // Both lists are sorted, so the order in which the picker collects the sessions does not
    // matter.
    std::sort(titles.begin(), titles.end());
    std::sort(m_expected.begin(), m_expected.end());
    QCOMPARE(titles, m_expected);
    QVERIFY(m_prompt->asked().isEmpty());
}

void TestListSessions::cancelWithoutNextGivesNothing()
{
    run([this] { m_picker->selectAllButtonClicked(); });
    QVERIFY(m_picker->lastButtonClicked.isEmpty());
    QVERIFY(m_picker->selectedSessions.isEmpty());
}

void TestListSessions::nextWithNothingCheckedThenCancel()
{
    run([this] {
        // Checking all and then unchecking all shows that earlier ticks do not linger.
        m_picker->selectAllButtonClicked();
        m_picker->deSelectAllButtonClicked();
        m_picker->nextButtonClicked();
        QVERIFY(m_picker->isVisible());
    });
    // The press of Next stays recorded after the cancel, so the empty list is what tells that
    // nothing was chosen.
    QCOMPARE(m_picker->lastButtonClicked, QStringLiteral("nextButtonClicked"));
    QVERIFY(m_picker->selectedSessions.isEmpty());
    QCOMPARE(m_prompt->texts(), QStringList{QStringLiteral("No session selected to report")});
}

void TestListSessions::emptyCourseShowsNoPicker()
{
    QTemporaryDir empty;
    QVERIFY(QDir(empty.path()).mkpath(QStringLiteral("SessionData")));
    m_settings->setCurrentCoursePath(empty.path());
    // Called without run: no window opens here, so the call has to return by itself.
    m_picker->displayListSessionsWindow();
    QCOMPARE(m_prompt->texts(), QStringList{QStringLiteral("No session data to report")});
    QVERIFY(m_picker->lastButtonClicked.isEmpty());
}

QTEST_MAIN(TestListSessions)
#include "tst_listsessions.moc"
