/*
 * Puts two kinds of base station, HID and 24GHZ, behind one C interface and one handle. Station
 * calls made between open and close take the recursive station lock, check the connection and
 * branch on kind to the API object in kindObject; its transport codes become a TallyvoxResult in
 * fromTransport. Configuration calls first index the caller's parameters by key and then work on
 * the known keys in a fixed order. Idle, login and voting form a small state machine that decides
 * which state calls are allowed, and a new state is recorded only after the base has accepted the
 * command for it.
 */
#include "base/driver/tallyvoxstation.h"

#include "base/driver/driverthreads.h"
#include "base/driver/tallyvox2.h"
#include "base/driver/tallyvox24ghz.h"

#include <cstdlib>
#include <cstring>
#include <new>

using driverthreads::Locker;

// Allocated with calloc and released with free, so it must stay a plain struct without
// constructors or destructors.
struct TallyvoxStationHandle_
{
    pthread_mutex_t lock;
    int32_t kind;
    int32_t state;
    // The state that leaving voting goes back to, either idle or login.
    int32_t stateBeforeVoting;
    TallyvoxStationCallback callback;
    void *userData;
    // A Tallyvox2Api for the HID kind and a Tallyvox24ghzApi for the 24GHZ kind. Owned by the
    // station and freed in destroyKindObject.
    void *kindObject;
    // For the HID kind, the display lines and the welcome text are remembered here when written,
    // and tallyvox_config_get answers from this copy. The flag tells a text that was set, even an
    // empty one, from one not set through this handle.
    unsigned char line1Set;
    // Has no terminator when all 16 characters are used, so it has to be read with strnlen.
    char line1[16];
    unsigned char line2Set;
    char line2[16];
    unsigned char welcomeSet;
    char welcome[8];
};

extern "C" {

// keyName indexes this array with ConfigKey, so both must keep the same order and length.
const char *const TallyvoxConfigParamConsts[5] = { "line1", "line2", "welcome", "roomcode", "fixroom" };
const char *const TallyvoxStateParamConsts[3] = { "remoteid", "mutliallow", "correctans" };

} // extern "C"

