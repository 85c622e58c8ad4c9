/*
 * Turns calls into command bodies for the 2.4 GHz base and turns the frames it sends unasked into
 * events. A call builds a body, has the serial transport send it and waits for the answer, which
 * command and query check in the same way for all callers. Unasked frames come in through the
 * frame sink on the reader thread, are decoded there and go to the event sink. Both sides share
 * the instructor's ID, the vote baseline and the listening flags under one lock. Opening resets
 * the decoder first, then starts the transport, then puts the base into a known state.
 */
#include "base/driver/tallyvox24ghz.h"

#include <cstring>
#include <mutex>
#include <new>

namespace {

constexpr unsigned char kAck = 0xAA;
constexpr unsigned char kNak = 0xBB;

} // namespace

struct Tallyvox24ghzApi
{
    // These three are not under the lock. Opening stores the sink before the transport starts, so
    // the first frame already finds it.
    Tallyvox24ghzSerial *serial = nullptr;
    TallyvoxEventSink sink = nullptr;
    void *sinkArgument = nullptr;

    // Guards the fields below: the decoder reads them on the reader thread
    // while callers change them.
    std::mutex stateLock;
    unsigned char instructorKnown = 0;
    // Three ID bytes and their checksum; they count only while instructorKnown is set.
    unsigned char instructorId[4] {};
    // While set there is no baseline, and the next vote is taken whatever its sequence number.
    unsigned char firstVote = 1;
    unsigned char lastVoteSequence = 0;
    unsigned char listening = 0;
    // Set once a report of traffic arrives while listening; it decides whether the listened pair
    // is reported as free.
    unsigned char activity = 0;
};

