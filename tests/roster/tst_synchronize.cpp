/*
 * Runs whole registration synchronizations with a local server, a fake course and a temporary
 * folder in place of the real ones. Showing a window blocks in its own event loop, so a test first
 * queues steps with script(), then shows the window, and the timer hands the active modal window
 * to the first step until that step returns true. The step factories accept(), press() and
 * closeSync() check the window's type first, so a step waits for its own window. Results are read
 * from the fake course's writes, the reload signal and the run.
 */
#include "registrationfixture.h"
#include "roster/clsregistrationdownload.h"
#include "roster/registrationsync.h"
#include "roster/ui/synchronize.h"
#include "roster/ui/webregistration.h"
#include "settings/tallyvoxsettings.h"
#include "support/tempworkingfolder.h"
#include "support/scriptedprompt.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <functional>

// The Synchronize window and the matching dialog, offscreen, driven as the
// instructor would: each modal window is answered once it shows.
class TestSynchronize : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pickStudentForRegistration();
    void preselectsLikelyStudent_data();
    void preselectsLikelyStudent();
    void ignoreAllStopsTheDialogs();
    void cancelAfterWritesReloadsGradebook();
    void finishedRunShowsEndState();

private:
    TempWorkingFolder m_work; // the logs go here
    // Answers each modal window that shows with the next step; a step
    // returns false to be tried again later.
    void script(QList<std::function<bool(QWidget *)>> steps);
    void writeRoster(const QByteArray &lines);
    QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RegistrationServer> m_server;
    std::unique_ptr<TallyvoxSettings> m_settings;
    FakeRegistrationCourse m_course;
    // Declared after the server, settings and course it uses, so it is destroyed before them.
    std::unique_ptr<Synchronize> m_sync;
    QTimer m_driver;
    QList<std::function<bool(QWidget *)>> m_steps;
};

void TestSynchronize::init()
{
    m_dir.reset(new QTemporaryDir);
    m_server.reset(new RegistrationServer);
    m_settings.reset(new TallyvoxSettings);
    m_settings->setCurrentCoursePath(m_dir->path());
    m_settings->setLMS(1);
    m_settings->setLMSWebAddress(m_server->lookupAddress());
    // Assigning a new value clears students and writes of the test before, while the address
    // handed to Synchronize below stays the same.
    m_course = FakeRegistrationCourse();
    m_sync.reset(new Synchronize(nullptr, m_settings.get(), nullptr, nullptr, &m_course));
    m_sync->downloader()->setRequestTimeout(5000);
    m_steps.clear();
    m_driver.setInterval(20);
    connect(&m_driver, &QTimer::timeout, this, [this] {
        // With the matching dialog open above the Synchronize window, this gives the dialog, so a
        // step meant for the window behind it returns false and is tried again.
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || m_steps.isEmpty())
            return;
        if (m_steps.first()(modal))
            m_steps.removeFirst();
    });
}

void TestSynchronize::cleanup()
{
    // Steps left over from a failed test may refer to its local variables, which are gone by now,
    // so the timer stops before anything else. The window goes next, while the settings and the
    // server are still there.
    m_driver.stop();
    m_sync.reset();
}

void TestSynchronize::script(QList<std::function<bool(QWidget *)>> steps)
{
    m_steps = steps;
    m_driver.start();
}

