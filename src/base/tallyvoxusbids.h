#pragma once

/* USB identifiers of the base stations (placeholders from the open test range:
 * put the maker's values here for real hardware), shared by the C station
 * driver, the HID transport and the udev rule in resources/udev; keep them in step. */
#define TALLYVOX_USB_VENDOR_ID 0x1209
#define TALLYVOX_HID_BASE_PRODUCT_ID 0x0001
#define TALLYVOX_24GHZ_BASE_PRODUCT_ID 0x0002
