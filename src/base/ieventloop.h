#pragma once

#include <boost/asio/io_context.hpp>

// The thread that serves the parser's timers.
class IEventLoop
{
public:
    virtual ~IEventLoop() = default;

    // Runs the I/O service on the calling thread until it is stopped.
    virtual void run() = 0;
    virtual boost::asio::io_context &getClickIoService() = 0;
    virtual void operator()() = 0;
};
