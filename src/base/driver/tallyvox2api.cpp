/*
 * Turns calls into command messages for the base and turns the base's reports into events.
 * Outgoing messages pass through exchange, which waits for a full-size reply, and mostly through
 * command, which also checks the acknowledgement; the front panel text is sent without waiting.
 * Incoming reports enter at tallyvox2_api_on_report, are split into records, decoded to text and
 * emitted to the sink. Sequence numbers, the instructor's identifier and the frequency check state
 * are shared between callers and the delivery thread under stateLock, which is released before an
 * event is emitted.
 */
#include "base/driver/tallyvox2.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>

namespace {

constexpr unsigned char kAck = 0xAA;
// Accepted beside kAck only in the reply to the instructor clear command.
constexpr unsigned char kInstructorClearAck = 0xA0;

} // namespace

struct Tallyvox2Api
{
    Tallyvox2Hid *hid = nullptr;
    // Not covered by stateLock: the sink and its argument are set before the device is opened and
    // must stay unchanged while reports can arrive.
    TallyvoxEventSink sink = nullptr;
    void *sinkArgument = nullptr;

    // Guards the fields below: the decoder reads them on the delivery thread
    // while callers change them.
    std::mutex stateLock;
    unsigned char instructorKnown = 0;
    unsigned char instructorId[4] {};
    // While this is 1 there is no earlier number to compare with, so the next report sets the
    // starting point and cannot count as a gap. firstVote does the same for records.
    unsigned char firstReport = 1;
    unsigned char lastReportSequence = 0;
    unsigned char firstVote = 1;
    unsigned char lastVoteSequence = 0;
    unsigned char listening = 0;
    unsigned char activity = 0;
};

extern "C" const char tallyvox2_welcome_msg_chars[43] = " 1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ-+=?_";

