// The USB base as the controller's vote source: what it forwards to the
// base-station API, the fixed answers to web requests, and the whole path
// from the controller to the simulated classroom's remotes.
#include "app/controller.h"
#include "session/sessionsparameters.h"
#include "base/basemanagementeventsqt.h"
#include "base/settingsapi.h"
#include "base/simulatedclassroom.h"
#include "base/tallyvoxapi.h"
#include "base/tallyvoxhid.h"
#include "session/ivoteelement.h"
#include "settings/tallyvoxsettings.h"
#include "support/fakevotesessionstack.h"
#include "support/tempworkingfolder.h"

#include "countingpoll.h"

#include <QDir>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Records every call and answers with a settable result.
class RecordingApi : public ITallyvoxAPI
{
public:
    // Returned by every call that answers through record(). A test sets it to false to see whether
    // a refusal gets back to the caller.
    bool result = true;
    QStringList calls;
    // Kept as a pointer beside the call texts, so a test can check that the very same object was
    // passed on.
    IVoteSessionMutators *poll = nullptr;
    std::string text;

    // Puts the call and its arguments into one string, so comparing a single list checks which
    // calls were made, in what order and with what values.
    bool record(const QString &call)
    {
        calls << call;
        return result;
    }

    void reInit() override { record("reInit"); }
    void run() override { record("run"); }
    void stop() override { record("stop"); }
    bool startVotes(IVoteSessionMutators *p, const int &baseId) override
    {
        poll = p;
        return record(QStringLiteral("startVotes %1").arg(baseId));
    }
    bool stopVotes() override { return record("stopVotes"); }
    bool startCaptureBaseCode(IVoteSessionMutators *p, const int &baseId) override
    {
        poll = p;
        return record(QStringLiteral("startCaptureBaseCode %1").arg(baseId));
    }
    bool stopCaptureBaseCode() override { return record("stopCaptureBaseCode"); }
    void printToScreenDevice(const std::string &t, const int &line) override
    {
        // Kept as raw bytes: once converted to a QString, the text would no longer show which
        // encoding it came in.
        text = t;
        record(QStringLiteral("printToScreenDevice %1").arg(line));
    }
    bool setInstructorRemoteId(std::string id) override
    {
        return record("setInstructorRemoteId " + QString::fromStdString(id));
    }
    bool setWelcomeMessage(std::string t) override { return record("setWelcomeMessage " + QString::fromStdString(t)); }
    bool changeFrequencies(unsigned char a, unsigned char b, std::string id) override
    {
        // QChar makes the byte appear as a letter; passed as a plain integer it would be written
        // as a number, 66 instead of B.
        return record(QStringLiteral("changeFrequencies %1%2 %3").arg(QChar(a)).arg(QChar(b)).arg(QString::fromStdString(id)));
    }
    bool setFixedFrequencies(unsigned char a, unsigned char b) override
    {
        return record(QStringLiteral("setFixedFrequencies %1%2").arg(QChar(a)).arg(QChar(b)));
    }
    // A bool is written as 1 or 0, so switching off is recorded as "setEnableFixedFrequencies 0".
    bool setEnableFixedFrequencies(bool on) override { return record(QStringLiteral("setEnableFixedFrequencies %1").arg(on)); }
    bool soundFrequencies(unsigned int count, unsigned char a, unsigned char b) override
    {
        return record(QStringLiteral("soundFrequencies %1 %2%3").arg(count).arg(QChar(a)).arg(QChar(b)));
    }
    // The firmware steps leave out their arguments, because their test looks only at the results
    // and at the number of calls.
    bool setRFMicroFirmwareCRC(unsigned char, unsigned char, bool) override { return record("setRFMicroFirmwareCRC"); }
    bool setRFMicroFirmwareDataRecord(unsigned char, unsigned char, unsigned char *, int, bool) override
    {
        return record("setRFMicroFirmwareDataRecord");
    }
    bool startRFMicroFirmwareDownload(bool) override { return record("startRFMicroFirmwareDownload"); }
    bool endRFMicroFirmwareDownload(bool) override { return record("endRFMicroFirmwareDownload"); }
    bool startUSBMicroFirmwareUpdate(unsigned char, unsigned char, unsigned char, bool) override
    {
        return record("startUSBMicroFirmwareUpdate");
    }
    bool setUSBMicroFirmwareUpdate(unsigned char *, int, bool) override { return record("setUSBMicroFirmwareUpdate"); }
    bool endUSBMicroFirmwareUpdate(unsigned char, unsigned char, unsigned char, bool) override
    {
        return record("endUSBMicroFirmwareUpdate");
    }
    bool sendQueryBaseFirmwareVersionRequest() override { return record("queryFirmwareVersion"); }
    bool sendQueryBaseFixedFrequencyRequest() override { return record("queryFixedFrequency"); }
    bool sendQueryBaseStatusRequest() override { return record("queryStatus"); }
    bool sendQueryBaseBootloaderModeWithOriginalInterfaceRequest() override { return record("queryBootloader"); }
    void startLogin(std::string) override { record("startLogin"); }
    void stopRFActivity() override { record("stopRFActivity"); }
    unsigned int getBaseFirmwareVersion() override
    {
        record("getBaseFirmwareVersion");
        // Always this value, whatever result is set to, so a test can tell that the version came
        // from here.
        return 0x0402;
    }
    void stopDeviceReaderLoop() override { record("stopDeviceReaderLoop"); }
    void startDeviceReaderLoop() override { record("startDeviceReaderLoop"); }
    // Records the length only and leaves the buffer as it was.
    void readDeviceOnce(unsigned char *, int length) override { record(QStringLiteral("readDeviceOnce %1").arg(length)); }
};

