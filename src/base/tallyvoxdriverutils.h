#pragma once

/* Shared definitions of the low-level station driver: the event record that
 * both kinds of base deliver, a manual-reset signal object for handing a reply
 * from a reader thread to a waiting caller, the millisecond clock, the hex
 * formatter and the remote-ID checksum. C linkage throughout. */

#include <pthread.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum TallyvoxEventType {
    TALLYVOX_EVENT_DEVICE_LOST = 1,
    TALLYVOX_EVENT_REPORT_SEQUENCE_GAP = 2,
    TALLYVOX_EVENT_VOTE_SEQUENCE_GAP = 3,
    TALLYVOX_EVENT_FREQUENCY_CHECK_ENDED = 4,
    TALLYVOX_EVENT_INSTRUCTOR_KEY = 128,
    TALLYVOX_EVENT_TEXT_ANSWER = 129,
    TALLYVOX_EVENT_CHOICE_ANSWER = 130
};

#define TALLYVOX_EVENT_DATA_SIZE 132
#define TALLYVOX_WAIT_FOREVER 0xFFFFFFFFu

/* Data by type: 2 and 3: new and previous sequence number (one byte each);
 * 4: free flag; 128: remote ID (4 bytes) then key code (32-bit);
 * 129: remote ID then 128 NUL-terminated characters;
 * 130: remote ID then answer code (32-bit). */
typedef struct TallyvoxEventData {
    int32_t type;
    uint32_t time;
    unsigned char data[TALLYVOX_EVENT_DATA_SIZE];
} TallyvoxEventData;

/* Manual-reset signal: the flag stays set until tallyvox_event_reset. */
typedef struct TallyvoxEvent {
    pthread_mutex_t mutex;
    pthread_cond_t condition;
    unsigned char flag;
} TallyvoxEvent;

int tallyvox_event_create(TallyvoxEvent *event);
int tallyvox_event_destroy(TallyvoxEvent *event);
/* True when the flag is or becomes set within the time-out; 0 does not wait,
 * TALLYVOX_WAIT_FOREVER waits without limit. Does not clear the flag. */
int tallyvox_event_wait(TallyvoxEvent *event, uint32_t timeoutMs);
void tallyvox_event_signal(TallyvoxEvent *event);
void tallyvox_event_reset(TallyvoxEvent *event);

/* Milliseconds of a monotonic clock, wrapping at 2^32; only differences
 * (modulo 2^32) mean anything. */
uint32_t tallyvox_time_ms_get(void);

/* Bytes as upper-case hex pairs separated by blanks, the prefix before every
 * group of 16; never more than destinationSize - 1 characters, always
 * NUL-terminated (when destinationSize > 0). Returns destination. */
char *tallyvox_format_hex(char *destination, size_t destinationSize, const char *prefix,
                          const unsigned char *bytes, size_t count);

/* A remote ID is three ID bytes and a check byte, the XOR of the three. */
int tallyvox_remote_id_checksum_validate(const unsigned char *remoteId);
unsigned char tallyvox_remote_id_checksum_write(unsigned char *remoteId);

#ifdef __cplusplus
}
#endif
