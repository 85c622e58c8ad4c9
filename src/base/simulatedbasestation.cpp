/*
 * Plays a base station in memory behind the transport interface. Each written report is recorded
 * and interpreted at once, and the answers, vote reports and injected faults go into one input
 * queue that the read calls empty. The public calls lock one mutex around the shared state, while
 * the private helpers that change this state expect it to be held already, since it is not
 * recursive. A condition variable wakes a waiting reader when something arrives or the station
 * goes away. Commands and key presses count only between init and close, while the station is
 * plugged in.
 */
#include "base/simulatedbasestation.h"

#include "base/simulatedfirmware.h"
#include "base/specificationcollectiontallyvox1479f03rev7.h"

#include <algorithm>
#include <cstring>

constexpr unsigned long SimulatedBaseStation::kMaxInputQueueDepth;
constexpr int SimulatedBaseStation::kReportLength;

namespace {

constexpr unsigned char kAck = 0xAA;
constexpr std::size_t kMaxRecordBytes = 60;
constexpr char kNumericCharacters[] = " 0123456789E-^"; // nibble = index + 1

// Alphanumeric codes below 0x80 (index = code); 0 where the base has none.
int plainCode(char c)
{
    if (c == ' ')
        return 1;
    // The codes have gaps: Z ends at 28, plus follows at 30, and 32 and 33 are passed over before
    // the digit 0 at 34. One common offset would not do.
    if (c >= 'A' && c <= 'Z')
        return 3 + (c - 'A');
    if (c == '+')
        return 30;
    if (c == '-')
        return 31;
    if (c >= '0' && c <= '9')
        return 34 + (c - '0');
    if (c == '=')
        return 44;
    if (c == '_')
        return 45;
    if (c == '^')
        return 46;
    // Marks a character without a code; encodeAlphanumeric then refuses the whole text.
    return -1;
}

// Index of the character after a '.', for the codes of 0x80 and above.
int dottedIndex(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c == '+')
        return 27;
    if (c == '-')
        return 28;
    if (c == '=')
        return 29;
    if (c == '_')
        return 30;
    if (c == '^')
        return 31;
    // Digits have the same index as in plainCode, so a plain 5 is 39 and ".5" becomes 0x80 + 39 =
    // 0xA7.
    if (c >= '0' && c <= '9')
        return 34 + (c - '0');
    return -1;
}

// Expects a character already checked to be a hex digit, as parseRemoteId does; anything else
// would fall through to the last line and give a meaningless value.
unsigned char hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned char>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned char>(c - 'A' + 10);
    return static_cast<unsigned char>(c - 'a' + 10);
}

// A copy of one field taken under the station's lock, for the read-only
// accessors called from other threads.
template <typename T>
T lockedCopy(std::mutex &mutex, const T &field)
{
    // The return value is copied before the guard unlocks, so the caller gets a consistent
    // snapshot.
    std::lock_guard<std::mutex> lock(mutex);
    return field;
}

} // namespace

SimulatedBaseStation::SimulatedBaseStation(DeviceIDHID *deviceId) : IHID(deviceId)
{
    m_display[0] = std::string(16, ' ');
    m_display[1] = std::string(16, ' ');
}

// ---- Transport ---------------------------------------------------------

bool SimulatedBaseStation::isDeviceConnected(bool &connected)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Being unplugged is not a failed query: the result is true either way and only the flag
    // differs.
    connected = m_plugged;
    if (connected)
        m_stationFamily = 0;
    return true;
}

bool SimulatedBaseStation::init()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_plugged)
        return false;
    m_open = true;
    // Reports left from an earlier session must not be read in the new one.
    m_input.clear();
    return true;
}

bool SimulatedBaseStation::close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = false;
    m_input.clear();
    // A reader waiting in getInputReportTimeOut wakes, finds the station closed and returns false
    // at once instead of waiting out its time.
    m_inputCondition.notify_all();
    return true;
}

bool SimulatedBaseStation::deviceIsReady()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
}

bool SimulatedBaseStation::setNonBlocking()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
}

// Moves the delayed reports whose time has come into the input queue. No thread does this in the
// background, so both read calls do it first. The entries are ordered by due time, and the loop
// can stop at the first one still in the future.
void SimulatedBaseStation::releaseDueReports()
{
    const auto now = Clock::now();
    while (!m_delayed.empty() && m_delayed.begin()->first <= now) {
        queueInput(m_delayed.begin()->second);
        m_delayed.erase(m_delayed.begin());
    }
}