namespace {

bool isRoomLetter(char letter)
{
    return letter >= 'A' && letter <= 'D';
}

// Blocks for up to 5000 ms. The reply buffer must hold TALLYVOX24GHZ_BODY_MAX bytes; it is cleared
// first, so bytes that were not received read as zero.
int exchange(Tallyvox24ghzApi *api, const unsigned char *body, int length, unsigned char *reply, int *replyLength)
{
    *replyLength = 0;
    std::memset(reply, 0, TALLYVOX24GHZ_BODY_MAX);
    return tallyvox24ghz_serial_send_msg(api->serial, body, length, TALLYVOX24GHZ_COMMAND_WAIT_MS, reply,
                                         replyLength, TALLYVOX24GHZ_BODY_MAX);
}

// A command answered by AA 01 <command> or, refused, BB 01 <command>.
int command(Tallyvox24ghzApi *api, const unsigned char *body, int length)
{
    unsigned char reply[TALLYVOX24GHZ_BODY_MAX];
    int replyLength = 0;
    const int code = exchange(api, body, length, reply, &replyLength);
    if (code != TALLYVOX_TC_DONE)
        return code;
    // An AA answer of another length is an I/O error; an answer that starts with anything but AA
    // is reported as refused.
    if (reply[0] == kAck)
        return replyLength == 3 ? TALLYVOX_TC_DONE : TALLYVOX_TC_IO;
    return TALLYVOX_TC_NAK;
}

// A query answered by a body with the same command byte and a fixed length.
int query(Tallyvox24ghzApi *api, unsigned char commandByte, unsigned char *reply, int expectedLength)
{
    const unsigned char body[] = { commandByte, 0x00 };
    int replyLength = 0;
    const int code = exchange(api, body, sizeof body, reply, &replyLength);
    if (code != TALLYVOX_TC_DONE)
        return code;
    // Tested before the command byte, or a refusal would come out as an I/O error.
    if (reply[0] == kNak)
        return TALLYVOX_TC_NAK;
    // The expected length counts the command and length bytes too: a state answer with one payload
    // byte is 3 long.
    if (reply[0] != commandByte || replyLength != expectedLength)
        return TALLYVOX_TC_IO;
    return TALLYVOX_TC_DONE;
}

// Stamps the event when it is handed over, not when its frame arrived, and runs the sink on the
// calling thread. The decoders call it after releasing stateLock, so a slow sink does not hold up
// callers that need the lock.
void emit(Tallyvox24ghzApi *api, TallyvoxEventData &event)
{
    event.time = tallyvox_time_ms_get();
    if (api->sink)
        api->sink(api->sinkArgument, &event);
}

// 'A' to 'E' give 1 to 5, for example 'C' gives 3; 'F' gives 128, and any other byte gives 0.
int32_t letterCode(unsigned char letter)
{
    if (letter >= 'A' && letter <= 'E')
        return letter - 'A' + 1;
    if (letter == 'F')
        return 128;
    return 0;
}

// The body is 20 05, the answer, three ID bytes and the sequence number. The caller has checked
// that all 7 bytes are there.
void decodeVote(Tallyvox24ghzApi *api, const unsigned char *body)
{
    unsigned char remoteId[4] = { body[3], body[4], body[5], 0 };
    // The frame carries no checksum, but the stored instructor ID does, so it is added before the
    // two are compared.
    tallyvox_remote_id_checksum_write(remoteId);
    const unsigned char answer = body[2];
    const unsigned char sequence = body[6];
    bool gap = false;
    unsigned char previous = 0;
    bool fromInstructor = false;
    {
        std::lock_guard<std::mutex> guard(api->stateLock);
        // After sequence 7, both 7 and 8 pass; 10 is a gap, reported with 10 and 7. The cast makes
        // the number after 255 wrap to 0 instead of 256, which no byte could match.
        if (api->firstVote) {
            api->firstVote = 0;
        } else if (sequence != api->lastVoteSequence
                   && sequence != static_cast<unsigned char>(api->lastVoteSequence + 1)) {
            gap = true;
            previous = api->lastVoteSequence;
        }
        api->lastVoteSequence = sequence;
        fromInstructor = api->instructorKnown && std::memcmp(remoteId, api->instructorId, 4) == 0;
    }
    // Goes out ahead of the vote that revealed it, so the sink hears of the loss first; the vote
    // itself is still delivered.
    if (gap) {
        TallyvoxEventData event {};
        event.type = TALLYVOX_EVENT_VOTE_SEQUENCE_GAP;
        event.data[0] = sequence;
        event.data[1] = previous;
        emit(api, event);
    }
    TallyvoxEventData event {};
    event.type = fromInstructor ? TALLYVOX_EVENT_INSTRUCTOR_KEY : TALLYVOX_EVENT_CHOICE_ANSWER;
    // The ID goes to the start of data and the letter code, in host byte order, to data + 4, the
    // same for both event types.
    std::memcpy(event.data, remoteId, 4);
    const int32_t code = letterCode(answer);
    std::memcpy(event.data + 4, &code, sizeof code);
    emit(api, event);
}

// Outside a listening period reports are dropped. A 0x51 report followed by 0x52 gives data[0] =
// 0; 0x52 alone gives 1. The end clears listening, so a second 0x52 makes no event.
void listenReport(Tallyvox24ghzApi *api, bool ended)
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
        free = !api->activity;
        api->listening = 0;
        api->activity = 0;
    }
    TallyvoxEventData event {};
    event.type = TALLYVOX_EVENT_FREQUENCY_CHECK_ENDED;
    event.data[0] = free ? 1 : 0;
    emit(api, event);
}

} // namespace

