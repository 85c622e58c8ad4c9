/*
 * Turns each operation on the base into one or more numbered commands, looked up in the command
 * collection under one fixed type and sent with an optional payload. Operations run their bodies
 * through guarded, and because they call one another, these guards nest. Plugging, opening,
 * reading, closing and leaving login go straight to the transport. A true result for a command
 * says that it was accepted for sending, not that the base has answered; answers come back as
 * input reports. Only the firmware operations wait for the writer's queue to run empty before they
 * return.
 */
#include "base/protocoltallyvox.h"

#include "base/hidbuffer.h"
#include "base/specificationcollectiontallyvox1479f03rev7.h"
#include "base/usbclickerexception.h"

#include <algorithm>

// Before C++17 a static constexpr member needs this definition outside the class as soon as it is
// odr-used, for example when it is bound to a const reference.
const bool ProtocolTallyvox::m_bUsingNewUSBSDK;
constexpr int ProtocolTallyvox::kReadyTries;

namespace {

// Every operation reports a transport error as false.
template<typename Body>
bool guarded(Body &&body)
{
    // Only UsbClickerException becomes false. Anything else, such as std::bad_alloc while a
    // payload is built, still reaches the caller.
    try {
        return body();
    } catch (const UsbClickerException &) {
        return false;
    }
}

constexpr int kCommandType = 1;
constexpr std::size_t kMaxWelcomeLength = 60;
// Three less than a USB block, because an RF record starts with 0x0C and two more bytes: 3 + 57 =
// 60.
constexpr int kMaxRFRecordData = 57;
constexpr int kMaxUSBBlockData = 60;
constexpr std::size_t kDisplayWidth = 16;

} // namespace

ProtocolTallyvox::ProtocolTallyvox(ISleeper *sleeper, ISpecificationCollection *commands,
                                   ISettingsAPI *settings)
    : m_sleeper(sleeper), m_commands(commands), m_settings(settings)
{
}

// A value that the collection does not know gives a null command, which the && turns into false
// before it is dereferenced.
bool ProtocolTallyvox::send(int value)
{
    IUSBSpecifications *command = m_commands->Command(kCommandType, value);
    return command && command->sendCommand();
}

// The payload is destroyed when this returns, so the pointer given to sendCommand is good only for
// the length of that call.
bool ProtocolTallyvox::send(int value, std::vector<unsigned char> payload)
{
    IUSBSpecifications *command = m_commands->Command(kCommandType, value);
    return command && command->sendCommand(payload.data(), payload.size());
}

// The firmware updater paces its records on this: return only once the
// writer has sent and paused for everything queued so far. Polls with a short
// pause so the waiting thread does not spin.
bool ProtocolTallyvox::sendAndWaitForWriter(int value, std::vector<unsigned char> payload)
{
    IUSBSpecifications *command = m_commands->Command(kCommandType, value);
    if (!command || !command->sendCommand(payload.data(), payload.size()))
        return false;
    // The test is on the whole queue, so reports that other threads add in the meantime lengthen
    // the wait.
    while (!command->isCommandsQueueEmpty())
        m_sleeper->shortSleep();
    return true;
}

bool ProtocolTallyvox::pingBasePlug()
{
    return guarded([&] {
        // The query has to succeed and also report a connection. The call must stay to the left of
        // the &&, since it fills in the flag that the right side reads.
        bool connected = false;
        return transport()->isDeviceConnected(connected) && connected;
    });
}

// Asks only whether the base is plugged in, as pingBasePlug does; deviceIsReady is polled by
// waitForDeviceConnectedAndReady.
bool ProtocolTallyvox::isDeviceConnectedAndReady()
{
    return pingBasePlug();
}

// Returns at the first positive answer without sleeping. Every miss is followed by a pause, the
// last one included.
bool ProtocolTallyvox::waitForDeviceConnectedAndReady()
{
    return guarded([&] {
        for (int attempt = 0; attempt < kReadyTries; ++attempt) {
            if (transport()->deviceIsReady())
                return true;
            m_sleeper->midSleep();
        }
        return false;
    });
}