// True with an untouched buffer means that no report was waiting, so the caller has to clear the
// buffer beforehand to tell the cases apart. False means closed or unplugged.
bool SimulatedBaseStation::getInputReport(unsigned char *buffer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open || !m_plugged)
        return false;
    releaseDueReports();
    if (!m_input.empty()) {
        std::memcpy(buffer, m_input.front().data(), kReportLength);
        m_input.pop_front();
    }
    return true;
}

bool SimulatedBaseStation::getInputReportTimeOut(unsigned char *buffer, int, TallyvoxEventData *,
                                                 bool *, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A negative timeout counts as zero: the queue is looked at once and the call returns.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        // Tested again on every turn, because waiting releases the mutex and the station may be
        // closed or unplugged in the meantime.
        if (!m_open || !m_plugged)
            return false;
        releaseDueReports();
        if (!m_input.empty()) {
            std::memcpy(buffer, m_input.front().data(), kReportLength);
            m_input.pop_front();
            return true;
        }
        // Running out of time is not an error; as in getInputReport, the buffer is simply left as
        // it was.
        if (Clock::now() >= deadline)
            return true;
        // Nobody signals when a delayed report falls due, so the wait must end at that moment by
        // itself. With a timeout of 500 ms and a report due in 200 ms, the reader wakes after 200
        // ms and delivers it.
        auto wake = deadline;
        if (!m_delayed.empty())
            wake = std::min(wake, m_delayed.begin()->first);
        m_inputCondition.wait_until(lock, wake);
    }
}

bool SimulatedBaseStation::sendOutputReport(unsigned char *report)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open || !m_plugged)
        return false;
    // A write made to fail is neither recorded nor interpreted.
    if (m_failWrites > 0) {
        --m_failWrites;
        return false;
    }
    // Recorded before it is interpreted, so writtenReports also shows commands that the station
    // ignores because it is stalled or does not know them.
    m_written.emplace_back(report, report + kReportLength);
    handleCommand(report);
    return true;
}

bool SimulatedBaseStation::setReportBufferPageSize(unsigned long depth)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // At least 1, because with a depth of 0 queueInput would throw away the report it has just
    // added.
    m_inputDepth = std::max<unsigned long>(1, std::min(depth, kMaxInputQueueDepth));
    return true;
}

bool SimulatedBaseStation::getReportBufferPageSize(unsigned long **depth)
{
    // The depth is written through the inner pointer, so both pointers must lead somewhere.
    if (!depth || !*depth)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    **depth = m_inputDepth;
    return true;
}

void SimulatedBaseStation::queueInput(const Report &report)
{
    m_input.push_back(report);
    // When the queue is full the oldest report gives way: at a depth of 2, a third report pushes
    // out the first.
    while (m_input.size() > m_inputDepth)
        m_input.pop_front();
    m_inputCondition.notify_all();
}

void SimulatedBaseStation::queueReply(std::initializer_list<unsigned char> bytes)
{
    // Starts out zeroed, so all bytes after the given ones are 0.
    Report report{};
    std::copy(bytes.begin(), bytes.end(), report.begin());
    queueInput(report);
}

// ---- Commands ----------------------------------------------------------

