/*
 * Runs a USB base station with five threads over one set of objects built in the constructor.
 * Input goes from the reader through the shared queue to the parser, which works for the poll last
 * handed to it; commands go through the protocol and the command collection to the writer.
 * startVotes() and startCaptureBaseCode() hand over a poll, and reInit() takes it away again. An
 * object can be run only once, since nothing clears m_started or m_stopping after stop().
 */
#include "base/tallyvoxapi.h"

#include "base/basedataevents.h"
#include "base/basemanagement.h"
#include "base/connectbase.h"
#include "base/deviceidhid.h"
#include "base/devicereader.h"
#include "base/eventloop.h"
#include "base/hidhidapi.h"
#include "base/inputreportsparser.h"
#include "base/irawdata.h"
#include "base/isettingsapi.h"
#include "base/protocoltallyvox.h"
#include "base/sleeperboost.h"
#include "base/specificationcollectiontallyvox1479f03rev7.h"
#include "base/writerbaseloop.h"
#include "session/ivotesessionmutators.h"

#include <QtGlobal>

#include <exception>

namespace {

constexpr std::uint8_t kReportLength = 64;

// Both ends count and case matters: 'A' and 'D' pass, 'E' and 'a' do not.
bool isFrequencyCode(unsigned char code)
{
    return code >= 'A' && code <= 'D';
}

// A thread body must not let an exception end the process.
template<typename Body>
void guardedThreadBody(const char *name, Body &&body)
{
    // A caught error ends only the thread it came from. The other four go on, and nothing starts
    // the ended one again.
    try {
        body();
    } catch (const std::exception &error) {
        qCritical("TallyvoxAPI: the %s thread ended on an error: %s", name, error.what());
    } catch (...) {
        qCritical("TallyvoxAPI: the %s thread ended on an unknown error", name);
    }
}

} // namespace

TallyvoxAPI::TallyvoxAPI(IBaseManagementEvents *events, ISettingsAPI *settingsFacade,
                         TallyvoxSettings *settings)
    : m_events(events), m_settingsFacade(settingsFacade), m_settings(settings)
{
    build(nullptr);
}

TallyvoxAPI::TallyvoxAPI(IBaseManagementEvents *events, ISettingsAPI *settingsFacade,
                         TallyvoxSettings *settings, IHID *transport)
    : m_events(events), m_settingsFacade(settingsFacade), m_settings(settings)
{
    build(transport);
}

void TallyvoxAPI::build(IHID *transport)
{
    // Each object takes raw pointers to ones made before it, so the order here matters. The
    // members are declared in the same order, so they are destroyed in reverse and no object
    // outlives what it points to.
    m_management = std::make_unique<BaseManagement>(m_events);
    m_sleeper = std::make_unique<SleeperBoost>();
    m_deviceId = std::make_unique<DeviceIDHID>(TALLYVOX_USB_VENDOR_ID, TALLYVOX_HID_BASE_PRODUCT_ID);
    if (transport) {
        // A transport passed in is only borrowed: m_ownedTransport stays empty, so the destructor
        // leaves it alone.
        m_transport = transport;
    } else {
        m_ownedTransport = std::make_unique<HIDHIDAPI>(m_deviceId.get());
        m_transport = m_ownedTransport.get();
    }
    m_writer = std::make_unique<WriterBaseLoop>(m_transport, m_sleeper.get(), kReportLength);
    m_commands = std::make_unique<SpecificationCollectionTallyvox1479F03Rev7>(m_transport, m_writer.get());
    m_protocol = std::make_unique<ProtocolTallyvox>(m_sleeper.get(), m_commands.get(), m_settingsFacade);
    // The connector has this sleeper to itself; the writer and the protocol share m_sleeper.
    m_connectorSleeper = std::make_unique<SleeperBoost>();
    // The reader and the parser are both given this queue, the point where input passes from one
    // thread to the other.
    m_queue = std::make_unique<IRawData>();
    m_eventLoop = std::make_unique<EventLoop>();
    m_dataEvents = std::make_unique<BaseDataEvents>();
    m_reader = std::make_unique<DeviceReader>(m_protocol.get(), m_dataEvents.get(), m_management.get(),
                                              m_queue.get(), m_settings);
    m_parser = std::make_unique<InputReportsParser>(m_eventLoop.get(), m_queue.get(), m_dataEvents.get(),
                                                    m_management.get(), m_settingsFacade);
    m_connector = std::make_unique<ConnectBase>(m_connectorSleeper.get(), m_protocol.get(),
                                                m_management.get(), m_parser.get());
}

TallyvoxAPI::~TallyvoxAPI()
{
    // The threads use the members through this object, and destroying a std::thread that is still
    // joinable ends the process, so they must be joined before any member goes.
    stop();
}

IBaseManagement *TallyvoxAPI::baseManagement() const
{
    // Still owned by this object; the pointer is good only as long as the API lives.
    return m_management.get();
}

// ---- Threads -----------------------------------------------------------

