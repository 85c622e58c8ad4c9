/*
 * Stands in for a voting base: a controller's calls are written to a log as one string each, name
 * first and then arguments, and answered from values the test has set. record() is the way into
 * that log, and one mutex guards it so that calls may come from several threads. Starting votes or
 * a code capture keeps the caller's poll pointer, vote() feeds that poll, and stopping or
 * restarting drops it, so votes reach a poll only between start and stop. Connection changes go
 * the other way, as signals the test has emitted through the events object.
 */
#include "support/fakebase.h"

#include "session/sessionsparameters.h"
#include "session/ivotesessionmutators.h"
#include "session/voteelement.h"

#include <QMutexLocker>

#include <boost/date_time/posix_time/posix_time.hpp>

// The journal is borrowed and must outlive this base; null means that calls go to its own list
// alone. The events object is owned, so the pointer from events() dies with the base.
FakeBase::FakeBase(BaseKind kind, Journal *journal, QObject *parent)
    : TallyvoxInterface(kind, parent), m_events(new FakeBaseEvents), m_journal(journal)
{
}

FakeBase::~FakeBase() = default;

// The two logs differ in form: with an id of 2, stopVotes is stored as "stopVotes" in the own list
// and as "2:stopVotes" in the journal.
void FakeBase::record(const QString &operation)
{
    QMutexLocker locker(&m_callsMutex);
    m_calls.append(operation);
    if (m_journal)
        m_journal->append(QStringLiteral("%1:%2").arg(getId()).arg(operation));
}

QStringList FakeBase::calls() const
{
    QMutexLocker locker(&m_callsMutex);
    // A copy made under the lock, so a test can walk through it while other threads go on
    // recording.
    return m_calls;
}

// Compares whole entries, arguments included: after openSession("Maths"), "openSession Maths"
// counts 1 and "openSession" counts 0.
int FakeBase::callCount(const QString &operation) const
{
    QMutexLocker locker(&m_callsMutex);
    return m_calls.count(operation);
}

// Empties the own list only. The journal, firmwareData, the current poll and the position in
// networkAnswers stay as they are.
void FakeBase::clearCalls()
{
    QMutexLocker locker(&m_callsMutex);
    m_calls.clear();
}

// Opening comes before open, so directly connected slots have finished with the first signal when
// the second goes out.
void FakeBase::plugIn()
{
    emit m_events->baseOpeningSignal();
    emit m_events->baseIsOpenSignal();
}

void FakeBase::unplug()
{
    emit m_events->baseDisconnectedSignal();
}

bool FakeBase::vote(const QString &remoteId, const QString &answer)
{
    if (!m_poll)
        return false;
    // The vote mode is asked of the poll, so the element fits the mode now being voted in. The
    // packet number starts at 0, goes up with each vote across polls, and wraps from 255 to 0.
    m_poll->addVote(new VoteElement(boost::posix_time::microsec_clock::local_time(),
                                    remoteId.toStdString(), answer.toStdString(),
                                    m_poll->getVoteMode(), m_packet++, false, false));
    return true;
}

void FakeBase::reStart()
{
    record(QStringLiteral("reStart"));
    // From here vote() returns false until the next start; lastParameters() still gives the old
    // pointer.
    m_poll = nullptr;
}

std::string FakeBase::openSession(const QString &courseName)
{
    record(QStringLiteral("openSession ") + courseName);
    return sessionIdAnswer;
}

bool FakeBase::startVotes(IVoteSessionMutators *poll, const int &baseId,
                          SessionsParameters *parameters)
{
    record(QStringLiteral("startVotes"));
    m_poll = poll;
    m_parameters = parameters;
    // Copied now because m_parameters only points to the caller's record, which may change later.
    // A null record or poll is accepted and leaves -1 or an empty name.
    seenQuestionNumber = parameters ? parameters->questionNumber : -1;
    seenQuestionName = parameters ? parameters->questionName : QString();
    seenStatus = poll ? int(poll->getVoteStatus()) : -1;
    Q_UNUSED(baseId);
    return true;
}

bool FakeBase::stopVotes()
{
    record(QStringLiteral("stopVotes"));
    m_poll = nullptr;
    return true;
}

bool FakeBase::startCaptureBaseCode(IVoteSessionMutators *session, const int &,
                                    SessionsParameters *parameters)
{
    record(QStringLiteral("startCaptureBaseCode"));
    // The same pointer startVotes sets, so vote() also feeds a code capture. The seen values keep
    // what the last startVotes found.
    m_poll = session;
    m_parameters = parameters;
    return true;
}

bool FakeBase::stopCaptureBaseCode()
{
    record(QStringLiteral("stopCaptureBaseCode"));
    m_poll = nullptr;
    return true;
}

void FakeBase::closeSession()
{
    record(QStringLiteral("closeSession"));
}

