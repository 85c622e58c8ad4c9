// The real toolbar, frequency reminder and start window as the state machine
// drives them through its small interfaces.
#include "toolbar/frequencyreminderadapter.h"
#include "toolbar/pollingtoolbaradapter.h"
#include "mainwindow/startwindowadapter.h"
#include "app/votetimer.h"
#include "base/basemanagementeventsqt.h"
#include "mainwindow/mainwindowfixture.h"
#include "session/votesessionstack.h"
#include "toolbar/freqalertmessage.h"
#include "toolbar/stylewhite.h"
#include "toolbar/tallyvoxlite.h"
#include "toolbar/votecontrolwidget.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

// Each test puts an adapter over a real widget and compares what the adapter hands out with what
// the widget itself reports, so a wrong pointer or a name that no longer matches fails here.
class TestStateMachineAdapters : public QObject
{
    Q_OBJECT
private slots:
    void toolbarTakesTheMachinesProperties();
    void reminderShowsHidesAndReportsItsClosing();
    void startWindowGivesItsThreeActions();
};

void TestStateMachineAdapters::toolbarTakesTheMachinesProperties()
{
    // Locals die in reverse order, so the adapter goes before the toolbar, and the toolbar before
    // the objects whose addresses it was given. Keep this order when adding one.
    TempWorkingFolder folder;
    TallyvoxVariables variables;
    TallyvoxSettings settings;
    ActionList actions(&variables);
    SessionsParameters parameters;
    VoteTimer timer(0, 20);
    BaseManagementEventsQt events;
    StyleWhite style;
    TallyvoxLite toolbar(qobject_cast<QApplication *>(QCoreApplication::instance()), nullptr,
                         &parameters, &settings, &actions, &timer, &events, &style);
    PollingToolbarAdapter adapter(&toolbar);

    QCOMPARE(adapter.toolbarWindow(), static_cast<QWidget *>(&toolbar));
    // setProperty() returns true only for a declared property that accepts the value. An
    // undeclared name would just become a dynamic property and return false, so the QVERIFY
    // catches a misspelling and the getter then shows that the value arrived.
    QVERIFY(adapter.toolbarWindow()->setProperty("displayWin", true));
    QCOMPARE(toolbar.getDisplayWin(), true);
    QVERIFY(adapter.toolbarWindow()->setProperty("minimized", true));
    QCOMPARE(toolbar.getMinimized(), true);
    QVERIFY(adapter.voteControl()->setProperty("toolTipVoteTrigger", QStringLiteral("Stop")));
    QCOMPARE(toolbar.getVoteControlWidget()->getToolTipVoteTrigger(), QStringLiteral("Stop"));
    QVERIFY(adapter.voteControl()->setProperty("toolTipShowHideCharts", QStringLiteral("Hide")));
    QCOMPARE(toolbar.getVoteControlWidget()->getToolTipShowHideCharts(), QStringLiteral("Hide"));
    // From here on no result is compared: the calls only have to get through, for every layout
    // from LayoutReady to LayoutClosing.
    for (int layout = IPollingToolbar::LayoutReady; layout <= IPollingToolbar::LayoutClosing; ++layout)
        adapter.setWidgetLayout(layout);
    adapter.updateVoteModeMenu(false);
    adapter.setDefaultSizeAndPosition();
    adapter.windowClosing();
    adapter.reInit();
}

void TestStateMachineAdapters::reminderShowsHidesAndReportsItsClosing()
{
    TempWorkingFolder folder;
    TallyvoxSettings settings;
    FreqAlertMessage reminder(&settings);
    FrequencyReminderAdapter adapter(&reminder);
    QCOMPARE(adapter.reminderObject(), static_cast<QObject *>(&reminder));
    QVERIFY(adapter.doesAlertToBeShown());
    // The spy must exist before the window is closed, because it counts only emissions after its
    // creation.
    QSignalSpy closed(adapter.reminderObject(), SIGNAL(messageReceived()));

    adapter.setTimer(0);
    adapter.showWindow();
    QVERIFY(reminder.isVisible());
    reminder.closeClicked();
    // No event loop runs in between, so the signal has to come from within closeClicked() itself.
    QCOMPARE(closed.count(), 1);
    // Shown again first, otherwise the last check could pass on a window that closeClicked() had
    // already hidden.
    adapter.showWindow();
    adapter.hideWindow();
    QVERIFY(!reminder.isVisible());
}

void TestStateMachineAdapters::startWindowGivesItsThreeActions()
{
    MainWindowRig rig;
    StartWindowAdapter adapter(rig.window.get());
    QCOMPARE(adapter.startWindow(), static_cast<QWidget *>(rig.window.get()));
    QCOMPARE(adapter.getAction(IStartWindow::StartNewSession),
             rig.window->getAction(MainWindow::StartNewSession));
    QCOMPARE(adapter.getAction(IStartWindow::CheckForUpdate),
             rig.window->getAction(MainWindow::CheckForUpdate));
    QCOMPARE(adapter.getAction(IStartWindow::OpenGradebook),
             rig.window->getAction(MainWindow::OpenGradebook));
    // The comparisons above would also hold if both sides were null; this rules that out for the
    // first action.
    QVERIFY(adapter.getAction(IStartWindow::StartNewSession));
    // Numbers on either side of the known actions give null.
    QCOMPARE(adapter.getAction(3), static_cast<QAction *>(nullptr));
    QCOMPARE(adapter.getAction(-1), static_cast<QAction *>(nullptr));
    QCOMPARE(adapter.getMobivoxEnabled(), rig.window->getMobivoxEnabled());
    // The signals the machine moves on.
    QWidget *window = adapter.startWindow();
    // SIGNAL() puts a code digit before the signature, and signal + 1 skips it because
    // indexOfSignal() wants the bare text. A missing name gives -1.
    for (const char *signal : {SIGNAL(riskAccepted()), SIGNAL(riskRefused()), SIGNAL(clearChartRequest())})
        QVERIFY(window->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(signal + 1)) >= 0);
    QVERIFY(window->metaObject()->indexOfSlot("aboutApplication()") >= 0);
    QVERIFY(window->metaObject()->indexOfProperty("scanStatus") >= 0);
    QVERIFY(window->metaObject()->indexOfProperty("settingsEnabled") >= 0);
}

// Widgets need the QApplication that QTEST_MAIN creates.
QTEST_MAIN(TestStateMachineAdapters)
#include "tst_statemachine_adapters.moc"
