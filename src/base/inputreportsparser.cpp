/*
 * Decodes queued base reports into votes for the current poll and into calls of the base
 * management. listenWait takes reports in batches and gives each to handleReport, which picks the
 * vote path or the management path by the first two bytes. Entry points take m_mutex and pass the
 * work to a Locked counterpart, because that mutex guards the poll pointer, the sequence state and
 * the instructor's ID together. The finished-status timer runs on the event loop's thread and
 * takes the same mutex before it touches the poll.
 */
#include "base/inputreportsparser.h"

#include "base/ibasedataevents.h"
#include "base/ibasemanagement.h"
#include "base/ieventloop.h"
#include "base/irawdata.h"
#include "base/isettingsapi.h"
#include "registration/capturebasecodesession.h"
#include "session/ivotesessionmutators.h"
#include "session/voteelement.h"

#include <QtGlobal>

#include <boost/asio/post.hpp>

#include <deque>

constexpr std::chrono::seconds InputReportsParser::kFinishedStatusDelay;

namespace {

constexpr unsigned char kClassReply = 0x01;
constexpr unsigned char kClassBaseReport = 0x02;
constexpr unsigned char kKindVotes = 0x30;
// Bytes 0 to 3 hold the class, the kind, the report number and the count of record bytes.
constexpr int kFirstRecordByte = 4;

// Numeric nibbles 1 to 14; 0 and 15 have no character.
constexpr char kNumericCharacters[] = " 0123456789E-^";

// Alphanumeric codes below 0x80; '\0' where the base defines no character.
constexpr char kLowTable[48] = {
    '\0', ' ', ' ', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M',
    'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', ' ', '+', '-',
    '\0', 'E', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '=', '_', '^', '\0'
};
// The character after the '.' of codes 0x80 and above, by code - 0x80.
constexpr char kHighTable[48] = {
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P',
    'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', '\0', '+', '-', '=', '_', '^',
    '\0', 'E', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '\0', '\0', '\0', '\0'
};

// The table starts at nibble 1: 1 is a blank, 2 is '0', 11 is '9' and 14 is '^'.
char numericCharacter(unsigned nibble)
{
    return nibble >= 1 && nibble <= 14 ? kNumericCharacters[nibble - 1] : '\0';
}

// Where the decimal-point code puts the point; -1: nowhere.
int pointIndex(unsigned char code)
{
    // The four exact codes are tried first; after that the high nibble alone decides, so 0x10 and
    // 0x1F both give 3.
    switch (code) {
    case 0x07: return 4;
    case 0x0B: return 5;
    case 0x0D: return 6;
    case 0x0E: return 7;
    default: break;
    }
    switch (code >> 4) {
    case 0x1: return 3;
    case 0x2: return 2;
    case 0x4: return 1;
    default: return -1;
    }
}

// Bytes a management report must hold for its fields to be read.
std::size_t neededBytes(unsigned char reportClass, unsigned char kind)
{
    // Each size is the highest index managementReportLocked reads plus one: kind 0x15 reads up to
    // b[7], hence 8. A new field there needs its size raised here.
    if (reportClass == kClassReply) {
        switch (kind) {
        case 0x15: return 8;
        case 0x17:
        case 0x22: return 3;
        default: return 2;
        }
    }
    if (reportClass == kClassBaseReport) {
        switch (kind) {
        case 0x18: return 28;
        case 0x2B: return 10;
        default: return 2;
        }
    }
    return 2;
}

} // namespace

// Without settings the instructor's ID starts empty, which switches off the instructor check in
// voteAnswerLocked.
InputReportsParser::InputReportsParser(IEventLoop *eventLoop, IRawData *queue,
                                       IBaseDataEvents *dataEvents, IBaseManagement *management,
                                       ISettingsAPI *settings)
    : m_eventLoop(eventLoop),
      m_queue(queue),
      m_dataEvents(dataEvents),
      m_management(management),
      m_instructorRemoteId(settings ? settings->getInstructorRemoteIdInit() : std::string())
{
}

InputReportsParser::~InputReportsParser() = default;

