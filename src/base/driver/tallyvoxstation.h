#pragma once

/* The station layer of the low-level driver: one handle for either kind of
 * base (0 HID, 1 2.4 GHz serial), its state machine (idle, login, voting),
 * named configuration values, the frequency check and the firmware revision.
 * Flat C interface; every failure comes back as a TallyvoxResult with a
 * station error code. Nothing is thrown, printed or logged. */

#include "base/stationenumeration.h"
#include "base/tallyvoxdriverutils.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TALLYVOX_EXPORT __attribute__((visibility("default")))

enum TallyvoxStationError {
    TALLYVOX_ERR_NONE = 0,
    TALLYVOX_ERR_INVALID_PARAM = 1,
    TALLYVOX_ERR_INVALID_VALUE = 2,
    TALLYVOX_ERR_INVALID_STATE_CHANGE = 3,
    TALLYVOX_ERR_TIMEOUT = 4,
    TALLYVOX_ERR_DEVICE_NOT_FOUND = 5,
    TALLYVOX_ERR_IO = 6,
    TALLYVOX_ERR_CMD_NAK = 7,
    TALLYVOX_ERR_STATE_CONFLICT = 8,
    TALLYVOX_ERR_DATA_CONFLICT = 9,
    TALLYVOX_ERR_DATA_ALLOC = 10
};

/* Codes of the kind layers (HID and serial transports and their commands). */
enum TallyvoxTransportCode {
    TALLYVOX_TC_DONE = 0,
    TALLYVOX_TC_UNUSED = 1,
    TALLYVOX_TC_NO_REPLY = 2,
    TALLYVOX_TC_NOT_OPEN = 3,
    TALLYVOX_TC_BAD_ARGUMENT = 4,
    TALLYVOX_TC_BUSY_REQUEST = 5,
    TALLYVOX_TC_OPEN_FAILED = 6,
    TALLYVOX_TC_IO = 7,
    TALLYVOX_TC_NAK = 8,
    TALLYVOX_TC_BASE_BUSY = 9,
    TALLYVOX_TC_FIXED_ROOM = 10
};

enum TallyvoxStationState {
    TALLYVOX_STATE_IDLE = 0,
    TALLYVOX_STATE_LOGIN = 1,
    TALLYVOX_STATE_VOTING = 2
};

typedef struct TallyvoxStationHandle_ *TallyvoxStationHandle;

/* Runs on the kind's reader thread, without the station lock. */
typedef void (*TallyvoxStationCallback)(void *userData, TallyvoxStationHandle station,
                                        const TallyvoxEventData *event);

typedef struct TallyvoxResult {
    int32_t success; /* 1 on success */
    int32_t error;   /* TallyvoxStationError */
    int index;       /* configuration calls: the entry that failed */
} TallyvoxResult;

#define TALLYVOX_CONFIG_TEXT 7
#define TALLYVOX_CONFIG_NONE 0

typedef struct TallyvoxConfigParam {
    char key[32];
    char value[32];
    int32_t type; /* TALLYVOX_CONFIG_TEXT or TALLYVOX_CONFIG_NONE */
    int32_t reserved;
} TallyvoxConfigParam;

typedef struct TallyvoxFwRev {
    int32_t kind;
    unsigned char revision[4];
} TallyvoxFwRev;

/* "line1", "line2", "welcome", "roomcode", "fixroom" */
TALLYVOX_EXPORT extern const char *const TallyvoxConfigParamConsts[5];
/* "remoteid", "mutliallow", "correctans": published names, read by nothing here */
TALLYVOX_EXPORT extern const char *const TallyvoxStateParamConsts[3];

/* On failure the stored handle is null. The descriptor is copied. */
TALLYVOX_EXPORT TallyvoxResult tallyvox_station_open(TallyvoxStationCallback callback, void *userData,
                                                     TallyvoxStationHandle *station,
                                                     TallyvoxStationDesc descriptor);
/* Ends the handle in any state; the handle is gone afterwards. A call that
 * waits for a reply on another thread is released first. Not to be called
 * from the station's own callback. */
