// A roll call end to end, offscreen: the roll-call state and window over the
// real controller, class session and USB base stack, with the simulated base
// station's remotes keying their codes.
#include "app/controller.h"
#include "app/ipollingtoolbar.h"
#include "session/sessionsparameters.h"
#include "base/basemanagementeventsqt.h"
#include "base/settingsapi.h"
#include "base/simulatedbasestation.h"
#include "base/tallyvoxapi.h"
#include "base/tallyvoxhid.h"
#include "base/voteeventsqt.h"
#include "registration/capturebasecodemodel.h"
#include "registration/ui/rollcallgui.h"
#include "registration/rollcallmodel.h"
#include "registration/rosterfilestudents.h"
#include "registration/ui/staterollcall.h"
#include "session/votesessionstack.h"
#include "settings/tallyvoxsettings.h"
#include "support/scriptedprompt.h"
#include "support/tempworkingfolder.h"
#include "support/testdata.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QStateMachine>
#include <QtTest>

namespace {

class Toolbar : public QWidget, public IPollingToolbar
{
public:
    QWidget *toolbarWindow() override { return this; }
    QObject *voteControl() override { return nullptr; }
    void setWidgetLayout(const int &layout) override { layouts << layout; }
    void setDefaultSizeAndPosition() override {}
    void windowClosing() override {}
    void reInit() override {}
    void updateVoteModeMenu(bool) override {}
    QList<int> layouts;
};

// A remote ID the base accepts: three bytes and their XOR.
QString remoteFor(int i)
{
    // For i = 1 the bytes are 30, 01 and 40, and their XOR is 71, giving "30014071". Only the
    // second byte varies with i, so each student in the loop gets a different remote.
    const int a = 0x30, b = i, c = 0x40;
    return QStringLiteral("%1%2%3%4")
        .arg(a, 2, 16, QLatin1Char('0'))
        .arg(b, 2, 16, QLatin1Char('0'))
        .arg(c, 2, 16, QLatin1Char('0'))
        .arg(a ^ b ^ c, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// The first line ends in CR LF and the others in LF. A save that normalised line ends or rewrote
// old entries would fail the byte comparisons.
const QByteArray kFile = "\"#0A0B0C0D\",\"st00\"\r\n"      // a roster student, registered
                         "\"#0123456789AB\",\"st01\"\n"    // a web voting identity
                         "\"#80000080\",\"ghost\"\n";      // somebody not on the roster

// Wires the objects of a roll call together over a temporary course folder, with
// SimulatedBaseStation at the bottom. A test calls startRollCall(), or connectBase() when it
// expects the roll call not to stay open, and then looks at the window, the toolbar and the saved
// file.
struct Rig
{
    explicit Rig(bool withRoster, unsigned int lmsType = 1)
    {
        QDir().mkpath(course() + QStringLiteral("/SessionData"));
        QDir().mkpath(folder.filePath(QStringLiteral("Resources")));
        folder.write(QStringLiteral("Classes/Chem 101/SessionData/RemoteID.csv"), kFile);
        if (withRoster)
            QFile::copy(TALLYVOX_FINDTESTDATA("data/roster30.txt"), course() + QStringLiteral("/roster.txt"));
        settings.setCurrentCoursePath(course());
        settings.setLMS(lmsType);
        settings.setLMSRegSeconds(30); // no page turns while remotes key
        settings.setLMSRegFlags(3);
        // The requested delay is ignored, but the call still goes through the event loop and does
        // not run inside its caller. With the controller as context, Qt drops a pending call once
        // the controller is destroyed.
        controller.setDelayedCall([this](int, std::function<void()> call) {
            QTimer::singleShot(0, &controller, std::move(call));
        });
        controller.addBaseInterface(&hid);

        rollCall = new StateRollCall(&window, &controller, &stack, &toolbar, &machine);
        machine.setInitialState(&ready);
        // The machine has two states: the action leads from ready to the roll call, and
        // voteStoppedSignal leads back. Tests therefore read ready.active() as the sign that a
        // roll call has completely ended.
        ready.addTransition(&action, &QAction::triggered, rollCall);
        rollCall->addTransition(&voteEvents, &VoteEventsQtSignals::voteStoppedSignal, &ready);
    }
    ~Rig()
    {
        // The states are stopped before the base API, and the session stack is reset last, all
        // while the members they refer to still exist.
        machine.stop();
        api.stop();
        stack.reInit();
    }
    QString course() const { return folder.filePath(QStringLiteral("Classes/Chem 101")); }
    QByteArray file() const { return folder.read(QStringLiteral("Classes/Chem 101/SessionData/RemoteID.csv")); }
    bool connectBase()
    {
        // The spy has to exist before the connections open, or an early signal would go
        // unrecorded.
        QSignalSpy connected(&controller, SIGNAL(oneBaseConnected()));
        controller.openConnections();
        machine.start();
        // wait() only notices a signal that arrives while it is waiting. The count covers one that
        // was emitted during openConnections() or start().
        return connected.wait(5000) || connected.count() > 0;
    }
    // From an open base to a roll call whose remotes are heard.
    bool startRollCall()
    {
        // QStateMachine::start() is asynchronous, and a state's signal transitions only react
        // while that state is active. Triggering the action before ready is entered would be lost.
        if (!connectBase() || !QTest::qWaitFor([this]() { return ready.active(); }, 3000))
            return false;
        action.trigger();
        return QTest::qWaitFor([this]() { return rollCall->active() && station.isVoting(); }, 5000);
    }
    QStringList pageTexts()
    {
        // A QML function called through the meta-object returns a QVariant, so the list is
        // unpacked and each entry is converted to a string.
        QVariant result;
        QMetaObject::invokeMethod(window.grid(), "pageTexts", Q_RETURN_ARG(QVariant, result));
        QStringList texts;
        for (const QVariant &t : result.toList())
            texts << t.toString();
        return texts;
    }

    // The declaration order matters. Members receive pointers to ones declared above them, so
    // those are constructed earlier and destroyed later. Keep settings and voteEvents ahead of the
    // objects that use them.
    TempWorkingFolder folder;
    TallyvoxSettings settings;
    VoteEventsQt voteEvents;
    RollCallModel model{&voteEvents};
    CaptureBaseCodeModel capture{&voteEvents};
    VoteSessionStack stack{&voteEvents, &settings, &model, &capture};
    SimulatedBaseStation station;
    BaseManagementEventsQt usbEvents;
    SettingsAPI settingsApi{&settings};
    TallyvoxAPI api{&usbEvents, &settingsApi, &settings, &station};
    TallyvoxHID hid{&api, &usbEvents, &usbEvents, nullptr};
    Controller controller{&settings, &stack, new SessionsParameters, nullptr, nullptr};
    RosterFileStudents roster;
    RollCallGUI window{&settings, &controller, &model, &voteEvents, &roster};
    Toolbar toolbar;
    QAction action{QStringLiteral("Roll Call Registration"), nullptr};
    QStateMachine machine;
    // As a child of machine, this state must be declared after it. It is then destroyed first and
    // removes itself from its parent, which would otherwise try to delete a member object.
    QState ready{&machine};
    StateRollCall *rollCall = nullptr;
};

} // namespace

class TestRollCallEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void thirtyStudentsRegisterTheirRemotes();
    void rollCallWithoutStudentsLeavesTheFileByteForByte();
    void missingRosterFileEndsTheRollCallAtOnce();
};

// Registers st01 to st29 one at a time by keying each student's code on a new remote. The counter,
// the card and finally the file and the class session must all show the result.
void TestRollCallEndToEnd::thirtyStudentsRegisterTheirRemotes()
{
    Rig rig(true);
    QVERIFY(rig.startRollCall());
    QVERIFY(rig.window.isVisible());
    QCOMPARE(rig.toolbar.layouts, QList<int>{IPollingToolbar::LayoutRollCall});
    // st00's remote from the file counts; the web identity and the student
    // who is not on the roster do not.
    QCOMPARE(rig.window.registeredText(), QStringLiteral("1/30"));
    QVERIFY(rig.pageTexts().contains(QStringLiteral("ID:0A0B0C0D")));

    QStringList added;
    // Starts at 1 because st00 is already registered from the file. st01 is included, since its
    // web identity does not count as a remote.
    for (int i = 1; i < 30; ++i) {
        const QString student = QStringLiteral("st%1").arg(i, 2, 10, QLatin1Char('0'));
        const QString code = rig.model.codeOf(student);
        QVERIFY2(!code.isEmpty(), qPrintable(student));
        const QString remote = remoteFor(i);
        // Noted before the keys are pressed, because registration replaces the code on the card. A
        // student whose card is on another page is checked through the counter only.
        const bool onPage = rig.pageTexts().contains(code);
        for (const QChar letter : code)
            QVERIFY(rig.station.pressMultipleChoice(remote.toStdString(), letter.toLatin1()));
        // Key presses reach the model asynchronously, so the count is polled. With st00 included,
        // the first pass (i = 1) must reach "2/30".
        QTRY_COMPARE(rig.window.registeredText(), QStringLiteral("%1/30").arg(i + 1));
        if (onPage) {
            QVERIFY(!rig.pageTexts().contains(code));
            QVERIFY(rig.pageTexts().contains(QStringLiteral("ID:") + remote));
        }
        added << QStringLiteral("\"#%1\",\"%2\"\n").arg(remote, student);
    }

    // Everybody is registered: the countdown's end (hurried by the -20
    // button) closes the roll call.
    QVERIFY(rig.rollCall->active());
    // From the 30 seconds set in Rig, two presses lead to 10 and then -10, and the third is a
    // reserve. The check after the loop does not wait, so closing has to begin inside these calls.
    for (int i = 0; i < 3 && !rig.window.isClosing(); ++i)
        rig.window.subtractTime();
    QVERIFY(rig.window.isClosing());
    QTRY_VERIFY_WITH_TIMEOUT(rig.ready.active(), 10000);
    QVERIFY(!rig.window.isVisible());
    QCOMPARE(rig.toolbar.layouts.last(), int(IPollingToolbar::LayoutReady));
    // The stop goes out through the base's paced writer thread.
    QTRY_VERIFY(!rig.station.isVoting());
    // The model must be emptied once the roll call is over, so that nothing carries over into the
    // next one.
    QCOMPARE(rig.model.registrations().size(), 0);
    // New lines are expected after the untouched old content, ordered by remote ID. Sorting here
    // keeps the expectation independent of the order in which the loop registers students.
    added.sort();
    QCOMPARE(rig.file(), kFile + added.join(QString()).toUtf8());
    // The class session reads the new registrations.
    QVERIFY(rig.stack.isRegisteredRemote(remoteFor(7)));
}

void TestRollCallEndToEnd::rollCallWithoutStudentsLeavesTheFileByteForByte()
{
    Rig rig(false);
    QVERIFY(rig.startRollCall());
    QCOMPARE(rig.window.registeredText(), QStringLiteral("0/0"));
    // Remotes key away; nothing can register, and Close ends the roll call.
    QVERIFY(rig.station.pressMultipleChoice("0A0B0C0D", 'D'));
    QVERIFY(rig.station.pressMultipleChoice("0A0B0C0D", 'D'));
    QTest::keyClick(&rig.window, Qt::Key_Escape);
    QVERIFY(rig.window.isClosing());
    QTRY_VERIFY_WITH_TIMEOUT(rig.ready.active(), 10000);
    QCOMPARE(rig.file(), kFile);
}

void TestRollCallEndToEnd::missingRosterFileEndsTheRollCallAtOnce()
{
    // Created before the rig so that it is in place when the roll call reports the missing file.
    ScriptedPrompt prompt;
    Rig rig(false, 3); // Blackboard: its export file is missing
    // startRollCall() would not do here: it waits for an active roll call with the station voting,
    // while this one falls back to ready.
    QVERIFY(rig.connectBase());
    QTRY_VERIFY(rig.ready.active());
    rig.action.trigger();
    QTRY_VERIFY_WITH_TIMEOUT(rig.ready.active() && !rig.rollCall->active(), 10000);
    QCOMPARE(prompt.asked().size(), 1);
    QVERIFY(prompt.texts().join(QString()).contains(QStringLiteral("File gb_export.csv not found")));
    QVERIFY(!rig.window.isVisible());
    QCOMPARE(rig.file(), kFile);
}

QTEST_MAIN(TestRollCallEndToEnd)
#include "tst_rollcall_e2e.moc"
