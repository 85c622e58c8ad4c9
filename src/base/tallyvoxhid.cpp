/*
 * Fits the USB base's API to the general TallyvoxInterface. Vote, screen, frequency and firmware
 * calls go to m_api, with strings converted where needed and some results dropped. Calls about web
 * courses, registration and the Mobivox server do no work and return fixed answers. login() has to
 * come before any exchange with the base, because it starts the API's threads.
 */
#include "base/tallyvoxhid.h"

#include "base/basemanagement.h"
#include "base/basemanagementeventsqt.h"
#include "base/itallyvoxapi.h"

// The BaseManagement made here belongs to this object and reports to the given events; only
// fireBaseFrequencyFreeSignal() uses it.
TallyvoxHID::TallyvoxHID(ITallyvoxAPI *api, BaseManagementEventsQt *eventsAdapter,
                         IBaseManagementEvents *events, QSplashScreen *splash, TallyvoxInterface *parent)
    : TallyvoxInterface(BaseKindUsb, parent),
      m_eventsAdapter(eventsAdapter),
      m_events(events),
      m_api(api),
      m_splash(splash),
      m_management(std::make_unique<BaseManagement>(events))
{
}

TallyvoxHID::~TallyvoxHID() = default;

QObject *TallyvoxHID::getBaseManagementEvents()
{
    // Returned as a QObject, so that callers can connect to it without knowing the adapter's
    // class.
    return m_eventsAdapter;
}

void TallyvoxHID::reStart()
{
    // Despite the name, no thread is restarted: TallyvoxAPI::reInit() only takes the poll away
    // from the parser.
    m_api->reInit();
}

std::string TallyvoxHID::openSession(const QString &)
{
    // The session name is ignored. The ID is the counter before it goes up: at 4 this returns "4"
    // and leaves 5 for the next call.
    return std::to_string(m_sessionCounter++);
}

bool TallyvoxHID::startVotes(IVoteSessionMutators *poll, const int &baseId, SessionsParameters *)
{
    // The session parameters are not used for a USB base, and TallyvoxAPI ignores the base ID as
    // well.
    return m_api->startVotes(poll, baseId);
}

bool TallyvoxHID::stopVotes()
{
    return m_api->stopVotes();
}

bool TallyvoxHID::startCaptureBaseCode(IVoteSessionMutators *session, const int &baseId, SessionsParameters *)
{
    return m_api->startCaptureBaseCode(session, baseId);
}

bool TallyvoxHID::stopCaptureBaseCode()
{
    return m_api->stopCaptureBaseCode();
}

// openSession() only counted up a number, so there is nothing to release. Voting and the threads
// are not affected.
void TallyvoxHID::closeSession() {}

void TallyvoxHID::printToScreenDevice(const QString &text, const int &line)
{
    // In UTF-8 a character can take several bytes, an accented e for instance two, so the text
    // passed on may be longer than the QString.
    m_api->printToScreenDevice(text.toUtf8().toStdString(), line);
}

bool TallyvoxHID::setInstructorId(std::string remoteId)
{
    return m_api->setInstructorRemoteId(std::move(remoteId));
}

bool TallyvoxHID::setWelcomeMessage(std::string text)
{
    return m_api->setWelcomeMessage(std::move(text));
}

bool TallyvoxHID::changeFrequencies(unsigned char frequency1, unsigned char frequency2, std::string instructorId)
{
    return m_api->changeFrequencies(frequency1, frequency2, std::move(instructorId));
}

bool TallyvoxHID::setFixedFrequencies(unsigned char frequency1, unsigned char frequency2)
{
    return m_api->setFixedFrequencies(frequency1, frequency2);
}

bool TallyvoxHID::setEnableFixedFrequencies(bool enable)
{
    return m_api->setEnableFixedFrequencies(enable);
}

void TallyvoxHID::soundFrequencies(unsigned seconds, unsigned char frequency1, unsigned char frequency2)
{
    // The seconds are handed over as the API's count, and its result is dropped because this
    // interface returns nothing.
    m_api->soundFrequencies(seconds, frequency1, frequency2);
}

bool TallyvoxHID::stopDeviceReaderLoop()
{
    m_api->stopDeviceReaderLoop();
    // The API call returns nothing, so true means only that the request was passed on. The same
    // holds for startDeviceReaderLoop().
    return true;
}

bool TallyvoxHID::startDeviceReaderLoop()
{
    m_api->startDeviceReaderLoop();
    return true;
}

void TallyvoxHID::readDeviceOnce(unsigned char *buffer, int length)
{
    m_api->readDeviceOnce(buffer, length);
}