// ---- Thread body -------------------------------------------------------

void InputReportsParser::listenWait()
{
    std::deque<IRawData::Element> batch;
    while (!m_stop.load()) {
        m_queue->waitAndTakeAll(*m_dataEvents, batch, m_stop);
        // Handled outside the queue's lock, so the reader never waits for us.
        for (IRawData::Element &element : batch) {
            // After a stop request the rest of the batch is dropped unhandled.
            if (m_stop.load())
                break;
            handleReport(InputReport::fromElement(*element));
        }
        batch.clear();
    }
}

void InputReportsParser::listenLoop()
{
    std::deque<IRawData::Element> batch;
    {
        // Takes what is queued at this moment and handles it after the lock is released; a report
        // arriving meanwhile waits for the next call.
        std::lock_guard<std::mutex> lock(m_dataEvents->mutex());
        while (!m_queue->isEmpty())
            batch.push_back(m_queue->takeFront());
    }
    for (IRawData::Element &element : batch)
        handleReport(InputReport::fromElement(*element));
}

void InputReportsParser::requestStop()
{
    // The flag is set before the notification, so that a thread woken by it sees the stop.
    m_stop = true;
    m_dataEvents->inputReportReceived();
}

// ---- Setters -----------------------------------------------------------

void InputReportsParser::initializeParser()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // With both flags set, the next report and vote numbers are accepted whatever they are, so a
    // restart is not taken for a loss.
    m_awaitingFirstVote = true;
    m_awaitingFirstReport = true;
    m_lastVoteNumber = 0;
    m_lastReportNumber = 0;
}

void InputReportsParser::setVoteSession(IVoteSessionMutators *poll)
{
    // Reports are handled under this mutex, so the call waits until a report in progress is done
    // with the old poll.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_poll = poll;
}

void InputReportsParser::setInstructorRemoteId(const std::string &remoteId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_instructorRemoteId = remoteId;
}

// ---- Reports -----------------------------------------------------------

void InputReportsParser::handleReport(const InputReport &report)
{
    // The mutex stays held during the calls into the poll and the management. They must not call a
    // locking method of this class on the same thread, since std::mutex is not recursive.
    std::lock_guard<std::mutex> lock(m_mutex);
    handleLocked(report);
}

void InputReportsParser::handleLocked(const InputReport &report)
{
    // Both bytes can be read even for an empty report, because the array is always 64 bytes and
    // zero-filled. Each path checks the received size itself.
    if (report.bytes[0] == kClassBaseReport && report.bytes[1] == kKindVotes)
        voteResultLocked(report);
    else
        managementReportLocked(report);
}

void InputReportsParser::voteResult(const InputReport &report)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    voteResultLocked(report);
}

bool InputReportsParser::voteAnswer(const InputReport &report, int &position, int end)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return voteAnswerLocked(report, position, end);
}

void InputReportsParser::managementReport(const InputReport &report)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    managementReportLocked(report);
}

// Tells whether a number continues the sequence. A repeat of the last number counts as continuing,
// since it shows no gap.
bool InputReportsParser::checkSequence(bool &first, std::uint8_t &last, std::uint8_t number)
{
    if (first) {
        first = false;
        last = number;
        return true;
    }
    // The cast wraps the sum to 8 bits, so 0 follows 255; without it 255 + 1 would be 256 and
    // never match.
    const bool follows = number == last || number == static_cast<std::uint8_t>(last + 1);
    // Stored after a gap too, so one gap is reported once: after 7, a 9 returns false and a
    // following 10 returns true.
    last = number;
    return follows;
}