namespace {

bool isFrequencyLetter(char letter)
{
    return letter >= 'A' && letter <= 'D';
}

// Sends a message and waits for its reply (64 bytes).
int exchange(Tallyvox2Api *api, const unsigned char *message, int length, unsigned char *reply)
{
    int replyLength = 0;
    std::memset(reply, 0, TALLYVOX2_REPORT_SIZE);
    const int code = tallyvox2_hid_send_msg(api->hid, message, length, TALLYVOX2_COMMAND_WAIT_MS, reply,
                                            &replyLength, TALLYVOX2_REPORT_SIZE);
    if (code != TALLYVOX_TC_DONE)
        return code;
    // A reply of any other length is an I/O error, so after TALLYVOX_TC_DONE callers may read any
    // byte of the report.
    return replyLength == TALLYVOX2_REPORT_SIZE ? TALLYVOX_TC_DONE : TALLYVOX_TC_IO;
}

// A command whose reply must carry the acknowledgement in byte 2.
int command(Tallyvox2Api *api, const unsigned char *message, int length, bool acceptInstructorClear = false)
{
    unsigned char reply[TALLYVOX2_REPORT_SIZE];
    const int code = exchange(api, message, length, reply);
    if (code != TALLYVOX_TC_DONE)
        return code;
    if (reply[2] == kAck || (acceptInstructorClear && reply[2] == kInstructorClearAck))
        return TALLYVOX_TC_DONE;
    return TALLYVOX_TC_NAK;
}

void resetState(Tallyvox2Api *api)
{
    std::lock_guard<std::mutex> guard(api->stateLock);
    api->instructorKnown = 0;
    std::memset(api->instructorId, 0, sizeof api->instructorId);
    api->firstReport = 1;
    api->lastReportSequence = 0;
    api->firstVote = 1;
    api->lastVoteSequence = 0;
    api->listening = 0;
    api->activity = 0;
}

// Every event leaves through here and gets its time stamp just before delivery. The event lives on
// the caller's stack, so its pointer is good only during the sink call.
void emit(Tallyvox2Api *api, TallyvoxEventData &event)
{
    event.time = tallyvox_time_ms_get();
    if (api->sink)
        api->sink(api->sinkArgument, &event);
}

void emitSequenceGap(Tallyvox2Api *api, int32_t type, unsigned char next, unsigned char previous)
{
    TallyvoxEventData event {};
    event.type = type;
    event.data[0] = next;
    event.data[1] = previous;
    emit(api, event);
}

// Event layout: the four identifier bytes come first, then the code in host byte order. The code
// is copied with memcpy because data is a byte array.
void emitCode(Tallyvox2Api *api, int32_t type, const unsigned char *remoteId, int32_t code)
{
    TallyvoxEventData event {};
    event.type = type;
    std::memcpy(event.data, remoteId, 4);
    std::memcpy(event.data + 4, &code, sizeof code);
    emit(api, event);
}

void emitText(Tallyvox2Api *api, const unsigned char *remoteId, const char *text)
{
    TallyvoxEventData event {};
    event.type = TALLYVOX_EVENT_TEXT_ANSWER;
    std::memcpy(event.data, remoteId, 4);
    // The text follows the four identifier bytes and takes up to 127 characters. strncpy leaves a
    // longer text unterminated, hence the explicit end.
    char *destination = reinterpret_cast<char *>(event.data + 4);
    std::strncpy(destination, text, 127);
    destination[127] = '\0';
    emit(api, event);
}

// Only a text of exactly one character has a code: "A" to "E" give 1 to 5 and "F" gives 128.
// Anything else, the empty text included, gives 0.
int32_t answerCode(const char *text)
{
    if (text[0] != '\0' && text[1] == '\0') {
        if (text[0] >= 'A' && text[0] <= 'E')
            return text[0] - 'A' + 1;
        if (text[0] == 'F')
            return 128;
    }
    return 0;
}

// The special keys arrive as short-answer texts and are compared whole, spaces included. They map
// to 129 to 134 in table order, so "--118811" gives 129 and "--448844" gives 134; reordering the
// table would change the codes.
int32_t instructorKeyCode(const char *text)
{
    static const char *const specialKeys[] = { "--118811", "--228822", "--  88  ",
                                               "--008800", "--338833", "--448844" };
    for (int i = 0; i < 6; ++i) {
        if (std::strcmp(text, specialKeys[i]) == 0)
            return 129 + i;
    }
    return answerCode(text);
}

// Nibble of a numeric digit byte to its character; 0 ends the text.
char numericCharacter(unsigned nibble)
{
    if (nibble == 1)
        return ' ';
    // Digits are stored with an offset of 2: nibble 2 is '0' and nibble 11 is '9'.
    if (nibble >= 2 && nibble <= 11)
        return static_cast<char>('0' + nibble - 2);
    switch (nibble) {
    case 12: return 'E';
    case 13: return '-';
    case 14: return '^';
    default: return '\0';
    }
}

// Gives the one-based place of the character that the decimal point goes in front of, or 0 for
// none. Places 5 to 8 need an exact code, while 1 to 4 look at the high nibble alone, so 0x20
// gives 3.
int decimalPosition(unsigned char code)
{
    switch (code) {
    case 0x07: return 5;
    case 0x0B: return 6;
    case 0x0D: return 7;
    case 0x0E: return 8;
    default: break;
    }
    switch (code >> 4) {
    case 1: return 4;
    case 2: return 3;
    case 4: return 2;
    case 8: return 1;
    default: return 0;
    }
}

// Digits (four bytes) and the decimal-point code of a numeric record.
void decodeNumeric(const unsigned char *digits, unsigned char pointCode, char *text)
{
    // Four bytes hold at most eight characters, which leaves room for the terminator.
    char raw[9] = { 0 };
    int length = 0;
    bool ended = false;
    // Once a nibble ends the text, later ones are ignored even if they would decode to a
    // character.
    auto put = [&](unsigned nibble) {
        const char c = numericCharacter(nibble);
        if (ended || c == '\0') {
            ended = true;
            return;
        }
        raw[length++] = c;
    };
    for (int i = 0; i < 4; ++i) {
        // A zero high nibble is skipped instead of ending the text, so a byte can carry a single
        // character: 0x03 gives "1" and 0x34 gives "12".
        if (digits[i] >= 0x10)
            put(digits[i] >> 4);
        put(digits[i] & 0x0F);
    }
    const int p = decimalPosition(pointCode);
    int out = 0;
    for (int i = 0; i < length; ++i) {
        // With raw "123" and point code 0x20, p is 3 and the point goes in before index 2, giving
        // "12.3".
        if (p >= 2 && i == p - 1)
            text[out++] = '.';
        text[out++] = raw[i];
    }
    // The loop cannot place a point behind the last character: raw "12" with p equal to 3 becomes
    // "12." here.
    if (p >= 2 && length == p - 1)
        text[out++] = '.';
    text[out] = '\0';
}

// Short-answer codes; 0 ends the text, and codes beyond the tables give nothing.
const char kPlainCharacters[48] = {
    '\0', ' ', ' ', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M',
    'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', ' ', '+', '-',
    '\0', 'E', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '=', '_', '^', '\0'
};
const char kDottedCharacters[48] = {
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P',
    'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', '\0', '+', '-', '=', '_', '^',
    '\0', 'E', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '\0', '\0', '\0', '\0'
};

// A code from 0x80 up stands for a point followed by a character: 0x03 gives "A" and 0x83 gives
// ".D". The text must hold two characters per code plus the terminator; the longest record has 16
// codes, so 33 bytes are needed.
void decodeShortAnswer(const unsigned char *codes, int count, char *text)
{
    int out = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned char code = codes[i];
        if (code < 0x80) {
            if (code < sizeof kPlainCharacters)
                text[out++] = kPlainCharacters[code];
        } else if (code - 0x80 < static_cast<int>(sizeof kDottedCharacters)) {
            text[out++] = '.';
            text[out++] = kDottedCharacters[code - 0x80];
        }
    }
    // A zero code in the middle has already put a '\0' into the text, so readers stop there
    // although later codes were still written.
    text[out] = '\0';
}