void TallyvoxAPI::run()
{
    // exchange() tests and sets in one step, so of two simultaneous calls just one starts the
    // threads. The flag is set before the first thread exists, so if creating a later one throws,
    // stop() still joins those already started.
    if (m_started.exchange(true)) {
        qWarning("TallyvoxAPI::run(): the base threads are already running");
        return;
    }
    // Every object already exists, so a thread may use another thread's object before that other
    // thread has begun.
    m_eventLoopThread = std::thread(&TallyvoxAPI::launchEventLoop, this);
    m_connectThread = std::thread(&TallyvoxAPI::launchConnect, this);
    m_readerThread = std::thread(&TallyvoxAPI::launchDeviceReader, this);
    m_parserThread = std::thread(&TallyvoxAPI::launchInputReportParser, this);
    m_writerThread = std::thread(&TallyvoxAPI::launchWriterLoop, this);
}

void TallyvoxAPI::stop()
{
    if (!m_started.load())
        return;
    // Set before the requests, so that the reader's loop does not call readDevice() again once it
    // returns.
    m_stopping = true;
    // All loops are asked to end before the first join, so they wind down together and not one
    // after another.
    m_connector->requestStop();
    m_reader->requestStop();
    m_parser->requestStop();
    m_writer->requestStop();
    m_eventLoop->stop();

    joinIfStarted(m_eventLoopThread);
    joinIfStarted(m_connectThread);
    // The connect thread has ended, so nothing opens the transport again;
    // closing it ends a read in progress at once.
    if (m_readerThread.joinable())
        m_protocol->closeBase();
    joinIfStarted(m_readerThread);
    joinIfStarted(m_parserThread);
    joinIfStarted(m_writerThread);
}

void TallyvoxAPI::joinIfStarted(std::thread &thread)
{
    // False for a thread that was never created or is already joined, which makes a second stop()
    // harmless to the joins.
    if (thread.joinable())
        thread.join();
}

void TallyvoxAPI::launchEventLoop()
{
    guardedThreadBody("event loop", [this] { m_eventLoop->run(); });
}

void TallyvoxAPI::launchConnect()
{
    guardedThreadBody("connect", [this] { m_connector->connectLoop(); });
}

void TallyvoxAPI::launchDeviceReader()
{
    guardedThreadBody("reader", [this] {
        // The reader is the one thread whose loop is here, since readDevice() returns between
        // reads. The guard is outside the loop, so an exception ends the reading and does not lead
        // to another try.
        while (!m_stopping.load())
            m_reader->readDevice();
    });
}

void TallyvoxAPI::launchInputReportParser()
{
    guardedThreadBody("parser", [this] { m_parser->listenWait(); });
}

void TallyvoxAPI::launchWriterLoop()
{
    guardedThreadBody("writer", [this] { m_writer->run(); });
}

// ---- Operations --------------------------------------------------------

void TallyvoxAPI::reInit()
{
    // The parser has no poll from here until the next startVotes() or startCaptureBaseCode() with
    // a non-null one.
    m_parser->setVoteSession(nullptr);
}

bool TallyvoxAPI::startVotes(IVoteSessionMutators *poll, const int &)
{
    if (!poll)
        return true;
    // The parser gets the poll before the base is told to start, so the first votes to arrive
    // already have a place to go.
    m_parser->setVoteSession(poll);
    m_protocol->startVotes(poll->getVoteMode());
    return true;
}

bool TallyvoxAPI::stopVotes()
{
    // The parser is not told, so the poll set by startVotes() stays with it and must not be
    // destroyed on the strength of this call alone.
    return m_protocol->stopVotes();
}

bool TallyvoxAPI::startCaptureBaseCode(IVoteSessionMutators *poll, const int &)
{
    if (poll)
        m_parser->setVoteSession(poll);
    return true;
}

bool TallyvoxAPI::stopCaptureBaseCode()
{
    // Nothing was sent to start the capture, so there is nothing to send here. The poll stays set
    // in the parser.
    return true;
}

void TallyvoxAPI::printToScreenDevice(const std::string &text, const int &line)
{
    m_protocol->PrintToScreenDevice(text, static_cast<std::uint16_t>(line));
}

bool TallyvoxAPI::setInstructorRemoteId(std::string remoteId)
{
    // The settings and the parser take the new ID first and keep it even if the protocol call then
    // returns false; the result speaks only for the protocol.
    if (m_settingsFacade)
        m_settingsFacade->setInstructorRemoteIdInit(remoteId);
    m_parser->setInstructorRemoteId(remoteId);
    return m_protocol->setSmartInstructorRemoteId(remoteId);
}

bool TallyvoxAPI::setWelcomeMessage(std::string text)
{
    if (m_settingsFacade)
        m_settingsFacade->setWelcomeMessageRemoteInit(text);
    return m_protocol->setWelcomeMessage(text);
}

bool TallyvoxAPI::changeFrequencies(unsigned char code1, unsigned char code2, std::string instructorId)
{
    // Both codes are checked before anything changes, so a pair such as 'A' and 'E' does not leave
    // half a change behind.
    if (!isFrequencyCode(code1) || !isFrequencyCode(code2))
        return false;
    // Remembered before sending, so the choice stays in the settings even when the base does not
    // take it.
    if (m_settingsFacade)
        m_settingsFacade->setFrequenciesInit(code1, code2);
    if (!m_protocol->setFrequencies(code1, code2, true))
        return false;
    // Login follows only a successful frequency change, and false can therefore mean that either
    // step failed.
    return m_protocol->startLogin(instructorId);
}