// The firmware writer stops on a failed step, so each result is the API's.
bool TallyvoxHID::setRFMicroFirmwareCRC(unsigned char crcHigh, unsigned char crcLow, bool waitAck)
{
    return m_api->setRFMicroFirmwareCRC(crcHigh, crcLow, waitAck);
}

bool TallyvoxHID::setRFMicroFirmwareDataRecord(unsigned char addressHigh, unsigned char addressLow,
                                               unsigned char *data, int length, bool waitAck)
{
    return m_api->setRFMicroFirmwareDataRecord(addressHigh, addressLow, data, length, waitAck);
}

bool TallyvoxHID::startRFMicroFirmwareDownload(bool waitAck)
{
    return m_api->startRFMicroFirmwareDownload(waitAck);
}

bool TallyvoxHID::endRFMicroFirmwareDownload(bool waitAck)
{
    return m_api->endRFMicroFirmwareDownload(waitAck);
}

bool TallyvoxHID::startUSBMicroFirmwareUpdate(unsigned char a, unsigned char b, unsigned char c, bool waitAck)
{
    return m_api->startUSBMicroFirmwareUpdate(a, b, c, waitAck);
}

bool TallyvoxHID::setUSBMicroFirmwareUpdate(unsigned char *data, int length, bool waitAck)
{
    return m_api->setUSBMicroFirmwareUpdate(data, length, waitAck);
}

bool TallyvoxHID::endUSBMicroFirmwareUpdate(unsigned char a, unsigned char b, unsigned char c, bool waitAck)
{
    return m_api->endUSBMicroFirmwareUpdate(a, b, c, waitAck);
}

void TallyvoxHID::sendQueryBaseFirmwareVersionRequest()
{
    // The API's result is dropped here and in the next three queries, so a caller cannot tell from
    // them that a request failed.
    m_api->sendQueryBaseFirmwareVersionRequest();
}

void TallyvoxHID::sendQueryBaseFixedFrequencyRequest()
{
    m_api->sendQueryBaseFixedFrequencyRequest();
}

void TallyvoxHID::sendQueryBaseStatusRequest()
{
    m_api->sendQueryBaseStatusRequest();
}

void TallyvoxHID::sendQueryBaseBootloaderModeWithOriginalInterfaceRequest()
{
    m_api->sendQueryBaseBootloaderModeWithOriginalInterfaceRequest();
}

void TallyvoxHID::login()
{
    // With TallyvoxAPI a second login only logs a warning, as the threads are already running. An
    // error in creating a thread passes through to the caller.
    m_api->run();
}

void TallyvoxHID::logout()
{
    // The API's threads keep running after a logout; only the radio activity is stopped and the
    // base's screen text set.
    m_api->stopRFActivity();
}

bool TallyvoxHID::getRegisteredForWebClickerId(const QString &, const QString &, const QString &,
                                               const QString &, const QString &, MobivoxSettings *)
{
    return false;
}

bool TallyvoxHID::getRegisteredForWebClickerId(const QString &, QString &, QString &, QString &, QString &,
                                               MobivoxSettings *)
{
    // The four output strings are left as the caller passed them, so they must not be read as an
    // answer.
    return false;
}

QList<WebServerCourse> TallyvoxHID::askCourseList(const QString &, QStringList &, bool)
{
    // The string list is left untouched too, here and in askOneCourseInfo().
    return {};
}

QList<WebServerCourse> TallyvoxHID::askOneCourseInfo(const QString &, QStringList &, bool)
{
    return {};
}

QStringList TallyvoxHID::askInstrDetails()
{
    return {};
}

QStringList TallyvoxHID::askUnivList(const QString &, MobivoxSettings *)
{
    return {};
}

bool TallyvoxHID::RegisterInstructor(const QString &)
{
    // True although nothing is registered, so a caller can carry on as after a success; deleting
    // and renaming a web course answer likewise.
    return true;
}

bool TallyvoxHID::deleteWebCourse(const QString &)
{
    return true;
}

bool TallyvoxHID::renameWebCourse(const QString &, const QString &)
{
    return true;
}

void TallyvoxHID::sendCorrectAnswer(const QString &, IVoteSessionMutators *) {}

unsigned TallyvoxHID::getBaseFirmwareVersion()
{
    return m_api->getBaseFirmwareVersion();
}

bool TallyvoxHID::checkNetworkConnectionWithMobivoxServer(const QString &, bool)
{
    // Always false, without trying any connection.
    return false;
}

bool TallyvoxHID::checkMobivoxSession(const QString &)
{
    return false;
}

void TallyvoxHID::fireBaseFrequencyFreeSignal()
{
    // Goes straight to this object's own BaseManagement and not through m_api, so it works without
    // the threads running.
    m_management->frequenceFree();
}
