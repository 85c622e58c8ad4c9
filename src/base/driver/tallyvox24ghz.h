#pragma once

/* The 2.4 GHz base's layer of the station driver. The base is a USB serial
 * port; frames are 0x02, command, payload length L (0 to 62), payload, 0x0A.
 * A frame's "body" is its command, length and payload. tallyvox24ghz_serial_
 * is the transport (port, reader thread, one request at a time) and
 * tallyvox24ghz_api_ the command set, enumeration and frame decoding.
 * Functions return the TallyvoxTransportCode of tallyvoxstation.h unless stated. */

#include "base/driver/tallyvox2.h"
#include "base/driver/tallyvox24ghzframe.h"

#include <stdint.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TALLYVOX24GHZ_COMMAND_WAIT_MS 5000

typedef struct Tallyvox24ghzSerial Tallyvox24ghzSerial;
typedef struct Tallyvox24ghzApi Tallyvox24ghzApi;

/* Runs on the transport's reader thread. */
typedef void (*Tallyvox24ghzFrameSink)(void *userData, const unsigned char *body, int length);

/* Transport. */
TALLYVOX_EXPORT Tallyvox24ghzSerial *tallyvox24ghz_serial_create(void);
TALLYVOX_EXPORT void tallyvox24ghz_serial_destroy(Tallyvox24ghzSerial *serial);
/* 115200 8N1, raw, no flow control; the line settings found are restored at closing. */
TALLYVOX_EXPORT int tallyvox24ghz_serial_open(Tallyvox24ghzSerial *serial, const wchar_t *path,
                                              Tallyvox24ghzFrameSink frameSink, void *frameUserData,
                                              TallyvoxLostSink lostSink, void *lostUserData);
/* Not to be called from a sink. */
TALLYVOX_EXPORT void tallyvox24ghz_serial_close(Tallyvox24ghzSerial *serial);
TALLYVOX_EXPORT int tallyvox24ghz_serial_is_connected(Tallyvox24ghzSerial *serial);
/* Sends one body (2 to 64 bytes) as a frame and, with a reply buffer and a
 * wait, waits for the body that answers it. */
TALLYVOX_EXPORT int tallyvox24ghz_serial_send_msg(Tallyvox24ghzSerial *serial, const unsigned char *body,
                                                  int length, uint32_t waitMs, unsigned char *reply,
                                                  int *replyLength, int replyCapacity);

/* Every attached 2.4 GHz base: serial ports whose USB device carries the
 * maker's vendor and the 2.4 GHz base's product identifier. Free the list
 * with tallyvox_station_enumerate_free. */
TALLYVOX_EXPORT TallyvoxStationNode *tallyvox24ghz_api_enumerate(void);
/* Where enumeration looks: the sysfs root ("/sys") and the device folder
 * ("/dev"); null restores the default. For tests. */
TALLYVOX_EXPORT void tallyvox24ghz_set_enumeration_roots(const char *sysfsRoot, const char *deviceRoot);

/* Base object. */
TALLYVOX_EXPORT Tallyvox24ghzApi *tallyvox24ghz_api_create(void);
TALLYVOX_EXPORT void tallyvox24ghz_api_destroy(Tallyvox24ghzApi *api);
TALLYVOX_EXPORT int tallyvox24ghz_api_open(Tallyvox24ghzApi *api, const wchar_t *path, TallyvoxEventSink sink,
                                           void *argument);
TALLYVOX_EXPORT void tallyvox24ghz_api_close(Tallyvox24ghzApi *api);
TALLYVOX_EXPORT int tallyvox24ghz_api_is_connected(Tallyvox24ghzApi *api);

/* State 0 idle, 0x40 login, 0x80 voting. */
TALLYVOX_EXPORT int tallyvox24ghz_api_base_state_set(Tallyvox24ghzApi *api, unsigned char state);
TALLYVOX_EXPORT int tallyvox24ghz_api_base_state_get(Tallyvox24ghzApi *api, unsigned char *state);
TALLYVOX_EXPORT int tallyvox24ghz_api_room_code_set(Tallyvox24ghzApi *api, char first, char second);
TALLYVOX_EXPORT int tallyvox24ghz_api_room_code_get(Tallyvox24ghzApi *api, char *pair);
/* "EE" clears the fixed room code. */
TALLYVOX_EXPORT int tallyvox24ghz_api_room_code_fixed_set(Tallyvox24ghzApi *api, char first, char second);
/* "EE" when no fixed room code is set. */
TALLYVOX_EXPORT int tallyvox24ghz_api_room_code_fixed_get(Tallyvox24ghzApi *api, char *pair);
TALLYVOX_EXPORT int tallyvox24ghz_api_welcome_message_set(Tallyvox24ghzApi *api, const char *text);
/* Eight characters, not terminated. */
TALLYVOX_EXPORT int tallyvox24ghz_api_welcome_message_get(Tallyvox24ghzApi *api, char *text);
TALLYVOX_EXPORT int tallyvox24ghz_api_instructor_id_set(Tallyvox24ghzApi *api, const unsigned char *remoteId);
TALLYVOX_EXPORT int tallyvox24ghz_api_instructor_id_clear(Tallyvox24ghzApi *api);
/* Three ID bytes out. */
TALLYVOX_EXPORT int tallyvox24ghz_api_instructor_id_get(Tallyvox24ghzApi *api, unsigned char *isSet,
                                                        unsigned char *remoteId);
TALLYVOX_EXPORT int tallyvox24ghz_api_firmware_revision_get(Tallyvox24ghzApi *api, unsigned char *revision);
TALLYVOX_EXPORT int tallyvox24ghz_api_base_listen(Tallyvox24ghzApi *api, char first, char second);
/* Up to four letters 'A' to 'E'; flag 1 when remote IDs follow. */
TALLYVOX_EXPORT int tallyvox24ghz_api_send_correct_answers(Tallyvox24ghzApi *api, const char *letters,
                                                           int count, unsigned char flag);
/* Up to five IDs of 4 bytes each. */
TALLYVOX_EXPORT int tallyvox24ghz_api_send_remote_ids(Tallyvox24ghzApi *api, const unsigned char (*remoteIds)[4],
                                                      int count);

/* The transport's sinks, exported so that frames can be decoded without a port. */
TALLYVOX_EXPORT void tallyvox24ghz_api_on_frame(void *api, const unsigned char *body, int length);
TALLYVOX_EXPORT void tallyvox24ghz_api_on_lost(void *api);
/* Installs the event sink and resets the vote baseline, as opening does. */
TALLYVOX_EXPORT void tallyvox24ghz_api_reset_decoder(Tallyvox24ghzApi *api, TallyvoxEventSink sink,
                                                     void *argument);

#ifdef __cplusplus
}
#endif