// Whole record size, counting the type byte, three identifier bytes and the final sequence byte. A
// choice has nothing else and takes 5; a numeric record adds four digit bytes and the point code
// and takes 10. Zero marks an unknown type.
int recordLength(unsigned char type)
{
    if (type >= 0x81 && type <= 0x86)
        return 5;
    switch (type) {
    case 0x87: return 10;
    case 0x88: return 13;
    case 0x8B: return 21;
    default: return 0;
    }
}

// Needs a complete record whose type recordLength knows, because the last branch takes every type
// other than choice and numeric as a short answer. The record carries three identifier bytes; the
// fourth is computed so that the result can be compared with the stored instructor identifier.
void decodeRecord(Tallyvox2Api *api, const unsigned char *record, int length)
{
    unsigned char remoteId[4] = { record[1], record[2], record[3], 0 };
    tallyvox_remote_id_checksum_write(remoteId);

    char text[40] = { 0 };
    const unsigned char type = record[0];
    const bool multipleChoice = type <= 0x86;
    // The types map straight to letters: 0x81 becomes 'A' and 0x86 becomes 'F'.
    if (multipleChoice)
        text[0] = static_cast<char>(type - 0x40);
    else if (type == 0x87)
        decodeNumeric(record + 4, record[8], text);
    else
        decodeShortAnswer(record + 4, length - 5, text);

    const unsigned char sequence = record[length - 1];
    bool gap = false;
    unsigned char previous = 0;
    bool fromInstructor = false;
    {
        std::lock_guard<std::mutex> guard(api->stateLock);
        if (api->firstVote) {
            // The same number as before or the next one is in order. The cast makes the count
            // wrap, so 0 follows 255 without a gap. Unlike a repeated report, a record with a
            // repeated number is still emitted.
            api->firstVote = 0;
        } else if (sequence != api->lastVoteSequence
                   && sequence != static_cast<unsigned char>(api->lastVoteSequence + 1)) {
            gap = true;
            previous = api->lastVoteSequence;
        }
        api->lastVoteSequence = sequence;
        fromInstructor = api->instructorKnown && std::memcmp(remoteId, api->instructorId, 4) == 0;
    }
    // The gap is reported ahead of the answer that revealed it, and outside the lock, so the sink
    // can call functions here that take stateLock.
    if (gap)
        emitSequenceGap(api, TALLYVOX_EVENT_VOTE_SEQUENCE_GAP, sequence, previous);
    if (fromInstructor)
        emitCode(api, TALLYVOX_EVENT_INSTRUCTOR_KEY, remoteId, instructorKeyCode(text));
    else if (multipleChoice)
        emitCode(api, TALLYVOX_EVENT_CHOICE_ANSWER, remoteId, answerCode(text));
    else
        emitText(api, remoteId, text);
}