void SimulatedBaseStation::handleCommand(const unsigned char *report)
{
    // The value is in byte 2 and its payload starts at byte 3. A report with other leading bytes
    // is ignored without an answer.
    if (report[0] != 0 || report[1] != 1)
        return;
    // A stalled base has stopped answering anything.
    if (m_stalled)
        return;
    const unsigned char value = report[2];
    const unsigned char *payload = report + 3;
    // Asked first because, depending on the update state, it takes over values that also appear
    // below, such as 0x15 and 0x17. False hands the command on to the switch.
    if (handleFirmwareCommand(value, payload))
        return;
    // A case that breaks gets the common acknowledgement at the end. A case that returns has
    // queued its own answer or deliberately gives none.
    switch (value) {
    case 0x10: {
        // Reverses the coding of ProtocolTallyvox::setFrequencies: 0x21 0x42 0x03 gives A and B,
        // and 0x41 ^ 0x42 = 0x03 matches. A bad letter or XOR is answered with 0x00 and leaves the
        // old pair in force.
        const unsigned char first = static_cast<unsigned char>(payload[0] + 0x20);
        if (first < 'A' || first > 'D' || payload[1] < 'A' || payload[1] > 'D'
            || payload[2] != static_cast<unsigned char>(first ^ payload[1])) {
            queueReply({ 0x01, value, 0x00 });
            return;
        }
        m_frequency1 = static_cast<char>(first);
        m_frequency2 = static_cast<char>(payload[1]);
        break;
    }
    case 0x11:
        m_voting = true;
        // A poll ends login, but 0x12 does not bring it back; that takes the 0x16 which
        // ProtocolTallyvox::stopVotes sends next.
        m_login = false;
        break;
    case 0x12:
        m_voting = false;
        break;
    case 0x13:
    case 0x14:
        // 0x13 selects index 0 and 0x14 index 1. Sixteen bytes are taken each time, trailing
        // blanks included.
        m_display[value - 0x13].assign(reinterpret_cast<const char *>(payload), 16);
        return; // the display lines are not answered
    case 0x15:
        // The 0xB1 question gets its echo only in bootloader mode; otherwise the usual status
        // follows.
        if (payload[0] == 0xB1 && m_bootloader) {
            queueReply({ 0x01, 0x15, 0xB1 });
            return;
        }
        // The version is in bytes 4 and 5 and the frequencies in bytes 6 and 7, the first letter
        // lowered by 0x20 as in command 0x10.
        queueReply({ 0x01, 0x15, 0x00, 0x00, m_firmwareMajor, m_firmwareMinor,
                     static_cast<unsigned char>(m_frequency1 - 0x20),
                     static_cast<unsigned char>(m_frequency2) });
        return;
    case 0x16:
        m_login = true;
        break;
    case 0x17:
        queueReply({ 0x01, 0x17, kAck });
        // These two operations get a second report after the acknowledgement, with the version in
        // bytes 26 and 27. A 0x0C gets here only outside bootloader mode, since
        // handleFirmwareCommand takes it otherwise.
        if (payload[0] == 0x04 || payload[0] == 0x0C) {
            Report information{};
            information[0] = 0x02;
            information[1] = 0x18;
            information[2] = payload[0] == 0x04 ? 0x04 : 0x0E;
            information[26] = m_firmwareMajor;
            information[27] = m_firmwareMinor;
            queueInput(information);
        }
        return;
    case 0x18:
        restart();
        break;
    case 0x19:
        m_voteMode = payload[0];
        break;
    case 0x1E:
        m_instructorSet = true;
        std::copy(payload, payload + 3, m_instructorId.begin());
        break;
    case 0x1F:
        m_instructorSet = false;
        m_instructorId.fill(0);
        break;
    case 0x20:
        queueReply({ 0x01, 0x20, static_cast<unsigned char>(m_instructorSet ? 1 : 0), m_instructorId[0],
                     m_instructorId[1], m_instructorId[2] });
        return;
    case 0x21:
        m_fixedFrequency = payload[0];
        break;
    case 0x22:
        queueReply({ 0x01, 0x22, m_fixedFrequency });
        return;
    case 0x29: {
        // The welcome text ends at the first byte that is not a character code.
        std::string text;
        for (int i = 0; i < 60 && payload[i] >= 0x80; ++i) {
            const int index = payload[i] - 0x80;
            // Codes 0x80 to 0xA9 index the table; from 0xAA on a blank stands in, which keeps the
            // lookup within 42 entries.
            text += index < 42 ? SpecificationCollectionTallyvox1479F03Rev7::kLcdCharacters[index] : ' ';
        }
        m_welcome = text;
        break;
    }
    case 0x2A: {
        // Two answers: the acknowledgement at once, then the result, 0x2B with the pair if it is
        // in use or 0x2C if it is free.
        queueReply({ 0x01, 0x2A, kAck });
        const std::string pair{ static_cast<char>(payload[0] + 0x20), static_cast<char>(payload[1]) };
        Report result{};
        result[0] = 0x02;
        // Looked up with find, so a pair that was never set counts as free and no entry is created
        // for it.
        const auto used = m_pairsInUse.find(pair);
        if (used != m_pairsInUse.end() && used->second) {
            result[1] = 0x2B;
            result[2] = static_cast<unsigned char>(pair[0]);
            result[3] = static_cast<unsigned char>(pair[1]);
        } else {
            result[1] = 0x2C;
        }
        if (m_listeningScale <= 0.0) {
            queueInput(result);
            return;
        }
        // The payload's duration is taken as seconds and scaled: 10 at a scale of 0.01 gives a
        // result after 0.1 s.
        const auto delay = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(payload[2] * m_listeningScale));
        m_delayed.emplace(Clock::now() + delay, result);
        // A reader may already be sleeping towards a later moment; waking it makes it work out its
        // wake time again with this entry.
        m_inputCondition.notify_all();
        return;
    }
    case 0x32:
        m_capabilities = { payload[0], payload[1] };
        break;
    // Acknowledged without any effect. 0x41 and 0x42 arrive here only while no USB update is
    // running, and 0x40 is always taken by handleFirmwareCommand.
    case 0x23:
    case 0x24:
    case 0x25:
    case 0x2D:
    case 0x2E:
    case 0x30:
    case 0x40:
    case 0x41:
    case 0x42:
    case 0xFF:
        break;
    default:
        return; // not a command of this base: no answer
    }
    queueReply({ 0x01, value, kAck });
}