// The base under test on top of the recording API. It is declared last because its constructor
// takes the addresses of the other two members, which also outlive it. The one events object fills
// two of the constructor's parameters.
struct Rig
{
    RecordingApi api;
    BaseManagementEventsQt events;
    TallyvoxHID base{ &api, &events, &events, nullptr };
};

} // namespace

class TestTallyvoxHID : public QObject
{
    Q_OBJECT
private slots:
    void isTheUsbKindWithoutIdUntilRegistered();
    void sessionIdentifiersCountUp();
    void pollsAndCaptureGoToTheApi();
    void displayTextGoesAsUtf8();
    void radioCommandsAreForwarded();
    void firmwareStepsReportTheApiResult_data();
    void firmwareStepsReportTheApiResult();
    void webRequestsHaveFixedAnswers();
    void loginRunsAndLogoutStopsTheRadio();
    void frequencyFreeSlotReachesTheEventsAdapter();
    void simulatedClassroomAnswersAPollStartedByTheController();
};

void TestTallyvoxHID::isTheUsbKindWithoutIdUntilRegistered()
{
    Rig rig;
    QCOMPARE(int(rig.base.getKind()), 0);
    // -1 means not registered. Zero could not serve for that, being a valid identifier, as the
    // next step shows.
    QCOMPARE(rig.base.getId(), -1);
    rig.base.setId(0);
    QCOMPARE(rig.base.getId(), 0);
    // The cast gives both sides the same type and compares the address of the QObject part.
    QCOMPARE(rig.base.getBaseManagementEvents(), static_cast<QObject *>(&rig.events));
}

void TestTallyvoxHID::sessionIdentifiersCountUp()
{
    Rig rig;
    // The identifier is a decimal count from zero, returned as text. The title plays no part in
    // it: the null title below still takes the next number.
    QCOMPARE(rig.base.openSession("Chem 101"), std::string("0"));
    QCOMPARE(rig.base.openSession(QString()), std::string("1"));
    QCOMPARE(rig.base.openSession("Bio"), std::string("2"));
    rig.base.closeSession();
    QVERIFY(rig.api.calls.isEmpty()); // nothing reaches the base
}

void TestTallyvoxHID::pollsAndCaptureGoToTheApi()
{
    Rig rig;
    FakePoll poll(1, IVoteConstants::Numeric, false, nullptr, nullptr);
    SessionsParameters parameters;
    // The base identifier must arrive unchanged, hence the 3 here and the 4 for the capture, which
    // cannot be mistaken for each other.
    QVERIFY(rig.base.startVotes(&poll, 3, &parameters));
    QCOMPARE(rig.api.poll, static_cast<IVoteSessionMutators *>(&poll));
    QVERIFY(rig.base.stopVotes());
    // A capture is accepted without session parameters.
    QVERIFY(rig.base.startCaptureBaseCode(&poll, 4, nullptr));
    QVERIFY(rig.base.stopCaptureBaseCode());
    // Reaches the API under another name, reInit.
    rig.base.reStart();
    QCOMPARE(rig.api.calls, (QStringList{ "startVotes 3", "stopVotes", "startCaptureBaseCode 4",
                                          "stopCaptureBaseCode", "reInit" }));
    // With the API refusing, the answer must turn to false and not stay a fixed true.
    rig.api.result = false;
    QVERIFY(!rig.base.stopVotes());
}

void TestTallyvoxHID::displayTextGoesAsUtf8()
{
    Rig rig;
    rig.base.printToScreenDevice(QStringLiteral("Réponse ÆØ"), 2);
    QCOMPARE(rig.api.calls, QStringList{ "printToScreenDevice 2" });
    // Each of the three letters outside ASCII takes two bytes, é for example C3 A9, so ten
    // characters arrive as 13 bytes. A Latin-1 conversion would give ten.
    QCOMPARE(rig.api.text, std::string("R\xC3\xA9ponse \xC3\x86\xC3\x98"));
}

