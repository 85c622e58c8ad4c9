#pragma once

#include <cstddef>
#include <cstdint>

// The HID library as the transport uses it: one device opened by identifiers.
// read and write may run on two threads at once; open and close never run
// while a read is in progress.
class IHidPort
{
public:
    virtual ~IHidPort() = default;

    virtual bool open(std::uint16_t vendorId, std::uint16_t productId) = 0;
    virtual void close() = 0;
    virtual bool setNonBlocking() = 0;
    // Bytes read, 0 when nothing arrived within timeoutMs, -1 when the device failed.
    virtual int read(unsigned char *buffer, std::size_t length, int timeoutMs) = 0;
    // Bytes written, -1 on failure.
    virtual int write(const unsigned char *buffer, std::size_t length) = 0;
};