// Counts down to the record that is to be lost. At 2, two records pass and the third is dropped;
// -1 then switches the countdown off.
bool SimulatedBaseStation::takeFirmwareRecord()
{
    if (m_dropFirmwareAt == 0) {
        m_dropFirmwareAt = -1;
        return false;
    }
    if (m_dropFirmwareAt > 0)
        --m_dropFirmwareAt;
    return true;
}

// Runs after the record's answer is queued, so the last record before a stall is still answered.
// With m_stallAfter at 1, the station falls silent right after this record. Dropped records do not
// count.
void SimulatedBaseStation::firmwareRecordTaken()
{
    ++m_firmwareRecords;
    if (m_stallAfter > 0 && --m_stallAfter == 0) {
        m_stallAfter = -1;
        m_stalled = true;
    }
}

bool SimulatedBaseStation::handleFirmwareCommand(unsigned char value, const unsigned char *payload)
{
    // The second answer to an RF record, telling that its content was taken; the plain 0x17
    // acknowledgement goes out before it.
    const auto recordAcknowledgement = [this] {
        Report report{};
        report[0] = 0x02;
        report[1] = 0x18;
        report[2] = 0x0E;
        report[26] = m_firmwareMajor;
        report[27] = m_firmwareMinor;
        queueInput(report);
    };
    switch (value) {
    case 0x15:
        // The bare acknowledgement appears only when setStatusAnswersAck has been switched on, and
        // the 0xB1 question in bootloader mode still goes to handleCommand for its echo.
        if (!m_statusAck || (payload[0] == 0xB1 && m_bootloader))
            return false;
        queueReply({ 0x01, 0x15, kAck });
        return true;
    case 0x17:
        // Accepted at any time: a second start discards the image, checksum and record count
        // collected so far.
        if (payload[0] == 0x5A) {
            m_bootloader = true;
            m_rfImage.clear();
            m_rfChecksum.clear();
            m_rfRecords = 0;
            queueReply({ 0x01, 0x17, kAck });
            return true;
        }
        if (!m_bootloader || (payload[0] != 0x0C && payload[0] != 0x0B && payload[0] != 0xA5))
            return false;
        queueReply({ 0x01, 0x17, kAck });
        // A dropped record has already had its plain acknowledgement; what is missing is the 0x0E
        // report, and its data is not stored.
        if (!takeFirmwareRecord())
            return true;
        if (payload[0] == 0x0C) {
            // High byte first: 0x12 0x34 is address 0x1234. Thirty-two bytes are kept per record,
            // and a later record for the same address replaces them.
            const int address = (payload[1] << 8) | payload[2];
            for (int i = 0; i < 32; ++i)
                m_rfImage[address + i] = payload[3 + i];
            ++m_rfRecords;
        } else if (payload[0] == 0x0B) {
            m_rfChecksum = { payload[1], payload[2] };
        } else {
            // The image counts as written if at least one record came in. The checksum is only
            // kept for rfFirmwareChecksum and not compared.
            m_rfImageWritten = m_rfRecords > 0;
            m_bootloader = false;
        }
        recordAcknowledgement();
        firmwareRecordTaken();
        return true;
    case 0x40:
        m_usbUpdating = true;
        // Low byte first, unlike the RF address: 0x10 0x01 means 0x0110, or 272 blocks.
        m_usbExpectedBlocks = payload[1] | (payload[2] << 8);
        m_usbImage.clear();
        queueReply({ 0x01, 0x40, kAck });
        return true;
    case 0x41:
        if (!m_usbUpdating)
            return false;
        // A dropped USB block gets no answer at all, whereas a dropped RF record still has its
        // first one.
        if (!takeFirmwareRecord())
            return true;
        m_usbImage.insert(m_usbImage.end(), payload, payload + 32);
        queueReply({ 0x01, 0x41, kAck });
        firmwareRecordTaken();
        return true;
    case 0x42: {
        if (!m_usbUpdating)
            return false;
        if (!takeFirmwareRecord())
            return true;
        // The update is over even if the check below fails, so another attempt has to begin with
        // 0x40 again.
        m_usbUpdating = false;
        unsigned sum = 0;
        for (unsigned char byte : m_usbImage)
            sum += byte;
        // Both the block count and the low 16 bits of the byte sum must agree. Two blocks full of
        // 0xFF add up to 64 * 255 = 16320 = 0x3FC0, expected as 0xC0 0x3F.
        const bool whole = static_cast<int>(m_usbImage.size() / 32) == m_usbExpectedBlocks
                           && (sum & 0xFFFF) == static_cast<unsigned>(payload[1] | (payload[2] << 8));
        queueReply({ 0x01, 0x42, static_cast<unsigned char>(whole ? kAck : 0x00) });
        // The version changes only when an RF image was written earlier and the USB image is
        // whole. Clearing the flag means the next update needs a new RF image.
        if (whole && m_rfImageWritten) {
            m_rfImageWritten = false;
            ++m_firmwareUpdates;
            // A version set through setFirmwareVersionAfterUpdate takes precedence over the one in
            // the image.
            if (m_versionAfterUpdateSet) {
                m_firmwareMajor = m_versionAfterUpdate[0];
                m_firmwareMinor = m_versionAfterUpdate[1];
            } else {
                // The written firmware tells its own version, as a base's does.
                const auto major = m_rfImage.find(SimulatedFirmware::VersionAddress);
                const auto minor = m_rfImage.find(SimulatedFirmware::VersionAddress + 1);
                // Both bytes must have been written by some record; otherwise the old version
                // stays.
                if (major != m_rfImage.end() && minor != m_rfImage.end()) {
                    m_firmwareMajor = major->second;
                    m_firmwareMinor = minor->second;
                }
            }
        }
        firmwareRecordTaken();
        return true;
    }
    default:
        return false;
    }
}

