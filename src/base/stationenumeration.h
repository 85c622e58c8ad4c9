#pragma once

/* Station enumeration: which bases are attached, as a list the caller frees.
 * C linkage; part of the station driver's exported interface. */

#include <stdint.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

enum TallyvoxStationFamily {
    TALLYVOX_STATION_HID = 0,
    TALLYVOX_STATION_24GHZ = 1
};

#define TALLYVOX_STATION_PATH_BYTES 1024
#define TALLYVOX_STATION_PATH_MAX_CHARS 255

typedef struct TallyvoxStationDesc {
    uint16_t marker; /* always 1 */
    int32_t kind;    /* TallyvoxStationFamily; other values are refused at opening */
    /* HID base: NUL-terminated byte string (empty: first base by identifiers);
     * 2.4 GHz base: NUL-terminated wide-character string. At most 255 characters. */
    unsigned char path[TALLYVOX_STATION_PATH_BYTES];
} TallyvoxStationDesc;

typedef struct TallyvoxStationNode {
    struct TallyvoxStationNode *next;
    uint16_t marker; /* always 1 */
    int32_t family;
    TallyvoxStationDesc descriptor;
} TallyvoxStationNode;

/* Every attached base, HID bases first; null when there is none. */
TallyvoxStationNode *tallyvox_station_enumerate(void);
/* Frees the list from the given node on; null does nothing. */
void tallyvox_station_enumerate_free(TallyvoxStationNode *first);
/* The attached HID bases, in the HID library's order. */
TallyvoxStationNode *tallyvox2_api_enumerate(void);

#ifdef __cplusplus
}

namespace stationenumeration {
// A zeroed HID node for a device path (null path: empty), the path cut to 255
// characters; null when it cannot be allocated.
TallyvoxStationNode *makeHidNode(const char *path);
}
#endif
