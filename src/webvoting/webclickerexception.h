#ifndef WEBCLICKEREXCEPTION_H
#define WEBCLICKEREXCEPTION_H

#include <exception>
#include <string>

// Raised by the SOAP adapter with the runtime's fault text; never passes the facade.
class WebClickerException : public std::exception
{
public:
    WebClickerException() = default;
    explicit WebClickerException(std::string message) : message_(std::move(message)) {}

    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

#endif // WEBCLICKEREXCEPTION_H