// Ends poll and login, blanks the display and forgets listening results still to come. The
// frequencies, the instructor's id and reports already queued remain. Called with the mutex held,
// by command 0x18 and by unplug.
void SimulatedBaseStation::restart()
{
    m_voting = false;
    m_login = false;
    m_display[0] = std::string(16, ' ');
    m_display[1] = std::string(16, ' ');
    m_delayed.clear();
}

// ---- State -------------------------------------------------------------

bool SimulatedBaseStation::isPlugged() const
{
    return lockedCopy(m_mutex, m_plugged);
}

bool SimulatedBaseStation::isOpen() const
{
    return lockedCopy(m_mutex, m_open);
}

bool SimulatedBaseStation::isVoting() const
{
    return lockedCopy(m_mutex, m_voting);
}

bool SimulatedBaseStation::isInLoginMode() const
{
    return lockedCopy(m_mutex, m_login);
}

unsigned char SimulatedBaseStation::voteModeCode() const
{
    return lockedCopy(m_mutex, m_voteMode);
}

std::string SimulatedBaseStation::frequencies() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::string{ m_frequency1, m_frequency2 };
}

unsigned char SimulatedBaseStation::fixedFrequencyCode() const
{
    return lockedCopy(m_mutex, m_fixedFrequency);
}

std::string SimulatedBaseStation::instructorRemoteId() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_instructorSet)
        return std::string();
    static const char digits[] = "0123456789ABCDEF";
    // Only three bytes are stored, so the fourth is worked out again: 0x12 0x34 0x56 gives 0x70
    // and the text "12345670".
    const unsigned char bytes[4] = { m_instructorId[0], m_instructorId[1], m_instructorId[2],
                                     static_cast<unsigned char>(m_instructorId[0] ^ m_instructorId[1]
                                                                ^ m_instructorId[2]) };
    std::string text;
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

std::string SimulatedBaseStation::displayLine(int line) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An unknown line number gives an empty text, while a blank display line is 16 spaces.
    return line == 1 ? m_display[0] : line == 2 ? m_display[1] : std::string();
}

std::string SimulatedBaseStation::welcomeText() const
{
    return lockedCopy(m_mutex, m_welcome);
}

unsigned char SimulatedBaseStation::capabilities(int index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return index == 0 || index == 1 ? m_capabilities[static_cast<std::size_t>(index)] : 0;
}

unsigned int SimulatedBaseStation::firmwareVersion() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The major number is the high byte: 3 and 7 give 3 * 256 + 7 = 775.
    return m_firmwareMajor * 256u + m_firmwareMinor;
}

void SimulatedBaseStation::setFirmwareVersion(unsigned char major, unsigned char minor)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_firmwareMajor = major;
    m_firmwareMinor = minor;
}

