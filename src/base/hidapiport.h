/*
 * Declares a HID port that owns a single hidapi handle, released on close, on reopening and on
 * destruction.
 */
#pragma once

#include "base/ihidport.h"

struct hid_device_;

// IHidPort over hidapi (hidraw backend on Linux).
class HidApiPort : public IHidPort
{
public:
    HidApiPort();
    ~HidApiPort() override;

    bool open(std::uint16_t vendorId, std::uint16_t productId) override;
    void close() override;
    bool setNonBlocking() override;
    int read(unsigned char *buffer, std::size_t length, int timeoutMs) override;
    int write(const unsigned char *buffer, std::size_t length) override;

private:
    // Null while no device is open.
    hid_device_ *m_device = nullptr;
};
