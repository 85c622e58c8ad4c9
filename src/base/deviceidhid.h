#pragma once

#include "base/ideviceid.h"
#include "base/tallyvoxusbids.h"

#include <cstdint>

// A HID device by vendor and product identifier, and optionally serial number
// (null: any device with those identifiers).
class DeviceIDHID : public IDeviceID
{
public:
    DeviceIDHID(std::uint16_t vendorId, std::uint16_t productId, const wchar_t *serialNumber = nullptr)
        : m_vendorId(vendorId), m_productId(productId), m_serialNumber(serialNumber)
    {
    }

    // The HID base as the application opens it.
    static DeviceIDHID hidBase() { return DeviceIDHID(TALLYVOX_USB_VENDOR_ID, TALLYVOX_HID_BASE_PRODUCT_ID); }

    std::uint16_t vendorId() const { return m_vendorId; }
    std::uint16_t productId() const { return m_productId; }
    const wchar_t *serialNumber() const { return m_serialNumber; }

private:
    std::uint16_t m_vendorId;
    std::uint16_t m_productId;
    const wchar_t *m_serialNumber;
};