// Changes only the mode; unlike the 0x5A command it keeps an image collected earlier.
void SimulatedBaseStation::setBootloaderMode(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bootloader = on;
}

void SimulatedBaseStation::setFirmwareVersionAfterUpdate(unsigned char major, unsigned char minor)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_versionAfterUpdateSet = true;
    m_versionAfterUpdate[0] = major;
    m_versionAfterUpdate[1] = minor;
}

void SimulatedBaseStation::setStatusAnswersAck(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_statusAck = on;
}

bool SimulatedBaseStation::isInBootloaderMode() const
{
    return lockedCopy(m_mutex, m_bootloader);
}

std::map<int, unsigned char> SimulatedBaseStation::rfFirmwareImage() const
{
    return lockedCopy(m_mutex, m_rfImage);
}

std::vector<unsigned char> SimulatedBaseStation::rfFirmwareChecksum() const
{
    return lockedCopy(m_mutex, m_rfChecksum);
}

std::vector<unsigned char> SimulatedBaseStation::usbFirmwareImage() const
{
    return lockedCopy(m_mutex, m_usbImage);
}

// A running total that neither a new update nor unplugging sets back.
int SimulatedBaseStation::firmwareRecordsTaken() const
{
    return lockedCopy(m_mutex, m_firmwareRecords);
}

int SimulatedBaseStation::firmwareUpdatesCompleted() const
{
    return lockedCopy(m_mutex, m_firmwareUpdates);
}

// The key is the two letters in the order command 0x2A sends them, for example "AB".
void SimulatedBaseStation::setFrequencyPairInUse(const std::string &pair, bool inUse)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pairsInUse[pair] = inUse;
}

// At 1 the listening lasts its full number of seconds. At 0 or below, the result is queued
// together with the acknowledgement.
void SimulatedBaseStation::setListeningTimeScale(double scale)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listeningScale = std::max(0.0, scale);
}

std::vector<std::vector<unsigned char>> SimulatedBaseStation::writtenReports() const
{
    return lockedCopy(m_mutex, m_written);
}

void SimulatedBaseStation::clearWrittenReports()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_written.clear();
}

std::size_t SimulatedBaseStation::pendingInputReports() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_input.size();
}

// Also closes the station, so after plug it needs init before it takes commands again. A stall and
// a USB update in progress end here, while bootloader mode and the frequencies survive.
void SimulatedBaseStation::unplug()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_plugged = false;
    m_open = false;
    m_input.clear();
    m_batch.clear();
    m_batching = false;
    restart();
    m_stalled = false;
    m_stallAfter = -1;
    m_usbUpdating = false;
    // Lets a waiting reader find out at once that the station is gone.
    m_inputCondition.notify_all();
}

void SimulatedBaseStation::plug()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_plugged = true;
}

// ---- Remotes -----------------------------------------------------------

bool SimulatedBaseStation::parseRemoteId(const std::string &text, unsigned char id[3])
{
    // Exactly eight characters are required, whereas ProtocolTallyvox::decodeRemoteId ignores what
    // follows the eighth.
    if (text.size() != 8)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return false;
    }
    unsigned char bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>((hexValue(text[2 * i]) << 4) | hexValue(text[2 * i + 1]));
    if (bytes[3] != (bytes[0] ^ bytes[1] ^ bytes[2]))
        return false;
    // Written only after the checksum has passed, so a refused text leaves the caller's array
    // alone.
    std::copy(bytes, bytes + 3, id);
    return true;
}

bool SimulatedBaseStation::encodeNumeric(const std::string &number, unsigned char digits[4],
                                         unsigned char &point)
{
    std::string plain;
    int pointIndex = -1;
    for (char c : number) {
        if (c == '.') {
            if (pointIndex >= 0)
                return false;
            // The point is not stored as a character; its position is the number of characters
            // before it.
            pointIndex = static_cast<int>(plain.size());
            continue;
        }
        // strchr also finds the terminating null of the table, so a null character has to be
        // refused separately.
        if (c == '\0' || !std::strchr(kNumericCharacters, c))
            return false;
        plain += c;
    }
    // A leading point is refused, since the first table entry below is the same 0x0F that means no
    // point.
    if (plain.empty() || plain.size() > 8 || pointIndex == 0)
        return false;
    static const unsigned char pointCodes[8] = { 0x0F, 0x40, 0x20, 0x10, 0x07, 0x0B, 0x0D, 0x0E };
    if (pointIndex > 7)
        return false;
    point = pointIndex < 0 ? 0x0F : pointCodes[pointIndex];
    plain.resize(8, ' ');
    for (int i = 0; i < 4; ++i) {
        // "12.5" leaves "125" with the point at 2, so point is 0x20. The nibbles are 3, 4 and 7,
        // then 1 for each blank, which gives 0x34 0x71 0x11 0x11.
        const auto high = std::strchr(kNumericCharacters, plain[2 * i]) - kNumericCharacters + 1;
        const auto low = std::strchr(kNumericCharacters, plain[2 * i + 1]) - kNumericCharacters + 1;
        digits[i] = static_cast<unsigned char>((high << 4) | low);
    }
    return true;
}