void TestSynchronize::writeRoster(const QByteArray &lines)
{
    QFile f(m_dir->filePath("roster.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(lines);
}

namespace {
// The matching dialog: choose the roster row with this text, then Accept.
std::function<bool(QWidget *)> accept(const QString &rowText)
{
    // The text is captured by value because the step runs long after this function has returned.
    return [rowText](QWidget *w) {
        auto *dialog = qobject_cast<WebRegistration *>(w);
        if (!dialog)
            return false;
        auto *roster = dialog->findChild<QTableWidget *>("rosterTable");
        const auto found = roster->findItems(rowText, Qt::MatchExactly);
        if (found.isEmpty())
            return false;
        roster->setCurrentItem(found.first());
        QTest::mouseClick(dialog->findChild<QPushButton *>("acceptButton"), Qt::LeftButton);
        return true;
    };
}
std::function<bool(QWidget *)> press(const char *buttonName)
{
    return [buttonName](QWidget *w) {
        auto *dialog = qobject_cast<WebRegistration *>(w);
        if (!dialog)
            return false;
        QTest::mouseClick(dialog->findChild<QPushButton *>(buttonName), Qt::LeftButton);
        return true;
    };
}
// The Synchronize window, once its run has ended (or at once): Close/Cancel.
std::function<bool(QWidget *)> closeSync(bool whenEnded)
{
    return [whenEnded](QWidget *w) {
        auto *dialog = qobject_cast<Synchronize *>(w);
        if (!dialog || (whenEnded && dialog->run()->isRunning()))
            return false;
        // The window uses one button throughout: it cancels a run in progress and closes the
        // window after the end, when it reads Close.
        dialog->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
        return true;
    };
}
}

void TestSynchronize::pickStudentForRegistration()
{
    writeRoster("Halvik,Nora,nh1\r\nHalvik,Nora,NH2\r\nLund,Asa,al\r\n");
    m_course.addStudent("Nora", "Halvik", "nh1");
    m_course.addStudent("Nora", "Halvik", "nh2");
    m_course.addStudent("Asa", "Lund", "al");
    m_course.data.clickerIDs << "#0000ABCD";
    // Neither Nora Halvik has the ID web-77 and the name fits both, so the run cannot decide and
    // opens the matching dialog. The server's key is the clicker ID without its hash.
    m_server->bodies.insert("0000ABCD", registrationLine("0000ABCD", "Nora", "Halvik", "web-77"));
    ScriptedPrompt prompt;
    QSignalSpy reload(m_sync.get(), &Synchronize::gradebookReloadRequested);
    script({accept("Nora Halvik (NH2)"), closeSync(true)});
    m_sync->displaySynchronizeWindow();
    QCOMPARE(m_course.writes.size(), 1);
    QCOMPARE(m_course.writes.first().first, QStringLiteral("0000ABCD"));
    // The write uses the gradebook's spelling nh2, although the roster row chosen says NH2, which
    // matchedStudentID keeps.
    QCOMPARE(m_course.writes.first().second, QStringLiteral("nh2"));
    QCOMPARE(m_sync->webRegistration()->matchedStudentID, QStringLiteral("NH2"));
    QCOMPARE(reload.size(), 1);
    QVERIFY(prompt.asked().isEmpty());
}

void TestSynchronize::preselectsLikelyStudent_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("selected");
    QTest::newRow("first name") << "Nora" << "Zed" << "Nora Halvik (nh1)";
    QTest::newRow("last name") << "Kim" << "Lund" << "Asa Lund (al)";
    QTest::newRow("neither: first in surname order") << "Kim" << "Zed" << "Ben Adams (ba)";
    // nora differs from Nora by case and nobody is called Zed, so the choice falls back to the
    // first row in surname order. The roster file itself starts with Lund.
    QTest::newRow("case matters") << "nora" << "Zed" << "Ben Adams (ba)";
}

void TestSynchronize::preselectsLikelyStudent()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, selected);
    writeRoster("Lund,Asa,al\nHalvik,Nora,nh1\nAdams,Ben,ba\n");
    QString current;
    int rows = 0;
    // The step may write to local variables because the call that shows the dialog returns only
    // after the step has answered it.
    script({[&](QWidget *w) {
        auto *dialog = qobject_cast<WebRegistration *>(w);
        if (!dialog)
            return false;
        auto *roster = dialog->findChild<QTableWidget *>("rosterTable");
        current = roster->currentItem() ? roster->currentItem()->text() : QString();
        rows = roster->rowCount();
        dialog->findChild<QPushButton *>("ignoreButton")->click();
        return true;
    }});
    // Last name goes before first name here, the reverse of the data columns.
    m_sync->webRegistration()->displayWebRegistrationUI("0000ABCD", "web", last, first);
    QCOMPARE(current, selected);
    QCOMPARE(rows, 3);
    QVERIFY(!m_sync->webRegistration()->matchAccepted);
}

