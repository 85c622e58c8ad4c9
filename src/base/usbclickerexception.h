#pragma once

#include <exception>
#include <string>

// The error type of the base stack; every protocol operation catches it and
// reports false. Nothing below the protocol raises it today.
class UsbClickerException : public std::exception
{
public:
    explicit UsbClickerException(std::string message) : m_message(std::move(message)) {}
    const char *what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};