void TestTallyvoxHID::radioCommandsAreForwarded()
{
    Rig rig;
    QVERIFY(rig.base.setInstructorId("12345670"));
    QVERIFY(rig.base.setWelcomeMessage("HELLO"));
    QVERIFY(rig.base.changeFrequencies('B', 'C', "12345670"));
    QVERIFY(rig.base.setFixedFrequencies('A', 'D'));
    QVERIFY(rig.base.setEnableFixedFrequencies(false));
    rig.base.soundFrequencies(3, 'C', 'D');
    QVERIFY(rig.base.stopDeviceReaderLoop());
    unsigned char buffer[64];
    // The buffer needs no contents, since the recording API looks only at the length.
    rig.base.readDeviceOnce(buffer, 64);
    QVERIFY(rig.base.startDeviceReaderLoop());
    rig.base.sendQueryBaseFirmwareVersionRequest();
    rig.base.sendQueryBaseFixedFrequencyRequest();
    rig.base.sendQueryBaseStatusRequest();
    rig.base.sendQueryBaseBootloaderModeWithOriginalInterfaceRequest();
    QCOMPARE(rig.base.getBaseFirmwareVersion(), 0x0402u);
    // One comparison for the whole sequence: each call must reach the API exactly once, in this
    // order and with its arguments unchanged. setInstructorId arrives as setInstructorRemoteId.
    QCOMPARE(rig.api.calls,
             (QStringList{ "setInstructorRemoteId 12345670", "setWelcomeMessage HELLO", "changeFrequencies BC 12345670",
                           "setFixedFrequencies AD", "setEnableFixedFrequencies 0", "soundFrequencies 3 CD",
                           "stopDeviceReaderLoop", "readDeviceOnce 64", "startDeviceReaderLoop",
                           "queryFirmwareVersion", "queryFixedFrequency", "queryStatus", "queryBootloader",
                           "getBaseFirmwareVersion" }));
    rig.api.result = false;
    QVERIFY(!rig.base.changeFrequencies('B', 'C', ""));
    QVERIFY(!rig.base.setInstructorId("12345670"));
}

void TestTallyvoxHID::firmwareStepsReportTheApiResult_data()
{
    // Both rows are needed: a step that answers a fixed true would pass the first, and one that
    // answers a fixed false the second.
    QTest::addColumn<bool>("apiResult");
    QTest::newRow("success") << true;
    QTest::newRow("failure") << false;
}

// Regression: the firmware steps answered true whatever the API answered, so
// a failed step of a firmware update was reported as done.
void TestTallyvoxHID::firmwareStepsReportTheApiResult()
{
    QFETCH(bool, apiResult);
    Rig rig;
    rig.api.result = apiResult;
    unsigned char data[8] = {};
    QCOMPARE(rig.base.setRFMicroFirmwareCRC(1, 2, true), apiResult);
    QCOMPARE(rig.base.setRFMicroFirmwareDataRecord(1, 2, data, 8, true), apiResult);
    QCOMPARE(rig.base.startRFMicroFirmwareDownload(true), apiResult);
    QCOMPARE(rig.base.endRFMicroFirmwareDownload(true), apiResult);
    QCOMPARE(rig.base.startUSBMicroFirmwareUpdate(1, 2, 3, true), apiResult);
    QCOMPARE(rig.base.setUSBMicroFirmwareUpdate(data, 8, true), apiResult);
    QCOMPARE(rig.base.endUSBMicroFirmwareUpdate(1, 2, 3, true), apiResult);
    // Each of the seven steps reaches the API once in both rows, so a false answer comes from the
    // API and not from a step that was skipped.
    QCOMPARE(rig.api.calls.size(), 7);
}