void TestSynchronize::ignoreAllStopsTheDialogs()
{
    writeRoster("Halvik,Nora,nh1\nHalvik,Nora,nh2\n");
    m_course.addStudent("Nora", "Halvik", "nh1");
    m_course.addStudent("Nora", "Halvik", "nh2");
    for (const QString id : {"00000001", "00000002", "00000003"}) {
        m_course.data.clickerIDs << id;
        m_server->bodies.insert(id, registrationLine(id, "Nora", "Halvik", "web"));
    }
    int shown = 0;
    script({[&](QWidget *w) {
                if (!qobject_cast<WebRegistration *>(w))
                    return false;
                ++shown;
                return press("ignoreAllButton")(w);
            },
            closeSync(true)});
    m_sync->displaySynchronizeWindow();
    QCOMPARE(shown, 1);
    QVERIFY(m_course.writes.isEmpty());
    // The two registrations after the first count as handled although no dialog showed for them
    // and nothing was written.
    QCOMPARE(m_sync->run()->handledCount(), 3);
}

void TestSynchronize::cancelAfterWritesReloadsGradebook()
{
    m_course.addStudent("Nora", "Halvik", "nh");
    m_course.data.clickerIDs = QStringList{"00000001", "00000002", "00000003"};
    m_server->bodies.insert("00000001", registrationLine("00000001", "Nora", "Halvik", "nh"));
    int calls = 0;
    m_server->server.setHandler("/getRegistered.aspx", [&](const LocalHttpServer::Request &) {
        LocalHttpServer::Reply reply;
        // The first lookup is answered and leads to a write; the second is held, which keeps the
        // run unfinished while the step presses Cancel.
        if (++calls == 1)
            reply.body = registrationLine("00000001", "Nora", "Halvik", "nh");
        else
            reply.hold = true; // the second lookup hangs
        return reply;
    });
    QSignalSpy reload(m_sync.get(), &Synchronize::gradebookReloadRequested);
    script({[this](QWidget *w) {
        // Cancelling has to wait for both: one write done and one request held. Earlier, there
        // would be nothing to reload or no lookup to interrupt.
        if (!qobject_cast<Synchronize *>(w) || m_course.writes.isEmpty() || m_server->server.heldCount("/getRegistered.aspx") == 0)
            return false;
        return closeSync(false)(w);
    }});
    m_sync->displaySynchronizeWindow();
    QCOMPARE(m_course.writes.size(), 1);
    QVERIFY(!m_sync->run()->isFinished());
    QCOMPARE(reload.size(), 1);
    // Lets the event loop go on for 100 ms, time for a third lookup to show up if cancelling had
    // not stopped the run.
    QTest::qWait(100);
    QCOMPARE(calls, 2); // nothing more was asked
}

void TestSynchronize::finishedRunShowsEndState()
{
    QSignalSpy reload(m_sync.get(), &Synchronize::gradebookReloadRequested);
    QString text;
    QString buttonText;
    bool barShown = true;
    script({[&](QWidget *w) {
        if (!qobject_cast<Synchronize *>(w))
            return false;
        // These are read again on each try until closeSync() accepts, so the values kept are those
        // seen once the run had ended.
        text = w->findChild<QLabel *>("studentDone")->text();
        buttonText = w->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Cancel)->text();
        barShown = !w->findChild<QWidget *>("progressBar")->isHidden();
        return closeSync(true)(w);
    }});
    m_sync->displaySynchronizeWindow();
    QCOMPARE(text, QStringLiteral("Synchronization complete. 0 registrations were updated."));
    QCOMPARE(buttonText, QStringLiteral("Close"));
    QVERIFY(!barShown);
    QCOMPARE(reload.size(), 0); // no remote voted: nothing to reload
}

QTEST_MAIN(TestSynchronize)
#include "tst_synchronize.moc"
