#pragma once

/* The HID base's layer of the station driver: the tallyvox2_hid_ transport
 * (device, reader thread, one request at a time with its reply matched and
 * awaited) and the tallyvox2_api_ command set with the decoding of the base's
 * input reports into TallyvoxEventData records. Functions return the
 * TallyvoxTransportCode of tallyvoxstation.h unless stated. */

#include "base/driver/tallyvoxstation.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TALLYVOX2_REPORT_SIZE 64
#define TALLYVOX2_COMMAND_WAIT_MS 5000
/* Unread input reports the transport keeps while the report sink is busy. */
#define TALLYVOX2_REPORT_QUEUE_DEPTH 8192

typedef struct Tallyvox2Hid Tallyvox2Hid;
typedef struct Tallyvox2Api Tallyvox2Api;

/* Both sinks run on the transport's delivery thread. */
typedef void (*Tallyvox2ReportSink)(void *userData, const unsigned char *report, int length);
typedef void (*TallyvoxLostSink)(void *userData);
/* Receives every event a base object makes; runs on the delivery thread. */
typedef void (*TallyvoxEventSink)(void *argument, const TallyvoxEventData *event);

/* " 1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ-+=?_": the characters a remote's
 * welcome text can show; a character's code is 0x80 + its index. */
TALLYVOX_EXPORT extern const char tallyvox2_welcome_msg_chars[43];

/* Device access of the transport. The default goes to hidapi; tests install a
 * fake base. A read returns the bytes read, 0 when nothing came within the
 * time-out, -1 on error; a write returns the bytes written or -1. */
typedef struct Tallyvox2HidDeviceOps {
    void *(*open)(void *context, const char *path); /* null path: first base by its identifiers */
    int (*set_nonblocking)(void *context, void *device);
    int (*read_timeout)(void *context, void *device, unsigned char *buffer, size_t length,
                        int milliseconds);
    int (*write)(void *context, void *device, const unsigned char *buffer, size_t length);
    void (*close)(void *context, void *device);
    void *context;
} Tallyvox2HidDeviceOps;

/* Installs the device access used by transports opened from now on; null
 * restores hidapi. Not thread-safe against transports being opened. */
TALLYVOX_EXPORT void tallyvox2_hid_set_device_ops(const Tallyvox2HidDeviceOps *ops);

/* Transport. */
TALLYVOX_EXPORT Tallyvox2Hid *tallyvox2_hid_create(void);
TALLYVOX_EXPORT void tallyvox2_hid_destroy(Tallyvox2Hid *hid);
TALLYVOX_EXPORT int tallyvox2_hid_open(Tallyvox2Hid *hid, const char *path, Tallyvox2ReportSink reportSink,
                                       void *reportUserData, TallyvoxLostSink lostSink, void *lostUserData);
/* Not to be called from a sink. */
TALLYVOX_EXPORT void tallyvox2_hid_close(Tallyvox2Hid *hid);
TALLYVOX_EXPORT int tallyvox2_hid_is_connected(Tallyvox2Hid *hid);
/* Writes one message (2 to 64 bytes) and, with a reply buffer and a wait,
 * waits for the input report whose first two bytes match it. */
TALLYVOX_EXPORT int tallyvox2_hid_send_msg(Tallyvox2Hid *hid, const unsigned char *message, int length,
                                           uint32_t waitMs, unsigned char *reply, int *replyLength,
                                           int replyCapacity);

/* Base object. */
TALLYVOX_EXPORT Tallyvox2Api *tallyvox2_api_create(void);
TALLYVOX_EXPORT void tallyvox2_api_destroy(Tallyvox2Api *api);
TALLYVOX_EXPORT int tallyvox2_api_open(Tallyvox2Api *api, const char *path, TallyvoxEventSink sink,
                                       void *argument);
TALLYVOX_EXPORT void tallyvox2_api_close(Tallyvox2Api *api);
TALLYVOX_EXPORT int tallyvox2_api_is_connected(Tallyvox2Api *api);

TALLYVOX_EXPORT int tallyvox2_api_configure(Tallyvox2Api *api, char first, char second);
/* Any output may be null. */
TALLYVOX_EXPORT int tallyvox2_api_status_get(Tallyvox2Api *api, char *frequencies, unsigned char *firmware,
                                             unsigned char *busy, unsigned char *otherFlag);
TALLYVOX_EXPORT int tallyvox2_api_firmware_revision_get(Tallyvox2Api *api, unsigned char *firmware);
/* Two zero bytes clear the fixed pair. */
TALLYVOX_EXPORT int tallyvox2_api_freq_fixed_set(Tallyvox2Api *api, char first, char second);
/* Two zero bytes when no fixed pair is set. */
TALLYVOX_EXPORT int tallyvox2_api_freq_fixed_get(Tallyvox2Api *api, char *pair);
/* Line 2 when line is 2, line 1 otherwise; no reply is awaited. */
TALLYVOX_EXPORT int tallyvox2_api_front_panel_display_set(Tallyvox2Api *api, int line, const char *text);
TALLYVOX_EXPORT int tallyvox2_api_welcome_message_set(Tallyvox2Api *api, const char *text);
TALLYVOX_EXPORT int tallyvox2_api_welcome_message_convert(char *text);
TALLYVOX_EXPORT int tallyvox2_api_voting_mode_set(Tallyvox2Api *api, unsigned int mode,
                                                  unsigned char parameter1, unsigned char parameter2);
TALLYVOX_EXPORT int tallyvox2_api_login_start(Tallyvox2Api *api);
TALLYVOX_EXPORT int tallyvox2_api_poll_start(Tallyvox2Api *api);
TALLYVOX_EXPORT int tallyvox2_api_poll_stop(Tallyvox2Api *api);
TALLYVOX_EXPORT int tallyvox2_api_instructor_id_set(Tallyvox2Api *api, const unsigned char *remoteId);
TALLYVOX_EXPORT int tallyvox2_api_instructor_id_clear(Tallyvox2Api *api);
TALLYVOX_EXPORT int tallyvox2_api_instructor_id_get(Tallyvox2Api *api, unsigned char *isSet,
                                                    unsigned char *remoteId);
TALLYVOX_EXPORT int tallyvox2_api_base_listen(Tallyvox2Api *api, char first, char second,
                                              unsigned char duration);

/* The transport's sinks, exported so that reports can be decoded without a device. */
TALLYVOX_EXPORT void tallyvox2_api_on_report(void *api, const unsigned char *report, int length);
TALLYVOX_EXPORT void tallyvox2_api_on_lost(void *api);
/* Installs the event sink and resets the sequence baselines, as opening does. */
TALLYVOX_EXPORT void tallyvox2_api_reset_decoder(Tallyvox2Api *api, TallyvoxEventSink sink, void *argument);

#ifdef __cplusplus
}
#endif