void InputReportsParser::voteResultLocked(const InputReport &report)
{
    if (report.size < std::size_t(kFirstRecordByte)) {
        qWarning("InputReportsParser: vote report of %u bytes ignored", unsigned(report.size));
        return;
    }
    const std::uint8_t number = report.bytes[2];
    const int recordBytes = report.bytes[3];

    // The base sends a report again when it missed our acknowledgement.
    if (!m_awaitingFirstVote && number == m_lastReportNumber)
        return;
    // checkSequence stands before the test of m_poll so that the last number is also updated while
    // no poll is set.
    if (!checkSequence(m_awaitingFirstReport, m_lastReportNumber, number) && m_poll)
        m_poll->aReportIsLostSlot();

    // The length byte is the base's claim; the records never run past the
    // bytes actually received.
    int end = recordBytes + kFirstRecordByte - 1;
    const int lastByte = int(report.size) - 1;
    // Example: 10 claimed bytes give end = 13; if 12 bytes were received, lastByte is 11 and end
    // becomes 11. A record cut off by this is refused by voteAnswerLocked.
    if (end > lastByte) {
        ++m_overlongReports;
        qWarning("InputReportsParser: vote report %u claims %d record bytes, holds %d; cut at its end",
                 unsigned(number), recordBytes, lastByte - kFirstRecordByte + 1);
        end = lastByte;
    }
    VoteBatch batch;
    // voteAnswerLocked leaves position on the record's last byte and the increment steps to the
    // next record: a 5-byte record at 4 leaves 8, so the next starts at 9. A refused record ends
    // the loop, as the start of the next one is then unknown.
    for (int position = kFirstRecordByte; position <= end; ++position) {
        if (!voteAnswerLocked(report, position, end, &batch))
            break;
    }
    // Votes decoded before a refused record are still delivered.
    flushVotesLocked(&batch);
}

// Hands the collected votes to the poll in one call. A null batch is allowed: voteAnswer passes
// votes on singly.
void InputReportsParser::flushVotesLocked(VoteBatch *batch)
{
    if (!batch || batch->isEmpty())
        return;
    if (m_poll)
        m_poll->addVotes(batch->constData(), batch->size());
    else
        qDeleteAll(*batch); // cannot happen: the poll changes only under m_mutex
    // Only the pointers are dropped here; votes passed to a poll are not deleted by this class.
    batch->clear();
}

bool InputReportsParser::voteAnswerLocked(const InputReport &report, int &position, int end, VoteBatch *batch)
{
    // position and end can come from an outside caller through voteAnswer, so they are checked
    // against the bytes received.
    if (position < kFirstRecordByte || end >= int(report.size) || position > end)
        return false;
    const unsigned char *record = report.bytes.data() + position;
    const int length = recordLength(record[0]);
    // The whole record must fit: one of type 0x88 at position 4 covers bytes 4 to 16 and needs end
    // to be at least 16. On refusal position stays unchanged.
    if (length == 0 || position + length - 1 > end)
        return false;

    const IVoteConstants::VoteMode mode = convertVoteTypeToVoteMode(record[0]);
    const std::string remoteId = extractClickerID(record + 1);
    std::string answer;
    switch (record[0]) {
    case 0x87:
        answer = convertNumericAnswer(record + 4, record[8]);
        break;
    case 0x88:
        answer = convertAlphaNumericAnswer(record + 4, 8);
        break;
    case 0x8B:
        answer = convertAlphaNumericAnswer(record + 4, 16);
        break;
    default:
        // The type itself is the answer: 0x81 gives 'A', 0x86 gives 'F'. Other types were refused
        // above through recordLength.
        answer = std::string(1, static_cast<char>('A' + (record[0] - 0x81)));
        break;
    }
    const std::uint8_t voteNumber = record[length - 1];
    // Moved before the returns below, because each true result must leave position on the record's
    // last byte.
    position += length - 1;

    if (!checkSequence(m_awaitingFirstVote, m_lastVoteNumber, voteNumber) && m_poll) {
        // Votes collected so far go out before the loss is announced, which keeps the poll's calls
        // in the order of the records.
        flushVotesLocked(batch);
        m_poll->aVoteIsLostSlot();
    }

    if (!m_instructorRemoteId.empty() && remoteId == m_instructorRemoteId) {
        // Earlier votes are delivered before the instructor's command can act on the poll.
        flushVotesLocked(batch);
        // While remote IDs are captured the instructor's keys are not commands.
        if (!dynamic_cast<CaptureBaseCodeSession *>(m_poll))
            m_management->instructorRemoteCommandReceived(remoteId, answer);
        // The instructor's record never becomes a vote, whether or not it was forwarded. With no
        // poll the cast yields null, so the command is still forwarded.
        return true;
    }
    if (m_poll) {
        // Allocated only when there is a poll to receive it. With a batch it waits for the flush;
        // without one it goes to the poll at once.
        auto *vote = new VoteElement(report.received, remoteId, answer, mode, voteNumber, false, false);
        if (batch)
            batch->append(vote);
        else
            m_poll->addVote(vote);
    }
    return true;
}