extern "C" {

void tallyvox24ghz_api_on_frame(void *argument, const unsigned char *body, int length)
{
    auto *api = static_cast<Tallyvox24ghzApi *>(argument);
    if (!api || !body)
        return;
    // The length is compared first, so no byte is read beyond a short body. Frames that match none
    // of the three forms are ignored.
    if (length == 7 && body[0] == 0x20 && body[1] == 0x05)
        decodeVote(api, body);
    else if (length == 5 && body[0] == 0x51 && body[1] == 0x03)
        listenReport(api, false);
    else if (length == 3 && body[0] == 0x52 && body[1] == 0x01)
        listenReport(api, true);
}

// Only passes the loss on. The port is not closed here, because closing must not be called from a
// sink.
void tallyvox24ghz_api_on_lost(void *argument)
{
    auto *api = static_cast<Tallyvox24ghzApi *>(argument);
    TallyvoxEventData event {};
    event.type = TALLYVOX_EVENT_DEVICE_LOST;
    emit(api, event);
}

void tallyvox24ghz_api_reset_decoder(Tallyvox24ghzApi *api, TallyvoxEventSink sink, void *argument)
{
    api->sink = sink;
    api->sinkArgument = argument;
    std::lock_guard<std::mutex> guard(api->stateLock);
    api->instructorKnown = 0;
    std::memset(api->instructorId, 0, sizeof api->instructorId);
    // Sequence numbers from an earlier connection say nothing about the next one, so the first
    // vote sets a new baseline.
    api->firstVote = 1;
    api->lastVoteSequence = 0;
    api->listening = 0;
    api->activity = 0;
}

Tallyvox24ghzApi *tallyvox24ghz_api_create(void)
{
    // Callers come through a C interface, so running out of memory gives null instead of an
    // exception.
    auto *api = new (std::nothrow) Tallyvox24ghzApi;
    if (!api)
        return nullptr;
    api->serial = tallyvox24ghz_serial_create();
    if (!api->serial) {
        delete api;
        return nullptr;
    }
    return api;
}

void tallyvox24ghz_api_destroy(Tallyvox24ghzApi *api)
{
    if (!api)
        return;
    // The transport goes first, since its sinks were given this object as their argument.
    tallyvox24ghz_serial_destroy(api->serial);
    delete api;
}

int tallyvox24ghz_api_open(Tallyvox24ghzApi *api, const wchar_t *path, TallyvoxEventSink sink, void *argument)
{
    if (!api)
        return TALLYVOX_TC_BAD_ARGUMENT;
    // Must come before the port is opened: the reader thread may deliver a frame as soon as it
    // runs.
    tallyvox24ghz_api_reset_decoder(api, sink, argument);
    if (!tallyvox24ghz_serial_open(api->serial, path, tallyvox24ghz_api_on_frame, api, tallyvox24ghz_api_on_lost,
                                   api))
        return TALLYVOX_TC_OPEN_FAILED;
    // Brings the base in line with the fresh decoder: idle and without an instructor. If either
    // command fails the port is closed again, so an error code leaves nothing open.
    int code = tallyvox24ghz_api_base_state_set(api, 0);
    if (code == TALLYVOX_TC_DONE)
        code = tallyvox24ghz_api_instructor_id_clear(api);
    if (code != TALLYVOX_TC_DONE)
        tallyvox24ghz_serial_close(api->serial);
    return code;
}

void tallyvox24ghz_api_close(Tallyvox24ghzApi *api)
{
    if (api)
        tallyvox24ghz_serial_close(api->serial);
}

int tallyvox24ghz_api_is_connected(Tallyvox24ghzApi *api)
{
    return api && tallyvox24ghz_serial_is_connected(api->serial);
}

int tallyvox24ghz_api_base_state_set(Tallyvox24ghzApi *api, unsigned char state)
{
    if (state != 0 && state != 0x40 && state != 0x80)
        return TALLYVOX_TC_BAD_ARGUMENT;
    const unsigned char body[] = { 0x10, 0x01, state };
    return command(api, body, sizeof body);
}

int tallyvox24ghz_api_base_state_get(Tallyvox24ghzApi *api, unsigned char *state)
{
    if (!state)
        return TALLYVOX_TC_BAD_ARGUMENT;
    *state = 0;
    unsigned char reply[TALLYVOX24GHZ_BODY_MAX];
    const int code = query(api, 0x11, reply, 3);
    if (code == TALLYVOX_TC_DONE)
        *state = reply[2];
    return code;
}

int tallyvox24ghz_api_room_code_set(Tallyvox24ghzApi *api, char first, char second)
{
    // Both letters must be room letters; "EE" is only a fixed-code value.
    if (!isRoomLetter(first) || !isRoomLetter(second))
        return TALLYVOX_TC_BAD_ARGUMENT;
    const unsigned char body[] = { 0x12, 0x02, static_cast<unsigned char>(first), static_cast<unsigned char>(second) };
    return command(api, body, sizeof body);
}

// The answer is 4 bytes: command, length and the two letters. The pair is zeroed first, so a
// failed query leaves two zero bytes; it is not a terminated string.
static int pairQuery(Tallyvox24ghzApi *api, unsigned char commandByte, char *pair)
{
    if (!pair)
        return TALLYVOX_TC_BAD_ARGUMENT;
    pair[0] = pair[1] = 0;
    unsigned char reply[TALLYVOX24GHZ_BODY_MAX];
    const int code = query(api, commandByte, reply, 4);
    if (code == TALLYVOX_TC_DONE) {
        pair[0] = static_cast<char>(reply[2]);
        pair[1] = static_cast<char>(reply[3]);
    }
    return code;
}

int tallyvox24ghz_api_room_code_get(Tallyvox24ghzApi *api, char *pair)
{
    return pairQuery(api, 0x13, pair);
}

int tallyvox24ghz_api_room_code_fixed_set(Tallyvox24ghzApi *api, char first, char second)
{
    // The clearing value needs both letters: 'E' next to a room letter is refused.
    const bool clear = first == 'E' && second == 'E';
    if (!clear && (!isRoomLetter(first) || !isRoomLetter(second)))
        return TALLYVOX_TC_BAD_ARGUMENT;
    const unsigned char body[] = { 0x17, 0x02, static_cast<unsigned char>(first), static_cast<unsigned char>(second) };
    return command(api, body, sizeof body);
}

int tallyvox24ghz_api_room_code_fixed_get(Tallyvox24ghzApi *api, char *pair)
{
    return pairQuery(api, 0x18, pair);
}

int tallyvox24ghz_api_welcome_message_set(Tallyvox24ghzApi *api, const char *text)
{
    if (!text)
        return TALLYVOX_TC_BAD_ARGUMENT;
    unsigned char body[10] = { 0x30, 0x08 };
    // The text always fills eight places: "HI" is sent with six spaces after it, and a longer text
    // is cut. strnlen stops at 8, so a text of eight characters needs no terminator.
    std::memset(body + 2, ' ', 8);
    std::memcpy(body + 2, text, strnlen(text, 8));
    return command(api, body, sizeof body);
}

int tallyvox24ghz_api_welcome_message_get(Tallyvox24ghzApi *api, char *text)
{
    if (!text)
        return TALLYVOX_TC_BAD_ARGUMENT;
    unsigned char reply[TALLYVOX24GHZ_BODY_MAX];
    const int code = query(api, 0x31, reply, 10);
    // On failure the caller's buffer is left as it was, unlike the other getters, which zero their
    // output first.
    if (code == TALLYVOX_TC_DONE)
        std::memcpy(text, reply + 2, 8);
    return code;
}

int tallyvox24ghz_api_instructor_id_set(Tallyvox24ghzApi *api, const unsigned char *remoteId)
{
    if (!remoteId || !tallyvox_remote_id_checksum_validate(remoteId))
        return TALLYVOX_TC_BAD_ARGUMENT;
    {
        // Stored before the command is sent, so a vote that arrives while the answer is awaited is
        // already checked against the new ID.
        std::lock_guard<std::mutex> guard(api->stateLock);
        std::memcpy(api->instructorId, remoteId, 4);
        api->instructorKnown = 1;
    }
    // The base gets the three ID bytes without the checksum, which was needed only for validation
    // and for the comparison in decodeVote.
    const unsigned char body[] = { 0x14, 0x03, remoteId[0], remoteId[1], remoteId[2] };
    return command(api, body, sizeof body);
}

int tallyvox24ghz_api_instructor_id_clear(Tallyvox24ghzApi *api)
{
    {
        std::lock_guard<std::mutex> guard(api->stateLock);
        // The stored bytes may stay, since decodeVote tests this flag before comparing them.
        api->instructorKnown = 0;
    }
    static const unsigned char body[] = { 0x14, 0x03, 0xFF, 0xFF, 0xFF };
    return command(api, body, sizeof body);
}

int tallyvox24ghz_api_instructor_id_get(Tallyvox24ghzApi *api, unsigned char *isSet, unsigned char *remoteId)
{
    if (!isSet || !remoteId)
        return TALLYVOX_TC_BAD_ARGUMENT;
    *isSet = 0;
    std::memset(remoteId, 0, 3);
    unsigned char reply[TALLYVOX24GHZ_BODY_MAX];
    const int code = query(api, 0x15, reply, 5);
    // An ID that starts with FF FF counts as not set; its bytes are copied out all the same.
    if (code == TALLYVOX_TC_DONE) {
        *isSet = !(reply[2] == 0xFF && reply[3] == 0xFF);
        std::memcpy(remoteId, reply + 2, 3);
    }
    return code;
}

int tallyvox24ghz_api_firmware_revision_get(Tallyvox24ghzApi *api, unsigned char *revision)
{
    if (!revision)
        return TALLYVOX_TC_BAD_ARGUMENT;
    std::memset(revision, 0, 2);
    unsigned char reply[TALLYVOX24GHZ_BODY_MAX];
    const int code = query(api, 0x16, reply, 7);
    // Of the five payload bytes only the last two are handed out; the first three are skipped.
    if (code == TALLYVOX_TC_DONE)
        std::memcpy(revision, reply + 5, 2);
    return code;
}

int tallyvox24ghz_api_base_listen(Tallyvox24ghzApi *api, char first, char second)
{
    if (!isRoomLetter(first) || !isRoomLetter(second))
        return TALLYVOX_TC_BAD_ARGUMENT;
    {
        // Armed before the command goes out, because reports may arrive before this thread has
        // handled the answer. Clearing activity keeps an earlier check from spoiling this one.
        std::lock_guard<std::mutex> guard(api->stateLock);
        api->listening = 1;
        api->activity = 0;
    }
    const unsigned char body[] = { 0x50, 0x02, static_cast<unsigned char>(first), static_cast<unsigned char>(second) };
    const int code = command(api, body, sizeof body);
    if (code != TALLYVOX_TC_DONE) {
        // Nothing is being listened to after a failure, so a late report must not produce an
        // event.
        std::lock_guard<std::mutex> guard(api->stateLock);
        api->listening = 0;
    }
    return code;
}

int tallyvox24ghz_api_send_correct_answers(Tallyvox24ghzApi *api, const char *letters, int count, unsigned char flag)
{
    if (count < 0 || count > 4 || (count > 0 && !letters))
        return TALLYVOX_TC_BAD_ARGUMENT;
    // Unused places keep their 'X': two letters "BD" are sent as B D X X, and a count of 0 sends
    // four X. A bad letter ends the call before anything is sent.
    unsigned char body[7] = { 0x40, 0x05, 'X', 'X', 'X', 'X', flag };
    for (int i = 0; i < count; ++i) {
        if (letters[i] < 'A' || letters[i] > 'E')
            return TALLYVOX_TC_BAD_ARGUMENT;
        body[2 + i] = static_cast<unsigned char>(letters[i]);
    }
    return command(api, body, sizeof body);
}

int tallyvox24ghz_api_send_remote_ids(Tallyvox24ghzApi *api, const unsigned char (*remoteIds)[4], int count)
{
    if (count < 0 || count > 5 || (count > 0 && !remoteIds))
        return TALLYVOX_TC_BAD_ARGUMENT;
    // Sized for the maximum of five IDs, 17 bytes. With two IDs the length byte is 6 and 8 bytes
    // are sent; each ID is validated with its checksum but sent without it.
    unsigned char body[2 + 3 * 5] = { 0x41, static_cast<unsigned char>(3 * count) };
    for (int i = 0; i < count; ++i) {
        if (!tallyvox_remote_id_checksum_validate(remoteIds[i]))
            return TALLYVOX_TC_BAD_ARGUMENT;
        std::memcpy(body + 2 + 3 * i, remoteIds[i], 3);
    }
    return command(api, body, 2 + 3 * count);
}

} // extern "C"