bool SimulatedBaseStation::encodeAlphanumeric(const std::string &text, std::vector<unsigned char> &codes)
{
    codes.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A point merges with the next character into a single code. A point at the end, or before
        // a character without a dotted code, falls through to plainCode and makes the text
        // invalid.
        if (text[i] == '.' && i + 1 < text.size() && dottedIndex(text[i + 1]) >= 0) {
            codes.push_back(static_cast<unsigned char>(0x80 + dottedIndex(text[i + 1])));
            ++i;
            continue;
        }
        const int code = plainCode(text[i]);
        if (code < 0)
            return false;
        codes.push_back(static_cast<unsigned char>(code));
    }
    if (codes.empty() || codes.size() > 16)
        return false;
    // Filled up with code 1, the blank, to one of the two record sizes. ".AB" becomes 0x80, 4 and
    // six times 1.
    codes.resize(codes.size() <= 8 ? 8 : 16, 1);
    return true;
}

// Adds the vote number to a finished record and sends it or puts it into the batch. The caller
// must hold the mutex.
bool SimulatedBaseStation::pressRecord(const unsigned char *id, std::vector<unsigned char> record)
{
    if (!m_open || !m_plugged)
        return false;
    const bool instructor = m_instructorSet && std::equal(id, id + 3, m_instructorId.begin());
    // The instructor's remote is heard outside a poll too; all others need a running one.
    if (!instructor && !m_voting)
        return false;
    // Passes over one number, so the receiver sees a gap as if a vote had been lost.
    if (m_skipVoteNumber) {
        m_skipVoteNumber = false;
        ++m_voteNumber;
    }
    record.push_back(m_voteNumber++);
    if (m_batching) {
        // A record that no longer fits sends the batch off first. A multiple choice record has 5
        // bytes, so 12 fill the 60 and the thirteenth starts a new report. Moving the batch into
        // the parameter leaves it empty for the insert below.
        if (m_batch.size() + record.size() > kMaxRecordBytes)
            flushVoteReport(std::move(m_batch));
        m_batch.insert(m_batch.end(), record.begin(), record.end());
    } else {
        flushVoteReport(std::move(record));
    }
    return true;
}

// Puts the header before the records: 0x02, 0x30, the report number and the length of the records
// in bytes. Requested faults are applied here once each.
void SimulatedBaseStation::flushVoteReport(std::vector<unsigned char> records)
{
    if (records.empty())
        return;
    if (m_skipReportNumber) {
        m_skipReportNumber = false;
        ++m_reportNumber;
    }
    Report report{};
    report[0] = 0x02;
    report[1] = 0x30;
    report[2] = m_reportNumber++;
    report[3] = static_cast<unsigned char>(records.size());
    std::copy(records.begin(), records.end(), report.begin() + 4);
    // The records were copied with their real size, so only the length byte is wrong.
    if (m_corruptLength) {
        m_corruptLength = false;
        report[3] = m_corruptLengthValue;
    }
    // The report has already used up its number, so its loss shows as a gap in the numbering of
    // the next one.
    if (m_dropReports > 0) {
        --m_dropReports;
        return;
    }
    queueInput(report);
    // The copy carries the same report number, which lets a receiver recognise it as a repeat.
    if (m_duplicateReports > 0) {
        --m_duplicateReports;
        queueInput(report);
    }
}

bool SimulatedBaseStation::pressMultipleChoice(const std::string &remoteId, char answer)
{
    unsigned char id[3];
    if (answer < 'A' || answer > 'F' || !parseRemoteId(remoteId, id))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    // A is 0x81 and F is 0x86; pressRecord appends the vote number after the three id bytes.
    return pressRecord(id, { static_cast<unsigned char>(0x81 + (answer - 'A')), id[0], id[1], id[2] });
}