// The first step that fails ends the sequence. Nothing done before it is undone, so the transport
// may still be open after a false result.
bool ProtocolTallyvox::openBase()
{
    return guarded([&] {
        m_sleeper->longSleep();
        transport()->init(); // the wait below decides
        if (!waitForDeviceConnectedAndReady())
            return false;
        // The input queue gets its greatest depth before the first command goes out, so that the
        // answers to the burst below have the most room.
        if (!transport()->setReportBufferPageSize(transport()->maxReportBufferPageSize()))
            return false;
        // Queues two reports, 0x12 and then 0x16, because stopVotes ends by starting login.
        if (!stopVotes())
            return false;
        // Without settings both texts are empty, and PrintToScreenDevice then blanks both lines.
        const std::string line1 = m_settings ? m_settings->getWelcomeMessageScreenInit(1) : std::string();
        const std::string line2 = m_settings ? m_settings->getWelcomeMessageScreenInit(2) : std::string();
        if (!PrintToScreenDevice(line1, 1) || !PrintToScreenDevice(line2, 2))
            return false;
        if (!send(0x2E))
            return false;
        if (!setEnabledCapabilities())
            return false;
        if (!send(0x15))
            return false;
        return queryBaseFirmwareVersion();
    });
}

bool ProtocolTallyvox::closeBase()
{
    return guarded([&] { return transport()->close(); });
}

bool ProtocolTallyvox::resetBase()
{
    return guarded([&] {
        // The result is kept across the pause, so the pause also takes place when the command was
        // not accepted.
        const bool queued = send(0x18);
        m_sleeper->midSleep();
        return queued;
    });
}

bool ProtocolTallyvox::readDeviceTimeOut(unsigned char *buffer, int length,
                                         TallyvoxEventData *eventData, bool *eventFlag, int timeoutMs)
{
    return guarded([&] {
        return transport()->getInputReportTimeOut(buffer, length, eventData, eventFlag, timeoutMs);
    });
}

// The first letter goes out lowered by 0x20, and the third byte is the XOR of the two letters as
// given. A and B are sent as 0x21 0x42 0x03.
bool ProtocolTallyvox::setFrequencies(unsigned char first, unsigned char second, bool)
{
    return guarded([&] {
        if (!isFrequencyLetter(first) || !isFrequencyLetter(second))
            return false;
        return send(0x10, { static_cast<unsigned char>(first - 0x20), second,
                            static_cast<unsigned char>(first ^ second) });
    });
}

// Packs both letters into one byte, a hex digit each: A and C give 0xAC. The codes run from 0xAA
// to 0xDD, so they cannot collide with the 0x00 that switches the fixed frequencies off.
bool ProtocolTallyvox::setFixedFrequencies(unsigned char first, unsigned char second, bool)
{
    return guarded([&] {
        if (!isFrequencyLetter(first) || !isFrequencyLetter(second))
            return false;
        const unsigned char code = static_cast<unsigned char>(((0xA + (first - 'A')) << 4)
                                                              | (0xA + (second - 'A')));
        return send(0x21, { code });
    });
}

// Only switching off is possible here. Switching on needs the two letters and goes through
// setFixedFrequencies, so true is refused with nothing sent.
bool ProtocolTallyvox::setEnableFixedFrequencies(bool enable)
{
    return guarded([&] {
        if (enable)
            return false;
        return send(0x21, { 0x00 });
    });
}

// Stops the poll first. The third byte is the duration here and not an XOR: A, B and 5 are sent as
// 0x21 0x42 0x05. The outcome arrives later as an input report.
bool ProtocolTallyvox::soundFrequencies(unsigned char first, unsigned char second,
                                        unsigned int duration)
{
    return guarded([&] {
        if (duration < 1 || duration > 30 || !isFrequencyLetter(first) || !isFrequencyLetter(second))
            return false;
        if (!send(0x12))
            return false;
        return send(0x2A, { static_cast<unsigned char>(first - 0x20), second,
                            static_cast<unsigned char>(duration) });
    });
}

// Value 0x17 serves several operations, told apart by the first payload byte: 0x0B here, 0x0C for
// a data record, 0x5A and 0xA5 for start and end, and others further down.
bool ProtocolTallyvox::setRFMicroFirmwareCRC(unsigned char byte1, unsigned char byte2, bool)
{
    return guarded([&] { return sendAndWaitForWriter(0x17, { 0x0B, byte1, byte2 }); });
}