void FakeBase::printToScreenDevice(const QString &text, const int &line)
{
    // The text goes in last, so a "%1" inside it is logged as it stands.
    record(QStringLiteral("printToScreenDevice %1 %2").arg(line).arg(text));
}

bool FakeBase::setInstructorId(std::string remoteId)
{
    record(QStringLiteral("setInstructorId ") + QString::fromStdString(remoteId));
    return true;
}

bool FakeBase::setWelcomeMessage(std::string text)
{
    record(QStringLiteral("setWelcomeMessage ") + QString::fromStdString(text));
    return true;
}

bool FakeBase::changeFrequencies(unsigned char frequency1, unsigned char frequency2,
                                 std::string instructorId)
{
    // arg() takes an unsigned char as an int, so frequencies are logged as decimal numbers: 65 and
    // 66 give "65 66", not letters.
    record(QStringLiteral("changeFrequencies %1 %2 %3")
               .arg(frequency1)
               .arg(frequency2)
               .arg(QString::fromStdString(instructorId)));
    return true;
}

bool FakeBase::setFixedFrequencies(unsigned char frequency1, unsigned char frequency2)
{
    record(QStringLiteral("setFixedFrequencies %1 %2").arg(frequency1).arg(frequency2));
    return true;
}

bool FakeBase::setEnableFixedFrequencies(bool enable)
{
    // A bool is logged as 1 or 0, so the entry to look for is "setEnableFixedFrequencies 1".
    record(QStringLiteral("setEnableFixedFrequencies %1").arg(enable));
    return true;
}

// No scan result follows by itself; the test emits frequenciesAreFreeSignal or
// frequenciesAreOccupiedSignal from events() when one is due.
void FakeBase::soundFrequencies(unsigned seconds, unsigned char frequency1,
                                unsigned char frequency2)
{
    lastScanSeconds = seconds;
    record(QStringLiteral("soundFrequencies %1 %2 %3").arg(seconds).arg(frequency1).arg(frequency2));
}

bool FakeBase::stopDeviceReaderLoop()
{
    record(QStringLiteral("stopDeviceReaderLoop"));
    // There is no reader loop here to stop or start, so both calls answer false in whatever order
    // they come.
    return false;
}

bool FakeBase::startDeviceReaderLoop()
{
    record(QStringLiteral("startDeviceReaderLoop"));
    return false;
}

void FakeBase::readDeviceOnce(unsigned char *buffer, int length)
{
    // Only the length is logged; the buffer keeps what the caller had in it.
    record(QStringLiteral("readDeviceOnce %1").arg(length));
    Q_UNUSED(buffer);
}

bool FakeBase::setRFMicroFirmwareCRC(unsigned char crcHigh, unsigned char crcLow, bool waitAck)
{
    record(QStringLiteral("setRFMicroFirmwareCRC %1 %2 %3").arg(crcHigh).arg(crcLow).arg(waitAck));
    return firmwareAnswer;
}

bool FakeBase::setRFMicroFirmwareDataRecord(unsigned char addressHigh, unsigned char addressLow,
                                            unsigned char *data, int length, bool waitAck)
{
    record(QStringLiteral("setRFMicroFirmwareDataRecord %1 %2 %3 %4")
               .arg(addressHigh)
               .arg(addressLow)
               .arg(length)
               .arg(waitAck));
    // The bytes are copied, so the caller may reuse its buffer for the next record. They are kept
    // even when firmwareAnswer is false.
    firmwareData.append(QByteArray(reinterpret_cast<const char *>(data), length));
    return firmwareAnswer;
}

bool FakeBase::startRFMicroFirmwareDownload(bool waitAck)
{
    record(QStringLiteral("startRFMicroFirmwareDownload %1").arg(waitAck));
    return firmwareAnswer;
}

bool FakeBase::endRFMicroFirmwareDownload(bool waitAck)
{
    record(QStringLiteral("endRFMicroFirmwareDownload %1").arg(waitAck));
    return firmwareAnswer;
}

bool FakeBase::startUSBMicroFirmwareUpdate(unsigned char a, unsigned char b, unsigned char c,
                                           bool waitAck)
{
    record(QStringLiteral("startUSBMicroFirmwareUpdate %1 %2 %3 %4").arg(a).arg(b).arg(c).arg(waitAck));
    return firmwareAnswer;
}

bool FakeBase::setUSBMicroFirmwareUpdate(unsigned char *data, int length, bool waitAck)
{
    record(QStringLiteral("setUSBMicroFirmwareUpdate %1 %2").arg(length).arg(waitAck));
    // Goes to the same list as the RF records, so firmwareData shows the blocks of both kinds in
    // order of arrival.
    firmwareData.append(QByteArray(reinterpret_cast<const char *>(data), length));
    return firmwareAnswer;
}