bool SimulatedBaseStation::pressNumeric(const std::string &remoteId, const std::string &number)
{
    unsigned char id[3];
    unsigned char digits[4];
    unsigned char point = 0;
    if (!parseRemoteId(remoteId, id) || !encodeNumeric(number, digits, point))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    return pressRecord(id, { 0x87, id[0], id[1], id[2], digits[0], digits[1], digits[2], digits[3], point });
}

bool SimulatedBaseStation::pressAlphanumeric(const std::string &remoteId, const std::string &text)
{
    unsigned char id[3];
    std::vector<unsigned char> codes;
    if (!parseRemoteId(remoteId, id) || !encodeAlphanumeric(text, codes))
        return false;
    // The leading byte tells the length: 0x88 for 8 codes and 0x8B for 16.
    std::vector<unsigned char> record{ static_cast<unsigned char>(codes.size() == 8 ? 0x88 : 0x8B), id[0],
                                       id[1], id[2] };
    record.insert(record.end(), codes.begin(), codes.end());
    std::lock_guard<std::mutex> lock(m_mutex);
    return pressRecord(id, std::move(record));
}

bool SimulatedBaseStation::pressInstructorKey(InstructorKey key)
{
    // The accessor locks and unlocks on its own. Holding the mutex across the presses below would
    // deadlock, as they lock it again.
    const std::string id = instructorRemoteId();
    if (id.empty())
        return false;
    switch (key) {
    case InstructorKey::A: return pressMultipleChoice(id, 'A');
    case InstructorKey::B: return pressMultipleChoice(id, 'B');
    case InstructorKey::C: return pressMultipleChoice(id, 'C');
    case InstructorKey::D: return pressMultipleChoice(id, 'D');
    case InstructorKey::E: return pressMultipleChoice(id, 'E');
    case InstructorKey::F: return pressMultipleChoice(id, 'F');
    // The keys without a letter are sent as fixed texts of eight characters, each in one
    // alphanumeric record.
    case InstructorKey::Left: return pressAlphanumeric(id, "--118811");
    case InstructorKey::Right: return pressAlphanumeric(id, "--228822");
    case InstructorKey::Up: return pressAlphanumeric(id, "--  88  ");
    case InstructorKey::Down: return pressAlphanumeric(id, "--008800");
    case InstructorKey::Previous: return pressAlphanumeric(id, "--338833");
    case InstructorKey::Next: return pressAlphanumeric(id, "--448844");
    }
    return false;
}

// From here on records are gathered, and a report leaves when the batch is full or at endBatch.
void SimulatedBaseStation::beginBatch()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_batching = true;
}

void SimulatedBaseStation::endBatch()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_batching = false;
    // An empty batch sends nothing and uses up no report number.
    flushVoteReport(std::move(m_batch));
    m_batch.clear();
}

// ---- Faults ------------------------------------------------------------

void SimulatedBaseStation::dropNextVoteReport()
{
    // Requests add up: two calls lose the next two reports.
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_dropReports;
}

void SimulatedBaseStation::duplicateNextVoteReport()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_duplicateReports;
}

void SimulatedBaseStation::skipNextReportNumber()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A flag and not a counter, so repeated calls before the next report still skip one number.
    m_skipReportNumber = true;
}

void SimulatedBaseStation::skipNextVoteNumber()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_skipVoteNumber = true;
}

void SimulatedBaseStation::corruptNextLengthByte(unsigned char length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_corruptLength = true;
    m_corruptLengthValue = length;
}

void SimulatedBaseStation::injectUnknownReport()
{
    injectReport({ 0x02, 0x77, 0x13, 0x37 });
}

void SimulatedBaseStation::injectReport(const std::vector<unsigned char> &bytes)
{
    // Shorter input is filled up with zeros and longer input is cut to the report length. Vote
    // numbering and the requested vote faults do not apply on this path.
    Report report{};
    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), kReportLength), report.begin());
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_open && m_plugged)
        queueInput(report);
}

void SimulatedBaseStation::failNextWrites(int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces an earlier count instead of adding to it; 0 or less makes writes succeed again.
    m_failWrites = std::max(0, count);
}

void SimulatedBaseStation::dropFirmwareAcknowledgement(int recordsFromNow)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // 0 loses the very next record. Negative values count as 0, so this call cannot switch a
    // pending loss off.
    m_dropFirmwareAt = std::max(0, recordsFromNow);
}

void SimulatedBaseStation::stallAfterFirmwareRecords(int records)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Zero or less stalls at once. A stalled station still accepts and records writes but answers
    // none of them, and unplug is what ends the stall.
    if (records <= 0) {
        m_stallAfter = -1;
        m_stalled = true;
    } else {
        m_stallAfter = records;
    }
}