bool ProtocolTallyvox::setRFMicroFirmwareDataRecord(unsigned char byte1, unsigned char byte2,
                                                    const unsigned char *data, int length, bool)
{
    return guarded([&] {
        // A null pointer is accepted only with length 0, where the copy below has an empty range.
        if (length < 0 || length > kMaxRFRecordData || (length > 0 && !data))
            return false;
        // The payload has its full size whatever the length, so a short record goes out padded
        // with zeros and its real length is not transmitted.
        std::vector<unsigned char> payload(IUSBSpecifications::kMaxPayload, 0);
        payload[0] = 0x0C;
        payload[1] = byte1;
        payload[2] = byte2;
        std::copy(data, data + length, payload.begin() + 3);
        return sendAndWaitForWriter(0x17, std::move(payload));
    });
}

bool ProtocolTallyvox::startRFMicroFirmwareDownload(bool)
{
    return guarded([&] { return sendAndWaitForWriter(0x17, { 0x5A }); });
}

bool ProtocolTallyvox::endRFMicroFirmwareDownload(bool)
{
    return guarded([&] { return sendAndWaitForWriter(0x17, { 0xA5 }); });
}

bool ProtocolTallyvox::startUSBMicroFirmwareUpdate(unsigned char byte1, unsigned char byte2,
                                                   unsigned char byte3, bool)
{
    return guarded([&] { return sendAndWaitForWriter(0x40, { byte1, byte2, byte3 }); });
}

bool ProtocolTallyvox::setUSBMicroFirmwareDataBlock(const unsigned char *data, int length, bool)
{
    return guarded([&] {
        if (length < 0 || length > kMaxUSBBlockData || (length > 0 && !data))
            return false;
        // Padded like an RF record, but the data starts at the first byte because the command
        // value alone identifies a block.
        std::vector<unsigned char> payload(IUSBSpecifications::kMaxPayload, 0);
        std::copy(data, data + length, payload.begin());
        return sendAndWaitForWriter(0x41, std::move(payload));
    });
}

bool ProtocolTallyvox::endUSBMicroFirmwareUpdate(unsigned char byte1, unsigned char byte2,
                                                 unsigned char byte3, bool)
{
    return guarded([&] { return sendAndWaitForWriter(0x42, { byte1, byte2, byte3 }); });
}

bool ProtocolTallyvox::sendQueryBaseFirmwareVersionRequest()
{
    return guarded([&] { return send(0x15); });
}

bool ProtocolTallyvox::sendQueryBaseFixedFrequencyRequest()
{
    return guarded([&] { return send(0x22); });
}

// Sends the same report as the firmware version request. One answer to 0x15 can carry both the
// version and the frequencies.
bool ProtocolTallyvox::sendQueryBaseStatusRequest()
{
    return guarded([&] { return send(0x15); });
}

bool ProtocolTallyvox::sendQueryBaseBootloaderModeWithOriginalInterfaceRequest()
{
    return guarded([&] { return send(0x15, { 0xB1 }); });
}

// The mode is sent before the start command, and a mode that is not accepted keeps the poll from
// starting.
bool ProtocolTallyvox::startVotes(IVoteConstants::VoteMode mode)
{
    return guarded([&] {
        setEnabledCapabilities(); // its failure does not stop the poll
        // LongAnswer goes out as 0x68 and every other mode as the low byte of its enum value, so
        // renumbering the enum would change what the base receives.
        const unsigned char code = mode == IVoteConstants::LongAnswer
                ? 0x68
                : static_cast<unsigned char>(static_cast<int>(mode) & 0xFF);
        if (!send(0x19, { code }))
            return false;
        return send(0x11);
    });
}

bool ProtocolTallyvox::prepareStopVotes()
{
    return guarded([&] { return send(0x17, { 0x01, 0x03, 0x07 }); });
}

// Ending a poll puts the base back into login. False can therefore also mean that the stop was
// queued and only the login command was not.
bool ProtocolTallyvox::stopVotes()
{
    return guarded([&] {
        if (!send(0x12))
            return false;
        return startLogin(m_settings ? m_settings->getInstructorRemoteIdInit() : std::string());
    });
}

// The id is not used; the command goes out without a payload.
bool ProtocolTallyvox::startLogin(const std::string &)
{
    return guarded([&] { return send(0x16); });
}