// The caller guarantees at least three bytes. The sequence check comes before the payload is
// looked at, so a repeated report emits no answers twice, and a report with an empty payload still
// advances the number.
void decodeVoteReport(Tallyvox2Api *api, const unsigned char *report, int length)
{
    const unsigned char sequence = report[2];
    bool gap = false;
    unsigned char previous = 0;
    {
        std::lock_guard<std::mutex> guard(api->stateLock);
        if (api->firstReport) {
            api->firstReport = 0;
        } else if (sequence == api->lastReportSequence) {
            return; // a repeat of the last report
        } else if (sequence != static_cast<unsigned char>(api->lastReportSequence + 1)) {
            gap = true;
            previous = api->lastReportSequence;
        }
        api->lastReportSequence = sequence;
    }
    if (gap)
        emitSequenceGap(api, TALLYVOX_EVENT_REPORT_SEQUENCE_GAP, sequence, previous);

    if (length < 4)
        return;
    const int payload = report[3];
    // A payload that claims more bytes than were received drops the whole report.
    if (payload == 0 || payload > length - 4)
        return;
    const int end = 4 + payload;
    // Records lie back to back with no separator: a payload of 15 bytes can hold a choice (5) and
    // a numeric record (10), at positions 4 and 9.
    for (int position = 4; position < end;) {
        const int size = recordLength(report[position]);
        // With an unknown type the start of the next record cannot be found, so the rest is given
        // up. Records decoded before it have already been emitted.
        if (size == 0 || position + size > end)
            return;
        decodeRecord(api, report + position, size);
        position += size;
    }
}

// Activity reports only set a flag; the end report turns that flag into one event and ends the
// check. Reports that arrive when no check is running are ignored.
void frequencyCheckReport(Tallyvox2Api *api, bool ended)
{
    bool free = false;
    {
        std::lock_guard<std::mutex> guard(api->stateLock);
        if (!api->listening)
            return;
        if (!ended) {
            api->activity = 1;
            return;
        }
        // The frequency counts as free if no activity was reported since the check began.
        free = !api->activity;
        api->listening = 0;
        api->activity = 0;
    }
    TallyvoxEventData event {};
    event.type = TALLYVOX_EVENT_FREQUENCY_CHECK_ENDED;
    event.data[0] = free ? 1 : 0;
    emit(api, event);
}

// Packs two letters into one byte whose hex digits are the letters: 'A' and 'B' give 0xAB. Zero is
// reserved for no fixed pair and cannot come from letters A to D.
unsigned char fixedFrequencyByte(char first, char second)
{
    if (first == 0 && second == 0)
        return 0;
    return static_cast<unsigned char>(((first - 'A' + 0xA) << 4) | (second - 'A' + 0xA));
}

void pause50ms()
{
    timespec delay { 0, 50 * 1000000L };
    // A signal ends nanosleep early and leaves the remaining time in delay, so the loop sleeps
    // just the rest.
    while (nanosleep(&delay, &delay) != 0) {
    }
}

} // namespace