bool TallyvoxAPI::setFixedFrequencies(unsigned char code1, unsigned char code2)
{
    if (!isFrequencyCode(code1) || !isFrequencyCode(code2))
        return false;
    // Unlike changeFrequencies(), this neither stores the codes in the settings nor logs in
    // afterwards.
    return m_protocol->setFixedFrequencies(code1, code2, true);
}

bool TallyvoxAPI::setEnableFixedFrequencies(bool enable)
{
    return m_protocol->setEnableFixedFrequencies(enable);
}

bool TallyvoxAPI::soundFrequencies(unsigned int count, unsigned char code1, unsigned char code2)
{
    // The count comes first in this call but last in the protocol's. All three are integers, so a
    // mix-up would still compile. The codes are passed on without the 'A' to 'D' check.
    return m_protocol->soundFrequencies(code1, code2, count);
}

bool TallyvoxAPI::setRFMicroFirmwareCRC(unsigned char byte1, unsigned char byte2, bool flag)
{
    return m_protocol->setRFMicroFirmwareCRC(byte1, byte2, flag);
}

bool TallyvoxAPI::setRFMicroFirmwareDataRecord(unsigned char byte1, unsigned char byte2, unsigned char *data,
                                               int length, bool flag)
{
    return m_protocol->setRFMicroFirmwareDataRecord(byte1, byte2, data, length, flag);
}

bool TallyvoxAPI::startRFMicroFirmwareDownload(bool flag)
{
    return m_protocol->startRFMicroFirmwareDownload(flag);
}

bool TallyvoxAPI::endRFMicroFirmwareDownload(bool flag)
{
    return m_protocol->endRFMicroFirmwareDownload(flag);
}

bool TallyvoxAPI::startUSBMicroFirmwareUpdate(unsigned char byte1, unsigned char byte2, unsigned char byte3,
                                              bool flag)
{
    return m_protocol->startUSBMicroFirmwareUpdate(byte1, byte2, byte3, flag);
}

bool TallyvoxAPI::setUSBMicroFirmwareUpdate(unsigned char *data, int length, bool flag)
{
    return m_protocol->setUSBMicroFirmwareDataBlock(data, length, flag);
}

bool TallyvoxAPI::endUSBMicroFirmwareUpdate(unsigned char byte1, unsigned char byte2, unsigned char byte3,
                                            bool flag)
{
    return m_protocol->endUSBMicroFirmwareUpdate(byte1, byte2, byte3, flag);
}

bool TallyvoxAPI::sendQueryBaseFirmwareVersionRequest()
{
    return m_protocol->sendQueryBaseFirmwareVersionRequest();
}

bool TallyvoxAPI::sendQueryBaseFixedFrequencyRequest()
{
    return m_protocol->sendQueryBaseFixedFrequencyRequest();
}

bool TallyvoxAPI::sendQueryBaseStatusRequest()
{
    return m_protocol->sendQueryBaseStatusRequest();
}

bool TallyvoxAPI::sendQueryBaseBootloaderModeWithOriginalInterfaceRequest()
{
    return m_protocol->sendQueryBaseBootloaderModeWithOriginalInterfaceRequest();
}

void TallyvoxAPI::startLogin(std::string instructorId)
{
    // The protocol's result is dropped here, whereas changeFrequencies() returns it.
    m_protocol->startLogin(instructorId);
}

void TallyvoxAPI::stopRFActivity()
{
    // The two screen lines are requested after the stop. The second is padded to 16 characters,
    // four blanks on each side of eight.
    m_protocol->stopRFActivity();
    m_protocol->PrintToScreenDevice("Tallyvox System", 1);
    m_protocol->PrintToScreenDevice("    USB Base    ", 2);
}

unsigned int TallyvoxAPI::getBaseFirmwareVersion()
{
    unsigned int version = 0;
    // Only the return value decides which source is used, so a version of 0 reported with true is
    // returned as it is.
    if (m_protocol->getBaseFirmwareVersion(version))
        return version;
    return static_cast<unsigned int>(m_parser->getBaseFirmwareVersion());
}

void TallyvoxAPI::stopDeviceReaderLoop()
{
    m_reader->stopReadDeviceLoop();
}

void TallyvoxAPI::startDeviceReaderLoop()
{
    m_reader->startReadDeviceLoop();
}

void TallyvoxAPI::readDeviceOnce(unsigned char *buffer, int length)
{
    m_reader->readDeviceOnce(buffer, length);
}

ITallyvoxAPI *getConcreteITallyvoxAPI(IBaseManagementEvents *events, ISettingsAPI *settingsFacade)
{
    // The caller owns the object. Deleting it through the interface pointer runs ~TallyvoxAPI(),
    // which stops the threads.
    return new TallyvoxAPI(events, settingsFacade, nullptr);
}
