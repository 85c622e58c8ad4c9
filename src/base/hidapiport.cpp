/*
 * Holds at most one hidapi handle and forwards the port calls to it. Without a handle, read and
 * write return -1 and setNonBlocking returns false.
 */
#include "base/hidapiport.h"

#include <hidapi/hidapi.h>

HidApiPort::HidApiPort()
{
    hid_init();
}

HidApiPort::~HidApiPort()
{
    close();
}

bool HidApiPort::open(std::uint16_t vendorId, std::uint16_t productId)
{
    // An earlier handle is released first; overwriting m_device would leak it.
    close();
    m_device = hid_open(vendorId, productId, nullptr);
    return m_device != nullptr;
}

void HidApiPort::close()
{
    if (m_device) {
        hid_close(m_device);
        // Cleared so that a repeated close does nothing.
        m_device = nullptr;
    }
}

bool HidApiPort::setNonBlocking()
{
    return m_device && hid_set_nonblocking(m_device, 1) == 0;
}

int HidApiPort::read(unsigned char *buffer, std::size_t length, int timeoutMs)
{
    if (!m_device)
        return -1;
    return hid_read_timeout(m_device, buffer, length, timeoutMs);
}

int HidApiPort::write(const unsigned char *buffer, std::size_t length)
{
    if (!m_device)
        return -1;
    return hid_write(m_device, buffer, length);
}