namespace {

// KeyCount must stay last, since it sizes KeyIndex::first and bounds the key loop in indexKeys.
enum ConfigKey { Line1, Line2, Welcome, RoomCode, FixRoom, KeyCount };
const char *keyName(ConfigKey key)
{
    return TallyvoxConfigParamConsts[key];
}

TallyvoxResult done()
{
    return TallyvoxResult { 1, TALLYVOX_ERR_NONE, 0 };
}

// index is the position in the caller's parameter array that the error belongs to; calls without
// such an array leave it 0.
TallyvoxResult failed(int32_t error, int index = 0)
{
    return TallyvoxResult { 0, error, index };
}

// Several transport codes share one public error. Codes without a case of their own, such as
// TALLYVOX_TC_IO and TALLYVOX_TC_NOT_OPEN, become TALLYVOX_ERR_IO.
int32_t stationError(int transportCode)
{
    switch (transportCode) {
    case TALLYVOX_TC_DONE: return TALLYVOX_ERR_NONE;
    case TALLYVOX_TC_NO_REPLY: return TALLYVOX_ERR_TIMEOUT;
    case TALLYVOX_TC_BAD_ARGUMENT: return TALLYVOX_ERR_INVALID_PARAM;
    // tallyvox_station_open also uses this code when it cannot create the API object, which is how
    // that failure reaches the caller as an allocation error.
    case TALLYVOX_TC_BUSY_REQUEST: return TALLYVOX_ERR_DATA_ALLOC;
    case TALLYVOX_TC_OPEN_FAILED: return TALLYVOX_ERR_DEVICE_NOT_FOUND;
    case TALLYVOX_TC_NAK: return TALLYVOX_ERR_CMD_NAK;
    case TALLYVOX_TC_BASE_BUSY: return TALLYVOX_ERR_STATE_CONFLICT;
    case TALLYVOX_TC_FIXED_ROOM: return TALLYVOX_ERR_DATA_CONFLICT;
    default: return TALLYVOX_ERR_IO;
    }
}

TallyvoxResult fromTransport(int transportCode, int index = 0)
{
    // A success carries index 0, whatever index was passed in.
    if (transportCode == TALLYVOX_TC_DONE)
        return done();
    return failed(stationError(transportCode), index);
}

bool isHid(const TallyvoxStationHandle_ *station)
{
    return station->kind == TALLYVOX_STATION_HID;
}

// The cast is unchecked, so callers must have tested isHid or the kind first; the same holds for
// serialApi with the other kind.
Tallyvox2Api *hidApi(TallyvoxStationHandle_ *station)
{
    return static_cast<Tallyvox2Api *>(station->kindObject);
}

Tallyvox24ghzApi *serialApi(TallyvoxStationHandle_ *station)
{
    return static_cast<Tallyvox24ghzApi *>(station->kindObject);
}

// Takes the station lock again, hence the recursive lock.
bool connected(TallyvoxStationHandle_ *station)
{
    Locker locker(&station->lock);
    switch (station->kind) {
    case TALLYVOX_STATION_HID: return tallyvox2_api_is_connected(hidApi(station));
    case TALLYVOX_STATION_24GHZ: return tallyvox24ghz_api_is_connected(serialApi(station));
    default: return false;
    }
}

bool isRoomLetter(char letter)
{
    return letter >= 'A' && letter <= 'D';
}

// The index of the first entry of each known key (-1 when absent), or the
// index of the first entry that repeats an earlier key.
struct KeyIndex
{
    int first[KeyCount];
    int duplicate;
};

// Compares each entry with those before it and with the known keys. For the keys line1, welcome,
// line1 it gives first[Line1] = 0, first[Welcome] = 1 and duplicate = 2. Unknown keys are left out
// of first and so are ignored later, but repeating one still counts as a duplicate.
KeyIndex indexKeys(const TallyvoxConfigParam *params, int count)
{
    KeyIndex index;
    for (int &entry : index.first)
        entry = -1;
    index.duplicate = -1;
    for (int i = 0; i < count; ++i) {
        // Stops once a duplicate is found, so the lowest repeating index is the one reported.
        for (int j = 0; j < i && index.duplicate < 0; ++j) {
            // The comparison is bounded by the field size, because a key that fills its field has
            // no terminator.
            if (std::strncmp(params[i].key, params[j].key, sizeof params[i].key) == 0)
                index.duplicate = i;
        }
        for (int key = 0; key < KeyCount; ++key) {
            if (index.first[key] < 0
                && std::strncmp(params[i].key, keyName(static_cast<ConfigKey>(key)), sizeof params[i].key) == 0)
                index.first[key] = i;
        }
    }
    return index;
}

size_t valueLength(const TallyvoxConfigParam &param)
{
    // A value that fills its whole field needs no terminator and counts with the full field size.
    return strnlen(param.value, sizeof param.value);
}

// length must not exceed the value field. The rest of the field becomes zero, so shorter text ends
// up terminated. Setting the type marks the parameter as answered, after tallyvox_config_get has
// reset it to TALLYVOX_CONFIG_NONE.
void setValue(TallyvoxConfigParam &param, const char *text, size_t length)
{
    std::memset(param.value, 0, sizeof param.value);
    std::memcpy(param.value, text, length);
    param.type = TALLYVOX_CONFIG_TEXT;
}

// Accepts exactly two letters from A to D: "AD" passes, while "A", "AE" and "ABC" fail. Empty text
// is for fixroom only, where it asks to clear the fixed pair.
bool validRoomCode(const TallyvoxConfigParam &param, bool emptyAllowed)
{
    if (param.type != TALLYVOX_CONFIG_TEXT)
        return false;
    const size_t length = valueLength(param);
    if (length == 0)
        return emptyAllowed;
    return length == 2 && isRoomLetter(param.value[0]) && isRoomLetter(param.value[1]);
}

bool validText(const TallyvoxConfigParam &param, size_t maxLength)
{
    return param.type == TALLYVOX_CONFIG_TEXT && valueLength(param) <= maxLength;
}

// Reads the served keys in the order roomcode, fixroom, welcome, line1, line2.
TallyvoxResult readConfig(TallyvoxStationHandle_ *station, TallyvoxConfigParam *params, const KeyIndex &keys)
{
    const bool hid = isHid(station);
    if (keys.first[RoomCode] >= 0) {
        TallyvoxConfigParam &param = params[keys.first[RoomCode]];
        char pair[2];
        const int code = hid ? tallyvox2_api_status_get(hidApi(station), pair, nullptr, nullptr, nullptr)
                             : tallyvox24ghz_api_room_code_get(serialApi(station), pair);
        if (code != TALLYVOX_TC_DONE)
            return fromTransport(code, keys.first[RoomCode]);
        setValue(param, pair, 2);
    }
    if (keys.first[FixRoom] >= 0) {
        TallyvoxConfigParam &param = params[keys.first[FixRoom]];
        char pair[2];
        const int code = hid ? tallyvox2_api_freq_fixed_get(hidApi(station), pair)
                             : tallyvox24ghz_api_room_code_fixed_get(serialApi(station), pair);
        if (code != TALLYVOX_TC_DONE)
            return fromTransport(code, keys.first[FixRoom]);
        // The two kinds mark "no fixed pair" differently: two zero bytes on the HID base, the
        // letters E and E on the other.
        const bool none = hid ? (pair[0] == 0 && pair[1] == 0) : (pair[0] == 'E' && pair[1] == 'E');
        // With no fixed pair the length is 0, so the caller gets an empty text value, which
        // differs from a parameter left at TALLYVOX_CONFIG_NONE.
        setValue(param, pair, none ? 0 : 2);
    }
    if (keys.first[Welcome] >= 0) {
        TallyvoxConfigParam &param = params[keys.first[Welcome]];
        if (hid) {
            // A welcome text not yet set through this handle leaves the parameter at
            // TALLYVOX_CONFIG_NONE and is not an error.
            if (station->welcomeSet)
                setValue(param, station->welcome, strnlen(station->welcome, sizeof station->welcome));
        } else {
            char text[8];
            const int code = tallyvox24ghz_api_welcome_message_get(serialApi(station), text);
            if (code != TALLYVOX_TC_DONE)
                return fromTransport(code, keys.first[Welcome]);
            // All 8 bytes are copied because text need not be terminated.
            setValue(param, text, sizeof text);
        }
    }
    // On the 24GHZ kind the two line keys are skipped without an error and also stay at
    // TALLYVOX_CONFIG_NONE.
    if (hid && keys.first[Line1] >= 0 && station->line1Set)
        setValue(params[keys.first[Line1]], station->line1, strnlen(station->line1, sizeof station->line1));
    if (hid && keys.first[Line2] >= 0 && station->line2Set)
        setValue(params[keys.first[Line2]], station->line2, strnlen(station->line2, sizeof station->line2));
    return done();
}

// Hides the two markers for "no fixed pair" from writeFrequencies. The return value is the
// transport code; the answer comes back in isSet.
int fixedPairIsSet(TallyvoxStationHandle_ *station, bool &isSet)
{
    char pair[2];
    if (isHid(station)) {
        const int code = tallyvox2_api_freq_fixed_get(hidApi(station), pair);
        isSet = pair[0] != 0 || pair[1] != 0;
        return code;
    }
    const int code = tallyvox24ghz_api_room_code_fixed_get(serialApi(station), pair);
    isSet = !(pair[0] == 'E' && pair[1] == 'E');
    return code;
}

int setWorkingPair(TallyvoxStationHandle_ *station, const char *pair)
{
    return isHid(station) ? tallyvox2_api_configure(hidApi(station), pair[0], pair[1])
                          : tallyvox24ghz_api_room_code_set(serialApi(station), pair[0], pair[1]);
}

// Writes the same markers that readConfig and fixedPairIsSet take as no fixed pair.
int clearFixedPair(TallyvoxStationHandle_ *station)
{
    return isHid(station) ? tallyvox2_api_freq_fixed_set(hidApi(station), 0, 0)
                          : tallyvox24ghz_api_room_code_fixed_set(serialApi(station), 'E', 'E');
}

// For the 24GHZ kind a nonzero base state counts as busy. tallyvox_state_enter_login sets it to
// 0x40 and tallyvox_state_enter_voting to 0x80, while tallyvox_state_exit_login puts it back to 0.
int baseIsBusy(TallyvoxStationHandle_ *station, bool &busy)
{
    if (isHid(station)) {
        unsigned char busyFlag = 0;
        const int code = tallyvox2_api_status_get(hidApi(station), nullptr, nullptr, &busyFlag, nullptr);
        busy = busyFlag != 0;
        return code;
    }
    unsigned char state = 0;
    const int code = tallyvox24ghz_api_base_state_get(serialApi(station), &state);
    busy = state != 0;
    return code;
}

// Handles roomcode alone, fixroom alone and both together. At least one of the two must be
// present, as the indexes are used without a further check; tallyvox_config_set makes sure of that
// and has validated the values.
TallyvoxResult writeFrequencies(TallyvoxStationHandle_ *station, const TallyvoxConfigParam *params,
                                const KeyIndex &keys)
{
    const int roomIndex = keys.first[RoomCode];
    const int fixIndex = keys.first[FixRoom];
    // Failures that concern both keys are reported against roomcode if it was given, otherwise
    // against fixroom.
    const int anyIndex = roomIndex >= 0 ? roomIndex : fixIndex;
    bool busy = false;
    int code = baseIsBusy(station, busy);
    if (code != TALLYVOX_TC_DONE)
        return fromTransport(code, anyIndex);
    // Nothing has been written yet, so a busy base keeps its settings.
    if (busy)
        return failed(TALLYVOX_ERR_STATE_CONFLICT, anyIndex);

    if (roomIndex >= 0 && fixIndex < 0) {
        bool fixedSet = false;
        code = fixedPairIsSet(station, fixedSet);
        if (code != TALLYVOX_TC_DONE)
            return fromTransport(code, roomIndex);
        // A working pair is refused while a fixed one is set. The caller has to clear it first, or
        // send an empty fixroom in the same call.
        if (fixedSet)
            return failed(TALLYVOX_ERR_DATA_CONFLICT, roomIndex);
        return fromTransport(setWorkingPair(station, params[roomIndex].value), roomIndex);
    }
    if (roomIndex < 0) {
        const char *pair = params[fixIndex].value;
        // An empty fixroom clears the fixed pair and leaves the working pair alone.
        if (valueLength(params[fixIndex]) == 0)
            return fromTransport(clearFixedPair(station), fixIndex);
        if (!isHid(station))
            return fromTransport(tallyvox24ghz_api_room_code_fixed_set(serialApi(station), pair[0], pair[1]),
                                 fixIndex);
        // The HID base also works on a newly fixed pair at once.
        code = tallyvox2_api_freq_fixed_set(hidApi(station), pair[0], pair[1]);
        // If this second step fails, the pair is already fixed on the base although the call
        // returns an error.
        if (code == TALLYVOX_TC_DONE)
            code = tallyvox2_api_configure(hidApi(station), pair[0], pair[1]);
        return fromTransport(code, fixIndex);
    }
    // With both keys given, fixroom may only be empty. Roomcode "AB" with fixroom "" clears the
    // fixed pair and then sets A and B; with fixroom "CD" the call fails at the index of fixroom
    // before anything is written.
    if (valueLength(params[fixIndex]) != 0)
        return failed(TALLYVOX_ERR_INVALID_PARAM, fixIndex);
    // Clearing goes first and is not undone if setting the working pair then fails.
    code = clearFixedPair(station);
    if (code != TALLYVOX_TC_DONE)
        return fromTransport(code, fixIndex);
    return fromTransport(setWorkingPair(station, params[roomIndex].value), roomIndex);
}

// Writes welcome, then line1, then line2, and stops at the first failure; texts already written
// stay on the base. The values must have passed validText, since the copies below rely on its
// length limits.
TallyvoxResult writeTexts(TallyvoxStationHandle_ *station, const TallyvoxConfigParam *params, const KeyIndex &keys)
{
    const int welcomeIndex = keys.first[Welcome];
    // On the 24GHZ kind only the welcome text is written; the line keys are passed over, just as
    // in readConfig.
    if (!isHid(station)) {
        if (welcomeIndex >= 0)
            return fromTransport(tallyvox24ghz_api_welcome_message_set(serialApi(station), params[welcomeIndex].value),
                                 welcomeIndex);
        return done();
    }
    if (welcomeIndex >= 0) {
        // One byte more than the 8 characters that validText allows, so the text stays terminated.
        char text[9] = { 0 };
        std::memcpy(text, params[welcomeIndex].value, valueLength(params[welcomeIndex]));
        // Works in place on the local copy, which leaves the caller's parameter as it was. The
        // converted text is also what gets cached, so a later tallyvox_config_get returns that
        // form.
        tallyvox2_api_welcome_message_convert(text);
        const int code = tallyvox2_api_welcome_message_set(hidApi(station), text);
        if (code != TALLYVOX_TC_DONE)
            return fromTransport(code, welcomeIndex);
        // The cache changes only after the base has accepted the text, so a failed write keeps the
        // old entry.
        std::memset(station->welcome, 0, sizeof station->welcome);
        std::memcpy(station->welcome, text, strnlen(text, sizeof station->welcome));
        station->welcomeSet = 1;
    }
    // Ties each key to its display line number and to its flag and buffer in the station, so one
    // loop serves both lines.
    struct Line
    {
        ConfigKey key;
        int number;
        unsigned char *isSet;
        char *cache;
    } lines[] = { { Line1, 1, &station->line1Set, station->line1 },
                  { Line2, 2, &station->line2Set, station->line2 } };
    for (const Line &line : lines) {
        const int index = keys.first[line.key];
        if (index < 0)
            continue;
        const int code = tallyvox2_api_front_panel_display_set(hidApi(station), line.number, params[index].value);
        if (code != TALLYVOX_TC_DONE)
            return fromTransport(code, index);
        // The size of line1 and line2, written out because sizeof on the cache pointer would give
        // the size of a pointer.
        std::memset(line.cache, 0, 16);
        std::memcpy(line.cache, params[index].value, valueLength(params[index]));
        *line.isSet = 1;
    }
    return done();
}

// Needs kind to be set to the type of the object. A null kindObject is accepted, which lets
// tallyvox_station_open call this after a failure at any stage.
void destroyKindObject(TallyvoxStationHandle_ *station)
{
    if (!station->kindObject)
        return;
    if (isHid(station))
        tallyvox2_api_destroy(hidApi(station));
    else
        tallyvox24ghz_api_destroy(serialApi(station));
    station->kindObject = nullptr;
}

// A null remoteId clears the instructor ID instead of setting one.
int instructorSet(TallyvoxStationHandle_ *station, const unsigned char *remoteId)
{
    if (remoteId)
        return isHid(station) ? tallyvox2_api_instructor_id_set(hidApi(station), remoteId)
                              : tallyvox24ghz_api_instructor_id_set(serialApi(station), remoteId);
    return isHid(station) ? tallyvox2_api_instructor_id_clear(hidApi(station))
                          : tallyvox24ghz_api_instructor_id_clear(serialApi(station));
}

// For the 24GHZ kind only. If the base refuses the change, the station stays in the voting state
// and the caller can try again.
TallyvoxResult returnFromVoting(TallyvoxStationHandle_ *station)
{
    const bool toLogin = station->stateBeforeVoting == TALLYVOX_STATE_LOGIN;
    const int code = tallyvox24ghz_api_base_state_set(serialApi(station), toLogin ? 0x40 : 0x00);
    if (code != TALLYVOX_TC_DONE)
        return fromTransport(code);
    station->state = toLogin ? TALLYVOX_STATE_LOGIN : TALLYVOX_STATE_IDLE;
    return done();
}

// Checks all its arguments before sending anything, then sends the correct answers and the remote
// IDs and goes back to the state before voting. When a send fails, the station stays in the voting
// state.
TallyvoxResult exitVotingSerial(TallyvoxStationHandle_ *station, const char (*answers)[128], int answerCount,
                                const unsigned char (*remoteIds)[4], int remoteIdCount)
{
    if (!answers && answerCount != 0)
        return failed(TALLYVOX_ERR_INVALID_PARAM);
    // The limit is the size of the letters array below.
    if (answers && answerCount > 4)
        return failed(TALLYVOX_ERR_INVALID_PARAM);
    // Without an ID array the count may be 0 or -1. With 0 the answers are not sent at all; with
    // -1 they are sent with flag 0 and no IDs follow.
    if (!remoteIds && remoteIdCount != 0 && remoteIdCount != -1)
        return failed(TALLYVOX_ERR_INVALID_PARAM);
    if (remoteIds && remoteIdCount < 0)
        return failed(TALLYVOX_ERR_INVALID_PARAM);
    for (int i = 0; answers && i < answerCount; ++i) {
        // An answer must be exactly one character long, because only its first character is sent.
        if (strnlen(answers[i], 128) != 1)
            return failed(TALLYVOX_ERR_INVALID_PARAM);
    }
    for (int i = 0; remoteIds && i < remoteIdCount; ++i) {
        if (!tallyvox_remote_id_checksum_validate(remoteIds[i]))
            return failed(TALLYVOX_ERR_INVALID_PARAM);
    }
    if (answers && answerCount > 0 && remoteIdCount != 0) {
        char letters[4];
        for (int i = 0; i < answerCount; ++i)
            letters[i] = answers[i][0];
        Tallyvox24ghzApi *api = serialApi(station);
        const unsigned char flag = remoteIdCount > 0 ? 1 : 0;
        int code = tallyvox24ghz_api_send_correct_answers(api, letters, answerCount, flag);
        // Sends the IDs in groups of at most five and stops at the first failure. Twelve IDs go
        // out as 5, 5 and 2; with a count of -1 the loop does not run.
        for (int sent = 0; code == TALLYVOX_TC_DONE && sent < remoteIdCount;) {
            const int chunk = remoteIdCount - sent < 5 ? remoteIdCount - sent : 5;
            code = tallyvox24ghz_api_send_remote_ids(api, remoteIds + sent, chunk);
            sent += chunk;
        }
        if (code != TALLYVOX_TC_DONE)
            return fromTransport(code);
    }
    return returnFromVoting(station);
}

// Stops the poll first and then sets the voting mode back to 0. When voting began during login,
// login has to be started again, and if that fails the state remains voting.
TallyvoxResult exitVotingHid(TallyvoxStationHandle_ *station)
{
    Tallyvox2Api *api = hidApi(station);
    int code = tallyvox2_api_poll_stop(api);
    if (code != TALLYVOX_TC_DONE)
        return fromTransport(code);
    tallyvox2_api_voting_mode_set(api, 0, 0, 0);
    if (station->stateBeforeVoting == TALLYVOX_STATE_LOGIN) {
        code = tallyvox2_api_login_start(api);
        if (code != TALLYVOX_TC_DONE)
            return fromTransport(code);
        station->state = TALLYVOX_STATE_LOGIN;
    } else {
        station->state = TALLYVOX_STATE_IDLE;
    }
    return done();
}

} // namespace

