#pragma once

// The identity of a device.
class IDeviceID
{
public:
    virtual ~IDeviceID() = default;
};
