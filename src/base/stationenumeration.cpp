/*
 * Builds one linked list of attached bases from two sources. The HID library's device list is
 * copied node by node through makeHidNode(), then the serial list is hung on its end. The caller
 * owns the result and hands its first node to tallyvox_station_enumerate_free(), which releases
 * both parts.
 */
#include "base/stationenumeration.h"

#include "base/driver/tallyvox24ghz.h"
#include "base/tallyvoxusbids.h"

#include <hidapi/hidapi.h>

#include <cstdlib>
#include <cstring>

namespace stationenumeration {

TallyvoxStationNode *makeHidNode(const char *path)
{
    // Zeroed memory leaves next null, which ends the list, and an unset path empty. It is released
    // with std::free(), so it must not come from new.
    auto *node = static_cast<TallyvoxStationNode *>(std::calloc(1, sizeof(TallyvoxStationNode)));
    if (!node)
        return nullptr;
    node->marker = 1;
    node->family = TALLYVOX_STATION_HID;
    node->descriptor.marker = 1;
    node->descriptor.kind = TALLYVOX_STATION_HID;
    if (path) {
        const size_t length = strnlen(path, TALLYVOX_STATION_PATH_MAX_CHARS);
        std::memcpy(node->descriptor.path, path, length);
        node->descriptor.path[length] = '\0';
    }
    return node;
}

} // namespace stationenumeration

extern "C" {

TallyvoxStationNode *tallyvox2_api_enumerate(void)
{
    if (hid_init() != 0)
        return nullptr;
    hid_device_info *devices = hid_enumerate(TALLYVOX_USB_VENDOR_ID, TALLYVOX_HID_BASE_PRODUCT_ID);
    TallyvoxStationNode *first = nullptr;
    TallyvoxStationNode *last = nullptr;
    for (hid_device_info *device = devices; device; device = device->next) {
        TallyvoxStationNode *node = stationenumeration::makeHidNode(device->path);
        // A node that cannot be allocated is left out; the bases after it are still listed.
        if (!node)
            continue;
        if (last)
            last->next = node;
        else
            first = node;
        last = node;
    }
    // Safe at this point because the nodes hold copies of the paths.
    hid_free_enumeration(devices);
    return first;
}

// HID bases first, then the 2.4 GHz bases' serial ports.
TallyvoxStationNode *tallyvox_station_enumerate(void)
{
    TallyvoxStationNode *first = tallyvox2_api_enumerate();
    TallyvoxStationNode *serial = tallyvox24ghz_api_enumerate();
    // Without HID nodes, also when hid_init() failed, the serial list is the whole result.
    if (!first)
        return serial;
    TallyvoxStationNode *last = first;
    while (last->next)
        last = last->next;
    // One free call then covers both lists, so the serial nodes must come from the malloc family
    // too.
    last->next = serial;
    return first;
}

void tallyvox_station_enumerate_free(TallyvoxStationNode *first)
{
    while (first) {
        // Read before the node is freed, as it is gone afterwards.
        TallyvoxStationNode *next = first->next;
        std::free(first);
        first = next;
    }
}

} // extern "C"