extern "C" {

// Entry point for each incoming report, whose first byte must be 2. The second byte selects the
// decoder, and other kinds are ignored.
void tallyvox2_api_on_report(void *argument, const unsigned char *report, int length)
{
    auto *api = static_cast<Tallyvox2Api *>(argument);
    if (!api || !report || length < 2 || report[0] != 2)
        return;
    if (report[1] == 0x2B || report[1] == 0x2C)
        frequencyCheckReport(api, report[1] == 0x2C);
    else if (report[1] == 0x30 && length >= 3)
        decodeVoteReport(api, report, length);
}

void tallyvox2_api_on_lost(void *argument)
{
    auto *api = static_cast<Tallyvox2Api *>(argument);
    TallyvoxEventData event {};
    event.type = TALLYVOX_EVENT_DEVICE_LOST;
    emit(api, event);
}

// Has to run before reports can arrive, since the decoder reads the sink without a lock. It also
// forgets the instructor and the old sequence numbers, so the first report of a new session raises
// no gap.
void tallyvox2_api_reset_decoder(Tallyvox2Api *api, TallyvoxEventSink sink, void *argument)
{
    api->sink = sink;
    api->sinkArgument = argument;
    resetState(api);
}

Tallyvox2Api *tallyvox2_api_create(void)
{
    auto *api = new (std::nothrow) Tallyvox2Api;
    if (!api)
        return nullptr;
    api->hid = tallyvox2_hid_create();
    if (!api->hid) {
        delete api;
        return nullptr;
    }
    return api;
}

void tallyvox2_api_destroy(Tallyvox2Api *api)
{
    if (!api)
        return;
    tallyvox2_hid_destroy(api->hid);
    delete api;
}

int tallyvox2_api_open(Tallyvox2Api *api, const char *path, TallyvoxEventSink sink, void *argument)
{
    if (!api)
        return TALLYVOX_TC_BAD_ARGUMENT;
    // Done before the device is opened, so that the first report already finds the new sink and a
    // fresh state.
    tallyvox2_api_reset_decoder(api, sink, argument);
    if (!tallyvox2_hid_open(api->hid, path, tallyvox2_api_on_report, api, tallyvox2_api_on_lost, api))
        return TALLYVOX_TC_OPEN_FAILED;
    pause50ms();
    static const unsigned char stopPoll[] = { 0x01, 0x12 };
    static const unsigned char step2[] = { 0x01, 0x2D };
    static const unsigned char capabilities[] = { 0x01, 0x32, 0x00, 0x04 };
    // Each step runs only if the one before it succeeded, and code keeps the first failure.
    int code = command(api, stopPoll, sizeof stopPoll);
    if (code == TALLYVOX_TC_DONE)
        code = command(api, step2, sizeof step2);
    if (code == TALLYVOX_TC_DONE)
        code = command(api, capabilities, sizeof capabilities);
    if (code == TALLYVOX_TC_DONE)
        code = tallyvox2_api_instructor_id_clear(api);
    // A base that refused a step is closed again, so a failed open leaves no open device behind.
    if (code != TALLYVOX_TC_DONE)
        tallyvox2_hid_close(api->hid);
    return code;
}

void tallyvox2_api_close(Tallyvox2Api *api)
{
    if (!api)
        return;
    static const unsigned char stopPoll[] = { 0x01, 0x12 };
    unsigned char reply[TALLYVOX2_REPORT_SIZE];
    // Polling is stopped as a courtesy: the result is ignored, and the device is closed even if
    // the base no longer answers.
    exchange(api, stopPoll, sizeof stopPoll, reply);
    tallyvox2_hid_close(api->hid);
}

int tallyvox2_api_is_connected(Tallyvox2Api *api)
{
    return api && tallyvox2_hid_is_connected(api->hid);
}

int tallyvox2_api_configure(Tallyvox2Api *api, char first, char second)
{
    // Both letters must be frequencies: any other letter would be sent as a
    // byte the base cannot take for one.
    if (!isFrequencyLetter(first) || !isFrequencyLetter(second))
        return TALLYVOX_TC_BAD_ARGUMENT;
    // The first letter is sent lowered by 0x20 and the last byte is the XOR of both: 'A' and 'B'
    // are sent as 0x21, 0x42 and 0x63.
    const unsigned char a = static_cast<unsigned char>(first - 0x20);
    const unsigned char b = static_cast<unsigned char>(second);
    const unsigned char message[] = { 0x01, 0x10, a, b, static_cast<unsigned char>(a ^ b) };
    return command(api, message, sizeof message);
}

int tallyvox2_api_status_get(Tallyvox2Api *api, char *frequencies, unsigned char *firmware, unsigned char *busy,
                             unsigned char *otherFlag)
{
    // Each output may be null. Those given are cleared first, so a failed exchange leaves zeros
    // rather than old values.
    if (frequencies)
        std::memset(frequencies, 0, 2);
    if (firmware)
        std::memset(firmware, 0, 4);
    if (busy)
        *busy = 0;
    if (otherFlag)
        *otherFlag = 0;
    static const unsigned char message[] = { 0x01, 0x15 };
    unsigned char reply[TALLYVOX2_REPORT_SIZE];
    const int code = exchange(api, message, sizeof message, reply);
    if (code != TALLYVOX_TC_DONE)
        return code;
    if (firmware)
        std::memcpy(firmware, reply + 2, 4);
    if (frequencies) {
        // Reverses the shift made when the pair is configured: 0x21 becomes 'A' again. The second
        // letter is sent unshifted.
        frequencies[0] = static_cast<char>(reply[6] + 0x20);
        frequencies[1] = static_cast<char>(reply[7]);
    }
    if (otherFlag)
        *otherFlag = reply[8] != 0;
    if (busy)
        *busy = reply[9] != 0;
    return TALLYVOX_TC_DONE;
}

int tallyvox2_api_firmware_revision_get(Tallyvox2Api *api, unsigned char *firmware)
{
    if (!firmware)
        return TALLYVOX_TC_BAD_ARGUMENT;
    std::memset(firmware, 0, 4);
    static const unsigned char message[] = { 0x01, 0x15 };
    unsigned char reply[TALLYVOX2_REPORT_SIZE];
    const int code = exchange(api, message, sizeof message, reply);
    if (code == TALLYVOX_TC_DONE)
        std::memcpy(firmware, reply + 2, 4);
    return code;
}

int tallyvox2_api_freq_fixed_set(Tallyvox2Api *api, char first, char second)
{
    // Two zero characters clear the fixed pair; a zero beside a letter is refused.
    const bool clear = first == 0 && second == 0;
    if (!clear && (!isFrequencyLetter(first) || !isFrequencyLetter(second)))
        return TALLYVOX_TC_BAD_ARGUMENT;
    const unsigned char b = fixedFrequencyByte(first, second);
    // The pair byte is sent twice.
    const unsigned char message[] = { 0x01, 0x21, b, b };
    return command(api, message, sizeof message);
}

int tallyvox2_api_freq_fixed_get(Tallyvox2Api *api, char *pair)
{
    if (!pair)
        return TALLYVOX_TC_BAD_ARGUMENT;
    pair[0] = pair[1] = 0;
    static const unsigned char message[] = { 0x01, 0x22 };
    unsigned char reply[TALLYVOX2_REPORT_SIZE];
    const int code = exchange(api, message, sizeof message, reply);
    // A zero byte means no pair is fixed: the call succeeds and pair stays zero. Otherwise each
    // nibble becomes a letter, so 0xAB gives 0xA + 0x37 = 'A' and 0xB + 0x37 = 'B'.
    if (code == TALLYVOX_TC_DONE && reply[2] != 0) {
        pair[0] = static_cast<char>((reply[2] >> 4) + 0x37);
        pair[1] = static_cast<char>((reply[2] & 0x0F) + 0x37);
    }
    return code;
}

int tallyvox2_api_front_panel_display_set(Tallyvox2Api *api, int line, const char *text)
{
    if (!text)
        return TALLYVOX_TC_BAD_ARGUMENT;
    unsigned char message[18];
    message[0] = 0x01;
    message[1] = line == 2 ? 0x14 : 0x13;
    const size_t length = strnlen(text, 16);
    // The text field is always 16 characters, padded with spaces and without a terminator. Shorter
    // text therefore overwrites all that the line showed before.
    std::memset(message + 2, ' ', 16);
    std::memcpy(message + 2, text, length);
    // Sent with no wait time and no reply buffer, so the result does not tell whether the base
    // accepted the text.
    return tallyvox2_hid_send_msg(api->hid, message, sizeof message, 0, nullptr, nullptr, 0);
}

// Works in place on the first eight characters, the part that is sent. Returns 1 if anything was
// replaced, not how many. Lower-case letters are not in the set and become spaces too.
int tallyvox2_api_welcome_message_convert(char *text)
{
    if (!text)
        return 0;
    int replaced = 0;
    for (int i = 0; i < 8 && text[i] != '\0'; ++i) {
        if (!std::strchr(tallyvox2_welcome_msg_chars, text[i])) {
            text[i] = ' ';
            replaced = 1;
        }
    }
    return replaced;
}

int tallyvox2_api_welcome_message_set(Tallyvox2Api *api, const char *text)
{
    if (!text)
        return TALLYVOX_TC_BAD_ARGUMENT;
    unsigned char message[11] = { 0x01, 0x29 };
    const size_t length = strnlen(text, 8);
    unsigned char checksum = 0;
    // Each character is sent as 0x80 plus its index in the table: a space gives 0x80, '1' gives
    // 0x81 and 'A' gives 0x8B. Characters outside the table are sent as a space, so the table's
    // order is part of the message format.
    for (size_t i = 0; i < 8; ++i) {
        const char c = i < length ? text[i] : ' ';
        const char *found = std::strchr(tallyvox2_welcome_msg_chars, c);
        const int index = found && c != '\0' ? static_cast<int>(found - tallyvox2_welcome_msg_chars) : 0;
        message[2 + i] = static_cast<unsigned char>(0x80 + index);
        checksum ^= message[2 + i];
    }
    // XOR of the eight character bytes, without the two command bytes. For "A" that is 0x8B and
    // seven times 0x80, which leaves 0x0B.
    message[10] = checksum;
    return command(api, message, sizeof message);
}

int tallyvox2_api_voting_mode_set(Tallyvox2Api *api, unsigned int mode, unsigned char parameter1,
                                  unsigned char parameter2)
{
    if (mode > 4)
        return TALLYVOX_TC_BAD_ARGUMENT;
    // Modes 0 to 4 are sent as 0x66 to 0x6A.
    const unsigned char message[] = { 0x01, 0x19, static_cast<unsigned char>(0x66 + mode), parameter1,
                                      parameter2 };
    return command(api, message, sizeof message);
}

int tallyvox2_api_login_start(Tallyvox2Api *api)
{
    static const unsigned char message[] = { 0x01, 0x16 };
    return command(api, message, sizeof message);
}

int tallyvox2_api_poll_start(Tallyvox2Api *api)
{
    static const unsigned char message[] = { 0x01, 0x11 };
    return command(api, message, sizeof message);
}

int tallyvox2_api_poll_stop(Tallyvox2Api *api)
{
    static const unsigned char message[] = { 0x01, 0x12 };
    return command(api, message, sizeof message);
}

int tallyvox2_api_instructor_id_set(Tallyvox2Api *api, const unsigned char *remoteId)
{
    if (!remoteId || !tallyvox_remote_id_checksum_validate(remoteId))
        return TALLYVOX_TC_BAD_ARGUMENT;
    {
        // Stored here because the decoder decides by this copy whether a vote is an instructor key
        // or an ordinary answer.
        std::lock_guard<std::mutex> guard(api->stateLock);
        std::memcpy(api->instructorId, remoteId, 4);
        api->instructorKnown = 1;
    }
    // Only three bytes are sent; the fourth is the checksum, which was validated above.
    const unsigned char message[] = { 0x01, 0x1E, remoteId[0], remoteId[1], remoteId[2] };
    return command(api, message, sizeof message);
}

int tallyvox2_api_instructor_id_clear(Tallyvox2Api *api)
{
    {
        std::lock_guard<std::mutex> guard(api->stateLock);
        // Cleared ahead of the command, so from here on votes from that remote are decoded as
        // ordinary answers.
        api->instructorKnown = 0;
    }
    static const unsigned char message[] = { 0x01, 0x1F };
    return command(api, message, sizeof message, true);
}

int tallyvox2_api_instructor_id_get(Tallyvox2Api *api, unsigned char *isSet, unsigned char *remoteId)
{
    if (!isSet || !remoteId)
        return TALLYVOX_TC_BAD_ARGUMENT;
    *isSet = 0;
    std::memset(remoteId, 0, 4);
    static const unsigned char message[] = { 0x01, 0x20 };
    unsigned char reply[TALLYVOX2_REPORT_SIZE];
    const int code = exchange(api, message, sizeof message, reply);
    // Any other value in byte 2 means no instructor is set: the call still succeeds, with isSet
    // and the identifier left at zero.
    if (code == TALLYVOX_TC_DONE && reply[2] == 1) {
        *isSet = 1;
        std::memcpy(remoteId, reply + 3, 3);
        // The reply holds three identifier bytes, so the fourth is computed here.
        tallyvox_remote_id_checksum_write(remoteId);
    }
    return code;
}

int tallyvox2_api_base_listen(Tallyvox2Api *api, char first, char second, unsigned char duration)
{
    if (duration < 1 || duration > 30 || !isFrequencyLetter(first) || !isFrequencyLetter(second))
        return TALLYVOX_TC_BAD_ARGUMENT;
    {
        // Set before the command goes out, since activity reports may arrive before its reply has
        // been handled; they would be ignored otherwise.
        std::lock_guard<std::mutex> guard(api->stateLock);
        api->listening = 1;
        api->activity = 0;
    }
    const unsigned char a = static_cast<unsigned char>(first - 0x20);
    const unsigned char b = static_cast<unsigned char>(second);
    // The checksum covers both letters and the duration: 'A', 'B' and 5 give 0x21 ^ 0x42 ^ 0x05 =
    // 0x66.
    const unsigned char message[] = { 0x01, 0x2A, a, b, duration, static_cast<unsigned char>(a ^ b ^ duration) };
    const int code = command(api, message, sizeof message);
    // If the command failed, the check is called off, so a stray end report emits no event.
    if (code != TALLYVOX_TC_DONE) {
        std::lock_guard<std::mutex> guard(api->stateLock);
        api->listening = 0;
    }
    return code;
}

} // extern "C"