void InputReportsParser::managementReportLocked(const InputReport &report)
{
    const unsigned char *b = report.bytes.data();
    if (report.size < neededBytes(b[0], b[1])) {
        qWarning("InputReportsParser: report %02x %02x of %u bytes is too short, ignored", b[0], b[1],
                 unsigned(report.size));
        return;
    }
    if (b[0] == kClassReply) {
        switch (b[1]) {
        case 0x11:
            // A late acknowledgement must not reopen a poll that was stopped
            // meanwhile, nor announce a started poll twice.
            if (m_poll && m_poll->getVoteStatus() < IVoteSessionMutators::Started)
                m_poll->setVoteStatus(IVoteSessionMutators::Started);
            // Done even if the poll's status was left alone: the next report and vote numbers
            // become new starting points.
            m_awaitingFirstVote = true;
            m_awaitingFirstReport = true;
            break;
        case 0x15: {
            if (b[2] == 0xAA)
                break;
            int major, minor, first, second;
            // The layout depends on byte 2. With 0x00 the version is in bytes 4 and 5 and the
            // frequencies in 6 and 7; with 0xB1 all four count as 0; otherwise byte 2 is already
            // the major version and the fields start there.
            if (b[2] == 0x00) {
                major = b[4];
                minor = b[5];
                first = b[6];
                second = b[7];
            } else if (b[2] == 0xB1) {
                major = minor = first = second = 0;
            } else {
                major = b[2];
                minor = b[3];
                first = b[4];
                second = b[5];
            }
            // The status report is the one the base answers after a firmware
            // write: what it says is what the rest of the application reads.
            if (major != 0 || minor != 0)
                m_firmwareVersion = major * 256 + minor;
            // Version 0.0 leaves the stored version as it was but is still passed on. A stored
            // version packs both parts: 3 and 2 give 770.
            m_management->baseFirmwareVersionReceived(major, minor);
            m_management->baseCurrentFrequencyReceived(first, second);
            m_management->baseCurrentStatusReceived(b[2], b[3], b[4], b[5], b[6], b[7]);
            break;
        }
        case 0x17:
            if (b[2] == 0xAA)
                m_management->baseSendBasebandPacketAckReceived();
            break;
        case 0x22:
            m_management->baseFixedFrequencyReceived(b[2]);
            break;
        default:
            break;
        }
        return;
    }
    if (b[0] == kClassBaseReport) {
        switch (b[1]) {
        case 0x18:
            // Packed like the status report's version, high byte first: 1 and 4 give 260.
            m_firmwareVersion = b[26] * 256 + b[27];
            if (b[2] == 0x0E)
                m_management->baseRFMicroFirmwareDataRecordAckReceived();
            break;
        case 0x2B:
            // The explicit length is needed because the bytes carry no terminator; zero bytes
            // among the eight stay in the string.
            m_management->frequenceOccupied(std::string(reinterpret_cast<const char *>(b + 2), 8));
            break;
        case 0x2C:
            m_management->frequenceFree();
            break;
        default:
            break;
        }
    }
}

// ---- Finished-status timer ---------------------------------------------

void InputReportsParser::prepareTimerForFinishedStatus()
{
    if (!m_eventLoop)
        return;
    boost::asio::io_context &service = m_eventLoop->getClickIoService();
    // The timer lives on the event-loop thread only.
    boost::asio::post(service, [this, &service] {
        // Replacing the timer destroys the previous one and cancels its pending wait, so a
        // repeated call starts the delay anew.
        m_finishedTimer = std::make_unique<boost::asio::steady_timer>(service, kFinishedStatusDelay);
        // The handler captures this, so the event loop must not run it after the parser is
        // destroyed.
        m_finishedTimer->async_wait([this](const boost::system::error_code &error) {
            fireTimedFinishedStatus(error);
        });
    });
}