TALLYVOX_EXPORT TallyvoxResult tallyvox_station_close(TallyvoxStationHandle station);
TALLYVOX_EXPORT int tallyvox_station_is_connected(TallyvoxStationHandle station);
TALLYVOX_EXPORT TallyvoxResult tallyvox_station_fw_rev_get(TallyvoxStationHandle station,
                                                           TallyvoxFwRev *revision);
/* Pair: low byte the first letter, high byte the second. The outcome arrives
 * later as a TALLYVOX_EVENT_FREQUENCY_CHECK_ENDED event. */
TALLYVOX_EXPORT TallyvoxResult tallyvox_station_check_frequency(TallyvoxStationHandle station,
                                                                uint16_t pair);
TALLYVOX_EXPORT TallyvoxResult tallyvox_config_get(TallyvoxStationHandle station,
                                                   TallyvoxConfigParam *params, int count);
TALLYVOX_EXPORT TallyvoxResult tallyvox_config_set(TallyvoxStationHandle station,
                                                   TallyvoxConfigParam *params, int count);
/* Remote ID: three ID bytes and the check byte; null clears the instructor remote. */
TALLYVOX_EXPORT TallyvoxResult tallyvox_state_enter_login(TallyvoxStationHandle station,
                                                          const unsigned char *instructorId);
TALLYVOX_EXPORT TallyvoxResult tallyvox_state_exit_login(TallyvoxStationHandle station);
TALLYVOX_EXPORT TallyvoxResult tallyvox_state_enter_voting(TallyvoxStationHandle station,
                                                           unsigned int mode);
/* Answers: strings of 128 characters; IDs: 4 bytes each. An ID count of -1
 * makes the answers hold for every remote (2.4 GHz base). */
TALLYVOX_EXPORT TallyvoxResult tallyvox_state_exit_voting(TallyvoxStationHandle station,
                                                          const char (*answers)[128], int answerCount,
                                                          const unsigned char (*remoteIds)[4],
                                                          int remoteIdCount);
TALLYVOX_EXPORT const char *tallyvox_error_get_message(int error);

/* The station layer's event sink handed to the kind layers. */
TALLYVOX_EXPORT void tallyvox_station_on_event(void *station, const TallyvoxEventData *event);

/* The exported table of the interface, sixteen slots in this order. */
typedef struct TallyvoxFunctionTable {
    TallyvoxStationNode *(*station_enumerate)(void);
    void (*station_enumerate_free)(TallyvoxStationNode *);
    TallyvoxResult (*station_open)(TallyvoxStationCallback, void *, TallyvoxStationHandle *,
                                   TallyvoxStationDesc);
    TallyvoxResult (*station_close)(TallyvoxStationHandle);
    int (*station_is_connected)(TallyvoxStationHandle);
    TallyvoxResult (*station_fw_rev_get)(TallyvoxStationHandle, TallyvoxFwRev *);
    TallyvoxResult (*station_check_frequency)(TallyvoxStationHandle, uint16_t);
    TallyvoxResult (*config_get)(TallyvoxStationHandle, TallyvoxConfigParam *, int);
    TallyvoxResult (*config_set)(TallyvoxStationHandle, TallyvoxConfigParam *, int);
    TallyvoxResult (*state_enter_login)(TallyvoxStationHandle, const unsigned char *);
    TallyvoxResult (*state_exit_login)(TallyvoxStationHandle);
    TallyvoxResult (*state_enter_voting)(TallyvoxStationHandle, unsigned int);
    TallyvoxResult (*state_exit_voting)(TallyvoxStationHandle, const char (*)[128], int,
                                        const unsigned char (*)[4], int);
    const char *(*error_get_message)(int);
    uint32_t (*time_ms_get)(void);
    void *reserved;
} TallyvoxFunctionTable;

TALLYVOX_EXPORT extern const TallyvoxFunctionTable tallyvox;

#ifdef __cplusplus
}
#endif
