#pragma once

#include "base/ieventloop.h"

#include <boost/asio/executor_work_guard.hpp>

#include <memory>

// An I/O service kept busy by a work guard, so run() does not return for lack
// of work; timer handlers armed on getClickIoService() run on the thread that
// calls run().
class EventLoop : public IEventLoop
{
public:
    EventLoop();
    ~EventLoop() override; // releases the guard, then the service

    // Raises the service's error as boost::system::system_error.
    void run() override;
    boost::asio::io_context &getClickIoService() override { return m_service; }
    void operator()() override { run(); }

    // Ends run() on its thread (for an orderly shutdown); any thread.
    void stop();

private:
    using WorkGuard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;

    boost::asio::io_context m_service;
    std::shared_ptr<WorkGuard> m_work;
};
