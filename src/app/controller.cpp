/*
 * Passes application commands on to the registered bases and merges what they report into one
 * connection state. Bases are filed by kind when they are added, and webCourseEnabled selects
 * whether the USB or the web side drives the oneBaseFound, oneBaseConnected and
 * oneBaseDisconnected signals. A poll goes from startVoteSession() through stopVoteSession() to a
 * delayed finish. As the session may be gone when that finish fires, it is recognised by address,
 * id and serial before it is touched. Roll calls and base code captures use the same serials but
 * keep their own session pointer between start and stop.
 */
#include "app/controller.h"

#include "app/iactiontrigger.h"
#include "session/sessionsparameters.h"
#include "base/tallyvoxinterface.h"
#include "session/ivotesession.h"
#include "session/ivotesessionstack.h"
#include "settings/tallyvoxsettings.h"
#include "webvoting/mobivoxmanager.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QGuiApplication>
#include <QTimer>

namespace {

// The application's wait cursor around one blocking request. Without a GUI
// application (command-line tools, core tests) there is no cursor to change.
class WaitCursor
{
public:
    // The cast gives null for a plain QCoreApplication and for no application at all. m_active
    // keeps the result, so the destructor takes back a cursor exactly when the constructor has set
    // one.
    WaitCursor() : m_active(qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    {
        if (m_active)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        if (m_active)
            QGuiApplication::restoreOverrideCursor();
    }
    // Qt stacks override cursors: a copy of this object would restore twice for one set.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool m_active;
};

// Asks every web base in turn, each behind the wait cursor, and gathers the
// answers; true when one of them holds the current course.
template <typename Ask>
bool collectCourses(const QList<TallyvoxInterface *> &bases, const QString &course,
                    QList<WebServerCourse> &courses, Ask ask)
{
    // Goes from false to true and never back, so a match from an early base survives the later
    // ones. Courses that do not match are appended too, behind whatever the caller's list already
    // held.
    bool found = false;
    for (TallyvoxInterface *base : bases) {
        QList<WebServerCourse> answer;
        {
            // The inner scope ends the wait cursor as soon as this base has answered.
            WaitCursor cursor;
            answer = ask(base);
        }
        for (const WebServerCourse &c : qAsConst(answer)) {
            if (c.courseName == course)
                found = true;
        }
        courses.append(answer);
    }
    return found;
}

// base is dereferenced unchecked and must not be null. The first arg() fills %1 and %2 together,
// the next two take %3 and %4.
void logBaseCall(const char *caller, const char *operation, const TallyvoxInterface *base)
{
    qDebug().noquote() << QStringLiteral("Controller::%1(): %2 on base %3 (kind %4)")
                              .arg(QLatin1String(caller), QLatin1String(operation))
                              .arg(base->getId())
                              .arg(int(base->getBaseKind()));
}

} // namespace

Controller::Controller(TallyvoxSettings *settings, IVoteSessionStack *stack,
                       SessionsParameters *parameters, MobivoxManager *manager,
                       IActionTrigger *actions, QObject *parent)
    : QObject(parent), settings(settings), stack(stack), parameters(parameters),
      manager(manager), actions(actions)
{
    // An empty function selects the QTimer version, so delayedCall can be called from the start.
    setDelayedCall(DelayedCall());
    if (manager)
        manager->injectController(this);
    // From here on each settings update sends the instructor id, both frequencies and the welcome
    // text to the bases again.
    if (settings)
        connect(settings, &TallyvoxSettings::settingsUpdatedSignal, this,
                &Controller::updateConfigBases);
}

Controller::~Controller()
{
    // The controller owns parameters, so whoever passed it in must not delete it. Settings, stack,
    // manager and actions are not deleted here.
    delete parameters;
}

void Controller::setDelayedCall(DelayedCall call)
{
    if (call) {
        delayedCall = std::move(call);
        return;
    }
    // With this object as the timer's context, a finish still pending when the controller is
    // destroyed never runs. A function passed in by a caller has to give the same guarantee,
    // because scheduleFinish() captures this.
    delayedCall = [this](int milliseconds, std::function<void()> f) {
        QTimer::singleShot(milliseconds, this, std::move(f));
    };
}

// ---------------------------------------------------------------------------
// Registration

void Controller::addBaseInterface(TallyvoxInterface *base)
{
    if (!base)
        return;
    // The id has to be set before the maps are filled: they are keyed by it, and addWebBase() and
    // addRemoteBase() read it back from the base.
    ++lastBaseId;
    base->setId(unsigned(lastBaseId));
    const int id = base->getId();
    bases.insert(id, base);
    // A second map is chosen by kind; USB and web bases also get their events connected there. A
    // base of another kind stays in bases alone.
    switch (base->getBaseKind()) {
    case BaseKindSimulated:
        mockBases.insert(id, base);
        break;
    case BaseKindWeb:
        addWebBase(base);
        break;
    case BaseKindUsb:
        addRemoteBase(base);
        break;
    default:
        break;
    }
}

void Controller::addRemoteBase(TallyvoxInterface *base)
{
    remoteBases.insert(base->getId(), base);
    // The base is already in remoteBases at this point, so one without an events object still
    // counts for firmware commands and the version query. It just never moves remoteBaseState.
    QObject *events = base->getBaseManagementEvents();
    if (!events) {
        qWarning().noquote() << QStringLiteral(
                                    "Controller::addRemoteBase(): base %1 has no events object")
                                    .arg(base->getId());
        return;
    }
    // Automatic connections: events emitted on a base thread arrive queued.
    connect(events, SIGNAL(baseOpeningSignal()), this, SLOT(remoteBaseFound()));
    // The string form of connect() looks the names up at run time, since events is a plain QObject
    // here. A misspelt signal, slot or argument list still compiles and shows up merely as a
    // warning and a missing connection.
    connect(events, SIGNAL(baseIsOpenSignal()), this, SLOT(remoteBaseConnected()));
    connect(events, SIGNAL(baseDisconnectedSignal()), this, SLOT(remoteBaseDisconnected()));
    connect(events, SIGNAL(baseFirmwareVersionReceivedSignal(int, int)), this,
            SLOT(remoteBaseFirmwareVersionReceived(int, int)));
    connect(events, SIGNAL(baseCurrentFrequencyReceivedSignal(int, int)), this,
            SLOT(remoteBaseCurrentFrequencyReceived(int, int)));
    connect(events, SIGNAL(baseFixedFrequencyReceivedSignal(int)), this,
            SLOT(remoteBaseFixedFrequencyReceived(int)));
    connect(events, SIGNAL(frequenciesAreFreeSignal()), this, SLOT(remoteBaseFrequenciesFree()));
    connect(events, SIGNAL(frequenciesAreOccupiedSignal()), this,
            SLOT(remoteBaseFrequenciesOccupied()));
    connect(events, SIGNAL(baseCurrentStatusReceivedSignal(int, int, int, int, int, int)), this,
            SLOT(remoteBaseCurrentStatusReceived(int, int, int, int, int, int)));
    connect(events, SIGNAL(baseSendBasebandPacketAckReceivedSignal()), this,
            SLOT(remoteBaseSendBasebandPacketAckReceived()));
    connect(events, SIGNAL(baseRFMicroFirmwareDataRecordAckReceivedSignal()), this,
            SLOT(remoteBaseRFMicroFirmwareDataRecordAckReceived()));
}

void Controller::addWebBase(TallyvoxInterface *base)
{
    webBases.insert(base->getId(), base);
    QObject *events = base->getBaseManagementEvents();
    if (!events) {
        qWarning().noquote() << QStringLiteral(
                                    "Controller::addWebBase(): base %1 has no events object")
                                    .arg(base->getId());
        return;
    }
    // The web slots record the connection state at any time but emit nothing unless a web course
    // is on, whereas the USB slots emit their own remoteBase signals in both cases.
    connect(events, SIGNAL(baseOpeningSignal()), this, SLOT(webBaseFound()));
    connect(events, SIGNAL(baseIsOpenSignal()), this, SLOT(webBaseConnected()));
    connect(events, SIGNAL(baseDisconnectedSignal()), this, SLOT(webBaseDisconnected()));
    connect(events, SIGNAL(basePingFailedSignal()), this, SLOT(webBasePingFailed()));
    connect(events, SIGNAL(frequenciesAreFreeSignal()), this, SLOT(webBaseFrequenciesFree()));
}

// Uses the id the base already carries and leaves bases untouched, unlike addBaseInterface(). A
// second base with the same id replaces the first in the map.
void Controller::addMockBase(TallyvoxInterface *base)
{
    if (base)
        mockBases.insert(base->getId(), base);
}

// ---------------------------------------------------------------------------
// Merged connection state

void Controller::remoteBaseFound()
{
    // Recorded even while a web course is on, so that setWebCourseEnabled(false) can report the
    // USB side from this field. Just the merged signal is held back then.
    remoteBaseState = BaseFound;
    if (!webCourseEnabled)
        emit oneBaseFound();
    emit remoteBaseFoundSignal();
}

void Controller::remoteBaseConnected()
{
    remoteBaseState = BaseConnected;
    if (!webCourseEnabled)
        emit oneBaseConnected();
    emit remoteBaseConnectedSignal();
}

void Controller::remoteBaseDisconnected()
{
    remoteBaseState = BaseDisconnected;
    if (!webCourseEnabled) {
        // The stop is requested before the loss is announced. While a web course is on, the loss
        // of the USB base leaves the poll alone.
        stopRunningPollBeforeBaseLoss("remoteBaseDisconnected");
        emit oneBaseDisconnected();
    }
    emit remoteBaseDisconnectedSignal();
    // The USB base will not answer the scan any more: the web base's answer,
    // held back for it, counts now.
    if (webFreeHeldBack) {
        // Cleared before the emit, so the held answer goes out once even if a slot leads back
        // here.
        webFreeHeldBack = false;
        if (webCourseEnabled)
            emit oneBaseFrequenciesFree();
    }
}

// This slot and the next two relay the USB base's values unchanged, whichever side is in charge.
void Controller::remoteBaseFirmwareVersionReceived(int versionHigh, int versionLow)
{
    emit remoteBaseFirmwareVersionReceivedSignal(versionHigh, versionLow);
}

void Controller::remoteBaseCurrentFrequencyReceived(int frequency1, int frequency2)
{
    emit remoteBaseCurrentFrequencyReceivedSignal(frequency1, frequency2);
}

void Controller::remoteBaseFixedFrequencyReceived(int fixedFrequency)
{
    emit remoteBaseFixedFrequencyReceivedSignal(fixedFrequency);
}

void Controller::remoteBaseFrequenciesFree()
{
    // The USB base's own answer settles the scan, so a web answer waiting for it is dropped
    // instead of being reported a second time.
    webFreeHeldBack = false;
    emit oneBaseFrequenciesFree();
    emit remoteBaseFrequenciesFreeSignal();
}

void Controller::remoteBaseFrequenciesOccupied()
{
    // Dropping the held web answer matters here as well: released by a later disconnect, it would
    // report frequencies as free that were just found occupied.
    webFreeHeldBack = false;
    emit oneBaseFrequenciesOccupied();
    emit remoteBaseFrequenciesOccupiedSignal();
}

void Controller::remoteBaseCurrentStatusReceived(int byte2, int byte3, int byte4, int byte5,
                                                 int byte6, int byte7)
{
    emit remoteBaseCurrentStatusReceivedSignal(byte2, byte3, byte4, byte5, byte6, byte7);
}

void Controller::remoteBaseSendBasebandPacketAckReceived()
{
    emit remoteBaseSendBasebandPacketAckReceivedSignal();
}

void Controller::remoteBaseRFMicroFirmwareDataRecordAckReceived()
{
    emit remoteBaseRFMicroFirmwareDataRecordAckReceivedSignal();
}

void Controller::remoteBaseFirmwareNotSupported()
{
    emit oneBaseFirmwareNotSupported();
    emit remoteBaseFirmwareNotSupportedSignal();
}

void Controller::webBaseFound()
{
    // Recorded before the check: during a USB course nothing is emitted, but a later switch to a
    // web course reads this field.
    webBaseState = BaseFound;
    if (!webCourseEnabled)
        return;
    emit oneBaseFound();
    emit webBaseFoundSignal();
}

void Controller::webBaseConnected()
{
    webBaseState = BaseConnected;
    if (!webCourseEnabled)
        return;
    emit oneBaseConnected();
    emit webBaseConnectedSignal();
}

void Controller::webBaseDisconnected()
{
    webBaseState = BaseDisconnected;
    if (!webCourseEnabled)
        return;
    // The web base is in charge for a web-voting course: a poll running on it
    // is stopped and stored like one whose USB base is lost.
    stopRunningPollBeforeBaseLoss("webBaseDisconnected");
    emit oneBaseDisconnected();
    emit webBaseDisconnectedSignal();
}

void Controller::webBasePingFailed()
{
    // The flag stays set when the connection recovers; clearWebBasePingFailed() resets it.
    if (webCourseEnabled)
        pingFailed = true;
}

// Example with both bases connected and a web course on: the web base's "free" sets
// webFreeHeldBack, then the USB base's "occupied" clears it, and listeners of the merged signals
// hear "occupied" alone. If the USB base is lost before it answers, remoteBaseDisconnected()
// releases the "free".
void Controller::webBaseFrequenciesFree()
{
    if (!webCourseEnabled)
        return;
    // The web base answers "free" whatever the radio around it; a connected
    // USB base's own answer must not be hidden by it.
    if (remoteBaseState == BaseConnected && !remoteBases.isEmpty())
        webFreeHeldBack = true;
    else
        emit oneBaseFrequenciesFree();
    // The web base's own signal does not wait; just the merged one does.
    emit webBaseFrequenciesFreeSignal();
}

void Controller::webBaseConnectionErrorSessionCancelled()
{
    if (webCourseEnabled)
        emit mobivoxServerConnectionErrorSessionCancelled();
}

void Controller::passBaseFirmwareAndNetworkChecking()
{
    emit checkBaseFirmwareAndNetworkPassed();
}

void Controller::setWebCourseEnabled(const bool &on)
{
    webCourseEnabled = on;
    // Reports the side now in charge, so listeners catch up after a switch. Found comes before
    // connected, as in a real opening. A side that is still at BaseFound is reported as
    // disconnected until its own connected event arrives. An unchanged value repeats the signals,
    // which openConnections() uses.
    const BaseConnectionState state = on ? webBaseState : remoteBaseState;
    if (state == BaseConnected) {
        emit oneBaseFound();
        emit oneBaseConnected();
    } else {
        emit oneBaseDisconnected();
    }
}

void Controller::stopRunningPollBeforeBaseLoss(const char *caller)
{
    if (!stack || !stack->hasCurrentVoteSession())
        return;
    // A poll that is Prepared or already Stopping is left alone, so two losses in a row do not
    // request a second stop once the first has taken effect.
    if (stack->currentVoteSession->getVoteStatus() != IVoteSessionMutators::Started)
        return;
    qDebug().noquote() << QStringLiteral(
                              "Controller::%1(): base lost during poll %2, stopping it")
                              .arg(QLatin1String(caller))
                              .arg(stack->currentVoteSession->getVoteSessionID());
    // Id 0 is ActionList::StartStopPolling, so the stop takes the same path as the user's command;
    // the number has to stay in step with that enum. Without an actions object nothing is
    // triggered.
    if (actions)
        actions->triggerAction(0);
}

void Controller::forceStopPolling()
{
    stopRunningPollBeforeBaseLoss("forceStopPolling");
}

void Controller::clearWebBasePingFailed()
{
    pingFailed = false;
}

void Controller::openConnections()
{
    for (TallyvoxInterface *base : baseList()) {
        logBaseCall("openConnections", "login", base);
        base->login();
    }
    // The value does not change; the call reports the current state once the logins are through. A
    // side already connected is announced again, any other is reported as disconnected until its
    // events come in.
    setWebCourseEnabled(webCourseEnabled);
}

void Controller::reInitiate()
{
    for (TallyvoxInterface *base : baseList()) {
        logBaseCall("reInitiate", "reStart", base);
        base->reStart();
    }
}

void Controller::updateConfigBases()
{
    if (!settings)
        return;
    // Both base calls below get this upper-case form, so a1b2c3 in the settings goes out as
    // A1B2C3.
    const std::string instructorId = settings->getInstructorRemoteId().toUpper().toStdString();
    // A letter outside Latin-1 gives code 0.
    const auto frequency1 = static_cast<unsigned char>(settings->getFrequency(1).toLatin1());
    const auto frequency2 = static_cast<unsigned char>(settings->getFrequency(2).toLatin1());
    for (TallyvoxInterface *base : baseList()) {
        base->setInstructorId(instructorId);
        base->changeFrequencies(frequency1, frequency2, instructorId);
        base->setWelcomeMessage(settings->getWelcome().toStdString());
    }
}

unsigned Controller::getBaseFirmwareVersion()
{
    // 0 stands for no USB base. With several, the first entry of remoteBases answers for all of
    // them.
    if (remoteBases.isEmpty())
        return 0;
    return remoteBases.first()->getBaseFirmwareVersion();
}

bool Controller::checkNetworkConnectionWithMobivoxServer(bool force)
{
    // No web base means no server to reach, which counts as passed. Otherwise the first web base
    // is asked up to networkTries times without a pause, and the first success ends the loop: a
    // failure followed by a success makes two calls.
    if (webBases.isEmpty())
        return true;
    TallyvoxInterface *base = webBases.first();
    const QString course = settings ? settings->getCourseName() : QString();
    for (unsigned attempt = 0; attempt < networkTries; ++attempt) {
        if (base->checkNetworkConnectionWithMobivoxServer(course, force))
            return true;
    }
    return false;
}

bool Controller::checkMobivoxSession()
{
    // Passes without a web base too, but asks just once, where the network check repeats.
    if (webBases.isEmpty())
        return true;
    return webBases.first()->checkMobivoxSession(settings ? settings->getCourseName() : QString());
}

// ---------------------------------------------------------------------------
// Class session and polls

void Controller::openSession()
{
    const QString course = settings ? settings->getCourseName() : QString();
    for (TallyvoxInterface *base : baseList()) {
        logBaseCall("openSession", "openSession", base);
        // Each base returns its own session id, and the stack keeps it under the base's id.
        // startVoteSession() later copies it from there into every new poll, so the class session
        // has to be opened before the first poll.
        const QString sessionId = QString::fromStdString(base->openSession(course));
        if (stack)
            stack->setCurrentQBaseSessionID(sessionId, base->getId());
    }
}

// Stops the poll directly, not through the action. Its finish is still delayed and may fire when
// the next session is already current, which is why a finish carries the session it belongs to.
void Controller::stopCurrentPollIfRunning()
{
    if (stack && stack->hasCurrentVoteSession() && !stack->currentVoteSession->isVoteStopped())
        stopVoteSession();
}

void Controller::startVoteSession()
{
    if (!stack || !parameters)
        return;
    // Has to come before the new poll is created, because stopVoteSession() works on whatever
    // stack->currentVoteSession points to.
    stopCurrentPollIfRunning();

    const unsigned int id = stack->newVoteSession(parameters->voteMode, parameters->anonymous);
    IVoteSession *poll = stack->currentVoteSession;
    if (!poll) {
        qWarning().noquote() << QStringLiteral("Controller::startVoteSession(): no poll was created");
        return;
    }
    // Done before a base sees the poll. If the poll lies at the address of an earlier one, the new
    // serial replaces the old, and a finish still pending for the earlier poll no longer matches.
    registerSession(poll);
    // One parameters object serves all polls. voteMode and anonymous were read from it above and
    // stay as they are, while name, points and timer are overwritten for each poll; id 7 gives
    // "Question 7".
    parameters->questionNumber = int(id);
    parameters->questionName = QStringLiteral("Question %1").arg(id);
    parameters->sessionPoints = 1;
    parameters->partReq = 1;
    parameters->perfPoints = 1;
    parameters->correctPoints = 1;
    parameters->partPoints = 1;
    parameters->capPoints = -1;
    const unsigned timer = settings ? settings->getTimerTime() : 0;
    // A timer of 60 gives "Down" with value 60; a timer of 0, or no settings, gives "Up" with
    // value 0.
    parameters->timerMode = timer != 0 ? QStringLiteral("Down") : QStringLiteral("Up");
    parameters->timerValue = int(timer);

    // The poll stays Prepared until the loop has told the bases and becomes Started after it.
    poll->setVoteStatus(IVoteSessionMutators::Prepared);
    for (TallyvoxInterface *base : baseList()) {
        const int baseId = base->getId();
        // Session id and question number are set before startVotes(), so the poll already has them
        // when this base begins to collect votes.
        poll->setQBaseSessionID(stack->getCurrentQBaseSessionID(baseId), baseId);
        poll->setBaseQuestionNumber(int(stack->getLastVoteSessionID()), baseId);
        logBaseCall("startVoteSession", "startVotes", base);
        base->startVotes(poll, baseId, parameters);
    }
    poll->setVoteStatus(IVoteSessionMutators::Started);
}

void Controller::stopVoteSession()
{
    IVoteSession *poll = stack ? stack->currentVoteSession : nullptr;
    // Set before the bases are told to stop. finishStoppedSession() moves a poll on to Stopped
    // from this status alone.
    if (poll)
        poll->setVoteStatus(IVoteSessionMutators::Stopping);
    // The bases are told to stop even when there is no current poll.
    for (TallyvoxInterface *base : baseList()) {
        logBaseCall("stopVoteSession", "stopVotes", base);
        base->stopVotes();
    }
    if (!poll)
        return;
    // A poll not started here (a resumed one) gets its serial now.
    quint64 serial = sessionSerials.value(poll, 0);
    // 0 means that the map has no serial for this poll.
    if (serial == 0)
        serial = registerSession(poll);
    // A second stop before the delay is over schedules a second finish with the same serial. The
    // first one to fire removes the serial, and the other then finds no match and does nothing.
    scheduleFinish(poll, poll->getVoteSessionID(), serial, false, PollFinishDelayMs);
}

// Every call gives a new number, also for an address seen before. If a session with serial 3 is
// deleted and a new one at the same address gets 4, a finish that still holds 3 is ignored.
quint64 Controller::registerSession(IVoteSessionMutators *session)
{
    const quint64 serial = ++lastSessionSerial;
    sessionSerials.insert(session, serial);
    return serial;
}

// Compares the address and never dereferences it, so session may already be deleted. Ruling out
// serial 0 matters because the lookup of an unknown session gives 0 as well.
bool Controller::isSameSession(IVoteSessionMutators *session, quint64 serial) const
{
    return serial != 0 && sessionSerials.value(session, 0) == serial;
}

// Id and serial are passed in and copied at the time of the stop, since the session can no longer
// be asked for them safely once the delay is over.
void Controller::scheduleFinish(IVoteSessionMutators *session, unsigned int sessionId,
                                quint64 serial, bool rollCall, int delayMs)
{
    // The finish names its session: one started before it fires is not touched.
    delayedCall(delayMs, [this, session, sessionId, serial, rollCall]() {
        finishStoppedSession(session, sessionId, serial, rollCall);
    });
}

bool Controller::sessionStillExists(IVoteSessionMutators *session, unsigned int sessionId) const
{
    if (!stack)
        return false;
    // Addresses only: a dropped session is never dereferenced.
    if (sessionId != 0)
        return stack->pointToSession(sessionId) == session;
    // Id 0 marks a roll call or a base code capture here. Such a session is looked for as the
    // current one, so it counts as gone once another has taken its place.
    return static_cast<IVoteSessionMutators *>(stack->currentVoteSession) == session;
}

void Controller::finishStoppedSession(IVoteSessionMutators *session, unsigned int sessionId,
                                      quint64 serial, bool rollCall)
{
    // The order of the checks matters: serial and existence are tested by address, and the session
    // is asked for its id and status only when both have passed.
    if (!isSameSession(session, serial))
        return;
    // Removed even if the session turns out to be gone, so the map keeps no entry for it and a
    // second finish ends at the check above.
    sessionSerials.remove(session);
    if (!sessionStillExists(session, sessionId) || session->getVoteSessionID() != sessionId)
        return;
    const IVoteSessionMutators::VoteStatus status = session->getVoteStatus();
    // A poll moves from stopping to stopped only once; a roll call never goes
    // through the poll statuses, so any status short of stopped finishes it.
    const bool finishes = rollCall ? status != IVoteSessionMutators::Stopped
                                   : status == IVoteSessionMutators::Stopping;
    if (finishes)
        session->setVoteStatus(IVoteSessionMutators::Stopped);
}

void Controller::closeSession()
{
    for (TallyvoxInterface *base : baseList()) {
        logBaseCall("closeSession", "closeSession", base);
        base->closeSession();
    }
}

// Counterpart of openConnections(). It neither stops a poll nor closes the class session;
// stopVoteSession() and closeSession() do that.
void Controller::closeBaseActivities()
{
    for (TallyvoxInterface *base : baseList()) {
        logBaseCall("closeBaseActivities", "logout", base);
        base->logout();
    }
}

void Controller::startRollCall()
{
    if (!stack)
        return;
    stopCurrentPollIfRunning();
    if (settings) {
        // The timer is 0 for the length of the roll call: a setting of 45 waits in savedTimerTime
        // until stopRollCall() puts it back. There is room for one value, so each start needs its
        // stop before the next start.
        savedTimerTime = settings->getTimerTime();
        settings->setTimerTime(0u);
    }
    stack->newRollCallSession();
    rollCallSession = stack->currentVoteSession;
    rollCallSerial = rollCallSession ? registerSession(rollCallSession) : 0;
    // Unlike a poll, a roll call goes to usbBaseList() and passes no parameters. Its session is
    // not set to Prepared or Started either.
    for (TallyvoxInterface *base : usbBaseList()) {
        logBaseCall("startRollCall", "startVotes", base);
        base->startVotes(rollCallSession, base->getId(), nullptr);
    }
}

void Controller::stopRollCall()
{
    if (settings)
        settings->setTimerTime(savedTimerTime);
    for (TallyvoxInterface *base : usbBaseList()) {
        logBaseCall("stopRollCall", "stopVotes", base);
        base->stopVotes();
    }
    // A roll call that is no longer the current session gets no finish. Passing true as rollCall
    // lets the finish accept a status other than Stopping.
    if (rollCallSession && isSameSession(rollCallSession, rollCallSerial)
        && sessionStillExists(rollCallSession, 0))
        scheduleFinish(rollCallSession, 0, rollCallSerial, true, RollCallFinishDelayMs);
    // The scheduled finish holds its own copies, so the fields can be cleared at once, and another
    // stop schedules nothing.
    rollCallSession = nullptr;
    rollCallSerial = 0;
}

void Controller::startCaptureBaseCode()
{
    if (!stack)
        return;
    stopCurrentPollIfRunning();
    stack->newCaptureBaseCodeSession();
    // Kept apart from currentVoteSession, which may point to a different session by the time the
    // capture is stopped.
    captureSession = stack->currentVoteSession;
    captureSerial = captureSession ? registerSession(captureSession) : 0;
    for (TallyvoxInterface *base : usbBaseList()) {
        logBaseCall("startCaptureBaseCode", "startCaptureBaseCode", base);
        base->startCaptureBaseCode(captureSession, base->getId(), nullptr);
    }
}

void Controller::stopCaptureBaseCode()
{
    for (TallyvoxInterface *base : usbBaseList()) {
        logBaseCall("stopCaptureBaseCode", "stopCaptureBaseCode", base);
        base->stopCaptureBaseCode();
    }
    // Only the capture session started here is dropped: finalizing whatever
    // is current would delete a poll of the class session. The bases forget
    // it first, since a base's reader hands it votes until then.
    const bool drop = captureSession && isSameSession(captureSession, captureSerial)
                      && sessionStillExists(captureSession, 0);
    // There is no delayed finish: the session is dropped within this call, so its serial goes and
    // its status becomes Stopped while the pointer is still valid.
    if (drop) {
        sessionSerials.remove(captureSession);
        captureSession->setVoteStatus(IVoteSessionMutators::Stopped);
    }
    reInitiate();
    if (drop)
        stack->finalizeCaptureBaseCode();
    captureSession = nullptr;
    captureSerial = 0;
}

// ---------------------------------------------------------------------------
// Display, radio, firmware

void Controller::sendInfoToBases(const QString &text, const int &line)
{
    for (TallyvoxInterface *base : baseList())
        base->printToScreenDevice(text, line);
}

void Controller::scanFrequencies(char frequency1, char frequency2)
{
    // The time-out applies when a USB base is registered. With web or simulated bases alone, or
    // without settings, the bases get 0.
    scanSeconds = (!remoteBases.isEmpty() && settings) ? settings->getScanFrequenciesTimeOut() : 0;
    // An answer held back from an earlier scan must not be released during this one.
    webFreeHeldBack = false;
    for (TallyvoxInterface *base : baseList()) {
        logBaseCall("scanFrequencies", "soundFrequencies", base);
        base->soundFrequencies(scanSeconds, static_cast<unsigned char>(frequency1),
                               static_cast<unsigned char>(frequency2));
    }
}

// instructorId goes out as the caller wrote it; the upper-casing is done in updateConfigBases(),
// not here.
void Controller::changeFrequencies(char frequency1, char frequency2, std::string instructorId)
{
    for (TallyvoxInterface *base : baseList()) {
        logBaseCall("changeFrequencies", "changeFrequencies", base);
        base->changeFrequencies(static_cast<unsigned char>(frequency1),
                                static_cast<unsigned char>(frequency2), instructorId);
    }
}

void Controller::setFixedFrequencies(char frequency1, char frequency2)
{
    for (TallyvoxInterface *base : baseList())
        base->setFixedFrequencies(static_cast<unsigned char>(frequency1),
                                  static_cast<unsigned char>(frequency2));
}

void Controller::setEnableFixedFreq(bool enable)
{
    for (TallyvoxInterface *base : baseList())
        base->setEnableFixedFrequencies(enable);
}

bool Controller::stopDeviceReaderLoop()
{
    for (TallyvoxInterface *base : baseList())
        base->stopDeviceReaderLoop();
    return true;
}

bool Controller::startDeviceReaderLoop()
{
    for (TallyvoxInterface *base : baseList())
        base->startDeviceReaderLoop();
    return true;
}

void Controller::readDeviceOnce(unsigned char *buffer, int length)
{
    for (TallyvoxInterface *base : baseList())
        base->readDeviceOnce(buffer, length);
}

bool Controller::allUsbBasesSucceeded(const std::function<bool(TallyvoxInterface *)> &command,
                                      const char *name)
{
    // Every base gets the command; only the USB bases can take firmware, so
    // only their answers count, and without one nothing was written.
    bool ok = !remoteBases.isEmpty();
    // A failure does not end the loop. If USB base 1 fails while USB base 2 and web base 3
    // succeed, all three have had the command, the result is false and the warning names base 1.
    for (TallyvoxInterface *base : baseList()) {
        const bool result = command(base);
        if (base->getBaseKind() == BaseKindUsb && !result) {
            ok = false;
            qWarning().noquote() << QStringLiteral("Controller::%1(): base %2 failed")
                                        .arg(QLatin1String(name))
                                        .arg(base->getId());
        }
    }
    return ok;
}

bool Controller::setRFMicroFirmwareCRC(unsigned char crcHigh, unsigned char crcLow, bool waitAck)
{
    // Capturing by reference works because the command runs before this call returns; it must not
    // be stored for later.
    return allUsbBasesSucceeded(
        [&](TallyvoxInterface *b) { return b->setRFMicroFirmwareCRC(crcHigh, crcLow, waitAck); },
        "setRFMicroFirmwareCRC");
}

// The same data pointer is handed to one base after the other, so the buffer has to stay valid and
// unchanged until this returns.
bool Controller::setRFMicroFirmwareDataRecord(unsigned char addressHigh, unsigned char addressLow,
                                              unsigned char *data, int length, bool waitAck)
{
    return allUsbBasesSucceeded(
        [&](TallyvoxInterface *b) {
            return b->setRFMicroFirmwareDataRecord(addressHigh, addressLow, data, length, waitAck);
        },
        "setRFMicroFirmwareDataRecord");
}

bool Controller::startRFMicroFirmwareDownload(bool waitAck)
{
    return allUsbBasesSucceeded(
        [&](TallyvoxInterface *b) { return b->startRFMicroFirmwareDownload(waitAck); },
        "startRFMicroFirmwareDownload");
}

bool Controller::endRFMicroFirmwareDownload(bool waitAck)
{
    return allUsbBasesSucceeded(
        [&](TallyvoxInterface *b) { return b->endRFMicroFirmwareDownload(waitAck); },
        "endRFMicroFirmwareDownload");
}

// The three bytes are passed on in order and not interpreted. The lambda's parameter is called
// base because b is already one of the bytes.
bool Controller::startUSBMicroFirmwareUpdate(unsigned char a, unsigned char b, unsigned char c,
                                             bool waitAck)
{
    return allUsbBasesSucceeded(
        [&](TallyvoxInterface *base) { return base->startUSBMicroFirmwareUpdate(a, b, c, waitAck); },
        "startUSBMicroFirmwareUpdate");
}

bool Controller::setUSBMicroFirmwareUpdate(unsigned char *data, int length, bool waitAck)
{
    return allUsbBasesSucceeded(
        [&](TallyvoxInterface *b) { return b->setUSBMicroFirmwareUpdate(data, length, waitAck); },
        "setUSBMicroFirmwareUpdate");
}

bool Controller::endUSBMicroFirmwareUpdate(unsigned char a, unsigned char b, unsigned char c,
                                           bool waitAck)
{
    return allUsbBasesSucceeded(
        [&](TallyvoxInterface *base) { return base->endUSBMicroFirmwareUpdate(a, b, c, waitAck); },
        "endUSBMicroFirmwareUpdate");
}

// Returns no answer: a USB base's version reaches listeners through
// remoteBaseFirmwareVersionReceived(). The fixed frequency and status requests below have slots of
// their own in the same way.
void Controller::sendQueryBaseFirmwareVerisonRequest()
{
    for (TallyvoxInterface *base : baseList())
        base->sendQueryBaseFirmwareVersionRequest();
}

void Controller::sendQueryBaseFixedFrequencyRequest()
{
    for (TallyvoxInterface *base : baseList())
        base->sendQueryBaseFixedFrequencyRequest();
}

void Controller::sendQueryBaseStatusRequest()
{
    for (TallyvoxInterface *base : baseList())
        base->sendQueryBaseStatusRequest();
}

void Controller::sendQueryBaseBootloaderModeWithOriginalInterfaceRequest()
{
    for (TallyvoxInterface *base : baseList())
        base->sendQueryBaseBootloaderModeWithOriginalInterfaceRequest();
}

int Controller::getNewBaseQuestionNumber(const int &baseId)
{
    // Each base counts for itself, from 0: a new base gets 0, 1, 2, and after
    // setLastBaseQuestionNumber(7, id) the next number is 8.
    const int number = baseQuestionNumbers.contains(baseId) ? baseQuestionNumbers.value(baseId) + 1 : 0;
    baseQuestionNumbers.insert(baseId, number);
    return number;
}

int Controller::getLastBaseQuestionNumber(const int &baseId) const
{
    // -1 means no number yet, so last plus one gives the next number in that case too.
    return baseQuestionNumbers.value(baseId, -1);
}

void Controller::setLastBaseQuestionNumber(const int &number, const int &baseId)
{
    baseQuestionNumbers.insert(baseId, number);
}

void Controller::sendCorrectAnswer(const QString &, unsigned int &)
{
}

// ---------------------------------------------------------------------------
// Web voting requests

bool Controller::getRegisteredForWebClickerId(const QString &webClickerId,
                                              const QString &studentId, const QString &lastName,
                                              const QString &firstName, const QString &middleName,
                                              MobivoxSettings *mobivoxSettings)
{
    // Each answer replaces the one before, so the last web base decides; without a web base the
    // result is false.
    bool result = false;
    for (TallyvoxInterface *base : webBaseList()) {
        WaitCursor cursor;
        result = base->getRegisteredForWebClickerId(webClickerId, studentId, lastName, firstName,
                                                    middleName, mobivoxSettings);
    }
    return result;
}

// Chosen when the caller passes modifiable QString variables for the student's data, so a base can
// write into them. The overload above takes them as input.
bool Controller::getRegisteredForWebClickerId(const QString &webClickerId, QString &studentId,
                                              QString &lastName, QString &firstName,
                                              QString &middleName, MobivoxSettings *mobivoxSettings)
{
    bool result = false;
    for (TallyvoxInterface *base : webBaseList()) {
        WaitCursor cursor;
        result = base->getRegisteredForWebClickerId(webClickerId, studentId, lastName, firstName,
                                                    middleName, mobivoxSettings);
    }
    return result;
}

// True means that the current course was among the answers, not merely that a server answered. New
// courses are appended to the caller's list, and the same details list is handed to each base.
bool Controller::askListCourses(QList<WebServerCourse> &courses, QStringList &details,
                                bool withInstructor)
{
    const QString course = settings ? settings->getCourseName() : QString();
    return collectCourses(webBaseList(), course, courses, [&](TallyvoxInterface *base) {
        return base->askCourseList(course, details, withInstructor);
    });
}

// Differs from askListCourses() just in the request made to the base; matching and appending are
// the same.
bool Controller::askOneCourseInfo(QList<WebServerCourse> &courses, QStringList &details,
                                  bool withInstructor)
{
    const QString course = settings ? settings->getCourseName() : QString();
    return collectCourses(webBaseList(), course, courses, [&](TallyvoxInterface *base) {
        return base->askOneCourseInfo(course, details, withInstructor);
    });
}

QStringList Controller::getUnivList(const QString &zip, MobivoxSettings *mobivoxSettings)
{
    QStringList schools;
    for (TallyvoxInterface *base : webBaseList()) {
        WaitCursor cursor;
        // The lists are joined in the order of the bases, and a school named by two of them
        // appears twice.
        schools.append(base->askUnivList(zip, mobivoxSettings));
    }
    return schools;
}

QStringList Controller::askInstrDetails()
{
    QStringList details;
    for (TallyvoxInterface *base : webBaseList()) {
        WaitCursor cursor;
        // Replaces the list instead of appending to it, so the details come from the last web base
        // asked.
        details = base->askInstrDetails();
    }
    return details;
}

// Like the two course calls below, this sets no wait cursor. It returns the last web base's
// answer, or false when there is none.
bool Controller::registerCourse(const QString &registration)
{
    bool result = false;
    for (TallyvoxInterface *base : webBaseList())
        result = base->RegisterInstructor(registration);
    return result;
}

bool Controller::deleteWebCourse(const QString &courseName)
{
    bool result = false;
    for (TallyvoxInterface *base : webBaseList())
        result = base->deleteWebCourse(courseName);
    return result;
}

bool Controller::renameWebCourse(const QString &oldName, const QString &newName)
{
    bool result = false;
    for (TallyvoxInterface *base : webBaseList())
        result = base->renameWebCourse(oldName, newName);
    return result;
}