void InputReportsParser::fireTimedFinishedStatus(const boost::system::error_code &error)
{
    if (error)
        return; // replaced or cancelled
    // Needed because this runs on the event loop's thread while the parser thread may be handling
    // a report.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_poll)
        m_poll->setVoteStatus(IVoteSessionMutators::Stopped);
}

// ---- Decoding ----------------------------------------------------------

int InputReportsParser::recordLength(unsigned char type)
{
    // Lengths count the type byte, three ID bytes, the answer and the vote number. These types
    // have no answer bytes, hence 5; 0x87 adds four digit bytes and a point code, 0x88 adds 8
    // codes and 0x8B adds 16.
    if (type >= 0x81 && type <= 0x86)
        return 5;
    switch (type) {
    case 0x87: return 10;
    case 0x88: return 13;
    case 0x8B: return 21;
    // 0 marks an unknown type and makes voteAnswerLocked refuse the record.
    default: return 0;
    }
}

IVoteConstants::VoteMode InputReportsParser::convertVoteTypeToVoteMode(unsigned char type)
{
    switch (type) {
    case 0x87: return IVoteConstants::Numeric;
    case 0x88:
    case 0x8B: return IVoteConstants::ShortAnswer;
    default: return IVoteConstants::MultipleChoice;
    }
}

std::string InputReportsParser::extractClickerID(const unsigned char *idBytes)
{
    static const char digits[] = "0123456789ABCDEF";
    // The record carries three ID bytes; the fourth is their XOR. 12 34 56 gives 70, so the text
    // is "12345670". An instructor's ID must have this upper-case form to match.
    const unsigned char bytes[4] = { idBytes[0], idBytes[1], idBytes[2],
                                     static_cast<unsigned char>(idBytes[0] ^ idBytes[1] ^ idBytes[2]) };
    std::string text;
    text.reserve(8);
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

std::string InputReportsParser::convertNumericAnswer(const unsigned char *digits, unsigned char pointCode)
{
    // Built with '\0' where a nibble has no character: the point's index
    // counts those places; they are taken out afterwards.
    std::string text;
    for (int i = 0; i < 4; ++i) {
        // A zero high nibble adds no place at all, while a zero low nibble adds a '\0' place that
        // still counts for the point.
        if (digits[i] >= 0x10)
            text += numericCharacter(digits[i] >> 4);
        text += numericCharacter(digits[i] & 0x0F);
    }
    const int index = pointIndex(pointCode);
    // Example: 23 45 00 00 with code 0x20 gives "0123" and two '\0' places; the point goes in at
    // index 2 and the answer is "01.23". An index past the built places leaves the point out.
    if (index >= 0 && std::size_t(index) <= text.size())
        text.insert(std::size_t(index), 1, '.');
    std::string answer;
    for (char c : text) {
        if (c != '\0')
            answer += c;
    }
    return answer;
}

std::string InputReportsParser::convertAlphaNumericAnswer(const unsigned char *codes, int count)
{
    std::string answer;
    for (int i = 0; i < count; ++i) {
        const unsigned char code = codes[i];
        // Low codes give one character or none: 0x03 is 'A', 0x22 is '0', and 0x00 adds nothing.
        if (code < 0x80) {
            if (code < sizeof(kLowTable) && kLowTable[code] != '\0')
                answer += kLowTable[code];
            continue;
        }
        const unsigned index = code - 0x80u;
        if (index >= sizeof(kHighTable))
            continue; // beyond the table: nothing, not even the point
        // The point is added even if the table has no character for the code: 0x80 gives ".A",
        // 0x9A just ".".
        answer += '.';
        if (kHighTable[index] != '\0')
            answer += kHighTable[index];
    }
    return answer;
}