void TestTallyvoxHID::webRequestsHaveFixedAnswers()
{
    Rig rig;
    // The four strings are filled beforehand to show that a lookup without a result leaves its
    // output arguments alone instead of clearing them.
    QString id = "keep", last = "keep", first = "keep", middle = "keep";
    QVERIFY(!rig.base.getRegisteredForWebClickerId("W1", id, last, first, middle, nullptr));
    QCOMPARE((QStringList{ id, last, first, middle }), (QStringList{ "keep", "keep", "keep", "keep" }));
    // The form that takes the student's data as plain values answers false as well.
    QVERIFY(!rig.base.getRegisteredForWebClickerId("W1", "S", "L", "F", "M", nullptr));
    // Here too the list passed in must come back as it was, while the returned list is empty.
    QStringList details{ "kept" };
    QVERIFY(rig.base.askCourseList("Chem", details, true).isEmpty());
    QVERIFY(rig.base.askOneCourseInfo("Chem", details, false).isEmpty());
    QCOMPARE(details, QStringList{ "kept" });
    QVERIFY(rig.base.askInstrDetails().isEmpty());
    QVERIFY(rig.base.askUnivList("12345", nullptr).isEmpty());
    // These three answer true although nothing is sent anywhere, as the empty call list at the end
    // confirms. A caller cannot take this answer as proof that a course was changed.
    QVERIFY(rig.base.RegisterInstructor("x"));
    QVERIFY(rig.base.deleteWebCourse("Chem"));
    QVERIFY(rig.base.renameWebCourse("Chem", "Bio"));
    rig.base.sendCorrectAnswer("A", nullptr);
    QVERIFY(!rig.base.checkNetworkConnectionWithMobivoxServer("Chem", true));
    QVERIFY(!rig.base.checkMobivoxSession("Chem"));
    QVERIFY(rig.api.calls.isEmpty());
}

void TestTallyvoxHID::loginRunsAndLogoutStopsTheRadio()
{
    Rig rig;
    rig.base.login();
    rig.base.logout();
    // Logging out must not stop the API: "stop" is missing from the list, so the threads started
    // at login go on running.
    QCOMPARE(rig.api.calls, (QStringList{ "run", "stopRFActivity" }));
}

void TestTallyvoxHID::frequencyFreeSlotReachesTheEventsAdapter()
{
    Rig rig;
    // The signal is named by text and looked up at run time, so a changed signature would still
    // compile but leave the count at 0.
    QSignalSpy free(&rig.events, SIGNAL(frequenciesAreFreeSignal()));
    rig.base.fireBaseFrequencyFreeSignal();
    QCOMPARE(free.count(), 1);
}

void TestTallyvoxHID::simulatedClassroomAnswersAPollStartedByTheController()
{
    // Declared first so that it is destroyed last, after the settings and everything else that may
    // still use the folder.
    TempWorkingFolder folder;
    QDir(folder.path()).mkpath(QStringLiteral("Resources"));
    TallyvoxSettings settings;
    CountingVoteEvents voteEvents;
    CountingPollStack stack(&voteEvents);
    // Short delays keep the test quick; the checks below do not depend on the order in which the
    // remotes answer.
    SimulatedClassroom::Pacing fast;
    fast.firstAnswer = std::chrono::milliseconds(0);
    fast.between = std::chrono::milliseconds(5);
    fast.jitter = std::chrono::milliseconds(5);
    // The first argument is the number of remotes, and the counts of 6 below all follow from it.
    SimulatedClassroom classroom(6, fast, 7);
    BaseManagementEventsQt usbEvents;
    SettingsAPI settingsApi(&settings);
    // The chain is built from the station upwards: the API drives the station, the HID base drives
    // the API, and the controller drives the HID base. They are destroyed in reverse, so no layer
    // outlives the one it points to.
    TallyvoxAPI api(&usbEvents, &settingsApi, &settings, classroom.station());
    TallyvoxHID hid(&api, &usbEvents, &usbEvents, nullptr);
    Controller controller(&settings, &stack, new SessionsParameters, nullptr, nullptr);
    controller.addBaseInterface(&hid);
    // Registering with the controller is what gives the base its identifier, and the first base
    // gets 0.
    QCOMPARE(hid.getId(), 0);

    // Attached before the connections open, so that an early signal is not missed.
    QSignalSpy connected(&controller, SIGNAL(oneBaseConnected()));
    controller.openConnections();
    QTRY_VERIFY(connected.count() >= 1);
    controller.startVoteSession();
    CountingPoll *poll = stack.currentPoll();
    QVERIFY(poll);
    QTRY_COMPARE(poll->added.load(), 6);
    // Equal IDs merge in the set, so a size of 6 proves six different remotes and not one that was
    // counted repeatedly.
    QSet<QString> remotes;
    for (IVoteElement *vote : poll->getAllVotes())
        remotes.insert(QString::fromStdString(vote->getClickerID()));
    QCOMPARE(remotes.size(), 6);
    for (const std::string &id : classroom.remoteIds())
        QVERIFY(remotes.contains(QString::fromStdString(id)));
    QCOMPARE(classroom.answersGiven(), 6);

    controller.stopVoteSession();
    // Wait until the stop command has taken effect, then join the API's threads, and only then
    // reset the stack, so that no thread is still delivering votes to it.
    QTRY_VERIFY(!classroom.station()->isVoting());
    api.stop();
    stack.reInit();
}

QTEST_GUILESS_MAIN(TestTallyvoxHID)
#include "tst_tallyvoxhid.moc"