bool ProtocolTallyvox::stopLogin()
{
    return guarded([&] { return transport()->tallyvoxBaseExitLogin(); });
}

// The transport fills in the version during the call, whereas the query requests only queue a
// command whose answer comes later.
bool ProtocolTallyvox::getBaseFirmwareVersion(unsigned int &version)
{
    return guarded([&] { return transport()->tallyvoxBaseFirmwareVersion(version); });
}

// Cuts the text at 16 bytes or pads it with blanks, which overwrite what is left of a longer
// earlier text. "Tallyvox System" has 15 characters and gets one blank. Any line number other than
// 1 means the lower line.
bool ProtocolTallyvox::PrintToScreenDevice(const std::string &text, std::uint16_t line)
{
    return guarded([&] {
        std::vector<unsigned char> payload(kDisplayWidth, ' ');
        std::copy_n(text.begin(), std::min(text.size(), kDisplayWidth), payload.begin());
        return send(line == 1 ? 0x13 : 0x14, std::move(payload));
    });
}

// "12345670" passes, because 0x12 ^ 0x34 ^ 0x56 = 0x70. The bytes are written before the checksum
// is tested, so they mean something only after a true result.
bool ProtocolTallyvox::decodeRemoteId(const std::string &id, unsigned char bytes[4])
{
    if (id.size() < 8)
        return false;
    for (int i = 0; i < 8; ++i) {
        const char c = id[static_cast<std::size_t>(i)];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        if (!hex)
            return false;
    }
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>((convertHexAsciiToChar(id[2 * i]) << 4)
                                              | convertHexAsciiToChar(id[2 * i + 1]));
    return tallyvox_remote_id_checksum_validate(bytes) != 0;
}

// An empty id or "0" clears the stored one. Anything else is decoded here first, so a malformed id
// is refused before the device is asked for.
bool ProtocolTallyvox::setSmartInstructorRemoteId(const std::string &id)
{
    return guarded([&] {
        if (id.empty() || id == "0")
            return clearInstructorRemoteId();
        unsigned char bytes[4];
        if (!decodeRemoteId(id, bytes))
            return false;
        return setInstructorRemoteId(id);
    });
}

bool ProtocolTallyvox::setInstructorRemoteId(const std::string &id)
{
    return guarded([&] {
        if (!pingBasePlug())
            return false;
        unsigned char bytes[4];
        if (!decodeRemoteId(id, bytes))
            return false;
        // The fourth byte is left out because it is the XOR of these three.
        return send(0x1E, { bytes[0], bytes[1], bytes[2] });
    });
}

bool ProtocolTallyvox::getInstructorRemoteId()
{
    return guarded([&] { return send(0x20); });
}

bool ProtocolTallyvox::clearInstructorRemoteId()
{
    return guarded([&] { return send(0x1F); });
}

bool ProtocolTallyvox::setWelcomeMessage(const std::string &text)
{
    return guarded([&] {
        if (!pingBasePlug())
            return false;
        // Checked before encoding: the payload holds at most 60 codes.
        if (text.size() > kMaxWelcomeLength)
            return false;
        // The encoder gets a bare pointer and no size, so the buffer must already hold one byte
        // for each character.
        std::vector<unsigned char> payload(text.size(), 0);
        SpecificationCollectionTallyvox1479F03Rev7::convertStdStringToChar(text, payload.data());
        return send(0x29, std::move(payload));
    });
}

// Sends the same 0x12 as stopVotes, but after a pause and without starting login.
bool ProtocolTallyvox::stopRFActivity()
{
    return guarded([&] {
        m_sleeper->midSleep();
        return send(0x12);
    });
}

// Uses operation 0x04 of command 0x17, not the 0x15 that sendQueryBaseFirmwareVersionRequest
// sends.
bool ProtocolTallyvox::queryBaseFirmwareVersion()
{
    return guarded([&] { return send(0x17, { 0x04 }); });
}

bool ProtocolTallyvox::clearBaseStatusInfo()
{
    return guarded([&] { return send(0x17, { 0x05 }); });
}

bool ProtocolTallyvox::setEnabledCapabilities()
{
    return guarded([&] { return send(0x32, { 0x00, 0x00 }); });
}