extern "C" {

// Passed to the API object at open with the station as its argument. It does not take the station
// lock, so the user callback can run while another thread is inside a station call.
void tallyvox_station_on_event(void *argument, const TallyvoxEventData *event)
{
    auto *station = static_cast<TallyvoxStationHandle_ *>(argument);
    if (station && station->callback)
        station->callback(station->userData, station, event);
}

TallyvoxResult tallyvox_station_open(TallyvoxStationCallback callback, void *userData, TallyvoxStationHandle *handle,
                                     TallyvoxStationDesc descriptor)
{
    // The handle is set to null before anything can fail, so the caller does not keep an old value
    // after an error.
    if (!handle)
        return failed(TALLYVOX_ERR_INVALID_PARAM);
    *handle = nullptr;
    // The zero fill matters: it leaves the three cache flags unset and kindObject null, which the
    // failure path below relies on.
    auto *station = static_cast<TallyvoxStationHandle_ *>(std::calloc(1, sizeof(TallyvoxStationHandle_)));
    if (!station)
        return failed(TALLYVOX_ERR_DATA_ALLOC);
    if (!driverthreads::initRecursiveMutex(&station->lock)) {
        std::free(station);
        return failed(TALLYVOX_ERR_DATA_ALLOC);
    }
    // Set before the transport opens, because events may arrive as soon as it does.
    station->callback = callback;
    station->userData = userData;
    station->kind = descriptor.kind;
    station->state = TALLYVOX_STATE_IDLE;
    station->stateBeforeVoting = TALLYVOX_STATE_IDLE;

    int code = TALLYVOX_TC_DONE;
    if (descriptor.kind == TALLYVOX_STATION_24GHZ) {
        // The descriptor is a byte buffer; copy the wide path out of it aligned.
        wchar_t path[TALLYVOX_STATION_PATH_BYTES / sizeof(wchar_t)];
        std::memcpy(path, descriptor.path, sizeof path);
        // Forces a terminator in case the descriptor's path fills its whole buffer.
        path[TALLYVOX_STATION_PATH_MAX_CHARS] = L'\0';
        Tallyvox24ghzApi *api = tallyvox24ghz_api_create();
        station->kindObject = api;
        code = api ? tallyvox24ghz_api_open(api, path, tallyvox_station_on_event, station)
                   : TALLYVOX_TC_BUSY_REQUEST;
    } else if (descriptor.kind == TALLYVOX_STATION_HID) {
        // The extra zeroed byte ends a path that uses the maximum length.
        char path[TALLYVOX_STATION_PATH_MAX_CHARS + 1] = { 0 };
        std::memcpy(path, descriptor.path, TALLYVOX_STATION_PATH_MAX_CHARS);
        Tallyvox2Api *api = tallyvox2_api_create();
        station->kindObject = api;
        // An empty path is passed on as null rather than as an empty string.
        code = api ? tallyvox2_api_open(api, path[0] ? path : nullptr, tallyvox_station_on_event, station)
                   : TALLYVOX_TC_BUSY_REQUEST;
    } else {
        // An unknown kind ends up as TALLYVOX_ERR_INVALID_PARAM. No later function has to deal
        // with one, since such a station is not handed out.
        code = TALLYVOX_TC_BAD_ARGUMENT;
    }
    // Undoes everything in reverse order; the handle still holds null at this point.
    if (code != TALLYVOX_TC_DONE) {
        destroyKindObject(station);
        pthread_mutex_destroy(&station->lock);
        std::free(station);
        return fromTransport(code);
    }
    *handle = station;
    return done();
}

// Closing a null handle succeeds. The caller must not begin another call on the handle once this
// has started, because the lock and the station itself are freed at the end.
TallyvoxResult tallyvox_station_close(TallyvoxStationHandle station)
{
    if (!station)
        return done();
    // Closing the transport releases a call that waits for a reply; the
    // station lock then waits for that call to return before anything is freed.
    if (isHid(station))
        tallyvox2_api_close(hidApi(station));
    else
        tallyvox24ghz_api_close(serialApi(station));
    // Taken and released only to wait. The mutex must be unlocked again before it may be
    // destroyed.
    pthread_mutex_lock(&station->lock);
    pthread_mutex_unlock(&station->lock);
    destroyKindObject(station);
    pthread_mutex_destroy(&station->lock);
    std::free(station);
    return done();
}

int tallyvox_station_is_connected(TallyvoxStationHandle station)
{
    return station && connected(station);
}

TallyvoxResult tallyvox_station_fw_rev_get(TallyvoxStationHandle station, TallyvoxFwRev *revision)
{
    if (!station || !revision)
        return failed(TALLYVOX_ERR_INVALID_PARAM);
    Locker locker(&station->lock);
    // Cleared before the connection check, so a failed call leaves zeros rather than old data in
    // the caller's struct.
    std::memset(revision, 0, sizeof *revision);
    if (!connected(station))
        return failed(TALLYVOX_ERR_IO);
    revision->kind = station->kind;
    const int code = isHid(station) ? tallyvox2_api_firmware_revision_get(hidApi(station), revision->revision)
                                    : tallyvox24ghz_api_firmware_revision_get(serialApi(station), revision->revision);
    return fromTransport(code);
}

TallyvoxResult tallyvox_station_check_frequency(TallyvoxStationHandle station, uint16_t pair)
{
    if (!station)
        return failed(TALLYVOX_ERR_INVALID_PARAM);
    Locker locker(&station->lock);
    if (!connected(station))
        return failed(TALLYVOX_ERR_IO);
    // The low byte is the first letter and the high byte the second: 0x4241 gives 0x41, which is
    // A, and then 0x42, which is B.
    const char first = static_cast<char>(pair & 0xFF);
    const char second = static_cast<char>(pair >> 8);
    const int code = isHid(station) ? tallyvox2_api_base_listen(hidApi(station), first, second, 5)
                                    : tallyvox24ghz_api_base_listen(serialApi(station), first, second);
    return fromTransport(code);
}

TallyvoxResult tallyvox_config_get(TallyvoxStationHandle station, TallyvoxConfigParam *params, int count)
{
    // A count of 0 is valid even with a null array.
    if (count < 0 || (count > 0 && !params))
        return failed(TALLYVOX_ERR_INVALID_PARAM);
    // Done before the handle and the connection are checked, so after those errors no parameter
    // looks answered.
    for (int i = 0; i < count; ++i)
        params[i].type = TALLYVOX_CONFIG_NONE;
    if (!station)
        return failed(TALLYVOX_ERR_INVALID_PARAM);
    Locker locker(&station->lock);
    if (!connected(station))
        return failed(TALLYVOX_ERR_IO);
    const KeyIndex keys = indexKeys(params, count);
    if (keys.duplicate >= 0)
        return failed(TALLYVOX_ERR_INVALID_PARAM, keys.duplicate);
    return readConfig(station, params, keys);
}

// Checks all known keys before the first write, so an invalid value leaves the base untouched. A
// transport failure later on can still leave part of the settings written.
TallyvoxResult tallyvox_config_set(TallyvoxStationHandle station, TallyvoxConfigParam *params, int count)
{
    if (!station || count < 0 || (count > 0 && !params))
        return failed(TALLYVOX_ERR_INVALID_PARAM);
    Locker locker(&station->lock);
    if (!connected(station))
        return failed(TALLYVOX_ERR_IO);
    const KeyIndex keys = indexKeys(params, count);
    if (keys.duplicate >= 0)
        return failed(TALLYVOX_ERR_INVALID_PARAM, keys.duplicate);

    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    struct Check
    {
        ConfigKey key;
        bool (*valid)(const TallyvoxConfigParam &);
    };
    static const Check checks[] = {
        { RoomCode, [](const TallyvoxConfigParam &p) { return validRoomCode(p, false); } },
        { FixRoom, [](const TallyvoxConfigParam &p) { return validRoomCode(p, true); } },
        { Welcome, [](const TallyvoxConfigParam &p) { return validText(p, 8); } },
        { Line1, [](const TallyvoxConfigParam &p) { return validText(p, 16); } },
        { Line2, [](const TallyvoxConfigParam &p) { return validText(p, 16); } },
    };
    // The table order, not the caller's order, decides which bad value is reported. With a bad
    // line1 at index 0 and a bad roomcode at index 1, the error carries index 1.
    for (const Check &check : checks) {
        const int index = keys.first[check.key];
        // The 24GHZ kind does not write these lines, so their values are not checked either.
        if ((check.key == Line1 || check.key == Line2) && !isHid(station))
            continue;
        if (index >= 0 && !check.valid(params[index]))
            return failed(TALLYVOX_ERR_INVALID_PARAM, index);
    }

    // Frequencies go first, and if they fail no text is written. A text that fails afterwards does
    // not take the frequencies back.
    if (keys.first[RoomCode] >= 0 || keys.first[FixRoom] >= 0) {
        const TallyvoxResult result = writeFrequencies(station, params, keys);
        if (!result.success)
            return result;
    }
    return writeTexts(station, params, keys);
}

TallyvoxResult tallyvox_state_enter_login(TallyvoxStationHandle station, const unsigned char *instructorId)
{
    if (!station)
        return failed(TALLYVOX_ERR_INVALID_PARAM);
    Locker locker(&station->lock);
    if (!connected(station))
        return failed(TALLYVOX_ERR_IO);
    // Login can be entered only from idle; a second call during login is a conflict, not a silent
    // success.
    if (station->state != TALLYVOX_STATE_IDLE)
        return failed(TALLYVOX_ERR_STATE_CONFLICT);
    if (instructorId && !tallyvox_remote_id_checksum_validate(instructorId))
        return failed(TALLYVOX_ERR_INVALID_PARAM);
    // The instructor ID is set before login starts, and a null ID clears the one in place. If
    // either step fails, the state stays idle.
    int code = instructorSet(station, instructorId);
    if (code == TALLYVOX_TC_DONE)
        code = isHid(station) ? tallyvox2_api_login_start(hidApi(station))
                              : tallyvox24ghz_api_base_state_set(serialApi(station), 0x40);
    if (code != TALLYVOX_TC_DONE)
        return fromTransport(code);
    station->state = TALLYVOX_STATE_LOGIN;
    return done();
}

TallyvoxResult tallyvox_state_exit_login(TallyvoxStationHandle station)
{
    if (!station)
        return failed(TALLYVOX_ERR_INVALID_PARAM);
    Locker locker(&station->lock);
    if (!connected(station))
        return failed(TALLYVOX_ERR_IO);
    // Leaving login when already idle succeeds without touching the base.
    if (station->state == TALLYVOX_STATE_IDLE)
        return done();
    // Voting has to be left through tallyvox_state_exit_voting, which restores the login that may
    // lie beneath it.
    if (station->state == TALLYVOX_STATE_VOTING)
        return failed(TALLYVOX_ERR_STATE_CONFLICT);
    const int code = isHid(station) ? tallyvox2_api_poll_stop(hidApi(station))
                                    : tallyvox24ghz_api_base_state_set(serialApi(station), 0);
    if (code != TALLYVOX_TC_DONE)
        return fromTransport(code);
    // Login has already ended on the base here, so the state becomes idle whatever this returns.
    instructorSet(station, nullptr);
    station->state = TALLYVOX_STATE_IDLE;
    return done();
}

// Allowed from idle and from login. The HID kind takes modes 0 to 2, the 24GHZ kind only mode 0.
TallyvoxResult tallyvox_state_enter_voting(TallyvoxStationHandle station, unsigned int mode)
{
    if (!station)
        return failed(TALLYVOX_ERR_INVALID_PARAM);
    Locker locker(&station->lock);
    if (!connected(station))
        return failed(TALLYVOX_ERR_IO);
    if (station->state == TALLYVOX_STATE_VOTING)
        return failed(TALLYVOX_ERR_STATE_CONFLICT);
    int code = TALLYVOX_TC_DONE;
    if (isHid(station)) {
        if (mode > 2)
            return failed(TALLYVOX_ERR_INVALID_PARAM);
        // The mode is set before the poll starts, and the poll starts only if the base accepted
        // the mode.
        code = tallyvox2_api_voting_mode_set(hidApi(station), mode, 0, 0);
        if (code == TALLYVOX_TC_DONE)
            code = tallyvox2_api_poll_start(hidApi(station));
    } else {
        if (mode != 0)
            return failed(TALLYVOX_ERR_INVALID_PARAM);
        code = tallyvox24ghz_api_base_state_set(serialApi(station), 0x80);
    }
    if (code != TALLYVOX_TC_DONE)
        return fromTransport(code);
    // Must be saved before state is overwritten, and only after the base has started voting;
    // returnFromVoting and exitVotingHid read it to choose between login and idle.
    station->stateBeforeVoting = station->state;
    station->state = TALLYVOX_STATE_VOTING;
    return done();
}

TallyvoxResult tallyvox_state_exit_voting(TallyvoxStationHandle station, const char (*answers)[128], int answerCount,
                                          const unsigned char (*remoteIds)[4], int remoteIdCount)
{
    if (!station)
        return failed(TALLYVOX_ERR_INVALID_PARAM);
    Locker locker(&station->lock);
    if (!connected(station))
        return failed(TALLYVOX_ERR_IO);
    if (station->state != TALLYVOX_STATE_VOTING)
        return failed(TALLYVOX_ERR_STATE_CONFLICT);
    // Answers and remote IDs matter only to the 24GHZ kind; the HID path does not look at them.
    if (isHid(station))
        return exitVotingHid(station);
    return exitVotingSerial(station, answers, answerCount, remoteIds, remoteIdCount);
}

// Returns the name of the error constant as static text, which the caller must not free. Values
// outside the table give TALLYVOX_ERR_UNKNOWN.
const char *tallyvox_error_get_message(int error)
{
    // Indexed directly by the error value, so the entries must follow the numeric order of the
    // constants and end with TALLYVOX_ERR_DATA_ALLOC, the upper bound tested below.
    static const char *const messages[] = {
        "TALLYVOX_ERR_NONE",        "TALLYVOX_ERR_INVALID_PARAM",       "TALLYVOX_ERR_INVALID_VALUE",
        "TALLYVOX_ERR_INVALID_STATE_CHANGE", "TALLYVOX_ERR_TIMEOUT",    "TALLYVOX_ERR_DEVICE_NOT_FOUND",
        "TALLYVOX_ERR_IO",          "TALLYVOX_ERR_CMD_NAK",             "TALLYVOX_ERR_STATE_CONFLICT",
        "TALLYVOX_ERR_DATA_CONFLICT", "TALLYVOX_ERR_DATA_ALLOC",
    };
    if (error < 0 || error > TALLYVOX_ERR_DATA_ALLOC)
        return "TALLYVOX_ERR_UNKNOWN";
    return messages[error];
}

// The entries are matched by position, so their order must follow the members of
// TallyvoxFunctionTable.
const TallyvoxFunctionTable tallyvox = {
    tallyvox_station_enumerate,   tallyvox_station_enumerate_free, tallyvox_station_open,
    tallyvox_station_close,       tallyvox_station_is_connected,   tallyvox_station_fw_rev_get,
    tallyvox_station_check_frequency, tallyvox_config_get,         tallyvox_config_set,
    tallyvox_state_enter_login,   tallyvox_state_exit_login,       tallyvox_state_enter_voting,
    tallyvox_state_exit_voting,   tallyvox_error_get_message,      tallyvox_time_ms_get,
    nullptr,
};

} // extern "C"