bool FakeBase::endUSBMicroFirmwareUpdate(unsigned char a, unsigned char b, unsigned char c,
                                         bool waitAck)
{
    record(QStringLiteral("endUSBMicroFirmwareUpdate %1 %2 %3 %4").arg(a).arg(b).arg(c).arg(waitAck));
    return firmwareAnswer;
}

void FakeBase::sendQueryBaseFirmwareVersionRequest()
{
    // Nothing answers this request until the test emits baseFirmwareVersionReceivedSignal, so a
    // late or absent reply can be played too.
    record(QStringLiteral("sendQueryBaseFirmwareVersionRequest"));
}

void FakeBase::sendQueryBaseFixedFrequencyRequest()
{
    record(QStringLiteral("sendQueryBaseFixedFrequencyRequest"));
}

void FakeBase::sendQueryBaseStatusRequest()
{
    record(QStringLiteral("sendQueryBaseStatusRequest"));
}

void FakeBase::sendQueryBaseBootloaderModeWithOriginalInterfaceRequest()
{
    record(QStringLiteral("sendQueryBaseBootloaderModeWithOriginalInterfaceRequest"));
}

void FakeBase::login()
{
    record(QStringLiteral("login"));
}

void FakeBase::logout()
{
    record(QStringLiteral("logout"));
}

bool FakeBase::getRegisteredForWebClickerId(const QString &webClickerId, const QString &,
                                            const QString &, const QString &, const QString &,
                                            MobivoxSettings *)
{
    // The words "check" and "lookup" tell the two overloads apart in the log, as they share a
    // name.
    record(QStringLiteral("getRegisteredForWebClickerId check ") + webClickerId);
    return webRequestAnswer;
}

bool FakeBase::getRegisteredForWebClickerId(const QString &webClickerId, QString &studentId,
                                            QString &, QString &, QString &, MobivoxSettings *)
{
    record(QStringLiteral("getRegisteredForWebClickerId lookup ") + webClickerId);
    // Set even when the answer is false; the three name arguments are left untouched.
    studentId = lookupStudentId;
    return webRequestAnswer;
}

QList<WebServerCourse> FakeBase::askCourseList(const QString &courseName, QStringList &details,
                                               bool withInstructor)
{
    record(QStringLiteral("askCourseList ") + courseName);
    // Names are added after whatever details already holds, so a list used for two calls gets them
    // twice.
    if (withInstructor)
        details.append(instructorNames);
    return coursesAnswer;
}

QList<WebServerCourse> FakeBase::askOneCourseInfo(const QString &courseName,
                                                  QStringList &details, bool withInstructor)
{
    record(QStringLiteral("askOneCourseInfo ") + courseName);
    if (withInstructor)
        details.append(instructorNames);
    return coursesAnswer;
}

QStringList FakeBase::askInstrDetails()
{
    record(QStringLiteral("askInstrDetails"));
    return instrDetailsAnswer;
}

QStringList FakeBase::askUnivList(const QString &zip, MobivoxSettings *)
{
    record(QStringLiteral("askUnivList ") + zip);
    return univAnswer;
}

bool FakeBase::RegisterInstructor(const QString &registration)
{
    record(QStringLiteral("RegisterInstructor ") + registration);
    return webRequestAnswer;
}

bool FakeBase::deleteWebCourse(const QString &courseName)
{
    record(QStringLiteral("deleteWebCourse ") + courseName);
    return webRequestAnswer;
}

bool FakeBase::renameWebCourse(const QString &oldName, const QString &newName)
{
    // Both names are put in by one arg() call, so a "%2" inside the old name is not taken for a
    // placeholder.
    record(QStringLiteral("renameWebCourse %1 %2").arg(oldName, newName));
    return webRequestAnswer;
}

void FakeBase::sendCorrectAnswer(const QString &answer, IVoteSessionMutators *)
{
    record(QStringLiteral("sendCorrectAnswer ") + answer);
}

unsigned FakeBase::getBaseFirmwareVersion()
{
    record(QStringLiteral("getBaseFirmwareVersion"));
    return firmwareVersionAnswer;
}

bool FakeBase::checkNetworkConnectionWithMobivoxServer(const QString &courseName, bool force)
{
    record(QStringLiteral("checkNetworkConnectionWithMobivoxServer %1 %2").arg(courseName).arg(force));
    if (networkAnswers.isEmpty())
        return false;
    // The index stops at the last entry: with {false, true} the first call gets false, the second
    // and later ones true. An empty list answers false above without moving the counter on.
    const int index = qMin(m_networkCalls++, networkAnswers.size() - 1);
    return networkAnswers.at(index);
}

bool FakeBase::checkMobivoxSession(const QString &courseName)
{
    record(QStringLiteral("checkMobivoxSession ") + courseName);
    return mobivoxSessionAnswer;
}
